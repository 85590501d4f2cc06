#include "Messages.h"

#include "base/Translation.h"

namespace conversion {

// The recorder's own texts, the same in every language.
std::string ReadOnlyMessage() { return "檔案是唯讀的!!"; }

std::string WaitingMessage(const std::string& folder) {
    return Tr("Waiting for another conversion into <%s> to finish", folder.empty() ? std::string(".") : folder);
}

std::string ConvertedMessage(const std::string& tablePath) { return "檔案 <" + tablePath + "> 輸出完畢!!"; }

std::string OutputErrorMessage(const std::string& tablePath) { return "File <" + tablePath + "> Output Error!!"; }

std::string HistoryFileMessage(const std::string& historyPath, const std::string& cause) {
    // TRANSLATORS: the history file, then why it cannot be converted: one of
    // the causes below that begin with "it" or "its" (the history file), or
    // the system's reason ("No such file or directory").
    return Tr("History file <%s> cannot be converted: %s.", historyPath, cause);
}

std::string TemporaryCause(TStep step, const std::string& path, bool unnamed, const std::string& reason) {
    // The steps of TTemporaryFiles::Create and of the faults of TOutputFile.
    // An unnamed temporary file is named by its folder.
    switch (step) {
    case TStep::Creating:
        return unnamed ? Tr("creating the temporary file in <%s>: %s", path, reason)
                       : Tr("creating the temporary file <%s>: %s", path, reason);
    case TStep::Writing:
        return unnamed ? Tr("writing the temporary file in <%s>: %s", path, reason)
                       : Tr("writing the temporary file <%s>: %s", path, reason);
    case TStep::ForcingToDisk:
        return unnamed ? Tr("forcing to disk the temporary file in <%s>: %s", path, reason)
                       : Tr("forcing to disk the temporary file <%s>: %s", path, reason);
    case TStep::Closing:
        return unnamed ? Tr("closing the temporary file in <%s>: %s", path, reason)
                       : Tr("closing the temporary file <%s>: %s", path, reason);
    case TStep::None:
        break;
    }
    return Tr("the temporary file <%s>: %s", path, reason);
}

std::string FixedText(const TFault& fault) {
    switch (fault.Kind) {
    case TFaultKind::TemporaryNotCreated:
        return ReadOnlyMessage();
    case TFaultKind::HistoryUnreadable:
        return HistoryFileMessage(fault.Path, fault.Cause);
    case TFaultKind::OutputFailed:
        return OutputErrorMessage(fault.Path);
    case TFaultKind::Stopped:
        return {};
    case TFaultKind::Refused:
    case TFaultKind::Failed:
        break;
    }
    return fault.Cause;
}

std::string CauseBelow(const TFault& fault) {
    const bool below = fault.Kind == TFaultKind::TemporaryNotCreated || fault.Kind == TFaultKind::OutputFailed;
    return below ? fault.Cause : std::string();
}

std::string PlacementCause(const std::string& tablePath, const std::string& reason, const std::string& keptPath) {
    std::string cause = Tr("putting the table in place of <%s>: %s", tablePath, reason);
    if (!keptPath.empty()) cause += Tr("; the finished table is kept in <%s>", keptPath);
    return cause;
}

std::string PartsLeftCause() { return Tr("no part was put in place; the parts there are as they were"); }

std::string PartsMixedCause(const std::string& firstNew, const std::string& lastNew) {
    if (firstNew == lastNew) return Tr("the new <%s> is in place; the parts before are as they were", firstNew);
    return Tr("the new <%s> to <%s> are in place; the parts before are as they were", firstNew, lastNew);
}

std::string CauseThen(const std::string& cause, const std::string& clause) {
    // TRANSLATORS: between two clauses of a cause: what failed, then what
    // became of a split table's parts.
    return Tr("%s; %s", cause, clause);
}

std::string OlderPartsRemovedNote(const std::vector<std::string>& paths) {
    std::string list;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // TRANSLATORS: between two paths of a list.
        if (i > 0) list += Tr(", ");
        list += "<" + paths[i] + ">";
    }
    return TrN("the older part %s is removed", "the older parts %s are removed", paths.size(), list);
}

std::string HistoryCutShortCause() {
    return Tr("it could not be read to the end (it changed or shrank while it was being converted)");
}

std::string HistoryChangedCause() { return Tr("it changed while it was being converted"); }

std::string ChartWrittenMessage(const std::string& chartPath) { return Tr("Chart <%s> written.", chartPath); }

std::string ChartPlacementCause(const std::string& reason, const std::string& keptPath) {
    std::string cause = Tr("putting it in place: %s", reason);
    if (!keptPath.empty()) cause += Tr("; the finished chart is kept in <%s>", keptPath);
    return cause;
}

std::string ChartErrorMessage(const std::string& chartPath, const std::string& cause) {
    return Tr("Chart <%s> could not be written: %s.", chartPath, cause);
}

std::string GroupedDigits(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace conversion
