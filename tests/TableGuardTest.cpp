#include "TableGuard.h"
#include "ReferenceConversion.h"
#include "TestKit.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include "host/WindowsApi.h"
#endif

using testkit::TTempDir;
namespace fs = std::filesystem;

TEST(TableGuard, OnlyATableOrTheTextThisProgramWritesMayBeReplaced) {
    TTempDir dir;
    const std::vector<unsigned char> table =
        tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(1, 3))).Bytes;
    std::vector<unsigned char> cut = table;
    cut.resize(cut.size() - 2);
    auto text = [](const std::string& t) { return std::vector<unsigned char>(t.begin(), t.end()); };
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        bool Table;
    } const rows[] = {
        {"table", table, true},
        {"CSV text as written", text("Rec Time,CH 1\r\n"), true},
        {"table cut short", cut, false},
        {"empty file", {}, false},
        {"other text", text("Time,Value\r\n"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        testkit::WriteBytes(dir.File("t.dbf"), row.Bytes);
        host::TInputFile file;
        ASSERT_TRUE(file.Open(dir.File("t.dbf")).Ok);
        EXPECT_EQ(cli::WhyNotATable(file), row.Table ? "" : "it is not a dBase table");
        EXPECT_EQ(cli::WhyNotReplacedByTable(dir.File("t.dbf")), row.Table ? "" : "is there and is not a dBase table");
    }
    EXPECT_EQ(cli::WhyNotReplacedByTable(dir.File("missing.dbf")), "");
    fs::create_directory(testkit::PathOf(dir.File("folder.dbf")));
    EXPECT_EQ(cli::WhyNotReplacedByTable(dir.File("folder.dbf")), "is there and is not a dBase table");
}

// A table that cannot be read may be one: it is refused for what it is.
TEST(TableGuard, ATableThatCannotBeReadIsRefusedSayingWhy) {
    TTempDir dir;
    const std::string path = dir.File("t.dbf");
    testkit::WriteBytes(path, tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(1, 3))).Bytes);
#ifdef _WIN32
    // Held open by another program that shares it with nobody.
    HANDLE held = CreateFileW(testkit::PathOf(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string why = cli::WhyNotReplacedByTable(path);
    CloseHandle(held);
    EXPECT_EQ(why, "is there and cannot be read (In use by another program)");
#else
    fs::permissions(dir.Path, fs::perms::all);
    fs::permissions(testkit::PathOf(path), fs::perms::owner_write);
    std::string why;
    if (!testkit::RunAsOrdinaryUser([&] { return cli::WhyNotReplacedByTable(path); }, why))
        GTEST_SKIP() << "no ordinary user to be had here";
    EXPECT_EQ(why, "is there and cannot be read (Permission denied)");
#endif
    EXPECT_EQ(cli::NotReplacedMessage(path, why),
              "<" + path + "> " + why + "; it is left as it is (name another table)");
}
