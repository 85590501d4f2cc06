// What the fuzz targets share: a scratch folder of their own, file bytes and
// the way a broken expectation is reported (as a crash, which the fuzzer
// keeps with its input).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A fresh folder under $TMPDIR (or /tmp), as an absolute path without links;
// removed with its contents when the process exits normally.
const std::string& ScratchFolder();

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);
// Names of the entries in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);

std::uint32_t Le32(const unsigned char* bytes);

[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzz
