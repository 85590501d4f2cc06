// Checked writing of the table into its temporary file, front to back.
#pragma once

#include "host/Host.h"

#include <cstddef>
#include <string>
#include <vector>

namespace conversion {

// Every write to the file starts and ends on a 4 KiB boundary of the file:
// a write that ends inside a page of the file leaves it for the next write
// to take up again, which costs the system noticeably more. So bytes that
// do not fill a block are kept and go out in front of the next ones; the
// rest goes when the table is finished.
class TTableOutput {
public:
    static constexpr std::size_t Block = 4096;

    explicit TTableOutput(host::TOutputFile& file);

    // Writes `count` bytes after those before. False once a write has
    // failed: nothing more goes to the file then.
    bool Write(const void* data, std::size_t count);

    // Writes what was kept, forces it onto the disk and closes the file.
    // False when this or any earlier write failed; Failure() then says why.
    bool Finish();
    bool Failed() const { return !Status.Ok; }
    const std::string& Failure() const { return Status.Reason; }

private:
    void Put(const char* data, std::size_t count);

    host::TOutputFile& File;
    std::vector<char> Kept;  // less than a block
    host::TIoStatus Status;
};

}  // namespace conversion
