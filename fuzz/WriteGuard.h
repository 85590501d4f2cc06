// Watches, at the C library's doors, what the code under test does to the
// file system while a guard is on: every file it opens for writing, creates,
// renames, removes, truncates, links or writes to must be an entry directly
// inside one folder, or an unnamed file (O_TMPFILE) in it. Anything else is reported on standard error and the process is
// aborted, which the fuzzer counts as a crash. The calls are wrapped at link
// time (ld --wrap, see CMakeLists.txt), so only code linked into the fuzz
// target is watched: the conversion core and its host layer.
#pragma once

#include <string>

namespace fuzz {

// `folder` is an absolute path without a trailing separator.
void GuardWritesTo(const std::string& folder);
void EndGuard();

}  // namespace fuzz
