// The parts of a shaped table as workbooks (Workbook.h): each part is one
// workbook, its rows those of the shaped table (TRowComposer) on as many
// sheets as they need, its properties the recording's name and the times
// of its first and last rows. The columns are named as the table's fields
// and as wide as their texts.
#pragma once

#include "ComposingCrew.h"
#include "HisFile.h"
#include "OwnWorkbook.h"
#include "RowComposer.h"
#include "RowPlan.h"
#include "TableShape.h"
#include "Workbook.h"
#include "ZipArchive.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace conversion {

// The version the workbooks' properties give, beside WorkbookApplication
// (OwnWorkbook.h).
extern const char* const WorkbookVersion;

class TTableWorkbooks {
public:
    // `recording`: the history file's name, for the title and the sheets.
    TTableWorkbooks(const THisData& data, std::string recording, const TTableShape& shape, const TRowPlan& plan,
                     const TRowComposer& composer);
    // The same for a recording joined from files of the channel tables
    // `scales`, keeping the channels `numbers`: each column as wide as the
    // widest text of any file's scale.
    TTableWorkbooks(const std::vector<const std::array<THisChannel, MaxChannels>*>& scales,
                     const std::vector<int>& numbers, std::string recording, const TTableShape& shape,
                     const TRowPlan& plan, const TRowComposer& composer);

    // Writes the workbook of the table's rows [firstRow, firstRow + rows)
    // into `sink`, composed and deflated on every core; `progress` is told
    // how many of its rows are written. NotWritten when the sink failed.
    TCrewOutcome WritePart(TByteSink& sink, std::uint64_t firstRow, std::uint64_t rows,
                           const std::function<bool(std::uint64_t rows)>& progress) const;

    // What the workbook of those rows says of itself.
    TWorkbookInfo InfoOf(std::uint64_t firstRow, std::uint64_t rows) const;
    const std::vector<TWorkbookColumn>& Columns() const { return BookColumns; }

private:
    // The time text of a row: its record's, or its bucket's start.
    std::string TimeTextOf(std::uint64_t row) const;

    std::string Recording;
    const TTableShape& Shape;
    const TRowPlan& Plan;
    const TRowComposer& Composer;
    std::vector<TWorkbookColumn> BookColumns;
};

}  // namespace conversion
