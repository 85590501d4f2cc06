#include "Arguments.h"
#include "CauseOf.h"
#include "TestKit.h"
#include "Wildcards.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>

using testkit::TTempDir;

namespace {

// A folder of recordings named in both cases, one in a folder inside it.
class Recordings {
public:
    Recordings() {
        for (const char* name : {"b.HIS", "A.his", "c.HIS", "ab.HIS", "notes.txt", "data/r1.HIS", "data/R2.HIS"}) {
            std::filesystem::create_directories(testkit::PathOf(Dir.File(name)).parent_path());
            testkit::WriteBytes(Dir.File(name), {1});
        }
    }
    // `names` in the folder.
    std::vector<std::string> Files(const std::vector<std::string>& names) const {
        std::vector<std::string> files;
        for (const std::string& name : names) files.push_back(Dir.File(name));
        return files;
    }

    TTempDir Dir;
};

}  // namespace

TEST(Wildcards, AreExpandedIntoTheNamesThatMatchSortedByName) {
    const Recordings recordings;
    struct Row {
        std::vector<std::string> Names;
        std::vector<std::string> Expanded;
    } const rows[] = {
#ifdef _WIN32
        // The file system matches in any case, and the names come in
        // their order in any case.
        {{"*.HIS"}, {"A.his", "ab.HIS", "b.HIS", "c.HIS"}},
        {{"*.his"}, {"A.his", "ab.HIS", "b.HIS", "c.HIS"}},
        {{"?.HIS"}, {"A.his", "b.HIS", "c.HIS"}},
        {{"data/r?.his"}, {"data/r1.HIS", "data/R2.HIS"}},
#else
        {{"*.HIS"}, {"ab.HIS", "b.HIS", "c.HIS"}},
        {{"?.HIS"}, {"b.HIS", "c.HIS"}},
        {{"data/?[0-9].HIS"}, {"data/R2.HIS", "data/r1.HIS"}},
#endif
        {{"c.HIS", "n*", "b.HIS"}, {"c.HIS", "notes.txt", "b.HIS"}},
        {{"missing.HIS"}, {"missing.HIS"}},  // without a wildcard: as it is, for the run to say it is missing
    };
    for (const Row& row : rows) {
        const auto expanded = cli::ExpandWildcards(recordings.Files(row.Names));
        ASSERT_TRUE(expanded) << row.Names.front() << ": " << expanded.Fault().Cause;
        EXPECT_EQ(*expanded, recordings.Files(row.Expanded)) << row.Names.front();
    }
    EXPECT_EQ(testkit::CauseOf(cli::ExpandWildcards(recordings.Files({"b.HIS", "z*.HIS"}))),
              "no file matches " + recordings.Dir.File("z*.HIS"));
    EXPECT_EQ(testkit::CauseOf(cli::ExpandWildcards(recordings.Files({"nowhere/*.HIS"}))),
              "no file matches " + recordings.Dir.File("nowhere/*.HIS"));
}

#ifndef _WIN32
// A name with a wildcard that is there as it is written is that file.
TEST(Wildcards, LeaveANameThatIsThereAsItIs) {
    const Recordings recordings;
    testkit::WriteBytes(recordings.Dir.File("x*.HIS"), {1});
    const auto expanded = cli::ExpandWildcards(recordings.Files({"x*.HIS"}));
    ASSERT_TRUE(expanded);
    EXPECT_EQ(*expanded, recordings.Files({"x*.HIS"}));
}
#endif

// On Windows the names after the options are expanded, as a POSIX shell
// expands them before the program starts; the options' values never are.
TEST(Wildcards, TheCommandLineExpandsTheNamesOnWindowsOnly) {
    const Recordings recordings;
    const std::string folder = recordings.Dir.File("t?bles"), chart = recordings.Dir.File("c*.svg");
    const auto batch = cli::ParseArguments({"-q", "-o", folder, recordings.Dir.File("?.HIS")});
    ASSERT_TRUE(batch) << batch.Fault().Cause;
    EXPECT_EQ(batch->OutputFolder, folder);
    const auto charted = cli::ParseArguments({"--chart", chart, recordings.Dir.File("b*")});
    ASSERT_TRUE(charted) << charted.Fault().Cause;
    EXPECT_EQ(charted->View.Chart, chart);
#ifdef _WIN32
    EXPECT_EQ(batch->Inputs, recordings.Files({"A.his", "b.HIS", "c.HIS"}));
    EXPECT_EQ(charted->Inputs, recordings.Files({"b.HIS"}));
    // As "his2dbf *.HIS" reads where a POSIX shell expands it.
    EXPECT_EQ(testkit::CauseOf(cli::ParseArguments({recordings.Dir.File("data/r?.HIS")})),
              "the table " + recordings.Dir.File("data/R2.HIS") +
                  " would replace a history file; to convert several files use -o DIR");
    EXPECT_EQ(testkit::CauseOf(cli::ParseArguments({"-o", folder, recordings.Dir.File("z*.HIS")})),
              "no file matches " + recordings.Dir.File("z*.HIS"));
#else
    EXPECT_EQ(batch->Inputs, recordings.Files({"?.HIS"}));
    EXPECT_EQ(charted->Inputs, recordings.Files({"b*"}));
#endif
}
