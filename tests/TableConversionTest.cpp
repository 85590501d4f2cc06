// Shaped tables against the plain reference conversion's rows, chosen,
// aggregated and rendered by this test's own simple code.
#include "Arguments.h"
#include "ReferenceConversion.h"
#include "Messages.h"
#include "TableConversion.h"
#include "ReferenceValues.h"
#include "TestKit.h"
#include "ZipReader.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

using namespace conversion;
using testkit::BucketTimeOf;
using testkit::TTempDir;
using testkit::ValueOf;

namespace {

using TRow = std::vector<std::string>;  // the time text (19 characters), then the value texts

// What the tests compare of a dBase table, independent of the code that wrote it.
struct TTable {
    std::vector<std::string> Names;  // the 11 name bytes of each field
    std::vector<TRow> Rows;
};

// Reads a little-endian number of up to four bytes, starting from its highest byte. The bytes 0x10
// 0x27 give 0x2710, which is 10,000. The caller must make sure that the bytes lie within the
// vector.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

// A dBase table's names and rows, after checking that its sizes agree.
TTable ParseDbf(const std::vector<unsigned char>& b) {
    TTable table;
    EXPECT_GE(b.size(), 34u);
    // EXPECT_GE records a failure but does not stop, so this return keeps the header reads below
    // inside the data.
    if (b.size() < 34) return table;
    // The dBase header holds the record count at byte 4, its own length at byte 8 and the length
    // of a record at byte 10.
    const std::uint32_t records = Le(b, 4, 4), headLength = Le(b, 8, 2), recordLength = Le(b, 10, 2);
    // The header is 32 bytes, 32 more for each field and a closing 0x0D. With four fields that is
    // 161 bytes, and (161 - 33) / 32 gives 4 again.
    const std::size_t fields = (headLength - 33) / 32;
    // The extra byte is the end mark 0x1A that follows the last record.
    EXPECT_EQ(b.size(), headLength + std::size_t{records} * recordLength + 1);
    EXPECT_EQ(b[headLength - 1], 0x0D);
    EXPECT_EQ(b.back(), 0x1A);
    // A record is a deletion flag, a time field of 24 bytes and 12 bytes for each value. Four
    // fields make 12 * 3 + 25 = 61.
    EXPECT_EQ(recordLength, 12 * (fields - 1) + 25);
    // The loops below trust the record count from the header. If the size does not bear it out
    // they would read past the end, so the table is returned empty.
    if (b.size() != headLength + std::size_t{records} * recordLength + 1) return table;
    for (std::size_t f = 0; f < fields; ++f)
        table.Names.emplace_back(reinterpret_cast<const char*>(&b[32 + 32 * f]), 11);
    for (std::uint32_t k = 0; k < records; ++k) {
        const char* record = reinterpret_cast<const char*>(&b[headLength + std::size_t{k} * recordLength]);
        // A space in the flag byte marks a record that is not deleted.
        EXPECT_EQ(record[0], ' ');
        // The time text fills 19 of its field's 24 bytes, and the rest must be blank.
        EXPECT_EQ(std::string(record + 20, 5), "     ");
        TRow row{std::string(record + 1, 19)};
        // Value f starts at byte 25 + 12 * (f - 1), so the first is at 25 and the second at 37.
        // The padding is kept, which lets the tests compare alignment as well as digits.
        for (std::size_t f = 1; f < fields; ++f) row.emplace_back(record + 25 + 12 * (f - 1), 12);
        table.Rows.push_back(row);
    }
    return table;
}

// The CSV fields of each line, with RFC 4180's quoting undone.
std::vector<TRow> ParseCsv(const std::vector<unsigned char>& bytes, char delimiter) {
    const std::string text(bytes.begin(), bytes.end());
    std::vector<TRow> lines;
    // A line holds at least one field, so the list starts with an empty one that the characters
    // are added to. It is reset to the same state after each line.
    TRow fields{""};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. The extra step skips
            // the second of the pair, which would otherwise be read as the closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            fields.emplace_back();
        } else if (c == '\r') {
            // If the CR is the last character, indexing at size() is allowed and gives a zero
            // character, so the check fails without reading outside the string.
            EXPECT_EQ(text[i + 1], '\n');
            ++i;
            lines.push_back(fields);
            fields = {""};
        } else {
            EXPECT_NE(c, '\n') << "a bare LF";
            fields.back() += c;
        }
    }
    // Lines are stored when their CRLF is met. Text after the last CRLF would still be in `fields`
    // and is reported here, as it does not reach the result.
    EXPECT_EQ(fields, TRow{""}) << "the last line ends with CRLF";
    return lines;
}

// Strips leading blanks, which is where right-aligned numbers have theirs. A field of nothing but
// blanks becomes "", the sign used throughout for a value that is not shown.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// What a shaping case asks for, as the test itself reads it.
struct TCase {
    // Shown with a failure, to tell which case it was.
    const char* Name;
    // A record exactly at From is in the range and one exactly at To is not.
    std::string From, To;        // time texts, or empty
    std::vector<int> Channels;   // empty: all
    // Zero means no buckets, so the records are kept one by one.
    std::int64_t Every = 0;      // seconds
    std::string Agg = "mean";
    std::vector<std::string> More;  // further options
};

// Writes a case as a user would type it, so the real option parser takes part in the test.
// Channels 1 and 3 become "--channels 1,3", and a bucket length is given in seconds.
std::vector<std::string> OptionsOf(const TCase& c) {
    std::vector<std::string> args;
    if (!c.From.empty()) args.insert(args.end(), {"--from", c.From});
    if (!c.To.empty()) args.insert(args.end(), {"--to", c.To});
    if (!c.Channels.empty()) {
        std::string list;
        for (const int n : c.Channels) list.append(list.empty() ? "" : ",").append(std::to_string(n));
        args.insert(args.end(), {"--channels", list});
    }
    // The aggregate goes along only with a bucket length, because the parser refuses --agg without
    // --every. For a case with Every at 0, Agg has no effect.
    if (c.Every > 0) args.insert(args.end(), {"--every", std::to_string(c.Every) + "s", "--agg", c.Agg});
    args.insert(args.end(), c.More.begin(), c.More.end());
    return args;
}

