// Several history files made into one table, as his2dbf --merge does: the
// files joined first, so that files that do not fit are said so before the
// table is named; then the table's save dialog and the run, with the notes
// of the join in the message at the end.
#include "MainForm.h"

namespace window {

void TMainFormSteps::ConvertIntoOne(const std::vector<std::string>& historyPaths) {
    conversion::TRunRequest request;
    request.Histories = historyPaths;
    request.Target = conversion::TRunTarget::Joined;
    request.Shape = ChosenShape;
    if (!RecordingsFit(request)) return;
    if (!AskTableName()) return;
    request.Table = SaveDialog_DBF.FileName;
    RunOneTable(request);
}

}  // namespace window
