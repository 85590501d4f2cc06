// The window program's command line: a history file to open with, --version
// and --help, and what is refused; and the texts it prints.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using window::ParseCommandLine;
using window::TCommandLine;
using TRequest = TCommandLine::TRequest;

// Each row is parsed and all three fields are compared, so a row also proves that the fields it
// doesn't use stay empty. With {"run.HIS", "--version"} the request is Version and the path is "",
// so a name read before the option must not remain in the result.
TEST(CommandLine, RequestsAndTheHistoryFile) {
    struct Row {
        const char* Name;
        std::vector<std::string> Arguments;
        TRequest Request;
        // Problem has text in the UsageError rows alone. It quotes the argument exactly as typed.
        std::string HistoryPath, Problem;
    } const rows[] = {
        {"nothing: the window alone", {}, TRequest::Window, "", ""},
        {"a history file", {"run.HIS"}, TRequest::Window, "run.HIS", ""},
        {"a name that does not exist is still a name", {"no such file.HIS"}, TRequest::Window, "no such file.HIS", ""},
        {"names after the first are ignored", {"a.HIS", "b.HIS"}, TRequest::Window, "a.HIS", ""},
        {"--version", {"--version"}, TRequest::Version, "", ""},
        {"--help", {"--help"}, TRequest::Help, "", ""},
        {"-h", {"-h"}, TRequest::Help, "", ""},
        {"--version after a file", {"run.HIS", "--version"}, TRequest::Version, "", ""},
        {"the first of --help and --version decides", {"--help", "--version"}, TRequest::Help, "", ""},
        {"an unknown option", {"--verison"}, TRequest::UsageError, "", "unknown option '--verison'"},
        {"a short unknown option", {"-x", "run.HIS"}, TRequest::UsageError, "", "unknown option '-x'"},
        {"after --, a file named like an option", {"--", "--version"}, TRequest::Window, "--version", ""},
        {"after --, a file starting with -", {"--", "-run.HIS"}, TRequest::Window, "-run.HIS", ""},
        {"a lone - is a name", {"-"}, TRequest::Window, "-", ""},
        {"Chinese names pass as they are", {"記錄.HIS"}, TRequest::Window, "記錄.HIS", ""},
    };
    for (const Row& row : rows) {
        // EXPECT_EQ doesn't stop the loop, so the row's name in the trace tells which rows failed.
        SCOPED_TRACE(row.Name);
        const TCommandLine line = ParseCommandLine(row.Arguments);
        EXPECT_EQ(line.Request, row.Request);
        EXPECT_EQ(line.HistoryPath, row.HistoryPath);
        EXPECT_EQ(line.Problem, row.Problem);
    }
}

TEST(CommandLine, PrintedTexts) {
    // The macro has to expand to a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(window::VersionText(), "HisToDbf " HIS2DBF_VERSION "\n");
    const std::string help = window::HelpText();
    // A search by rfind from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(help.rfind("Usage: HisToDbf [FILE.HIS]\n", 0), 0u);
    for (const char* option : {"--help", "--version"}) EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(help.back(), '\n');
    // The problem goes in as ParseCommandLine gives it, and the program's name, the hint and the
    // line ends are added around it.
    EXPECT_EQ(window::UsageErrorText("unknown option '-x'"),
              "HisToDbf: unknown option '-x'\nTry 'HisToDbf --help' for more information.\n");
}
