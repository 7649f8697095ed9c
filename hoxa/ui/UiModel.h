#pragma once

#include "ui/UiControl.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HxlInterpreter;

// The host's user interface without a screen: windows, layouts, controls
// and menus made by script commands, which it registers with the
// interpreter; modal dialogs answered from a queue that a test fills; the
// main progress bar ($gMainProgressBar); script jobs that run when the
// element they watch is deleted.
//
// Names are unique among siblings; a name given without a path finds the
// oldest element of that name (of the type asked for), a path "a|b" the
// element whose path ends so. Creating commands answer the new element's
// full path.
class UiModel
{
public:
    struct Dialog
    {
        std::string kind; // "confirmDialog" or "promptDialog"
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        std::string text;
        std::string answer;
        bool answered = false; // false: nothing was queued
    };
    struct Job
    {
        int id = 0;
        std::string watched; // path of the element
        std::string script;
    };
    // Gives the answer of a dialog when the queue is empty; false when it
    // has none either.
    using AnswerSource = std::function<bool(const Dialog& dialog, std::string& answer)>;

    static constexpr const char* kMainWindow = "HoxaMainWindow";
    static constexpr const char* kMainProgressBar = "MainProgressBar";
    static constexpr size_t kMaxControls = 200000;

    explicit UiModel(HxlInterpreter& interpreter);
    ~UiModel();
    UiModel(const UiModel&) = delete;
    UiModel& operator=(const UiModel&) = delete;

    HxlInterpreter& interpreter() { return mInterpreter; }

    // Lookup. type: "" for any, else a command name or a category
    // ("window", "layout", "control", "menu", "menuItem").
    UiControl* find(const std::string& nameOrPath, const std::string& type = std::string()) const;
    // By name or path first, then by label (oldest first).
    UiControl* findByNameOrLabel(const std::string& key) const;
    std::vector<UiControl*> controls() const;
    std::vector<UiControl*> windows() const;

    // Making and deleting (used by the commands).
    UiControl* create(const std::string& type, const std::string& name, UiControl* parent, std::string& error);
    void remove(UiControl* control);
    std::string uniqueName(const std::string& type) const;

    // Where new elements go.
    UiControl* currentParent() const { return find(mCurrentParent); }
    void setCurrentParent(UiControl* control) { mCurrentParent = control ? control->path() : std::string(); }
    UiControl* currentMenu() const { return find(mCurrentMenu); }
    void setCurrentMenu(UiControl* control) { mCurrentMenu = control ? control->path() : std::string(); }
    UiControl* lastControl() const { return find(mLastControl); }
    void setLastControl(UiControl* control) { mLastControl = control ? control->path() : std::string(); }
    UiControl* currentWindow() const { return find(mCurrentWindow, "window"); }
    void setCurrentWindow(UiControl* control) { mCurrentWindow = control ? control->path() : std::string(); }

    // Dialogs.
    void queueAnswer(const std::string& button, const std::string& text = std::string());
    void setAnswerSource(AnswerSource source) { mAnswerSource = std::move(source); }
    // Takes the next answer for a dialog and records it.
    std::string answer(Dialog dialog);
    const std::vector<Dialog>& dialogs() const { return mDialogs; }
    void clearDialogs() { mDialogs.clear(); }
    const std::string& promptText() const { return mPromptText; }

    // Script jobs.
    int addJob(const std::string& watched, const std::string& script);
    bool killJob(int id);
    bool hasJob(int id) const;
    const std::vector<Job>& jobs() const { return mJobs; }

    // Small host states.
    bool waitCursor = false;
    bool commandEcho = true;
    std::vector<std::string> launched;
    // The folder "internalVar -userAppDir" answers (made under /tmp on
    // first use and removed with the model unless set here).
    std::string userAppDir();
    void setUserAppDir(const std::string& path);
    // Whether the user pressed cancel on an interruptable progress bar.
    bool progressCancelled = false;

    // Progress bars, shared by the progressBar command and the host API so
    // that both see and leave the same bar.
    UiControl* mainProgressBar() const { return find(kMainProgressBar, "progressBar"); }
    // Shows the bar at its minimum and clears a pending cancel.
    void beginProgress(UiControl& bar);
    // Ends it; the main bar is hidden.
    void endProgress(UiControl& bar);
    // Sets the value, kept within the bar's minimum and maximum.
    void setProgress(UiControl& bar, double value);
    // Sets the status text; a change of the main bar's status also goes to
    // the session as a progress line.
    void setProgressStatus(UiControl& bar, const std::string& text);
    // Whether the user cancelled the bar, which must be interruptable.
    bool progressCancelledOn(const UiControl& bar) const;

private:
    HxlInterpreter& mInterpreter;
    std::vector<std::unique_ptr<UiControl>> mControls;
    long mSerial = 0;
    std::string mCurrentParent;
    std::string mCurrentMenu;
    std::string mLastControl;
    std::string mCurrentWindow;
    std::deque<std::pair<std::string, std::string>> mAnswers;
    AnswerSource mAnswerSource;
    std::vector<Dialog> mDialogs;
    std::string mPromptText;
    std::vector<Job> mJobs;
    int mNextJob = 1;
    std::string mUserAppDir;
    bool mOwnsUserAppDir = false;
};

} // namespace hoxa
