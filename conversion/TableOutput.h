// Buffered, checked writing of the table into its temporary file.
#pragma once

#include "host/Host.h"

#include <cstddef>
#include <string>
#include <vector>

namespace conversion {

class TTableOutput {
public:
    static constexpr std::size_t BufferSize = std::size_t{4} << 20;

    explicit TTableOutput(host::TOutputFile& file);

    // Room for `count` bytes (at most BufferSize) at the end of the buffer,
    // to be filled and then committed with Commit(count).
    char* Claim(std::size_t count);
    void Commit(std::size_t count) { Used += count; }
    void Append(const void* data, std::size_t count);

    // Writes what is buffered, forces it onto the disk and closes the file.
    // False when this or any earlier write failed; Failure() says why.
    bool Finish();
    bool Failed() const { return !Status.Ok; }
    const std::string& Failure() const { return Status.Reason; }

private:
    void Flush();

    host::TOutputFile& File;
    std::vector<char> Buffer;
    std::size_t Used = 0;
    host::TIoStatus Status;
};

}  // namespace conversion
