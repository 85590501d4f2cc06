/*
 * Checks how command lines become cli::TArguments and how conversion::TablePathFor names a table.
 * Tables of rows go through cli::ParseArguments, which gives back either the arguments or a fault
 * whose Cause is the text to show. No row needs a file to exist, as names are judged by their text
 * alone. The expected messages and paths are exact, so a change of wording or separator shows up
 * here.
 */
#include "Arguments.h"
#include "CauseOf.h"

#include "TableNames.h"

#include <gtest/gtest.h>

using cli::TArguments;

TEST(Arguments, ParsesTheThreeWaysToRun) {
    // One command line and what it must parse to. A lone name is the input and leaves Output
    // empty, a second name is the table, and with -o every name is an input. After "--" a name may
    // begin with a dash.
    struct Row {
        std::vector<std::string> Args;
        TArguments::TMode Mode;
        std::vector<std::string> Inputs;
        std::string Output, Folder;
        bool Quiet;
    } const rows[] = {
        {{"a.HIS"}, TArguments::TMode::Convert, {"a.HIS"}, "", "", false},
        {{"a.HIS", "b.dbf"}, TArguments::TMode::Convert, {"a.HIS"}, "b.dbf", "", false},
        {{"-q", "-o", "out", "a.HIS", "b.HIS"}, TArguments::TMode::Convert, {"a.HIS", "b.HIS"}, "", "out", true},
        {{"--info", "a.HIS", "b.HIS"}, TArguments::TMode::Info, {"a.HIS", "b.HIS"}, "", "", false},
        {{"--", "-odd.HIS"}, TArguments::TMode::Convert, {"-odd.HIS"}, "", "", false},
        {{"x", "--help"}, TArguments::TMode::Help, {}, "", "", false},
        {{"--version"}, TArguments::TMode::Version, {}, "", "", false},
    };
    for (const Row& row : rows) {
        const auto parsed = cli::ParseArguments(row.Args);
        // ASSERT stops the test here, since the lines below read through the result and a fault
        // holds no arguments.
        ASSERT_TRUE(parsed) << parsed.Fault().Cause;
        EXPECT_EQ(parsed->Mode, row.Mode);
        EXPECT_EQ(parsed->Inputs, row.Inputs);
        EXPECT_EQ(parsed->Output, row.Output);
        EXPECT_EQ(parsed->OutputFolder, row.Folder);
        EXPECT_EQ(parsed->Quiet, row.Quiet);
    }
}

TEST(Arguments, RefusesWhatItCannotRun) {
    // Each row is refused for one reason of its own. "a.HIS b.HIS" would otherwise read as an
    // input and its table, and the second recording would be written over.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"-q"},
             {"-x", "a.HIS"},
             {"a.HIS", "b.dbf", "c.dbf"},
             {"a.HIS", "-o"},
             {"a.HIS", ""},              // an empty table name is no table
             {"a.HIS", "b.HIS"},         // what "his2dbf *.HIS" gives with two recordings
             {"a.HIS", "data/b.his"},    // in any case
             {"a.HIS", "B.hIs"}}) {
        const auto parsed = cli::ParseArguments(args);
        ASSERT_FALSE(parsed);
        EXPECT_FALSE(parsed.Fault().Cause.empty());
    }
}

TEST(Arguments, TableIsNamedAfterTheHistoryFile) {
    // Only an ending of the last path component is replaced: in "a.b/run" the dot belongs to the
    // folder, so ".dbf" is added to the whole name.
    EXPECT_EQ(conversion::TablePathFor("data/run1.HIS", ""), "data/run1.dbf");
    EXPECT_EQ(conversion::TablePathFor("run1.his", ""), "run1.dbf");
    EXPECT_EQ(conversion::TablePathFor("noext", ""), "noext.dbf");
    EXPECT_EQ(conversion::TablePathFor("a.b/run", ""), "a.b/run.dbf");
    EXPECT_EQ(conversion::TablePathFor("data/run1.HIS", "out/"), "out/run1.dbf");
}

TEST(Arguments, AnOptionThatTakesAValueIsGivenOnce) {
    // The second value would otherwise win without a word.
    struct Row {
        // The option is repeated in both spellings, "--from X" and "--from=X", and with equal
        // values too: "--split-rows 10" twice is still refused.
        std::vector<std::string> Args;
        const char* Twice;
    } const rows[] = {
        {{"-o", "a", "-o", "b"}, "-o"},
        {{"--from", "2004/01/01 00:00:00", "--from=2004/01/02 00:00:00"}, "--from"},
        {{"--to=2004/01/01 00:00:00", "--to", "2004/01/01 00:00:00"}, "--to"},
        {{"--channels", "1", "--channels", "2"}, "--channels"},
        {{"--every", "1min", "--every", "1h"}, "--every"},
        {{"--every", "1h", "--agg", "min", "--agg", "max"}, "--agg"},
        {{"--split-rows", "10", "--split-rows", "10"}, "--split-rows"},
        {{"--format", "csv", "--format", "dbf"}, "--format"},
        {{"--format", "csv", "--delimiter", ";", "--delimiter=tab"}, "--delimiter"},
        {{"--names", "portable", "--names", "portable"}, "--names"},
        {{"--chart", "a.svg", "--chart", "b.svg"}, "--chart"},
        {{"--chart", "a.svg", "--chart-width", "800", "--chart-width", "900"}, "--chart-width"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.Args;
        // The input comes last, so that the repeated option is the one thing wrong with the line.
        args.push_back("a.HIS");
        EXPECT_EQ(testkit::CauseOf(cli::ParseArguments(args)), std::string(row.Twice) + " is given twice; give it once");
    }
    // A switch said twice is still the one switch.
    EXPECT_EQ(testkit::CauseOf(cli::ParseArguments({"-q", "--quiet", "--iso-time", "--iso-time", "a.HIS"})), "");
}

// -o DIR: the folder and the name are joined with the system's separator,
// the only one a folder in the extended form "\\?\" takes.
TEST(Arguments, TablesOfAFolderAreJoinedWithTheSystemsSeparator) {
    struct Row {
        const char* Folder;
        const char* Table;
    } const rows[] = {
#ifdef _WIN32
        {"out", "out\\run1.dbf"},
        {"\\\\?\\Z:\\data\\out", "\\\\?\\Z:\\data\\out\\run1.dbf"},
        {"\\\\?\\Z:\\data\\out\\", "\\\\?\\Z:\\data\\out\\run1.dbf"},
        {"D:", "D:run1.dbf"},  // the current folder of drive D
        {"out/", "out/run1.dbf"},
#else
        {"out", "out/run1.dbf"},
        {"out\\", "out\\/run1.dbf"},  // a backslash is part of a POSIX name
        {"/", "/run1.dbf"},
#endif
    };
    for (const Row& row : rows) EXPECT_EQ(conversion::TablePathFor("data/run1.HIS", row.Folder), row.Table) << row.Folder;
}
