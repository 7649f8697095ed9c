#pragma once

#include "hxl/HxlAst.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlCommandRegistry.h"
#include "hxl/HxlValue.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

// A variable: its value and the type it was declared with.
struct HxlVariable
{
    HxlValue value;
    HxlValue::Type type = HxlValue::kNone;
};

// Runs script texts. Global variables and procedures persist from one
// text to the next; variables declared at the top level of a text are
// global. The interpreter is strict: a syntax error, an unknown command,
// procedure, flag or variable, a missing or badly typed argument, or a
// command that fails stops the text; run() then answers false, leaves the
// caller's result alone and logs the error. The texts given to run() are
// recorded with their display and undo flags (the latest ones).
//
// A text and the deferred texts it queues share one budget of steps and of
// processor time; values held in variables, and the temporaries a statement
// builds, share one memory budget; running out of any of them, or of memory,
// fails the text like any other error. A plug-in's command called by a text
// is not the text's own work: neither its time nor the steps of the texts it
// runs in turn (each of which has a budget of its own) count against the
// text. Work that grows with the bytes or
// elements it handles (builtins, commands, copies) costs steps in
// proportion, and the clock is read at least every few thousand steps, so
// a text overshoots its time by a fraction of a second at most.
class HxlInterpreter
{
public:
    struct Record
    {
        std::string text;
        bool display = false;
        bool undo = false;
        bool succeeded = false;
    };

    // Bounds on what one text may do.
    static constexpr int kMaxCallDepth = 64;
    static constexpr long kDefaultStepLimit = 50000000;
    // Processor time in milliseconds one outermost text may take. The step
    // limit is reached well within it in an optimised build; in a slower
    // build (sanitizers, no optimisation) this limit stops the text first.
    static constexpr long kDefaultTimeLimit = 6000;
    static constexpr size_t kMaxArraySize = HxlValue::kMaxArraySize;
    static constexpr size_t kMaxStringSize = HxlValue::kMaxStringSize;
    // Bytes all variables, procedures and queued texts may hold together
    // (the default of setValueLimit).
    static constexpr size_t kMaxValueBytes = 256u << 20;
    // Bytes of work that cost one step (copying, comparing, converting).
    static constexpr size_t kBytesPerStep = 512;
    // Records and error lines kept, and how much of each text a record keeps.
    static constexpr size_t kMaxRecords = 1000;
    static constexpr size_t kMaxErrors = 1000;
    static constexpr size_t kMaxRecordText = 4096;
    // Texts that may wait in the deferred queue.
    static constexpr size_t kMaxDeferred = 10000;

    HxlInterpreter();
    ~HxlInterpreter();
    HxlInterpreter(const HxlInterpreter&) = delete;
    HxlInterpreter& operator=(const HxlInterpreter&) = delete;

    // Runs a text; result receives the value of its last statement only
    // when the whole text succeeded. Runs the deferred scripts when the
    // outermost text ends.
    bool run(const std::string& text, HxlValue& result, bool display = false, bool undo = false);
    bool run(const std::string& text);

    HxlCommandRegistry& commands() { return mCommands; }

    // Global variables.
    bool hasVariable(const std::string& name) const;
    HxlValue variable(const std::string& name) const;
    // Declares the variable when missing (with the value's type).
    void setVariable(const std::string& name, const HxlValue& value);

    bool hasProcedure(const std::string& name) const { return mProcedures.count(name) > 0; }
    // Whether a command or procedure of that name can be run.
    bool isCallable(const std::string& name) const;

    // Scripts queued to run once the outermost text has ended (the host's
    // idle queue: script jobs and deferred evaluations).
    // False when the queue is full.
    bool defer(const std::string& script);
    void runDeferred();
    int depth() const { return mDepth; }
    // Whether a text failed for want of memory since the last call.
    // While set, running out of memory is kept among the errors but not
    // reported: the caller hands it on to whoever reports it.
    bool handsOutOfMemoryBack() const { return mHandsOutOfMemoryBack; }
    void setHandsOutOfMemoryBack(bool handBack) { mHandsOutOfMemoryBack = handBack; }
    bool takeRanOutOfMemory()
    {
        const bool ran = mRanOutOfMemory;
        mRanOutOfMemory = false;
        return ran;
    }
    // Statements one outermost text may run before it is stopped.
    void setStepLimit(long limit);
    // Processor time in milliseconds one outermost text may take (0: no limit).
    void setTimeLimit(long milliseconds) { mTimeLimit = milliseconds; }
    // Bytes the values of the scripts may hold together (tests scale it down).
    void setValueLimit(size_t bytes) { mValueLimit = bytes; }
    size_t valueLimit() const { return mValueLimit; }

