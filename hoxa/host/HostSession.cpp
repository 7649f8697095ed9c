/*
 * Runs the state around one scene: its settings, selection, undo stacks, script log and message
 * history, all reached through a single shared session. A command is bracketed by beginCommand and
 * then either keepCommand or rollBackCommand. The scene's journal covers node changes, while a
 * stack of saved starts covers what the session itself holds. The reports all pass through
 * keepMessage, which bounds the history before anything is echoed. Planned failures and queued
 * dialog answers let a caller steer how later calls turn out.
 */
#include "host/HostSession.h"

#include <new>

#include "api/HScriptEngine.h"
#include "host/HostCommandRunner.h"
#include "host/HostRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace hoxa {

// The session is built on the first call, exactly once even when several threads arrive together,
// and lives until the program exits.
HostSession& HostSession::instance()
{
    static HostSession session;
    return session;
}

namespace {

// Plain data, set before main by a static initialiser: no order of
// initialisation to depend on.
HostSession::ScriptEngineMaker sScriptEngineMaker = nullptr;

} // namespace

// The scene holds on to the address of activeSelection, so the selection is always changed in
// place (cleared, or assigned to) and the vector object itself has to stay where it is.
HostSession::HostSession() : mRegistry(std::make_unique<HostRegistry>())
{
    // A deleted node leaves the selection as it leaves every set.
    mScene.watchMemberList(activeSelection);
}

// Defaulted here, where HostRegistry and HScriptEngine are complete types, which std::unique_ptr
// needs to delete what it owns.
HostSession::~HostSession() = default;

// Goes further than newScene, which leaves the script log, messages, planned failures and dialog
// queues alone. The script engine and the message limits survive both.
void HostSession::resetScene()
{
    newScene();
    batch = false;
    clearExecutedScripts();
    clearMessages();
    mFailures.clear();
    mDialogAnswers.clear();
    mDialogQuestions.clear();
}

// All texts lie end to end in one character store and an entry only notes where its own begins and
// how long it is. The start must therefore be read before the text is appended.
void HostSession::recordScript(const ExecutedScript& script)
{
    // A text past 4 GB keeps its start, as the length field holds.
    const size_t length = std::min<size_t>(script.text.size(), UINT32_MAX);
    ScriptEntry entry;
    entry.start = mScriptText.size();
    entry.length = static_cast<std::uint32_t>(length);
    // One bit per answer, unpacked with the same masks in executedScripts: a script displayed and
    // successful but without undo gives 1 + 4 = 5.
    entry.flags = static_cast<std::uint8_t>((script.display ? 1 : 0) | (script.undo ? 2 : 0) |
                                            (script.succeeded ? 4 : 0));
    mScriptText.insert(mScriptText.end(), script.text.begin(),
                       script.text.begin() + static_cast<std::ptrdiff_t>(length));
    mScriptEntries.push_back(entry);
}

std::vector<HostSession::ExecutedScript> HostSession::executedScripts() const
{
    std::vector<ExecutedScript> scripts;
    scripts.reserve(mScriptEntries.size());
    for (const ScriptEntry& entry : mScriptEntries) {
        const auto start = mScriptText.begin() + static_cast<std::ptrdiff_t>(entry.start);
        scripts.push_back(ExecutedScript{std::string(start, start + static_cast<std::ptrdiff_t>(entry.length)),
                                         (entry.flags & 1) != 0, (entry.flags & 2) != 0, (entry.flags & 4) != 0});
    }
    return scripts;
}

void HostSession::clearExecutedScripts()
{
    // Hands the store's memory back rather than keeping it for the next ones.
    std::deque<char>().swap(mScriptText);
    std::deque<ScriptEntry>().swap(mScriptEntries);
}

// The undo and redo entries go with the scene, since they would act on nodes that have been
// removed.
void HostSession::newScene()
{
    mScene.clear();
    linearUnit = 6;
    angleUnit = 2;
    timeUnit = 6;
    yAxisUp = true;
    currentTime = 1.0 / 24.0;
    minTime = 1.0 / 24.0;
    maxTime = 1.0;
    animationStart = 1.0 / 24.0;
    animationEnd = 2.0;
    activeSelection.clear();
    activeCamera.clear();
    mUndo.clear();
    mRedo.clear();
}

