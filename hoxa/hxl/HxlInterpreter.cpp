#include "hxl/HxlInterpreter.h"

#include "hxl/HxlBuiltins.h"
#include "hxl/HxlParser.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace hoxa {

namespace {

bool isNumeric(const HxlValue& value)
{
    return value.type() == HxlValue::kInt || value.type() == HxlValue::kFloat;
}

HxlValue intResult(long long value)
{
    // The language's ints are 32 bits and wrap.
    return HxlValue(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
}

} // namespace

HxlInterpreter::HxlInterpreter()
{
    registerHxlBuiltins(*this);
}

HxlInterpreter::~HxlInterpreter() = default;

void HxlInterpreter::fail(int line, const std::string& message) const
{
    throw RuntimeError{"Error: line " + std::to_string(line) + ": " + message};
}

void HxlInterpreter::step(int line)
{
    if (++mSteps > mStepLimit) {
        fail(line, "the script ran too long and was stopped");
    }
}

void HxlInterpreter::logError(const std::string& message)
{
    mErrors.push_back(message);
    if (mErrorHook) {
        mErrorHook(message);
    }
}

void HxlInterpreter::print(const std::string& text)
{
    if (mOutput.size() + text.size() <= kMaxStringSize) {
        mOutput += text;
    }
    if (mPrintHook) {
        mPrintHook(text);
    }
}

bool HxlInterpreter::run(const std::string& text)
{
    HxlValue ignored;
    return run(text, ignored, false, false);
}

bool HxlInterpreter::run(const std::string& text, HxlValue& result, bool display, bool undo)
{
    mRecords.push_back(Record{text, display, undo, false});
    size_t recordIndex = mRecords.size() - 1;
    if (mDepth >= kMaxCallDepth) {
        logError("Error: scripts nested too deeply: " + text);
        return false;
    }
    HxlParser parser;
    HxlParser::Statements statements;
    std::string syntaxError;
    if (!parser.parse(text, statements, syntaxError)) {
        logError(syntaxError);
        return false;
    }
    if (mDepth == 0) {
        mSteps = 0;
    }
    ++mDepth;
    mFrames.push_back(Frame{true, {Scope()}});
    bool ok = true;
    HxlValue last;
    try {
        for (const auto& statement : statements) {
            Flow flow = exec(*statement, last);
            if (flow != Flow::kNormal) {
                fail(statement->line, "'return', 'break' or 'continue' outside of a procedure or loop");
            }
        }
    } catch (const RuntimeError& e) {
        logError(e.message);
        ok = false;
    }
    mFrames.pop_back();
    --mDepth;
    mRecords[recordIndex].succeeded = ok;
    if (ok) {
        result = last;
    }
    if (mDepth == 0) {
        runDeferred();
    }
    return ok;
}

void HxlInterpreter::runDeferred()
{
    if (mRunningDeferred) {
        return;
    }
    mRunningDeferred = true;
    // Each deferred script may defer more; bound the rounds.
    for (int count = 0; !mDeferred.empty() && count < 10000; ++count) {
        std::string script = mDeferred.front();
        mDeferred.pop_front();
        run(script);
    }
    mDeferred.clear();
    mRunningDeferred = false;
}

bool HxlInterpreter::hasVariable(const std::string& name) const
{
    return mGlobals.count(name) > 0;
}

HxlValue HxlInterpreter::variable(const std::string& name) const
{
    auto it = mGlobals.find(name);
    return it == mGlobals.end() ? HxlValue() : it->second.value;
}

void HxlInterpreter::setVariable(const std::string& name, const HxlValue& value)
{
    Variable& variable = mGlobals[name];
    if (variable.type == HxlValue::kNone) {
        variable.type = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
    }
    variable.value = value.convertedTo(variable.type);
}

bool HxlInterpreter::isCallable(const std::string& name) const
{
    return mCommands.find(name) || hasProcedure(name) || mCommands.providerKnows(name);
}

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

HxlValue HxlInterpreter::checked(HxlValue value, int line) const
{
    if (value.type() == HxlValue::kString && value.asString().size() > kMaxStringSize) {
        fail(line, "string too long");
    }
    if (value.isArray() && value.size() > kMaxArraySize) {
        fail(line, "array too large");
    }
    return value;
}

void HxlInterpreter::storeVariable(Variable& variable, const HxlValue& value, int line)
{
    HxlValue::Type type = variable.type;
    bool wantArray = type == HxlValue::kIntArray || type == HxlValue::kFloatArray || type == HxlValue::kStringArray;
    if (value.isArray() && !wantArray) {
        fail(line, std::string("cannot assign a ") + HxlValue::typeName(value.type()) + " to a " +
                       HxlValue::typeName(type) + " variable");
    }
    variable.value = checked(value.convertedTo(type), line);
}

HxlInterpreter::Variable& HxlInterpreter::assignVariable(const std::string& name, const HxlValue& value, int line)
{
    Variable* variable = findVariable(name);
    if (!variable) {
        // An undeclared variable is declared by its first assignment.
        HxlValue::Type type = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
        Frame& frame = mFrames.back();
        Scope& scope = frame.isTopLevel ? mGlobals : frame.scopes.back();
        variable = &scope[name];
        variable->type = type;
    }
    storeVariable(*variable, value, line);
    return *variable;
}

HxlInterpreter::Flow HxlInterpreter::execBlock(const std::vector<std::unique_ptr<HxlStatement>>& body,
                                               HxlValue& last, bool newScope)
{
    Frame& frame = mFrames.back();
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
            mFrames.back().scopes.pop_back();
        }
        throw;
    }
    if (pushed) {
        mFrames.back().scopes.pop_back();
    }
    return flow;
}

