// Checked writing of the table into its temporary file, front to back.
#pragma once

#include "Conversion.h"
#include "ZipArchive.h"  // TByteSink
#include "base/Fault.h"
#include "host/Host.h"

#include <cstddef>

namespace conversion {

// Also the sink a workbook's zip archive is written into.
class TTableOutput final : public TByteSink {
public:
    explicit TTableOutput(host::TOutputFile& file) : File(file) {}

    // Writes `count` bytes after those before. False once a write has
    // failed: nothing more goes to the file then, and Finish() returns that
    // failure.
    bool Write(const void* data, std::size_t count) override;

    // Forces the table onto the disk and closes the file; the first failure
    // of this or any earlier write, with its step.
    TDone Finish();

private:
    host::TOutputFile& File;
    TDone Status;
};

}  // namespace conversion
