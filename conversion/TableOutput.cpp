#include "TableOutput.h"

#include <cstring>

namespace conversion {

TTableOutput::TTableOutput(host::TOutputFile& file) : File(file), Buffer(BufferSize) {}

char* TTableOutput::Claim(std::size_t count) {
    if (Buffer.size() - Used < count) Flush();
    return Buffer.data() + Used;
}

void TTableOutput::Append(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const std::size_t room = Buffer.size() - Used;
        if (room == 0) {
            Flush();
            continue;
        }
        const std::size_t part = count < room ? count : room;
        std::memcpy(Claim(part), bytes, part);
        Commit(part);
        bytes += part;
        count -= part;
    }
}

void TTableOutput::Flush() {
    // After a failure nothing more goes to the file; the run checks Failed().
    if (Status.Ok && Used > 0) Status = File.Write(Buffer.data(), Used);
    Used = 0;
}

bool TTableOutput::Finish() {
    Flush();
    if (Status.Ok) Status = File.Sync();
    host::TIoStatus closed = File.Close();
    if (Status.Ok) Status = closed;
    return Status.Ok;
}

}  // namespace conversion