// Turns options into a shape through the command line's own parser. The input name is there to
// complete the arguments. On a refusal the failure is recorded and a default shape returned, so
// the caller can go on.
TTableShape ShapeOf(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.push_back("in.HIS");
    const auto parsed = cli::ParseArguments(args);
    EXPECT_TRUE(parsed) << parsed.Fault().Cause;
    return parsed ? parsed->Shaping.Shape : TTableShape{};
}

// The case's rows: the reference table's rows in the range, with the chosen
// channels, aggregated per bucket.
std::vector<TRow> ExpectedRows(const tools::TGeneratedHis& his, const TCase& c) {
    // The starting point is the reference conversion's table, not the converter under test, so a
    // mistake in the converter cannot appear on both sides of the comparison.
    const TTable plain = ParseDbf(tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
    std::vector<int> channels = c.Channels;
    if (channels.empty())
        for (std::size_t n = 1; n <= his.Channels.size(); ++n) channels.push_back(static_cast<int>(n));
    // Positions in the plain table. They are also the sample numbers that ValueOf is asked for
    // below, so the list must hold original positions and not be renumbered.
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < plain.Rows.size(); ++k) {
        const std::string& time = plain.Rows[k][0];
        // The texts have a fixed width and run from year to second, so comparing them as strings
        // orders them by time, across midnight as well.
        if ((c.From.empty() || time >= c.From) && (c.To.empty() || time < c.To)) kept.push_back(k);
    }
    std::vector<TRow> rows;
    if (c.Every == 0) {
        for (const std::size_t k : kept) {
            TRow row{plain.Rows[k][0]};
            // Column 0 is the time, so channel n stands in column n without any shift.
            for (const int n : channels) row.push_back(plain.Rows[k][static_cast<std::size_t>(n)]);
            rows.push_back(row);
        }
        return rows;
    }
    // Records are in time order, so a bucket is a run of neighbours with the same bucket time. The
    // run holds at least the record it starts from, which means `at` moves forward on each turn.
    // Buckets without records give no row.
    for (std::size_t at = 0; at < kept.size();) {
        const std::string bucket = BucketTimeOf(plain.Rows[kept[at]][0], c.Every);
        std::size_t end = at;
        while (end < kept.size() && BucketTimeOf(plain.Rows[kept[end]][0], c.Every) == bucket) ++end;
        TRow row{bucket};
        for (const int n : channels) {
            const tools::TGeneratedChannel& channel = his.Channels[static_cast<std::size_t>(n - 1)];
            // Values too wide for their field count as missing and stay out of the aggregate, even
            // though the channel data has a number for them.
            std::vector<std::size_t> shown;  // the records whose value is not empty
            for (std::size_t i = at; i < end; ++i)
                if (Trimmed(plain.Rows[kept[i]][static_cast<std::size_t>(n)]) != "") shown.push_back(kept[i]);
            // Stays as it is when no record in the bucket has a value to show, giving an empty
            // field of full width.
            std::string text(12, ' ');
            if (!shown.empty()) {
                auto textOf = [&](std::size_t k) { return plain.Rows[k][static_cast<std::size_t>(n)]; };
                // Compares the values themselves and not their texts, which are rounded to the
                // digits shown and could make different values look equal.
                auto byValue = [&](std::size_t a, std::size_t b) { return ValueOf(channel, a) < ValueOf(channel, b); };
                if (c.Agg == "mean") {
                    // The mean is formed from unrounded values in the wider type and rounded once,
                    // when it is written. Averaging the shown texts could change the last digit.
                    long double sum = 0;
                    for (const std::size_t k : shown) sum += ValueOf(channel, k);
                    text = tools::ReferenceValueText(static_cast<double>(sum / static_cast<long double>(shown.size())));
                } else if (c.Agg == "min") {
                    // The smallest and the largest are real records, so their text is taken over
                    // from the plain table as it stands.
                    text = textOf(*std::min_element(shown.begin(), shown.end(), byValue));
                } else if (c.Agg == "max") {
                    text = textOf(*std::max_element(shown.begin(), shown.end(), byValue));
                } else {
                    // These are the first and last records with a value to show, which need not be
                    // the first and last of the bucket.
                    text = textOf(c.Agg == "first" ? shown.front() : shown.back());
                }
            }
            row.push_back(text);
        }
        rows.push_back(row);
        at = end;
    }
    return rows;
}

// Gives rows the form they have in CSV: values without padding and, if asked, with a comma in
// place of the point. The time in column 0 is copied untouched.
std::vector<TRow> CsvRowsOf(const std::vector<TRow>& rows, bool decimalComma) {
    std::vector<TRow> lines;
    for (const TRow& row : rows) {
        TRow line{row[0]};
        for (std::size_t i = 1; i < row.size(); ++i) {
            std::string value = Trimmed(row[i]);
            if (decimalComma) std::replace(value.begin(), value.end(), '.', ',');
            line.push_back(value);
        }
        lines.push_back(line);
    }
    return lines;
}

// A workbook as the test reads it: its sheets' names, each sheet's header,
// and the rows of all sheets one after the other, each its time (the
// serial date, to the millisecond) and the cells' texts ("" where there
// is no cell).
struct TBook {
    std::string Failure;  // of the archive; empty when it is sound
    std::map<std::string, std::string> Members;
    std::vector<std::string> SheetNames;
    std::vector<TRow> Headers;
    // Runs parallel to Rows: entry k is the time of row k, in milliseconds from 1899-12-30.
    std::vector<std::int64_t> Ms;
    std::vector<TRow> Rows;
};

// The text between `open`'s end and the next `close` from `at`, moving `at` past it.
std::string Between(const std::string& xml, std::size_t& at, const std::string& open, const std::string& close) {
    // Works as a cursor through the text: repeated calls with the same `at` give one match after
    // another. When there are no more, `at` becomes npos and the text is empty, so callers must
    // look at `at` to tell that from an empty match.
    const std::size_t begin = xml.find(open, at);
    if (begin == std::string::npos) return at = std::string::npos, "";
    const std::size_t end = xml.find(close, begin + open.size());
    at = end + close.size();
    return xml.substr(begin + open.size(), end - begin - open.size());
}

