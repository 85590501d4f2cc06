/*
 * Builds the texts for a conversion's progress, results and failures by joining fixed wording with
 * paths and reasons. The functions ending in Cause return a fragment without a closing period,
 * since HistoryFileMessage and ChartErrorMessage put the colon before it and the period after it.
 * Paths stand between angle brackets.
 */
#include "Messages.h"

namespace conversion {

std::string ReadOnlyMessage() { return "檔案是唯讀的!!"; }

std::string WaitingMessage(const std::string& folder) {
    // An empty folder is shown as <.>, the current directory.
    return "Waiting for another conversion into <" + (folder.empty() ? std::string(".") : folder) + "> to finish";
}

std::string ConvertedMessage(const std::string& tablePath) { return "檔案 <" + tablePath + "> 輸出完畢!!"; }

std::string OutputErrorMessage(const std::string& tablePath) { return "File <" + tablePath + "> Output Error!!"; }

std::string HistoryFileMessage(const std::string& historyPath, const std::string& cause) {
    return "History file <" + historyPath + "> cannot be converted: " + cause + ".";
}

std::string TemporaryCause(const std::string& step, const std::string& path, bool unnamed, const std::string& reason) {
    // When unnamed is true, path follows "in" and so reads as the place of the file rather than
    // its name.
    return step + " the temporary file " + (unnamed ? "in <" : "<") + path + ">: " + reason;
}

std::string PlacementCause(const std::string& tablePath, const std::string& reason, const std::string& keptPath) {
    std::string cause = "putting the table in place of <" + tablePath + ">: " + reason;
    if (!keptPath.empty()) cause += "; the finished table is kept in <" + keptPath + ">";
    return cause;
}

std::string PartsLeftCause() { return "no part was put in place; the parts there are as they were"; }

std::string PartsMixedCause(const std::string& firstNew, const std::string& lastNew) {
    // Equal first and last names give the singular, as in "the new <a> is in place"; otherwise the
    // text names just the two ends of the range.
    const std::string parts = firstNew == lastNew ? "<" + firstNew + "> is" : "<" + firstNew + "> to <" + lastNew + "> are";
    return "the new " + parts + " in place; the parts before are as they were";
}

std::string OlderPartsRemovedNote(const std::vector<std::string>& paths) {
    std::string note = paths.size() == 1 ? "the older part " : "the older parts ";
    for (std::size_t i = 0; i < paths.size(); ++i) note += (i > 0 ? ", <" : "<") + paths[i] + ">";
    return note + (paths.size() == 1 ? " is removed" : " are removed");
}

std::string HistoryCutShortCause() {
    return "it could not be read to the end (it changed or shrank while it was being converted)";
}

std::string HistoryChangedCause() { return "it changed while it was being converted"; }

std::string Counted(std::uint64_t count, const std::string& noun) {
    // Only a count of 1 leaves the noun bare, so 0 gives "0 parts"; the noun must form its plural
    // with a plain s.
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string ChartWrittenMessage(const std::string& chartPath) { return "Chart <" + chartPath + "> written."; }

std::string ChartPlacementCause(const std::string& reason, const std::string& keptPath) {
    std::string cause = "putting it in place: " + reason;
    if (!keptPath.empty()) cause += "; the finished chart is kept in <" + keptPath + ">";
    return cause;
}

std::string ChartErrorMessage(const std::string& chartPath, const std::string& cause) {
    return "Chart <" + chartPath + "> could not be written: " + cause + ".";
}

}  // namespace conversion
