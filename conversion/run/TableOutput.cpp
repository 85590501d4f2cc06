#include "TableOutput.h"

#include "Messages.h"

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

host::TIoStatus CreateTemporaryTable(host::TTemporaryTables& temporary, const std::string& folder,
                                     const TConversionReport& report) {
    bool waited = false;
    const host::TIoStatus created = temporary.Create(folder, [&] {
        if (!waited && report.ShowWaiting) report.ShowWaiting(WaitingMessage(folder));
        waited = true;
        return !(report.StopRequested && report.StopRequested());
    });
    if (waited && report.ShowWaiting) report.ShowWaiting({});
    return created;
}

}  // namespace conversion
