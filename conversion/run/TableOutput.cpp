/*
 * Keeps one status for the whole file: the first failed write stops those after it, and Finish()
 * syncs only a good file but closes it either way.
 */
#include "TableOutput.h"

#include "Messages.h"

#include <utility>

namespace conversion {

bool TTableOutput::Write(const void* data, std::size_t count) {
    if (Status && count > 0) Status = File.Write(data, count);
    return static_cast<bool>(Status);
}

TDone TTableOutput::Finish() {
    if (Status) Status = File.Sync();
    TDone closed = File.Close();
    // A failed close counts only when nothing failed before it, so the first cause is kept.
    if (Status) Status = std::move(closed);
    return Status;
}

TDone CreateTemporaryFile(host::TTemporaryFiles& temporary, const std::string& folder,
                                     const TConversionReport& report) {
    bool waited = false;
    const TDone created = temporary.Create(folder, [&] {
        if (!waited && report.ShowWaiting) report.ShowWaiting(WaitingMessage(folder));
        waited = true;
        return !(report.StopRequested && report.StopRequested());
    });
    if (waited && report.ShowWaiting) report.ShowWaiting({});
    return created;
}

}  // namespace conversion
