#include "ShapeOptions.h"

#include "Conversion.h"
#include "DateTime.h"
#include "HisFile.h"
#include "host/Host.h"

#include <algorithm>
#include <limits>

namespace cli {

using conversion::TTableShape;

const char* const ShapeUsageText =
    "Choosing what goes into the table (all combine, also with -o DIR):\n"
    "  --from TIME, --to TIME   only the records with FROM <= time < TO; TIME is\n"
    "                           \"YYYY/MM/DD hh:mm:ss\" (or YYYY-MM-DD, and T for the space)\n"
    "  --channels LIST          only these channels, e.g. 1,3-5; each keeps its number\n"
    "  --every DURATION         one record per time bucket of 10s, 1min, 1h... (at most 24h),\n"
    "                           counted from midnight; the record shows the bucket's start\n"
    "  --agg mean|min|max|first|last   what a bucket's record holds (default mean)\n"
    "  --split-rows N           tables of at most N records: NAME-1.dbf, NAME-2.dbf...\n"
    "  --format csv|dbf|xlsx    CSV text (UTF-8, CRLF, header row) or an Excel workbook\n"
    "                           (real dates, further sheets past 1,048,575 records) in\n"
    "                           place of the table; the default name then ends in .csv\n"
    "                           or .xlsx\n"
    "  --delimiter C            the CSV separator (default \",\"; \"tab\" for a tab)\n"
    "  --decimal-comma          CSV values as 12,3456, with \";\" as the default separator\n"
    "  --iso-time               times as YYYY-MM-DDThh:mm:ss, in the table or the CSV\n"
    "  --names portable         field names REC_TIME, CH_1... that every reader takes as they are\n"
    "  With --info: how many records these options would write.\n";

namespace {

bool AllDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                        [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of digits only, at most `limit`.
bool ParseWhole(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
    if (!AllDigits(text, 0, text.size())) return false;
    value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// The formats: --format's value, the extension of their files, what they are called.
struct TFormatName {
    const char* Name;
    conversion::TTableFormat Format;
    const char* Extension;
    const char* Called;
};
constexpr TFormatName Formats[] = {
    {"dbf", conversion::TTableFormat::Dbf, "dbf", "a dBase table"},
    {"csv", conversion::TTableFormat::Csv, "csv", "CSV text"},
    {"xlsx", conversion::TTableFormat::Xlsx, "xlsx", "a workbook"},
};

const TFormatName& FormatOf(const TTableShape& shape) {
    return *std::find_if(std::begin(Formats), std::end(Formats),
                         [&](const TFormatName& format) { return format.Format == shape.Format; });
}

int Number(const std::string& text, std::size_t at, std::size_t length) {
    return std::stoi(text.substr(at, length));
}

}  // namespace

bool ParseTimeValue(const std::string& text, std::int64_t& second) {
    // YYYY?MM?DD?hh:mm:ss
    if (text.size() != 19) return false;
    const char dateSeparator = text[4];
    if ((dateSeparator != '/' && dateSeparator != '-') || text[7] != dateSeparator) return false;
    if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') return false;
    for (const std::size_t at : {0u, 5u, 8u, 11u, 14u, 17u})
        if (!AllDigits(text, at, at + (at == 0 ? 4 : 2))) return false;
    const int hour = Number(text, 11, 2), minute = Number(text, 14, 2), sec = Number(text, 17, 2);
    try {
        const double day = conversion::EncodeDate(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
        conversion::EncodeTime(hour, minute, sec, 0);
        second = static_cast<std::int64_t>(day) * conversion::SecondsPerDay + hour * 3600 + minute * 60 + sec;
    } catch (const conversion::EConvertError&) {
        return false;
    }
    return true;
}

bool ParseChannelList(const std::string& text, std::vector<int>& numbers) {
    numbers.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        std::uint64_t first = 0, last = 0;
        if (!ParseWhole(item.substr(0, dash), conversion::MaxChannels, first)) return false;
        last = first;
        if (dash != std::string::npos && !ParseWhole(item.substr(dash + 1), conversion::MaxChannels, last)) return false;
        if (first < 1 || last < first) return false;
        for (std::uint64_t n = first; n <= last; ++n) numbers.push_back(static_cast<int>(n));
        if (comma == text.size()) break;
        at = comma + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return true;
}

bool ParseDuration(const std::string& text, std::int64_t& seconds) {
    static const struct {
        const char* Unit;
        std::int64_t Seconds;
    } Units[] = {{"min", 60}, {"s", 1}, {"h", 3600}};
    for (const auto& unit : Units) {
        const std::string suffix = unit.Unit;
        if (text.size() <= suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::uint64_t count = 0;
        if (!ParseWhole(text.substr(0, text.size() - suffix.size()), conversion::MaxBucketSeconds, count)) return false;
        seconds = static_cast<std::int64_t>(count) * unit.Seconds;
        return seconds >= 1 && seconds <= conversion::MaxBucketSeconds;
    }
    return false;
}

int ParseShapeOption(const std::vector<std::string>& args, std::size_t& i, TShapeOptions& options, std::string& error) {
    static const char* const WithValue[] = {"--from", "--to", "--channels", "--every", "--agg",
                                            "--split-rows", "--format", "--delimiter", "--names"};
    static const char* const Flags[] = {"--decimal-comma", "--iso-time"};
    // "--option VALUE" or "--option=VALUE"
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    if (const std::size_t equals = name.find('='); equals != std::string::npos && name.rfind("--", 0) == 0) {
        value = name.substr(equals + 1);
        name.erase(equals);
        hasValue = true;
    }
    TTableShape& shape = options.Shape;
    if (std::find(std::begin(Flags), std::end(Flags), name) != std::end(Flags)) {
        if (hasValue) {
            error = name + " takes no value";
            return -1;
        }
        (name == "--decimal-comma" ? shape.DecimalComma : shape.IsoTime) = true;
        return 1;
    }
    if (std::find(std::begin(WithValue), std::end(WithValue), name) == std::end(WithValue)) return 0;
    if (!hasValue) {
        if (i + 1 == args.size()) {
            error = name + " needs a value";
            return -1;
        }
        value = args[++i];
    }
    const auto bad = [&](const std::string& wanted) {
        error = name + ": \"" + value + "\" is not " + wanted;
        return -1;
    };
    if (name == "--from" || name == "--to") {
        std::int64_t second = 0;
        if (!ParseTimeValue(value, second)) return bad("a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)");
        (name == "--from" ? shape.HasFrom : shape.HasTo) = true;
        (name == "--from" ? shape.FromSecond : shape.ToSecond) = second;
    } else if (name == "--channels") {
        if (!ParseChannelList(value, shape.Channels))
            return bad("a list of channel numbers from 1 to 12 like \"1,3-5\"");
    } else if (name == "--every") {
        if (!ParseDuration(value, shape.EverySeconds))
            return bad("a whole number of s, min or h from 1s to 24h, like \"10s\", \"1min\" or \"1h\"");
    } else if (name == "--agg") {
        static const struct {
            const char* Name;
            conversion::TAggregate Aggregate;
        } Aggregates[] = {{"mean", conversion::TAggregate::Mean},
                          {"min", conversion::TAggregate::Min},
                          {"max", conversion::TAggregate::Max},
                          {"first", conversion::TAggregate::First},
                          {"last", conversion::TAggregate::Last}};
        const auto* found = std::find_if(std::begin(Aggregates), std::end(Aggregates),
                                         [&](const auto& a) { return value == a.Name; });
        if (found == std::end(Aggregates)) return bad("one of mean, min, max, first, last");
        shape.Aggregate = found->Aggregate;
        options.AggregateGiven = true;
    } else if (name == "--split-rows") {
        std::uint64_t rows = 0;
        if (!ParseWhole(value, std::numeric_limits<std::uint32_t>::max(), rows) || rows == 0)
            return bad("a whole number of records from 1 to 4294967295");
        shape.SplitRows = rows;
    } else if (name == "--format") {
        const auto* found = std::find_if(std::begin(Formats), std::end(Formats),
                                         [&](const TFormatName& format) { return value == format.Name; });
        if (found == std::end(Formats)) return bad("csv, dbf or xlsx");
        shape.Format = found->Format;
    } else if (name == "--delimiter") {
        const std::string c = value == "\\t" || value == "tab" ? "\t" : value;
        if (c.size() != 1 || c[0] == '"' || c[0] == '\r' || c[0] == '\n' || static_cast<unsigned char>(c[0]) >= 0x80 ||
            (c[0] < ' ' && c[0] != '\t'))
            return bad("one ASCII character other than a quote (\"\\t\" or \"tab\" for a tab)");
        shape.Delimiter = c[0];
        options.DelimiterGiven = true;
    } else {  // --names
        if (value != "portable") return bad("portable");
        shape.Names = conversion::TFieldNames::Portable;
    }
    return 1;
}

bool FinishShapeOptions(TShapeOptions& options, std::string& error) {
    TTableShape& shape = options.Shape;
    if (options.AggregateGiven && shape.EverySeconds == 0) {
        error = "--agg needs --every";
        return false;
    }
    const bool csv = shape.Format == conversion::TTableFormat::Csv;
    if (!csv && (options.DelimiterGiven || shape.DecimalComma)) {
        error = std::string(options.DelimiterGiven ? "--delimiter" : "--decimal-comma") + " needs --format csv";
        return false;
    }
    if (!options.DelimiterGiven) shape.Delimiter = shape.DecimalComma ? ';' : ',';
    return true;
}

std::string ShapedTablePath(const std::string& tablePath, const TTableShape& shape) {
    const std::string dbf = ".dbf";
    if (shape.Format == conversion::TTableFormat::Dbf || tablePath.size() < dbf.size() ||
        tablePath.compare(tablePath.size() - dbf.size(), dbf.size(), dbf) != 0)
        return tablePath;
    return tablePath.substr(0, tablePath.size() - dbf.size()) + "." + FormatOf(shape).Extension;
}

std::string FormatClash(const std::string& tablePath, const TTableShape& shape) {
    const std::size_t nameStart = host::FolderOf(tablePath).size();
    const std::size_t dot = tablePath.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return {};
    std::string extension = tablePath.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const TFormatName& written = FormatOf(shape);
    const auto named = std::find_if(std::begin(Formats), std::end(Formats),
                                    [&](const TFormatName& format) { return extension == format.Extension; });
    if (named == std::end(Formats) || named->Format == shape.Format) return {};
    const std::string stem = tablePath.substr(0, dot);
    const std::string given = shape.Format == conversion::TTableFormat::Dbf
                                  ? std::string("a dBase table is written")
                                  : std::string("--format ") + written.Name + " writes " + written.Called;
    const std::string other = named->Format == conversion::TTableFormat::Dbf
                                  ? std::string("leave out --format ") + written.Name + " for a dBase table"
                                  : std::string("give --format ") + named->Name + " for " + named->Called;
    return "the table " + tablePath + " is named as " + named->Called + ", but " + given + "; name it " + stem + "." +
           written.Extension + ", or " + other;
}

}  // namespace cli
