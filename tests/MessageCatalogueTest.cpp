/*
 * Checks the reader of compiled gettext catalogues, mostly on small ones built in memory. The
 * lookup tests turn a list of original and translated texts into file bytes with CatalogueBytes,
 * pass them through Read and ask the catalogue for single and plural texts. The refusal test
 * damages one good catalogue in a different way for each case. Plural rules, header fields and the
 * choice of a catalogue for a locale are tested directly, without catalogue bytes. The last test
 * reads a compiled file and is built when the build names its directory.
 */
#include "TestKit.h"
#include "base/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

using base::TMessageCatalogue;

namespace {

// An entry with an empty Original is the catalogue's header, and its Translation carries lines
// such as Language and Plural-Forms. Plural texts need std::string's constructor with a length,
// because a plain literal would end at the first NUL.
struct TMessage {
    std::string Original;     // a plural message: "singular\0plural"
    std::string Translation;  // a plural message: the forms, separated by "\0"
};

// A catalogue laid out as msgfmt lays it out: the header, the table of
// originals, the table of translations, then the strings, each ended by a
// NUL; the words in little- or big-endian order.
std::vector<unsigned char> CatalogueBytes(std::vector<TMessage> messages, bool bigEndian = false) {
    // The format wants the originals in ascending order, so that a reader may search by halving.
    // The order also puts the header, whose original is empty, first. The list is taken by value,
    // so the caller's own order stays as it is.
    std::sort(messages.begin(), messages.end(),
              [](const TMessage& a, const TMessage& b) { return a.Original < b.Original; });
    std::vector<unsigned char> bytes;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // The low byte goes first in little-endian order and the high byte in big-endian: a
            // count of 5 becomes 05 00 00 00 or 00 00 00 05.
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    const auto count = static_cast<std::uint32_t>(messages.size());
    word(0x950412de);
    word(0);
    word(count);
    // The header is seven words, 28 bytes, so the originals' table starts at 28. An entry takes 8
    // bytes (length and offset), which puts the translations' table at 28 + 8 * count and the
    // strings at 28 + 16 * count. With two messages these are 28, 44 and 60.
    word(28);
    word(28 + 8 * count);
    // A hash table of size 0: lookups have to manage without one.
    word(0);
    word(28 + 16 * count);
    std::uint32_t at = 28 + 16 * count;
    // `at` runs on from the originals to the translations, so both tables point into one block of
    // strings. The stored length leaves out the closing NUL, but the offset steps over it.
    for (const bool translations : {false, true}) {
        for (const TMessage& message : messages) {
            const std::string& text = translations ? message.Translation : message.Original;
            word(static_cast<std::uint32_t>(text.size()));
            word(at);
            at += static_cast<std::uint32_t>(text.size()) + 1;
        }
    }
    // The strings must follow in the same order as the table entries above, or the offsets already
    // written would point at the wrong texts.
    for (const bool translations : {false, true})
        for (const TMessage& message : messages) {
            const std::string& text = translations ? message.Translation : message.Original;
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        }
    return bytes;
}

// The catalogue returned points into `bytes`, so keep the vector in a variable if the catalogue is
// used afterwards; a temporary would be gone at the end of the statement.
std::optional<TMessageCatalogue> Read(const std::vector<unsigned char>& bytes) {
    return TMessageCatalogue::Read(bytes.data(), bytes.size());
}

// Form 0 is for counts ending in 1 but not in 11, form 1 for those ending in 2 to 4 but not in 12
// to 14, form 2 for the rest: 21 gives 0, 22 gives 1, 11 and 12 give 2.
const std::string RussianRule =
    "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";

}  // namespace