// Each open journal level is matched by one saved start, so commands can nest and the innermost is
// the last entry.
void HostSession::beginCommand()
{
    mScene.journal().open(mScene);
    try {
        mCommandStarts.push_back(CommandStart{linearUnit, angleUnit, timeUnit, yAxisUp, currentTime, minTime,
                                              maxTime, animationStart, animationEnd, activeSelection, activeCamera,
                                              mUndo.size()});
    } catch (const std::bad_alloc&) {
        // Without a saved start no later call would close the level just opened, so it is closed
        // here before the failure is passed on.
        mScene.journal().keep();
        throw;
    }
}

void HostSession::keepCommand()
{
    if (mCommandStarts.empty()) {
        return;
    }
    mCommandStarts.pop_back();
    mScene.journal().keep();
}

// Compares with the start of the innermost command by value: a setting changed and then set back
// counts as unchanged. Outside a command the answer is false.
bool HostSession::commandChangedScene() const
{
    if (mCommandStarts.empty()) {
        return false;
    }
    const CommandStart& s = mCommandStarts.back();
    const bool sameTime = s.currentTime == currentTime && s.minTime == minTime && s.maxTime == maxTime &&
                          s.animationStart == animationStart && s.animationEnd == animationEnd;
    const bool sameUnits =
        s.linearUnit == linearUnit && s.angleUnit == angleUnit && s.timeUnit == timeUnit && s.yAxisUp == yAxisUp;
    const bool sameSelection =
        s.activeSelection.size() == activeSelection.size() &&
        std::equal(s.activeSelection.begin(), s.activeSelection.end(), activeSelection.begin(),
                   [](const HostNode::SetMember& a, const HostNode::SetMember& b) {
                       return HostSetMembers::same(a, b);
                   });
    return mScene.journal().hasChanges() || !sameTime || !sameUnits || !sameSelection ||
           s.activeCamera != activeCamera || s.undoDepth != mUndo.size();
}

// Returns what the journal's rollback reports, or 0 when no command is running. The saved start is
// moved from, so it is popped only after its last use.
size_t HostSession::rollBackCommand()
{
    if (mCommandStarts.empty()) {
        return 0;
    }
    const size_t deleted = mScene.journal().rollBack(mScene);
    CommandStart& start = mCommandStarts.back();
    linearUnit = start.linearUnit;
    angleUnit = start.angleUnit;
    timeUnit = start.timeUnit;
    yAxisUp = start.yAxisUp;
    currentTime = start.currentTime;
    minTime = start.minTime;
    maxTime = start.maxTime;
    animationStart = start.animationStart;
    animationEnd = start.animationEnd;
    activeSelection = std::move(start.activeSelection);
    activeCamera = std::move(start.activeCamera);
    // What the command put on the undo stack undoes what is no longer there.
    if (mUndo.size() > start.undoDepth) {
        // With 3 entries at the start and 5 now, the entries at index 3 and 4 go. A stack no
        // longer than at the start is left as it is.
        mUndo.erase(mUndo.begin() + static_cast<std::ptrdiff_t>(start.undoDepth), mUndo.end());
    }
    mCommandStarts.pop_back();
    return deleted;
}

// A new step makes the undone ones unreachable, so the redo stack is emptied.
void HostSession::pushUndo(UndoEntry entry)
{
    mUndo.push_back(std::move(entry));
    mRedo.clear();
}

void HostSession::clearUndo()
{
    mUndo.clear();
    mRedo.clear();
}

bool HostSession::undo()
{
    if (mUndo.empty()) {
        return false;
    }
    // The entry leaves the stack before its callback runs, so the callback never sees itself on
    // top. An entry without a callback still changes stacks.
    UndoEntry entry = std::move(mUndo.back());
    mUndo.pop_back();
    if (entry.undo) {
        entry.undo();
    }
    mRedo.push_back(std::move(entry));
    return true;
}

bool HostSession::redo()
{
    if (mRedo.empty()) {
        return false;
    }
    UndoEntry entry = std::move(mRedo.back());
    mRedo.pop_back();
    if (entry.redo) {
        entry.redo();
    }
    mUndo.push_back(std::move(entry));
    return true;
}

// Made on first use, so a maker set after that has no effect on the engine already in place.
HScriptEngine& HostSession::scriptEngine()
{
    if (!mEngine) {
        mEngine = sScriptEngineMaker != nullptr ? sScriptEngineMaker() : std::make_unique<HostCommandRunner>();
    }
    return *mEngine;
}

void HostSession::setScriptEngineMaker(ScriptEngineMaker maker)
{
    sScriptEngineMaker = maker;
}

