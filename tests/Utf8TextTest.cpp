#include "base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

using base::Utf8SequenceAt;

// What SVG and JSON may hold of a file name: well-formed UTF-8 only. Found
// by fuzzing the chart: overlong forms, surrogates and values past U+10FFFF
// were taken for characters, and readers refused the files they went into.
TEST(Utf8Text, OnlyWellFormedSequencesAreCharacters) {
    struct Row {
        const char* Bytes;
        std::size_t Length;  // of the sequence at the start; 0: none
    } const rows[] = {
        {"a", 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},           // U+0080, the least two-byte one
        {"\xDF\xBF", 2},
        {"\xE0\xA0\x80", 3},       // U+0800
        {"\xE8\xA8\x98", 3},       // 記
        {"\xED\x9F\xBF", 3},       // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", 3},       // U+E000, just above them
        {"\xEF\xBF\xBF", 3},       // U+FFFF
        {"\xF0\x90\x80\x80", 4},   // U+10000
        {"\xF4\x8F\xBF\xBF", 4},   // U+10FFFF, the last
        {"\x80", 0},               // a continuation byte alone
        {"\xC0\xAF", 0},           // overlong "/"
        {"\xC1\xBF", 0},
        {"\xE0\x80\xAF", 0},       // overlong in three bytes
        {"\xE0\x9F\xBF", 0},
        {"\xED\xA0\x80", 0},       // U+D800, a surrogate
        {"\xED\xBF\xBF", 0},       // U+DFFF
        {"\xF0\x80\x80\xAF", 0},   // overlong in four bytes
        {"\xF0\x8F\xBF\xBF", 0},
        {"\xF4\x90\x80\x80", 0},   // U+110000
        {"\xF5\x80\x80\x80", 0},
        {"\xF8\x88\x80\x80\x80", 0},
        {"\xFF", 0},
        {"\xE8\xA8", 0},           // cut short
        {"\xE8\x28\x98", 0},       // a byte that does not continue it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(row.Bytes)));
        EXPECT_EQ(Utf8SequenceAt(row.Bytes, 0), row.Length);
    }
}

TEST(Utf8Text, CodePointsAreDecoded) {
    struct Row {
        const char* Bytes;
        char32_t Value;
    } const rows[] = {
        {"a", U'a'},         {"\xC2\x80", 0x80},        {"\xDF\xBF", 0x7FF},       {"\xE0\xA0\x80", 0x800},
        {"\xE8\xA8\x98", U'記'}, {"\xEF\xBF\xBF", 0xFFFF}, {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const Row& row : rows) {
        const base::TCodePoint c = base::CodePointAt(row.Bytes, 0);
        EXPECT_EQ(c.Value, row.Value) << row.Bytes;
        EXPECT_EQ(c.Length, std::string(row.Bytes).size()) << row.Bytes;
    }
    // Further on in a text, and cut short at its end.
    EXPECT_EQ(base::CodePointAt("x\xE8\xA8\x98", 1).Value, U'記');
    EXPECT_EQ(base::CodePointAt(std::string_view("\xE8\xA8\x98", 2), 0).Length, 0u);
}
