// Checked writing of the table into its temporary file, front to back.
#pragma once

#include "host/Host.h"

#include <cstddef>
#include <string>
#include <vector>

namespace conversion {

// The records go out in the large pieces they were composed in, in writes
// that start and end on 4 KiB boundaries of the file: a write that ends
// inside a page of the file leaves it for the next write to take up again,
// which costs the system noticeably more. So the end of a piece that does
// not fill a block is gathered and goes out in front of the next piece,
// and so do small parts (the header); the rest goes when the table is
// finished.
class TTableOutput {
public:
    static constexpr std::size_t Block = 4096;
    // Room a piece leaves free in front of it for what was gathered.
    static constexpr std::size_t Headroom = Block;

    explicit TTableOutput(host::TOutputFile& file);

    // Gathers bytes to go before the next piece.
    void Append(const void* data, std::size_t count);
    // Writes what was gathered and the `count` bytes at `data`, up to the
    // last whole block; gathers the rest. The Headroom bytes in front of
    // `data` are used. Once a write has failed nothing more goes to the file.
    void WritePiece(char* data, std::size_t count);

    // Writes what was gathered, forces it onto the disk and closes the file.
    // False when this or any earlier write failed; Failure() then says why.
    bool Finish();
    bool Failed() const { return !Status.Ok; }
    const std::string& Failure() const { return Status.Reason; }

private:
    void Put(const char* data, std::size_t count);

    host::TOutputFile& File;
    std::vector<char> Gathered;
    host::TIoStatus Status;
};

}  // namespace conversion
