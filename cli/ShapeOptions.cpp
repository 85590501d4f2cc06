/*
 * Turns the table-shaping arguments into one TShapeOptions and checks that they agree.
 * TakeShapeOption handles one argument position at a time, parsing a value into options.Shape and
 * noting in the Given fields what was said explicitly. FinishShapeOptions reads those notes, so it
 * must run after the last argument is taken; it compares the options with each other and fills in
 * the delimiter. FormatFits needs the final format, which it compares with the table's name,
 * leaving ClashText to word a refusal.
 */
#include "ShapeOptions.h"

#include "Messages.h"
#include "ShapeValues.h"
#include "TableNames.h"
#include "base/Translation.h"

#include <algorithm>

namespace cli {

using base::TDone;
using base::TFault;
using base::TResult;

using conversion::TTableShape;

// The limits for --every and for a sheet's records come from MaxBucketHours and SpreadsheetRows,
// so a changed constant shows up here by itself. The defaults of --agg and --delimiter are typed
// out in the text and have to be kept in step by hand.
std::string ShapeUsageText() {
    // TRANSLATORS: the options' texts begin in the 28th column, as in the
    // usage above; the values (mean, csv, portable ...) stay as they are.
    return Tr("Choosing what goes into the table (all combine, also with -o DIR):\n") +
           Tr("  --from TIME, --to TIME   only the records with FROM <= time < TO; TIME is\n"
              "                           \"YYYY/MM/DD hh:mm:ss\", or a date alone for its\n"
              "                           00:00:00 (YYYY-MM-DD too, and T for the space)\n") +
           Tr("  --channels LIST          only these channels, e.g. 1,3-5; each keeps its\n"
              "                           number\n") +
           Tr("  --every DURATION         one record per time bucket of 10s, 1min, 1h...\n"
              "                           (at most %dh), counted from midnight; the record\n"
              "                           shows the bucket's start\n",
              conversion::MaxBucketHours) +
           Tr("  --agg mean|min|max|first|last   what a bucket's record holds (default mean)\n") +
           Tr("  --split-rows N           tables of at most N records: NAME-1.dbf,\n"
              "                           NAME-2.dbf...\n") +
           Tr("  --format csv|dbf|xlsx    CSV text (UTF-8, CRLF, header row) or an Excel\n"
              "                           workbook (real dates, further sheets past %s\n"
              "                           records) in place of the table; the default name\n"
              "                           then ends in .csv or .xlsx\n",
              conversion::GroupedDigits(conversion::SpreadsheetRows)) +
           Tr("  --delimiter C            the CSV separator (default \",\"; \"tab\" for a tab)\n") +
           Tr("  --decimal-comma          CSV values as 12,3456, with \";\" as the default\n"
              "                           separator\n") +
           Tr("  --iso-time               times as YYYY-MM-DDThh:mm:ss, in the table or the\n"
              "                           CSV\n") +
           Tr("  --names portable         field names REC_TIME, CH_1... that every reader\n"
              "                           takes as they are\n") +
           Tr("  With --info: how many records these options would write.\n");
}

namespace {


// Why the table `tablePath`, named as the files of the format `named` are,
// cannot take what the format `written` writes: one whole sentence for each
// pair, as a language words it. `stem` is the name without its extension.
std::string ClashText(conversion::TTableFormat written, conversion::TTableFormat named, const std::string& tablePath,
                      const std::string& stem) {
    using conversion::TTableFormat;
    // FormatFits passes two different formats, so each case has only two values of `written` left:
    // one is tested and the last return covers the other. Equal formats would get a false
    // sentence, Dbf with Dbf one about --format xlsx. A further format needs its own case and
    // another test in each case here.
    switch (named) {
    case TTableFormat::Dbf:
        if (written == TTableFormat::Csv)
            return Tr("the table %s is named as a dBase table, but --format csv writes CSV text; name it %s.csv, or "
                      "leave out --format csv for a dBase table",
                      tablePath, stem);
        return Tr("the table %s is named as a dBase table, but --format xlsx writes a workbook; name it %s.xlsx, or "
                  "leave out --format xlsx for a dBase table",
                  tablePath, stem);
    case TTableFormat::Csv:
        // The sentences for a written dBase table quote no --format option, since that table is
        // also what comes when the option is left out.
        if (written == TTableFormat::Dbf)
            return Tr("the table %s is named as CSV text, but a dBase table is written; name it %s.dbf, or give "
                      "--format csv for CSV text",
                      tablePath, stem);
        return Tr("the table %s is named as CSV text, but --format xlsx writes a workbook; name it %s.xlsx, or give "
                  "--format csv for CSV text",
                  tablePath, stem);
    case TTableFormat::Xlsx:
        if (written == TTableFormat::Dbf)
            return Tr("the table %s is named as a workbook, but a dBase table is written; name it %s.dbf, or give "
                      "--format xlsx for a workbook",
                      tablePath, stem);
        return Tr("the table %s is named as a workbook, but --format csv writes CSV text; name it %s.csv, or give "
                  "--format xlsx for a workbook",
                  tablePath, stem);
    }
    // Reached only when `named` holds none of the enumerators above; it gives that path a return
    // value too.
    return {};
}


}  // namespace

// On success i rests on the last argument used, so the caller still has to step past it: "--every"
// "1h" at 4 and 5 leaves i at 5, "--every=1h" at 4 leaves it at 4. Each value is stored only after
// it parses, so a fault leaves `options` as it was, though i may have moved. An option given twice
// keeps the later value.
TResult<bool> TakeShapeOption(const std::vector<std::string>& args, std::size_t& i, TShapeOptions& options) {
    static const char* const WithValue[] = {"--from", "--to", "--channels", "--every", "--agg",
                                            "--split-rows", "--format", "--delimiter", "--names"};
    static const char* const Flags[] = {"--decimal-comma", "--iso-time"};
    // "--option VALUE" or "--option=VALUE"
    std::string name = args[i];
    std::string value;
    // Kept apart from an empty `value`: "--from=" has a value, the empty one, which goes to the
    // parser instead of the next argument being taken.
    bool hasValue = false;
    // Only an argument that starts with "--" is split, so a file named a=b.HIS stays whole. The
    // cut is at the first "=", which lets a value hold more of them: "--delimiter==" gives "=".
    // The value is copied out before the erase removes it from the name.
    if (const std::size_t equals = name.find('='); equals != std::string::npos && name.rfind("--", 0) == 0) {
        value = name.substr(equals + 1);
        name.erase(equals);
        hasValue = true;
    }
    TTableShape& shape = options.Shape;
    if (std::find(std::begin(Flags), std::end(Flags), name) != std::end(Flags)) {
        if (hasValue) return TFault(Tr("%s takes no value", name));
        (name == "--decimal-comma" ? shape.DecimalComma : shape.IsoTime) = true;
        return true;
    }
    // Decided before a value is fetched, so i is unmoved and the caller can try args[i] as
    // something else. This test is also why the last else below can mean --names: a name added to
    // WithValue without a branch of its own would end up there.
    if (std::find(std::begin(WithValue), std::end(WithValue), name) == std::end(WithValue)) return false;
    if (!hasValue) {
        // The end is checked before i advances, which keeps the index in range. The next argument
        // is taken whatever it looks like: in "--from --to" the text "--to" becomes the value of
        // --from.
        if (i + 1 == args.size()) return TFault(Tr("%s needs a value", name));
        value = args[++i];
    }
    const auto bad = [&](conversion::TShapeValue kind) {
        return TFault(conversion::BadShapeValueMessage(name, value, kind));
    };
    using conversion::TShapeValue;
    if (name == "--from" || name == "--to") {
        // The text as typed is kept beside the parsed second, because FinishShapeOptions quotes
        // both ends when the range is empty.
        const auto second = conversion::ParseShapeTime(value);
        if (!second) return bad(TShapeValue::Time);
        (name == "--from" ? shape.HasFrom : shape.HasTo) = true;
        (name == "--from" ? shape.FromSecond : shape.ToSecond) = *second;
        (name == "--from" ? options.FromGiven : options.ToGiven) = value;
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
        // The stored aggregate alone cannot tell an explicit "--agg mean" from the default mean,
        // and FinishShapeOptions refuses only the explicit one without --every.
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
        // Keeps FinishShapeOptions from putting the default over this choice, and lets it refuse
        // the option when the format is not CSV.
        options.DelimiterGiven = true;
    } else {  // --names
        if (value != "portable") return bad(TShapeValue::Names);
        shape.Names = conversion::TFieldNames::Portable;
    }
    return true;
}

// These checks cannot be made while reading, because options come in any order: --agg may stand
// before the --every it needs. The first clash found is returned, and the delimiter is filled in
// only when there is none.
TDone FinishShapeOptions(TShapeOptions& options) {
    TTableShape& shape = options.Shape;
    // Records are taken with FROM <= time < TO, each a date and a time of
    // day (a date alone is its 00:00:00): a range that does not start
    // before it ends holds none, whatever the recording.
    if (shape.HasFrom && shape.HasTo && shape.FromSecond >= shape.ToSecond)
        return TFault(conversion::EmptyRangeMessage("--from", options.FromGiven, "--to", options.ToGiven));
    // An EverySeconds of 0 means no buckets, so there would be nothing to aggregate.
    if (options.AggregateGiven && shape.EverySeconds == 0) return TFault(Tr("--agg needs --every"));
    const bool csv = shape.Format == conversion::TTableFormat::Csv;
    // When both CSV options are given without the format, the message names --delimiter alone.
    // --iso-time is not tested, since it applies to the table as well.
    if (!csv && (options.DelimiterGiven || shape.DecimalComma))
        return TFault(Tr("%s needs --format csv", options.DelimiterGiven ? "--delimiter" : "--decimal-comma"));
    // The default depends on --decimal-comma, so it can be chosen only now: by the usage text, ";"
    // with that option and "," without.
    if (!options.DelimiterGiven) shape.Delimiter = conversion::DefaultDelimiter(shape.DecimalComma);
    return {};
}

TDone FormatFits(const std::string& tablePath, const TTableShape& shape) {
    const std::optional<conversion::TTableFormat> named = conversion::FormatNamedBy(tablePath);
    if (!named || *named == shape.Format) return {};
    // Cutting at the last dot gives the stem for the suggested name: "out/run.csv" becomes
    // "out/run", and the message can propose "out/run.dbf".
    return TFault(ClashText(shape.Format, *named, tablePath, tablePath.substr(0, tablePath.rfind('.'))));
}

}  // namespace cli
