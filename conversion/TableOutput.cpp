#include "TableOutput.h"

#include <cstring>

namespace conversion {

TTableOutput::TTableOutput(host::TOutputFile& file) : File(file) {}

void TTableOutput::Append(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    Gathered.insert(Gathered.end(), bytes, bytes + count);
}

void TTableOutput::Put(const char* data, std::size_t count) {
    // After a failure nothing more goes to the file; the run checks Failed().
    if (Status.Ok && count > 0) Status = File.Write(data, count);
}

void TTableOutput::WritePiece(char* data, std::size_t count) {
    if (Gathered.size() > Headroom) {  // more was appended than fits in front
        const std::size_t whole = Gathered.size() / Block * Block;
        Put(Gathered.data(), whole);
        Gathered.erase(Gathered.begin(), Gathered.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    char* start = data - Gathered.size();
    std::memcpy(start, Gathered.data(), Gathered.size());
    const std::size_t total = Gathered.size() + count;
    const std::size_t whole = total / Block * Block;
    Put(start, whole);
    Gathered.assign(start + whole, start + total);
}

bool TTableOutput::Finish() {
    Put(Gathered.data(), Gathered.size());
    Gathered.clear();
    if (Status.Ok) Status = File.Sync();
    host::TIoStatus closed = File.Close();
    if (Status.Ok) Status = closed;
    return Status.Ok;
}

}  // namespace conversion