// Column letters of a cell reference ("AB12") as a number from 0.
std::size_t ColumnOf(const std::string& reference) {
    // Counts in base 26 with A as 1 and stops at the first digit. For "AB12" that is 1, then 1 *
    // 26 + 2 = 28, and the final step down to a count from 0 gives 27.
    std::size_t column = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    }
    return column - 1;
}

// The cells of one <row>: in order, or at the column their reference names.
TRow CellsOf(const std::string& row, std::size_t columns) {
    // Starts with an empty text for each column, so a column without a cell reads as "" and the
    // row keeps its full width.
    TRow cells(columns);
    std::size_t column = 0;
    for (std::size_t at = 0; (at = row.find("<c", at)) != std::string::npos;) {
        const std::size_t tagEnd = row.find('>', at);
        const std::string tag = row.substr(at, tagEnd - at);
        // The attribute's name and opening quote take four characters, and the column letters
        // follow. A cell without a reference falls in the column after the one before it.
        if (const std::size_t r = tag.find(" r=\""); r != std::string::npos) column = ColumnOf(tag.substr(r + 4));
        std::size_t inner = tagEnd;
        // Text cells written inline keep their content in a t element, numbers in a v element.
        // Searching from the end of the opening tag also moves `inner` past the content, to where
        // the next cell is looked for.
        const std::string value = tag.find("inlineStr") != std::string::npos ? Between(row, inner, "<t>", "</t>")
                                                                             : Between(row, inner, "<v>", "</v>");
        if (column < columns) cells[column] = value;
        ++column;
        at = inner;
    }
    return cells;
}

// Reads a workbook by plain text search, which suffices for the few elements looked at. Damage to
// the archive is not reported here but handed back in Failure, and callers check it.
TBook ReadBook(const std::string& path) {
    TBook book;
    const testkit::TZipContents zip = testkit::ReadZip(testkit::ReadBytes(path));
    book.Failure = zip.Failure;
    for (const testkit::TZipEntry& entry : zip.Entries) book.Members[entry.Name] = entry.Data;
    // The map's index operator adds an empty text for a member that is not there. A broken archive
    // then gives a book without sheets, and the comparisons that follow fail on that.
    const std::string& workbook = book.Members["xl/workbook.xml"];
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string name = Between(workbook, at, "<sheet name=\"", "\"");
        // The last turn finds nothing and returns an empty name, which must not be counted as a
        // sheet.
        if (at != std::string::npos) book.SheetNames.push_back(name);
    }
    for (std::size_t sheet = 1; sheet <= book.SheetNames.size(); ++sheet) {
        const std::string& xml = book.Members["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
        std::size_t at = 0;
        // The range gives the table's width, including columns that stay empty in some rows.
        // "A1:D11" leaves "D11", which is column 3 counted from 0 and so 4 columns.
        const std::string dimension = Between(xml, at, "<dimension ref=\"A1:", "\"");
        const std::size_t columns = ColumnOf(dimension) + 1;
        bool header = true;
        for (at = 0; at != std::string::npos;) {
            const std::string row = Between(xml, at, "<row r=", "</row>");
            if (at == std::string::npos) break;
            // Drops what is left of the opening row tag, so the search for cells starts at the
            // first one.
            TRow cells = CellsOf(row.substr(row.find('>') + 1), columns);
            // Each sheet starts with its own header row, so the flag is set anew for each and
            // headers do not get mixed into the data.
            if (header) {
                book.Headers.push_back(cells);
                header = false;
                continue;
            }
            // A serial date counts days, with the time as a fraction. Multiplying by the
            // milliseconds of a day and rounding removes the small error that the fraction
            // carries.
            book.Ms.push_back(std::llround(std::stod(cells[0]) * 86'400'000.0));
            // The time now lives in Ms, which leaves value i of the table at index i - 1 of the
            // row.
            cells.erase(cells.begin());
            book.Rows.push_back(cells);
        }
    }
    return book;
}

// A serial date's time as the table shows it: "yyyy/mm/dd hh:nn:ss".
std::string TimeTextOf(std::int64_t ms) {
    using namespace std::chrono;
    // Splits off whole days and lets the calendar types do the month and leap-year work, counting
    // from the day that serial number 0 stands for.
    const sys_days day = sys_days(1899y / December / 30) + days(ms / 86'400'000);
    const year_month_day date(day);
    // Milliseconds are cut off, not rounded: a record at 500 ms shows the second it falls in, as
    // in the table.
    const std::int64_t second = ms % 86'400'000 / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return text;
}

// Checks a workbook's rows against the table's: the times as the time
// texts show them, each value a number equal to its text, no cell where the
// table leaves a value empty.
void ExpectBookRows(const TBook& book, const std::vector<TRow>& expected) {
    // Row k is read from both sides below, so different counts end the check here.
    ASSERT_EQ(book.Rows.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(TimeTextOf(book.Ms[k]), expected[k][0]);
        // The workbook row has lost its time column and is one shorter than the expected row.
        ASSERT_EQ(book.Rows[k].size() + 1, expected[k].size());
        for (std::size_t i = 1; i < expected[k].size(); ++i) {
            const std::string text = Trimmed(expected[k][i]);
            const std::string& cell = book.Rows[k][i - 1];
            if (text.empty()) {
                EXPECT_EQ(cell, "") << i;
            } else {
                // An empty text would make std::stod throw and hide which cell was missing.
                ASSERT_FALSE(cell.empty()) << i;
                // Numbers are compared, not texts, since a workbook may write 1 where the table
                // shows 1.0000. The two must read as exactly the same double.
                EXPECT_EQ(std::stod(cell), std::stod(text)) << i << ": " << cell << " for " << text;
            }
        }
    }
}

// 3 channels from 23:58:30 at one-second steps, past midnight: channel 2
// reaches values a 12-character field cannot show, so buckets hold empty
// values and some have nothing else.
tools::TGeneratedHis MidnightHis(std::uint32_t samples = 200, std::uint32_t interval = 256) {
    // The default of 200 records at one a second runs from 23:58:30 to 00:01:49, with 90 records
    // before midnight and 110 from midnight on.
    tools::TGeneratedHis his = testkit::SmallHis(3, samples, 7);
    his.Hour = 23, his.Minute = 58, his.Second = 30;
    // The interval counts 1/256 of a second: 256 is one second, 128 half a second, and 0 puts all
    // records at the same time.
    his.SampleInterval = interval;
    his.Channels[1].Low = -3e12f, his.Channels[1].High = 3e12f;
    return his;
}

