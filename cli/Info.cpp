#include "Info.h"

#include "Console.h"
#include "Conversion.h"
#include "HisFile.h"
#include "InfoJson.h"
#include "InfoStatistics.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "RecordingFacts.h"
#include "base/Translation.h"

namespace cli {

using namespace conversion;

namespace {

// The first record's time (or why it has none), and whether conversion
// takes the file's record times (or why it refuses them).
struct TTimes {
    TResult<std::string> Start;
    TDone Converted;
};

TTimes TimesOf(const THisHeader& header) {
    const TResult<TRecordClock> clock = RecordClockOf(header);
    return {StartText(header), clock ? TDone() : TDone(clock.Fault())};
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
    text += InfoLine(TInfoLabel::Start, StartShown(times.Start));
    text += InfoLine(TInfoLabel::Interval, IntervalShown(header));
    text += InfoLine(TInfoLabel::Samples, SamplesShown(header.SampleCount, TDigits::Plain));
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        text += ChannelLine(i + 1, Tr("low %s, high %s", LimitShown(channel.Low), LimitShown(channel.High)));
    }
    text += InfoLine(TInfoLabel::TableSize, TableSizeShown(header, TDigits::Plain));
    Print(out, "%s", text.c_str());
    PrintRecordingFacts(facts, out);
    return times.Converted || Refuse(path, times.Converted.Fault().Cause, false, out, err);
}

}  // namespace cli
