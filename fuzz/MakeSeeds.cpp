// make_fuzz_seeds FOLDER: writes the fuzz targets' seed corpora, one folder
// for each kind of input:
//   his/     small history files made by the generator: each layout feature
//            once, and one file for each way a history file can be refused;
//   shaped/  a shape (FuzzKit.h) and a history file, for a few of each;
//   view/    likewise with a chart's width and title (ViewFuzz.cpp);
//   guard/   first bytes of a file found at a table's name: tables, CSV,
//            SVG and others;
//   args/    command lines, their arguments separated by zero bytes.
#include "HisGenerator.h"
#include "ReferenceConversion.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Builds a history with `count` channels of `samples` readings each, every channel with its own
// seed (1, 2, 3 and so on) and its own limits, so that a mixed-up channel shows in the values: the
// third gets -20 and 200. With a count of 0 the sample count is still set, which leaves a file
// that declares readings but holds no channel.
tools::TGeneratedHis Channels(int count, std::uint32_t samples, const char* shape) {
    tools::TGeneratedHis his;
    his.SampleCount = samples;
    for (int i = 0; i < count; ++i)
        his.Channels.push_back({-10.0f * static_cast<float>(i), 100.0f + 50.0f * static_cast<float>(i),
                                tools::GenerateSignal(shape, samples, static_cast<std::uint32_t>(i + 1))});
    return his;
}

// The first ShapeBytes bytes of an input (FuzzKit.h): flags, from, to,
// channels, every, aggregate, split, delimiter, room, stop.
std::vector<unsigned char> Shape(unsigned flags, int from = 0, int to = 0, unsigned channels = 0, unsigned every = 0,
                                 unsigned aggregate = 0, unsigned split = 0, unsigned delimiter = 0, unsigned room = 0,
                                 unsigned stop = 0) {
    // Two-byte fields are split low byte first, so 300 becomes 0x2C, 0x01. The masks drop whatever
    // lies above the field's width.
    const auto low = [](unsigned value) { return static_cast<unsigned char>(value & 0xFF); };
    const auto high = [](unsigned value) { return static_cast<unsigned char>(value >> 8 & 0xFF); };
    // The conversion to unsigned wraps, so a negative second keeps its two's complement bits: -1
    // is written as 0xFF, 0xFF.
    const auto f = static_cast<unsigned>(from), t = static_cast<unsigned>(to);
    // The order and the total of 14 bytes are the format itself: a reader takes the history file
    // from the first byte after them, so a field added or widened here must change on the reading
    // side too. Fields of one byte, such as every and room, hold 0 to 255.
    return {low(flags), low(f), high(f), low(t), high(t), low(channels), high(channels), low(every),
            low(aggregate), low(split), high(split), low(delimiter), low(room), low(stop)};
}

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Returns a reference into `seeds`, valid only while nothing is added to that list. An unknown
// name is a mistake in the tables of main, so it ends the program instead of leaving a seed out
// silently.
const std::vector<unsigned char>& SeedNamed(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& seeds,
                                            const std::string& name) {
    for (const auto& seed : seeds)
        if (seed.first == name) return seed.second;
    std::fprintf(stderr, "make_fuzz_seeds: no seed %s\n", name.c_str());
    std::exit(1);
}

// Makes the folder that holds the file, but only that last level: FOLDER itself must exist
// already. The result of mkdir is not looked at, because the folder exists from the second file
// on; a real failure shows when the file cannot be opened.
bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0777);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An empty seed passes too, as fwrite then returns 0, which equals the size.
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands before the test of `written`, so the file is closed even after a short write.
    // Its result counts because buffered bytes may reach the disk only then.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Ends with 0 when every file was written, 1 when one was not, and 2 for a wrong command line. The
