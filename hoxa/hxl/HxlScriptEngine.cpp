#include "hxl/HxlScriptEngine.h"

#include <new>

#include "api/HArgList.h"
#include "hxl/HxlSceneCommands.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"
#include "ui/UiCommands.h"

namespace hoxa {

namespace {

HxlValue toValue(const HCommandResult& result)
{
    switch (result.resultType()) {
    case HCommandResult::kInt:
    {
        int value = 0;
        result.getResult(value);
        return HxlValue(value);
    }
    case HCommandResult::kDouble:
    {
        double value = 0.0;
        result.getResult(value);
        return HxlValue(value);
    }
    case HCommandResult::kString:
    {
        HString value;
        result.getResult(value);
        return HxlValue(value.str());
    }
    case HCommandResult::kIntArray:
    {
        HIntArray value;
        result.getResult(value);
        std::vector<int> out;
        for (unsigned i = 0; i < value.length(); ++i) {
            out.push_back(value[i]);
        }
        return HxlValue(out);
    }
    case HCommandResult::kDoubleArray:
    {
        HDoubleArray value;
        result.getResult(value);
        std::vector<double> out;
        for (unsigned i = 0; i < value.length(); ++i) {
            out.push_back(value[i]);
        }
        return HxlValue(out);
    }
    case HCommandResult::kStringArray:
    {
        HStringArray value;
        result.getResult(value);
        std::vector<std::string> out;
        for (unsigned i = 0; i < value.length(); ++i) {
            out.push_back(value[i].str());
        }
        return HxlValue(out);
    }
    default:
        return HxlValue();
    }
}

void toResult(const HxlValue& value, HCommandResult& result)
{
    result.clear();
    switch (value.type()) {
    case HxlValue::kInt:
        result.set(value.asInt());
        break;
    case HxlValue::kFloat:
        result.set(value.asFloat());
        break;
    case HxlValue::kString:
        result.set(HString(value.asString()));
        break;
    case HxlValue::kIntArray:
    {
        HIntArray out;
        for (int v : value.asIntArray()) {
            out.append(v);
        }
        result.set(out);
        break;
    }
    case HxlValue::kFloatArray:
    {
        HDoubleArray out;
        for (double v : value.asFloatArray()) {
            out.append(v);
        }
        result.set(out);
        break;
    }
    case HxlValue::kStringArray:
    {
        HStringArray out;
        for (const std::string& v : value.asStringArray()) {
            out.append(HString(v));
        }
        result.set(out);
        break;
    }
    case HxlValue::kNone:
        break;
    }
}

std::unique_ptr<HScriptEngine> makeEngine()
{
    return std::make_unique<HxlScriptEngine>();
}

// The session makes this engine when it first runs a script: a run that
// runs none (hoxa --help) does not build the interpreter and its commands.
[[maybe_unused]] const bool sInstalled = (HostSession::setScriptEngineMaker(&makeEngine), true);

} // namespace

HxlScriptEngine::HxlScriptEngine()
{
    mUi = std::make_unique<UiModel>(mInterpreter);
    mDriver = std::make_unique<UiDriver>(*mUi);
    registerUiDriveCommand(*mUi, *mDriver);
    registerHxlSceneCommands(mInterpreter);

    mInterpreter.commands().setProvider(
        [](const std::string& name, const std::vector<std::string>& args, HxlValue& result, std::string& error,
           bool& found) {
            HostRegistry& registry = HostSession::instance().registry();
            found = registry.findCommand(name) != nullptr;
            if (!found) {
                return false;
            }
            HCommandResult commandResult;
            const size_t errorsBefore = HostSession::instance().errorsReported();
            HStatus status = registry.runCommand(name, HArgList(args), commandResult);
            if (!status) {
                // A command that said what went wrong is not given the
                // code's stock text on top (which would say less, or
                // something untrue, such as an internal failure): no words
                // tell the interpreter that the user was told.
                const bool explained = HostSession::instance().errorsReported() > errorsBefore;
                const std::string text = status.errorString().str();
                error = explained && text == HStatus::codeText(status.statusCode()) ? std::string()
                        : text.empty()                                               ? std::string("command failed")
                                                                                     : text;
                return false;
            }
            result = toValue(commandResult);
            return true;
        },
        [](const std::string& name) { return HostSession::instance().registry().findCommand(name) != nullptr; });
    mInterpreter.setCommandHook([](const std::string& name, std::string& error) {
        if (HostSession::instance().shouldFail(name)) {
            error = "failed on request";
            return false;
        }
        return true;
    });
    // The host puts its own "Error: " in front of what it reports.
    mInterpreter.setErrorHook([](const std::string& message) {
        const std::string prefix = "Error: ";
        HostSession::instance().reportError(message.compare(0, prefix.size(), prefix) == 0
                                                ? message.substr(prefix.size())
                                                : message);
    });
    mInterpreter.setPrintHook([](const std::string& text) { HostSession::instance().reportScriptOutput(text); });
    mUi->setAnswerSource([](const UiModel::Dialog& dialog, std::string& answer) {
        static const char* const kNone = "\x01no answer\x01";
        std::string question = dialog.title + ": " + dialog.message;
        answer = HostSession::instance().answerDialog(question, kNone);
        return answer != kNone;
    });
}

HxlScriptEngine::~HxlScriptEngine() = default;

HStatus HxlScriptEngine::execute(const HString& text, HCommandResult& result, bool displayEnabled, bool undoEnabled)
{
    HxlValue value;
    mInterpreter.takeRanOutOfMemory();
    // A text a plug-in's command runs hands its want of memory back to that
    // command (below), which says it: the text does not say it as well.
    const bool handBack = mInterpreter.depth() > 0;
    const bool handedBackBefore = mInterpreter.handsOutOfMemoryBack();
    mInterpreter.setHandsOutOfMemoryBack(handBack);
    const bool ran = mInterpreter.run(text.str(), value, displayEnabled, undoEnabled);
    mInterpreter.setHandsOutOfMemoryBack(handedBackBefore);
    if (!ran) {
        result.clear();
        // A plug-in's command that runs a text which ran out of memory gets
        // the want of memory back, as from any other call of the host that
        // allocates: the text's failure alone would let it go on with part
        // of its work undone and the scene half changed.
        if (mInterpreter.takeRanOutOfMemory() && mInterpreter.depth() > 0) {
            throw std::bad_alloc();
        }
        return HStatus::kFailure;
    }
    toResult(value, result);
    return HStatus::kSuccess;
}

HxlScriptEngine& HxlScriptEngine::install()
{
    auto engine = std::make_unique<HxlScriptEngine>();
    HxlScriptEngine& ref = *engine;
    HostSession::instance().setScriptEngine(std::move(engine));
    return ref;
}

HxlScriptEngine* HxlScriptEngine::current()
{
    return dynamic_cast<HxlScriptEngine*>(&HostSession::instance().scriptEngine());
}

} // namespace hoxa
