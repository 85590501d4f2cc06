#include "TableOutput.h"

#include <algorithm>

namespace conversion {

TTableOutput::TTableOutput(host::TOutputFile& file) : File(file) { Kept.reserve(Block); }

void TTableOutput::Put(const char* data, std::size_t count) {
    if (Status.Ok && count > 0) Status = File.Write(data, count);
}

bool TTableOutput::Write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    if (!Kept.empty()) {  // fill up the kept block first
        const std::size_t taken = std::min(count, Block - Kept.size());
        Kept.insert(Kept.end(), bytes, bytes + taken);
        bytes += taken;
        count -= taken;
        if (Kept.size() < Block) return Status.Ok;
        Put(Kept.data(), Block);
        Kept.clear();
    }
    const std::size_t whole = count / Block * Block;
    Put(bytes, whole);
    Kept.assign(bytes + whole, bytes + count);
    return Status.Ok;
}

bool TTableOutput::Finish() {
    Put(Kept.data(), Kept.size());
    Kept.clear();
    if (Status.Ok) Status = File.Sync();
    host::TIoStatus closed = File.Close();
    if (Status.Ok) Status = closed;
    return Status.Ok;
}

}  // namespace conversion
