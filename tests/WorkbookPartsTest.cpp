// The parts of a workbook but for its rows: sheet names, the texts that go
// into XML, the properties and a sheet's head and tail. That the parts are
// a workbook a spreadsheet opens is for the readers (workbook_readers.py).
#include "WorkbookParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace conversion;

namespace {

using TNames = std::vector<std::string>;

// The search resumes one character past each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". An empty part would match at each position up to the end and give the text's
// length plus one.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(WorkbookParts, SheetsAreNamedAfterTheRecording) {
    // 27 characters, so that the 4 of " (2)" bring a numbered name to exactly 31. A first sheet
    // fills those last four places with the recording's own characters; a numbered one gives them
    // up for its number.
    const std::string name27 = "abcdefghijklmnopqrstuvwxyz0";
    struct TCase {
        const char* Name;
        std::string Recording;
        std::uint64_t Sheets;
        TNames Expected;
    };
    // In the UTF-16 case two Chinese characters and 28 letters take 30 units and the last
    // character needs two more, 32 in all, so it is dropped whole instead of leaving half a
    // surrogate pair. In the last case the second name, cut to 27 characters before " (2)", would
    // repeat the first, so it keeps 25 characters and an underscore instead.
    const TCase cases[] = {
        {"one sheet", "run", 1, {"run"}},
        {"further sheets numbered from 2", "run", 3, {"run", "run (2)", "run (3)"}},
        {"characters no sheet name holds", "a[b]:c*d?e/f\\g", 1, {"a_b__c_d_e_f_g"}},
        {"control characters", "a\tb\x01", 1, {"a_b_"}},
        {"an apostrophe at either end", "'quoted'", 2, {"_quoted_", "_quoted_ (2)"}},
        {"no name", "", 1, {"Sheet"}},
        {"the name a spreadsheet keeps", "History", 2, {"History_", "History_ (2)"}},
        {"in any case", "hiSTORY", 1, {"hiSTORY_"}},
        {"cut to 31 characters", name27 + "123456789", 2, {name27 + "1234", name27 + " (2)"}},
        {"cut between characters, counted in UTF-16",
         "\xE8\xA8\x98\xE9\x8C\x84" + std::string(28, 'x') + "\xF0\x9F\x93\x88", 1,
         {"\xE8\xA8\x98\xE9\x8C\x84" + std::string(28, 'x')}},
        {"bytes that are not UTF-8", "a\xFF" "b", 1, {"a\xEF\xBF\xBD" "b"}},
        // Cut, the first sheet's name ends as the second's would.
        {"a name that meets a later one", name27 + " (2)", 2, {name27 + " (2)", name27.substr(0, 25) + "_ (2)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SheetNames(c.Recording, c.Sheets), c.Expected);
    }
}

// Bytes that are not well-formed UTF-8 are replaced one for one: a character cut after two bytes
// gives two U+FFFD, a surrogate's three bytes give three. A well-formed character that XML
// forbids, such as U+0007 or U+FFFE, gives a single one. Tab, line feed and carriage return are
// allowed in XML and pass through unchanged.
TEST(WorkbookParts, TextIsEscapedAndMadeValidXml) {
    const std::pair<std::string, std::string> cases[] = {
        {"a & b < c > d \"e\" 'f'", "a &amp; b &lt; c &gt; d &quot;e&quot; &apos;f&apos;"},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {"\xE8\xA8\x98\xE9\x8C\x84 \xF0\x9F\x93\x88", "\xE8\xA8\x98\xE9\x8C\x84 \xF0\x9F\x93\x88"},
        {"bell\x07", "bell\xEF\xBF\xBD"},
        {"cut \xE8\xA8", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"not a character \xEF\xBF\xBE", "not a character \xEF\xBF\xBD"},
    };
    for (const auto& [text, xml] : cases) EXPECT_EQ(XmlText(text), xml) << text;
}

// The major number takes two digits before the point, the minor and the patch number two each
// after it: 1.2.3 becomes 01.0203. Numbers left out count as zero, so "2" becomes 02.0000.
TEST(WorkbookParts, TheApplicationsVersionIsWrittenAsTheFormatWantsIt) {
    const std::pair<const char*, const char*> versions[] = {
        {"1.0.0", "01.0000"}, {"1.2.3", "01.0203"}, {"10.20.30", "10.2030"}, {"2", "02.0000"}};
    for (const auto& [version, written] : versions) {
        TWorkbookInfo info;
        info.Application = "his2dbf";
        info.Version = version;
        const std::string xml = AppPropertiesXml(info);
        EXPECT_NE(xml.find("<Application>his2dbf</Application><AppVersion>" + std::string(written) + "</AppVersion>"),
                  std::string::npos)
            << xml;
    }
}

TEST(WorkbookParts, TheCorePropertiesNameTheRecordingAndItsTimes) {
    TWorkbookInfo info;
    info.Recording = "R&D";
    info.FirstTime = "2024/03/18 08:00:00";
    info.LastTime = "2024/03/18 08:59:59";
    const std::string xml = CorePropertiesXml(info);
    EXPECT_NE(xml.find("<dc:title>R&amp;D</dc:title>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<dc:description>2024/03/18 08:00:00 - 2024/03/18 08:59:59</dc:description>"), std::string::npos);
    // With both times empty the element has to be gone altogether: the search is for the bare
    // word, so even an empty description element would fail.
    info.FirstTime = info.LastTime = "";
    EXPECT_EQ(CorePropertiesXml(info).find("description"), std::string::npos) << "no times without records";
}

TEST(WorkbookParts, ASheetsHeadAndTailSpanItsHeaderAndRows) {
    const std::vector<TWorkbookColumn> columns = {{"Rec Time", 19}, {"CH 1", 7}, {"CH <2>", 12}};
    // Three columns reach to C, and five rows below the header end at row 6, hence A1:C6. The last
    // argument says whether this sheet is the selected one.
    const std::string head = SheetHead(columns, 5, true);
    EXPECT_NE(head.find("<dimension ref=\"A1:C6\"/>"), std::string::npos) << head;
    EXPECT_NE(head.find("tabSelected=\"1\""), std::string::npos);
    EXPECT_EQ(SheetHead(columns, 5, false).find("tabSelected"), std::string::npos) << "only the first sheet is selected";
    EXPECT_NE(head.find("state=\"frozen\""), std::string::npos);
    for (const char* cell : {"<c r=\"A1\" s=\"3\" t=\"inlineStr\">", "<c r=\"B1\" s=\"3\" t=\"inlineStr\">",
                             "<c r=\"C1\" s=\"3\" t=\"inlineStr\">"})
        EXPECT_EQ(Count(head, cell), 1u) << "the header's cells, bold, each with its reference: " << cell;
    // The space after "<c" keeps column definitions, which begin with "<col", out of the count.
    EXPECT_EQ(Count(head, "<c "), 3u);
    EXPECT_NE(head.find("<t>CH &lt;2&gt;</t>"), std::string::npos);
    EXPECT_EQ(head.substr(head.size() - 6), "</row>") << "the rows follow the header";
    // The tail takes the number of columns and of rows, and closes the sheetData element that the
    // head leaves open for the rows. Its filter range must agree with the head's dimension.
    EXPECT_EQ(SheetTail(3, 5), "</sheetData><autoFilter ref=\"A1:C6\"/></worksheet>");
    EXPECT_EQ(SheetTail(3, 0), "</sheetData><autoFilter ref=\"A1:C1\"/></worksheet>") << "the header alone";
}

TEST(WorkbookParts, ColumnsAreAsWideAsTheirTextsAndTheFilterButton) {
    // Widths in digits of the default font, with its 5 pixels of padding
    // (182/256 of a 7-pixel digit).
    EXPECT_EQ(ColumnWidth({"Rec Time", 19}), 19 + 182.0 / 256);
    // "CH 1" has 4 characters and comes to 8 digits, more than the 7 of its values, so the header
    // decides. For "CH 12" the 12 digits of the values are more than its header needs. 182/256 is
    // exact in binary, so the doubles can be compared for equality.
    EXPECT_EQ(ColumnWidth({"CH 1", 7}), 8 + 182.0 / 256) << "the bold name and the button take more than the values";
    EXPECT_EQ(ColumnWidth({"CH 12", 12}), 12 + 182.0 / 256);
}

TEST(WorkbookParts, TheWorkbookNamesEachSheetsFilterRange) {
    // 1,048,575 rows and the header fill a sheet to its last row, 1048576; 13 columns reach to M.
    // The apostrophe is first doubled, as a quoted sheet name in a formula needs it, and then
    // escaped for XML, which gives two &apos; in a row. Note that sheetId counts from 1 but
    // localSheetId from 0.
    const std::string xml = WorkbookXml({"it's", "it's (2)"}, {1'048'575, 3}, 13);
    EXPECT_NE(xml.find("<sheet name=\"it&apos;s\" sheetId=\"1\" r:id=\"rId1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("localSheetId=\"0\" hidden=\"1\">&apos;it&apos;&apos;s&apos;!$A$1:$M$1048576</definedName>"),
              std::string::npos)
        << "quoted, its quote doubled";
    EXPECT_NE(xml.find("localSheetId=\"1\" hidden=\"1\">&apos;it&apos;&apos;s (2)&apos;!$A$1:$M$4</definedName>"),
              std::string::npos);
    const std::string types = ContentTypesXml(2), relationships = WorkbookRelationshipsXml(2);
    for (const char* sheet : {"sheet1.xml", "sheet2.xml"}) {
        EXPECT_NE(types.find(std::string("/xl/worksheets/") + sheet), std::string::npos) << sheet;
        EXPECT_NE(relationships.find(std::string("Target=\"worksheets/") + sheet), std::string::npos) << sheet;
    }
    // The sheets take rId1 and rId2, so the styles get the next number; it moves with the count of
    // sheets.
    EXPECT_NE(relationships.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships/styles\""),
              std::string::npos);
}

TEST(WorkbookParts, TheTimeFormatFollowsTheTablesTimeTexts) {
    // The backslash in the format makes the slash a literal character; a bare one stands for the
    // date separator of the reader's locale. The T of the ISO form is escaped for the same reason,
    // to be shown as it is.
    EXPECT_NE(StylesXml(false).find("formatCode=\"yyyy\\/mm\\/dd hh:mm:ss\""), std::string::npos);
    EXPECT_NE(StylesXml(true).find("formatCode=\"yyyy-mm-dd\\Thh:mm:ss\""), std::string::npos);
    EXPECT_NE(StylesXml(false).find("formatCode=\"0.0000\""), std::string::npos);
}
