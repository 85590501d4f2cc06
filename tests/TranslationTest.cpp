/*
 * Checks the program's texts from the bare formatter up to the messages of whole conversions, in
 * English and in Traditional Chinese. The formatter tests need no language; the others share one
 * setting, the language in force, which the fixture resets after each test. A Chinese test first
 * switches that setting and stops early if the switch was skipped or failed. Conversion messages
 * are gathered by running a real conversion on a generated or deliberately damaged file in a
 * temporary folder. The last test goes through environment variables instead, so it also has to
 * put those back.
 */
#include "Conversion.h"
#include "Messages.h"
#include "RecordingFacts.h"
#include "ShapeValues.h"
#include "TestKit.h"
#include "base/Translation.h"
#include "host/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace conversion;
using testkit::HasLocale;
using testkit::TTempDir;

namespace {

// Every test leaves the texts English, as a program has them before it
// starts translating.
class Translation : public testing::Test {
protected:
    // The language outlives a single test, so without this a Chinese test would make a later one
    // that expects English fail. It runs after a skipped or failed body too.
    void TearDown() override { host::UseLanguage(""); }

    // Speaks Traditional Chinese; skips where the system has no such
    // locale. Callers return when IsSkipped() or HasFatalFailure().
    void SpeakChinese() {
        // The skip and the assertion below return from this helper alone, not from the test that
        // called it. That is why each caller has to look at the outcome itself before comparing
        // texts.
        if (!HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it: "
                            "localedef -i zh_TW -f UTF-8 zh_TW.UTF-8)";
        ASSERT_TRUE(host::UseLanguage("zh_TW")) << "the zh_TW catalogue is not found";
    }
};

// The messages of a conversion of `history` into `table`.
std::vector<std::string> MessagesOf(const std::string& history, const std::string& table) {
    // An exception out of the conversion is passed on and its messages are lost with the report;
    // the impossible date below is tested by catching it.
    testkit::TRecordedReport report;
    RunConversion(history, table, report.Operations());
    return report.Messages;
}

}  // namespace

TEST(TextFormat, ArgumentsTakeTheirPlaces) {
    struct Row {
        const char* Pattern;
        std::vector<std::string> Arguments;
        const char* Text;
    } const rows[] = {
        {"plain", {}, "plain"},
        {"<%s>: %s", {"a", "b"}, "<a>: b"},
        {"%d of %d", {"3", "12"}, "3 of 12"},
        {"%2$s before %1$s", {"a", "b"}, "b before a"},
        {"%1$s, %1$s", {"x"}, "x, x"},
        {"100%%", {}, "100%"},
        {"%% %s", {"a"}, "% a"},
        {"ends in %", {}, "ends in %"},
        {"%s and %s", {"one"}, "one and %s"},  // a directive without its argument stays
        {"%3$s", {"a"}, "%3$s"},
        {"%0$s", {"a"}, "%0$s"},
        {"%5s %x", {"a"}, "%5s %x"},  // not ours
        {"<%s>", {"%s%%"}, "<%s%%>"},  // an argument is never read as a pattern
        {"歷史檔 <%s>：%s。", {"記錄.HIS", "原因"}, "歷史檔 <記錄.HIS>：原因。"},
    };
    for (const Row& row : rows) {
        std::vector<base::TTextArgument> arguments(row.Arguments.begin(), row.Arguments.end());
        std::string text;
        // A braced list has its length fixed in the source, so each number of arguments needs a
        // call of its own. The default takes exactly two: a row with three would silently lose its
        // third.
        switch (arguments.size()) {
        case 0: text = base::FormatText(row.Pattern, {}); break;
        case 1: text = base::FormatText(row.Pattern, {arguments[0]}); break;
        default: text = base::FormatText(row.Pattern, {arguments[0], arguments[1]}); break;
        }
        EXPECT_EQ(text, row.Text) << row.Pattern;
    }
}

TEST(TextFormat, NumbersAreWrittenInPlainDigits) {
    // The first number is the largest 64-bit unsigned value, which would come out as -1 if it
    // passed through a signed type. The last shows that no thousands separators are put in.
    EXPECT_EQ(base::FormatText("%d|%d|%d", {std::uint64_t{18446744073709551615u}, -5, 1048576}),
              "18446744073709551615|-5|1048576");
}

TEST_F(Translation, TextsAreEnglishUntilAProgramAsksForTheUsersLanguage) {
    EXPECT_EQ(host::SpokenLanguage(), "");
    EXPECT_EQ(Tr("No such file or directory"), "No such file or directory");
    // The count is given twice, once to choose the form and once to fill the %d. Zero takes the
    // plural in English.
    EXPECT_EQ(TrN("%d byte", "%d bytes", 1, 1), "1 byte");
    EXPECT_EQ(TrN("%d byte", "%d bytes", 0, 0), "0 bytes");
    EXPECT_EQ(TrN("%d byte", "%d bytes", 2, 2), "2 bytes");
    EXPECT_EQ(HistoryFileMessage("a.HIS", "it changed"), "History file <a.HIS> cannot be converted: it changed.");
}

TEST_F(Translation, ChineseComesFromTheCatalogue) {
    SpeakChinese();
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(host::SpokenLanguage(), "zh_TW");
    EXPECT_EQ(Tr("No such file or directory"), "找不到檔案或資料夾");
    // One form for every count.
    for (const std::uint64_t count : {0u, 1u, 2u, 1000000u})
        EXPECT_EQ(TrN("%d byte", "%d bytes", count, count), std::to_string(count) + " 位元組");
    EXPECT_EQ(HistoryFileMessage("記錄.HIS", HistoryChangedCause()), "歷史檔 <記錄.HIS> 無法轉換：轉換期間檔案被修改了。");
    EXPECT_EQ(TemporaryCause(TStep::Writing, "out/Buffer.dump", false, Tr("No space left on device")),
              "寫入暫存檔 <out/Buffer.dump>：磁碟空間不足");
    // A duration, as the window's look at a recording and --info show it.
    EXPECT_EQ(ClockDuration((86'400 + 4'999) * TicksPerSecond + TicksPerSecond / 2), "1 天 1 小時 23 分鐘 19.5 秒");
    // 4999 s is 3600 + 23 × 60 + 19, hence 1 hour 23 minutes 19 seconds in the brackets. The 59 s
    // below stay under a minute and get no brackets.
    EXPECT_EQ(DurationShown(4'999 * TicksPerSecond), "4999 秒（1 小時 23 分鐘 19 秒）");
    EXPECT_EQ(DurationShown(59 * TicksPerSecond), "59 秒");
    // A text the catalogue does not hold stays as it is.
    EXPECT_EQ(Tr("not in the catalogue <%s>", "x"), "not in the catalogue <x>");

    // Going back must work after a catalogue has been in use, not just at the start; the empty
    // name counts as success.
    ASSERT_TRUE(host::UseLanguage(""));
    EXPECT_EQ(host::SpokenLanguage(), "");
    EXPECT_EQ(Tr("No such file or directory"), "No such file or directory");
}

TEST_F(Translation, ALanguageWithoutCatalogueIsEnglish) {
    EXPECT_FALSE(host::UseLanguage("xx_XX"));
    EXPECT_EQ(host::SpokenLanguage(), "");
    EXPECT_EQ(Tr("Is a directory"), "Is a directory");
}

TEST_F(Translation, TheRecordersTextsAreTheSameInEveryLanguage) {
    const TTempDir dir;
    const std::string history = dir.File("run.HIS");
    ASSERT_TRUE(tools::WriteHisFile(history, testkit::SmallHis(2, 3)));
    // The generator writes month 13 without complaint, so the refusal has to come from the
    // conversion.
    tools::TGeneratedHis impossible = testkit::SmallHis(1, 1);
    impossible.Month = 13;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("month13.HIS"), impossible));

    // English has to come first: it is the state the test starts in, and nothing in the loop
    // switches back to it. Where the Chinese locale is absent, the English pass has been checked
    // before the test is skipped.
    for (const char* language : {"", "zh_TW"}) {
        if (*language) SpeakChinese();
        if (IsSkipped() || HasFatalFailure()) return;
        SCOPED_TRACE(*language ? language : "English");
        EXPECT_EQ(ReadOnlyMessage(), "檔案是唯讀的!!");
        EXPECT_EQ(OutputErrorMessage("t.dbf"), "File <t.dbf> Output Error!!");
        EXPECT_EQ(MessagesOf(history, dir.File("t.dbf")),
                  std::vector<std::string>{"檔案 <" + dir.File("t.dbf") + "> 輸出完畢!!"});
        // The folder "missing" was never made, and a table that cannot be created there gets the
        // read-only text.
        EXPECT_EQ(MessagesOf(history, dir.File("missing/t.dbf")), std::vector<std::string>{"檔案是唯讀的!!"});
        try {
            MessagesOf(dir.File("month13.HIS"), dir.File("m.dbf"));
            ADD_FAILURE() << "an impossible date converted";
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), "Invalid argument to date encode");
        }
    }
}

