// The workbooks this program writes, known again by what they say wrote
// them, so that one may be replaced by the next as a table is.
#pragma once

#include "host/Host.h"

namespace conversion {

// The application a workbook's document properties (docProps/app.xml) name.
extern const char* const WorkbookApplication;  // "his2dbf"

// True when `file` is a zip archive whose docProps/app.xml names
// WorkbookApplication as the application that wrote it. Only the end
// records, the central directory and that one small member are read.
bool IsOwnWorkbook(const host::TInputFile& file);

}  // namespace conversion
