// The window's texts that are put together from several of the catalogue's,
// in English and in Traditional Chinese: in Chinese a space between Chinese
// and Latin words or digits, none between Chinese words, wherever a part
// ends and the next begins.
#include "TableOptions.h"
#include "TestKit.h"
#include "WindowTexts.h"
#include "host/Language.h"

#include <gtest/gtest.h>

using conversion::TTableFormat;
using conversion::TTableShape;

namespace {

struct TEnglishAfterwards {
    ~TEnglishAfterwards() { host::UseLanguage(""); }
};

TTableShape CsvPerMinute(char delimiter, bool decimalComma) {
    TTableShape shape;
    shape.EverySeconds = 60;
    shape.Format = TTableFormat::Csv;
    shape.Delimiter = delimiter;
    shape.DecimalComma = decimalComma;
    return shape;
}

}  // namespace

TEST(WindowTexts, PartsJoinInTheUsersLanguage) {
    const TEnglishAfterwards english;
    const struct {
        const char* Language;
        const char* Clash;
        const char* Tabs;
        const char* DecimalComma;
    } rows[] = {
        {"",
         "The table <run.dbf> is named as a dBase table, but the table options write CSV text; name it <run.csv>, "
         "or choose a dBase table in \"Table options…\".",
         "Table options: one record per 1min (mean), CSV text with tabs",
         "Table options: one record per 1min (mean), CSV text with \";\" and decimal commas"},
        // The formats begin with Latin words; the tabs are a Chinese word,
        // a separator character is not: either follows a colon.
        {"zh_TW",
         "資料表 <run.dbf> 的副檔名屬於 dBase 資料表，但資料表選項會寫出 CSV 文字；請改名為 <run.csv>，"
         "或在「資料表選項…」選擇 dBase 資料表。",
         "資料表選項：每 1min 一筆紀錄（平均值）、CSV 文字（分隔字元：定位字元）",
         "資料表選項：每 1min 一筆紀錄（平均值）、CSV 文字（分隔字元：\";\"，小數點用逗號）"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Language);
        if (*row.Language && !testkit::HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it)";
        ASSERT_TRUE(host::UseLanguage(row.Language));
        EXPECT_EQ(window::FormatClashMessage("run.dbf", TTableFormat::Dbf, TTableFormat::Csv, "run.csv"), row.Clash);
        EXPECT_EQ(window::AppliedOptionsLine(CsvPerMinute('\t', false)), row.Tabs);
        EXPECT_EQ(window::AppliedOptionsLine(CsvPerMinute(';', true)), row.DecimalComma);
    }
}