// Null installs a HostCommandRunner directly, without asking the registered maker.
void HostSession::setScriptEngine(std::unique_ptr<HScriptEngine> engine)
{
    mEngine = engine ? std::move(engine) : std::make_unique<HostCommandRunner>();
}

void HostSession::clearMessages()
{
    mMessages.clear();
    mMessageBytes = 0;
    mDroppedMessages = 0;
}

// Both limits are at least 1. A lower limit trims nothing here; the next message kept does that.
void HostSession::setMessageLimits(size_t count, size_t bytes)
{
    mMessageLimit = std::max<size_t>(count, 1);
    mMessageByteLimit = std::max<size_t>(bytes, 1);
}

// Once messages have been dropped, the front entry is a note with the running total, and
// mMessageBytes leaves its text out. With a limit of 3 and three messages held, a fourth drops the
// oldest and adds the note, leaving four entries; a fifth drops the one behind the note, which now
// says 2.
void HostSession::keepMessage(MessageKind kind, const std::string& text)
{
    const bool noted = mDroppedMessages > 0;
    size_t dropped = 0;
    // The note at the front is no message of its own: it is not counted.
    const size_t first = noted ? 1 : 0;
    const size_t keep = std::min(text.size(), mMessageByteLimit);
    // Ends even for a huge text: keep is capped at the byte limit, so it fits once all the older
    // messages are gone.
    while (mMessages.size() > first &&
           (mMessages.size() - first + 1 > mMessageLimit || mMessageBytes + keep > mMessageByteLimit)) {
        mMessageBytes -= mMessages[first].text.size();
        mMessages.erase(mMessages.begin() + static_cast<std::ptrdiff_t>(first));
        ++dropped;
    }
    if (dropped > 0) {
        mDroppedMessages += dropped;
        Message note{MessageKind::Warning, std::to_string(mDroppedMessages) +
                                               " earlier messages were dropped from the message history."};
        if (noted) {
            mMessages.front() = std::move(note);
        } else {
            mMessages.push_front(std::move(note));
        }
    }
    mMessages.push_back({kind, keep < text.size() ? text.substr(0, keep) : text});
    mMessageBytes += keep;
}

void HostSession::reportError(const std::string& text)
{
    // clearMessages does not reset this count, so it can be compared across a cleared history.
    ++mErrorsReported;
    keepMessage(MessageKind::Error, text);
    if (mEcho) {
        std::fprintf(stderr, "// Error: %s\n", text.c_str());
    }
}

void HostSession::reportWarning(const std::string& text)
{
    keepMessage(MessageKind::Warning, text);
    if (mEcho) {
        std::fprintf(stderr, "// Warning: %s\n", text.c_str());
    }
}

void HostSession::reportInfo(const std::string& text)
{
    keepMessage(MessageKind::Info, text);
    if (mEcho && !mQuiet) {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    }
}

// Unlike reportInfo, this ignores mQuiet and adds no line end.
void HostSession::reportScriptOutput(const std::string& text)
{
    keepMessage(MessageKind::Info, text);
    if (mEcho) {
        // As the script wrote it: a script's print ends its own lines.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

void HostSession::noteAllocation()
{
    // Zero means off, and then nothing is counted. The trigger is disarmed before the throw, so it
    // fires once.
    if (mAllocationFailsAt != 0 && ++mAllocations == mAllocationFailsAt) {
        mAllocationFailsAt = 0;
        throw std::bad_alloc();
    }
}

// A positive count fails that many calls, a negative one fails every call until it is cleared, and
// 0 clears it.
void HostSession::failCall(const std::string& name, int times)
{
    if (times == 0) {
        mFailures.erase(name);
    } else {
        mFailures[name] = times;
    }
}

bool HostSession::shouldFail(const std::string& name)
{
    auto it = mFailures.find(name);
    if (it == mFailures.end()) {
        return false;
    }
    // With a count of 2, the first call leaves 1 and fails, the second reaches 0, removes the
    // entry and still fails, and the third goes through.
    if (it->second > 0 && --it->second == 0) {
        mFailures.erase(it);
    }
    return true;
}

// The question is recorded even when the fallback answers it. Queued answers are used up in order,
// whatever the question.
std::string HostSession::answerDialog(const std::string& question, const std::string& fallback)
{
    mDialogQuestions.push_back(question);
    if (mDialogAnswers.empty()) {
        return fallback;
    }
    std::string answer = mDialogAnswers.front();
    mDialogAnswers.pop_front();
    return answer;
}

} // namespace hoxa
