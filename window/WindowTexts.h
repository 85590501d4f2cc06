// What the window says beyond the recorder's own texts (FormDesign.h): its
// menu of additions, the dialogs they open and the messages they end with,
// in the user's language. Texts are UTF-8; a label's access key is marked
// with "&".
#pragma once

#include "TableShape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace window {

// A label's access key: the character after its "&" ("&Table options…",
// "資料表選項(&T)…"), upper-cased, or 0 for none; "&&" is an "&" shown.
char AccessKeyOf(const std::string& label);
// The label as shown, without its access key's mark ("Table options…",
// "資料表選項…").
std::string WithoutAccessKey(const std::string& label);

// The additions the window's menus offer (the system menu, the menu of a
// right-click), in this order.
enum class TMenuCommand { TableOptions, ConvertSeveral, LookAtRecording, About };
struct TMenuItem {
    TMenuCommand Command;
    std::string Text;
};
std::vector<TMenuItem> MenuItems();

// The open dialog of several history files, and the folder dialog after it.
std::string SeveralFilesTitle();
std::string FolderTitle();
// The save dialog of a chart.
std::string ChartSaveTitle();
std::string ChartFilter();
constexpr const char* ChartDefaultExt = "svg";
// The save dialog's filter with CSV text or a workbook chosen, in the
// user's language; the recorder's own for its table stays as it is
// (FormDesign.h).
std::string CsvFilter();
std::string XlsxFilter();

// The end of several files: how many were converted, then a line per
// failure with its cause.
std::string SeveralFilesMessage(std::size_t converted, std::size_t files, const std::vector<std::string>& failures);
// A failure of one of several files that does not name its history file.
std::string FailureOf(const std::string& history, const std::string& message);

// Dropped files that are not history files, left out (their paths): said
// after what became of the history files dropped with them, or alone
// (`nothingElse`) when they were all that was dropped. Their names, one a
// line, the first LeftOutNamesShown of them.
constexpr std::size_t LeftOutNamesShown = 10;
std::string LeftOutMessage(const std::vector<std::string>& paths, bool nothingElse);

// A table longer than a spreadsheet shows: `table` (or the first of the
// tables that long) holds `records`.
std::string SpreadsheetWarning(const std::string& table, std::uint64_t records);

// A table named for another format (`named`) than the table options
// choose (`written`); `renamed` is its name for that one.
std::string FormatClashMessage(const std::string& table, conversion::TTableFormat named,
                               conversion::TTableFormat written, const std::string& renamed);
// The history file holds no records (`noneRecorded`), or none of them fall
// into the table options' time range.
std::string NoRecordsNote(const std::string& history, bool noneRecorded);

// The "About HisToDbf" box: its caption and text.
std::string AboutCaption();
std::string AboutText(const std::string& version);

// The look at a recording: its caption and buttons, with their access keys.
std::string LookCaption(const std::string& historyName);
std::string SaveChartButton();
std::string ConvertButton();
std::string CloseButton();
// Reading its readings: "Reading the readings... 40%".
std::string LookReading(int percent);

}  // namespace window