    // The budget as commands see it: they report running out through their
    // own failure, after putting back what they changed. Work of about
    // `bytes` bytes costs steps; false with the reason when the text's steps
    // or time are spent.
    bool chargeWork(size_t bytes, std::string& error);
    // Counts bytes a command holds for a while against the memory budget;
    // false with the reason when they do not fit. Given back with
    // releaseBytes.
    bool holdBytes(size_t bytes, std::string& error);
    void releaseBytes(size_t bytes);

    // What the texts did.
    const std::deque<Record>& records() const { return mRecords; }
    void clearRecords();
    const std::deque<std::string>& errors() const { return mErrors; }
    // Outermost and deferred texts that have failed so far (texts run
    // from inside another text fail it in turn and are not counted).
    size_t failedTexts() const { return mFailedTexts; }
    void clearErrors() { mErrors.clear(); }
    // Text written by print.
    const std::string& output() const { return mOutput; }
    void clearOutput() { mOutput.clear(); }
    void print(const std::string& text);
    // Adds a line to the error log (commands report through fail()); the
    // error hook hears of it unless the user was told already.
    void logError(const std::string& message, bool told = false);

    // Asked before every command runs; answering false fails the command
    // with the error given (the host's failure injection).
    using CommandHook = std::function<bool(const std::string& name, std::string& error)>;
    void setCommandHook(CommandHook hook) { mCommandHook = std::move(hook); }
    // Also receives what print writes and the errors logged.
    void setPrintHook(std::function<void(const std::string&)> hook) { mPrintHook = std::move(hook); }
    void setErrorHook(std::function<void(const std::string&)> hook) { mErrorHook = std::move(hook); }

    // Runs a command by name with values as its words, as a call written
    // name(args) does; throws on failure (for use inside commands).
    HxlValue callFunction(const std::string& name, const std::vector<HxlValue>& args, int line);

    // Bytes the variables, procedures and deferred texts hold now.
    size_t valueBytes() const { return mValueBytes; }

    // Rotation interpolation of animation curves by curve serial ("euler",
    // "quaternion", ...), as the rotationInterpolation command sets it; a
    // curve never set has none. Kept here so that the host's function sets
    // answer what the command answers without running a command.
    std::map<std::uint64_t, std::string>& rotationInterpolations() { return mRotationInterpolations; }
    const std::map<std::uint64_t, std::string>& rotationInterpolations() const { return mRotationInterpolations; }

private:
    using Variable = HxlVariable;
    using Scope = std::map<std::string, Variable>;
    struct Frame
    {
        bool isTopLevel = true;
        // A deque: variables stay where they are while scopes come and go.
        std::deque<Scope> scopes;
    };
    enum class Flow
    {
        kNormal,
        kBreak,
        kContinue,
        kReturn
    };
    struct RuntimeError
    {
        std::string message;
        // The failing command said why itself: the failure stops the text
        // and is logged, but not reported to the user a second time.
        bool told = false;
    };
    struct Word
    {
        bool isFlag = false;
        std::string flag;
        HxlValue value;
    };

    [[noreturn]] void fail(int line, const std::string& message) const;
    [[noreturn]] void failTold(int line, const std::string& message) const;
    void step(int line)
    {
        mLine = line;
        if (++mSteps > mCheckAt) {
            checkBudget(line);
        }
    }
    // Fails the text when its steps or its time are spent; otherwise sets
    // when to look again.
    void checkBudget(int line);
    // Whether steps and time are left; sets when to look again.
    bool budgetLeft();
    // Has the next statement read the clock.
    void clockAfterCommand();
    std::string outOfMemoryMessage() const;
    // A new outermost text starts with the whole budget.
    void startBudget();
    [[noreturn]] void stepLimitReached(int line) const;
    // Work that grows with the bytes handled costs steps too.
    void chargeBytes(size_t bytes, int line);
    bool runText(const std::string& text, HxlValue& result, bool display, bool undo);
    void runQueued();
    void pushRecord(const std::string& text, bool display, bool undo);
    // Counts bytes against the budget; fails when it is spent.
    void reserveBytes(size_t bytes, int line);
    static size_t variableBytes(const std::string& name, const Variable& variable);
    Variable& addVariable(Scope& scope, const std::string& name, int line);
    void popScope(Scope& scope);
    void pushFrame(Frame frame);
    void popFrame();

