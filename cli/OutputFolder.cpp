#include "OutputFolder.h"

#include "Console.h"
#include "Notes.h"
#include "host/Host.h"
#include "base/Translation.h"

namespace cli {

bool MakeOutputFolder(const std::string& folder, std::FILE* err) {
    const base::TResult<bool> made = host::CreateFolders(folder);
    if (!made) {
        // TRANSLATORS: the folder of -o DIR, then the system's reason.
        Print(err, "his2dbf: %s\n", Tr("the folder <%s> cannot be created: %s", folder, made.Fault().Cause).c_str());
        return false;
    }
    if (*made) Print(err, "%s\n", NoteLine(Tr("created the folder <%s>", folder)).c_str());
    return true;
}

}  // namespace cli
