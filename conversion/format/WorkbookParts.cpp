/*
 * Builds the XML texts that surround the rows of a workbook, each function returning one whole
 * member, except that a sheet is split into SheetHead and SheetTail with the rows written between
 * them. The functions share no state, but their texts refer to each other: relationship ids,
 * member names, style numbers and filter ranges have to agree across them. The caller therefore
 * passes the same sheet count, row counts and column count to all of them, and SheetNames runs
 * before WorkbookXml, which takes its result. Text from outside goes through XmlText on its way
 * into the markup.
 */
#include "WorkbookParts.h"

#include "base/Utf8Text.h"
#include "WorkbookRows.h"
#include "XmlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace conversion {

const char* const ContentTypesMember = "[Content_Types].xml";
const char* const PackageRelationshipsMember = "_rels/.rels";
const char* const CorePropertiesMember = "docProps/core.xml";
const char* const AppPropertiesMember = "docProps/app.xml";
const char* const WorkbookMember = "xl/workbook.xml";
const char* const WorkbookRelationshipsMember = "xl/_rels/workbook.xml.rels";
const char* const StylesMember = "xl/styles.xml";

namespace {

constexpr std::string_view XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view MainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view RelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view DocumentRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Characters of XML 1.0 (its Char production).
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           c >= 0x10000;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

// to_chars writes the shortest text that reads back as the same double, with a point whatever the
// locale. That takes at most 24 characters, so 32 are enough, and it adds no terminating zero,
// hence the string made from two pointers.
std::string Number(double value) {
    char text[32];
    const std::to_chars_result made = std::to_chars(text, text + sizeof text, value);
    return std::string(text, made.ptr);
}

// "A1:M5": the header and `rows` rows of `columns` columns.
std::string SheetRange(std::size_t columns, std::uint64_t rows) {
    // `columns` must be at least 1, as the subtraction is unsigned. 13 columns and 4 rows give M,
    // the letter of index 12, and row 5, the header being row 1.
    return "A1:" + ColumnLetters(columns - 1) + Number(rows + 1);
}

// Turns `name` into a valid sheet name's characters, with its length in
// UTF-16 code units after each character, for cutting.
struct TSheetName {
    std::string Text;
    // Grows in both numbers: "a" followed by a four-byte character gives (1, 1) and (5, 3), since
    // that character takes two UTF-16 units.
    std::vector<std::pair<std::size_t, std::size_t>> Cuts;  // (bytes, units) after each character
};
TSheetName CleanSheetName(const std::string& name) {
    TSheetName clean;
    std::size_t units = 0;
    for (std::size_t at = 0; at < name.size();) {
        const base::TCodePoint c = base::CodePointAt(name, at);
        // A length of 0 marks a byte that starts no valid character. It is passed over singly, so
        // that the loop moves on and reading resumes at the next byte.
        if (c.Length == 0) {
            clean.Text += Replacement;
            ++at;
        } else if (c.Value < 0x20 || std::u32string_view(U"[]:*?/\\").find(c.Value) != std::u32string_view::npos ||
                   !IsXmlChar(c.Value)) {
            clean.Text += '_';
            at += c.Length;
        } else {
            clean.Text.append(name, at, c.Length);
            at += c.Length;
        }
        // A character past U+FFFF is a surrogate pair in UTF-16 and counts twice towards the
        // limit.
        units += c.Value >= 0x10000 ? 2 : 1;
        clean.Cuts.emplace_back(clean.Text.size(), units);
    }
    return clean;
}

// The first characters of `name` that take at most `units` UTF-16 units,
// without an apostrophe at either end.
std::string CutSheetName(const TSheetName& name, std::size_t units) {
    // The cuts only grow, so the last one that fits wins, and no character is split. If not even
    // the first fits, the result is empty.
    std::size_t bytes = 0;
    for (const auto& [after, unitsAfter] : name.Cuts)
        if (unitsAfter <= units) bytes = after;
    std::string cut = name.Text.substr(0, bytes);
    // Done after cutting, because the cut can bring an inner apostrophe to the end. Replacing it
    // rather than dropping it keeps the length within `units`.
    if (!cut.empty() && cut.front() == '\'') cut.front() = '_';
    if (!cut.empty() && cut.back() == '\'') cut.back() = '_';
    return cut;
}

bool SameSheetName(const std::string& a, const std::string& b) {
    // Sheet names are told apart without regard to case.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::string XmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const base::TCodePoint c = base::CodePointAt(text, at);
        // An invalid byte has length 0, so at least one byte is stepped over or the loop would
        // never end. A control character such as U+0001 is valid UTF-8 but not allowed in XML, and
        // is replaced whole.
        if (c.Length == 0 || !IsXmlChar(c.Value)) {
            out += Replacement;
            at += std::max<std::size_t>(c.Length, 1);
        } else if (c.Length == 1) {
            // The markup characters are all ASCII, so only single bytes need escaping; longer
            // characters are copied as they are.
            AppendXmlEscaped(out, text[at++]);
        } else {
            out.append(text, at, c.Length);
            at += c.Length;
        }
    }
    return out;
}

