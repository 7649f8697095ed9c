#pragma once

#include "host/HostNode.h"
#include "host/HostScene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HScriptEngine;

namespace hoxa {

class HostRegistry;

// The running host: the scene, the user's units and time, the active
// selection, the undo stack, the script engine, the registries of plug-in
// commands and translators, and what tests watch and steer (executed
// scripts, messages, calls made to fail, queued dialog answers).
class HostSession
{
public:
    struct ExecutedScript
    {
        std::string text;
        bool display = false;
        bool undo = false;
        bool succeeded = false;
    };
    struct UndoEntry
    {
        std::string label;
        std::function<void()> undo;
        std::function<void()> redo;
    };
    enum class MessageKind
    {
        Info,
        Warning,
        Error
    };
    struct Message
    {
        MessageKind kind;
        std::string text;
    };

    static HostSession& instance();

    HostScene& scene() { return mScene; }
    HostRegistry& registry() { return *mRegistry; }

    // Back to a fresh scene with default units and time; loaded plug-ins,
    // their commands and translators stay.
    void resetScene();
    // A new empty scene with default units, time, selection and view, and
    // an empty undo stack; recorded scripts, messages, planned failures
    // and queued answers stay (the File menu's New).
    void newScene();

    // A run without a user interface (the program, unless it runs with
    // --interactive): nobody answers a window. Kept by a new scene; a reset
    // goes back to interactive.
    bool batch = false;

    // Units: HDistance, HAngle and HTime unit codes.
    int linearUnit = 6;
    int angleUnit = 2;
    int timeUnit = 6;
    bool yAxisUp = true;
    // Times in seconds.
    double currentTime = 1.0 / 24.0;
    double minTime = 1.0 / 24.0;
    double maxTime = 1.0;
    double animationStart = 1.0 / 24.0;
    double animationEnd = 2.0;

    std::vector<HostNode::SetMember> activeSelection;
    // The camera shape path the active view looks through (empty: default).
    std::vector<std::shared_ptr<HostNode>> activeCamera;

    // A command that may fail runs in a journal: from beginCommand on,
    // every change to the scene is kept with what it replaced (see
    // HostUndoJournal), and the units, time, selection, view camera and
    // undo stack are kept as they are. rollBackCommand puts all of it back
    // and answers how many nodes the command had made that it deleted;
    // keepCommand keeps the changes. They nest.
    void beginCommand();
    void keepCommand();
    size_t rollBackCommand();
    // Whether the innermost command changed the scene or the session's
    // units, time, selection or view camera so far.
    bool commandChangedScene() const;

    // Undo stack.
    void pushUndo(UndoEntry entry);
    bool undo();
    bool redo();
    size_t undoDepth() const { return mUndo.size(); }
    void clearUndo();

    // Scripts. The engine is made on first use, by the maker set with
    // setScriptEngineMaker (else it is the one that calls registered
    // commands by name), so that a run that runs no script makes none.
    HScriptEngine& scriptEngine();
    // Installs the engine that runs HXL text; null installs the one that
    // calls registered commands by name.
    void setScriptEngine(std::unique_ptr<HScriptEngine> engine);
    // What makes the engine on first use; set by the script language when
    // the host library loads (it only stores the function).
    using ScriptEngineMaker = std::unique_ptr<HScriptEngine> (*)();
    static void setScriptEngineMaker(ScriptEngineMaker maker);
    // Every script run is kept, so the record is compact: the texts one
    // after another in one store, each script a short entry into it.
    void recordScript(const ExecutedScript& script);
    // The scripts run so far, in order (made from the record when asked).
    std::vector<ExecutedScript> executedScripts() const;
    size_t executedScriptCount() const { return mScriptEntries.size(); }
    void clearExecutedScripts();