    Flow exec(const HxlStatement& statement, HxlValue& last);
    Flow execBlock(const std::vector<std::unique_ptr<HxlStatement>>& body, HxlValue& last, bool newScope);
    void declare(const HxlStatement& statement, HxlValue& last);
    HxlValue eval(const HxlExpression& expression);
    HxlValue evalBinary(const HxlExpression& expression);
    HxlValue binary(HxlOp op, const HxlValue& a, const HxlValue& b, const HxlExpression& expression);
    Variable* resolve(const HxlExpression& variable);
    HxlValue evalAssign(const HxlExpression& expression);
    // Whether a string variable can take value at its end in place.
    static bool appendsInPlace(const Variable& variable, const HxlValue& value);
    HxlValue append(Variable& variable, const HxlValue& value, int line);
    HxlValue evalIncrement(const HxlExpression& expression);
    HxlValue evalIndex(const HxlExpression& expression);
    HxlValue evalArrayLiteral(const HxlExpression& expression);
    // About the bytes a copy of the value takes as elements of that type.
    static size_t copyBytes(const HxlValue& value, HxlValue::Type element);
    HxlValue storeElement(const HxlExpression& base, int index, const HxlValue& value, int line);
    void setElement(Variable& variable, size_t index, const HxlValue& value, int line);
    HxlValue runCommandStatement(const HxlStatement& statement);
    HxlValue dispatch(const std::string& name, std::vector<Word>& words, int line, bool functionStyle);
    HxlValue runSpec(const HxlCommandSpec& spec, std::vector<Word>& words, int line);
    HxlValue callProcedure(const HxlProcedure& procedure, const std::vector<HxlValue>& args, int line);
    HxlValue convertArg(const HxlValue& value, HxlFlagSpec::ArgType type, const std::string& flag,
                        const std::string& command, int line) const;
    const HxlValue& checked(const HxlValue& value, int line) const;

    Variable* findVariable(const std::string& name);
    Variable& assignVariable(const std::string& name, const HxlValue& value, int line);
    void storeVariable(Variable& variable, const HxlValue& value, int line);

    HxlCommandRegistry mCommands;
    CommandHook mCommandHook;
    std::function<void(const std::string&)> mPrintHook;
    std::function<void(const std::string&)> mErrorHook;
    std::map<std::string, Variable> mGlobals;
    std::map<std::string, std::shared_ptr<HxlProcedure>> mProcedures;
    // A deque: a frame stays where it is while calls push more.
    std::deque<Frame> mFrames;
    std::deque<std::string> mDeferred;
    std::deque<Record> mRecords;
    // Records dropped from the front, so that a running text finds its own.
    size_t mRecordsDropped = 0;
    size_t mFailedTexts = 0;
    std::deque<std::string> mErrors;
    size_t mValueBytes = 0;
    size_t mValueLimit = kMaxValueBytes;
    // Changes whenever a name could resolve to another variable.
    std::uint64_t mEpoch = 1;
    std::string mOutput;
    HxlValue mReturnValue;
    int mDepth = 0;
    bool mRanOutOfMemory = false;
    bool mHandsOutOfMemoryBack = false;
    int mCallDepth = 0;
    // The line of the statement running, for errors found inside commands.
    int mLine = 0;
    long mSteps = 0;
    long mStepLimit = kDefaultStepLimit;
    // The step count at which the budget is looked at next (the clock is read
    // every few thousand steps).
    long mCheckAt = 0;
    long mTimeLimit = kDefaultTimeLimit;
    // Processor time of the thread when the outermost text started (ns).
    std::int64_t mStartTime = 0;
    bool mRunningDeferred = false;
    // Texts run at this depth start a budget of their own: 0, or the depth
    // of the text whose plug-in command runs them.
    int mOwnBudgetDepth = 0;
    std::map<std::uint64_t, std::string> mRotationInterpolations;
};

} // namespace hoxa
