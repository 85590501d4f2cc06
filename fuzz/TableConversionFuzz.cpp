// Fuzz target: the shaped conversion, differential. An input is a shape
// (FuzzKit.h: ReadShape) followed by the bytes of a history file; the
// conversion with that shape, into a memory folder that holds an old table,
// is checked against TableModel's expectation worked out from the plain
// reference conversion:
//   - a file it converts gives exactly the model's tables (the kept records
//     and columns, each bucket's count and aggregate; CSV that parses back
//     to the same texts; parts that add up to the whole), the message that
//     names each, and counts (CountRows) that agree;
//   - a refused file changes nothing and says why;
//   - a disk that fills up or a stop leaves every name either as it was or
//     holding its complete new table, and no temporary table behind;
//   - the gauge, once shown, is hidden again.
#include "Conversion.h"
#include "FuzzKit.h"
#include "HisFile.h"
#include "Messages.h"
#include "TableConversion.h"
#include "TableModel.h"
#include "host/Host.h"
#include "host/MemoryHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace conversion;

namespace {

// Fills the table's name before the run and tells an untouched name from a replaced one. No table
// of the model can equal these 12 bytes: the smallest DBF takes 66, and CSV text starts with a
// field name or a quote, not 0x03.
const std::vector<unsigned char> OldTable = {0x03, 'o', 'l', 'd', ' ', 't', 'a', 'b', 'l', 'e', 0x0D, 0x1A};

// What the report's callbacks saw during one run. Shows, hides and percents share the Gauge list,
// so their order can be checked afterwards.
struct TSeen {
    std::vector<std::string> Gauge;
    std::vector<std::string> Messages;
    unsigned Asked = 0;  // stop requests
};

// Splits at line feeds. Empty text still gives one empty line, because the loop also runs with
// `at` equal to the size; "a\nb" gives two lines, with `at` going 0, 2, 4.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Compares bytes only. The parse after a mismatch just picks the more telling report, malformed
// CSV or differing content.
void CheckTable(const std::vector<unsigned char>& written, const std::vector<unsigned char>& expected,
                const conversion::TTableShape& shape, const std::string& path) {
    if (written == expected) return;
    if (shape.Format == TTableFormat::Csv) {
        std::vector<fuzz::TRow> rows;
        if (!fuzz::ParseCsv(written, shape.Delimiter, rows)) fuzz::Broken("<" + path + "> is not well-formed CSV");
    }
    fuzz::Broken("<" + path + "> differs from the model (" + std::to_string(written.size()) + " bytes, expected " +
                 std::to_string(expected.size()) + ")");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Returning -1 tells libFuzzer to keep the input out of its corpus.
    if (size < fuzz::ShapeBytes) return -1;
    const std::vector<unsigned char> his(data + fuzz::ShapeBytes, data + size);
    if (fuzz::MakesLargeTable(his)) return -1;
    const fuzz::TShapeInput input = fuzz::ReadShape(data, fuzz::StartSecond(his));
    const TTableShape& shape = input.Shape;
    const std::string& folder = fuzz::ScratchFolder();
    const std::string history = folder + "/in.HIS";
    const std::string table = folder + (shape.Format == TTableFormat::Csv ? "/out.csv" : "/out.dbf");
    // Written before the memory host is in place, so the input is not among memory.Files, which
    // the checks below compare as a whole.
    fuzz::WriteFile(history, his);
    const fuzz::TTableModel model = fuzz::ModelConversion(his, shape, table);

    // Every CSV table the model writes parses back to its rows' texts.
    if (shape.Format == TTableFormat::Csv && !model.Parts.empty()) {
        std::vector<fuzz::TRow> joined, rows;
        for (const auto& [path, bytes] : model.Parts) {
            if (!fuzz::ParseCsv(bytes, shape.Delimiter, rows) || rows.empty())
                fuzz::Broken("the model's CSV does not parse");
            // Each part repeats the header line, so the first row is dropped before joining. The
            // test for empty rows above keeps begin() + 1 valid. Three rows split by two parse as
            // 1 + 2 and 1 + 1 lines and join to three.
            joined.insert(joined.end(), rows.begin() + 1, rows.end());
        }
        std::vector<fuzz::TRow> texts;
        for (const fuzz::TRow& row : model.Rows) texts.push_back(fuzz::CsvFieldsOf(row, shape.DecimalComma));
        if (joined != texts) fuzz::Broken("the model's CSV parses back to other texts");
    }

    host::TMemoryFolder memory;
    memory.Files[table] = OldTable;
    // A Room of 0 means the input sets no limit, and the folder keeps its default.
    if (input.Room > 0) memory.Room = input.Room;
    TSeen seen;
    TConversionReport report;
    report.ShowGauge = [&](bool visible) { seen.Gauge.push_back(visible ? "show" : "hide"); };
    report.SetPercent = [&](int percent) { seen.Gauge.push_back(std::to_string(percent)); };
    report.ShowMessage = [&](const std::string& text) { seen.Messages.push_back(text); };
    // True for a single request, the one numbered StopAt: with 3, the first two answers are false,
    // the third true and later ones false again. The count starts at 1, so a StopAt of 0 asks for
    // no stop.
    report.StopRequested = [&] { return ++seen.Asked == input.StopAt; };
    // Stays Converted when RunConversion throws, so the error text has to be looked at before the
    // outcome is believed.
    TConversionOutcome outcome = TConversionOutcome::Converted;
    std::string error;
    host::UseMemoryHost(&memory);
    try {
        outcome = RunConversion(history, table, shape, report);
    } catch (const EConvertError& raised) {
        error = raised.what();
    }
    // Reached after a caught error too. The host must let go of `memory`, a local, before this
    // function returns, and ReadHisFile below runs without it.
    host::UseMemoryHost(nullptr);

    if (memory.Unfinished != 0) fuzz::Broken("a temporary table was left behind");
    // An empty list is accepted, since a run may end before it shows the gauge.
    if (!seen.Gauge.empty() && (seen.Gauge.front() != "show" || seen.Gauge.back() != "hide"))
        fuzz::Broken("the gauge was not shown and hidden again");
    if (seen.Messages.size() > 1) fuzz::Broken("more than one message was shown");
    const std::string message = seen.Messages.empty() ? std::string() : seen.Messages.front();

    if (!model.Fault.empty()) {
        // Comparing the whole map catches an added, a removed and an altered file alike.
        if (memory.Files != std::map<std::string, std::vector<unsigned char>>{{table, OldTable}})
            fuzz::Broken("a refused history file (" + model.Fault + ") changed the folder");
        // These two faults arrive as a raised error, the others as the outcome HistoryUnreadable
        // with a message.
        if (model.Fault == "date" || model.Fault == "time") {
            if (error != "Invalid argument to " + model.Fault + " encode")
                fuzz::Broken("an impossible " + model.Fault + " gave \"" + error + "\"");
            return 0;
        }
        const std::string named = HistoryFileMessage(history, "");
        // Compares all but the last character of `named` with the start of the message, so
        // whatever follows is free to differ.
        if (!error.empty() || outcome != TConversionOutcome::HistoryUnreadable ||
            message.compare(0, named.size() - 1, named, 0, named.size() - 1) != 0)
            fuzz::Broken("a history file the model refuses (" + model.Fault + ") was not refused with its cause");
        if (model.Fault == "no channel" && message.find("no channel") == std::string::npos)
            fuzz::Broken("a missing channel was not named: " + message);
        return 0;
    }
    if (!error.empty()) fuzz::Broken("a history file the model converts raised \"" + error + "\"");

    std::uint64_t total = 0;
    for (const auto& part : model.Parts) total += part.second.size();
    const bool stopped = outcome == TConversionOutcome::Stopped;
    // A stop is due exactly when the run asked at least StopAt times. With StopAt 5, a run that
    // asks three times must finish by itself, and one that asks five times must end as Stopped.
    if (stopped != (input.StopAt > 0 && seen.Asked >= input.StopAt))
        fuzz::Broken("the run did not stop at the stop request it was given");
    if (outcome == TConversionOutcome::Converted) {
        if (input.Room > 0 && total > input.Room) fuzz::Broken("more was written than the disk had room for");
        std::map<std::string, std::vector<unsigned char>> expected(model.Parts.begin(), model.Parts.end());
        // Adds the old table only when no part bears its name. A split conversion writes out-1,
        // out-2 and so on, so the old table must survive; an unsplit one has replaced it, and the
        // entry already present stays.
        expected.try_emplace(table, OldTable);
        for (const auto& [path, bytes] : memory.Files) {
            const auto wanted = expected.find(path);
            // The next line uses `wanted`, so this relies on Broken not returning.
            if (wanted == expected.end()) fuzz::Broken("<" + path + "> was written, which the model does not write");
            CheckTable(bytes, wanted->second, shape, path);
        }
        // The loop found every written path among the expected ones, so equal sizes prove that
        // none is missing.
        if (memory.Files.size() != expected.size()) fuzz::Broken("a table the model writes is missing");
        std::string names;
        for (const auto& part : model.Parts) names += (names.empty() ? "" : "\n") + ConvertedMessage(part.first);
        if (message != names) fuzz::Broken("the message does not name each table: " + message);

        auto read = ReadHisFile(history);
        if (!read) fuzz::Broken("a converted history file cannot be read again: " + read.Fault().Cause);
        const TResult<TTableCount> counted = CountRows(*read, shape);
        if (!counted) fuzz::Broken("CountRows refuses what was written: " + counted.Fault().Cause);
        const TTableCount& count = *counted;
        std::uint64_t largest = 0;
        // Walks the rows in steps of one part: 10 rows split by 4 give 4, 4 and 2, so the largest
        // is 4. Without a split the step is the row count; with no rows the loop does not run and
        // the largest is 0.
        for (std::size_t first = 0; first < model.Rows.size(); first += shape.SplitRows > 0 ? shape.SplitRows : model.Rows.size())
            largest = std::max<std::uint64_t>(largest, std::min<std::uint64_t>(model.Rows.size() - first,
                                                                               shape.SplitRows > 0 ? shape.SplitRows : model.Rows.size()));
        if (count.Rows != model.Rows.size() || count.Tables != model.Parts.size() ||
            count.LargestTable != largest || count.Channels != model.Channels)
            fuzz::Broken("CountRows does not count what is written");
        return 0;
    }
    if (outcome != TConversionOutcome::OutputFailed && !stopped)
        fuzz::Broken("a run that could not finish ended with outcome " + std::to_string(static_cast<int>(outcome)));
    // OutputFailed is only accepted when the model's tables together exceed the room.
    if (!stopped && (input.Room == 0 || total <= input.Room))
        fuzz::Broken("a table that fits the disk failed: " + message);
    // Each name holds what it held or its whole new table; a line that says
    // a table is in place names one that is.
    for (const auto& [path, bytes] : memory.Files) {
        // A lambda cannot capture a structured binding before C++20, hence this plain reference.
        const std::string& name = path;
        const auto part = std::find_if(model.Parts.begin(), model.Parts.end(), [&](const auto& p) { return p.first == name; });
        if (path == table && bytes == OldTable) continue;
        if (part == model.Parts.end()) fuzz::Broken("<" + path + "> was written, which the model does not write");
        CheckTable(bytes, part->second, shape, path);
    }
    const std::vector<std::string> lines = Lines(message);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines gives one empty line for an empty message, which names no table and must not be
        // judged. A stopped run may end without a message.
        if (message.empty()) break;
        const bool last = i + 1 == lines.size();
        bool named = false;
        for (const auto& part : model.Parts) {
            if (lines[i] == ConvertedMessage(part.first)) named = memory.Files.count(part.first) != 0;
            // An output error may only stand in the last line, after the tables already finished,
            // and not in a stopped run.
            if (!stopped && last && lines[i] == OutputErrorMessage(part.first)) named = true;
        }
        if (!named) fuzz::Broken("a line of the message names no table that is so: " + lines[i]);
    }
    if (!stopped && message.find("Output Error!!") == std::string::npos)
        fuzz::Broken("a full disk was not reported: " + message);
    return 0;
}
