/*
 * Turns the command's arguments into a TArguments, or into a fault that carries the message for
 * the user, and builds the usage texts. Parsing has two stages: a loop sorts options from plain
 * names, then the names are assigned to Inputs and Output. The second stage has to wait for the
 * end of the loop, because an option that changes what the names mean may come after them. With
 * --merge, FinishMerge does this assignment. TableOf works on the parsed result and names the
 * table for one input.
 */
#include "Arguments.h"

#include "Chart.h"
#include "base/ExitStatus.h"
#include "HisFile.h"
#include "host/Host.h"
#include "base/Translation.h"
#include "TableNames.h"
#include "Wildcards.h"

#include <set>

namespace cli {

using base::TDone;
using base::TFault;
using base::TResult;

std::string UsageLines() {
    // TRANSLATORS: the lines after the first begin under "his2dbf"; the
    // program's name, its options and the names in capitals stay as they are.
    return Tr("Usage: his2dbf [-q] IN.HIS [OUT.dbf]\n"
              "       his2dbf [-q] -o DIR IN.HIS...\n"
              "       his2dbf --info [--json] IN.HIS...\n"
              "       his2dbf --chart FILE.svg [--chart-width N] IN.HIS [OUT.dbf]\n"
              "       his2dbf [-q] [--chart FILE.svg] --merge OUT.dbf IN.HIS...\n"
              "       his2dbf --info --merge IN.HIS...\n");
}

// The numbers are filled in from the constants the program itself uses, so the help follows a
// change of the width limits or the exit statuses. A translation must keep the %d places.
std::string UsageText() {
    return UsageLines() +
           Tr("Converts recorder history files (.HIS) into dBase III tables (.dbf), or into\n"
              "CSV text or Excel workbooks (.xlsx) with --format.\n") +
           // TRANSLATORS: the options' texts below begin in the 17th column.
           Tr("  -o DIR        convert each history file into DIR, named after it\n") +
           Tr("  -q, --quiet   no progress bar and no success messages\n") +
           Tr("  --merge       one table from all the history files, their records in time\n"
              "                order; records that repeat an earlier file's are skipped;\n"
              "                with --info: what that table holds, and the notes; with\n"
              "                --chart: the joined recording's chart, alone without OUT.dbf\n") +
           Tr("  --info        show what the history file holds and statistics of its\n"
              "                readings (range, mean, floor and ceiling counts); write nothing\n") +
           Tr("  --json        with --info: one JSON object per history file, one per line\n") +
           Tr("  --chart FILE.svg\n"
              "                draw the recording as an SVG chart, a strip per channel; with\n"
              "                OUT.dbf or -o DIR the table is written too\n") +
           Tr("  --chart-width N\n"
              "                the chart's width in pixels, %d to %d (default %d)\n",
              conversion::MinChartWidth, conversion::MaxChartWidth, conversion::DefaultChartWidth) +
           Tr("  --help        show this text\n") + Tr("  --version     show the version\n") +
           Tr("Exit status: %d converted, %d a conversion failed, %d usage error.\n", base::ExitConverted, base::ExitFailed,
              base::ExitUsage);
}

namespace {

// --merge OUT IN..., or --info --merge IN...
TDone FinishMerge(const std::vector<std::string>& positional, bool info, TArguments& parsed) {
    // These two refusals come before the split on info, so they hold for both forms of --merge.
    if (!parsed.OutputFolder.empty()) return TFault(Tr("--merge writes one table; -o DIR does not go with it"));
    if (parsed.View.Json) return TFault(Tr("--json describes one recording as it is; it does not go with --merge"));
    if (info) {
        parsed.Inputs = positional;
        // The count is 1 however many files are named, since the join is looked at as one
        // recording.
        return CheckViewOptions(parsed.View, info, 1);
    }
    // The chart of the joined recording alone: no table's name comes first.
    if (!parsed.View.Chart.empty() && conversion::HasHistoryExtension(positional[0])) {
        // The first name decides: "--merge --chart c.svg a.HIS b.HIS" makes both files inputs and
        // leaves Output empty, while "all.dbf a.HIS b.HIS" goes on to the table case below.
        // Reading positional[0] relies on ParseInto having refused an empty list.
        parsed.Inputs = positional;
        return {};
    }
    if (positional.size() < 2) return TFault(Tr("--merge needs the table's name and at least one history file"));
    parsed.Output = positional[0];
    // From "all.dbf a.HIS b.HIS" Output is all.dbf and Inputs are a.HIS and b.HIS.
    parsed.Inputs.assign(positional.begin() + 1, positional.end());
    if (parsed.Output.empty()) return TFault(Tr("the table's name is empty"));
    // Catches a forgotten table name: "--merge a.HIS b.HIS" would otherwise take a.HIS as the
    // table to write.
    if (conversion::HasHistoryExtension(parsed.Output))
        return TFault(Tr("the table %s would replace a history file; --merge takes the table's name first", parsed.Output));
    return FormatFits(parsed.Output, parsed.Shaping.Shape);
}

// Fills `parsed` step by step, so after a fault it may be half filled; ParseArguments then returns
// the fault alone.
TDone ParseInto(const std::vector<std::string>& args, TArguments& parsed) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // An option that takes a value, given again, would win over the first
    // without a word. It took its value from the next argument or after "=".
    std::set<std::string> valuesGiven;
    // Only options with a value are counted; a repeated flag such as -q passes. The name is cut at
    // "=", so "--chart=a.svg" followed by "--chart b.svg" gives "--chart" both times and the
    // second is refused. Without "=", substr takes the whole argument.
    const auto givenOnce = [&](const std::string& option, bool tookNext) -> TDone {
        const std::size_t equals = option.find('=');
        if (!tookNext && equals == std::string::npos) return {};
        const std::string name = option.substr(0, equals);
        if (valuesGiven.insert(name).second) return {};
        return TFault(Tr("%s is given twice; give it once", name));
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The option takers get `i` by name and may move it past a value; comparing it with `at`
        // afterwards tells whether the next argument was used up.
        const std::size_t at = i;
        // The test for an empty argument must stand before arg[0]. An empty argument and a lone
        // "-" count as names, as does everything after "--", so a file whose name begins with a
        // dash can be given.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-q" || arg == "--quiet") {
            parsed.Quiet = true;
        } else if (arg == "--merge") {
            parsed.Merge = true;
        } else if (arg == "--info") {
            parsed.Mode = TArguments::TMode::Info;
        } else if (arg == "-h" || arg == "--help") {
            parsed.Mode = TArguments::TMode::Help;
            // Returns before the checks below, so help needs no history file and later arguments
            // are not looked at. A fault in an earlier argument still wins.
            return {};
        } else if (arg == "--version") {
            parsed.Mode = TArguments::TMode::Version;
            return {};
        } else if (arg == "-o") {
            // An empty folder is refused because an empty OutputFolder means that -o was not
            // given.
            if (i + 1 == args.size() || args[i + 1].empty()) return TFault(Tr("-o needs a folder"));
            parsed.OutputFolder = args[++i];
            if (TDone once = givenOnce(arg, true); !once) return once;
        } else if (const TResult<bool> shaping = TakeShapeOption(args, i, parsed.Shaping); !shaping || *shaping) {
            if (!shaping) return shaping.Fault();
            if (TDone once = givenOnce(arg, i != at); !once) return once;
        } else if (const TResult<bool> view = TakeViewOption(args, i, parsed.View); !view || *view) {
            if (!view) return view.Fault();
            if (TDone once = givenOnce(arg, i != at); !once) return once;
        } else {
            return TFault(Tr("unknown option %s", arg));
        }
    }
    // Checks that concern several options together wait until the loop has seen them all.
    if (TDone finished = FinishShapeOptions(parsed.Shaping); !finished) return finished;
    if (parsed.View.Json && !parsed.Shaping.Shape.IsPlain())
        return TFault(Tr("--json describes the recording as it is; the table-shaping options do not go with it"));
#ifdef _WIN32
    // The names, not the options' values, as a POSIX shell expands them.
    TResult<std::vector<std::string>> expanded = ExpandWildcards(positional);
    if (!expanded) return expanded.Fault();
    positional = *std::move(expanded);
#endif
    if (positional.empty()) return TFault(Tr("no history file given"));
    const bool info = parsed.Mode == TArguments::TMode::Info;
    if (parsed.Merge) return FinishMerge(positional, info, parsed);
    // Here every name is an input; there is no place for a table's name.
    if (info || !parsed.OutputFolder.empty()) {
        parsed.Inputs = positional;
        return CheckViewOptions(parsed.View, info, parsed.Inputs.size());
    }
    // What remains is a single conversion: one input and perhaps its table. Three names cannot be
    // that.
    if (positional.size() > 2) return TFault(Tr("more than one history file needs -o DIR"));
    parsed.Inputs = {positional[0]};
    if (positional.size() == 2) {
        parsed.Output = positional[1];
        if (parsed.Output.empty()) return TFault(Tr("the table's name is empty"));
        // As "his2dbf *.HIS" reads in a folder of two recordings.
        if (conversion::HasHistoryExtension(parsed.Output))
            return TFault(
                Tr("the table %s would replace a history file; to convert several files use -o DIR", parsed.Output));
        // Only a name the user typed needs this check; TableOf fits a derived name to the shape
        // itself.
        if (TDone fits = FormatFits(parsed.Output, parsed.Shaping.Shape); !fits) return fits;
    }
    return CheckViewOptions(parsed.View, info, parsed.Inputs.size());
}

}  // namespace

TResult<TArguments> ParseArguments(const std::vector<std::string>& args) {
    TArguments parsed;
    if (TDone done = ParseInto(args, parsed); !done) return done.Fault();
    return parsed;
}

// A named Output is returned as typed, whatever `historyPath` is, so for a join each input gives
// the same table.
std::string TableOf(const TArguments& arguments, const std::string& historyPath) {
    if (!arguments.Output.empty()) return arguments.Output;
    return conversion::TablePathInFormat(conversion::TablePathFor(historyPath, arguments.OutputFolder), arguments.Shaping.Shape);
}

}  // namespace cli
