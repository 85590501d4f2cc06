#include "Conversion.h"

#include "TableRun.h"
#include "TableShape.h"
#include "host/Host.h"
#include "host/Translation.h"

#include <vector>

namespace conversion {

TDone HistoryIsKept(const std::string& historyPath, const std::vector<std::string>& tablePaths,
                    const std::string& temporaryFolder) {
    for (const std::string& table : tablePaths)
        if (host::IsSameFile(historyPath, table))
            return TFault(Tr("it is the table itself, which would be written over it"));
    if (const std::string temporary = host::TemporaryNameOf(temporaryFolder, historyPath, tablePaths.size());
        !temporary.empty())
        return TFault(Tr("it is the temporary file \"%s\" the table is written through", temporary));
    return {};
}

TDone TargetIsNotTheTemporaryFile(const std::string& targetPath) {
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
    return TFault(Tr("\"%s\" is the name of the temporary file that tables and charts are written through, "
                     "which the next run into its folder removes; name another file",
                     TemporaryFileName));
}

TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                 const TConversionReport& report) {
    // The run of the default shape, with the plain table's own composer.
    return RunTables(historyPath, tablePath, TTableShape{}, report, ComposePlainRows);
}

}  // namespace conversion
