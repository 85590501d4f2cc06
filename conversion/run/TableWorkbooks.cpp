#include "TableWorkbooks.h"

#include "FieldNames.h"
#include "TimeText.h"
#include "ValueText.h"

#include <algorithm>

namespace conversion {
namespace {

std::size_t TextChars(const TValueText& text) {
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
    return static_cast<std::size_t>(text.end() - first);
}

// The characters of a channel's widest value text (without its padding):
// that of its lowest or of its highest reading, as the value only rises or
// only falls with the reading.
std::size_t WidestValueText(float low, float high) {
    const std::size_t lowest = TextChars(FormatValueText(ChannelValue(low, high, 0)));
    const std::size_t highest = TextChars(FormatValueText(ChannelValue(low, high, 65535)));
    // An end without a text has values next to it that take all 12.
    if (lowest == 0 || highest == 0) return ValueTextLength;
    return std::max(lowest, highest);
}

}  // namespace

const char* const WorkbookVersion = HIS2DBF_VERSION;

TTableWorkbooks::TTableWorkbooks(const THisData& data, std::string recording, const TTableShape& shape,
                                   const TRowPlan& plan, const TRowComposer& composer)
    // The run has found the kept channels before it writes a workbook.
    : TTableWorkbooks({&data.Channels}, *KeptChannels(data.ChannelCount(), shape), std::move(recording), shape, plan,
                       composer) {}

TTableWorkbooks::TTableWorkbooks(const std::vector<const std::array<THisChannel, MaxChannels>*>& scales,
                                   const std::vector<int>& numbers, std::string recording, const TTableShape& shape,
                                   const TRowPlan& plan, const TRowComposer& composer)
    : Recording(std::move(recording)), Shape(shape), Plan(plan), Composer(composer) {
    BookColumns.push_back({TimeFieldName(shape.Names), RecTimeTextLength});
    // A bucket's mean, least or greatest value lies between the channel's
    // lowest and highest, so no text is wider than theirs.
    for (const int number : numbers) {
        std::size_t widest = 0;
        for (const auto* channels : scales) {
            const THisChannel& channel = (*channels)[static_cast<std::size_t>(number - 1)];
            widest = std::max(widest, WidestValueText(channel.Low, channel.High));
        }
        BookColumns.push_back({ChannelFieldName(number, shape.Names), widest});
    }
}

std::string TTableWorkbooks::TimeTextOf(std::uint64_t row) const {
    const std::int64_t second = Plan.Times().SecondOf(Plan.RowFirstRecord(row));
    char text[RecTimeTextLength];
    TRowTimeText(Shape.IsoTime).Write(Plan.Every() > 0 ? BucketStart(second, Plan.Every()) : second, text);
    return std::string(text, sizeof text);
}

TWorkbookInfo TTableWorkbooks::InfoOf(std::uint64_t firstRow, std::uint64_t rows) const {
    TWorkbookInfo info;
    info.Application = WorkbookApplication;
    info.Version = WorkbookVersion;
    info.Recording = Recording;
    info.IsoTime = Shape.IsoTime;
    if (rows > 0) {
        info.FirstTime = TimeTextOf(firstRow);
        info.LastTime = TimeTextOf(firstRow + rows - 1);
    }
    return info;
}

TCrewOutcome TTableWorkbooks::WritePart(TByteSink& sink, std::uint64_t firstRow, std::uint64_t rows,
                                         const std::function<bool(std::uint64_t rows)>& progress) const {
    const TWorkbook book(InfoOf(firstRow, rows), BookColumns, rows);
    return WriteWorkbook(sink, book, Composer.SheetSources(firstRow), EveryCoreCrew,
                         [&](std::uint64_t pieces) { return progress(book.RowsIn(pieces)); });
}

}  // namespace conversion
