#include "host/HostSession.h"

#include "api/HScriptEngine.h"
#include "host/HostCommandRunner.h"
#include "host/HostRegistry.h"

#include <cstdio>

namespace hoxa {

HostSession& HostSession::instance()
{
    static HostSession session;
    return session;
}

HostSession::HostSession() : mRegistry(std::make_unique<HostRegistry>()), mEngine(std::make_unique<HostCommandRunner>())
{
}

HostSession::~HostSession() = default;

void HostSession::resetScene()
{
    newScene();
    mScripts.clear();
    mMessages.clear();
    mFailures.clear();
    mDialogAnswers.clear();
    mDialogQuestions.clear();
}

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

HScriptEngine& HostSession::scriptEngine()
{
    return *mEngine;
}

void HostSession::setScriptEngine(std::unique_ptr<HScriptEngine> engine)
{
    mEngine = engine ? std::move(engine) : std::make_unique<HostCommandRunner>();
}

void HostSession::reportError(const std::string& text)
{
    ++mErrorsReported;
    mMessages.push_back({MessageKind::Error, text});
    if (mEcho) {
        std::fprintf(stderr, "// Error: %s\n", text.c_str());
    }
}

void HostSession::reportWarning(const std::string& text)
{
    mMessages.push_back({MessageKind::Warning, text});
    if (mEcho) {
        std::fprintf(stderr, "// Warning: %s\n", text.c_str());
    }
}

void HostSession::reportInfo(const std::string& text)
{
    mMessages.push_back({MessageKind::Info, text});
    if (mEcho) {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    }
}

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
    if (it->second > 0 && --it->second == 0) {
        mFailures.erase(it);
    }
    return true;
}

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
