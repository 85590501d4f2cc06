/*
 * Checks what the command line turns table-shaping options into, and how output names follow from
 * the chosen format. The option tests hand argument lists to cli::ParseArguments and look at
 * either the resulting shape or the cause of the refusal. The naming tests call the path functions
 * directly, where the format picks the extension and a part number goes in front of it. No state
 * is shared between the tests, so they can run in any order.
 */
#include "Arguments.h"
#include "CauseOf.h"
#include "ShapeOptions.h"
#include "TableNames.h"

#include <gtest/gtest.h>

using cli::TArguments;
using conversion::TAggregate;
using conversion::TTableFormat;

// One long command line shows that the options do not disturb each other. It mixes "--from=value"
// with "--to value", and a slashed time with a dashed one joined by T, so both spellings must lead
// to the same kind of result.
TEST(ShapeOptions, CombineWithEachOtherAndTheRestOfTheCommandLine) {
    const auto parsed = cli::ParseArguments({"-o", "out", "--from=2004/01/01 00:00:00", "--to", "2004-01-02T00:00:00",
                                             "--channels", "3,1", "--every", "1min", "--agg", "max", "--split-rows",
                                             "100", "--format", "csv", "--decimal-comma", "--iso-time", "--names",
                                             "portable", "a.HIS", "b.HIS"});
    // A failed parse holds no arguments to look at, so the test ends here and shows the cause
    // instead of going on to dereference it.
    ASSERT_TRUE(parsed) << parsed.Fault().Cause;
    const conversion::TTableShape& shape = parsed->Shaping.Shape;
    EXPECT_EQ(parsed->Inputs, (std::vector<std::string>{"a.HIS", "b.HIS"}));
    EXPECT_EQ(parsed->OutputFolder, "out");
    EXPECT_TRUE(shape.HasFrom && shape.HasTo);
    // From midnight on 1 January to midnight on 2 January is 24 * 3600 = 86,400 seconds. Taking
    // the difference checks both time forms without relying on the day the seconds are counted
    // from.
    EXPECT_EQ(shape.ToSecond - shape.FromSecond, 86'400);
    // The list was typed as "3,1", so the parser puts channels into ascending order and the order
    // typed does not reach the table.
    EXPECT_EQ(shape.Channels, (std::vector<int>{1, 3}));
    EXPECT_EQ(shape.EverySeconds, 60);
    EXPECT_EQ(shape.Aggregate, TAggregate::Max);
    EXPECT_EQ(shape.SplitRows, 100u);
    EXPECT_EQ(shape.Format, TTableFormat::Csv);
    EXPECT_EQ(shape.Delimiter, ';');  // the decimal comma's default
    EXPECT_TRUE(shape.DecimalComma && shape.IsoTime);
    EXPECT_EQ(shape.Names, conversion::TFieldNames::Portable);
    EXPECT_FALSE(shape.IsPlain());

    // With no options the shape must report itself plain, the counterpart of the check above.
    const auto plain = cli::ParseArguments({"a.HIS"});
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->Shaping.Shape.IsPlain());
    // The C++ literal is a backslash followed by the letter t, two characters as a shell would
    // pass them, and it must become one tab character. The aggregate was not given and stays at
    // the mean.
    const auto tab = cli::ParseArguments({"--format", "csv", "--delimiter", "\\t", "a.HIS"});
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Shaping.Shape.Delimiter, '\t');
    EXPECT_EQ(tab->Shaping.Shape.Aggregate, TAggregate::Mean);
    const auto book = cli::ParseArguments({"--format=xlsx", "a.HIS"});
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Shaping.Shape.Format, TTableFormat::Xlsx);
    // Naming a format other than the default is enough to make a shape not plain, even with no
    // range, channels or buckets.
    EXPECT_FALSE(book->Shaping.Shape.IsPlain());
}