// The outcome together with what was reported on the way, so a test can check both after a single
// run.
struct TShaped {
    TConversionOutcome Outcome;
    testkit::TRecordedReport Report;
};

// Writes the recording, then converts it with the options as parsed from text. The outcome is
// handed back unchecked because some tests expect a failure. Calling it again with the same folder
// replaces "in.HIS" and leaves earlier tables there.
TShaped Shape(const TTempDir& dir, const tools::TGeneratedHis& his, const std::vector<std::string>& options,
              const std::string& table = "out.dbf") {
    tools::WriteHisFile(dir.File("in.HIS"), his);
    TShaped run;
    run.Outcome = RunConversion(dir.File("in.HIS"), dir.File(table), ShapeOf(options), run.Report.Operations());
    return run;
}

// The cases lie at the edges: range ends exactly on a record, a range without records, buckets
// that start before the range does, and a last bucket that is not full. Buckets of 7 hours do not
// divide a day, so they show that counting starts again at midnight instead of running on from
// 21:00 to 04:00.
const std::vector<TCase> Cases = {
    {"all of it, channel by channel", "", "", {}, 0, "mean", {"--iso-time"}},
    {"from and to exactly on records", "2004/10/20 23:59:10", "2004/10/21 00:00:40", {}, 0, "mean", {}},
    {"a range beyond the recording", "2004/10/21 01:00:00", "", {}, 0, "mean", {}},
    {"a range of one record, in a bucket of a minute", "2004/10/20 23:59:10", "2004/10/20 23:59:11", {}, 60, "mean",
     {}},
    {"channels 1 and 3", "", "", {1, 3}, 0, "mean", {}},
    {"mean of 10 s with empty values", "", "", {}, 10, "mean", {}},
    {"mean of 1 min across midnight, last bucket part filled", "", "", {}, 60, "mean", {}},
    {"min", "", "", {}, 60, "min", {}},
    {"max", "", "", {}, 7, "max", {}},
    {"first", "", "", {2, 3}, 60, "first", {}},
    {"last", "2004/10/20 23:59:59", "", {}, 60, "last", {}},
    {"7 h: the 21:00 bucket ends at midnight", "", "", {}, 7 * 3600, "mean", {}},
    {"a range starting within a bucket", "2004/10/20 23:58:45", "2004/10/21 00:00:20", {1}, 30, "max", {}},
};

}  // namespace

// Runs each case through the dBase, CSV and workbook writers and holds the three results against
// the same expected rows. A difference in one format alone points to its writer, one in all of
// them to the choosing and aggregating.
TEST(TableConversion, RowsAreThePlainRowsChosenAndAggregated) {
    const tools::TGeneratedHis his = MidnightHis();
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TRow> expected = ExpectedRows(his, c);
        // Kept from before the ISO change below. A workbook stores times as numbers, and
        // ExpectBookRows turns them back into the slashed form whatever the display format is.
        const std::vector<TRow> slashed = expected;
        const bool iso = std::find(c.More.begin(), c.More.end(), "--iso-time") != c.More.end();
        // The ISO form differs in three characters, at positions 4, 7 and 10: "2004/10/20
        // 23:58:30" becomes "2004-10-20T23:58:30".
        if (iso)
            for (TRow& row : expected) row[0][4] = row[0][7] = '-', row[0][10] = 'T';
        TTempDir dir;
        TShaped run = Shape(dir, his, OptionsOf(c));
        ASSERT_EQ(run.Outcome, TConversionOutcome::Converted);
        const TTable table = ParseDbf(testkit::ReadBytes(dir.File("out.dbf")));
        EXPECT_EQ(table.Rows, expected);
        const std::size_t channels = c.Channels.empty() ? his.Channels.size() : c.Channels.size();
        ASSERT_EQ(table.Names.size(), channels + 1);
        // Field names in the default style fill their 11 bytes with spaces. The parameter is a
        // copy, so the header keeps its unpadded names for the CSV and workbook checks.
        auto padded = [](std::string name) { return name.resize(11, ' '), name; };
        // Columns are named by the channel's number in the recording and not by position: channels
        // 1 and 3 give "CH 1" and "CH 3".
        TRow header{"Rec Time"};
        for (std::size_t i = 1; i <= channels; ++i)
            header.push_back("CH " + std::to_string(c.Channels.empty() ? static_cast<int>(i) : c.Channels[i - 1]));
        for (std::size_t i = 0; i <= channels; ++i) EXPECT_EQ(table.Names[i], padded(header[i]));

        std::vector<std::string> csv = OptionsOf(c);
        // The decimal comma brings the semicolon as its default separator, which is why the file
        // is split at ';' below.
        csv.insert(csv.end(), {"--format", "csv", "--decimal-comma"});
        TShaped text = Shape(dir, his, csv, "out.csv");
        ASSERT_EQ(text.Outcome, TConversionOutcome::Converted);
        const std::vector<TRow> lines = ParseCsv(testkit::ReadBytes(dir.File("out.csv")), ';');
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], header);
        EXPECT_EQ(std::vector<TRow>(lines.begin() + 1, lines.end()), CsvRowsOf(expected, true));

        std::vector<std::string> xlsx = OptionsOf(c);
        xlsx.insert(xlsx.end(), {"--format", "xlsx"});
        ASSERT_EQ(Shape(dir, his, xlsx, "out.xlsx").Outcome, TConversionOutcome::Converted);
        TBook book = ReadBook(dir.File("out.xlsx"));
        EXPECT_EQ(book.Failure, "");
        // The sheet takes its name from the recording, "in.HIS" without its extension, and so does
        // the title checked further down.
        EXPECT_EQ(book.SheetNames, std::vector<std::string>{"in"});
        EXPECT_EQ(book.Headers, std::vector<TRow>{header});
        ExpectBookRows(book, slashed);
        const std::string& styles = book.Members["xl/styles.xml"];
        // The time's look is a number format in the style sheet. The slashes and the T are escaped
        // there so that they show as plain characters.
        EXPECT_NE(styles.find(iso ? "yyyy-mm-dd\\Thh:mm:ss" : "yyyy\\/mm\\/dd hh:mm:ss"), std::string::npos);
        const std::string& core = book.Members["docProps/core.xml"];
        EXPECT_NE(core.find("<dc:title>in</dc:title>"), std::string::npos) << core;
        // The description gives the times of the first and last row. An empty table has neither,
        // so there must be no such element at all.
        if (expected.empty())
            EXPECT_EQ(core.find("<dc:description>"), std::string::npos) << core;
        else
            EXPECT_NE(core.find("<dc:description>" + expected.front()[0] + " - " + expected.back()[0] +
                                "</dc:description>"),
                      std::string::npos)
                << core;
    }
}

