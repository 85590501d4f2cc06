// The table options as the window's dialog holds them: the command line's
// shaping (--from, --to, --channels, --every, --agg, --split-rows,
// --format, --decimal-comma, --delimiter, --iso-time, --names portable) as
// fields and choices, and whether several files make one table (--merge). The values are read by the core's own readers
// (ShapeValues.h) into the shape the core converts with, and a bad one is
// refused in the command line's words, naming its field. Both faces draw
// the dialog from these fields and these texts. Texts are UTF-8.
#pragma once

#include "HisFile.h"
#include "TableShape.h"
#include "base/Fault.h"

#include <array>
#include <string>
#include <vector>

namespace window {

struct TTableOptions {
    // Times as typed; empty: from the first record, to the last.
    std::string From, To;
    std::array<bool, conversion::MaxChannels> Channels{true, true, true, true, true, true,
                                                       true, true, true, true, true, true};
    // One record per time bucket: the choices, in the dialog's order.
    enum class TEvery { EverySample, Second, TenSeconds, Minute, TenMinutes, Hour, Typed };
    TEvery Every = TEvery::EverySample;
    std::string TypedEvery;  // with Typed: a duration as on the command line ("15min")
    conversion::TAggregate Aggregate = conversion::TAggregate::Mean;
    // At most so many records per table.
    enum class TSplit { Off, Spreadsheet, Typed };
    TSplit Split = TSplit::Off;
    std::string TypedSplit;
    conversion::TTableFormat Format = conversion::TTableFormat::Dbf;
    bool DecimalComma = false;
    std::string Separator = ",";  // one character, or "tab"
    bool IsoTime = false;
    bool PortableNames = false;
    // Convert several files… writes one table from all of them, their
    // records joined in time order (his2dbf --merge), rather than a table
    // each in a folder.
    bool OneTable = false;

    friend bool operator==(const TTableOptions&, const TTableOptions&) = default;
};

// The fields a refusal can name, for the dialog to put the focus there.
enum class TOptionField { From, To, Channels, Every, SplitRows, Separator };

struct TOptionsRefusal {
    TOptionField Field;
    std::string Message;
};

// The shape the options make, or the refusal of the first bad value.
conversion::TResult<conversion::TTableShape, TOptionsRefusal> ShapeOf(const TTableOptions& options);

// The separator to show once the decimal comma is turned on or off: the
// other default when the field holds a default, what it holds otherwise.
std::string SeparatorAfterDecimalComma(const std::string& separator, bool decimalComma);

// The bucket lengths of the choices Second ... Hour.
std::int64_t EverySecondsOf(TTableOptions::TEvery every);

// What a shape takes from the plain table, each as a short phrase ("one
// record per 1min (mean)", "CSV text with \";\" and decimal commas"), the
// first "one table from several files" with `oneTable`; none for the plain
// shape alone.
std::vector<std::string> AppliedOptions(const conversion::TTableShape& shape, bool oneTable = false);
// The line that names them, for the gauge strip and the success message:
// "Table options: ..."; empty for the plain shape alone.
std::string AppliedOptionsLine(const conversion::TTableShape& shape, bool oneTable = false);

// The dialog's texts, in the user's language, with the command line's words;
// each label of a control marks its access key with "&", each unique in the
// dialog, and the channels' group takes one for its twelve boxes. OK and
// Cancel have theirs in Enter and Esc.
struct TTableOptionsTexts {
    std::string Title;
    std::string Range, From, To, RangeHint;
    std::string Channels;
    std::vector<std::string> ChannelNames;  // "CH 1" ... "CH 12"
    std::string Every;
    std::vector<std::string> EveryChoices;  // TEvery's order; the last one goes with a field
    std::string Aggregate;
    std::vector<std::string> Aggregates;  // TAggregate's order
    std::string Split;
    std::vector<std::string> SplitChoices;  // TSplit's order
    std::string Format;
    std::vector<std::string> Formats;  // TTableFormat's order
    std::string DecimalComma, Separator;
    std::string IsoTime, PortableNames;
    std::string OneTable;
    std::string Ok, Cancel, Defaults;
};
TTableOptionsTexts TableOptionsTexts();

}  // namespace window
