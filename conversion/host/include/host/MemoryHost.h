// A third host beside POSIX and Windows, for the fuzz targets, which convert
// thousands of history files a second: while it is in use, the output files
// and temporary files are created in memory and the temporary files put in
// place there, through the same protocol as on a disk (stale files, checks
// of the targets, names, identities), under the paths they would get on
// the disk. Nothing of it reaches the file system: no file, no lock (one run
// at a time), no sync. What is read (the history files) is read from the
// file system as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

struct TMemoryFolder {
    // By path: what was there before (put by the caller) and what the runs put in place.
    std::map<std::string, std::vector<unsigned char>> Files;
    // Temporary files that still have no name: written, or neither placed nor discarded.
    std::size_t Unfinished = 0;
    // The bytes that may still be written; a write beyond them fails as on a full disk.
    std::uint64_t Room = UINT64_MAX;
};

// Makes `folder` the host that files are written to (nullptr: the file
// system again). Set it only while no conversion runs.
void UseMemoryHost(TMemoryFolder* folder);

}  // namespace host