TEST(TableConversion, BucketsAndRangesHoldAcrossPieces) {
    // More records than one piece holds: buckets and range ends fall inside
    // pieces, and with no interval every record is in one bucket.
    struct Row {
        const char* Name;
        std::uint32_t Interval;
        TCase Case;
    } const rows[] = {
        {"1 min buckets over pieces", 256, {"", "", "", {}, 60, "mean", {}}},
        {"a range over pieces", 64, {"", "2004/10/20 23:59:00", "2004/10/21 00:20:05", {1, 3}, 0, "mean", {}}},
        {"one bucket of everything", 0, {"", "", "", {}, 3600, "mean", {}}},
        {"half-second records, 10 s maxima", 128, {"", "2004/10/20 23:59:31", "", {}, 10, "max", {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // 30,000 records last over eight hours at one a second, a little over two at four a
        // second, and no time at all with interval 0.
        const tools::TGeneratedHis his = MidnightHis(30'000, row.Interval);
        TTempDir dir;
        const std::vector<TRow> expected = ExpectedRows(his, row.Case);
        ASSERT_EQ(Shape(dir, his, OptionsOf(row.Case)).Outcome, TConversionOutcome::Converted);
        EXPECT_EQ(ParseDbf(testkit::ReadBytes(dir.File("out.dbf"))).Rows, expected);
        // A workbook's pieces are cut by rows: each must find its records.
        std::vector<std::string> xlsx = OptionsOf(row.Case);
        xlsx.insert(xlsx.end(), {"--format", "xlsx"});
        ASSERT_EQ(Shape(dir, his, xlsx, "out.xlsx").Outcome, TConversionOutcome::Converted);
        const TBook book = ReadBook(dir.File("out.xlsx"));
        ExpectBookRows(book, expected);
        // Records are at their milliseconds, buckets at their starts.
        const std::int64_t apart = row.Case.Every > 0 ? 1000 * row.Case.Every : 1000 * std::int64_t{row.Interval} / 256;
        // Applies where records are kept one by one and the interval is not 0. Indexing from 1
        // also keeps an empty book out of the loop.
        for (std::size_t k = 1; k < book.Ms.size() && row.Interval > 0; ++k)
            if (book.Ms[k] - book.Ms[k - 1] != apart && row.Case.Every == 0) {
                ADD_FAILURE() << "records " << k - 1 << " and " << k << " are " << book.Ms[k] - book.Ms[k - 1]
                              << " ms apart";
                // One wrong step is enough. Without leaving here, a shifted piece could report
                // thousands of failures.
                break;
            }
    }
}

// A range that starts before the recording, a list of all three channels and a split as long as
// the recording take nothing away. The result must equal the reference byte for byte, header
// included.
TEST(TableConversion, AShapeThatChangesNothingGivesThePlainTable) {
    const tools::TGeneratedHis his = MidnightHis(3000);
    const std::vector<unsigned char> plain = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--from", "2004/10/20 00:00:00"}, {"--channels", "1-3"}, {"--split-rows", "3000"}}) {
        SCOPED_TRACE(options[0]);
        TTempDir dir;
        ASSERT_EQ(Shape(dir, his, options).Outcome, TConversionOutcome::Converted);
        // A split table is numbered even if there is just one part, so the name is "out-1.dbf"
        // although its content is the plain table.
        EXPECT_EQ(testkit::ReadBytes(dir.File(options[0] == "--split-rows" ? "out-1.dbf" : "out.dbf")), plain);
    }
}

// The 20,000 records are split at different sizes. At 10,000 they fall exactly on the limit, and
// no empty third part may follow. At 3,333 six parts hold 19,998 and a seventh holds the last 2.
// In minutes there are 334 buckets, the first with 30 records, so parts of 70 rows make four full
// ones and one of 54.
TEST(TableConversion, SplitsIntoCompleteTablesOfAtMostNRecords) {
    const tools::TGeneratedHis his = MidnightHis(20'000);
    struct Row {
        std::vector<std::string> Options;
        std::uint64_t Rows;
        std::vector<std::string> Parts;
    } const rows[] = {
        {{"--split-rows", "10000"}, 10'000, {"out-1.dbf", "out-2.dbf"}},  // falls exactly on N
        {{"--split-rows", "6999"}, 6999, {"out-1.dbf", "out-2.dbf", "out-3.dbf"}},
        {{"--split-rows", "25000"}, 25000, {"out-1.dbf"}},
        {{"--split-rows", "70", "--every", "1min"}, 70, {"out-1.dbf", "out-2.dbf", "out-3.dbf", "out-4.dbf", "out-5.dbf"}},
        {{"--split-rows", "3333", "--format", "csv"}, 3333,
         {"out-1.csv", "out-2.csv", "out-3.csv", "out-4.csv", "out-5.csv", "out-6.csv", "out-7.csv"}},
        {{"--split-rows", "7000", "--format", "xlsx"}, 7000, {"out-1.xlsx", "out-2.xlsx", "out-3.xlsx"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Options[1]);
        TTempDir dir;
        // Rows that choose a format have it as their last option. Those for dBase end in a number
        // or a bucket length and match neither name.
        const bool csv = row.Options.back() == "csv";
        const bool xlsx = row.Options.back() == "xlsx";
        TShaped run = Shape(dir, his, row.Options, csv ? "out.csv" : xlsx ? "out.xlsx" : "out.dbf");
        ASSERT_EQ(run.Outcome, TConversionOutcome::Converted);
        std::vector<std::string> entries = row.Parts;
        entries.push_back("in.HIS");
        std::sort(entries.begin(), entries.end());
        // Comparing the whole folder also shows that no temporary file is left and no part too
        // many was written.
        EXPECT_EQ(dir.Entries(), entries);
        std::string messages;
        for (const std::string& part : row.Parts)
            messages.append(messages.empty() ? "" : "\n").append(ConvertedMessage(dir.File(part)));
        // The user gets one message for the whole split, with a line for each part, and not one
        // message after another.
        EXPECT_EQ(run.Report.Messages, std::vector<std::string>{messages});

        TCase whole{"", "", "", {}, 0, "mean", {}};
        // The limit counts rows of the table, so with buckets it applies to buckets and not to the
        // records inside them.
        whole.Every = row.Options.size() > 2 && row.Options[2] == "--every" ? 60 : 0;
        std::vector<TRow> expected = ExpectedRows(his, whole), joined;
        if (xlsx) {
            for (std::size_t p = 0; p < row.Parts.size(); ++p) {
                const TBook book = ReadBook(dir.File(row.Parts[p]));
                EXPECT_EQ(book.Failure, "");
                // Part p, counted from 0, starts at row p * Rows, so with 7,000 rows the third
                // workbook starts at row 14,000.
                const auto first = expected.begin() + static_cast<std::ptrdiff_t>(p * row.Rows);
                ExpectBookRows(book, std::vector<TRow>(first, std::min(first + static_cast<std::ptrdiff_t>(row.Rows),
                                                                       expected.end())));
            }
            continue;
        }
        for (std::size_t p = 0; p < row.Parts.size(); ++p) {
            const std::vector<unsigned char> bytes = testkit::ReadBytes(dir.File(row.Parts[p]));
            std::vector<TRow> part = csv ? ParseCsv(bytes, ',') : ParseDbf(bytes).Rows;
            if (csv) part.erase(part.begin());  // each part has its header row
            // Parts are full except perhaps the last, which has what remains. With 6,999 rows the
            // third part has 20,000 - 13,998 = 6,002.
            EXPECT_EQ(part.size(), std::min<std::uint64_t>(row.Rows, expected.size() - p * row.Rows));
            joined.insert(joined.end(), part.begin(), part.end());
        }
        // Putting the parts together must give the unsplit rows, so nothing is lost, repeated or
        // reordered where one part ends and the next begins.
        EXPECT_EQ(joined, csv ? CsvRowsOf(expected, false) : expected);
    }
}

TEST(TableConversion, AWorkbookPutsTheRowsPastASheetsOnFurtherSheets) {
    // One channel, a record a second: a sheet's worth and 3 more.
    tools::TGeneratedHis his = testkit::SmallHis(1, static_cast<std::uint32_t>(SpreadsheetRows + 3), 5);
    TTempDir dir;
    ASSERT_EQ(Shape(dir, his, {"--format", "xlsx", "--names", "portable"}, "out.xlsx").Outcome,
              TConversionOutcome::Converted);
    const TBook book = ReadBook(dir.File("out.xlsx"));
    EXPECT_EQ(book.Failure, "");
    // The second sheet repeats the name with a number, since sheet names must differ within a
    // workbook.
    EXPECT_EQ(book.SheetNames, (std::vector<std::string>{"in", "in (2)"}));
    EXPECT_EQ(book.Headers, (std::vector<TRow>{{"REC_TIME", "CH_1"}, {"REC_TIME", "CH_1"}}));
    ASSERT_EQ(book.Rows.size(), SpreadsheetRows + 3);
    // Every record once, in order, a second apart.
    for (std::size_t k = 1; k < book.Ms.size(); ++k)
        if (book.Ms[k] - book.Ms[k - 1] != 1000) {
            ADD_FAILURE() << "records " << k - 1 << " and " << k << " are not a second apart";
            break;
        }
    const std::string& second = book.Members.at("xl/worksheets/sheet2.xml");
    // Three records and the header make four rows, and time and one channel make two columns, so
    // the range ends at B4. The filter has to cover the same range.
    EXPECT_NE(second.find("<dimension ref=\"A1:B4\"/>"), std::string::npos);
    EXPECT_NE(second.find("<autoFilter ref=\"A1:B4\"/>"), std::string::npos);
    const std::vector<TRow> expected = ExpectedRows(his, {"", "", "", {}, 0, "mean", {}});
    ExpectBookRows(book, expected);
}

// Split parts take effect together or not at all. Here 300 records make three parts, and the
// second cannot replace the table already there.
TEST(TableConversion, APartThatCannotBePutInPlaceStopsThemAllAndTheOldOnesStay) {
    TTempDir dir;
    // One byte that no converted table could consist of, so an old file that was replaced is
    // noticed.
    const std::vector<unsigned char> old = {0x03};
    for (const char* part : {"out-1.dbf", "out-2.dbf", "out-3.dbf"}) testkit::WriteBytes(dir.File(part), old);
    std::filesystem::permissions(dir.File("out-2.dbf"), std::filesystem::perms::owner_read);  // refused, even by root
    const TShaped run = Shape(dir, MidnightHis(300), {"--split-rows", "100"});
    EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
    EXPECT_EQ(run.Report.Messages, std::vector<std::string>{OutputErrorMessage(dir.File("out-2.dbf"))});
    EXPECT_EQ(run.Report.Causes, std::vector<std::string>{"putting the table in place of <" + dir.File("out-2.dbf") +
                                                          ">: it is read-only; " + PartsLeftCause()});
    // The first part could have been put in place before the trouble with the second, yet it too
    // must still hold its old content.
    for (const char* part : {"out-1.dbf", "out-2.dbf", "out-3.dbf"}) EXPECT_EQ(testkit::ReadBytes(dir.File(part)), old);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out-1.dbf", "out-2.dbf", "out-3.dbf"}));
}

TEST(TableConversion, AStopBeforeThePartsArePutInPlaceLeavesTheOldOnes) {
    // Stopping has to clean up in both modes. An unnamed file vanishes when it is closed, while a
    // named one has to be removed.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files where the system has them" : "named temporary files");
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), MidnightHis(300));
        const std::vector<unsigned char> old = {0x03};
        for (const char* part : {"out-1.dbf", "out-2.dbf", "out-3.dbf"}) testkit::WriteBytes(dir.File(part), old);
        // How often a whole run asks: the last time is once all parts are written.
        int asks = 0;
        {
            // The counting run completes and writes its parts, so it works in a folder of its own
            // and leaves the old tables in `dir` untouched.
            TTempDir counted;
            tools::WriteHisFile(counted.File("in.HIS"), MidnightHis(300));
            testkit::TRecordedReport recorded;
            TConversionReport report = recorded.Operations();
            // Counting up from 0, the number is not below 0, so the run is told to go on each time
            // while its questions are counted.
            report.StopRequested = [&] { return ++asks < 0; };
            RunConversion(counted.File("in.HIS"), counted.File("out.dbf"), ShapeOf({"--split-rows", "100"}),
                                report);
        }
        // With fewer than two questions the first and the last would be the same moment, and the
        // two stops below would test one thing twice.
        ASSERT_GE(asks, 2);
        for (const int stopAt : {1, asks}) {  // while the parts are written, and once all are
            testkit::TRecordedReport recorded;
            TConversionReport report = recorded.Operations();
            int asked = 0;
            // True for a single question, the one with the chosen number. The count starts again
            // for each run.
            report.StopRequested = [&] { return ++asked == stopAt; };
            host::AllowUnnamedFiles(unnamed);
            EXPECT_EQ(
                RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), ShapeOf({"--split-rows", "100"}), report),
                TConversionOutcome::Stopped);
            // The setting outlives the call, so it is put back before the checks and does not
            // affect later tests.
            host::AllowUnnamedFiles(true);
            // A stop was asked for by the user, so it is not reported as an error or as anything
            // else.
            EXPECT_EQ(recorded.Messages, std::vector<std::string>{});
            for (const char* part : {"out-1.dbf", "out-2.dbf", "out-3.dbf"})
                EXPECT_EQ(testkit::ReadBytes(dir.File(part)), old);
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out-1.dbf", "out-2.dbf", "out-3.dbf"}));
        }
    }
}

// Without unnamed files the parts are written as "Buffer.dump", "Buffer-2.dump" and so on until
// they can be renamed. Leftovers under such names go as far as the numbering is unbroken: number 4
// is removed although this run needs three, while 6, beyond the missing 5, stays.
TEST(TableConversion, PartsWaitUnderTheirOwnTemporaryNamesWhereFilesHaveNoUnnamedForm) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), MidnightHis(300));
    // Left by a split that was killed: they go, and only they.
    for (const char* stale : {"Buffer.dump", "Buffer-2.dump", "Buffer-3.dump", "Buffer-4.dump", "Buffer-6.dump"})
        testkit::WriteBytes(dir.File(stale), {1});
    testkit::TRecordedReport recorded;
    TConversionReport report = recorded.Operations();
    std::vector<std::string> waiting;
    report.StopRequested = [&] {
        // Overwritten at each question, so after the run it holds the folder as it was at the last
        // one.
        waiting = dir.Entries();
        return false;
    };
    host::AllowUnnamedFiles(false);
    EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), ShapeOf({"--split-rows", "100"}), report),
              TConversionOutcome::Converted);
    host::AllowUnnamedFiles(true);
    // The last look before they are put in place.
    EXPECT_EQ(waiting, (std::vector<std::string>{"Buffer-2.dump", "Buffer-3.dump", "Buffer-6.dump", "Buffer.dump",
                                                 "in.HIS"}));
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"Buffer-6.dump", "in.HIS", "out-1.dbf", "out-2.dbf", "out-3.dbf"}));
}

