#include "ShapeOptions.h"

#include "ShapeValues.h"
#include "TableNames.h"

#include <algorithm>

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

// The formats: --format's value, what they are called.
struct TFormatName {
    const char* Name;
    conversion::TTableFormat Format;
    const char* Called;
};
constexpr TFormatName Formats[] = {
    {"dbf", conversion::TTableFormat::Dbf, "a dBase table"},
    {"csv", conversion::TTableFormat::Csv, "CSV text"},
    {"xlsx", conversion::TTableFormat::Xlsx, "a workbook"},
};

const TFormatName& FormatOf(conversion::TTableFormat format) {
    return *std::find_if(std::begin(Formats), std::end(Formats),
                         [&](const TFormatName& known) { return known.Format == format; });
}

}  // namespace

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
    const auto bad = [&](conversion::TShapeValue kind) {
        error = conversion::BadShapeValueMessage(name, value, kind);
        return -1;
    };
    using conversion::TShapeValue;
    if (name == "--from" || name == "--to") {
        const auto second = conversion::ParseShapeTime(value);
        if (!second) return bad(TShapeValue::Time);
        (name == "--from" ? shape.HasFrom : shape.HasTo) = true;
        (name == "--from" ? shape.FromSecond : shape.ToSecond) = *second;
    } else if (name == "--channels") {
        const auto channels = conversion::ParseChannelList(value);
        if (!channels) return bad(TShapeValue::Channels);
        shape.Channels = *channels;
    } else if (name == "--every") {
        const auto every = conversion::ParseBucketLength(value);
        if (!every) return bad(TShapeValue::Every);
        shape.EverySeconds = *every;
    } else if (name == "--agg") {
        const auto aggregate = conversion::ParseAggregate(value);
        if (!aggregate) return bad(TShapeValue::Aggregate);
        shape.Aggregate = *aggregate;
        options.AggregateGiven = true;
    } else if (name == "--split-rows") {
        const auto rows = conversion::ParseSplitRows(value);
        if (!rows) return bad(TShapeValue::SplitRows);
        shape.SplitRows = *rows;
    } else if (name == "--format") {
        const auto format = conversion::ParseTableFormat(value);
        if (!format) return bad(TShapeValue::Format);
        shape.Format = *format;
    } else if (name == "--delimiter") {
        const auto delimiter = conversion::ParseDelimiter(value);
        if (!delimiter) return bad(TShapeValue::Delimiter);
        shape.Delimiter = *delimiter;
        options.DelimiterGiven = true;
    } else {  // --names
        if (value != "portable") return bad(TShapeValue::Names);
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
    if (!options.DelimiterGiven) shape.Delimiter = conversion::DefaultDelimiter(shape.DecimalComma);
    return true;
}

std::string FormatClash(const std::string& tablePath, const TTableShape& shape) {
    const std::optional<conversion::TTableFormat> named = conversion::FormatNamedBy(tablePath);
    if (!named || *named == shape.Format) return {};
    const TFormatName& written = FormatOf(shape.Format);
    const TFormatName& other = FormatOf(*named);
    const std::string given = shape.Format == conversion::TTableFormat::Dbf
                                  ? std::string("a dBase table is written")
                                  : std::string("--format ") + written.Name + " writes " + written.Called;
    const std::string instead = other.Format == conversion::TTableFormat::Dbf
                                    ? std::string("leave out --format ") + written.Name + " for a dBase table"
                                    : std::string("give --format ") + other.Name + " for " + other.Called;
    return "the table " + tablePath + " is named as " + other.Called + ", but " + given + "; name it " +
           conversion::NamedForTheFormat(tablePath, shape) + ", or " + instead;
}

}  // namespace cli
