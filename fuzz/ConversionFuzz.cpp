// Fuzz target: the whole conversion of any bytes as a history file, into a
// table in a folder that already holds an old table. Built twice: as
// ConversionFuzz into a memory host (host::UseMemoryHost), thousands of
// conversions a second, and with HIS2DBF_REAL_FILES as ConversionFileFuzz
// into a scratch folder of its own on the disk, through the real files,
// locks and renames. Checked on every input:
//   - on the disk, it writes nothing outside that folder (WriteGuard) and
//     leaves nothing there but the table;
//   - a file the plain reference conversion converts gives exactly its
//     table, in place of the old one, and the message that names it;
//   - any other file leaves the old table untouched and nothing new, and
//     the user is told why: the date or time error, or a message naming the
//     history file and the cause;
//   - the gauge is shown, moves up through whole percentages and is hidden;
//   - the history file itself is not changed.
#include "Conversion.h"
#include "FuzzKit.h"
#include "Messages.h"
#include "ReferenceConversion.h"
#include "host/Host.h"
#include "host/MemoryHost.h"
#ifdef HIS2DBF_REAL_FILES
#include "WriteGuard.h"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace conversion;

namespace {

const std::vector<unsigned char> OldTable = {0x03, 'o', 'l', 'd', ' ', 't', 'a', 'b', 'l', 'e', 0x0D, 0x1A};

struct TSeen {
    std::vector<std::string> Gauge;  // "show", "hide" and percentages
    std::vector<std::string> Messages;
};

void CheckGauge(const TSeen& seen, std::uint32_t records) {
    const std::vector<std::string>& gauge = seen.Gauge;
    if (gauge.size() < 3 || gauge.front() != "show" || gauge[gauge.size() - 2] != "0" || gauge.back() != "hide")
        fuzz::Broken("the gauge was not shown, set back to 0 and hidden");
    int last = 0;
    for (std::size_t i = 1; i + 2 < gauge.size(); ++i) {
        const int percent = std::stoi(gauge[i]);
        if (percent <= last || percent > 100)
            fuzz::Broken("the gauge went from " + std::to_string(last) + " to " + gauge[i]);
        last = percent;
    }
    if (records > 0 && last != 100) fuzz::Broken("the gauge stopped at " + std::to_string(last));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    if (fuzz::MakesLargeTable(bytes)) return -1;
    const std::string& folder = fuzz::ScratchFolder();
    const std::string history = folder + "/in.HIS";
    const std::string table = folder + "/out.dbf";
    fuzz::WriteFile(history, bytes);
    const tools::TReferenceTable expected = tools::ReferenceConversion(bytes);
#ifdef HIS2DBF_REAL_FILES
    fuzz::WriteFile(table, OldTable);
#else
    host::TMemoryFolder memory;
    memory.Files[table] = OldTable;
#endif

    TSeen seen;
    TConversionReport report;
    report.ShowGauge = [&](bool visible) { seen.Gauge.push_back(visible ? "show" : "hide"); };
    report.SetPercent = [&](int percent) { seen.Gauge.push_back(std::to_string(percent)); };
    report.ShowMessage = [&](const std::string& text) { seen.Messages.push_back(text); };
    TConversionOutcome outcome = TConversionOutcome::Converted;
    std::string error;
#ifdef HIS2DBF_REAL_FILES
    fuzz::GuardWritesTo(folder);
#else
    host::UseMemoryHost(&memory);
#endif
    try {
        outcome = RunConversion(history, table, report);
    } catch (const EConvertError& raised) {
        error = raised.what();
    }
#ifdef HIS2DBF_REAL_FILES
    fuzz::EndGuard();
    if (fuzz::ReadFile(history) != bytes) fuzz::Broken("the history file was changed");
    const std::vector<std::string> entries = fuzz::Entries(folder);
    if (entries != std::vector<std::string>{"in.HIS", "out.dbf"}) {
        std::string names;
        for (const std::string& name : entries) names += " " + name;
        fuzz::Broken("the folder holds" + names);
    }
    const std::vector<unsigned char> written = fuzz::ReadFile(table);
#else
    host::UseMemoryHost(nullptr);
    if (memory.Unfinished != 0) fuzz::Broken("a temporary table was left behind");
    if (memory.Files.size() != 1) fuzz::Broken("a file other than the table was written");
    const std::vector<unsigned char>& written = memory.Files[table];
#endif

    if (expected.Fault.empty()) {
        if (!error.empty() || outcome != TConversionOutcome::Converted)
            fuzz::Broken("a history file the reference converts was refused: " + error +
                         (seen.Messages.empty() ? "" : seen.Messages.back()));
        if (written != expected.Bytes) fuzz::Broken("the table differs from the reference conversion");
        if (seen.Messages != std::vector<std::string>{ConvertedMessage(table)})
            fuzz::Broken("no message names the table");
        CheckGauge(seen, fuzz::Le32(&bytes[14]));
        return 0;
    }
    if (written != OldTable) fuzz::Broken("a refused history file (" + expected.Fault + ") changed the old table");
    if (expected.Fault == "date" || expected.Fault == "time") {
        const std::string encoder = "Invalid argument to " + expected.Fault + " encode";
        if (error != encoder) fuzz::Broken("an impossible " + expected.Fault + " gave \"" + error + "\"");
        if (!seen.Gauge.empty() || !seen.Messages.empty()) fuzz::Broken("an impossible start was reported twice");
        return 0;
    }
    const std::string named = "History file <" + history + "> cannot be converted: ";
    if (!error.empty() || outcome != TConversionOutcome::HistoryUnreadable || seen.Messages.size() != 1 ||
        seen.Messages[0].compare(0, named.size(), named) != 0 || seen.Messages[0].size() <= named.size() + 1)
        fuzz::Broken("a history file the reference refuses (" + expected.Fault + ") was not refused with its cause");
    if (!seen.Gauge.empty()) fuzz::Broken("the gauge was shown for a history file that is refused");
    return 0;
}