TEST(TableConversion, ASplitIntoManyPartsHoldsThemAllUntilTheyArePutInPlace) {
    // More parts than a run keeps unnamed files open for: the rest wait
    // under their temporary names.
    TTempDir dir;
    const tools::TGeneratedHis his = MidnightHis(600);
    // 600 records at 2 a part make 300 parts.
    TShaped run = Shape(dir, his, {"--split-rows", "2"});
    ASSERT_EQ(run.Outcome, TConversionOutcome::Converted);
    std::vector<std::string> entries{"in.HIS"};
    for (int part = 1; part <= 300; ++part) entries.push_back("out-" + std::to_string(part) + ".dbf");
    // The list was built by number, but the folder's is in text order, where "out-10.dbf" comes
    // before "out-2.dbf".
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(dir.Entries(), entries);
    const std::vector<TRow> expected = ExpectedRows(his, {"", "", "", {}, 0, "mean", {}});
    // Looks at both ends and at two neighbours in the middle. Part 257 must hold records 512 and
    // 513, counted from 0, so a part stored under the wrong name would show.
    for (const int part : {1, 256, 257, 300}) {
        const std::vector<TRow> rows = ParseDbf(testkit::ReadBytes(dir.File("out-" + std::to_string(part) + ".dbf"))).Rows;
        EXPECT_EQ(rows, std::vector<TRow>(expected.begin() + 2 * (part - 1), expected.begin() + 2 * part)) << part;
    }
}