TEST_F(Translation, TheCausesOfARunSpeakTheUsersLanguage) {
    SpeakChinese();
    if (IsSkipped() || HasFatalFailure()) return;
    const TTempDir dir;
    const std::string missing = dir.File("無此.HIS");
    EXPECT_EQ(MessagesOf(missing, dir.File("t.dbf")),
              std::vector<std::string>{"歷史檔 <" + missing + "> 無法轉換：找不到檔案或資料夾。"});
    const std::string short_ = dir.File("short.HIS");
    // Ten bytes cannot hold the 32-byte header, so the size alone decides and the zeros are of no
    // account.
    testkit::WriteBytes(short_, std::vector<unsigned char>(10, 0));
    EXPECT_EQ(MessagesOf(short_, dir.File("t.dbf")),
              std::vector<std::string>{"歷史檔 <" + short_ + "> 無法轉換：檔案比 32 位元組的檔頭還短（10 位元組）。"});
}

// Texts put together from several of the catalogue's: the space between
// Chinese and Latin words or digits, and none between Chinese words,
// wherever a part ends and the next begins.
TEST_F(Translation, ChineseTextsPutTogetherAreSpacedAsOne) {
    SpeakChinese();
    if (IsSkipped() || HasFatalFailure()) return;
    // What a value must be follows 「應為」 without a space: it begins with a Chinese word.
    EXPECT_EQ(BadShapeValueMessage("--channels", "13", TShapeValue::Channels),
              "--channels：「13」不正確，應為從 1 到 12 的通道編號清單，例如「1,3-5」");
    EXPECT_EQ(BadShapeValueMessage("--every", "90x", TShapeValue::Every),
              "--every：「90x」不正確，應為介於 1s 到 24h 之間、以 s、min 或 h 為單位的整數，"
              "例如「10s」、「1min」或「1h」");
    // Finding the text at position 0 means the message begins with it. The upper limit that
    // follows is left out of the comparison.
    EXPECT_EQ(BadShapeValueMessage("--split-rows", "0", TShapeValue::SplitRows).rfind("--split-rows：「0」不正確，應為介於 1 到 ", 0),
              0u);
    // A count of samples ends in Chinese: a comma follows it, not a space.
    const TTempDir dir;
    const std::string cut = dir.File("cut.HIS");
    ASSERT_TRUE(tools::WriteHisFile(cut, testkit::SmallHis(2, 300)));
    // 600 bytes keep the header whole, so this file gets past the check that stops a 10-byte one
    // and fails on its readings instead.
    std::filesystem::resize_file(cut, 600);
    EXPECT_EQ(MessagesOf(cut, dir.File("t.dbf")),
              std::vector<std::string>{"歷史檔 <" + cut + "> 無法轉換：讀值不完整（2 個通道各 300 筆取樣，"
                                       "需要 2136 位元組，檔案只有 600 位元組）。"});
}