// The rows cover C's precedence and nested ?: as well as real languages. In "n <= 1 || n >= 5 && n
// - 5 < 2 * 2 + 1 * 0" with n = 7, && binds before ||, and 2 < 4 makes the result 1. The value
// 18446744073709551615 is the largest 64-bit count and must not overflow.
TEST(MessageCatalogue, PluralRulesOfTheLanguages) {
    struct Row {
        std::string Rule;
        std::uint64_t Count;
        std::uint64_t Form;
    } const rows[] = {
        {"0", 1, 0},
        {"0", 7, 0},  // Chinese: one form
        {"n != 1", 1, 0},
        {"n != 1", 0, 1},
        {"n != 1", 2, 1},
        {"(n != 1)", 1000000, 1},
        {"n>1", 1, 0},
        {"n>1", 0, 0},
        {"n>1", 2, 1},  // French
        {RussianRule, 1, 0},
        {RussianRule, 11, 2},
        {RussianRule, 21, 0},
        {RussianRule, 22, 1},
        {RussianRule, 12, 2},
        {RussianRule, 104, 1},
        {RussianRule, 111, 2},
        {"n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4", 8, 3},  // Irish
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", 0, 0},  // Arabic
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", 103, 3},
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", 102, 5},
        {"!(n == 1)", 1, 0},
        {"n <= 1 || n >= 5 && n - 5 < 2 * 2 + 1 * 0", 7, 1},
        {"(n == 1) + 1", 1, 2},
        {"18446744073709551615 == n", 18446744073709551615u, 1},
        // Rules that cannot be read give the first form.
        {"", 2, 0},
        {"n !=", 2, 0},
        {"(n != 1", 2, 0},
        {"n ? 1", 2, 0},
        {"n / 0", 2, 0},
        {"n != 1 x", 2, 0},
        {"m != 1", 2, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(base::PluralFormOf(row.Rule, row.Count), row.Form) << row.Rule << " n=" << row.Count;
}

// A value comes back without the blank after the colon and without the line end, but with its
// closing semicolon. A name must match whole, so "Lang" does not find "Language", and a missing
// field gives an empty text. The last line may lack its newline.
TEST(MessageCatalogue, HeaderFieldsByName) {
    const std::string header = "Project-Id-Version: his2dbf 1.0\nLanguage: zh_TW\nPlural-Forms: nplurals=1; plural=0;\n";
    EXPECT_EQ(base::HeaderField(header, "Language"), "zh_TW");
    EXPECT_EQ(base::HeaderField(header, "Plural-Forms"), "nplurals=1; plural=0;");
    EXPECT_EQ(base::HeaderField(header, "Project-Id-Version"), "his2dbf 1.0");
    EXPECT_EQ(base::HeaderField(header, "Lang"), "");
    EXPECT_EQ(base::HeaderField("", "Language"), "");
    EXPECT_EQ(base::HeaderField("Language:zh_TW", "Language"), "zh_TW");
}

TEST(MessageCatalogue, FindsTranslationsAndTheirPluralForms) {
    const std::vector<TMessage> messages = {
        {"", "Language: ru\nPlural-Forms: nplurals=3; plural=" + RussianRule + ";\n"},
        {"File exists", "Файл существует"},
        {std::string("%d file\0%d files", 16), std::string("%d файл\0%d файла\0%d файлов", 42)},
        {"A", "a"},
        {"Z", "z"},
    };
    // Both byte orders must give the same answers.
    for (const bool bigEndian : {false, true}) {
        const std::vector<unsigned char> bytes = CatalogueBytes(messages, bigEndian);
        const auto catalogue = Read(bytes);
        ASSERT_TRUE(catalogue) << bigEndian;
        EXPECT_EQ(catalogue->Language(), "ru");
        EXPECT_STREQ(catalogue->Find("File exists"), "Файл существует");
        EXPECT_STREQ(catalogue->Find("A"), "a");
        EXPECT_STREQ(catalogue->Find("Z"), "z");
        // The start of an original is no match; the whole text has to agree.
        EXPECT_EQ(catalogue->Find("File"), nullptr);
        EXPECT_EQ(catalogue->Find("Permission denied"), nullptr);
        EXPECT_EQ(catalogue->Find(""), nullptr);  // the header is no message
        EXPECT_STREQ(catalogue->FindPlural("%d file", 1), "%d файл");
        EXPECT_STREQ(catalogue->FindPlural("%d file", 3), "%d файла");
        EXPECT_STREQ(catalogue->FindPlural("%d file", 5), "%d файлов");
        EXPECT_STREQ(catalogue->FindPlural("%d file", 21), "%d файл");
        // A plural message is found by its singular; the plural original is no key.
        EXPECT_EQ(catalogue->FindPlural("%d files", 5), nullptr);
    }
}

TEST(MessageCatalogue, AHeaderWithoutPluralFormsMeansTwoEnglishForms) {
    // The texts point into the bytes, which must outlive the catalogue.
    const std::vector<unsigned char> bytes =
        CatalogueBytes({{"", "Language: de\n"}, {std::string("a\0b", 3), std::string("x\0y", 3)}});
    const auto catalogue = Read(bytes);
    ASSERT_TRUE(catalogue);
    EXPECT_STREQ(catalogue->FindPlural("a", 1), "x");
    EXPECT_STREQ(catalogue->FindPlural("a", 2), "y");
    // A form the rule names beyond those the translation has: the first.
    const std::vector<unsigned char> shortBytes = CatalogueBytes(
        {{"", "Plural-Forms: nplurals=3; plural=n;\n"}, {std::string("a\0b", 3), std::string("x\0y", 3)}});
    // Here the count itself is the form: 1 picks the second text, while 2 and 7 lie past the two
    // texts present and fall back to the first.
    const auto short_ = Read(shortBytes);
    ASSERT_TRUE(short_);
    EXPECT_STREQ(short_->FindPlural("a", 1), "y");
    EXPECT_STREQ(short_->FindPlural("a", 2), "x");
    EXPECT_STREQ(short_->FindPlural("a", 7), "x");
}

// The good catalogue has 84 bytes in little-endian order: header to 28, tables to 60, then the
// strings. The offsets patched below rely on that layout.
TEST(MessageCatalogue, RefusesWhatIsNoCatalogue) {
    const std::vector<unsigned char> good = CatalogueBytes({{"", "Language: zh_TW\n"}, {"A", "甲"}});
    ASSERT_TRUE(Read(good));
    std::vector<std::vector<unsigned char>> bad;
    bad.push_back({});
    bad.emplace_back(good.begin(), good.begin() + 27);
    bad.emplace_back(good.begin(), good.end() - 1);  // the last string without its NUL
    bad.push_back(good);
    bad.back()[0] ^= 1;  // magic number
    bad.push_back(good);
    // Byte 6 belongs to the upper half of the revision word, which holds the major number, so this
    // makes it 2.
    bad.back()[6] = 2;  // a revision this reader does not know
    bad.push_back(good);
    bad.back()[8] = 200;  // more messages than the tables hold
    bad.push_back(good);
    // Moves the originals' table from 28 to 240, past the 84 bytes there are.
    bad.back()[12] = 0xf0;  // originals beyond the end
    bad.push_back(good);
    // The low byte of the first original's offset: 60 becomes 255.
    bad.back()[28 + 4] = 0xff;  // a string beyond the end
    for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(Read(bad[i])) << i;
}

// An exact language and region wins over the bare language: pt-BR gets pt_BR, pt-PT gets pt.
// Chinese goes by script: Taiwan, Hong Kong, Macau and Hant take zh_TW, while zh, zh-CN, zh-SG and
// zh-Hans do not. An empty result means no catalogue, so the texts stay English.
TEST(MessageCatalogue, WindowsUsersGetTheirLanguageOrEnglish) {
    const std::vector<std::string> languages = {"zh_TW", "de", "pt_BR", "pt"};
    struct Row {
        const char* Locale;
        const char* Catalogue;
    } const rows[] = {
        {"zh-TW", "zh_TW"},   {"zh-HK", "zh_TW"},   {"zh-MO", "zh_TW"},  {"zh-Hant", "zh_TW"},
        {"zh-Hant-TW", "zh_TW"}, {"zh-CN", ""},     {"zh-SG", ""},       {"zh-Hans", ""},
        {"zh", ""},           {"en-US", ""},        {"en", ""},          {"", ""},
        {"de-DE", "de"},      {"de-AT", "de"},      {"de", "de"},        {"pt-BR", "pt_BR"},
        {"pt-PT", "pt"},      {"fr-FR", ""},        {"zh_TW", "zh_TW"},
    };
    for (const Row& row : rows) EXPECT_EQ(base::CatalogueForLocale(row.Locale, languages), row.Catalogue) << row.Locale;
    // The mapping to zh_TW holds just when that catalogue is on offer.
    EXPECT_EQ(base::CatalogueForLocale("zh-TW", {"de"}), "");
    EXPECT_EQ(base::CatalogueForLocale("zh-CN", {"zh_TW", "zh_CN"}), "zh_CN");
}

#ifdef HIS2DBF_BUILD_LOCALE_DIR
// What msgfmt made of po/zh_TW.po, read as the Windows programs read it.
TEST(MessageCatalogue, ReadsTheCompiledChineseCatalogue) {
    const std::vector<unsigned char> bytes =
        testkit::ReadBytes(std::string(HIS2DBF_BUILD_LOCALE_DIR) + "/zh_TW/LC_MESSAGES/his2dbf.mo");
    const auto catalogue = Read(bytes);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Language(), "zh_TW");
    EXPECT_STREQ(catalogue->Find("Permission denied"), "權限不足");
    EXPECT_STREQ(catalogue->Find("History file <%s> cannot be converted: %s."), "歷史檔 <%s> 無法轉換：%s。");
    // Chinese has one plural form, so the count makes no difference.
    for (const std::uint64_t count : {0u, 1u, 2u, 100u}) EXPECT_STREQ(catalogue->FindPlural("%d byte", count), "%d 位元組");
    EXPECT_EQ(catalogue->Find("檔案是唯讀的!!"), nullptr);
}
#endif