    // Messages to the user (script output and error output). The history
    // keeps the latest ones, at most kMaxMessages of them holding at most
    // kMaxMessageBytes of text together (a longer message keeps its start);
    // when older ones are dropped, one note at the front says how many.
    static constexpr size_t kMaxMessages = 10000;
    static constexpr size_t kMaxMessageBytes = 64u << 20;
    void reportError(const std::string& text);
    void reportWarning(const std::string& text);
    void reportInfo(const std::string& text);
    // What a script prints: shown like information, also in a quiet run,
    // which silences only the host's own information and progress.
    void reportScriptOutput(const std::string& text);
    const std::deque<Message>& messages() const { return mMessages; }
    void clearMessages();
    // Bounds of the history (tests scale them down); applied to the next
    // message.
    void setMessageLimits(size_t count, size_t bytes);
    // How many errors have been reported since the session began (not
    // reset with the messages): a caller compares two readings to learn
    // whether a step reported an error of its own.
    size_t errorsReported() const { return mErrorsReported; }
    // Also print messages on stderr/stdout (the program does; tests may not).
    void setEcho(bool echo) { mEcho = echo; }
    // Quiet: the host's own information (results, progress) is no longer
    // printed; what scripts print, warnings and errors still are.
    void setQuiet(bool quiet) { mQuiet = quiet; }

    // Failure injection: a call or command named here fails the next
    // `times` times it is made (-1: every time).
    void failCall(const std::string& name, int times = -1);
    void clearFailures() { mFailures.clear(); }
    // Consumes one planned failure of that name; true when it must fail.
    bool shouldFail(const std::string& name);
    // The same for a name given as text: nothing is made from the name
    // while no failure is planned (every call of the interface asks).
    bool shouldFail(const char* name) { return !mFailures.empty() && shouldFail(std::string(name)); }
    // The host's own allocations as a real host runs short of memory: the
    // n-th node made or value set from now on throws std::bad_alloc (0:
    // none). The program sets it from HOXA_FAIL_ALLOCATION_AT.
    void failAllocationAt(unsigned long n)
    {
        mAllocationFailsAt = n;
        mAllocations = 0;
    }
    void noteAllocation();

    // Modal dialogs: answers queued by a test, questions recorded.
    void queueDialogAnswer(const std::string& answer) { mDialogAnswers.push_back(answer); }
    // The next queued answer, or fallback when none is queued.
    std::string answerDialog(const std::string& question, const std::string& fallback);
    const std::vector<std::string>& dialogQuestions() const { return mDialogQuestions; }

private:
    HostSession();
    ~HostSession();

    HostScene mScene;
    std::unique_ptr<HostRegistry> mRegistry;
    std::unique_ptr<HScriptEngine> mEngine;
    std::vector<UndoEntry> mUndo;
    std::vector<UndoEntry> mRedo;
    // What beginCommand kept of the session, one per open command.
    struct CommandStart
    {
        int linearUnit;
        int angleUnit;
        int timeUnit;
        bool yAxisUp;
        double currentTime;
        double minTime;
        double maxTime;
        double animationStart;
        double animationEnd;
        std::vector<HostNode::SetMember> activeSelection;
        std::vector<std::shared_ptr<HostNode>> activeCamera;
        size_t undoDepth;
    };
    std::vector<CommandStart> mCommandStarts;
    // One executed script: where its text starts in mScriptText, its
    // length, and its display, undo and succeeded flags as bits 0 to 2.
    struct ScriptEntry
    {
        std::uint64_t start = 0;
        std::uint32_t length = 0;
        std::uint8_t flags = 0;
    };
    std::deque<char> mScriptText;
    std::deque<ScriptEntry> mScriptEntries;
    void keepMessage(MessageKind kind, const std::string& text);

    std::deque<Message> mMessages;
    // Text bytes of the messages kept, and how many were dropped (then the
    // front message is the note that says so).
    size_t mMessageBytes = 0;
    size_t mDroppedMessages = 0;
    size_t mMessageLimit = kMaxMessages;
    size_t mMessageByteLimit = kMaxMessageBytes;
    size_t mErrorsReported = 0;
    std::map<std::string, int> mFailures;
    unsigned long mAllocationFailsAt = 0;
    unsigned long mAllocations = 0;
    std::deque<std::string> mDialogAnswers;
    std::vector<std::string> mDialogQuestions;
    bool mEcho = true;
    bool mQuiet = false;
};

} // namespace hoxa
