// -o DIR: the folder a batch writes its tables into, made where it is
// missing before any history file is read.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Makes `folder` and the folders it goes in where they are missing, and
// says so once on `err`; false when it cannot be made, after a line on
// `err` that names it and says why.
bool MakeOutputFolder(const std::string& folder, std::FILE* err);

}  // namespace cli
