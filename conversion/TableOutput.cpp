/*
 * Passes bytes to the file and keeps the first failure: later writes are skipped, yet Finish still
 * closes the file.
 */
#include "TableOutput.h"

namespace conversion {

bool TTableOutput::Write(const void* data, std::size_t count) {
    if (Status.Ok && count > 0) Status = File.Write(data, count);
    return Status.Ok;
}

bool TTableOutput::Finish() {
    if (Status.Ok) Status = File.Sync();
    host::TIoStatus closed = File.Close();
    if (Status.Ok) Status = closed;
    return Status.Ok;
}

}  // namespace conversion
