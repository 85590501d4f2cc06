// One conversion from a history file to a dBase III table, written through
// "Buffer.dump" in the table's folder and put in place only when complete.
#pragma once

#include "DateTime.h"  // EConvertError
#include "base/Fault.h"
#include "host/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace conversion {

// How the run reaches its user. All are called on the caller's thread; the
// last two may be left empty.
struct TConversionReport {
    std::function<void(bool visible)> ShowGauge;
    std::function<void(int percent)> SetPercent;  // a whole percentage, 0-100
    std::function<void(const std::string& text)> ShowMessage;  // returns when dismissed
    // Why a run failed, beyond the fixed message text: the step, the path it
    // concerns and the system's reason. Called just before ShowMessage.
    std::function<void(const std::string& cause)> ShowCause;
    // Asked between pieces of records; true stops the run cleanly: the
    // temporary file is removed, the target is untouched and no message is
    // shown.
    std::function<bool()> StopRequested;
    // Asked in the folder's lock just before the table takes the place of a
    // file at its name: done when that file may be replaced, otherwise why
    // not. Left empty, any file that is not read-only is replaced. The parts
    // beyond a split table's own that it lets go are removed.
    host::TReplaceCheck MayReplace;
    // A note on what the run did beside writing its tables (older parts of a
    // split table it removed). May be left empty.
    std::function<void(const std::string& text)> ShowNote;
    // While another conversion writes into the table's folder the run waits
    // for it: this shows what it waits for (WaitingMessage), and is called
    // again with an empty text once the wait is over. StopRequested is
    // asked while it waits and may end the run then too. May be left empty.
    std::function<void(const std::string& text)> ShowWaiting;
};

enum class TConversionOutcome {
    Converted,
    TemporaryNotCreated,  // "Buffer.dump" could not be created
    HistoryUnreadable,    // the history file cannot be read or converted
    OutputFailed,         // the table could not be written or put in place
    Stopped,              // StopRequested ended the run; nothing was changed
    Refused,              // the plan of the run refused the table; nothing was touched
};

// How a run that writes tables ends: the lines that name the tables put in
// place (ConvertedMessage, one a table), or the fault that kept them from
// being written, a stop too (its kind says which outcome it is).
using TTableEnd = TResult<std::string>;
TConversionOutcome OutcomeOf(const TTableEnd& end);
// Tells `end` through `report` as the recorder's run always did: the cause
// (CauseBelow) and then the message, none for a stop; returns its outcome.
TConversionOutcome Reported(const TConversionReport& report, const TTableEnd& end);

using host::TemporaryFileName;

// Done when a table or chart may be written to `targetPath`; otherwise why
// not: it names the temporary file of its folder, in any case (not every
// file system tells case apart) or spelling the system takes for it, and
// the next run into that folder would remove it as a leftover.
TDone TargetIsNotTheTemporaryFile(const std::string& targetPath);

// Creates `temporary` in `folder` for a run (or a chart) that reports
// through `report`. While another run writes into that folder this one
// waits, and says so through report.ShowWaiting; report.StopRequested may
// end the wait, and temporary.GaveUp() is then true.
TDone CreateTemporaryFile(host::TTemporaryFiles& temporary, const std::string& folder,
                           const TConversionReport& report);

// What a run writes: a table (or the parts of a split table) or a chart.
enum class TTarget { Table, Chart };

// Done when the history file is none of the entries a run replaces or
// removes; otherwise why the run may not start, as the recording would be
// lost: it is the very entry that a target (of `targetPaths`) replaces, or a
// temporary file in `temporaryFolder` that the run writes or removes first.
// Said of the history file for a table (the cause of HistoryFileMessage),
// of the chart for a chart (of ChartErrorMessage).
TDone HistoryIsKept(const std::string& historyPath, const std::vector<std::string>& targetPaths,
                    const std::string& temporaryFolder, TTarget target = TTarget::Table);

// Converts `historyPath` into `tablePath` (where a symbolic link there
// points, when it is one: host::TargetOf). The outcome is also shown through
// report.ShowMessage. An impossible start date or time in the history file
// is thrown as EConvertError after the run has cleaned up after itself.
// The run is the shaped one (TableConversion.h) with the default shape.
TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                 const TConversionReport& report);
// The same, its end returned rather than shown: of `report` only the
// gauge, the stop, the wait and the notes are used.
TTableEnd ConvertPlain(const std::string& historyPath, const std::string& tablePath, const TConversionReport& report);

}  // namespace conversion
