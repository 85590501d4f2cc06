// Checked writing of the table into its temporary file, front to back.
#pragma once

#include "Conversion.h"
#include "ZipArchive.h"  // TByteSink
#include "host/Host.h"

#include <cstddef>
#include <string>

namespace conversion {

// Also the sink a workbook's zip archive is written into.
class TTableOutput final : public TByteSink {
public:
    explicit TTableOutput(host::TOutputFile& file) : File(file) {}

    // Writes `count` bytes after those before. False once a write has
    // failed: nothing more goes to the file then.
    bool Write(const void* data, std::size_t count) override;

    // Forces the table onto the disk and closes the file. False when this
    // or any earlier write failed; Failure() then says why.
    bool Finish();
    const std::string& Failure() const { return Status.Reason; }

private:
    host::TOutputFile& File;
    host::TIoStatus Status;
};

}  // namespace conversion
