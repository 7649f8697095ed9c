#include "api/HPxCommand.h"

#include "host/HostRegistry.h"
#include "host/HostSession.h"

namespace {

HCommandResult& current()
{
    return hoxa::HostSession::instance().registry().currentResult();
}

} // namespace

HPxCommand::~HPxCommand() = default;

HStatus HPxCommand::doIt(const HArgList&)
{
    return HStatus::kSuccess;
}

HStatus HPxCommand::undoIt()
{
    return HStatus::kSuccess;
}

HStatus HPxCommand::redoIt()
{
    return HStatus::kSuccess;
}

bool HPxCommand::isUndoable() const
{
    return false;
}

bool HPxCommand::hasSyntax() const
{
    return false;
}

void HPxCommand::clearResult()
{
    current().clear();
}

void HPxCommand::setResult(const HString& result)
{
    current().set(result);
}

void HPxCommand::setResult(const char* result)
{
    current().set(HString(result));
}

void HPxCommand::setResult(int result)
{
    current().set(result);
}

void HPxCommand::setResult(unsigned int result)
{
    current().set(static_cast<double>(result) <= 2147483647.0 ? static_cast<int>(result) : 0);
}

void HPxCommand::setResult(bool result)
{
    current().set(result ? 1 : 0);
}

void HPxCommand::setResult(double result)
{
    current().set(result);
}

void HPxCommand::setResult(const HIntArray& result)
{
    current().set(result);
}

void HPxCommand::setResult(const HDoubleArray& result)
{
    current().set(result);
}

void HPxCommand::setResult(const HStringArray& result)
{
    current().set(result);
}

void HPxCommand::appendToResult(const HString& result)
{
    current().append(result);
}

void HPxCommand::appendToResult(const char* result)
{
    current().append(HString(result));
}

void HPxCommand::appendToResult(int result)
{
    current().append(result);
}

void HPxCommand::appendToResult(double result)
{
    current().append(result);
}

void HPxCommand::displayInfo(const HString& text)
{
    hoxa::HostSession::instance().reportInfo(text.str());
}

void HPxCommand::displayWarning(const HString& text)
{
    hoxa::HostSession::instance().reportWarning(text.str());
}

void HPxCommand::displayError(const HString& text)
{
    hoxa::HostSession::instance().reportError(text.str());
}