// his seeds are built first because the shaped, view and guard seeds are made from them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds;
    auto add = [&](const std::string& name, const tools::TGeneratedHis& his) {
        seeds.emplace_back(name, tools::BuildHisBytes(his));
    };

    add("no-channels", Channels(0, 5, "random"));
    add("one-reading", Channels(1, 1, "temperature"));
    // 300 readings do not fit one block of 256, so each channel takes two blocks, 512 places.
    add("two-blocks", Channels(2, 300, "pressure"));
    // 266 readings fill one block and 10 places of a second, which is where the missing padding
    // makes a difference.
    tools::TGeneratedHis unpadded = Channels(3, 256 + 10, "loop");
    unpadded.PadLastBlock = false;
    unpadded.SampleInterval = 128;
    add("unpadded-half-seconds", unpadded);
    tools::TGeneratedHis twelve = Channels(12, 12, "random");
    twelve.PadLastBlock = false;
    add("twelve-channels", twelve);
    tools::TGeneratedHis gap = Channels(1, 40, "level");
    // A single channel's header ends far below 1024, so the readings are found only by a reader
    // that follows the offset stored in the file.
    gap.DataOffset = 1024;
    add("data-after-a-gap", gap);
    tools::TGeneratedHis midnight = Channels(1, 3, "random");
    // Starts in the last second of 29 February, so a reading one second later belongs to 1 March:
    // day, month and leap year all have to carry.
    midnight.Year = 4, midnight.Month = 2, midnight.Day = 29;
    midnight.Hour = 23, midnight.Minute = 59, midnight.Second = 59;
    add("leap-day-midnight", midnight);
    tools::TGeneratedHis limits = Channels(6, 8, "random");
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair is a low and a high limit. From -3e38 to 3e38 the span overflows a float, though
    // not a double; values from 1e11 up need more than 12 characters with four decimals; equal
    // limits give -5.25 for every raw reading.
    const std::pair<float, float> special[] = {{std::numeric_limits<float>::quiet_NaN(), 1}, {0, inf}, {-0.0f, -8},
                                               {-3e38f, 3e38f}, {1e11f, 3e12f}, {-5.25f, -5.25f}};
    for (std::size_t i = 0; i < 6; ++i) {
        limits.Channels[i].Low = special[i].first;
        limits.Channels[i].High = special[i].second;
    }
    add("special-limits", limits);
    tools::TGeneratedHis late = Channels(1, 9, "random");
    // The longest interval 32 bits can hold, but with only nine readings, so this file is still
    // among those that convert; the 20'000 readings below are not.
    late.Year = 255, late.SampleInterval = 0xFFFFFFFFu;
    add("late-and-sparse", late);

    // Refused files.
    tools::TGeneratedHis pastYear9999 = Channels(0, 20'000, "random");
    // Without channels there are no readings to store, so the many records that carry the time
    // past the limit take no room in the file.
    pastYear9999.Year = 255, pastYear9999.SampleInterval = 0xFFFFFFFFu;
    add("past-year-9999", pastYear9999);
    tools::TGeneratedHis badDate = Channels(1, 4, "random");
    badDate.Month = 2, badDate.Day = 30;
    add("impossible-date", badDate);
    tools::TGeneratedHis badTime = Channels(1, 4, "random");
    badTime.Hour = 24;
    add("impossible-time", badTime);
    std::vector<unsigned char> thirteen = tools::BuildHisBytes(Channels(2, 4, "random"));
    // Byte 0 is the channel count. It is changed after the bytes are built, so the rest of the
    // file still describes two channels.
    thirteen[0] = 13;
    seeds.emplace_back("thirteen-channels", thirteen);
    std::vector<unsigned char> cut = tools::BuildHisBytes(Channels(2, 300, "random"));
    // With each channel padded to 512 places the readings take 2048 bytes, so the cut falls inside
    // the second channel and the header stays whole.
    cut.resize(cut.size() - 1000);
    seeds.emplace_back("readings-cut-short", cut);
    // The channel entries begin at byte 32, so 20 bytes end inside the fixed part of the header.
    seeds.emplace_back("header-cut-short", std::vector<unsigned char>(cut.begin(), cut.begin() + 20));

    bool written = true;
    // Write stands before `&& written`, so one failure does not keep the later files from being
    // tried. The loops below do the same.
    for (const auto& [name, bytes] : seeds) written = Write(folder + "/his/" + name + ".HIS", bytes) && written;

    // Shapes, in the layout FuzzKit.h gives, over the files that convert.
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> shapes = {
        {"range", Shape(1 | 2, 30, 200)},
        {"channels-csv", Shape(4 | 64, 0, 0, 0b101)},
        {"every-mean", Shape(0, 0, 0, 0, 10, 0)},
        {"every-min-split", Shape(0, 0, 0, 0, 7, 1, 3)},
        {"every-max-iso", Shape(16, 0, 0, 0, 60, 2)},
        {"every-last-portable", Shape(32, 0, 0, 0, 200, 4)},
        {"csv-decimal-comma", Shape(4 | 8, 0, 0, 0, 3, 3)},
        {"csv-delimiter-split", Shape(4 | 128, 0, 0, 0, 0, 0, 50, '.' - 32)},
        {"csv-tab-portable", Shape(4 | 32 | 128, 0, 0, 0, 0, 0, 0, 127 - 32)},
        {"full-disk", Shape(0, 0, 0, 0, 0, 0, 100, 0, 40)},
        {"stop", Shape(0, 0, 0, 0, 0, 0, 5, 0, 0, 2)},
        {"missing-channel", Shape(64, 0, 0, 0b1000)},
    };
    // Each name must be one added above, or SeedNamed ends the program. None of the refused files
    // is listed.
    const char* const converted[] = {"one-reading", "two-blocks", "unpadded-half-seconds", "twelve-channels",
                                     "leap-day-midnight", "special-limits", "late-and-sparse", "no-channels"};
    // Every shape meets every file: 12 shapes and 8 files give 96 seeds.
    for (const auto& [shapeName, shape] : shapes)
        for (const char* his : converted) {
            std::vector<unsigned char> input = shape;
            const std::vector<unsigned char>& bytes = SeedNamed(seeds, his);
            input.insert(input.end(), bytes.begin(), bytes.end());
            written = Write(folder + "/shaped/" + shapeName + "-" + his, input) && written;
        }

    // Views: a shape, the chart's width (2 bytes) and title (a length byte and its bytes).
    const std::vector<std::pair<std::string, std::string>> titles = {
        {"plain", "run.HIS"}, {"markup", "<a&b>\"'.HIS"}, {"chinese", "\xE8\xA8\x98\xE9\x8C\x84.HIS"}, {"bytes", "\xFF\x01\x7F"}};
    for (const auto& [titleName, title] : titles)
        for (const char* his : converted) {
            // The plain view sets no flag, so its range and channel bits are present but not
            // switched on; the other titles use the flags that the range and channel shapes above
            // use.
            std::vector<unsigned char> input = Shape(titleName == "plain" ? 0 : 1 | 2 | 64, 10, 100, 0b11);
            const unsigned width = titleName == "plain" ? 1200 : 400;
            // Low byte first: 400 is written as 0x90, 0x01 and 1200 as 0xB0, 0x04.
            input.push_back(static_cast<unsigned char>(width & 0xFF));
            input.push_back(static_cast<unsigned char>(width >> 8));
            // The length is a single byte, so a title added above may have at most 255 bytes,
            // counted in UTF-8 and not in characters.
            input.push_back(static_cast<unsigned char>(title.size()));
            input.insert(input.end(), title.begin(), title.end());
            const std::vector<unsigned char>& bytes = SeedNamed(seeds, his);
            input.insert(input.end(), bytes.begin(), bytes.end());
            written = Write(folder + "/view/" + titleName + "-" + his, input) && written;
        }

    // What may be found at a table's name.
    const tools::TReferenceTable table = tools::ReferenceConversion(SeedNamed(seeds, "two-blocks"));
    // Leaving off the last byte and taking the first 300 both need a table that converted: two
    // channels and 300 records give 129 + 300 * 49 + 1 = 14830 bytes.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> heads = {
        {"table", table.Bytes},
        {"table-without-end", {table.Bytes.begin(), table.Bytes.end() - 1}},
        {"table-cut", {table.Bytes.begin(), table.Bytes.begin() + 300}},
        {"csv", Bytes("Rec Time,CH 1\r\n2004/10/20 14:05:00,1.0000\r\n")},
        {"csv-quoted", Bytes("\"REC_TIME\";\"CH_1\"\r\n")},
        {"svg", Bytes("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")},
        {"history", SeedNamed(seeds, "one-reading")},
        {"text", Bytes("Rec Timer")},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : heads) written = Write(folder + "/guard/" + name, bytes) && written;

    // Command lines, in a folder that holds a.HIS, b.HIS, t.dbf and c.svg (ArgumentsFuzz.cpp).
    const std::vector<std::vector<std::string>> commandLines = {
        {"a.HIS"},
        {"-q", "a.HIS", "t.dbf"},
        {"-o", "out", "a.HIS", "b.HIS"},
        {"--info", "a.HIS", "b.HIS"},
        {"--info", "--json", "a.HIS"},
        {"--info", "--every", "1min", "--split-rows", "2", "a.HIS"},
        {"--chart", "c.svg", "--chart-width", "400", "a.HIS"},
        {"--chart", "c.svg", "a.HIS", "t.dbf"},
        {"--from", "2004/10/20 14:05:10", "--to=2004-10-20T14:06:00", "--channels", "1,2", "a.HIS", "t.dbf"},
        {"--format", "csv", "--delimiter", "tab", "--decimal-comma", "--iso-time", "--names", "portable", "a.HIS"},
        {"--every", "10s", "--agg", "max", "a.HIS"},
        {"--split-rows", "3", "a.HIS", "t.dbf"},
        {"--agg", "min", "a.HIS"},
        {"--json", "a.HIS"},
        {"--help"},
        {"--version"},
        {"--", "-q"},
        {"a.HIS", "b.HIS", "c.HIS"},
        {"a.HIS", "b.HIS"},
    };
    // The files are named by position from 0, so a command line put in the middle renames all that
    // follow.
    for (std::size_t i = 0; i < commandLines.size(); ++i) {
        std::vector<unsigned char> input;
        for (const std::string& arg : commandLines[i]) {
            // The zero goes between arguments and not after the last. The test looks at the bytes
            // so far, so it counts on a first argument that is not empty.
            if (!input.empty()) input.push_back(0);
            input.insert(input.end(), arg.begin(), arg.end());
        }
        written = Write(folder + "/args/" + std::to_string(i), input) && written;
    }
    return written ? 0 : 1;
}
