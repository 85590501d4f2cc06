// The parts of an Office Open XML workbook (ECMA-376, SpreadsheetML) of one
// table, but for its rows, as the texts of the zip members that hold them:
//
//   [Content_Types].xml          what each part is
//   _rels/.rels                  the workbook and its two property parts
//   docProps/core.xml            title (the recording's name), description
//                                (its first and last time)
//   docProps/app.xml             the application and its version
//   xl/workbook.xml              the sheets, and the range each sheet's
//                                autofilter covers (_xlnm._FilterDatabase)
//   xl/_rels/workbook.xml.rels   the sheets and the styles
//   xl/styles.xml                the cell styles (WorkbookRows.h)
//   xl/worksheets/sheetN.xml     each sheet: SheetHead, the rows, SheetTail
//
// A sheet holds the header row, bold and frozen, with an autofilter over
// the columns, and up to SpreadsheetRows rows; the first sheet is named after the
// recording, the further ones "name (2)", "name (3)", ... There are no
// shared strings: the header's texts are inline.
#pragma once

#include "TableShape.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// A sheet's name has at most 31 characters (counted in UTF-16, as the
// spreadsheets count them).
constexpr std::size_t SheetNameLimit = 31;

// The number formats of the time column, by the time texts of the table:
// "yyyy/mm/dd hh:nn:ss" or, with ISO times, "yyyy-mm-ddThh:nn:ss". The
// slash is escaped: a bare one stands for the reader's own date separator.
constexpr const char* TimeFormatCode = "yyyy\\/mm\\/dd hh:mm:ss";
constexpr const char* IsoTimeFormatCode = "yyyy-mm-dd\\Thh:mm:ss";
// Of the values: four decimals, as the table shows them.
constexpr const char* ValueFormatCode = "0.0000";

// What the workbook says of itself and of the recording.
struct TWorkbookInfo {
    std::string Application;  // the program that writes it
    std::string Version;      // its version, "1.2.3"
    std::string Recording;    // the recording's name, for the title and the sheets
    std::string FirstTime;    // the first and the last record's time texts,
    std::string LastTime;     // both empty when there are no records
    bool IsoTime = false;     // times shown as yyyy-mm-ddThh:mm:ss
};

// A column: its header text and how many characters its widest cell shows.
struct TWorkbookColumn {
    std::string Name;
    std::size_t CellChars = 0;
};

// The names of `sheets` sheets of a recording: its name with the
// characters no sheet name may hold ([]:*?/\, control characters, an
// apostrophe at either end) as "_" and any byte that is not UTF-8 as
// U+FFFD, cut to fit; further sheets get " (2)", " (3)", ... after it.
std::vector<std::string> SheetNames(const std::string& recording, std::uint64_t sheets);

// The width a column is given, in widths of a digit of the default font.
double ColumnWidth(const TWorkbookColumn& column);

std::string ContentTypesXml(std::uint64_t sheets);
std::string PackageRelationshipsXml();
std::string CorePropertiesXml(const TWorkbookInfo& info);
std::string AppPropertiesXml(const TWorkbookInfo& info);
// `sheetRows`: the data rows of each sheet; `columns`: how many each has.
std::string WorkbookXml(const std::vector<std::string>& sheetNames, const std::vector<std::uint64_t>& sheetRows,
                        std::size_t columns);
std::string WorkbookRelationshipsXml(std::uint64_t sheets);
std::string StylesXml(bool isoTime);
// A sheet up to its first data row, and after its last.
std::string SheetHead(const std::vector<TWorkbookColumn>& columns, std::uint64_t rows, bool selected);
std::string SheetTail(std::size_t columns, std::uint64_t rows);

// The member names of the parts.
std::string SheetMemberName(std::uint64_t sheet);  // from 0: "xl/worksheets/sheet1.xml"
extern const char* const ContentTypesMember;
extern const char* const PackageRelationshipsMember;
extern const char* const CorePropertiesMember;
extern const char* const AppPropertiesMember;
extern const char* const WorkbookMember;
extern const char* const WorkbookRelationshipsMember;
extern const char* const StylesMember;

// `text` as XML character data or an attribute's value: markup characters
// escaped, anything not allowed in XML 1.0 (control characters, bytes that
// are not UTF-8) as U+FFFD.
std::string XmlText(const std::string& text);

}  // namespace conversion
