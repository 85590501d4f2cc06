/*
 * Turns the text a person types for a table's shape into values, and values back into text. The
 * parsers keep no state and may be called in any order. Each takes the text whole, with no
 * trimming of spaces, and gives nothing for one it refuses, leaving the wording of the refusal to
 * the message functions further down. Numbers pass a digit check before they are converted, so
 * signs, blanks and empty text never reach the arithmetic.
 */
#include "ShapeValues.h"

#include "DateTime.h"
#include "HisFile.h"
#include "base/Translation.h"

#include <algorithm>
#include <limits>

namespace conversion {

namespace {

// The range [from, to) must lie within the text. An empty range is refused, because all_of alone
// would be true for it and an empty number would pass.
bool AllDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of digits only, at most `limit`.
std::optional<std::uint64_t> ParseWhole(const std::string& text, std::uint64_t limit) {
    if (!AllDigits(text, 0, text.size())) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the value cannot overflow. With limit 12, "12" passes at
        // its second digit since 1 > (12 - 2) / 10 = 1 is false, and "13" fails since 1 > (12 - 3)
        // / 10 = 0. The limit must be at least 9, or the unsigned subtraction would wrap.
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The most records of a table: its count is 32 bits.
constexpr std::uint64_t MostRows = std::numeric_limits<std::uint32_t>::max();

// std::stoi throws on text that does not begin with a number, so the digits at this place must
// have been checked with AllDigits first.
int Number(const std::string& text, std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); }

const struct {
    const char* Name;
    TAggregate Aggregate;
} Aggregates[] = {{"mean", TAggregate::Mean},
                  {"min", TAggregate::Min},
                  {"max", TAggregate::Max},
                  {"first", TAggregate::First},
                  {"last", TAggregate::Last}};

}  // namespace

std::optional<std::int64_t> ParseShapeTime(const std::string& text) {
    // YYYY?MM?DD, then ?hh:mm:ss or nothing: a date alone is its 00:00:00.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    // The length test above makes the fixed positions below valid. Both separators must be the
    // same character: "2024/03-18" is refused.
    const char dateSeparator = text[4];
    if ((dateSeparator != '/' && dateSeparator != '-') || text[7] != dateSeparator) return std::nullopt;
    // The year at 0 has four digits, the month at 5 and the day at 8 have two.
    for (const std::size_t at : {0u, 5u, 8u})
        if (!AllDigits(text, at, at + (at == 0 ? 4 : 2))) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (text.size() == 19) {
        if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') return std::nullopt;
        for (const std::size_t at : {11u, 14u, 17u})
            if (!AllDigits(text, at, at + 2)) return std::nullopt;
        hour = Number(text, 11, 2);
        minute = Number(text, 14, 2);
        second = Number(text, 17, 2);
    }
    // Digits alone do not make a date: a month 13 gets this far and is refused through the
    // exception. EncodeTime is called for that check only, and its result is dropped, since the
    // seconds are summed in whole numbers below. 08:00:00 adds 8 × 3600 = 28800 to the day's
    // seconds.
    try {
        const double day = EncodeDate(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
        EncodeTime(hour, minute, second, 0);
        return static_cast<std::int64_t>(day) * SecondsPerDay + hour * 3600 + minute * 60 + second;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<int>> ParseChannelList(const std::string& text) {
    std::vector<int> numbers;
    std::size_t at = 0;
    for (;;) {
        // With no comma left, find gives npos and the item runs to the end of the text. After a
        // trailing comma the item is empty, and ParseWhole refuses it, so "1," and "1,,3" are both
        // bad lists.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        // Without a dash substr takes the whole item, and a single number becomes a range of one.
        // Holding both ends to MaxChannels also bounds how many numbers one item can add.
        const auto first = ParseWhole(item.substr(0, dash), MaxChannels);
        const auto last = dash == std::string::npos ? first : ParseWhole(item.substr(dash + 1), MaxChannels);
        if (!first || !last || *first < 1 || *last < *first) return std::nullopt;
        for (std::uint64_t n = *first; n <= *last; ++n) numbers.push_back(static_cast<int>(n));
        if (comma == text.size()) break;
        at = comma + 1;
    }
    // unique drops only equal neighbours, so the sort must come first: "4,1-3,2" is collected as
    // 4, 1, 2, 3, 2 and returned as 1, 2, 3, 4.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::optional<std::int64_t> ParseBucketLength(const std::string& text) {
    static const struct {
        const char* Unit;
        std::int64_t Seconds;
    } Units[] = {{"min", 60}, {"s", 1}, {"h", 3600}};
    // No unit's text ends with another's, so at most one matches and their order does not matter.
    for (const auto& unit : Units) {
        const std::string suffix = unit.Unit;
        // The text must be longer than the suffix, so that a count stands before it: "min" alone
        // is refused.
        if (text.size() <= suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // The count is held to MaxBucketSeconds before it is multiplied, which keeps the product
        // far within 64 bits. The product needs its own test below: "25h" has a small count but
        // gives 90000 seconds, more than a day.
        const auto count = ParseWhole(text.substr(0, text.size() - suffix.size()), MaxBucketSeconds);
        if (!count) return std::nullopt;
        const std::int64_t seconds = static_cast<std::int64_t>(*count) * unit.Seconds;
        if (seconds < 1 || seconds > MaxBucketSeconds) return std::nullopt;
        return seconds;
    }
    return std::nullopt;
}

std::optional<TAggregate> ParseAggregate(const std::string& text) {
    for (const auto& aggregate : Aggregates)
        if (text == aggregate.Name) return aggregate.Aggregate;
    return std::nullopt;
}

std::optional<std::uint64_t> ParseSplitRows(const std::string& text) {
    const auto rows = ParseWhole(text, MostRows);
    // ParseWhole has only an upper limit, so zero is refused here.
    if (!rows || *rows == 0) return std::nullopt;
    return rows;
}

std::optional<TTableFormat> ParseTableFormat(const std::string& text) {
    if (text == "csv") return TTableFormat::Csv;
    if (text == "dbf") return TTableFormat::Dbf;
    if (text == "xlsx") return TTableFormat::Xlsx;
    return std::nullopt;
}

std::optional<char> ParseDelimiter(const std::string& text) {
    // The first spelling is two typed characters, a backslash and a t, not a tab. A real tab
    // passes through unchanged as a single character.
    const std::string c = text == "\\t" || text == "tab" ? "\t" : text;
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative and
    // miss the comparison. A character of several UTF-8 bytes already fails the size test.
    if (c.size() != 1 || c[0] == '"' || c[0] == '\r' || c[0] == '\n' || static_cast<unsigned char>(c[0]) >= 0x80 ||
        (c[0] < ' ' && c[0] != '\t'))
        return std::nullopt;
    return c[0];
}

std::string WantedShapeValue(TShapeValue kind) {
    switch (kind) {
    case TShapeValue::Time:
        return Tr("a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)");
    case TShapeValue::Channels:
        return Tr("a list of channel numbers from 1 to %d like \"1,3-5\"", MaxChannels);
    case TShapeValue::Every:
        return Tr("a whole number of s, min or h from 1s to %dh, like \"10s\", \"1min\" or \"1h\"", MaxBucketHours);
    case TShapeValue::Aggregate:
        return Tr("one of mean, min, max, first, last");
    case TShapeValue::SplitRows:
        return Tr("a whole number of records from 1 to %d", MostRows);
    case TShapeValue::Format:
        return Tr("csv, dbf or xlsx");
    case TShapeValue::Delimiter:
        return Tr("one ASCII character other than a quote (\"\\t\" or \"tab\" for a tab)");
    // Leaves the switch for the literal below, which skips Tr because it must be typed exactly so
    // in every language.
    case TShapeValue::Names:
        break;
    }
    return "portable";  // the option's one value
}

std::string BadShapeValueMessage(const std::string& field, const std::string& value, TShapeValue kind) {
    // TRANSLATORS: the option or the field, the value given, then what it
    // must be (one of the texts above: "a time like ...").
    return Tr("%s: \"%s\" is not %s", field, value, WantedShapeValue(kind));
}

std::string EmptyRangeMessage(const std::string& fromField, const std::string& from, const std::string& toField,
                              const std::string& to) {
    // TRANSLATORS: the start's option or field and its value, then the
    // end's: --from "2024/03/18 09:00:00" is not before --to "...".
    return Tr("%s \"%s\" is not before %s \"%s\", so no record could be in the range", fromField, from, toField,
              to);
}

// FormatRecTime is given milliseconds, while a shape counts seconds.
std::string ShapeTimeText(std::int64_t second) { return FormatRecTime(second * 1000); }

// Expects ascending numbers without repeats, as ParseChannelList returns them. Each turn writes
// one run of consecutive numbers: 1, 2, 4, 5, 6 becomes "1,2,4-6".
std::string ChannelListText(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(numbers[i]);
        if (last > i) {
            // A run of two is written as a pair with a comma, since a dash would save nothing.
            text += last == i + 1 ? ',' : '-';
            text += std::to_string(numbers[last]);
        }
        i = last + 1;
    }
    return text;
}

// Takes the largest unit that divides the length evenly, so nothing is rounded: 7200 gives "2h",
// 5400 gives "90min" and 90 gives "90s". The length must be at least 1, as 0 would give "0h",
// which ParseBucketLength refuses.
std::string BucketLengthText(std::int64_t seconds) {
    if (seconds % 3600 == 0) return std::to_string(seconds / 3600) + "h";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + "min";
    return std::to_string(seconds) + "s";
}

std::string DelimiterText(char delimiter) { return delimiter == '\t' ? "tab" : std::string(1, delimiter); }

// With a decimal comma, "1,5" would be split into two fields by a comma separator.
char DefaultDelimiter(bool decimalComma) { return decimalComma ? ';' : ','; }

}  // namespace conversion