std::vector<std::string> SheetNames(const std::string& recording, std::uint64_t sheets) {
    TSheetName clean = CleanSheetName(recording);
    // Both replacements go through CleanSheetName again, so that Cuts always belongs to the text
    // it is used with.
    if (clean.Text.empty()) clean = CleanSheetName("Sheet");
    // Excel keeps "History" for itself.
    if (SameSheetName(clean.Text, "History")) clean = CleanSheetName(clean.Text + "_");
    std::vector<std::string> names;
    for (std::uint64_t sheet = 0; sheet < sheets; ++sheet) {
        const std::string suffix = sheet == 0 ? "" : " (" + Number(sheet + 1) + ")";
        // The suffix is ASCII, so its bytes are its UTF-16 units: " (2)" takes 4 and leaves 27 of
        // the 31 for the name.
        const std::size_t room = SheetNameLimit - suffix.size();
        std::string name = CutSheetName(clean, room) + suffix;
        // A long name that ends like a suffix, cut, can meet a later sheet's
        // name: that one is cut further and marked.
        const auto taken = [&names](const std::string& candidate) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& earlier) { return SameSheetName(earlier, candidate); });
        };
        // For a recording named by 27 letters and " (2)", the first sheet takes all 31 characters,
        // and the second, cut to 27 plus its suffix, comes out the same. It is then cut to 25 and
        // gets "_ (2)", 30 characters in all. Each further round cuts one more.
        for (std::size_t shorter = 2; taken(name) && shorter <= room; ++shorter)
            name = CutSheetName(clean, room - shorter) + "_" + suffix;
        names.push_back(std::move(name));
    }
    return names;
}

double ColumnWidth(const TWorkbookColumn& column) {
    // The header's bold text takes about a tenth more, and the autofilter's
    // button beside it about three digits. Spreadsheets add five pixels of
    // padding to a width, 5/7 of a digit of the default font at its size
    // (in 1/256 of a digit, rounded down).
    const double header = std::ceil(1.1 * static_cast<double>(column.Name.size())) + 3;
    // The padding is 0.7109375. A name of 4 characters needs ceil(4.4) + 3 = 8, so with cells of
    // 19 characters the cells decide, and the width is 19.7109375.
    return std::max(header, static_cast<double>(column.CellChars)) + 182.0 / 256;
}

std::string ContentTypesXml(std::uint64_t sheets) {
    std::string xml(XmlDeclaration);
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Each sheet needs its own entry, or the default for "xml" above would make it plain XML. Part
    // names here start with a slash, which the zip member names lack.
    for (std::uint64_t sheet = 0; sheet < sheets; ++sheet)
        xml += "<Override PartName=\"/" + SheetMemberName(sheet) +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml += "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
    return xml;
}

