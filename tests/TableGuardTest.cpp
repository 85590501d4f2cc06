/*
 * Exercises the guard that decides whether a file already on disk may be replaced by a new table.
 * Sample bytes are built in memory or by a real conversion, written into a temporary folder, then
 * judged by IsTable on an open file and by MayBeReplacedByTable on a path. CauseOf turns each
 * answer into text, and an empty text is expected where the file is accepted. The second test
 * makes a table unreadable and expects the reading failure itself as the cause, which
 * NotReplacedMessage then wraps into a full sentence.
 */
#include "TableGuard.h"
#include "ReferenceConversion.h"
#include "TableConversion.h"
#include "TestKit.h"
#include "WorkbookParts.h"
#include "ZipArchive.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include "host/WindowsApi.h"
#endif

using testkit::TTempDir;
namespace fs = std::filesystem;

namespace {

// Keeps the archive in memory; Write reports success every time, so the zip writer meets no output
// failure here.
class TBytes final : public conversion::TByteSink {
public:
    bool Write(const void* data, std::size_t count) override {
        Bytes.insert(Bytes.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + count);
        return true;
    }
    std::vector<unsigned char> Bytes;
};

// A zip archive of a few parts, its properties naming `application`; with
// small limits its end records are ZIP64 ones.
std::vector<unsigned char> ArchiveOf(const std::string& application, conversion::TZipLimits limits = {}) {
    TBytes sink;
    conversion::TZipWriter zip(sink, limits);
    conversion::TPieceDeflater deflater;
    conversion::TWorkbookInfo info;
    info.Application = application;
    info.Version = "1.0.0";
    // No worksheet is added, so an archive is accepted or refused below without any table data in
    // it.
    zip.AddMember(conversion::ContentTypesMember, conversion::ContentTypesXml(1), deflater);
    zip.AddMember(conversion::PackageRelationshipsMember, conversion::PackageRelationshipsXml(), deflater);
    zip.AddMember(conversion::AppPropertiesMember, conversion::AppPropertiesXml(info), deflater);
    // Must come before the bytes are taken: a zip's central directory and end records follow its
    // members.
    zip.Finish();
    return sink.Bytes;
}

// A workbook as his2dbf writes it.
std::vector<unsigned char> WorkbookOf(const TTempDir& dir) {
    tools::WriteHisFile(dir.File("w.HIS"), testkit::SmallHis(2, 30));
    conversion::TTableShape shape;
    shape.Format = conversion::TTableFormat::Xlsx;
    testkit::TRecordedReport report;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has one to return.
    EXPECT_EQ(conversion::RunConversion(dir.File("w.HIS"), dir.File("w.xlsx"), shape, report.Operations()),
              conversion::TConversionOutcome::Converted);
    return testkit::ReadBytes(dir.File("w.xlsx"));
}

}  // namespace

TEST(TableGuard, OnlyATableOrTheTextThisProgramWritesMayBeReplaced) {
    TTempDir dir;
    const std::vector<unsigned char> table =
        tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(1, 3))).Bytes;
    std::vector<unsigned char> cut = table;
    // Two bytes go from the end and the beginning stays intact, so checking only how the file
    // starts would wrongly accept this row.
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
        {"a workbook his2dbf wrote", WorkbookOf(dir), true},
        {"an archive whose properties name his2dbf", ArchiveOf("his2dbf"), true},
        {"the same with ZIP64 end records", ArchiveOf("his2dbf", {200, 2}), true},
        {"an archive another program wrote", ArchiveOf("Spreadsheet 7.4"), false},
        {"an archive named like his2dbf", ArchiveOf("his2dbf2"), false},
        {"the start of an archive", text("PK\x03\x04"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row overwrites the same t.dbf, workbooks and text included, so the name cannot
        // influence the answer.
        testkit::WriteBytes(dir.File("t.dbf"), row.Bytes);
        host::TInputFile file;
        ASSERT_TRUE(file.Open(dir.File("t.dbf")));
        EXPECT_EQ(testkit::CauseOf(conversion::IsTable(file)), row.Table ? "" : "it is not a dBase table");
        // Worded to follow a file name, unlike the cause from IsTable, which is a clause of its
        // own.
        EXPECT_EQ(testkit::CauseOf(conversion::MayBeReplacedByTable(dir.File("t.dbf"))), row.Table ? "" : "is there and is not a dBase table");
    }
    // Nothing is there to lose, so a missing file is no obstacle.
    EXPECT_EQ(testkit::CauseOf(conversion::MayBeReplacedByTable(dir.File("missing.dbf"))), "");
    fs::create_directory(testkit::PathOf(dir.File("folder.dbf")));
    EXPECT_EQ(testkit::CauseOf(conversion::MayBeReplacedByTable(dir.File("folder.dbf"))), "is there and is not a dBase table");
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
    const std::string why = testkit::CauseOf(conversion::MayBeReplacedByTable(path));
    // Released before the checks, since Windows would not let the temporary folder be removed
    // while this handle is open.
    CloseHandle(held);
    EXPECT_EQ(why, "is there and cannot be read (In use by another program)");
#else
    // The step below may run under another user id, which needs access to the folder to reach the
    // file at all.
    fs::permissions(dir.Path, fs::perms::all);
    // Leaves write permission for the owner and nothing else, so reading fails for the owner and
    // for others alike, except for root.
    fs::permissions(testkit::PathOf(path), fs::perms::owner_write);
    std::string why;
    if (!testkit::RunAsOrdinaryUser([&] { return testkit::CauseOf(conversion::MayBeReplacedByTable(path)); }, why))
        GTEST_SKIP() << "no ordinary user to be had here";
    EXPECT_EQ(why, "is there and cannot be read (Permission denied)");
#endif
    EXPECT_EQ(conversion::NotReplacedMessage(path, why),
              "<" + path + "> " + why + "; it is left as it is (name another table)");
}