TEST(TableConversion, PortableNamesArePaddedWithZeroBytes) {
    TTempDir dir;
    ASSERT_EQ(Shape(dir, MidnightHis(10), {"--names", "portable", "--channels", "2-3"}).Outcome,
              TConversionOutcome::Converted);
    const TTable table = ParseDbf(testkit::ReadBytes(dir.File("out.dbf")));
    // The length is given with each name because a string built from the literal alone would end
    // at its first zero byte, and the padding would not be compared.
    EXPECT_EQ(table.Names, (std::vector<std::string>{std::string("REC_TIME\0\0\0", 11), std::string("CH_2\0\0\0\0\0\0\0", 11),
                                                     std::string("CH_3\0\0\0\0\0\0\0", 11)}));
    ASSERT_EQ(Shape(dir, MidnightHis(10), {"--names", "portable", "--format", "csv"}, "out.csv").Outcome,
              TConversionOutcome::Converted);
    // In CSV the portable names stand without padding, so the zero bytes belong to the dBase
    // header alone.
    EXPECT_EQ(ParseCsv(testkit::ReadBytes(dir.File("out.csv")), ',')[0], (TRow{"REC_TIME", "CH_1", "CH_2", "CH_3"}));
}

TEST(TableConversion, CsvQuotesFieldsThatHoldTheSeparator) {
    tools::TGeneratedHis his = testkit::SmallHis(2, 2);
    // The raw samples 0 and 65535 are the ends of the scale, so the two records show exactly the
    // channel's low and high value, here -1 and 1.
    his.Channels[0] = {-1, 1, {0, 65535}};
    his.Channels[1] = {0, 1e13f, {0, 65535}};  // 1e13 cannot be shown: an empty field
    // Each row's separator also occurs inside fields. With a comma the numbers need quotes and the
    // header does not; with a space it is the other way round. The ISO time has no space and can
    // stay bare.
    const struct {
        const char* What;
        std::vector<std::string> Options;
        std::string Csv;
    } rows[] = {
        {"a comma in the numbers and between the fields",
         {"--format", "csv", "--decimal-comma", "--delimiter", ","},
         "Rec Time,CH 1,CH 2\r\n"
         "2004/10/20 14:05:00,\"-1,0000\",\"0,0000\"\r\n"
         "2004/10/20 14:05:01,\"1,0000\",\r\n"},
        {"a space in the names and between the fields",
         {"--format", "csv", "--delimiter", " ", "--iso-time"},
         "\"Rec Time\" \"CH 1\" \"CH 2\"\r\n"
         "2004-10-20T14:05:00 -1.0000 0.0000\r\n"
         "2004-10-20T14:05:01 1.0000 \r\n"},
    };
    TTempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        ASSERT_EQ(Shape(dir, his, row.Options, "out.csv").Outcome, TConversionOutcome::Converted);
        const std::vector<unsigned char> bytes = testkit::ReadBytes(dir.File("out.csv"));
        // The raw text is compared, since reading it through ParseCsv would accept needless
        // quotes. The empty last value still has its separator before it, so each line has the
        // same number of fields.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.Csv);
    }
}

