/*
 * Builds the window's sentences, titles and button labels in the user's language as UTF-8 strings.
 * Nothing is kept between calls: a text is looked up through Tr or TrN when it is asked for, with
 * its values filled in. Where a count decides the wording, TrN takes that count first to choose
 * the plural form, then the values in the order of their %s. The two label functions work the
 * other way, on finished text: one strips the "&" mark for display, the other finds the key it
 * marks.
 */
#include "WindowTexts.h"

#include "Messages.h"
#include "TableShape.h"
#include "base/Translation.h"
#include "host/Host.h"

namespace window {

// Copies the label byte by byte and drops the marks on the way. That is sound for UTF-8, where the
// bytes of "(", "&" and ")" never occur inside a longer character.
std::string WithoutAccessKey(const std::string& label) {
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // "(&T)" after the text, as Chinese labels take it, goes altogether.
        if (label.compare(i, 2, "(&") == 0 && i + 3 < label.size() && label[i + 3] == ')' && label[i + 2] != '&') {
            // Three steps here and the loop's own one pass all four bytes of "(&T)". The test
            // above leaves out "(&&)", which is shown as "(&)".
            i += 3;
            continue;
        }
        // A lone "&" at the very end marks nothing and is kept as text.
        if (label[i] == '&' && i + 1 < label.size()) ++i;  // "&&" is an "&"
        text += label[i];
    }
    return text;
}

char AccessKeyOf(const std::string& label) {
    // Written as i + 1 < size, not i < size - 1, because the size is unsigned and an empty label
    // would wrap round. The last byte needs no look, since a mark there has no key after it.
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] != '&') {
            const char key = label[i + 1];
            // Upper-cased by hand for a to z only, so the result does not depend on the locale:
            // "Con&vert…" gives 'V'.
            return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
        }
        // Passes the second "&" of a pair, so that it is not taken for a mark itself: in "A&&B" it
        // would otherwise make 'B' the key.
        ++i;
    }
    return 0;
}

// The keys of the English texts are T, V, L and H. A changed or translated text has to keep them
// different within the menu.
std::vector<TMenuItem> MenuItems() {
    return {{TMenuCommand::TableOptions, Tr("&Table options…")},
            {TMenuCommand::ConvertSeveral, Tr("Convert se&veral files…")},
            {TMenuCommand::LookAtRecording, Tr("&Look at a recording…")},
            {TMenuCommand::About, Tr("About &HisToDbf")}};
}

std::string SeveralFilesTitle() { return Tr("Please Select the History Files"); }

std::string FolderTitle() { return Tr("Please Select the Folder for the Tables"); }

std::string ChartSaveTitle() { return Tr("Please Input the chart's SVG file name"); }

// What stands before the "|" is shown and what follows is the pattern that selects files, so only
// the description goes through translation.
std::string ChartFilter() { return Tr("SVG Picture") + " (*.svg)|*.svg"; }

std::string CsvFilter() { return Tr("CSV File") + " (*.csv)|*.csv"; }

std::string XlsxFilter() { return Tr("Workbook File") + " (*.xlsx)|*.xlsx"; }

std::string SeveralFilesMessage(std::size_t converted, std::size_t files, const std::vector<std::string>& failures) {
    // The total chooses the plural, not the number converted: 1 of 3 reads "1 of 3 history files
    // converted."
    std::string text = TrN("%s of %s history file converted.", "%s of %s history files converted.", files, converted, files);
    if (!failures.empty()) {
        text += '\n';
        // The count is given twice, once to choose the form and once to fill the %s. Both English
        // forms are alike, but other languages may need two.
        text += TrN("%s failed:", "%s failed:", failures.size(), failures.size());
        for (const std::string& failure : failures) text += "\n" + failure;
    }
    return text;
}

std::string FailureOf(const std::string& history, const std::string& message) {
    // TRANSLATORS: the history file, then the message of its failure.
    return Tr("<%s>: %s", history, message);
}

