// Fuzz target: what is shown about a recording without converting it. An
// input is a shape (FuzzKit.h: ReadShape; its range and channels choose what
// the chart shows), the chart's width (2 bytes, brought into 400-10000), its
// title (a length byte, then the title's bytes: any bytes, as a file name may
// hold) and the bytes of a history file. Checked:
//   - a file that is refused, and facts that cannot be gathered, have a cause;
//   - the facts --info shows: the header's figures (channels, samples, the
//     channels' limits, to the float the file holds, the interval and the
//     table's size, as they are shown), the first and last record's times
//     as the plain reference writes them (and the first as the start) and
//     the duration between them, or a cause where the reference has no
//     times; and, for every channel, its readings, the minimum, maximum and
//     mean of the values the table shows and the counts at raw 0, at raw
//     65535 and of empty fields, as counted here reading by reading with
//     the plain reference's value text;
//   - the chart is well-formed XML in UTF-8 (every element closed, only
//     characters XML holds, entities it knows) whose numbers are all finite.
#include "Chart.h"
#include "FuzzKit.h"
#include "HisFile.h"
#include "RecordSelection.h"
#include "RecordingFacts.h"
#include "ReferenceConversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace conversion;

namespace {

// The code point of the UTF-8 sequence at text[at], advancing `at`; -1 when
// the bytes there are not UTF-8 (overlong forms, surrogates and values past
// U+10FFFF included).
long NextCodePoint(const std::string& text, std::size_t& at) {
    // The lead byte alone settles the length. 0xC0 and 0xC1 could only start overlong forms and
    // 0xF5 upward would pass U+10FFFF, so they get length 0, as does a continuation byte in the
    // lead's place. The caller must pass `at` inside the text; it stays where it was on every -1.
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return -1;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E2 82 AC gives 2, then 0x82, then 0x20AC.
    long code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return -1;
        code = code << 6 | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the length. It catches the
    // overlong forms the lead byte lets through: E0 80 80 comes out as 0, below 0x800.
    static const long Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    at += static_cast<std::size_t>(length);
    return code;
}

// A character XML 1.0 holds.
bool XmlChar(long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The cast matters: std::isalnum is undefined for a negative char, which a byte from 0x80 up is
// where char is signed.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.'; }

// Character data or an attribute value: only XML characters, '<' never, '&'
// only as a known entity.
void CheckText(const std::string& text, const std::string& where) {
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '<') fuzz::Broken("a '<' in the text of " + where);
        if (text[at] == '&') {
            // Without a ';' the rest of the text is taken as the entity, which matches none of the
            // five and is reported. The loop counts on fuzz::Broken not returning: with `end` at
            // npos, end + 1 would wrap to 0 and the scan would start over. Numeric references such
            // as &#10; are refused as well.
            const std::size_t end = text.find(';', at);
            const std::string entity = end == std::string::npos ? text.substr(at) : text.substr(at, end - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;")
                fuzz::Broken("the entity " + entity + " in " + where);
            at = end + 1;
            continue;
        }
        const long c = NextCodePoint(text, at);
        if (c < 0) fuzz::Broken("bytes that are not UTF-8 in " + where);
        if (!XmlChar(c)) fuzz::Broken("a character XML cannot hold (" + std::to_string(c) + ") in " + where);
    }
}

// Every number in an attribute value is finite.
void CheckNumbers(const std::string& value, const std::string& where) {
    // Looks for the spellings a non-finite number is printed with, not for numbers as such. An
    // exponent with a sign is refused too, so "1e+06" is reported although it is finite.
    for (const char* word : {"nan", "NaN", "inf", "Inf", "e+", "e-"})
        if (value.find(word) != std::string::npos) fuzz::Broken("\"" + value + "\" in " + where);
}

// Walks the text tag by tag with a stack of the open elements' names; each round takes the
// character data before a tag, then the tag. It accepts less than XML allows: a comment, a CDATA
// section or a second declaration has no element name after its '<' and is reported.
void CheckSvg(const std::string& svg) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (svg.compare(0, declaration.size(), declaration) != 0) fuzz::Broken("the chart has no XML declaration");
    std::vector<std::string> open;
    bool rootClosed = false;
    std::size_t at = declaration.size();
    while (at < svg.size()) {
        const std::size_t tag = svg.find('<', at);
        const std::string text = svg.substr(at, (tag == std::string::npos ? svg.size() : tag) - at);
        CheckText(text, "character data");
        // With no element open this is text before or after the root, where XML allows nothing but
        // white space.
        if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos)
            fuzz::Broken("text outside the svg element");
        if (tag == std::string::npos) break;
        // The tag ends at the first '>', even one inside quotes, so an attribute value has to hold
        // it as &gt;. A bare one cuts the value short and is reported as a value that does not
        // end.
        const std::size_t close = svg.find('>', tag);
        if (close == std::string::npos) fuzz::Broken("a tag that does not end");
        std::string inside = svg.substr(tag + 1, close - tag - 1);
        at = close + 1;
        if (inside.rfind('/', 0) == 0) {
            // The name must match the innermost open element exactly; "</g >" with a blank is
            // refused. The pop below needs this check to have stopped an end tag that finds the
            // stack empty.
            if (open.empty() || open.back() != inside.substr(1)) fuzz::Broken("</" + inside.substr(1) + "> closes no open element");
            open.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (rootClosed) fuzz::Broken("an element after the svg element");
        // The '/' of an element closed in its own tag is taken off here, so that the attribute
        // loop does not meet it as a name.
        const bool empty = !inside.empty() && inside.back() == '/';
        if (empty) inside.pop_back();
        std::size_t i = 0;
        while (i < inside.size() && NameChar(inside[i])) ++i;
        const std::string name = inside.substr(0, i);
        if (name.empty()) fuzz::Broken("an element without a name");
        if (open.empty() && name != "svg") fuzz::Broken("the root element is " + name);
        std::vector<std::string> attributes;
        // One attribute a round: blanks, name, '=', quoted value. The loop ends where the tag's
        // text does; an empty name is reported, so no round passes without moving `i`.
        for (;;) {
            while (i < inside.size() && (inside[i] == ' ' || inside[i] == '\n')) ++i;
            if (i == inside.size()) break;
            const std::size_t nameStart = i;
            while (i < inside.size() && NameChar(inside[i])) ++i;
            const std::string attribute = inside.substr(nameStart, i - nameStart);
            // The length is tested before inside[i] and inside[i + 1] are read, so a tag ending
            // right after a name is reported and not read past its end.
            if (attribute.empty() || i + 1 >= inside.size() || inside[i] != '=' || inside[i + 1] != '"')
                fuzz::Broken("a malformed attribute in <" + name + ">");
            const std::size_t valueEnd = inside.find('"', i + 2);
            if (valueEnd == std::string::npos) fuzz::Broken("an attribute value that does not end in <" + name + ">");
            const std::string value = inside.substr(i + 2, valueEnd - i - 2);
            CheckText(value, name + " " + attribute);
            // These three hold names rather than figures, and a name may contain "inf" or "nan" by
            // chance.
            if (attribute != "font-family" && attribute != "class" && attribute != "xmlns") CheckNumbers(value, name + " " + attribute);
            for (const std::string& seen : attributes)
                if (seen == attribute) fuzz::Broken("<" + name + "> has " + attribute + " twice");
            attributes.push_back(attribute);
            i = valueEnd + 1;
            // XML wants white space between attributes. Without this check a="1"b="2" would pass,
            // as the loop's skipping of blanks accepts none at all.
            if (i < inside.size() && inside[i] != ' ' && inside[i] != '\n') fuzz::Broken("attributes run together in <" + name + ">");
        }
        // An element closed in its own tag never goes on the stack, so as the root it has to set
        // rootClosed itself.
        if (!empty) open.push_back(name);
        else if (open.empty()) rootClosed = true;
    }
    // rootClosed is tested too because a chart with no element at all also ends with an empty
    // stack.
    if (!open.empty() || !rootClosed) fuzz::Broken("the chart's elements are not all closed");
}

