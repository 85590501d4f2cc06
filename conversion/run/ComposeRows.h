// The steps a shaped conversion shares with a conversion of a recording
// joined from several history files, beside the run's skeleton
// (TableRun.h): the shaped rows, as pieces or as workbooks.
#pragma once

#include "PartWriter.h"
#include "RowComposer.h"
#include "TableWorkbooks.h"
#include "TableRun.h"

#include <cstdint>
#include <optional>
#include <string>

namespace conversion {

// The name of the recording in `historyPath`: its file's name without
// the folder and the extension.
std::string RecordingName(const std::string& historyPath);

// The rows of `composer` written through `writer`: its pieces by a crew,
// or, when `books` is given, the workbooks of the `tables` parts.
TCrewOutcome ComposeRows(const TRowComposer& composer, const TTableWorkbooks* books, std::uint64_t tables,
                               TPartWriter& writer, std::optional<TFault>& notWritten, const TRowsReached& reach);

}  // namespace conversion