std::string PackageRelationshipsXml() {
    std::string xml(XmlDeclaration);
    xml += "<Relationships xmlns=\"";
    xml += RelationshipsNamespace;
    xml += "\"><Relationship Id=\"rId1\" Type=\"";
    xml += DocumentRelationships;
    // Targets are relative to the package's root here, unlike those of the workbook's own
    // relationships, which start from xl/.
    xml += "/officeDocument\" Target=\"xl/workbook.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"";
    xml += DocumentRelationships;
    xml += "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    return xml;
}

std::string CorePropertiesXml(const TWorkbookInfo& info) {
    std::string xml(XmlDeclaration);
    xml += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    xml += "<dc:title>" + XmlText(info.Recording) + "</dc:title>";
    // The recorder's times are local times of no known zone, so they are
    // text here rather than dates, which would need one.
    if (!info.FirstTime.empty())
        xml += "<dc:description>" + XmlText(info.FirstTime + " - " + info.LastTime) + "</dc:description>";
    xml += "</cp:coreProperties>";
    return xml;
}

std::string AppPropertiesXml(const TWorkbookInfo& info) {
    // The version as the format has it, XX.YYYY: 1.2.3 is 01.0203.
    unsigned parts[3] = {0, 0, 0};
    std::size_t part = 0;
    for (const char c : info.Version) {
        if (c == '.') {
            // Anything after a third dot is ignored, which also keeps the index within the three
            // parts.
            if (++part == 3) break;
        } else if (c >= '0' && c <= '9') {
            // Capped at 99 because each part has two digits below: 123 becomes 99. Characters
            // other than digits and dots are skipped.
            parts[part] = std::min(parts[part] * 10 + static_cast<unsigned>(c - '0'), 99u);
        }
    }
    char version[8] = {static_cast<char>('0' + parts[0] / 10), static_cast<char>('0' + parts[0] % 10), '.',
                       static_cast<char>('0' + parts[1] / 10), static_cast<char>('0' + parts[1] % 10),
                       static_cast<char>('0' + parts[2] / 10), static_cast<char>('0' + parts[2] % 10), 0};
    std::string xml(XmlDeclaration);
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">";
    xml += "<Application>" + XmlText(info.Application) + "</Application>";
    xml += "<AppVersion>" + std::string(version) + "</AppVersion></Properties>";
    return xml;
}

