/*
 * Builds the JSON text for one history file, either its facts or a refusal, and prints it as a
 * single line. Values reach TJsonObject already in JSON form: text through JsonString, statistics
 * through JsonNumber, limits through JsonLimit and counts as decimal digits. The channels' objects
 * are joined into an array first, which then becomes the last member of the file's object.
 */
#include "InfoJson.h"

#include "Console.h"
#include "DbfTable.h"
#include "FieldNames.h"
#include "base/Utf8Text.h"

#include <charconv>
#include <cmath>

namespace cli {

using namespace conversion;

namespace {

// The shortest text that reads back as the same double; null for a value
// JSON has no number for.
std::string JsonNumber(double value) {
    // std::to_chars would write "inf" or "nan" here, and a JSON parser rejects both.
    if (!std::isfinite(value)) return "null";
    // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308, so
    // the conversion cannot run out of room and its error code is not looked at.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A channel's limit as the file stores it: the exact value of the single
// (0.1 is held as 0.100000001490116...), so that a script can compare a
// reading with it; the values JSON has no number for by name, as
// JavaScript spells them.
std::string JsonLimit(float limit) {
    // These three cases are quoted, so a script must expect a limit to be either a string or a
    // number.
    if (std::isnan(limit)) return "\"NaN\"";
    if (std::isinf(limit)) return limit > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return JsonNumber(static_cast<double>(limit));
}

// Members of an object, "name":value, separated by commas.
class TJsonObject {
public:
    TJsonObject& Add(const char* name, const std::string& value) {
        // Text starts as "{", one character long, so only later members get a comma in front.
        // Neither name nor value is escaped here: the name must be plain text and the value
        // finished JSON.
        Text += (Text.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + value;
        return *this;
    }
    TJsonObject& Add(const char* name, std::uint64_t value) { return Add(name, std::to_string(value)); }
    std::string Close() { return Text + "}"; }

private:
    std::string Text = "{";
};

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // The loop header has no step: the body moves on by one for a bad byte and by the whole
    // sequence otherwise.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = base::Utf8SequenceAt(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

void PrintHistoryJson(const std::string& path, const THisData& data, const std::string& start,
                      const TRecordingFacts& facts, std::FILE* out) {
    const THisHeader& header = data.Header;
    std::string channels = "[";
    for (const TChannelStatistics& channel : facts.Channels) {
        // The limits are found by the channel's own index, counted from 0, not by its place in
        // facts.Channels; the field name counts from 1.
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(channel.Channel)];
        if (channels.size() > 1) channels += ",";
        channels += TJsonObject()
                        .Add("name", JsonString(ChannelFieldName(channel.Channel + 1)))
                        .Add("low", JsonLimit(limits.Low))
                        .Add("high", JsonLimit(limits.High))
                        .Add("readings", channel.Readings)
                        .Add("minimum", JsonNumber(channel.Minimum))
                        .Add("maximum", JsonNumber(channel.Maximum))
                        .Add("mean", JsonNumber(channel.Mean))
                        .Add("at_floor", channel.AtFloor)
                        .Add("at_ceiling", channel.AtCeiling)
                        .Add("empty", channel.Empty)
                        .Close();
    }
    // SecondsText goes in unquoted, so its result has to be a valid JSON number. Without record
    // times, the first record, last record and duration are all null, and the members stay
    // present.
    const std::string object =
        TJsonObject()
            .Add("file", JsonString(path))
            .Add("channel_count", std::uint64_t{header.ChannelCount})
            .Add("start", JsonString(start))
            .Add("interval_seconds", SecondsText(header.SampleInterval))
            .Add("samples_per_channel", std::uint64_t{header.SampleCount})
            .Add("table_bytes", DbfTableSize(data.ChannelCount(), header.SampleCount))
            .Add("first_record", facts.Times ? JsonString(facts.Times->FirstRecord) : "null")
            .Add("last_record", facts.Times ? JsonString(facts.Times->LastRecord) : "null")
            .Add("duration_seconds", facts.Times ? SecondsText(facts.Times->DurationTicks) : "null")
            .Add("channels", channels + "]")
            .Close();
    Print(out, "%s\n", object.c_str());
}

void PrintHistoryJsonRefusal(const std::string& path, const std::string& cause, std::FILE* out) {
    Print(out, "%s\n", TJsonObject().Add("file", JsonString(path)).Add("error", JsonString(cause)).Close().c_str());
}

}  // namespace cli