// What the row of one channel should show. The figures are kept as texts, as the comparison is of
// what is printed; "-" stays when the channel has no reading that shows.
struct TExpected {
    std::string Minimum = "-", Maximum = "-", Mean = "-";
    std::uint64_t AtFloor = 0, AtCeiling = 0, Empty = 0;
};

// Takes off leading blanks only. For an all-blank text find_first_not_of gives npos, which
// std::min brings down to the size, so the result is empty where substr would otherwise throw.
std::string Trimmed(const std::string& text) { return text.substr(std::min(text.find_first_not_of(' '), text.size())); }

// The figures of each channel, reading by reading.
std::vector<TExpected> ExpectedFigures(const std::vector<unsigned char>& his) {
    // Reads `his` without testing its length, so it may be called only for a file that could be
    // read; CheckInfo sees to that.
    const int n = his[0];
    const std::uint32_t offset = static_cast<std::uint32_t>(his[2] | his[3] << 8), c = fuzz::Le32(&his[14]);
    // The count of samples rounded up to a multiple of 256, the room each channel's readings take:
    // 300 samples give 512, and 0 stays 0. The sum is made in 64 bits so that a count near the
    // 32-bit limit does not wrap.
    const std::uint64_t p = (std::uint64_t{c} + 255) / 256 * 256;
    std::vector<TExpected> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        TExpected& expected = all[static_cast<std::size_t>(i)];
        float high, low;
        // The channel entries are 28 bytes each from byte 32 on, so for i = 1 the high end is at
        // byte 76 and the low end at byte 80. They are copied because the bytes need not be
        // aligned for a float.
        std::memcpy(&high, &his[32 + 28 * static_cast<std::size_t>(i) + 16], 4);
        std::memcpy(&low, &his[32 + 28 * static_cast<std::size_t>(i) + 20], 4);
        long double sum = 0;
        std::uint64_t shown = 0;
        double minimum = 0, maximum = 0;
        for (std::uint32_t k = 0; k < c; ++k) {
            // The readings lie channel after channel, two bytes each, low byte first. With 300
            // samples the second channel starts 1024 bytes after the first, past the unused rest
            // of its block.
            const std::size_t at = offset + 2 * (p * static_cast<std::uint64_t>(i) + k);
            const auto raw = static_cast<std::uint16_t>(his[at] | his[at + 1] << 8);
            // Counted before the test for an empty text, so a reading at either end counts here
            // even when its value does not show.
            expected.AtFloor += raw == 0;
            expected.AtCeiling += raw == 65535;
            // Raw 0 gives the low end and 65535 the high end; with 0 to 100, raw 32768 gives about
            // 50.00076. The sum is made in long double and rounded to double once; another order
            // of operations may change the last bit and so the text.
            const auto value = static_cast<double>(static_cast<long double>(low) +
                                                   (raw * (1.0L / 65535.0L)) * (static_cast<long double>(high) - low));
            if (Trimmed(tools::ReferenceValueText(value)).empty()) {
                ++expected.Empty;
                continue;
            }
            if (shown == 0 || value < minimum) minimum = value;
            if (shown == 0 || value > maximum) maximum = value;
            sum += value;
            ++shown;
        }
        // With nothing shown the dashes stay, and the mean is not divided by zero.
        if (shown > 0) {
            expected.Minimum = Trimmed(tools::ReferenceValueText(minimum));
            expected.Maximum = Trimmed(tools::ReferenceValueText(maximum));
            expected.Mean = Trimmed(tools::ReferenceValueText(static_cast<double>(sum / static_cast<long double>(shown))));
        }
    }
    return all;
}

