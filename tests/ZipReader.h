// A strict reader of zip archives of the tests' own, for checking what the
// archive writer wrote on every system the tests run on: the end records
// (ZIP64 ones included), the central directory, every local header and
// data descriptor against it, and each member inflated against its CRC-32
// and sizes. Any disagreement is a failure in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct TZipEntry {
    std::string Name;
    std::string Data;               // inflated
    std::uint16_t VersionNeeded = 0;  // in the central directory
    std::uint16_t Time = 0;         // MS-DOS time and date
    std::uint16_t Date = 0;
    bool LocalZip64 = false;        // the local header has a ZIP64 extra field
    bool CentralZip64 = false;      // and the central directory's entry
};

struct TZipContents {
    std::vector<TZipEntry> Entries;
    bool Zip64End = false;  // the ZIP64 end record and its locator are there
    std::string Failure;    // empty when the archive is sound
};

TZipContents ReadZip(const std::vector<unsigned char>& bytes);

}  // namespace testkit
