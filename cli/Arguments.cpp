#include "Arguments.h"

#include "TableGuard.h"
#include "host/Host.h"
#include "host/Translation.h"
#include "TableNames.h"

#include <set>

namespace cli {

std::string UsageText() {
    // TRANSLATORS: the lines after the first begin under "his2dbf"; the
    // program's name, its options and the names in capitals stay as they are.
    return Tr("Usage: his2dbf [-q] IN.HIS [OUT.dbf]\n"
              "       his2dbf [-q] -o DIR IN.HIS...\n"
              "       his2dbf --info [--json] IN.HIS...\n"
              "       his2dbf --chart FILE.svg [--chart-width N] IN.HIS [OUT.dbf]\n"
              "       his2dbf [-q] --merge OUT.dbf IN.HIS...\n"
              "       his2dbf --info --merge IN.HIS...\n") +
           Tr("Converts recorder history files (.HIS) into dBase III tables (.dbf), or into\n"
              "CSV text or Excel workbooks (.xlsx) with --format.\n") +
           // TRANSLATORS: the options' texts below begin in the 17th column.
           Tr("  -o DIR        convert each history file into DIR, named after it\n") +
           Tr("  -q, --quiet   no progress bar and no success messages\n") +
           Tr("  --merge       one table from all the history files, their records in time\n"
              "                order; records that repeat an earlier file's are skipped;\n"
              "                with --info: what that table holds, and the notes\n") +
           Tr("  --info        show what the history file holds and statistics of its\n"
              "                readings (range, mean, floor and ceiling counts); write nothing\n") +
           Tr("  --json        with --info: one JSON object per history file, one per line\n") +
           Tr("  --chart FILE.svg\n"
              "                draw the recording as an SVG chart, a strip per channel; with\n"
              "                OUT.dbf or -o DIR the table is written too\n") +
           Tr("  --chart-width N\n"
              "                the chart's width in pixels, 400 to 10000 (default 1200)\n") +
           Tr("  --help        show this text\n") + Tr("  --version     show the version\n") +
           Tr("Exit status: 0 converted, 1 a conversion failed, 2 usage error.\n");
}

namespace {

// --merge OUT IN..., or --info --merge IN...
bool FinishMerge(const std::vector<std::string>& positional, bool info, TArguments& parsed, std::string& error) {
    if (!parsed.OutputFolder.empty()) {
        error = Tr("--merge writes one table; -o DIR does not go with it");
        return false;
    }
    if (parsed.View.Json) {
        error = Tr("--json describes one recording as it is; it does not go with --merge");
        return false;
    }
    if (!parsed.View.Chart.empty()) {
        error = Tr("--chart draws one history file; it does not go with --merge");
        return false;
    }
    if (info) {
        parsed.Inputs = positional;
        return true;
    }
    if (positional.size() < 2) {
        error = Tr("--merge needs the table's name and at least one history file");
        return false;
    }
    parsed.Output = positional[0];
    parsed.Inputs.assign(positional.begin() + 1, positional.end());
    if (parsed.Output.empty()) {
        error = Tr("the table's name is empty");
        return false;
    }
    if (conversion::HasHistoryExtension(parsed.Output)) {
        error = Tr("the table %s would replace a history file; --merge takes the table's name first", parsed.Output);
        return false;
    }
    error = FormatClash(parsed.Output, parsed.Shaping.Shape);
    return error.empty();
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, TArguments& parsed, std::string& error) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // An option that takes a value, given again, would win over the first
    // without a word. It took its value from the next argument or after "=".
    std::set<std::string> valuesGiven;
    const auto givenOnce = [&](const std::string& option, bool tookNext) {
        const std::size_t equals = option.find('=');
        if (!tookNext && equals == std::string::npos) return true;
        const std::string name = option.substr(0, equals);
        if (valuesGiven.insert(name).second) return true;
        error = Tr("%s is given twice; give it once", name);
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t at = i;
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
            return true;
        } else if (arg == "--version") {
            parsed.Mode = TArguments::TMode::Version;
            return true;
        } else if (arg == "-o") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = Tr("-o needs a folder");
                return false;
            }
            parsed.OutputFolder = args[++i];
            if (!givenOnce(arg, true)) return false;
        } else if (const int taken = ParseShapeOption(args, i, parsed.Shaping, error); taken != 0) {
            if (taken < 0 || !givenOnce(arg, i != at)) return false;
        } else if (const TOptionTaken view = TakeViewOption(args, i, parsed.View, error);
                   view != TOptionTaken::NotThis) {
            if (view == TOptionTaken::Refused || !givenOnce(arg, i != at)) return false;
        } else {
            error = Tr("unknown option %s", arg);
            return false;
        }
    }
    if (!FinishShapeOptions(parsed.Shaping, error)) return false;
    if (parsed.View.Json && !parsed.Shaping.Shape.IsPlain()) {
        error = Tr("--json describes the recording as it is; the table-shaping options do not go with it");
        return false;
    }
    if (positional.empty()) {
        error = Tr("no history file given");
        return false;
    }
    const bool info = parsed.Mode == TArguments::TMode::Info;
    if (parsed.Merge) return FinishMerge(positional, info, parsed, error);
    if (info || !parsed.OutputFolder.empty()) {
        parsed.Inputs = positional;
        return CheckViewOptions(parsed.View, info, parsed.Inputs.size(), error);
    }
    if (positional.size() > 2) {
        error = Tr("more than one history file needs -o DIR");
        return false;
    }
    parsed.Inputs = {positional[0]};
    if (positional.size() == 2) {
        parsed.Output = positional[1];
        if (parsed.Output.empty()) {
            error = Tr("the table's name is empty");
            return false;
        }
        // As "his2dbf *.HIS" reads in a folder of two recordings.
        if (conversion::HasHistoryExtension(parsed.Output)) {
            error = Tr("the table %s would replace a history file; to convert several files use -o DIR", parsed.Output);
            return false;
        }
        error = FormatClash(parsed.Output, parsed.Shaping.Shape);
        if (!error.empty()) return false;
    }
    return CheckViewOptions(parsed.View, info, parsed.Inputs.size(), error);
}

std::string TableOf(const TArguments& arguments, const std::string& historyPath) {
    if (!arguments.Output.empty()) return arguments.Output;
    return conversion::ShapedTablePath(conversion::TablePathFor(historyPath, arguments.OutputFolder), arguments.Shaping.Shape);
}

}  // namespace cli