// The header's figures as they are shown.
void CheckHeaderShown(const THisData& recording, const std::vector<unsigned char>& his) {
    const THisHeader& header = recording.Header;
    const int n = his[0];
    const std::uint32_t c = fuzz::Le32(&his[14]), interval = fuzz::Le32(&his[10]);
    if (recording.ChannelCount() != n) fuzz::Broken("--info counts " + std::to_string(recording.ChannelCount()) + " channels");
    if (header.SampleCount != c || SamplesShown(c, TDigits::Plain).find(std::to_string(c)) == std::string::npos)
        fuzz::Broken("--info counts other samples: " + SamplesShown(header.SampleCount, TDigits::Plain));
    if (IntervalShown(header).find(std::to_string(interval)) == std::string::npos)
        fuzz::Broken("--info shows an interval of " + std::to_string(interval) + " ticks as " + IntervalShown(header));
    // The table: a header of 32 bytes and one of 32 per field (the record
    // time's and each channel's), its end, then records of a deletion flag,
    // 24 bytes of time and 12 per channel, and the end of the file.
    const std::uint64_t channels = his[0], tableSize = 32 * (channels + 2) + 2 + c * (25 + 12 * channels);
    if (TableSizeShown(header, TDigits::Plain).find(std::to_string(tableSize)) == std::string::npos)
        fuzz::Broken("--info shows a table of " + std::to_string(tableSize) + " bytes as " +
                     TableSizeShown(header, TDigits::Plain));
    for (int i = 0; i < n; ++i) {
        // The channel's high limit at offset 16 of its entry, its low one at 20.
        for (const std::size_t at : {std::size_t{16}, std::size_t{20}}) {
            float limit;
            std::memcpy(&limit, &his[32 + 28 * static_cast<std::size_t>(i) + at], 4);
            const std::string text = LimitShown(limit);
            const float shown = std::strtof(text.c_str(), nullptr);
            if (std::isnan(limit) ? !std::isnan(shown) : std::memcmp(&limit, &shown, 4) != 0)
                fuzz::Broken("--info shows a limit as " + text + ", which reads back as another float");
        }
    }
}

