/*
 * Runs script text by walking the statement trees that HxlParser builds. A text enters through run
 * and runText, which parses it, pushes a top-level frame and sends its statements to exec; exec
 * calls eval for expressions, and dispatch picks the command or procedure behind a name. Two
 * budgets are shared by all of this: work, counted in mSteps and checked at mCheckAt, and memory,
 * counted in mValueBytes. Script errors are thrown as RuntimeError and caught in runText, which
 * logs them and unwinds the frames. Expression nodes cache the variable they resolved to, so code
 * that adds variables or drops variables or frames must raise mEpoch.
 */
#include "hxl/HxlInterpreter.h"

#include "hxl/HxlBuiltins.h"
#include "hxl/HxlParser.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <algorithm>
#include <new>
#include <stdexcept>

namespace hoxa {

namespace {

bool isNumeric(const HxlValue& value)
{
    return value.type() == HxlValue::kInt || value.type() == HxlValue::kFloat;
}

// Callers compute in 64 bits and pass the exact result; only the low 32 bits are kept. 2147483647
// + 1 arrives as 2147483648 and leaves as -2147483648.
HxlValue intResult(long long value)
{
    // The language's ints are 32 bits and wrap.
    return HxlValue(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
}

// Used to name the operator in binary's error messages; an operator outside the list is shown as
// "?".
const char* opText(HxlOp op)
{
    switch (op) {
    case HxlOp::kOr:
        return "||";
    case HxlOp::kAnd:
        return "&&";
    case HxlOp::kEq:
        return "==";
    case HxlOp::kNe:
        return "!=";
    case HxlOp::kLt:
        return "<";
    case HxlOp::kGt:
        return ">";
    case HxlOp::kLe:
        return "<=";
    case HxlOp::kGe:
        return ">=";
    case HxlOp::kAdd:
        return "+";
    case HxlOp::kSub:
        return "-";
    case HxlOp::kMul:
        return "*";
    case HxlOp::kDiv:
        return "/";
    case HxlOp::kMod:
        return "%";
    default:
        return "?";
    }
}

// A variable's bookkeeping beside its value: the map node with the name
// and the allocator's share.
const size_t kVariableOverhead = 128;

} // namespace

HxlInterpreter::HxlInterpreter()
{
    registerHxlBuiltins(*this);
}

HxlInterpreter::~HxlInterpreter() = default;

// Control does not come back from here. Callers rely on that: after a test that ends in fail they
// go straight on and use the pointer or index they tested.
void HxlInterpreter::fail(int line, const std::string& message) const
{
    throw RuntimeError{"Error: line " + std::to_string(line) + ": " + message};
}

// Same as fail, but marks the error as already told to the user: logError then records it and
// leaves the error hook alone.
void HxlInterpreter::failTold(int line, const std::string& message) const
{
    throw RuntimeError{"Error: line " + std::to_string(line) + ": " + message, true};
}

void HxlInterpreter::stepLimitReached(int line) const
{
    fail(line, "the script ran too long and was stopped");
}

// Adds work in proportion to a size and checks the budget once the checkpoint is passed. The
// division rounds down, so a size below kBytesPerStep costs nothing. A single charge is capped at
// the step limit, which keeps the converted number within a long.
void HxlInterpreter::chargeBytes(size_t bytes, int line)
{
    // About the time of one statement per kBytesPerStep bytes copied or
    // compared.
    mSteps += static_cast<long>(std::min<size_t>(bytes / kBytesPerStep, static_cast<size_t>(mStepLimit)));
    if (mSteps > mCheckAt) {
        checkBudget(line);
    }
}

// The counterpart of chargeBytes for callers that report failure through a string and a return
// value instead of an exception.
bool HxlInterpreter::chargeWork(size_t bytes, std::string& error)
{
    mSteps += static_cast<long>(std::min<size_t>(bytes / kBytesPerStep, static_cast<size_t>(mStepLimit)));
    // budgetLeft may read the clock and moves the checkpoint, so it is called only once mCheckAt
    // has been passed.
    if (mSteps > mCheckAt && !budgetLeft()) {
        error = "the script ran too long and was stopped";
        return false;
    }
    return true;
}

// Counts bytes against the memory budget. A refusal leaves the count as it was, so after false
// there is nothing to release.
bool HxlInterpreter::holdBytes(size_t bytes, std::string& error)
{
    // The inner min stops the unsigned subtraction from wrapping when more than the limit is
    // already held, which setVariable can bring about. With a limit of 100 and 120 held, the room
    // left is 0 and a request for 1 byte is refused.
    if (bytes > mValueLimit - std::min(mValueBytes, mValueLimit)) {
        error = outOfMemoryMessage();
        return false;
    }
    mValueBytes += bytes;
    return true;
}

std::string HxlInterpreter::outOfMemoryMessage() const
{
    return "out of memory: the script's values would take more than " + std::to_string(mValueLimit >> 20) + " MB";
}

namespace {

// Steps between two readings of the clock.
constexpr long kClockInterval = 4096;

// Processor time of the calling thread in nanoseconds. Time spent sleeping or waiting does not
// count towards a script's time limit.
std::int64_t threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void HxlInterpreter::setStepLimit(long limit)
{
    mStepLimit = limit;
    // The checkpoint is set anew from the steps already spent, so a change in mid-run takes
    // effect. With 10000 steps spent and a new limit of 5000, mCheckAt becomes 5000 and the next
    // check fails.
    mCheckAt = std::min(mStepLimit, mSteps + kClockInterval);
}

// Steps, start time and checkpoint belong together and are reset together. runText calls this for
// an outermost text, and runDeferred once for a whole queue.
void HxlInterpreter::startBudget()
{
    mSteps = 0;
    mStartTime = threadTime();
    mCheckAt = std::min(mStepLimit, kClockInterval);
}

// Tells whether steps and time remain and, if so, sets the next checkpoint. The time limit is in
// milliseconds, and zero or less turns the clock off.
bool HxlInterpreter::budgetLeft()
{
    // The clock counts from the start of the outermost text; work outside any
    // text (a procedure called from the host) has steps only.
    const bool inText = mDepth > 0 || mRunningDeferred;
    if (mSteps > mStepLimit ||
        (inText && mTimeLimit > 0 && threadTime() - mStartTime > static_cast<std::int64_t>(mTimeLimit) * 1000000)) {
        return false;
    }
    // The next check comes after another clock interval, or at the step limit if that is nearer.
    // With a limit of 10000, a check at step 4097 sets 8193; the check at 8194 finds 1806 steps
    // left and sets 10000.
    mCheckAt = mStepLimit - mSteps > kClockInterval ? mSteps + kClockInterval : mStepLimit;
    return true;
}

void HxlInterpreter::clockAfterCommand()
{
    // A command may have worked long without paying for it: the next
    // statement reads the clock.
    if (mTimeLimit > 0) {
        // Checks fire when mSteps exceeds mCheckAt, so pulling the checkpoint down to the present
        // count makes the very next step trigger one. The min keeps a checkpoint that is already
        // lower.
        mCheckAt = std::min(mCheckAt, mSteps);
    }
}

void HxlInterpreter::checkBudget(int line)
{
    if (!budgetLeft()) {
        stepLimitReached(line);
    }
}

// Turns a refusal by holdBytes into a script error at the given line. Call it before the memory is
// taken, so that a failure leaves the value untouched.
void HxlInterpreter::reserveBytes(size_t bytes, int line)
{
    std::string error;
    if (!holdBytes(bytes, error)) {
        fail(line, error);
    }
}

void HxlInterpreter::releaseBytes(size_t bytes)
{
    // Releasing more than is held stops at zero, as the unsigned count would otherwise wrap to a
    // huge number and block later reservations.
    mValueBytes -= std::min(bytes, mValueBytes);
}

// Must add up to what addVariable and storeVariable charged for the variable, because popScope
// gives back exactly this much.
size_t HxlInterpreter::variableBytes(const std::string& name, const Variable& variable)
{
    return kVariableOverhead + name.size() + variable.value.heapBytes();
}

// Finds or creates the name in this one scope, without looking at outer ones. An existing variable
// is returned with its type and value unchanged; for a new one the caller sets the type and then
// stores a value, which is charged separately.
HxlInterpreter::Variable& HxlInterpreter::addVariable(Scope& scope, const std::string& name, int line)
{
    auto it = scope.find(name);
    if (it != scope.end()) {
        return it->second;
    }
    // Reserved before the insertion, so that a refusal leaves the scope as it was.
    reserveBytes(kVariableOverhead + name.size(), line);
    // The new variable may hide one of the same name further out. An expression that had cached a
    // global $x must look again once a local $x exists.
    ++mEpoch;
    return scope[name];
}

// Gives back the bytes of the variables and makes cached pointers to them stale. It does not
// remove the scope; the caller does that right afterwards.
void HxlInterpreter::popScope(Scope& scope)
{
    // Nothing can be cached from an empty scope, so mEpoch stays as it is. A loop body without
    // variables of its own thereby keeps its cached lookups from round to round.
    if (scope.empty()) {
        return;
    }
    for (const auto& entry : scope) {
        releaseBytes(variableBytes(entry.first, entry.second));
    }
    ++mEpoch;
}

void HxlInterpreter::pushFrame(Frame frame)
{
    mFrames.push_back(std::move(frame));
    // Lookups see the last frame and the globals, so with a new frame on top the same name may
    // mean another variable.
    ++mEpoch;
}

void HxlInterpreter::popFrame()
{
    // The bytes have to be given back while the scopes still hold their variables; pop_back alone
    // would leave them counted.
    for (Scope& scope : mFrames.back().scopes) {
        popScope(scope);
    }
    mFrames.pop_back();
    // Raised even if the scopes were all empty, because another frame is now the one that names
    // are looked up in.
    ++mEpoch;
}

// Keeps the message in a bounded list, dropping the oldest entry when full, and passes it to the
// hook unless the user has been told. The list holds a shortened copy of a long message, while the
// hook gets the whole text.
void HxlInterpreter::logError(const std::string& message, bool told)
{
    try {
        if (mErrors.size() >= kMaxErrors) {
            mErrors.pop_front();
        }
        mErrors.push_back(message.size() > kMaxRecordText ? message.substr(0, kMaxRecordText) + "..." : message);
    } catch (const std::bad_alloc&) {
        // The hook below still hears of it.
    }
    if (mErrorHook && !told) {
        mErrorHook(message);
    }
}

void HxlInterpreter::print(const std::string& text)
{
    // A text that would push the collected output past kMaxStringSize is left out as a whole, not
    // cut. Later, shorter texts may still fit, and the print hook gets the text either way.
    if (mOutput.size() + text.size() <= kMaxStringSize) {
        mOutput += text;
    }
    if (mPrintHook) {
        mPrintHook(text);
    }
}

void HxlInterpreter::clearRecords()
{
    // Counting the cleared records as dropped keeps the numbers held by running runText calls
    // meaningful. If records 0 to 2 are cleared, the count becomes 3, and the text with number 2
    // sees that its record is gone.
    mRecordsDropped += mRecords.size();
    mRecords.clear();
}

void HxlInterpreter::pushRecord(const std::string& text, bool display, bool undo)
{
    // At the limit the oldest record makes room, and counting it keeps record numbers in step with
    // the positions in mRecords.
    if (mRecords.size() >= kMaxRecords) {
        mRecords.pop_front();
        ++mRecordsDropped;
    }
    Record record;
    record.text = text.size() > kMaxRecordText ? text.substr(0, kMaxRecordText) : text;
    record.display = display;
    record.undo = undo;
    mRecords.push_back(std::move(record));
}

bool HxlInterpreter::run(const std::string& text)
{
    HxlValue ignored;
    return run(text, ignored, false, false);
}

// Catches memory failures that arise outside runText's own handlers, such as while recording or
// parsing the text. The result is written only when the text succeeds.
bool HxlInterpreter::run(const std::string& text, HxlValue& result, bool display, bool undo)
{
    // Only a text that was not started from within another counts as a failed text. Deferred
    // scripts started once the outer text has ended run at depth zero as well, so each of them
    // counts by itself.
    bool outermost = mDepth == 0;
    bool ok = false;
    try {
        ok = runText(text, result, display, undo);
    } catch (const std::bad_alloc&) {
        // The second argument is the told flag: with mHandsOutOfMemoryBack set, the message is
        // recorded but the error hook is not called. mRanOutOfMemory is set in both cases.
        logError("Error: out of memory", mHandsOutOfMemoryBack);
        mRanOutOfMemory = true;
    }
    if (!ok && outermost) {
        ++mFailedTexts;
    }
    return ok;
}

bool HxlInterpreter::runText(const std::string& text, HxlValue& result, bool display, bool undo)
{
    pushRecord(text, display, undo);
    // A number that stays valid while old records are dropped from the front. With 5 dropped and 3
    // held the new record has number 7; after two more are dropped it is found at index 7 - 7 = 0.
    size_t recordNumber = mRecordsDropped + mRecords.size() - 1;
    if (mDepth >= kMaxCallDepth) {
        logError("Error: scripts nested too deeply: " + text);
        return false;
    }
    bool ok = true;
    HxlValue last;
    {
        HxlParser::Statements statements;
        {
            // The parser lives in a block of its own and is gone before the first statement runs.
            // The statements stay alive until the text's frames have been popped.
            HxlParser parser;
            std::string syntaxError;
            if (!parser.parse(text, statements, syntaxError)) {
                logError(syntaxError);
                return false;
            }
        }
        // The texts an outermost text defers share its steps.
        if ((mDepth == 0 && !mRunningDeferred) || (mOwnBudgetDepth > 0 && mDepth == mOwnBudgetDepth)) {
            // The second case is a text run by a provider's command: dispatch has set
            // mOwnBudgetDepth to the depth at which such a text starts. It gets a fresh budget
            // here, and dispatch restores the calling text's budget afterwards. Other nested texts
            // go on spending the budget of the text around them.
            startBudget();
        }
        // Remembered so that the frame stack can be cut back to this height however the statements
        // end.
        size_t frames = mFrames.size();
        ++mDepth;
        try {
            // Declarations in a top-level frame go to mGlobals, so this scope is not where the
            // text's variables land. The frame is needed to hide the locals of a procedure that
            // runs a text, as lookups stop at the last frame.
            pushFrame(Frame{true, {Scope()}});
            // Reading the text was work too: a step for about every eight
            // bytes read.
            chargeBytes(text.size() << 6, 1);
            for (const auto& statement : statements) {
                Flow flow = exec(*statement, last);
                if (flow != Flow::kNormal) {
                    // Thrown inside the try block, so it is logged like other script errors and
                    // ends the text as failed.
                    fail(statement->line, "'return', 'break' or 'continue' outside of a procedure or loop");
                }
            }
        } catch (const RuntimeError& e) {
            logError(e.message, e.told);
            ok = false;
        } catch (const std::bad_alloc&) {
            logError("Error: out of memory", mHandsOutOfMemoryBack);
            mRanOutOfMemory = true;
            ok = false;
        } catch (const std::length_error&) {
            logError("Error: out of memory", mHandsOutOfMemoryBack);
            mRanOutOfMemory = true;
            ok = false;
        }
        // Done after success and failure alike, before the depth is lowered and before queued
        // scripts run.
        while (mFrames.size() > frames) {
            popFrame();
        }
        --mDepth;
    }
    // The record may have been dropped or cleared while the text ran; in that case there is
    // nothing left to mark.
    if (recordNumber >= mRecordsDropped) {
        mRecords[recordNumber - mRecordsDropped].succeeded = ok;
    }
    if (ok) {
        result = last;
    }
    // The queue is run once the outermost text has finished and its frames are gone. During a
    // deferred script runQueued returns at once, so the queue is not entered a second time.
    if (mDepth == 0) {
        runQueued();
    }
    return ok;
}

// Queues a script for later. Its text counts against the memory budget while it waits; false means
// that the queue is full or the text does not fit, and nothing was queued.
bool HxlInterpreter::defer(const std::string& script)
{
    if (mDeferred.size() >= kMaxDeferred || script.size() > mValueLimit - std::min(mValueBytes, mValueLimit)) {
        return false;
    }
    mDeferred.push_back(script);
    mValueBytes += script.size();
    return true;
}

// Runs scripts that were queued while no text was running. They share one fresh budget, as runText
// does not start another while mRunningDeferred is set.
void HxlInterpreter::runDeferred()
{
    // Without this test a call made from a deferred script would reset the steps its queue has
    // already spent.
    if (mRunningDeferred) {
        return;
    }
    startBudget();
    runQueued();
}

void HxlInterpreter::runQueued()
{
    if (mRunningDeferred) {
        return;
    }
    mRunningDeferred = true;
    // Each deferred script may defer more; bound the rounds.
    for (int count = 0; !mDeferred.empty() && count < 10000; ++count) {
        // Taken off the queue before it runs, because the script may queue others while it is
        // running.
        std::string script = std::move(mDeferred.front());
        mDeferred.pop_front();
        releaseBytes(script.size());
        // The return value is not needed: run logs the error and counts the failed text itself.
        // The next script runs even if this one failed.
        run(script);
    }
    if (!mDeferred.empty()) {
        // What is left was queued and will not run: the texts failed.
        logError("Error: deferred scripts kept queueing more and were stopped; " + std::to_string(mDeferred.size()) +
                 " waiting scripts were dropped");
        ++mFailedTexts;
    }
    // Scripts dropped at the bound still have their bytes counted, and clear would not give those
    // back.
    for (const std::string& script : mDeferred) {
        releaseBytes(script.size());
    }
    mDeferred.clear();
    mRunningDeferred = false;
}

// The host's view of variables is the globals only; locals of a running procedure are not found.
bool HxlInterpreter::hasVariable(const std::string& name) const
{
    return mGlobals.count(name) > 0;
}

HxlValue HxlInterpreter::variable(const std::string& name) const
{
    auto it = mGlobals.find(name);
    // An unknown name gives a default HxlValue instead of an error. hasVariable tells the two
    // cases apart.
    return it == mGlobals.end() ? HxlValue() : it->second.value;
}

// Sets a global for the host. The bytes are counted but not checked against the limit, so this
// store is not refused for lack of budget; holdBytes allows for a count above the limit.
void HxlInterpreter::setVariable(const std::string& name, const HxlValue& value)
{
    auto it = mGlobals.find(name);
    if (it == mGlobals.end()) {
        mValueBytes += kVariableOverhead + name.size();
        ++mEpoch;
        it = mGlobals.emplace(name, Variable()).first;
    }
    Variable& variable = it->second;
    // A variable without a type takes the type of its first value, or string if that value has
    // none. Later values are converted to the type it then has.
    if (variable.type == HxlValue::kNone) {
        variable.type = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
    }
    // The old value's bytes must be measured before it is overwritten; the new ones are measured
    // after the conversion, which may change the size.
    releaseBytes(variable.value.heapBytes());
    variable.value = value.convertedTo(variable.type);
    mValueBytes += variable.value.heapBytes();
}

// Asks the same three sources that dispatch searches.
bool HxlInterpreter::isCallable(const std::string& name) const
{
    return mCommands.find(name) || hasProcedure(name) || mCommands.providerKnows(name);
}

// Searches the last frame from the innermost scope outwards, then the globals. Frames below the
// last one are skipped, so a procedure does not see its caller's locals. Null means that the name
// is not declared.
HxlInterpreter::Variable* HxlInterpreter::findVariable(const std::string& name)
{
    if (!mFrames.empty()) {
        Frame& frame = mFrames.back();
        for (auto scope = frame.scopes.rbegin(); scope != frame.scopes.rend(); ++scope) {
            auto it = scope->find(name);
            if (it != scope->end()) {
                return &it->second;
            }
        }
    }
    auto it = mGlobals.find(name);
    return it == mGlobals.end() ? nullptr : &it->second;
}

// Looks a variable up through the cache in its expression node. The pointer may be used as long as
// mEpoch is unchanged, so resolve again after evaluating anything that could declare variables or
// call a procedure.
HxlInterpreter::Variable* HxlInterpreter::resolve(const HxlExpression& variable)
{
    if (variable.resolved && variable.resolvedEpoch == mEpoch) {
        return variable.resolved;
    }
    Variable* found = findVariable(variable.name);
    variable.resolved = found;
    // A miss is not remembered: a null pointer fails the test above, and the name is searched for
    // again next time.
    variable.resolvedEpoch = found ? mEpoch : 0;
    return found;
}

// Passes the value through unless it is over the size limits, so it can wrap a return expression.
const HxlValue& HxlInterpreter::checked(const HxlValue& value, int line) const
{
    if (value.type() == HxlValue::kString && value.text().size() > kMaxStringSize) {
        fail(line, "string too long");
    }
    if (value.isArray() && value.size() > kMaxArraySize) {
        fail(line, "array too large");
    }
    return value;
}

// Converts the value to the variable's type and adjusts the memory count by the difference in
// size. The type itself is not changed here.
void HxlInterpreter::storeVariable(Variable& variable, const HxlValue& value, int line)
{
    HxlValue::Type type = variable.type;
    bool wantArray = type == HxlValue::kIntArray || type == HxlValue::kFloatArray || type == HxlValue::kStringArray;
    // An array cannot become a single value. The other way round is left to convertedTo.
    if (value.isArray() && !wantArray) {
        fail(line, std::string("cannot assign a ") + HxlValue::typeName(value.type()) + " to a " +
                       HxlValue::typeName(type) + " variable");
    }
    if (value.type() == type && !value.isArray() && type != HxlValue::kString) {
        // A number replaces a number: nothing to count.
        variable.value = value;
        return;
    }
    HxlValue converted = value.convertedTo(type);
    // The converted value is checked, not the original, since conversion can change the size.
    checked(converted, line);
    size_t before = variable.value.heapBytes();
    size_t after = converted.heapBytes();
    if (after > before) {
        // Only the growth is reserved: replacing 100 bytes by 130 asks for 30. It happens before
        // the store, so on refusal the old value and its count stay in place.
        reserveBytes(after - before, line);
    } else {
        releaseBytes(before - after);
    }
    variable.value = std::move(converted);
}

// Stores by name, declaring the variable if findVariable knows none. The first value fixes the
// type; a value without a type makes it a string.
HxlInterpreter::Variable& HxlInterpreter::assignVariable(const std::string& name, const HxlValue& value, int line)
{
    Variable* variable = findVariable(name);
    if (!variable) {
        // An undeclared variable is declared by its first assignment.
        HxlValue::Type type = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
        Frame& frame = mFrames.back();
        // At top level the new variable is global. In a procedure it belongs to the innermost
        // block and ends with that block.
        Scope& scope = frame.isTopLevel ? mGlobals : frame.scopes.back();
        variable = &addVariable(scope, name, line);
        variable->type = type;
    }
    storeVariable(*variable, value, line);
    return *variable;
}

// Runs statements until one reports something other than kNormal, and passes that on for the
// enclosing loop or procedure to handle. The scope pushed here is removed on each way out,
// exceptions included.
HxlInterpreter::Flow HxlInterpreter::execBlock(const std::vector<std::unique_ptr<HxlStatement>>& body, HxlValue& last,
                                               bool newScope)
{
    Frame& frame = mFrames.back();
    // Blocks at top level get no scope, as their variables are global anyway. callProcedure passes
    // false for newScope so that the body shares the scope of its parameters.
    bool pushed = newScope && !frame.isTopLevel;
    if (pushed) {
        frame.scopes.emplace_back();
    }
    Flow flow = Flow::kNormal;
    try {
        for (const auto& statement : body) {
            flow = exec(*statement, last);
            if (flow != Flow::kNormal) {
                break;
            }
        }
    } catch (...) {
        if (pushed) {
            // popScope gives back the bytes and must come before the scope is removed. The frame
            // is fetched again from mFrames because the body may have pushed and popped frames.
            popScope(mFrames.back().scopes.back());
            mFrames.back().scopes.pop_back();
        }
        throw;
    }
    if (pushed) {
        popScope(mFrames.back().scopes.back());
        mFrames.back().scopes.pop_back();
    }
    return flow;
}

// Runs one statement and reports how it ended. The last parameter carries the value of the latest
// expression, command or initialised declaration, which becomes the result of a text or of a
// backquoted command.
HxlInterpreter::Flow HxlInterpreter::exec(const HxlStatement& statement, HxlValue& last)
{
    step(statement.line);
    switch (statement.kind) {
    case HxlStatement::kEmpty:
        return Flow::kNormal;
    case HxlStatement::kBlock:
        return execBlock(statement.body, last, true);
    case HxlStatement::kExpression:
        // Let go of the last value first: a text it shares can then grow
        // in place.
        last = HxlValue();
        last = eval(*statement.expr);
        return Flow::kNormal;
    case HxlStatement::kCommand:
        last = runCommandStatement(statement);
        return Flow::kNormal;
    case HxlStatement::kDeclaration:
        declare(statement, last);
        return Flow::kNormal;
    case HxlStatement::kIf:
        // The first body entry is the branch for true, and the second, if there is one, is the
        // else branch.
        if (eval(*statement.expr).asBool()) {
            return exec(*statement.body[0], last);
        }
        if (statement.body.size() > 1) {
            return exec(*statement.body[1], last);
        }
        return Flow::kNormal;
    case HxlStatement::kWhile:
    case HxlStatement::kDoWhile:
    {
        // Running the body counts a step, so an empty loop is bounded too.
        bool first = statement.kind == HxlStatement::kDoWhile;
        // For do-while the flag skips the condition before the first round only.
        while (first || eval(*statement.expr).asBool()) {
            first = false;
            // kContinue needs no test of its own: the body has already stopped, and the loop goes
            // on with its condition.
            Flow flow = exec(*statement.body[0], last);
            if (flow == Flow::kBreak) {
                break;
            }
            if (flow == Flow::kReturn) {
                return flow;
            }
        }
        return Flow::kNormal;
    }
    case HxlStatement::kFor:
    {
        if (statement.init) {
            eval(*statement.init);
        }
        // A missing condition counts as true, so such a loop ends by break, return or an error,
        // including that of a spent budget.
        while (!statement.expr || eval(*statement.expr).asBool()) {
            Flow flow = exec(*statement.body[0], last);
            if (flow == Flow::kBreak) {
                break;
            }
            if (flow == Flow::kReturn) {
                return flow;
            }
            // Reached after a continue too, so the counter still moves on.
            if (statement.step) {
                eval(*statement.step);
            }
        }
        return Flow::kNormal;
    }
    case HxlStatement::kForIn:
    {
        // The array expression is evaluated once, before the first round.
        HxlValue array = eval(*statement.expr);
        if (!array.isArray()) {
            fail(statement.line, "'for ... in' needs an array");
        }
        for (size_t i = 0; i < array.size(); ++i) {
            chargeBytes(array.textAt(i).size(), statement.line);
            // Assigned by name like an ordinary variable: an existing loop variable keeps its type
            // and the element is converted. A new one is declared outside the body's block, so it
            // remains after the loop.
            assignVariable(statement.name, array.element(i), statement.line);
            Flow flow = exec(*statement.body[0], last);
            if (flow == Flow::kBreak) {
                break;
            }
            if (flow == Flow::kReturn) {
                return flow;
            }
        }
        return Flow::kNormal;
    }
    case HxlStatement::kReturn:
        // Flow only tells that a return happened; the value waits in mReturnValue until
        // callProcedure picks it up.
        mReturnValue = statement.expr ? eval(*statement.expr) : HxlValue();
        return Flow::kReturn;
    case HxlStatement::kBreak:
        return Flow::kBreak;
    case HxlStatement::kContinue:
        return Flow::kContinue;
    case HxlStatement::kProcedure:
    {
        auto& slot = mProcedures[statement.procedure->name];
        // The same statement run again, in a loop for instance, finds its own procedure in the
        // slot and is not charged twice. A new definition under the same name is charged only for
        // the difference in size.
        if (slot != statement.procedure) {
            size_t before = slot ? slot->treeBytes + kVariableOverhead : 0;
            size_t after = statement.procedure->treeBytes + kVariableOverhead;
            if (after > before) {
                reserveBytes(after - before, statement.line);
            } else {
                releaseBytes(before - after);
            }
            slot = statement.procedure;
        }
        return Flow::kNormal;
    }
    }
    return Flow::kNormal;
}

// Declares the names of one statement in order, so a later initialiser can use an earlier name.
// Declarations at top level are global even without the global keyword.
void HxlInterpreter::declare(const HxlStatement& statement, HxlValue& last)
{
    for (const HxlDeclarator& declarator : statement.declarators) {
        Frame& frame = mFrames.back();
        HxlValue::Type type = declarator.isArray ? HxlValue::arrayType(statement.type) : statement.type;
        bool global = statement.isGlobal || frame.isTopLevel;
        Scope& scope = global ? mGlobals : frame.scopes.back();
        auto existing = scope.find(declarator.name);
        // Repeating a declaration is allowed as long as the type is the same.
        if (existing != scope.end() && existing->second.type != type) {
            fail(statement.line,
                 "variable $" + declarator.name + " was declared as " + HxlValue::typeName(existing->second.type));
        }
        bool isNew = existing == scope.end();
        // Evaluated before the variable is added, so an initialiser in an inner block that reads
        // the same name still sees the outer variable.
        HxlValue value = declarator.init ? eval(*declarator.init) : HxlValue();
        Variable& variable = addVariable(scope, declarator.name, statement.line);
        variable.type = type;
        if (declarator.init) {
            storeVariable(variable, value, statement.line);
            last = variable.value;
        } else if (isNew || !global) {
            // Without an initialiser an existing global keeps its value, while a local starts
            // afresh each time its declaration runs. Arrays start empty.
            HxlValue initial = HxlValue().convertedTo(type);
            if (!declarator.isArray) {
                initial = HxlValue(0).convertedTo(type);
                if (type == HxlValue::kString) {
                    // A string starts as an empty text and not as the converted 0.
                    initial = HxlValue(std::string());
                }
            }
            storeVariable(variable, initial, statement.line);
        }
    }
}

// Computes an expression's value by recursion over its tree. It may run commands and procedures,
// so pointers from resolve should not be kept across a call.
HxlValue HxlInterpreter::eval(const HxlExpression& expression)
{
    switch (expression.kind) {
    case HxlExpression::kLiteral:
        return expression.value;
    case HxlExpression::kVariable:
    {
        Variable* variable = resolve(expression);
        if (!variable) {
            fail(expression.line, "\"$" + expression.name + "\" is an undeclared variable");
        }
        return variable->value;
    }
    case HxlExpression::kIndex:
        return evalIndex(expression);
    case HxlExpression::kUnary:
    {
        HxlValue value = eval(*expression.a);
        if (value.isArray()) {
            fail(expression.line, "invalid operand of '" + expression.name + "'");
        }
        if (expression.op == HxlOp::kNot) {
            return HxlValue(value.asBool() ? 0 : 1);
        }
        if (expression.op == HxlOp::kPlus) {
            // A unary plus leaves numbers alone and turns other values into a float.
            return isNumeric(value) ? value : HxlValue(value.asFloat());
        }
        if (value.type() == HxlValue::kInt) {
            // Widened before the sign changes, because the smallest int has no positive
            // counterpart: -(-2147483648) gives 2147483648, which wraps back to -2147483648.
            return intResult(-static_cast<long long>(value.asInt()));
        }
        return HxlValue(-value.asFloat());
    }
    case HxlExpression::kBinary:
        return evalBinary(expression);
    case HxlExpression::kTernary:
        // Only the chosen branch is evaluated, so side effects of the other one do not happen.
        return eval(*expression.a).asBool() ? eval(*expression.b) : eval(*expression.c);
    case HxlExpression::kAssign:
        return evalAssign(expression);
    case HxlExpression::kIncrement:
        return evalIncrement(expression);
    case HxlExpression::kCall:
    {
        std::vector<HxlValue> args;
        args.reserve(expression.args.size());
        for (const auto& arg : expression.args) {
            // Arguments are evaluated from left to right, each one completely before the next.
            args.push_back(eval(*arg));
        }
        return callFunction(expression.name, args, expression.line);
    }
    case HxlExpression::kSubstitution:
    {
        HxlValue last;
        Flow flow = exec(*expression.statement, last);
        if (flow != Flow::kNormal) {
            fail(expression.line, "invalid statement in '`'");
        }
        return last;
    }
    case HxlExpression::kArrayLiteral:
        return evalArrayLiteral(expression);
    }
    return HxlValue();
}

// Estimates the bytes that a value takes once stored as elements of the given type. Three ints
// bound for a float array count as 3 * sizeof(double); bound for a string array they also get an
// allowance for their digits.
size_t HxlInterpreter::copyBytes(const HxlValue& value, HxlValue::Type element)
{
    const size_t count = value.isArray() ? value.size() : 1;
    if (element != HxlValue::kString) {
        return count * (element == HxlValue::kFloat ? sizeof(double) : sizeof(int));
    }
    size_t bytes = count * sizeof(std::string);
    if (value.type() == HxlValue::kString) {
        bytes += value.text().size();
    } else if (value.type() == HxlValue::kStringArray) {
        for (size_t i = 0; i < count; ++i) {
            bytes += value.textAt(i).size();
        }
    } else {
        // A number's text.
        bytes += count * 24;
    }
    return bytes;
}

// Builds the array in two passes, because its element type is known only after the last value. The
// first pass evaluates the values and finds the widest type, the second appends them. For {1, 2.5,
// "a"} the type goes from int to float to string.
HxlValue HxlInterpreter::evalArrayLiteral(const HxlExpression& expression)
{
    // The values and the array made of them are temporaries: they count
    // against the memory budget while the literal is built (a value that
    // shares a variable's storage is counted as if it were a copy).
    size_t held = 0;
    try {
        HxlValue::Type element = HxlValue::kInt;
        std::vector<HxlValue> values;
        std::vector<size_t> valueBytes;
        size_t count = 0;
        for (const auto& arg : expression.args) {
            values.push_back(eval(*arg));
            // An array inside the literal adds its elements and not itself, so it counts with its
            // full length.
            count += values.back().isArray() ? values.back().size() : 1;
            if (count > kMaxArraySize) {
                fail(expression.line, "array too large");
            }
            HxlValue::Type type = HxlValue::elementType(values.back().type());
            if (type == HxlValue::kString) {
                element = HxlValue::kString;
            } else if (type == HxlValue::kFloat && element == HxlValue::kInt) {
                element = HxlValue::kFloat;
            }
            valueBytes.push_back(copyBytes(values.back(), HxlValue::elementType(values.back().type())));
            reserveBytes(valueBytes.back(), expression.line);
            // Raised only after the reservation succeeded. Thus held is what the handler below has
            // to give back, wherever an exception comes from.
            held += valueBytes.back();
        }
        // A literal without values becomes an int array, the type that the search started from.
        HxlValue array = HxlValue().convertedTo(HxlValue::arrayType(element));
        for (size_t i = 0; i < values.size(); ++i) {
            const size_t bytes = copyBytes(values[i], element);
            reserveBytes(bytes, expression.line);
            held += bytes;
            chargeBytes(bytes, expression.line);
            array.append(values[i]);
            // The value is in the array now; its own storage goes.
            values[i] = HxlValue();
            // From here the first-pass share of this value is no longer counted, which keeps the
            // doubled count as short as possible.
            releaseBytes(valueBytes[i]);
            held -= valueBytes[i];
        }
        // The finished array is no longer counted here; storing it in a variable charges it again.
        // Clearing held keeps the handler from releasing it twice if the check below throws.
        releaseBytes(held);
        held = 0;
        return checked(array, expression.line);
    } catch (...) {
        releaseBytes(held);
        throw;
    }
}

HxlValue HxlInterpreter::evalIndex(const HxlExpression& expression)
{
    HxlValue array = eval(*expression.a);
    int index = eval(*expression.b).asInt();
    if (!array.isArray()) {
        fail(expression.line, "only arrays can be indexed");
    }
    if (index < 0) {
        fail(expression.line, "negative array index " + std::to_string(index));
    }
    // An element of a string array is read as a copy of its text.
    chargeBytes(array.textAt(static_cast<size_t>(index)).size(), expression.line);
    return array.element(static_cast<size_t>(index));
}

// The logical operators are handled first because their right side must run only when the left
// side leaves the answer open. They yield 1 or 0, not one of the operands.
HxlValue HxlInterpreter::evalBinary(const HxlExpression& expression)
{
    if (expression.op == HxlOp::kAnd) {
        return HxlValue(eval(*expression.a).asBool() && eval(*expression.b).asBool() ? 1 : 0);
    }
    if (expression.op == HxlOp::kOr) {
        return HxlValue(eval(*expression.a).asBool() || eval(*expression.b).asBool() ? 1 : 0);
    }
    // Two separate statements fix the order from left to right, which matters when an operand has
    // side effects.
    HxlValue a = eval(*expression.a);
    HxlValue b = eval(*expression.b);
    return binary(expression.op, a, b, expression);
}

// Two ints give an int. With at least one float among two numbers the sum is a float, and "+" with
// a text operand joins texts. Arrays are refused, and so are texts for the other arithmetic
// operators.
HxlValue HxlInterpreter::binary(HxlOp op, const HxlValue& a, const HxlValue& b, const HxlExpression& expression)
{
    if (a.type() == HxlValue::kInt && b.type() == HxlValue::kInt) {
        // In 64 bits neither the product nor -2147483648 / -1 can overflow; intResult then wraps.
        // For example 65536 * 65536 is 4294967296, which becomes 0.
        long long x = a.asInt();
        long long y = b.asInt();
        switch (op) {
        case HxlOp::kAdd:
            return intResult(x + y);
        case HxlOp::kSub:
            return intResult(x - y);
        case HxlOp::kMul:
            return intResult(x * y);
        case HxlOp::kDiv:
        case HxlOp::kMod:
            if (y == 0) {
                fail(expression.line, "division by zero");
            }
            // Division cuts towards zero and the remainder takes the sign of the left side: -7 / 2
            // is -3 and -7 % 2 is -1.
            return op == HxlOp::kDiv ? intResult(x / y) : intResult(x % y);
        case HxlOp::kEq:
            return HxlValue(x == y ? 1 : 0);
        case HxlOp::kNe:
            return HxlValue(x != y ? 1 : 0);
        case HxlOp::kLt:
            return HxlValue(x < y ? 1 : 0);
        case HxlOp::kGt:
            return HxlValue(x > y ? 1 : 0);
        case HxlOp::kLe:
            return HxlValue(x <= y ? 1 : 0);
        case HxlOp::kGe:
            return HxlValue(x >= y ? 1 : 0);
        default:
            break;
        }
    }
    if (a.isArray() || b.isArray()) {
        fail(expression.line, std::string("invalid array operand of '") + opText(op) + "'");
    }
    bool numeric = isNumeric(a) && isNumeric(b);
    switch (op) {
    case HxlOp::kEq:
    case HxlOp::kNe:
    case HxlOp::kLt:
    case HxlOp::kGt:
    case HxlOp::kLe:
    case HxlOp::kGe:
    {
        int cmp = 0;
        // A number against an empty value is compared as numbers. Other mixed pairs are compared
        // as texts, character by character, so "10" is less than "9".
        if (numeric || (isNumeric(a) != isNumeric(b) && (a.isNone() || b.isNone()))) {
            double x = a.asFloat();
            double y = b.asFloat();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            // left and right are filled only for operands that are not texts. The references below
            // then pick either the original text or the converted one, which spares a copy of long
            // strings.
            std::string left = a.type() == HxlValue::kString ? std::string() : a.asString();
            std::string right = b.type() == HxlValue::kString ? std::string() : b.asString();
            const std::string& x = a.type() == HxlValue::kString ? a.text() : left;
            const std::string& y = b.type() == HxlValue::kString ? b.text() : right;
            // A comparison looks at no more characters than the shorter text has, so only that
            // length is charged.
            chargeBytes(std::min(x.size(), y.size()), expression.line);
            int c = x.compare(y);
            cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        bool answer = op == HxlOp::kEq   ? cmp == 0
                      : op == HxlOp::kNe ? cmp != 0
                      : op == HxlOp::kLt ? cmp < 0
                      : op == HxlOp::kGt ? cmp > 0
                      : op == HxlOp::kLe ? cmp <= 0
                                         : cmp >= 0;
        return HxlValue(answer ? 1 : 0);
    }
    default:
        break;
    }
    if (op == HxlOp::kAdd && !numeric) {
        std::string right = b.type() == HxlValue::kString ? std::string() : b.asString();
        const std::string& tail = b.type() == HxlValue::kString ? b.text() : right;
        std::string left = a.type() == HxlValue::kString ? std::string() : a.asString();
        const std::string& head = a.type() == HxlValue::kString ? a.text() : left;
        // Tested before the sum is built, so an oversized result takes no memory.
        if (head.size() + tail.size() > kMaxStringSize) {
            fail(expression.line, "string too long");
        }
        chargeBytes(head.size() + tail.size(), expression.line);
        std::string sum;
        sum.reserve(head.size() + tail.size());
        sum += head;
        sum += tail;
        return HxlValue(std::move(sum));
    }
    if (!numeric) {
        fail(expression.line, std::string("invalid string operand of '") + opText(op) + "'");
    }
    double x = a.asFloat();
    double y = b.asFloat();
    switch (op) {
    case HxlOp::kAdd:
        return HxlValue(x + y);
    case HxlOp::kSub:
        return HxlValue(x - y);
    case HxlOp::kMul:
        return HxlValue(x * y);
    case HxlOp::kDiv:
        // Unlike the int case above, a float division by zero is not made a script error here.
        return HxlValue(x / y);
    default:
        return HxlValue(std::fmod(x, y));
    }
}

// Both the declared type and the present value must be strings. Arrays are left to binary, which
// reports them as an error.
bool HxlInterpreter::appendsInPlace(const Variable& variable, const HxlValue& value)
{
    return variable.type == HxlValue::kString && variable.value.type() == HxlValue::kString && !value.isArray();
}

// Extends the variable's own text instead of building a new one, so a loop that adds short pieces
// pays for the pieces and not for the whole text each time. Callers must have asked appendsInPlace
// first.
HxlValue HxlInterpreter::append(Variable& variable, const HxlValue& value, int line)
{
    std::string right = value.type() == HxlValue::kString ? std::string() : value.asString();
    const std::string& tail = value.type() == HxlValue::kString ? value.text() : right;
    if (variable.value.text().size() + tail.size() > kMaxStringSize) {
        fail(line, "string too long");
    }
    chargeBytes(tail.size(), line);
    // This reservation is only a test that the tail fits. After the append it is released and
    // replaced by the real change in heapBytes, which need not equal the length of the tail.
    reserveBytes(tail.size(), line);
    size_t before = variable.value.heapBytes();
    variable.value.appendText(tail);
    size_t after = variable.value.heapBytes();
    releaseBytes(tail.size());
    if (after > before) {
        mValueBytes += after - before;
    } else {
        releaseBytes(before - after);
    }
    return variable.value;
}

// Handles "=" and the compound forms. Its value is what the target holds after the store, so it
// has been converted to the target's type.
HxlValue HxlInterpreter::evalAssign(const HxlExpression& expression)
{
    const HxlExpression& target = *expression.a;
    const HxlExpression& source = *expression.b;
    // Only a literal or a variable is accepted as the tail. A call there could change the variable
    // while the right side is being evaluated, and the order of reading would then matter.
    if (expression.op == HxlOp::kSet && target.kind == HxlExpression::kVariable &&
        source.kind == HxlExpression::kBinary && source.op == HxlOp::kAdd &&
        source.a->kind == HxlExpression::kVariable && source.a->name == target.name &&
        (source.b->kind == HxlExpression::kLiteral || source.b->kind == HxlExpression::kVariable)) {
        // "$s = $s + tail" with a tail that changes nothing when read:
        // the text grows in place as with "+=".
        Variable* variable = resolve(target);
        if (variable) {
            // If the tail turns out not to fit this path, the source is evaluated again below;
            // reading a literal or variable twice has no effect.
            HxlValue tail = eval(*source.b);
            if (appendsInPlace(*variable, tail)) {
                return append(*variable, tail, expression.line);
            }
        }
    }
    HxlValue value = eval(source);
    if (expression.op == HxlOp::kAdd && target.kind == HxlExpression::kVariable) {
        Variable* variable = resolve(target);
        if (variable && appendsInPlace(*variable, value)) {
            return append(*variable, value, expression.line);
        }
    }
    if (expression.op != HxlOp::kSet) {
        // The right side was evaluated first, so the target's present value already includes
        // changes made by it.
        value = binary(expression.op, eval(target), value, expression);
    }
    if (target.kind == HxlExpression::kVariable) {
        // Resolved only now, because evaluating the source may have declared or removed variables.
        Variable* variable = resolve(target);
        if (variable) {
            storeVariable(*variable, value, expression.line);
            return variable->value;
        }
        return assignVariable(target.name, value, expression.line).value;
    }
    // $array[index] = value
    int index = eval(*target.b).asInt();
    return storeElement(*target.a, index, value, expression.line);
}

// Stores one element and keeps the memory count right, growing the array if the index lies beyond
// its end.
void HxlInterpreter::setElement(Variable& variable, size_t index, const HxlValue& value, int line)
{
    HxlValue& array = variable.value;
    bool texts = array.type() == HxlValue::kStringArray;
    size_t count = array.size();
    size_t slot = texts ? sizeof(std::string) : (array.type() == HxlValue::kFloatArray ? sizeof(double) : sizeof(int));
    // The slots up to and including the index: storing at 5 in an array of 3 elements needs 5 + 1
    // - 3 = 3 more.
    size_t grown = index >= count ? (index + 1 - count) * slot : 0;
    size_t newText = texts ? (value.type() == HxlValue::kString ? value.text().size() : value.asString().size()) : 0;
    size_t oldText = texts ? array.textAt(index).size() : 0;
    // Checked before the array grows, so that too large a store fails
    // first; then counted as the array really grew, spare room included.
    reserveBytes(grown + newText, line);
    releaseBytes(grown);
    // The text is copied in, and out again as the store's value.
    chargeBytes(2 * newText, line);
    size_t slotsBefore = array.slotBytes();
    array.setElement(index, value);
    size_t slotsAfter = array.slotBytes();
    // Slots are counted by the real growth. The new text was counted by the reservation above and
    // the old one is released below, so replacing "abc" with "hello" adds 5 and takes off 3.
    mValueBytes += slotsAfter > slotsBefore ? slotsAfter - slotsBefore : 0;
    releaseBytes(oldText);
}

HxlValue HxlInterpreter::storeElement(const HxlExpression& base, int index, const HxlValue& value, int line)
{
    // Only a plain variable can be stored into, so an element of an indexed expression is refused
    // as a target.
    if (base.kind != HxlExpression::kVariable) {
        fail(line, "cannot assign to this expression");
    }
    // The array grows up to the index, so the index itself is bounded here. Negative ones must be
    // caught before the conversion to size_t.
    if (index < 0 || static_cast<size_t>(index) >= kMaxArraySize) {
        fail(line, "array index out of range: " + std::to_string(index));
    }
    if (value.isArray()) {
        fail(line, "cannot store an array in an array element");
    }
    Variable* variable = resolve(base);
    if (!variable) {
        HxlValue::Type element = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
        // Storing into an undeclared name declares it as an empty array of the value's type: $a[2]
        // = 1.5 makes a float array.
        variable = &assignVariable(base.name, HxlValue().convertedTo(HxlValue::arrayType(element)), line);
    }
    if (!variable->value.isArray()) {
        fail(line, "$" + base.name + " is not an array");
    }
    setElement(*variable, static_cast<size_t>(index), value, line);
    // Read back from the array, so the result is the value as converted to the element type.
    return variable->value.element(static_cast<size_t>(index));
}

HxlValue HxlInterpreter::evalIncrement(const HxlExpression& expression)
{
    const HxlExpression& target = *expression.a;
    HxlValue before = eval(target);
    if (!isNumeric(before)) {
        fail(expression.line, "'" + expression.name + "' needs a number");
    }
    HxlOp op = expression.op == HxlOp::kIncrement ? HxlOp::kAdd : HxlOp::kSub;
    HxlValue after;
    if (target.kind == HxlExpression::kVariable) {
        // Evaluating the target above has already failed for an undeclared variable, so a variable
        // is found here.
        Variable* variable = resolve(target);
        storeVariable(*variable, binary(op, before, HxlValue(1), expression), expression.line);
        after = variable->value;
    } else {
        // The index is read once more, as for any store into an element.
        int index = eval(*target.b).asInt();
        const HxlExpression& base = *target.a;
        Variable* variable = base.kind == HxlExpression::kVariable ? resolve(base) : nullptr;
        if (!variable) {
            fail(expression.line, "\"$" + base.name + "\" is an undeclared variable");
        }
        if (!variable->value.isArray()) {
            fail(expression.line, "only arrays can be indexed");
        }
        if (index < 0) {
            fail(expression.line, "negative array index " + std::to_string(index));
        }
        // Read again with the index just computed, which may differ from the first one if the
        // index expression has side effects.
        HxlValue current = variable->value.element(static_cast<size_t>(index));
        after = storeElement(base, index, binary(op, current, HxlValue(1), expression), expression.line);
    }
    // With $i at 5, ++$i gives 6 and $i++ gives 5; the variable holds 6 in both cases.
    return expression.prefix ? after : before;
}

// The parser has already decided which words are flags. A value that merely looks like "-name"
// after evaluation therefore stays a value, unlike in callFunction.
HxlValue HxlInterpreter::runCommandStatement(const HxlStatement& statement)
{
    std::vector<Word> words;
    for (const HxlCommandWord& word : statement.words) {
        Word evaluated;
        evaluated.isFlag = word.isFlag;
        evaluated.flag = word.flag;
        if (!word.isFlag) {
            evaluated.value = eval(*word.value);
        }
        words.push_back(std::move(evaluated));
    }
    return dispatch(statement.name, words, statement.line, false);
}

HxlValue HxlInterpreter::callFunction(const std::string& name, const std::vector<HxlValue>& args, int line)
{
    std::vector<Word> words;
    const HxlCommandSpec* spec = mCommands.find(name);
    // Procedures, provider commands and commands with rawArgs get their arguments unchanged.
    bool raw = !spec || spec->rawArgs;
    for (const HxlValue& arg : args) {
        Word word;
        // A command called as a function reads "-name" texts as flags.
        std::string text = arg.type() == HxlValue::kString ? arg.asString() : std::string();
        // A letter or underscore must follow the dash, so "-5" and "-" remain values. The cast is
        // needed because isalpha is undefined for negative characters.
        if (!raw && text.size() > 1 && text[0] == '-' &&
            (std::isalpha(static_cast<unsigned char>(text[1])) || text[1] == '_')) {
            word.isFlag = true;
            word.flag = text.substr(1);
        } else {
            word.value = arg;
        }
        words.push_back(std::move(word));
    }
    return dispatch(name, words, line, true);
}

// Registered commands come first, then script procedures, then the provider, so a procedure cannot
// replace a command of the same name.
HxlValue HxlInterpreter::dispatch(const std::string& name, std::vector<Word>& words, int line, bool)
{
    const HxlCommandSpec* spec = mCommands.find(name);
    bool known = spec || hasProcedure(name) || mCommands.providerKnows(name);
    // The hook is asked before the call and can refuse it. Names that nobody knows skip it and end
    // in the error at the bottom.
    if (known && mCommandHook) {
        std::string error;
        if (!mCommandHook(name, error)) {
            fail(line, name + ": " + (error.empty() ? std::string("command failed") : error));
        }
    }
    if (spec) {
        return runSpec(*spec, words, line);
    }
    auto procedure = mProcedures.find(name);
    if (procedure != mProcedures.end()) {
        std::vector<HxlValue> args;
        for (const Word& word : words) {
            // Procedures have no flags, so a flag word is turned back into the text it was written
            // as.
            args.push_back(word.isFlag ? HxlValue("-" + word.flag) : word.value);
        }
        // The procedure's body may define the same name again, which replaces the entry in the
        // map. This reference keeps the running tree alive until the call returns.
        std::shared_ptr<HxlProcedure> keep = procedure->second;
        return callProcedure(*keep, args, line);
    }
    if (mCommands.providerKnows(name) && mCommands.provider()) {
        std::vector<std::string> args;
        for (const Word& word : words) {
            // The words are copied as texts: work in proportion to their size.
            chargeBytes(word.value.heapBytes(), line);
            if (word.isFlag) {
                args.push_back("-" + word.flag);
            } else if (word.value.isArray()) {
                // An array is spread out into one argument per element.
                for (const std::string& element : word.value.asStringArray()) {
                    args.push_back(element);
                }
            } else {
                args.push_back(word.value.asString());
            }
        }
        HxlValue result;
        std::string error;
        bool found = true;
        bool ok = false;
        {
            // The budget guards the text's own work, not the plug-in's
            // command: its steps and time are put back as they were when it
            // returns, and the texts it runs have budgets of their own.
            struct Pause
            {
                HxlInterpreter& hxl;
                long steps = hxl.mSteps;
                long checkAt = hxl.mCheckAt;
                std::int64_t startTime = hxl.mStartTime;
                int ownBudgetDepth = hxl.mOwnBudgetDepth;
                std::int64_t pausedAt = threadTime();
                ~Pause()
                {
                    hxl.mSteps = steps;
                    hxl.mCheckAt = checkAt;
                    // The start is moved forward by the time that the command took. With a start
                    // at 100, a pause at 130 and a return at 180 it becomes 150, so 30 have
                    // passed, as before the call. Being in a destructor, this also happens on an
                    // exception.
                    hxl.mStartTime = startTime + (threadTime() - pausedAt);
                    hxl.mOwnBudgetDepth = ownBudgetDepth;
                }
            } pause{*this};
            // Set after the old depth was saved, so that a text started by the command begins with
            // its own budget in runText.
            mOwnBudgetDepth = mDepth;
            ok = mCommands.provider()(name, args, result, error, found);
        }
        if (!found) {
            fail(line, "Cannot find procedure \"" + name + "\".");
        }
        if (!ok) {
            // A command of the host's that failed without words had said
            // why already (the provider gives its words otherwise).
            if (error.empty()) {
                failTold(line, name + ": command failed");
            }
            fail(line, name + ": " + error);
        }
        chargeBytes(result.heapBytes(), line);
        clockAfterCommand();
        return result;
    }
    fail(line, "Cannot find procedure \"" + name + "\".");
}

// Converts one flag argument to the type its flag asks for, or fails with a message naming the
// command and flag. The helper below ends in fail, so the code after a call to it is not reached.
HxlValue HxlInterpreter::convertArg(const HxlValue& value, HxlFlagSpec::ArgType type, const std::string& flag,
                                    const std::string& command, int line) const
{
    auto bad = [&](const char* what) {
        fail(line, command + ": flag -" + flag + " needs " + what + ", not \"" + value.asString() + "\"");
    };
    if (value.isArray() && type != HxlFlagSpec::kAny) {
        bad("a single value");
    }
    switch (type) {
    case HxlFlagSpec::kString:
        return HxlValue(value.asString());
    case HxlFlagSpec::kInt:
    {
        if (value.type() == HxlValue::kInt) {
            return value;
        }
        double number = 0.0;
        if (value.type() == HxlValue::kFloat) {
            number = value.asFloat();
        } else if (!HxlValue::parseFloat(value.asString(), number)) {
            bad("an integer");
        }
        // Written as a negation so that a NaN, for which each comparison is false, is refused
        // along with numbers that are too large.
        if (!(std::fabs(number) < 2147483648.0)) {
            bad("an integer");
        }
        // The cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        return HxlValue(static_cast<int>(number));
    }
    case HxlFlagSpec::kFloat:
    {
        if (isNumeric(value)) {
            return HxlValue(value.asFloat());
        }
        double number = 0.0;
        if (!HxlValue::parseFloat(value.asString(), number)) {
            bad("a number");
        }
        return HxlValue(number);
    }
    case HxlFlagSpec::kBool:
    {
        if (isNumeric(value)) {
            return HxlValue(value.asFloat() != 0.0 ? 1 : 0);
        }
        // The words must match in lower case. Other texts are read as numbers, so "0" is false and
        // "0.5" is true.
        const std::string text = value.asString();
        if (text == "true" || text == "on" || text == "yes") {
            return HxlValue(1);
        }
        if (text == "false" || text == "off" || text == "no") {
            return HxlValue(0);
        }
        double number = 0.0;
        if (HxlValue::parseFloat(text, number)) {
            return HxlValue(number != 0.0 ? 1 : 0);
        }
        bad("a boolean");
        break;
    }
    case HxlFlagSpec::kAny:
        return value;
    }
    return value;
}

// Sorts the words into mode, flags and objects, checks them against the command's description and
// runs the command. Commands with rawArgs skip the sorting and get the words as objects.
HxlValue HxlInterpreter::runSpec(const HxlCommandSpec& spec, std::vector<Word>& words, int line)
{
    HxlCall call(*this, spec);
    if (spec.rawArgs) {
        for (const Word& word : words) {
            call.objects.push_back(word.isFlag ? HxlValue("-" + word.flag) : word.value);
        }
    } else {
        // The mode comes first, wherever its flag stands.
        auto isMode = [&](const std::string& flag, const char* longName, const char* shortName, unsigned mode) {
            // A mode name counts only if the command supports that mode. Otherwise "q" or "e" is
            // looked up below like any other flag.
            return (spec.modes & mode) && (flag == longName || flag == shortName);
        };
        for (const Word& word : words) {
            if (!word.isFlag) {
                continue;
            }
            if (isMode(word.flag, "query", "q", HxlCommandSpec::kQueryMode)) {
                // Query wins wherever it stands, while edit and exists take hold only as long as
                // the mode is still kCreate. The first of those two therefore decides.
                call.mode = HxlCall::kQuery;
            } else if (isMode(word.flag, "edit", "e", HxlCommandSpec::kEditMode)) {
                if (call.mode == HxlCall::kCreate) {
                    call.mode = HxlCall::kEdit;
                }
            } else if (isMode(word.flag, "exists", "ex", HxlCommandSpec::kExistsMode)) {
                if (call.mode == HxlCall::kCreate) {
                    call.mode = HxlCall::kExists;
                }
            }
        }
        for (size_t i = 0; i < words.size(); ++i) {
            const Word& word = words[i];
            if (!word.isFlag) {
                call.objects.push_back(word.value);
                continue;
            }
            if (isMode(word.flag, "query", "q", HxlCommandSpec::kQueryMode) ||
                isMode(word.flag, "edit", "e", HxlCommandSpec::kEditMode) ||
                isMode(word.flag, "exists", "ex", HxlCommandSpec::kExistsMode)) {
                continue;
            }
            const HxlFlagSpec* flag = spec.findFlag(word.flag);
            if (!flag) {
                fail(line, spec.name + ": invalid flag '-" + word.flag + "'");
            }
            // Searched by long name, so giving a flag once in its short and once in its long form
            // also counts as a repeat.
            if (!flag->multiUse && call.find(flag->longName)) {
                fail(line, spec.name + ": flag '-" + word.flag + "' given more than once");
            }
            HxlCall::FlagUse use;
            use.spec = flag;
            // In a query most flags only name what is asked for. A word after such a flag is then
            // left for the objects, unless the flag has queryArgs set.
            bool takesArgs = call.mode != HxlCall::kQuery || flag->queryArgs;
            if (takesArgs) {
                for (HxlFlagSpec::ArgType type : flag->args) {
                    if (i + 1 >= words.size() || words[i + 1].isFlag) {
                        // A query may ask for a flag that takes arguments
                        // otherwise without giving them.
                        if (call.mode == HxlCall::kQuery && use.args.empty()) {
                            // Allowed only before the first argument; a query that gives some of a
                            // flag's arguments but not all of them fails.
                            break;
                        }
                        fail(line, spec.name + ": flag '-" + word.flag + "' is missing an argument");
                    }
                    // Moves the outer loop past the word, so that it is not taken for an object as
                    // well.
                    ++i;
                    use.args.push_back(convertArg(words[i].value, type, word.flag, spec.name, line));
                }
            }
            call.flags.push_back(std::move(use));
        }
    }
    int count = static_cast<int>(call.objects.size());
    if (count < spec.minObjects) {
        fail(line, spec.name + ": missing argument");
    }
    // A negative maximum means no upper limit. When this fails there is at least one object, so
    // back() is valid.
    if (spec.maxObjects >= 0 && count > spec.maxObjects) {
        fail(line, spec.name + ": too many arguments (" + call.objects.back().asString() + ")");
    }
    if (!spec.run) {
        fail(line, spec.name + ": not available");
    }
    // The depth is shared with callProcedure, so commands and procedures that call each other
    // reach the limit together. It must be lowered again on each way out, or later calls would be
    // refused too early.
    if (++mCallDepth > kMaxCallDepth) {
        --mCallDepth;
        fail(line, spec.name + ": calls nested too deeply");
    }
    bool ok = false;
    try {
        ok = spec.run(call);
    } catch (...) {
        --mCallDepth;
        throw;
    }
    --mCallDepth;
    if (!ok) {
        fail(line, spec.name + ": " + (call.error.empty() ? std::string("command failed") : call.error));
    }
    // Making the result was work in proportion to its size.
    chargeBytes(call.result.heapBytes(), line);
    clockAfterCommand();
    return checked(call.result, line);
}

// Runs a procedure in a frame of its own, with the parameters as its first variables. Frame and
// call depth are restored before a result or an error leaves.
HxlValue HxlInterpreter::callProcedure(const HxlProcedure& procedure, const std::vector<HxlValue>& args, int line)
{
    if (args.size() != procedure.params.size()) {
        fail(line, procedure.name + ": wrong number of arguments (" + std::to_string(args.size()) + " for " +
                       std::to_string(procedure.params.size()) + ")");
    }
    if (mCallDepth >= kMaxCallDepth) {
        fail(line, procedure.name + ": calls nested too deeply");
    }
    ++mCallDepth;
    try {
        pushFrame(Frame{false, {Scope()}});
    } catch (...) {
        --mCallDepth;
        throw;
    }
    HxlValue last;
    Flow flow = Flow::kNormal;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const HxlParameter& param = procedure.params[i];
            // elementType gives a single type back unchanged, so the two differ only when the
            // parameter is an array.
            bool wantArray = HxlValue::elementType(param.type) != param.type;
            if (args[i].isArray() != wantArray) {
                fail(line, procedure.name + ": argument " + std::to_string(i + 1) + " must be " +
                               HxlValue::typeName(param.type));
            }
            Variable& variable = addVariable(mFrames.back().scopes.back(), param.name, line);
            variable.type = param.type;
            storeVariable(variable, args[i].convertedTo(param.type), line);
        }
        // No new scope: parameters and the body's own variables share one, so declaring a
        // parameter's name again with another type is an error.
        flow = execBlock(procedure.body->body, last, false);
    } catch (...) {
        popFrame();
        --mCallDepth;
        throw;
    }
    popFrame();
    --mCallDepth;
    if (flow == Flow::kBreak || flow == Flow::kContinue) {
        // Checked after the frame is gone, so a stray break cannot end a loop in the caller.
        fail(line, procedure.name + ": 'break' or 'continue' outside of a loop");
    }
    // A body that ends without return gives an empty value, which is converted below to the
    // declared return type.
    HxlValue result = flow == Flow::kReturn ? mReturnValue : HxlValue();
    // Cleared so that a large returned value is not kept alive, nor seen by a later call.
    mReturnValue = HxlValue();
    if (procedure.returnType == HxlValue::kNone) {
        // A procedure declared without a return type gives nothing, even if its return statement
        // had a value.
        return HxlValue();
    }
    return result.convertedTo(procedure.returnType);
}

} // namespace hoxa
