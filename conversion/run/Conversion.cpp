#include "Conversion.h"

#include "DateTime.h"
#include "DbfTable.h"
#include "HisFile.h"
#include "Messages.h"
#include "RecordComposer.h"
#include "RecordTimes.h"
#include "TableOutput.h"
#include "host/Host.h"
#include "host/Translation.h"

#include <algorithm>
#include <vector>

namespace conversion {
namespace {

// The whole percentage of records written, and the first record count at
// which it reaches `percent` (a percentage that no record count gives, with
// fewer than 100 records, is skipped by the gauge).
int PercentOf(std::uint64_t written, std::uint64_t total) { return static_cast<int>(written * 100 / total); }
std::uint64_t RecordsForPercent(int percent, std::uint64_t total) {
    return (static_cast<std::uint64_t>(percent) * total + 99) / 100;
}

// Thrown out of the progress call when the caller asks the run to stop; the
// crew is stopped and joined as the exception leaves RunCrew.
struct TStopped {};

// Ends a run that has no table to show: what it wrote is removed before
// the user is told.
// `cause`, when not empty, goes to ShowCause first.
TConversionOutcome Fail(const TConversionReport& report, host::TTemporaryTables& temporary, TConversionOutcome outcome,
                        const std::string& text, const std::string& cause = {}) {
    temporary.Discard();
    if (!cause.empty() && report.ShowCause) report.ShowCause(cause);
    report.ShowMessage(text);
    return outcome;
}

}  // namespace

std::string WhyHistoryWouldBeLost(const std::string& historyPath, const std::vector<std::string>& tablePaths,
                                  const std::string& temporaryFolder) {
    for (const std::string& table : tablePaths)
        if (host::IsSameFile(historyPath, table)) return Tr("it is the table itself, which would be written over it");
    if (const std::string temporary = host::TemporaryNameOf(temporaryFolder, historyPath, tablePaths.size());
        !temporary.empty())
        return Tr("it is the temporary file \"%s\" the table is written through", temporary);
    return {};
}

std::string WhyTargetIsTheTemporaryFile(const std::string& targetPath) {
    const std::string folder = host::FolderOf(targetPath);
    std::string name = host::StoredPath(targetPath).substr(folder.size());
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "buffer.dump", or "buffer-N.dump" of a split table's further parts.
    bool named = name == "buffer.dump";
    if (!named && name.size() > 12 && name.starts_with("buffer-") && name.ends_with(".dump"))
        named = name.find_first_not_of("0123456789", 7) == name.size() - 5;
    // Also a link to it, and on Windows its short name ("BUFFER~1.DUM").
    if (!named && !host::IsSameFile(targetPath, folder + TemporaryFileName)) return {};
    return Tr("\"%s\" is the name of the temporary file that tables and charts are written through, which the "
              "next run into its folder removes; name another file",
              TemporaryFileName);
}

TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                 const TConversionReport& report) {
    // A symbolic link stays: the table takes the place of the file it points to.
    const std::string target = host::TargetOf(tablePath);
    const std::string folder = host::FolderOf(target);
    host::TTemporaryTables temporary;
    if (const std::string clash = WhyTargetIsTheTemporaryFile(tablePath); !clash.empty())
        return Fail(report, temporary, TConversionOutcome::OutputFailed, OutputErrorMessage(tablePath), clash);
    if (const std::string clash = WhyHistoryWouldBeLost(historyPath, {target}, folder); !clash.empty())
        return Fail(report, temporary, TConversionOutcome::HistoryUnreadable, HistoryFileMessage(historyPath, clash));
    if (const host::TIoStatus created = CreateTemporaryTable(temporary, folder, report); !created.Ok) {
        if (temporary.GaveUp()) return TConversionOutcome::Stopped;  // while waiting for another run
        return Fail(report, temporary, TConversionOutcome::TemporaryNotCreated, ReadOnlyMessage(),
                    TemporaryCause("creating", temporary.Where(), temporary.IsUnnamed(), created.Reason));
    }

    auto read = ReadHisFile(historyPath);
    if (auto* fault = std::get_if<THisFault>(&read))
        return Fail(report, temporary, TConversionOutcome::HistoryUnreadable,
                    HistoryFileMessage(historyPath, fault->Detail));
    THisData& data = std::get<THisData>(read);
    const THisHeader& header = data.Header;
    const std::uint32_t records = header.SampleCount;
    const int channels = data.ChannelCount();

    const double step = SampleStep(header);
    const double start = StartTime(header);
    if (const std::string late = RecordTimesFault(header, start); !late.empty())
        return Fail(report, temporary, TConversionOutcome::HistoryUnreadable, HistoryFileMessage(historyPath, late));

    TTableOutput output(temporary.File());
    const std::vector<unsigned char> head = DbfTableHead(channels, records);
    output.Write(head.data(), head.size());

    report.ShowGauge(true);
    const TRecordComposer composer(data, start, step);
    int percent = 0;
    // The gauge moves through every whole percentage that a record reached,
    // as it would record by record, though it learns of them a piece at a time.
    TCrewOutcome written = TCrewOutcome::NotComposed;
    try {
        written = RunCrew(
            composer, [&](const char* bytes, std::size_t count) { return output.Write(bytes, count); },
            [&](std::uint64_t pieces) {
                for (const int now = PercentOf(composer.RecordsIn(pieces), records); percent < now;) {
                    ++percent;
                    if (PercentOf(RecordsForPercent(percent, records), records) == percent) report.SetPercent(percent);
                }
                if (report.StopRequested && report.StopRequested()) throw TStopped{};
            });
    } catch (const TStopped&) {
        report.SetPercent(0);
        report.ShowGauge(false);
        temporary.Discard();
        return TConversionOutcome::Stopped;
    }

    // The gauge stays at its last percentage while the table is forced to
    // disk, which can take seconds for a large one.
    const bool composed = written != TCrewOutcome::NotComposed;
    const bool unchanged = composed && data.Unchanged();
    const bool finished =
        unchanged && written == TCrewOutcome::Written && output.Write(&DbfFileEnd, 1) && output.Finish();
    report.SetPercent(0);
    report.ShowGauge(false);
    if (!composed)
        return Fail(report, temporary, TConversionOutcome::HistoryUnreadable,
                    HistoryFileMessage(historyPath, HistoryCutShortCause()));
    if (!unchanged)
        return Fail(report, temporary, TConversionOutcome::HistoryUnreadable,
                    HistoryFileMessage(historyPath, HistoryChangedCause()));
    if (!finished)
        return Fail(report, temporary, TConversionOutcome::OutputFailed, OutputErrorMessage(tablePath),
                    TemporaryCause(temporary.File().FailedStep(), temporary.Where(), temporary.IsUnnamed(),
                                   output.Failure()));
    data.Close();
    // The last moment a stop may still leave the target as it was.
    if (report.StopRequested && report.StopRequested()) {
        temporary.Discard();
        return TConversionOutcome::Stopped;
    }

    if (const host::TIoStatus placed = temporary.PutInPlace(target, report.WhyNotReplaced); !placed.Ok) {
        // A refused table stays in "Buffer.dump".
        if (report.ShowCause)
            report.ShowCause(PlacementCause(tablePath, placed.Reason, temporary.Kept() ? temporary.KeptPath() : ""));
        report.ShowMessage(OutputErrorMessage(tablePath));
        return TConversionOutcome::OutputFailed;
    }
    report.ShowMessage(ConvertedMessage(tablePath));
    return TConversionOutcome::Converted;
}

}  // namespace conversion