// The record times against the plain reference's.
void CheckTimes(const THisData& recording, const TRecordingFacts& facts, const std::vector<unsigned char>& his) {
    const tools::TReferenceSpan span = tools::ReferenceRecordSpan(his);
    const TResult<std::string> start = StartText(recording.Header);
    const auto& times = facts.Times;
    if (!span.Fault.empty()) {
        if (times) fuzz::Broken("record times from " + times->FirstRecord + " where the table has none (" + span.Fault + ")");
        if (times.Fault().Cause.empty()) fuzz::Broken("no record times without a cause");
        if ((span.Fault == "date" || span.Fault == "time") && (start || start.Fault().Cause.empty()))
            fuzz::Broken("a start shown as " + StartShown(start) + " where the table has none (" + span.Fault + ")");
        return;
    }
    if (!times) fuzz::Broken("no record times (" + times.Fault().Cause + ") where the table's run from " + span.First);
    if (times->FirstRecord != span.First || times->LastRecord != span.Last)
        fuzz::Broken("records from " + times->FirstRecord + " to " + times->LastRecord + " where the table's run from " +
                     span.First + " to " + span.Last);
    if (!start || *start != span.First) fuzz::Broken("the start shown as " + StartShown(start) + " for " + span.First);
    const std::uint64_t duration = std::uint64_t{fuzz::Le32(&his[14]) - 1} * fuzz::Le32(&his[10]);
    if (times->DurationTicks != duration)
        fuzz::Broken("a duration of " + std::to_string(times->DurationTicks) + " ticks for " + std::to_string(duration));
}

// What --info gathers and shows about the recording, against what its bytes
// give.
void CheckFacts(const THisData& recording, const std::vector<unsigned char>& his) {
    CheckHeaderShown(recording, his);
    const auto gathered = GatherRecordingFacts(recording, WholeRecording(recording));
    if (!gathered) {
        if (gathered.Fault().Cause.empty()) fuzz::Broken("the facts were not gathered, without a cause");
        return;
    }
    const TRecordingFacts& facts = *gathered;
    CheckTimes(recording, facts, his);
    const std::vector<TExpected> expected = ExpectedFigures(his);
    if (facts.Channels.size() != expected.size())
        fuzz::Broken("statistics of " + std::to_string(facts.Channels.size()) + " channels for " +
                     std::to_string(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TChannelStatistics& channel = facts.Channels[i];
        const TExpected& e = expected[i];
        const std::string name = "CH " + std::to_string(i + 1);
        if (channel.Channel != static_cast<int>(i)) fuzz::Broken("the statistics of " + name + " are another channel's");
        if (channel.Readings != fuzz::Le32(&his[14])) fuzz::Broken("--info counts other readings of " + name);
        const std::string minimum = ValueShown(channel.Minimum), maximum = ValueShown(channel.Maximum),
                          mean = ValueShown(channel.Mean);
        if (minimum != e.Minimum || maximum != e.Maximum || mean != e.Mean)
            fuzz::Broken("--info shows " + minimum + " " + maximum + " " + mean + " for " + e.Minimum + " " + e.Maximum +
                         " " + e.Mean + " in " + name);
        if (channel.AtFloor != e.AtFloor || channel.AtCeiling != e.AtCeiling || channel.Empty != e.Empty)
            fuzz::Broken("--info counts " + std::to_string(channel.AtFloor) + " " + std::to_string(channel.AtCeiling) +
                         " " + std::to_string(channel.Empty) + " readings at 0, at 65535 or empty for " +
                         std::to_string(e.AtFloor) + " " + std::to_string(e.AtCeiling) + " " + std::to_string(e.Empty) +
                         " in " + name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < fuzz::ShapeBytes + 3) return -1;
    const std::size_t titleLength = data[fuzz::ShapeBytes + 2];
    const std::size_t hisAt = fuzz::ShapeBytes + 3 + titleLength;
    if (size < hisAt) return -1;
    const std::vector<unsigned char> his(data + hisAt, data + size);
    const fuzz::TShapeInput input = fuzz::ReadShape(data, fuzz::StartSecond(his));
    const int width = MinChartWidth + (data[fuzz::ShapeBytes] | data[fuzz::ShapeBytes + 1] << 8) % (MaxChartWidth - MinChartWidth + 1);
    const std::string title(reinterpret_cast<const char*>(data) + fuzz::ShapeBytes + 3, titleLength);
    const std::string path = fuzz::ScratchFolder() + "/in.HIS";
    fuzz::WriteFile(path, his);

    auto read = ReadHisFile(path);
    if (!read) {
        if (read.Fault().Cause.empty()) fuzz::Broken("a history file was refused without a cause");
        return 0;
    }
    const THisData& recording = *read;
    CheckFacts(recording, his);
    const auto selected = RangeSelection(recording, input.Shape);
    if (!selected) {
        if (selected.Fault().Cause.empty()) fuzz::Broken("a selection was refused without a cause");
        return 0;
    }
    const auto drawn = DrawChart(recording, *selected, width, title);
    if (!drawn) {
        if (drawn.Fault().Cause.empty()) fuzz::Broken("a chart was refused without a cause");
        return 0;
    }
    CheckSvg(*drawn);
    return 0;
}
