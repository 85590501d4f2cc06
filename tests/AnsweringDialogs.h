// Answers the window's dialogs from queues instead of a person and notes
// every message box, for the tests of both window faces. Texts are UTF-8.
#pragma once

#include "FileDialog.h"
#include "RecordingView.h"
#include "UserDialogs.h"

#include <thread>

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
    // The next list of names; nothing (cancelled) when none is left.
    std::optional<std::vector<std::string>> AskFileNames(const window::TFileDialog& dialog) override {
        Asked.push_back({dialog.Kind, dialog.Title, dialog.Filter, dialog.DefaultExt, dialog.FileName});
        if (SeveralAnswers.empty()) return std::nullopt;
        // The names moved out of the optional, not the optional itself, which
        // GCC 12 takes for uninitialized where nothing else fills the queue.
        const bool cancelled = !SeveralAnswers.front();
        std::vector<std::string> names = cancelled ? std::vector<std::string>() : std::move(*SeveralAnswers.front());
        SeveralAnswers.pop_front();
        if (cancelled) return std::nullopt;
        return names;
    }
    // The next of Answers, as a folder.
    std::optional<std::string> AskFolder(const window::TFolderDialog& dialog) override {
        FoldersAsked.push_back(dialog.Title + " | " + dialog.FolderName);
        if (Answers.empty()) return std::nullopt;
        std::optional<std::string> answer = std::move(Answers.front());
        Answers.pop_front();
        return answer;
    }
    // Each of OptionAnswers in turn, as a person would press OK with it,
    // while the dialog refuses it (the refusals are noted); nothing
    // (cancelled) once none is left.
    std::optional<window::TTableOptions> AskTableOptions(const window::TTableOptions& options,
                                                         const TOptionsCheck& check) override {
        OptionsShown.push_back(options);
        while (!OptionAnswers.empty()) {
            window::TTableOptions answer = std::move(OptionAnswers.front());
            OptionAnswers.pop_front();
            if (const std::optional<window::TOptionsRefusal> refusal = check(answer)) {
                Refusals.push_back(*refusal);
                continue;
            }
            return answer;
        }
        return std::nullopt;
    }
    // Waits for the view to have read the recording, keeps what it shows,
    // saves the chart when asked to, and answers LookAnswer.
    window::TLookAnswer ShowRecording(window::TRecordingView& view, const std::function<void()>& saveChart) override {
        Shown("look");
        while (!view.Finished()) std::this_thread::yield();
        LookedAt.push_back({view.Caption(), view.Failure(), view.Facts(), view.Statistics(), view.HasChart()});
        if (SaveTheChart) saveChart();
        return LookAnswer;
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
    std::deque<std::optional<std::vector<std::string>>> SeveralAnswers;
    std::vector<TAsked> Asked;
    std::vector<std::string> FoldersAsked;  // "title | offered folder"
    std::vector<std::string> Messages, Errors;

    std::deque<window::TTableOptions> OptionAnswers;
    std::vector<window::TTableOptions> OptionsShown;
    std::vector<window::TOptionsRefusal> Refusals;

    // What a look at a recording showed.
    struct TLooked {
        std::string Caption, Failure;
        std::vector<std::pair<std::string, std::string>> Facts;
        std::vector<std::vector<std::string>> Statistics;
        bool HasChart;
    };
    std::vector<TLooked> LookedAt;
    bool SaveTheChart = false;
    window::TLookAnswer LookAnswer = window::TLookAnswer::Closed;

private:
    std::function<void(const char*)> Shown;
};

}  // namespace testkit
