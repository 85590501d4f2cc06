// The messages a run shows the user, which the window and the command line
// both show as they stand: the recorder's fixed texts as they always were,
// and the messages and causes that the plain and the shaped run and the
// chart share, in the user's language (host/Translation.h). A cause that
// one part of the core finds alone (a history file cut short, a channel the
// recording does not have) is written where it is found; the message
// catalogue (po/) holds every text the user reads, wherever it is written.
#pragma once

#include "base/Fault.h"

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// "Buffer.dump" cannot be created in the target's folder.
std::string ReadOnlyMessage();
// The run waits for another conversion into `folder` (as FolderOf gives
// it; empty: the current folder) to finish.
std::string WaitingMessage(const std::string& folder);
// The table is in place.
std::string ConvertedMessage(const std::string& tablePath);
// The table could not be written or put in place.
std::string OutputErrorMessage(const std::string& tablePath);
// The history file cannot be converted; `cause` says why.
std::string HistoryFileMessage(const std::string& historyPath, const std::string& cause);
// The chart of a recording is in place.
std::string ChartWrittenMessage(const std::string& chartPath);
// The finished chart could not replace the one there; `keptPath`, when not
// empty, is where it was left.
std::string ChartPlacementCause(const std::string& reason, const std::string& keptPath);
// The chart could not be written or put in place; `cause` says why.
std::string ChartErrorMessage(const std::string& chartPath, const std::string& cause);

// How a run that ends with `fault` is told: its fixed text (the recorder's
// for its kind, naming the fault's path; the cause itself for a refusal or
// any other failure), and the cause shown below it, empty where the fixed
// text says it all. A stop is told neither.
std::string FixedText(const TFault& fault);
std::string CauseBelow(const TFault& fault);

// Causes for HistoryFileMessage when a history file changes under a run:
// its readings can no longer all be read, or it was written to.
std::string HistoryCutShortCause();
std::string HistoryChangedCause();

// A count with its digits in groups of three: 1100000 as "1,100,000", the
// same in every language.
std::string GroupedDigits(std::uint64_t count);

// Causes, shown after the two fixed texts above: the step that failed, the
// path it concerns and the system's reason. `unnamed`: `path` is the folder
// of a temporary file that has no name.
std::string TemporaryCause(TStep step, const std::string& path, bool unnamed, const std::string& reason);
// The finished table could not replace `tablePath`; `keptPath`, when not
// empty, is where it was left.
std::string PlacementCause(const std::string& tablePath, const std::string& reason, const std::string& keptPath);
// After the cause of a split table's failure: what became of its parts.
// None of the new ones was put in place, or those from `firstNew` to
// `lastNew` (the last ones) were and the ones before them were not.
std::string PartsLeftCause();
std::string PartsMixedCause(const std::string& firstNew, const std::string& lastNew);
// A cause followed by a further clause (one of the two above), joined as
// the language joins clauses: "; " in English, "；" in Chinese.
std::string CauseThen(const std::string& cause, const std::string& clause);
// The older parts of a split table, beyond the new ones, that were removed.
std::string OlderPartsRemovedNote(const std::vector<std::string>& paths);

}  // namespace conversion