#ifndef _WIN32
// The language as the C library takes it from the environment: LC_ALL,
// then LC_MESSAGES, then LANG; LANGUAGE's list outside the C locale.
TEST_F(Translation, TheEnvironmentChoosesTheLanguage) {
    // Both locales are needed because the C library falls back to the C locale for one that is not
    // installed, and rows that expect Chinese would then turn out English.
    if (!HasLocale("zh_TW.UTF-8") || !HasLocale("en_US.UTF-8"))
        GTEST_SKIP() << "no zh_TW.UTF-8 or en_US.UTF-8 locale (scripts/install-deps makes them)";
    // A null pointer means the variable is unset, and an empty Spoken means English. With LANG
    // zh_TW.UTF-8 and LANGUAGE "de:zh_TW", for example, "de" has no catalogue, so the next entry
    // is taken.
    struct Row {
        const char* All;
        const char* Messages;
        const char* Lang;
        const char* Language;
        const char* Spoken;
    } const rows[] = {
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"C", nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "zh_TW.UTF-8", nullptr, "zh_TW"},
        {nullptr, "zh_TW.UTF-8", "C", nullptr, "zh_TW"},
        {"C", "zh_TW.UTF-8", "zh_TW.UTF-8", nullptr, ""},
        {"zh_TW.UTF-8", "C", "C", nullptr, "zh_TW"},
        {nullptr, nullptr, "en_US.UTF-8", nullptr, ""},
        {nullptr, nullptr, "en_US.UTF-8", "zh_TW", "zh_TW"},
        {nullptr, nullptr, "zh_TW.UTF-8", "en_US", ""},
        {nullptr, nullptr, "zh_TW.UTF-8", "de:zh_TW", "zh_TW"},
        {nullptr, nullptr, "C", "zh_TW", ""},  // LANGUAGE is not heard in the C locale
        {nullptr, nullptr, "zh_CN.UTF-8", nullptr, ""},
    };
    // The order must match that of `values` below, since both are walked with the same index.
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // The optional tells an unset variable from an empty one. The value is copied because the
    // pointer from getenv may no longer hold once setenv has changed the variable.
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i)
        if (const char* value = std::getenv(names[i])) saved[i] = value;
    for (const Row& row : rows) {
        const char* values[] = {row.All, row.Messages, row.Lang, row.Language};
        for (int i = 0; i < 4; ++i) {
            // Unsetting matters as much as setting: a value left by the row before, or by the
            // shell that started the tests, could outrank the ones under test.
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        host::StartTranslation();
        EXPECT_EQ(host::SpokenLanguage(), row.Spoken) << "LC_ALL=" << (row.All ? row.All : "") << " LC_MESSAGES="
                                                      << (row.Messages ? row.Messages : "") << " LANG="
                                                      << (row.Lang ? row.Lang : "") << " LANGUAGE="
                                                      << (row.Language ? row.Language : "");
        // One Chinese text is enough here, as zh_TW is the only language other than English that
        // the rows expect.
        EXPECT_EQ(Tr("Permission denied"), *row.Spoken ? "權限不足" : "Permission denied");
    }
    // The checks in the loop are EXPECT, not ASSERT, so a wrong row still gets here. The fixture
    // resets the language but not the environment.
    for (int i = 0; i < 4; ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}
#endif
