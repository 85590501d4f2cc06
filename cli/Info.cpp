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

// The first record's time (none when it is impossible), and whether
// conversion takes the file's record times (or why it refuses them).
struct TTimes {
    std::optional<std::string> Start;
    TDone Converted;
};

TTimes TimesOf(const THisHeader& header) {
    try {
        const double start = StartTime(header);
        return {FormatRecTime(TRecordClock{start, SampleStep(header)}.RecordMs(0)), RecordTimesFit(header, start)};
    } catch (const EConvertError& error) {
        return {std::nullopt, TFault(error.what())};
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
    if (!read) return Refuse(path, read.Fault().Cause, json, out, err);
    const THisData& data = *read;
    const THisHeader& header = data.Header;
    const TTimes times = TimesOf(header);
    // A script gets the same object for every file that is not converted;
    // the text describes what it can of it.
    if (json && !times.Converted) return Refuse(path, times.Converted.Fault().Cause, json, out, err);
    const auto gathered = GatherRecordingFacts(data, WholeRecording(data));
    if (!gathered) return Refuse(path, gathered.Fault().Cause, json, out, err);
    const TRecordingFacts& facts = *gathered;
    if (json) {
        PrintHistoryJson(path, data, *times.Start, facts, out);
        return true;
    }
    std::string text = Tr("History file <%s>", path) + "\n";
    text += InfoLine(TInfoLabel::Channels, std::to_string(data.ChannelCount()));
    text += InfoLine(TInfoLabel::Start, times.Start ? *times.Start : Tr("impossible (%s)", times.Converted.Fault().Cause));
    // TRANSLATORS: the interval in seconds, then in the ticks of 1/256 s the
    // file counts it in.
    const std::string interval =
        Tr("%s s (%d/%d s)", SecondsText(header.SampleInterval), header.SampleInterval, TicksPerSecond);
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
    return times.Converted || Refuse(path, times.Converted.Fault().Cause, false, out, err);
}

}  // namespace cli
