#include "Info.h"

#include "Console.h"
#include "Conversion.h"
#include "DateTime.h"
#include "DbfTable.h"
#include "HisFile.h"
#include "InfoJson.h"
#include "InfoStatistics.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "host/Translation.h"

#include <optional>

namespace cli {

using namespace conversion;

namespace {

// The first record's time (none when it is impossible), and why conversion
// would refuse the file's record times (empty when it would not).
struct TTimes {
    std::optional<std::string> Start;
    std::string Refusal;
};

TTimes TimesOf(const THisHeader& header) {
    try {
        const double start = StartTime(header);
        return {FormatRecTime(TRecordClock{start, SampleStep(header)}.RecordMs(0)), RecordTimesFault(header, start)};
    } catch (const EConvertError& error) {
        return {std::nullopt, error.what()};
    }
}

// A file that cannot be read or that conversion would refuse: the message
// on `err`, after what was printed on `out`, and as JSON an object that
// says the same.
bool Refuse(const std::string& path, const std::string& cause, bool json, std::FILE* out, std::FILE* err) {
    if (json) PrintHistoryJsonRefusal(path, cause, out);
    std::fflush(out);
    Print(err, "%s\n", HistoryFileMessage(path, cause).c_str());
    return false;
}

}  // namespace

bool PrintHistoryInfo(const std::string& path, std::FILE* out, std::FILE* err, bool json) {
    auto read = ReadHisFile(path);
    if (const auto* fault = std::get_if<THisFault>(&read)) return Refuse(path, fault->Detail, json, out, err);
    const THisData& data = std::get<THisData>(read);
    const THisHeader& header = data.Header;
    const TTimes times = TimesOf(header);
    // A script gets the same object for every file that is not converted;
    // the text describes what it can of it.
    if (json && !times.Refusal.empty()) return Refuse(path, times.Refusal, json, out, err);
    const auto gathered = GatherRecordingFacts(data, WholeRecording(data));
    if (const auto* fault = std::get_if<THisFault>(&gathered)) return Refuse(path, fault->Detail, json, out, err);
    const TRecordingFacts& facts = std::get<TRecordingFacts>(gathered);
    if (json) {
        PrintHistoryJson(path, data, *times.Start, facts, out);
        return true;
    }
    std::string text = Tr("History file <%s>", path) + "\n";
    text += InfoLine(TInfoLabel::Channels, std::to_string(data.ChannelCount()));
    text += InfoLine(TInfoLabel::Start, times.Start ? *times.Start : Tr("impossible (%s)", times.Refusal));
    // TRANSLATORS: the interval in seconds, then in the 1/256 s the file counts it in.
    const std::string interval = Tr("%s s (%d/256 s)", SecondsText(header.SampleInterval), header.SampleInterval);
    text += InfoLine(TInfoLabel::Interval, interval);
    text += InfoLine(TInfoLabel::Samples, Tr("%d per channel", header.SampleCount));
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        char low[32], high[32];
        std::snprintf(low, sizeof low, "%.9g", static_cast<double>(channel.Low));
        std::snprintf(high, sizeof high, "%.9g", static_cast<double>(channel.High));
        text += ChannelLine(i + 1, Tr("low %s, high %s", low, high));
    }
    const std::uint64_t tableBytes = DbfTableSize(data.ChannelCount(), header.SampleCount);
    text += InfoLine(TInfoLabel::TableSize, TrN("%d byte", "%d bytes", tableBytes, tableBytes));
    Print(out, "%s", text.c_str());
    PrintRecordingFacts(facts, out);
    return times.Refusal.empty() || Refuse(path, times.Refusal, false, out, err);
}

}  // namespace cli
