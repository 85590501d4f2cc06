// Checked writing of the table into its temporary file, front to back.
#pragma once

#include "Conversion.h"
#include "host/Host.h"

#include <cstddef>
#include <string>

namespace conversion {

class TTableOutput {
public:
    explicit TTableOutput(host::TOutputFile& file) : File(file) {}

    // Writes `count` bytes after those before. False once a write has
    // failed: nothing more goes to the file then.
    bool Write(const void* data, std::size_t count);

    // Forces the table onto the disk and closes the file. False when this
    // or any earlier write failed; Failure() then says why.
    bool Finish();
    const std::string& Failure() const { return Status.Reason; }

private:
    host::TOutputFile& File;
    host::TIoStatus Status;
};

// Creates `temporary` in `folder` for a run that reports through `report`.
// While another run writes into that folder this one waits, and says so
// through report.ShowWaiting; report.StopRequested may end the wait, and
// temporary.GaveUp() is then true.
host::TIoStatus CreateTemporaryTable(host::TTemporaryTables& temporary, const std::string& folder,
                                     const TConversionReport& report);

}  // namespace conversion
