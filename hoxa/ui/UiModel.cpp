/*
 * Keeps the interface as a tree in memory and carries the state that the script commands share.
 * The flat list mControls owns the controls, while parent and children are plain pointers between
 * them, so create and remove must keep both sides in step. Removing a control also releases the
 * scripts of jobs that watch it or something below it. Dialogs are answered from a queue or a
 * callback and logged, and a temporary user directory is made on demand and deleted with the
 * model.
 */
#include "ui/UiModel.h"

#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "host/HostSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

namespace hoxa {

namespace {

// Letters, digits and underscores only, not starting with a digit. This also keeps '|' out of
// names, on which the path matching in find relies. The casts are needed because isalpha and
// isalnum are undefined for negative char values.
bool validName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Called by nftw for each entry. A result other than 0 ends the walk, so deletion stops at the
// first entry that cannot be removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

} // namespace

UiModel::UiModel(HxlInterpreter& interpreter) : mInterpreter(interpreter)
{
    registerUiWindowCommands(*this);
    registerUiLayoutCommands(*this);
    registerUiControlCommands(*this);
    registerUiGroupCommands(*this);
    registerUiMenuCommands(*this);
    registerUiDialogCommands(*this);

    // The host's main window with its progress bar.
    std::string error;
    UiControl* window = create("window", kMainWindow, nullptr, error);
    window->title = "Hoxa";
    UiControl* layout = create("columnLayout", "MainLayout", window, error);
    UiControl* bar = create("progressBar", kMainProgressBar, layout, error);
    bar->visible = false;
    // Gives scripts the full path of the bar, so they can reach it without knowing the window it
    // sits in.
    mInterpreter.setVariable("gMainProgressBar", HxlValue(bar->path()));
    // Nothing is current when the first script runs, so a control made without a parent is refused
    // and does not land in MainLayout.
    setCurrentParent(nullptr);
    setLastControl(nullptr);
}

// Restarts the bar at its minimum, so the range should be set beforehand. The cancel flag belongs
// to the model and not to the bar, and it is cleared here so that an earlier cancel does not stop
// the new run.
void UiModel::beginProgress(UiControl& bar)
{
    bar.settings["active"] = {HxlValue(1)};
    bar.visible = true;
    bar.setValue(0, bar.minValue);
    progressCancelled = false;
}

void UiModel::endProgress(UiControl& bar)
{
    bar.settings["active"] = {HxlValue(0)};
    // Only the host's own bar disappears; a bar inside a script's window stays visible with its
    // last value.
    if (bar.name == kMainProgressBar) {
        bar.visible = false;
    }
}

// Clamps to the bar's range: with 0 to 100, 130 becomes 100 and -5 becomes 0.
void UiModel::setProgress(UiControl& bar, double value)
{
    bar.setValue(0, std::max(bar.minValue, std::min(bar.maxValue, value)));
}

// Reports the text to the host session only for the main bar, and only if it is new and not blank.
// The report drops leading blanks, but the setting keeps the text as given. The comparison must
// come before the store at the end, or no text would count as changed.
void UiModel::setProgressStatus(UiControl& bar, const std::string& text)
{
    if (bar.name == kMainProgressBar) {
        const size_t start = text.find_first_not_of(' ');
        auto previous = bar.settings.find("status");
        const bool changed =
            previous == bar.settings.end() || previous->second.empty() || previous->second[0].asString() != text;
        if (changed && start != std::string::npos) {
            HostSession::instance().reportInfo("Progress: " + text.substr(start));
        }
    }
    bar.settings["status"] = {HxlValue(text)};
}

// A cancel counts only for a bar whose isInterruptable setting is present and true; other bars
// carry on.
bool UiModel::progressCancelledOn(const UiControl& bar) const
{
    auto interruptable = bar.settings.find("isInterruptable");
    return progressCancelled && interruptable != bar.settings.end() && !interruptable->second.empty() &&
           interruptable->second[0].asBool();
}

// Deletes only a directory the model made itself; one given through setUserAppDir is left alone.
UiModel::~UiModel()
{
    if (mOwnsUserAppDir && !mUserAppDir.empty()) {
        // FTW_DEPTH visits contents before their directory, since a directory must be empty to be
        // removed. FTW_PHYS does not follow symbolic links, so only the link is deleted and not
        // its target. 16 limits the directories held open at once.
        nftw(mUserAppDir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

// Returns the first match in creation order, so a bare name shared by controls in different
// layouts finds the oldest. The type may also be a category, such as "control".
UiControl* UiModel::find(const std::string& nameOrPath, const std::string& type) const
{
    if (nameOrPath.empty()) {
        return nullptr;
    }
    // One leading bar is dropped. "|win|ok" is then matched as a path, while "|ok" becomes a plain
    // name and matches at any depth.
    std::string key = nameOrPath[0] == '|' ? nameOrPath.substr(1) : nameOrPath;
    bool isPath = key.find('|') != std::string::npos;
    for (const auto& control : mControls) {
        if (!type.empty() && control->type != type && control->category() != type) {
            continue;
        }
        if (!isPath) {
            if (control->name == key) {
                return control.get();
            }
            continue;
        }
        std::string path = control->path();
        // A partial path must begin at a '|': "form|ok" matches "win|form|ok" but not
        // "win|myform|ok". The size comparison comes first so that the index of the bar before the
        // match cannot go below 0.
        if (path == key || (path.size() > key.size() && path.compare(path.size() - key.size(), key.size(), key) == 0 &&
                            path[path.size() - key.size() - 1] == '|')) {
            return control.get();
        }
    }
    return nullptr;
}

// Labels are tried only after the whole model has been searched by name, so a name wins even over
// an older control with that label.
UiControl* UiModel::findByNameOrLabel(const std::string& key) const
{
    if (UiControl* control = find(key)) {
        return control;
    }
    for (const auto& control : mControls) {
        if (control->label == key) {
            return control.get();
        }
    }
    return nullptr;
}

std::vector<UiControl*> UiModel::controls() const
{
    std::vector<UiControl*> out;
    for (const auto& control : mControls) {
        out.push_back(control.get());
    }
    return out;
}

std::vector<UiControl*> UiModel::windows() const
{
    std::vector<UiControl*> out;
    for (const auto& control : mControls) {
        if (control->isWindow()) {
            out.push_back(control.get());
        }
    }
    return out;
}

// Avoids names used anywhere in the model, which is stricter than the sibling rule in create. With
// button1 and button2 present it gives button3. The loop ends because the number of controls is
// limited.
std::string UiModel::uniqueName(const std::string& type) const
{
    for (long n = 1;; ++n) {
        std::string name = type + std::to_string(n);
        if (!find(name)) {
            return name;
        }
    }
}

// Makes a bare element and links it to its parent. It does not change what is current; that is
// left to the caller. On failure it returns null with error filled and the model unchanged.
UiControl* UiModel::create(const std::string& type, const std::string& name, UiControl* parent, std::string& error)
{
    if (mControls.size() >= kMaxControls) {
        error = "too many interface elements";
        return nullptr;
    }
    std::string chosen = name.empty() ? uniqueName(type) : name;
    if (!validName(chosen)) {
        error = "invalid name \"" + chosen + "\"";
        return nullptr;
    }
    // Names are unique among siblings (windows among windows).
    for (const auto& control : mControls) {
        if (control->name == chosen && control->parent == parent) {
            error = "object's name \"" + chosen + "\" is not unique";
            return nullptr;
        }
    }
    auto control = std::make_unique<UiControl>();
    control->type = type;
    control->name = chosen;
    control->parent = parent;
    control->serial = ++mSerial;
    // Taken before the move below empties the unique_ptr. The pointer stays valid when mControls
    // grows, since only the owning pointers are moved and not the controls.
    UiControl* raw = control.get();
    if (parent) {
        parent->children.push_back(raw);
    }
    mControls.push_back(std::move(control));
    return raw;
}

// Deletes a control with everything below it, so pointers to any of them are invalid afterwards.
void UiModel::remove(UiControl* control)
{
    std::vector<UiControl*> doomed{control};
    // Gathers descendants level by level. The loop uses an index because push_back may reallocate
    // the list while it is being walked.
    for (size_t i = 0; i < doomed.size(); ++i) {
        for (UiControl* child : doomed[i]->children) {
            doomed.push_back(child);
        }
    }
    // Jobs watching what goes away run once the current script ends.
    std::vector<std::string> paths;
    // Paths are read while the controls and their parent links are still intact.
    for (UiControl* c : doomed) {
        paths.push_back(c->path());
    }
    for (auto job = mJobs.begin(); job != mJobs.end();) {
        // The watched text must equal the full path exactly. A job is dropped as soon as its
        // script is deferred, so it runs once.
        if (std::find(paths.begin(), paths.end(), job->watched) != paths.end()) {
            mInterpreter.defer(job->script);
            job = mJobs.erase(job);
        } else {
            ++job;
        }
    }
    // Only the topmost control needs unlinking, since the parents of the others are destroyed
    // along with them.
    if (control->parent) {
        auto& siblings = control->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), control), siblings.end());
    }
    mControls.erase(std::remove_if(mControls.begin(), mControls.end(),
                                   [&](const std::unique_ptr<UiControl>& c) {
                                       return std::find(doomed.begin(), doomed.end(), c.get()) != doomed.end();
                                   }),
                    mControls.end());
}

void UiModel::queueAnswer(const std::string& button, const std::string& text)
{
    mAnswers.emplace_back(button, text);
}

// A queued answer comes first and the callback is asked only when the queue is empty. If neither
// answers, the value the caller put into the dialog is returned. The dialog is logged in each
// case.
std::string UiModel::answer(Dialog dialog)
{
    if (!mAnswers.empty()) {
        dialog.answer = mAnswers.front().first;
        // An empty queued text means that the dialog keeps the text it came with.
        if (!mAnswers.front().second.empty()) {
            dialog.text = mAnswers.front().second;
        }
        dialog.answered = true;
        mAnswers.pop_front();
    } else if (mAnswerSource && mAnswerSource(dialog, dialog.answer)) {
        dialog.answered = true;
    }
    if (dialog.kind == "promptDialog") {
        mPromptText = dialog.text;
    }
    mDialogs.push_back(dialog);
    return dialog.answer;
}

// Watched should be a full path, as remove compares it with the paths of the controls it deletes.
// Numbers keep counting up, so a killed job's number is not given out again.
int UiModel::addJob(const std::string& watched, const std::string& script)
{
    Job job;
    job.id = mNextJob++;
    job.watched = watched;
    job.script = script;
    mJobs.push_back(job);
    return job.id;
}

// Answers false for an unknown number, which includes a job whose control has already been
// removed.
bool UiModel::killJob(int id)
{
    auto it = std::find_if(mJobs.begin(), mJobs.end(), [id](const Job& job) { return job.id == id; });
    if (it == mJobs.end()) {
        return false;
    }
    mJobs.erase(it);
    return true;
}

bool UiModel::hasJob(int id) const
{
    return std::any_of(mJobs.begin(), mJobs.end(), [id](const Job& job) { return job.id == id; });
}

// Makes the directory on first use and then returns the same one. If that fails the result is
// empty, and the next call tries again.
std::string UiModel::userAppDir()
{
    if (mUserAppDir.empty()) {
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/hoxa-userapp-XXXXXX";
        if (char* made = mkdtemp(pattern)) {
            mUserAppDir = std::string(made) + "/";
            mOwnsUserAppDir = true;
        }
    }
    return mUserAppDir;
}

// A temporary directory made earlier is deleted with its contents before the new path takes over.
// Clearing the ownership flag protects the given directory from the destructor. "/data" is stored
// as "/data/", and an empty path makes the next userAppDir call create a temporary one.
void UiModel::setUserAppDir(const std::string& path)
{
    if (mOwnsUserAppDir && !mUserAppDir.empty()) {
        nftw(mUserAppDir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    mOwnsUserAppDir = false;
    mUserAppDir = path;
    if (!mUserAppDir.empty() && mUserAppDir.back() != '/') {
        mUserAppDir += '/';
    }
}

} // namespace hoxa
