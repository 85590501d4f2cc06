// The window's table options read into the shape the core converts with,
// in the command line's forms and with its refusals, each on its field.
#include "TableOptions.h"

#include <gtest/gtest.h>

using window::TOptionField;
using window::TTableOptions;

namespace {

// Seconds from 1899-12-30 00:00:00 to 2024-03-18 00:00:00.
constexpr std::int64_t March18 = 45'369LL * 86'400;

}  // namespace

// A date alone means midnight at its start, for To as well: "2024/03/19" gives March18 + 86,400,
// not the end of that day. With a time, 09:30:00 adds 9 * 3600 + 1800 = 34,200 seconds.
TEST(TableOptions, TheRangeIsReadAsOnTheCommandLine) {
    struct TCase {
        const char* From;
        const char* To;
        std::int64_t FromSecond, ToSecond;  // of the fields given
    } const cases[] = {
        {"2024/03/18 08:00:00", "2024-03-18T09:30:00", March18 + 8 * 3600, March18 + 9 * 3600 + 1800},
        {"2024-03-18", "2024/03/19", March18, March18 + 86'400},
        {"2024/03/18", "", March18, 0},
        {"", "2024-03-19", 0, March18 + 86'400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.From) + " / " + c.To);
        TTableOptions options;
        options.From = c.From;
        options.To = c.To;
        const auto shape = window::ShapeOf(options);
        // Stops here on a refusal, because the lines below read the shape itself.
        ASSERT_TRUE(shape) << shape.Fault().Message;
        EXPECT_EQ(shape->HasFrom, *c.From != 0);
        EXPECT_EQ(shape->HasTo, *c.To != 0);
        // An empty field only has to leave its flag unset; the 0 in the table of cases is a filler
        // and is not compared.
        if (shape->HasFrom) {
            EXPECT_EQ(shape->FromSecond, c.FromSecond);
        }
        if (shape->HasTo) {
            EXPECT_EQ(shape->ToSecond, c.ToSecond);
        }
    }
}

// The second pair is one instant spelled in two ways, so equal ends are refused too, and the
// comparison must be of times, not of text.
TEST(TableOptions, ARangeThatDoesNotStartBeforeItEndsIsRefusedOnFrom) {
    const std::pair<const char*, const char*> ranges[] = {
        {"2024/03/18 09:00:00", "2024/03/18 08:00:00"},
        {"2024-03-18", "2024/03/18 00:00:00"},
    };
    for (const auto& [from, to] : ranges) {
        TTableOptions options;
        options.From = from;
        options.To = to;
        const auto shape = window::ShapeOf(options);
        ASSERT_FALSE(shape) << from;
        EXPECT_EQ(shape.Fault().Field, TOptionField::From);
        // rfind from position 0 tests for a prefix, so the message may go on after the quoted
        // values.
        EXPECT_EQ(shape.Fault().Message.rfind("From \"" + std::string(from) + "\" is not before To \"" + to + "\"", 0),
                  0u)
            << shape.Fault().Message;
    }
    // The smallest range accepted at this resolution: one second.
    TTableOptions options;
    options.From = "2024/03/18 08:00:00";
    options.To = "2024/03/18 08:00:01";
    EXPECT_TRUE(window::ShapeOf(options)) << "a second apart";
}

TEST(TableOptions, ABadTimeIsRefusedOnItsField) {
    TTableOptions options;
    // Only To is filled in, so the fault cannot stem from From or from the order of the two.
    options.To = "2024/03/32";
    const auto shape = window::ShapeOf(options);
    ASSERT_FALSE(shape);
    EXPECT_EQ(shape.Fault().Field, TOptionField::To);
    EXPECT_EQ(shape.Fault().Message.rfind("To: \"2024/03/32\" is not a time", 0), 0u) << shape.Fault().Message;
}