// The name differs from the temporary file's in case alone and is refused all the same. On a file
// system that ignores case both would be one file, and the table would be written over itself.
TEST(TableConversion, ATableNamedLikeTheTemporaryFileIsRefused) {
    TTempDir dir;
    const TShaped run = Shape(dir, MidnightHis(10), {"--format", "csv"}, "BUFFER.dump");
    EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
    EXPECT_EQ(run.Report.Messages, std::vector<std::string>{OutputErrorMessage(dir.File("BUFFER.dump"))});
    ASSERT_EQ(run.Report.Causes.size(), 1u);
    EXPECT_NE(run.Report.Causes[0].find("\"Buffer.dump\" is the name of the temporary file"), std::string::npos);
    // The refusal comes before anything is created, so the folder holds the recording and nothing
    // else.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
}

// Channel 2 exists and channel 4 does not. One missing channel refuses the run as a whole instead
// of giving a table with the others. The option itself is valid, as the number of channels becomes
// known from the file, which is why the outcome concerns the history file.
TEST(TableConversion, AChannelTheFileLacksIsNamedAndNothingIsWritten) {
    TTempDir dir;
    TShaped run = Shape(dir, MidnightHis(10), {"--channels", "2,4"});
    EXPECT_EQ(run.Outcome, TConversionOutcome::HistoryUnreadable);
    EXPECT_EQ(run.Report.Messages, std::vector<std::string>{HistoryFileMessage(
                                       dir.File("in.HIS"), "it has no channel 4 (its channels are 1-3)")});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
}

TEST(TableConversion, GaugeShowsThePercentagesThatTheKeptRecordsReach) {
    // As the plain run's gauge: every whole percentage that a count of the
    // kept records reaches, and no other.
    const tools::TGeneratedHis his = MidnightHis(10);
    struct Row {
        std::vector<std::string> Options;
        // Fractions are cut off: three kept records give 33, 66 and 100. The range from second 33
        // up to, but not including, 36 keeps three of the ten records, and they alone count as the
        // whole.
        std::vector<std::string> Percentages;
    } const rows[] = {
        {{"--channels", "2"}, {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {{"--from", "2004/10/20 23:58:33", "--to", "2004/10/20 23:58:36", "--format", "csv"}, {"33", "66", "100"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Options[0]);
        TTempDir dir;
        const std::string table = row.Options.back() == "csv" ? "out.csv" : "out.dbf";
        TShaped run = Shape(dir, his, row.Options, table);
        ASSERT_EQ(run.Outcome, TConversionOutcome::Converted);
        std::vector<std::string> expected{"show"};
        expected.insert(expected.end(), row.Percentages.begin(), row.Percentages.end());
        // At the end the gauge goes back to 0 and is hidden before the message appears, so the
        // order of the events is tested along with their values.
        expected.insert(expected.end(), {"0", "hide", "message: " + ConvertedMessage(dir.File(table))});
        EXPECT_EQ(run.Report.Events, expected);
    }
}

TEST(TableConversion, TheTablesPathIsCheckedBeforeTheHistoryFileIsRead) {
    // One run, one order, whatever the shape: a table that may not be
    // written there fails the run before the history file is looked at.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"--format", "csv"}, {"--split-rows", "5"}}) {
        SCOPED_TRACE(options.empty() ? "plain" : options[0]);
        TTempDir dir;
        testkit::TRecordedReport report;
        const std::string table = dir.File("BUFFER.dump");
        // For a split the names to check are the parts', so the refusal must name the first part
        // and not the table as given.
        const bool split = !options.empty() && options[0] == "--split-rows";
        const std::string refused = split ? TablePartPath(table, 1) : table;  // "BUFFER-1.dump"
        const TConversionOutcome outcome =
            RunConversion(dir.File("missing.HIS"), table, ShapeOf(options), report.Operations());
        // The history file does not exist either, so this outcome shows which of the two was
        // looked at first.
        EXPECT_EQ(outcome, TConversionOutcome::OutputFailed);
        EXPECT_EQ(report.Messages, std::vector<std::string>{OutputErrorMessage(refused)});
        EXPECT_TRUE(dir.Entries().empty());
    }
}