TEST(ShapeOptions, ADateAloneIsThatDaysMidnight) {
    // 2004-01-01 00:00:00 in seconds from 1899-12-30.
    constexpr std::int64_t Day = 37'987LL * 86'400;
    const auto parsed = cli::ParseArguments({"--from", "2004-01-01", "--to=2004/01/02", "a.HIS"});
    ASSERT_TRUE(parsed) << parsed.Fault().Cause;
    const conversion::TTableShape& shape = parsed->Shaping.Shape;
    EXPECT_TRUE(shape.HasFrom && shape.HasTo);
    // Day comes to 3,282,076,800, which is more than a signed 32-bit integer holds, so these
    // seconds have to stay 64-bit throughout.
    EXPECT_EQ(shape.FromSecond, Day);
    EXPECT_EQ(shape.ToSecond, Day + 86'400);
}

// Covers values that are wrong by themselves and options that are wrong together, such as --agg
// without --every. A range whose ends are equal is refused too: "2004-01-01" means midnight, the
// same second as the --to given with it. The messages quote times as typed, not in a normalised
// form.
TEST(ShapeOptions, BadValuesAreUsageErrorsNamingTheOption) {
    struct Row {
        std::vector<std::string> Args;
        // The start of the expected message. Some rows give just the option's name, which leaves
        // the rest of the wording free to change.
        const char* Says;
    } const rows[] = {
        {{"--from", "yesterday"}, "--from: \"yesterday\" is not a time"},
        {{"--to", "2004/13/01 00:00:00"}, "--to: "},
        {{"--channels", "0"}, "--channels: \"0\""},
        {{"--every", "1d"}, "--every: \"1d\""},
        {{"--agg", "median", "--every", "1h"}, "--agg: \"median\" is not one of mean, min, max, first, last"},
        {{"--agg", "min"}, "--agg needs --every"},
        {{"--split-rows", "0"}, "--split-rows: \"0\""},
        {{"--split-rows", "4294967296"}, "--split-rows: "},
        {{"--format", "ods"}, "--format: \"ods\" is not csv, dbf or xlsx"},
        {{"--format", "xlsx", "--decimal-comma"}, "--decimal-comma needs --format csv"},
        {{"--format", "csv", "--delimiter", "\""}, "--delimiter: "},
        {{"--format", "csv", "--delimiter", ";;"}, "--delimiter: "},
        {{"--delimiter", ";"}, "--delimiter needs --format csv"},
        {{"--decimal-comma"}, "--decimal-comma needs --format csv"},
        {{"--names", "short"}, "--names: \"short\" is not portable"},
        {{"--iso-time=yes"}, "--iso-time takes no value"},
        {{"--from", "2004/01/01 09:00:00", "--to", "2004/01/01 08:00:00"},
         "--from \"2004/01/01 09:00:00\" is not before --to \"2004/01/01 08:00:00\""},
        {{"--to=2004/01/01 00:00:00", "--from", "2004-01-01"},
         "--from \"2004-01-01\" is not before --to \"2004/01/01 00:00:00\""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.Args;
        // The input file makes the command line otherwise complete, so a refusal can come from the
        // options alone.
        args.push_back("a.HIS");
        const std::string error = testkit::CauseOf(cli::ParseArguments(args));
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test. An accepted command line has no cause, and the empty text fails it as well.
        EXPECT_EQ(error.rfind(row.Says, 0), 0u) << error;
    }
    // This case stands outside the table because the loop appends "a.HIS", which --every would
    // then take as its value.
    EXPECT_EQ(testkit::CauseOf(cli::ParseArguments({"a.HIS", "--every"})), "--every needs a value");
}

// TablePathInFormat replaces the extension to suit the format, and TablePartPath puts "-n" between
// the stem and the extension. With the default shape the dBase name comes back unchanged.
TEST(ShapeOptions, CsvTablesAreNamedCsvAndWorkbooksXlsx) {
    conversion::TTableShape csv;
    csv.Format = TTableFormat::Csv;
    EXPECT_EQ(conversion::TablePathInFormat("out/run1.dbf", csv), "out/run1.csv");
    conversion::TTableShape book;
    book.Format = TTableFormat::Xlsx;
    EXPECT_EQ(conversion::TablePathInFormat("out/run1.dbf", book), "out/run1.xlsx");
    EXPECT_EQ(conversion::TablePartPath("out/run1.xlsx", 3), "out/run1-3.xlsx");
    EXPECT_EQ(conversion::TablePathInFormat("out/run1.dbf", {}), "out/run1.dbf");
    EXPECT_EQ(conversion::TablePartPath("out/run1.dbf", 1), "out/run1-1.dbf");
    EXPECT_EQ(conversion::TablePartPath("out/run1.csv", 12), "out/run1-12.csv");
    // The dot belongs to the folder "out.d", so the file has no extension and the number goes at
    // the very end. The next case treats a leading dot the same way.
    EXPECT_EQ(conversion::TablePartPath("out.d/run", 2), "out.d/run-2");
    EXPECT_EQ(conversion::TablePartPath(".dbf", 2), ".dbf-2");
}

// The name after the input is the table's, and its extension must not contradict the format. Case
// is ignored ("T.DBF", "t.Csv"), and the last extension is what counts, so "t.csv.bak" passes.
// Unrelated extensions pass too, and so does a folder given with -o. The name suggested in a
// refusal keeps the folder, as in "data.d/t.dbf".
TEST(ShapeOptions, AnOutNamedForTheOtherFormatIsAUsageError) {
    struct Row {
        std::vector<std::string> Args;
        const char* Says;  // "" when it is taken
    } const rows[] = {
        {{"--format", "csv", "a.HIS", "tab.dbf"},
         "the table tab.dbf is named as a dBase table, but --format csv writes CSV text; name it tab.csv, or leave "
         "out --format csv for a dBase table"},
        {{"--format", "csv", "--split-rows", "10", "a.HIS", "out/T.DBF"}, "name it out/T.csv,"},
        {{"a.HIS", "t.csv"},
         "the table t.csv is named as CSV text, but a dBase table is written; name it t.dbf, or give --format csv "
         "for CSV text"},
        {{"--format", "dbf", "a.HIS", "data.d/t.Csv"}, "name it data.d/t.dbf,"},
        {{"--format", "csv", "a.HIS", "t.csv"}, ""},
        {{"--format", "csv", "a.HIS", "t.txt"}, ""},
        {{"--format", "csv", "a.HIS", "t"}, ""},
        {{"--format", "csv", "a.HIS", "dbf.d/t"}, ""},
        {{"--format", "csv", "a.HIS", ".dbf"}, ""},  // a name without an extension
        {{"a.HIS", "t.DBF"}, ""},
        {{"a.HIS", "t.csv.bak"}, ""},
        {{"--format", "csv", "-o", "out.dbf", "a.HIS"}, ""},
        {{"a.HIS", "t.xlsx"},
         "the table t.xlsx is named as a workbook, but a dBase table is written; name it t.dbf, or give --format xlsx "
         "for a workbook"},
        {{"--format", "csv", "a.HIS", "t.XLSX"},
         "the table t.XLSX is named as a workbook, but --format csv writes CSV text; name it t.csv, or give --format "
         "xlsx for a workbook"},
        {{"--format", "xlsx", "a.HIS", "t.dbf"},
         "the table t.dbf is named as a dBase table, but --format xlsx writes a workbook; name it t.xlsx, or leave "
         "out --format xlsx for a dBase table"},
        {{"--format", "xlsx", "a.HIS", "t.csv"}, "name it t.xlsx, or give --format csv for CSV text"},
        {{"--format", "xlsx", "a.HIS", "t.xlsx"}, ""},
        {{"--format", "xlsx", "a.HIS", "t.xls"}, ""},
    };
    for (const Row& row : rows) {
        const std::string error = testkit::CauseOf(cli::ParseArguments(row.Args));
        const std::string says = row.Says;
        // This check carries the rows that are to be accepted: searching for an empty text
        // succeeds at position 0 in whatever message there is, so the next line alone would let a
        // wrong refusal through.
        EXPECT_EQ(error.empty(), says.empty()) << error;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

// The parts are named after the name the table gets on the disk: Windows
// stores "T.dbf." and "T.dbf " as "T.dbf".
TEST(ShapeOptions, PartsAreNamedAfterTheNameAsItIsStored) {
    // The rows differ by platform because trailing dots and spaces are dropped on Windows before
    // the extension is looked for. On POSIX the last dot of "T.dbf." starts the extension, which
    // is then just ".", and the number lands before it: "T.dbf-1.".
    struct Row {
        const char* Table;
        const char* Part;
    } const rows[] = {
#ifdef _WIN32
        {"out/T.dbf.", "out/T-1.dbf"},
        {"out\\T.dbf. .", "out\\T-1.dbf"},
        {"T.csv ", "T-1.csv"},
        {"\\\\?\\Z:\\out\\T.dbf.", "\\\\?\\Z:\\out\\T.dbf-1."},  // the extended form is taken as it is
#else
        {"out/T.dbf.", "out/T.dbf-1."},  // a POSIX name keeps its dots
        {"T.csv ", "T-1.csv "},
#endif
    };
    for (const Row& row : rows) EXPECT_EQ(conversion::TablePartPath(row.Table, 1), row.Part) << row.Table;
}
