/*
 * Sorts the arguments into one request in a single pass from left to right, and words the texts
 * printed for the requests that open no window. The first deciding option ends the pass, so later
 * arguments are not looked at.
 */
#include "CommandLine.h"

#include "base/Translation.h"

namespace window {

namespace {

constexpr const char* Program = "HisToDbf";

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    using TRequest = TCommandLine::TRequest;
    TCommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            // A fresh result is returned, so a history file named earlier is dropped.
            return {TRequest::Help, {}, {}};
        } else if (options && argument == "--version") {
            return {TRequest::Version, {}, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The size test lets a lone "-" fall through to the file names.
            return {TRequest::UsageError, {}, Tr("unknown option '%s'", argument)};
        } else if (line.HistoryPath.empty()) {
            // Only an empty HistoryPath is filled, so an empty argument does not use up the place
            // and the next name still takes it.
            line.HistoryPath = argument;
        }
    }
    return line;
}

std::string VersionText() { return std::string(Program) + " " + HIS2DBF_VERSION + "\n"; }

std::string HelpText() {
    return Tr("Usage: HisToDbf [FILE.HIS]\n"
              "Opens the window that converts recorder history files (.HIS) into dBase III\n"
              "tables (.dbf), one file per click of its button. With FILE.HIS it asks at once\n"
              "for the name of that file's table.\n"
              "  --help      show this text\n"
              "  --version   show the version\n"
              "For scripts and many files at once: his2dbf (see his2dbf --help).\n");
}

std::string UsageErrorText(const std::string& problem) {
    return std::string(Program) + ": " + problem + "\n" + Tr("Try 'HisToDbf --help' for more information.") + "\n";
}

}  // namespace window