std::string WorkbookXml(const std::vector<std::string>& sheetNames, const std::vector<std::uint64_t>& sheetRows,
                        std::size_t columns) {
    std::string xml(XmlDeclaration);
    xml += "<workbook xmlns=\"";
    xml += MainNamespace;
    xml += "\" xmlns:r=\"";
    xml += DocumentRelationships;
    xml += "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    // The ids rId1, rId2, ... must be the ones WorkbookRelationshipsXml gives the same sheets, as
    // they are all that ties a name to its member.
    for (std::size_t sheet = 0; sheet < sheetNames.size(); ++sheet)
        xml += "<sheet name=\"" + XmlText(sheetNames[sheet]) + "\" sheetId=\"" + Number(sheet + 1) + "\" r:id=\"rId" +
               Number(sheet + 1) + "\"/>";
    xml += "</sheets><definedNames>";
    const std::string last = ColumnLetters(columns - 1);
    // The same range as the sheet's autoFilter in SheetTail, written with absolute references.
    // `sheetRows` needs an entry for each name, and localSheetId counts from 0 where sheetId
    // counts from 1.
    for (std::size_t sheet = 0; sheet < sheetNames.size(); ++sheet) {
        std::string quoted;  // a sheet's name in a formula: quoted, its quotes doubled
        // A sheet named Tank's log with 13 columns and 4 rows becomes 'Tank''s log'!$A$1:$M$5. The
        // doubling is for the formula; XmlText then escapes the whole for XML.
        for (const char c : sheetNames[sheet]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        xml += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + Number(sheet) + "\" hidden=\"1\">" +
               XmlText("'" + quoted + "'!$A$1:$" + last + "$" + Number(sheetRows[sheet] + 1)) + "</definedName>";
    }
    xml += "</definedNames></workbook>";
    return xml;
}

std::string WorkbookRelationshipsXml(std::uint64_t sheets) {
    std::string xml(XmlDeclaration);
    xml += "<Relationships xmlns=\"";
    xml += RelationshipsNamespace;
    xml += "\">";
    // Targets are relative to xl/, so "worksheets/sheet1.xml" is the member that
    // SheetMemberName(0) names.
    for (std::uint64_t sheet = 0; sheet < sheets; ++sheet) {
        xml += "<Relationship Id=\"rId" + Number(sheet + 1) + "\" Type=\"";
        xml += DocumentRelationships;
        xml += "/worksheet\" Target=\"worksheets/sheet" + Number(sheet + 1) + ".xml\"/>";
    }
    // The styles take the id after the last sheet's, so that the sheets' ids stay equal to their
    // numbers.
    xml += "<Relationship Id=\"rId" + Number(sheets + 1) + "\" Type=\"";
    xml += DocumentRelationships;
    xml += "/styles\" Target=\"styles.xml\"/></Relationships>";
    return xml;
}

std::string StylesXml(bool isoTime) {
    // A cell names its style by position in cellXfs, so a new style goes at the end, and the count
    // attributes, written by hand, have to follow.
    static_assert(TimeCellStyle == 1 && ValueCellStyle == 2 && HeaderCellStyle == 3, "cellXfs below are in that order");
    std::string xml(XmlDeclaration);
    xml += "<styleSheet xmlns=\"";
    xml += MainNamespace;
    // Ids below 164 are kept for built-in formats, so custom ones start there. The second and
    // third cellXfs entries refer to 164 and 165.
    xml += "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"";
    xml += XmlText(isoTime ? IsoTimeFormatCode : TimeFormatCode);
    xml += "\"/><numFmt numFmtId=\"165\" formatCode=\"";
    xml += XmlText(ValueFormatCode);
    xml += "\"/></numFmts>"
           "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"4\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
           "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return xml;
}

// The row count goes into the dimension ahead of the rows, so it has to be known before the first
// is written. `selected` belongs to the first sheet, the one WorkbookXml makes active.
std::string SheetHead(const std::vector<TWorkbookColumn>& columns, std::uint64_t rows, bool selected) {
    static_assert(HeaderCellStyle == 3, "the header's cells below name their style");
    std::string xml(XmlDeclaration);
    xml += "<worksheet xmlns=\"";
    xml += MainNamespace;
    xml += "\"><dimension ref=\"" + SheetRange(columns.size(), rows) + "\"/>";
    // The header row frozen: the rows scroll below it.
    xml += selected ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
                    : "<sheetViews><sheetView workbookViewId=\"0\">";
    xml += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews><cols>";
    // Column numbers count from 1 here, while ColumnLetters below counts from 0.
    for (std::size_t i = 0; i < columns.size(); ++i)
        xml += "<col min=\"" + Number(i + 1) + "\" max=\"" + Number(i + 1) + "\" width=\"" +
               Number(ColumnWidth(columns[i])) + "\" customWidth=\"1\"/>";
    xml += "</cols><sheetData><row r=\"1\">";
    for (std::size_t i = 0; i < columns.size(); ++i)
        xml += "<c r=\"" + ColumnLetters(i) + "1\" s=\"3\" t=\"inlineStr\"><is><t>" + XmlText(columns[i].Name) +
               "</t></is></c>";
    // sheetData stays open for the data rows, which start at row 2; SheetTail closes it.
    xml += "</row>";
    return xml;
}

// Takes the same counts as SheetHead, so that the filter covers just the sheet's dimension. The
// format wants autoFilter after sheetData.
std::string SheetTail(std::size_t columns, std::uint64_t rows) {
    return "</sheetData><autoFilter ref=\"" + SheetRange(columns, rows) + "\"/></worksheet>";
}

// Sheets count from 0 in the code and from 1 in names. The content types use this name too, while
// WorkbookRelationshipsXml spells out its own relative form, so the two change together.
std::string SheetMemberName(std::uint64_t sheet) { return "xl/worksheets/sheet" + Number(sheet + 1) + ".xml"; }

}  // namespace conversion