std::string LeftOutMessage(const std::vector<std::string>& paths, bool nothingElse) {
    const std::size_t files = paths.size();
    // The count likewise goes in twice, for the form and for the %s.
    std::string text =
        nothingElse ? TrN("Nothing converted: %s dropped file is not a history file (.HIS):",
                          "Nothing converted: %s dropped files are not history files (.HIS):", files, files)
                    : TrN("Left out: %s dropped file is not a history file (.HIS):",
                          "Left out: %s dropped files are not history files (.HIS):", files, files);
    for (std::size_t i = 0; i < files && i < LeftOutNamesShown; ++i) {
        text += '\n';
        // Appends the path from the end of its folder on, which leaves the name. Only the folder's
        // length is used, so this relies on FolderOf returning the path's own beginning.
        text.append(paths[i], host::FolderOf(paths[i]).size());
    }
    // With 12 paths, ten names are followed by "and 2 more"; with exactly ten there is no such
    // line. The comparison also keeps the unsigned subtraction from wrapping.
    if (files > LeftOutNamesShown) {
        const std::size_t more = files - LeftOutNamesShown;
        text += '\n';
        text += TrN("and %s more", "and %s more", more, more);
    }
    return text;
}

std::string SpreadsheetWarning(const std::string& table, std::uint64_t records) {
    const std::string limit = conversion::GroupedDigits(conversion::SpreadsheetRows);
    // The plain number chooses the form, while the text gets it with grouped digits. The limit is
    // passed twice, for the rows shown and for the suggested table size.
    return TrN("The table <%s> holds %s record. Spreadsheets show only the first %s rows of a table and drop the "
               "rest without a word. \"Table options…\" can make it fit: one record per minute (or another time), "
               "or tables of at most %s records.",
               "The table <%s> holds %s records. Spreadsheets show only the first %s rows of a table and drop the "
               "rest without a word. \"Table options…\" can make it fit: one record per minute (or another time), "
               "or tables of at most %s records.",
               records, table, conversion::GroupedDigits(records), limit, limit);
}

namespace {

// A format as the messages name it.
std::string FormatCalled(conversion::TTableFormat format) {
    // Without a default label, a compiler can warn when a new format has no case here. Until it
    // gets one, it would be called a dBase table by the return below.
    switch (format) {
    case conversion::TTableFormat::Csv:
        return Tr("CSV text");
    case conversion::TTableFormat::Xlsx:
        return Tr("a workbook");
    case conversion::TTableFormat::Dbf:
        break;
    }
    return Tr("a dBase table");
}

}  // namespace

// For a table a.csv while dBase is chosen, the user reads that it is named as CSV text but a dBase
// table is written, and may take the new name or choose CSV text. The new name comes from the
// caller.
std::string FormatClashMessage(const std::string& table, conversion::TTableFormat named,
                               conversion::TTableFormat written, const std::string& renamed) {
    // TRANSLATORS: the table; the format its name says; the format the
    // table options write; the name for that; the format its name says
    // again. The formats are "a dBase table", "CSV text" or "a workbook".
    return Tr("The table <%s> is named as %s, but the table options write %s; name it <%s>, or choose %s in "
              "\"Table options…\".",
              table, FormatCalled(named), FormatCalled(written), renamed, FormatCalled(named));
}

std::string NoRecordsNote(const std::string& history, bool noneRecorded) {
    if (noneRecorded) return Tr("<%s> holds no records; the table has none.", history);
    return Tr("No records of <%s> fall into the table options' time range; the table has none.", history);
}

std::string AboutCaption() { return Tr("About HisToDbf"); }

std::string AboutText(const std::string& version) {
    return Tr("HisToDbf %s\n\nConverts the history files (.HIS) of a paperless chart recorder into dBase III tables "
              "(.dbf), CSV text or Excel workbooks (.xlsx).\n\nFree software under the MIT licence.\n\nThe same conversions on the command "
              "line: his2dbf IN.HIS [OUT.dbf]; \"his2dbf --help\" lists its options.",
              version);
}

std::string LookCaption(const std::string& historyName) { return Tr("Recording <%s>", historyName); }

// The keys of the three buttons, S, V and C in English, must stay different, as they share one
// dialog.
std::string SaveChartButton() { return Tr("&Save chart as SVG…"); }

std::string ConvertButton() { return Tr("Con&vert…"); }

std::string CloseButton() { return Tr("&Close"); }

// The doubled %% stands for one percent sign, so 40 ends the text with "40%".
std::string LookReading(int percent) { return Tr("Reading the readings… %d%%", percent); }

}  // namespace window
