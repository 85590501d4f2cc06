#include "Info.h"

#include "DateTime.h"
#include "DbfTable.h"
#include "HisFile.h"
#include "Messages.h"

namespace cli {

using namespace conversion;

namespace {

std::string StartText(const THisHeader& header) {
    try {
        return FormatRecTime(DateTimeToMs(StartTime(header)));
    } catch (const EConvertError& error) {
        return std::string("impossible (") + error.what() + ")";
    }
}

}  // namespace

bool PrintHistoryInfo(const std::string& path, std::FILE* out, std::FILE* err) {
    auto read = ReadHisFile(path);
    if (const auto* fault = std::get_if<THisFault>(&read)) {
        std::fprintf(err, "%s\n", HistoryFileMessage(path, fault->Detail).c_str());
        return false;
    }
    const THisData& data = std::get<THisData>(read);
    const THisHeader& header = data.Header;
    std::fprintf(out, "History file <%s>\n", path.c_str());
    std::fprintf(out, "  channels:   %d\n", data.ChannelCount());
    std::fprintf(out, "  start:      %s\n", StartText(header).c_str());
    std::fprintf(out, "  interval:   %.6g s (%u/256 s)\n", header.SampleInterval / 256.0, header.SampleInterval);
    std::fprintf(out, "  samples:    %u per channel\n", header.SampleCount);
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        std::fprintf(out, "  CH %-2d       low %.9g, high %.9g\n", i + 1, channel.Low, channel.High);
    }
    std::fprintf(out, "  table size: %llu bytes\n",
                 static_cast<unsigned long long>(DbfTableSize(data.ChannelCount(), header.SampleCount)));
    return true;
}

}  // namespace cli
