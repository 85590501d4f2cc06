// Answers the window's file dialogs from a queue instead of a person and
// notes every message box, for the tests of both window faces. Texts are
// UTF-8.
#pragma once

#include "FileDialog.h"
#include "UserDialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// What a file dialog was shown with.
struct TAsked {
    window::TFileDialog::TKind Kind;
    std::string Title, Filter, DefaultExt, Offered;
};

class TAnsweringDialogs : public window::TUserDialogs {
public:
    // `shown` hears "message" or "error" as each box comes up, so that a
    // test can log the boxes among what the gauge paints.
    explicit TAnsweringDialogs(std::function<void(const char*)> shown) : Shown(std::move(shown)) {}

    // The next answer; nothing (cancelled) when none is left.
    std::optional<std::string> AskFileName(const window::TFileDialog& dialog) override {
        Asked.push_back({dialog.Kind, dialog.Title, dialog.Filter, dialog.DefaultExt, dialog.FileName});
        if (Answers.empty()) return std::nullopt;
        std::optional<std::string> answer = std::move(Answers.front());
        Answers.pop_front();
        return answer;
    }
    // "caption | text" into Messages or Errors.
    void ShowMessage(const std::string& caption, const std::string& text) override {
        Shown("message");
        Messages.push_back(caption + " | " + text);
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        Shown("error");
        Errors.push_back(caption + " | " + text);
    }

    std::deque<std::optional<std::string>> Answers;
    std::vector<TAsked> Asked;
    std::vector<std::string> Messages, Errors;

private:
    std::function<void(const char*)> Shown;
};

}  // namespace testkit
