#include "ViewOptions.h"

namespace cli {

TOptionTaken TakeViewOption(const std::vector<std::string>& args, std::size_t& i, TViewOptions& view,
                            std::string& error) {
    (void)error;
    if (args[i] == "--json") {
        view.Json = true;
        return TOptionTaken::Taken;
    }
    return TOptionTaken::NotThis;
}

bool CheckViewOptions(const TViewOptions& view, bool info, std::size_t inputs, std::string& error) {
    (void)inputs;
    if (view.Json && !info) {
        error = "--json goes with --info";
        return false;
    }
    return true;
}

}  // namespace cli