HxlInterpreter::Flow HxlInterpreter::exec(const HxlStatement& statement, HxlValue& last)
{
    step(statement.line);
    switch (statement.kind) {
    case HxlStatement::kEmpty:
        return Flow::kNormal;
    case HxlStatement::kBlock:
        return execBlock(statement.body, last, true);
    case HxlStatement::kExpression:
        last = eval(*statement.expr);
        return Flow::kNormal;
    case HxlStatement::kCommand:
        last = runCommandStatement(statement);
        return Flow::kNormal;
    case HxlStatement::kDeclaration:
        declare(statement, last);
        return Flow::kNormal;
    case HxlStatement::kIf:
        if (eval(*statement.expr).asBool()) {
            return exec(*statement.body[0], last);
        }
        if (statement.body.size() > 1) {
            return exec(*statement.body[1], last);
        }
        return Flow::kNormal;
    case HxlStatement::kWhile:
    case HxlStatement::kDoWhile: {
        bool first = statement.kind == HxlStatement::kDoWhile;
        while (first || eval(*statement.expr).asBool()) {
            first = false;
            step(statement.line);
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
    case HxlStatement::kFor: {
        if (statement.init) {
            eval(*statement.init);
        }
        while (!statement.expr || eval(*statement.expr).asBool()) {
            step(statement.line);
            Flow flow = exec(*statement.body[0], last);
            if (flow == Flow::kBreak) {
                break;
            }
            if (flow == Flow::kReturn) {
                return flow;
            }
            if (statement.step) {
                eval(*statement.step);
            }
        }
        return Flow::kNormal;
    }
    case HxlStatement::kForIn: {
        HxlValue array = eval(*statement.expr);
        if (!array.isArray()) {
            fail(statement.line, "'for ... in' needs an array");
        }
        for (size_t i = 0; i < array.size(); ++i) {
            step(statement.line);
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
        mReturnValue = statement.expr ? eval(*statement.expr) : HxlValue();
        return Flow::kReturn;
    case HxlStatement::kBreak:
        return Flow::kBreak;
    case HxlStatement::kContinue:
        return Flow::kContinue;
    case HxlStatement::kProcedure:
        mProcedures[statement.procedure->name] = statement.procedure;
        return Flow::kNormal;
    }
    return Flow::kNormal;
}

void HxlInterpreter::declare(const HxlStatement& statement, HxlValue& last)
{
    Frame& frame = mFrames.back();
    for (const HxlDeclarator& declarator : statement.declarators) {
        HxlValue::Type type = declarator.isArray ? HxlValue::arrayType(statement.type) : statement.type;
        bool global = statement.isGlobal || frame.isTopLevel;
        Scope& scope = global ? mGlobals : frame.scopes.back();
        auto existing = scope.find(declarator.name);
        if (existing != scope.end() && existing->second.type != type) {
            fail(statement.line, "variable $" + declarator.name + " was declared as " +
                                     HxlValue::typeName(existing->second.type));
        }
        HxlValue value = declarator.init ? eval(*declarator.init) : HxlValue();
        Variable& variable = scope[declarator.name];
        variable.type = type;
        if (declarator.init) {
            storeVariable(variable, value, statement.line);
            last = variable.value;
        } else if (existing == scope.end() || !global) {
            variable.value = HxlValue().convertedTo(type);
            if (!declarator.isArray) {
                variable.value = HxlValue(0).convertedTo(type);
                if (type == HxlValue::kString) {
                    variable.value = HxlValue(std::string());
                }
            }
        }
    }
}

HxlValue HxlInterpreter::eval(const HxlExpression& expression)
{
    switch (expression.kind) {
    case HxlExpression::kLiteral:
        return expression.value;
    case HxlExpression::kVariable: {
        Variable* variable = findVariable(expression.name);
        if (!variable) {
            fail(expression.line, "\"$" + expression.name + "\" is an undeclared variable");
        }
        return variable->value;
    }
    case HxlExpression::kIndex:
        return evalIndex(expression);
    case HxlExpression::kUnary: {
        HxlValue value = eval(*expression.a);
        if (value.isArray()) {
            fail(expression.line, "invalid operand of '" + expression.name + "'");
        }
        if (expression.name == "!") {
            return HxlValue(value.asBool() ? 0 : 1);
        }
        if (expression.name == "+") {
            return isNumeric(value) ? value : HxlValue(value.asFloat());
        }
        if (value.type() == HxlValue::kInt) {
            return intResult(-static_cast<long long>(value.asInt()));
        }
        return HxlValue(-value.asFloat());
    }
    case HxlExpression::kBinary:
        return evalBinary(expression);
    case HxlExpression::kTernary:
        return eval(*expression.a).asBool() ? eval(*expression.b) : eval(*expression.c);
    case HxlExpression::kAssign:
        return evalAssign(expression);
    case HxlExpression::kIncrement:
        return evalIncrement(expression);
    case HxlExpression::kCall: {
        std::vector<HxlValue> args;
        for (const auto& arg : expression.args) {
            args.push_back(eval(*arg));
        }
        return callFunction(expression.name, args, expression.line);
    }
    case HxlExpression::kSubstitution: {
        HxlValue last;
        Flow flow = exec(*expression.statement, last);
        if (flow != Flow::kNormal) {
            fail(expression.line, "invalid statement in '`'");
        }
        return last;
    }
    case HxlExpression::kArrayLiteral: {
        HxlValue::Type element = HxlValue::kInt;
        std::vector<HxlValue> values;
        for (const auto& arg : expression.args) {
            values.push_back(eval(*arg));
            HxlValue::Type type = HxlValue::elementType(values.back().type());
            if (type == HxlValue::kString) {
                element = HxlValue::kString;
            } else if (type == HxlValue::kFloat && element == HxlValue::kInt) {
                element = HxlValue::kFloat;
            }
        }
        HxlValue array = HxlValue().convertedTo(HxlValue::arrayType(element));
        for (const HxlValue& value : values) {
            array.append(value);
        }
        return checked(array, expression.line);
    }
    }
    return HxlValue();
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
    return array.element(static_cast<size_t>(index));
}

HxlValue HxlInterpreter::evalBinary(const HxlExpression& expression)
{
    const std::string& op = expression.name;
    if (op == "&&") {
        return HxlValue(eval(*expression.a).asBool() && eval(*expression.b).asBool() ? 1 : 0);
    }
    if (op == "||") {
        return HxlValue(eval(*expression.a).asBool() || eval(*expression.b).asBool() ? 1 : 0);
    }
    HxlValue a = eval(*expression.a);
    HxlValue b = eval(*expression.b);
    if (a.isArray() || b.isArray()) {
        fail(expression.line, "invalid array operand of '" + op + "'");
    }
    bool numeric = isNumeric(a) && isNumeric(b);
    bool bothInt = a.type() == HxlValue::kInt && b.type() == HxlValue::kInt;
    if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=") {
        int cmp = 0;
        if (numeric || (isNumeric(a) != isNumeric(b) && (a.isNone() || b.isNone()))) {
            double x = a.asFloat();
            double y = b.asFloat();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            int c = a.asString().compare(b.asString());
            cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        bool answer = op == "==" ? cmp == 0
                    : op == "!=" ? cmp != 0
                    : op == "<"  ? cmp < 0
                    : op == ">"  ? cmp > 0
                    : op == "<=" ? cmp <= 0
                                 : cmp >= 0;
        return HxlValue(answer ? 1 : 0);
    }
    if (op == "+" && !numeric) {
        return checked(HxlValue(a.asString() + b.asString()), expression.line);
    }
    if (!numeric) {
        fail(expression.line, "invalid string operand of '" + op + "'");
    }
    if (bothInt) {
        long long x = a.asInt();
        long long y = b.asInt();
        if (op == "+") {
            return intResult(x + y);
        }
        if (op == "-") {
            return intResult(x - y);
        }
        if (op == "*") {
            return intResult(x * y);
        }
        if (y == 0) {
            fail(expression.line, "division by zero");
        }
        return op == "/" ? intResult(x / y) : intResult(x % y);
    }
    double x = a.asFloat();
    double y = b.asFloat();
    if (op == "+") {
        return HxlValue(x + y);
    }
    if (op == "-") {
        return HxlValue(x - y);
    }
    if (op == "*") {
        return HxlValue(x * y);
    }
    if (op == "/") {
        return HxlValue(x / y);
    }
    return HxlValue(std::fmod(x, y));
}

HxlValue HxlInterpreter::evalAssign(const HxlExpression& expression)
{
    HxlValue value = eval(*expression.b);
    if (expression.name != "=") {
        HxlExpression binary;
        binary.kind = HxlExpression::kBinary;
        binary.line = expression.line;
        binary.name = expression.name.substr(0, 1);
        HxlValue current = eval(*expression.a);
        auto left = std::make_unique<HxlExpression>();
        left->value = current;
        auto right = std::make_unique<HxlExpression>();
        right->value = value;
        binary.a = std::move(left);
        binary.b = std::move(right);
        value = evalBinary(binary);
    }
    const HxlExpression& target = *expression.a;
    if (target.kind == HxlExpression::kVariable) {
        return assignVariable(target.name, value, expression.line).value;
    }
    // $array[index] = value
    const HxlExpression& base = *target.a;
    if (base.kind != HxlExpression::kVariable) {
        fail(expression.line, "cannot assign to this expression");
    }
    int index = eval(*target.b).asInt();
    if (index < 0 || static_cast<size_t>(index) >= kMaxArraySize) {
        fail(expression.line, "array index out of range: " + std::to_string(index));
    }
    if (value.isArray()) {
        fail(expression.line, "cannot store an array in an array element");
    }
    Variable* variable = findVariable(base.name);
    if (!variable) {
        HxlValue::Type element = value.type() == HxlValue::kNone ? HxlValue::kString : value.type();
        variable = &assignVariable(base.name, HxlValue().convertedTo(HxlValue::arrayType(element)), expression.line);
    }
    if (!variable->value.isArray()) {
        fail(expression.line, "$" + base.name + " is not an array");
    }
    variable->value.setElement(static_cast<size_t>(index), value);
    return variable->value.element(static_cast<size_t>(index));
}

HxlValue HxlInterpreter::evalIncrement(const HxlExpression& expression)
{
    HxlValue before = eval(*expression.a);
    if (!isNumeric(before)) {
        fail(expression.line, "'" + expression.name + "' needs a number");
    }
    HxlExpression assign;
    assign.kind = HxlExpression::kAssign;
    assign.line = expression.line;
    assign.name = expression.name == "++" ? "+=" : "-=";
    // Reuse the target without taking it: copy the variable part.
    auto target = std::make_unique<HxlExpression>();
    target->kind = expression.a->kind;
    target->line = expression.a->line;
    target->name = expression.a->name;
    if (expression.a->kind == HxlExpression::kIndex) {
        auto base = std::make_unique<HxlExpression>();
        base->kind = expression.a->a->kind;
        base->name = expression.a->a->name;
        base->line = expression.a->a->line;
        target->a = std::move(base);
        auto index = std::make_unique<HxlExpression>();
        index->value = eval(*expression.a->b);
        target->b = std::move(index);
    }
    assign.a = std::move(target);
    auto one = std::make_unique<HxlExpression>();
    one->value = HxlValue(1);
    assign.b = std::move(one);
    HxlValue after = evalAssign(assign);
    return expression.prefix ? after : before;
}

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
    bool raw = !spec || spec->rawArgs;
    for (const HxlValue& arg : args) {
        Word word;
        // A command called as a function reads "-name" texts as flags.
        std::string text = arg.type() == HxlValue::kString ? arg.asString() : std::string();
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

HxlValue HxlInterpreter::dispatch(const std::string& name, std::vector<Word>& words, int line, bool)
{
    const HxlCommandSpec* spec = mCommands.find(name);
    bool known = spec || hasProcedure(name) || mCommands.providerKnows(name);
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
            args.push_back(word.isFlag ? HxlValue("-" + word.flag) : word.value);
        }
        std::shared_ptr<HxlProcedure> keep = procedure->second;
        return callProcedure(*keep, args, line);
    }
    if (mCommands.providerKnows(name) && mCommands.provider()) {
        std::vector<std::string> args;
        for (const Word& word : words) {
            if (word.isFlag) {
                args.push_back("-" + word.flag);
            } else if (word.value.isArray()) {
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
        bool ok = mCommands.provider()(name, args, result, error, found);
        if (!found) {
            fail(line, "Cannot find procedure \"" + name + "\".");
        }
        if (!ok) {
            fail(line, name + ": " + (error.empty() ? std::string("command failed") : error));
        }
        return result;
    }
    fail(line, "Cannot find procedure \"" + name + "\".");
}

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
    case HxlFlagSpec::kInt: {
        if (value.type() == HxlValue::kInt) {
            return value;
        }
        double number = 0.0;
        if (value.type() == HxlValue::kFloat) {
            number = value.asFloat();
        } else if (!HxlValue::parseFloat(value.asString(), number)) {
            bad("an integer");
        }
        if (!(std::fabs(number) < 2147483648.0)) {
            bad("an integer");
        }
        return HxlValue(static_cast<int>(number));
    }
    case HxlFlagSpec::kFloat: {
        if (isNumeric(value)) {
            return HxlValue(value.asFloat());
        }
        double number = 0.0;
        if (!HxlValue::parseFloat(value.asString(), number)) {
            bad("a number");
        }
        return HxlValue(number);
    }
    case HxlFlagSpec::kBool: {
        if (isNumeric(value)) {
            return HxlValue(value.asFloat() != 0.0 ? 1 : 0);
        }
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
            return (spec.modes & mode) && (flag == longName || flag == shortName);
        };
        for (const Word& word : words) {
            if (!word.isFlag) {
                continue;
            }
            if (isMode(word.flag, "query", "q", HxlCommandSpec::kQueryMode)) {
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
            if (!flag->multiUse && call.find(flag->longName)) {
                fail(line, spec.name + ": flag '-" + word.flag + "' given more than once");
            }
            HxlCall::FlagUse use;
            use.spec = flag;
            bool takesArgs = call.mode != HxlCall::kQuery || flag->queryArgs;
            if (takesArgs) {
                for (HxlFlagSpec::ArgType type : flag->args) {
                    if (i + 1 >= words.size() || words[i + 1].isFlag) {
                        // A query may ask for a flag that takes arguments
                        // otherwise without giving them.
                        if (call.mode == HxlCall::kQuery && use.args.empty()) {
                            break;
                        }
                        fail(line, spec.name + ": flag '-" + word.flag + "' is missing an argument");
                    }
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
    if (spec.maxObjects >= 0 && count > spec.maxObjects) {
        fail(line, spec.name + ": too many arguments (" + call.objects.back().asString() + ")");
    }
    if (!spec.run) {
        fail(line, spec.name + ": not available");
    }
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
    return checked(call.result, line);
}

HxlValue HxlInterpreter::callProcedure(const HxlProcedure& procedure, const std::vector<HxlValue>& args, int line)
{
    if (args.size() != procedure.params.size()) {
        fail(line, procedure.name + ": wrong number of arguments (" + std::to_string(args.size()) + " for " +
                       std::to_string(procedure.params.size()) + ")");
    }
    if (mCallDepth >= kMaxCallDepth) {
        fail(line, procedure.name + ": calls nested too deeply");
    }
    Frame frame;
    frame.isTopLevel = false;
    frame.scopes.emplace_back();
    for (size_t i = 0; i < args.size(); ++i) {
        const HxlParameter& param = procedure.params[i];
        bool wantArray = HxlValue::elementType(param.type) != param.type;
        if (args[i].isArray() != wantArray) {
            fail(line, procedure.name + ": argument " + std::to_string(i + 1) + " must be " +
                           HxlValue::typeName(param.type));
        }
        Variable variable;
        variable.type = param.type;
        variable.value = args[i].convertedTo(param.type);
        frame.scopes.back()[param.name] = variable;
    }
    ++mCallDepth;
    mFrames.push_back(std::move(frame));
    HxlValue last;
    Flow flow = Flow::kNormal;
    try {
        flow = execBlock(procedure.body->body, last, false);
    } catch (...) {
        mFrames.pop_back();
        --mCallDepth;
        throw;
    }
    mFrames.pop_back();
    --mCallDepth;
    if (flow == Flow::kBreak || flow == Flow::kContinue) {
        fail(line, procedure.name + ": 'break' or 'continue' outside of a loop");
    }
    HxlValue result = flow == Flow::kReturn ? mReturnValue : HxlValue();
    mReturnValue = HxlValue();
    if (procedure.returnType == HxlValue::kNone) {
        return HxlValue();
    }
    return result.convertedTo(procedure.returnType);
}

} // namespace hoxa
