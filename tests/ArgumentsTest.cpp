#include "Arguments.h"

#include <gtest/gtest.h>

using cli::TArguments;

TEST(Arguments, ParsesTheThreeWaysToRun) {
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
        TArguments parsed;
        std::string error;
        ASSERT_TRUE(cli::ParseArguments(row.Args, parsed, error)) << error;
        EXPECT_EQ(parsed.Mode, row.Mode);
        EXPECT_EQ(parsed.Inputs, row.Inputs);
        EXPECT_EQ(parsed.Output, row.Output);
        EXPECT_EQ(parsed.OutputFolder, row.Folder);
        EXPECT_EQ(parsed.Quiet, row.Quiet);
    }
}

TEST(Arguments, RefusesWhatItCannotRun) {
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
        TArguments parsed;
        std::string error;
        EXPECT_FALSE(cli::ParseArguments(args, parsed, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Arguments, TableIsNamedAfterTheHistoryFile) {
    EXPECT_EQ(cli::TablePathFor("data/run1.HIS", ""), "data/run1.dbf");
    EXPECT_EQ(cli::TablePathFor("run1.his", ""), "run1.dbf");
    EXPECT_EQ(cli::TablePathFor("noext", ""), "noext.dbf");
    EXPECT_EQ(cli::TablePathFor("a.b/run", ""), "a.b/run.dbf");
    EXPECT_EQ(cli::TablePathFor("data/run1.HIS", "out"), "out/run1.dbf");
    EXPECT_EQ(cli::TablePathFor("data/run1.HIS", "out/"), "out/run1.dbf");
}
