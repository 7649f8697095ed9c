/*
 * Forwards progress calls to the UI model of the current script engine. Each public function asks
 * mainBar for the bar and its model, returns a failure if there is no bar, and otherwise lets the
 * model make the change. No state is kept here, so the bar is looked up afresh on each call.
 */
#include "api/HMainProgressBar.h"

#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <cstdio>

namespace {

// The session's main bar with its model, or null when the engine keeps
// none or a failure of the call is planned.
hoxa::UiControl* mainBar(const char* call, hoxa::UiModel*& model)
{
    // The call's name is made on the stack: taking the bar down ends a
    // command that may already be short of memory, and asks for none.
    char name[64];
    // The longest name passed below, setStatusAndProgress, makes 38 characters, so 64 leaves room
    // for it and the terminator.
    std::snprintf(name, sizeof(name), "HMainProgressBar::%s", call);
    if (hoxa::HostSession::instance().shouldFail(static_cast<const char*>(name))) {
        return nullptr;
    }
    hoxa::HxlScriptEngine* engine = hoxa::HxlScriptEngine::current();
    if (engine == nullptr) {
        return nullptr;
    }
    // Set only once an engine is found, so callers may use the model only when the returned bar is
    // not null.
    model = &engine->ui();
    return model->mainProgressBar();
}

} // namespace

HStatus HMainProgressBar::beginProgress(int minValue, int maxValue, bool interruptable)
{
    hoxa::UiModel* model = nullptr;
    hoxa::UiControl* bar = mainBar("beginProgress", model);
    if (bar == nullptr) {
        return HStatus::kFailure;
    }
    // Range and interruptable flag are put in place before the model starts the bar, which begins
    // from them.
    bar->minValue = minValue;
    bar->maxValue = maxValue;
    // A setting holds a list of script values, so the flag is stored as a single 1 or 0.
    bar->settings["isInterruptable"] = {hoxa::HxlValue(interruptable ? 1 : 0)};
    model->beginProgress(*bar);
    return HStatus::kSuccess;
}

HStatus HMainProgressBar::endProgress()
{
    hoxa::UiModel* model = nullptr;
    hoxa::UiControl* bar = mainBar("endProgress", model);
    if (bar == nullptr) {
        return HStatus::kFailure;
    }
    model->endProgress(*bar);
    return HStatus::kSuccess;
}

HStatus HMainProgressBar::setProgress(int value)
{
    hoxa::UiModel* model = nullptr;
    hoxa::UiControl* bar = mainBar("setProgress", model);
    if (bar == nullptr) {
        return HStatus::kFailure;
    }
    model->setProgress(*bar, value);
    return HStatus::kSuccess;
}

HStatus HMainProgressBar::setStatus(const HString& status)
{
    hoxa::UiModel* model = nullptr;
    hoxa::UiControl* bar = mainBar("setStatus", model);
    if (bar == nullptr) {
        return HStatus::kFailure;
    }
    model->setProgressStatus(*bar, status.str());
    return HStatus::kSuccess;
}

HStatus HMainProgressBar::setStatusAndProgress(const HString& status, int value)
{
    hoxa::UiModel* model = nullptr;
    // One lookup serves both changes, so a missing bar or a planned failure stops the status and
    // the value alike.
    hoxa::UiControl* bar = mainBar("setStatusAndProgress", model);
    if (bar == nullptr) {
        return HStatus::kFailure;
    }
    model->setProgressStatus(*bar, status.str());
    model->setProgress(*bar, value);
    return HStatus::kSuccess;
}

bool HMainProgressBar::isCancelled(HStatus* status)
{
    hoxa::UiModel* model = nullptr;
    hoxa::UiControl* bar = mainBar("isCancelled", model);
    if (bar == nullptr) {
        // false alone would also mean a bar that nobody cancelled; the status tells the two apart.
        hSetStatus(status, HStatus::kFailure);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    return model->progressCancelledOn(*bar);
}
