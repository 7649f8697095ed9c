/*
 * Routes failed assertions to one process-wide hook, and only while the environment variable is
 * set. Both report functions share one helper, which also keeps each assertion's own switch.
 */
#include "base/core/VAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

VAssertStubFunction AssertStubFct = nullptr;

namespace {
const char kAssertVariable[] = "V_ASSERT_ON";

void ReportFailure(const char* pFileName, const char* pText, unsigned long pLine, const char* pMessage,
                   bool* pIgnoreAll)
{
    if (pIgnoreAll != nullptr && *pIgnoreAll) {
        return;
    }
    // The hook is copied once, so the pointer tested for null is the one called.
    VAssertStubFunction lHook = AssertStubFct;
    if (lHook == nullptr || !AreWeAtVelstro()) {
        return;
    }
    // Null texts become empty strings, so the hook can read them unchecked. Without a switch to
    // set, it is told that ignoring is not on offer.
    int lAnswer =
        lHook(pFileName ? pFileName : "", pText ? pText : "", pLine, pMessage ? pMessage : "", pIgnoreAll != nullptr);
    if (lAnswer == kVAssertIgnoreAll && pIgnoreAll != nullptr) {
        *pIgnoreAll = true;
    }
}
} // namespace

void VRegisterAssertStubFct(VAssertStubFunction pFunction)
{
    AssertStubFct = pFunction;
}

const char* GetAssertOn()
{
    // Read anew for each report, so a change to the environment counts from the next failure.
    return getenv(kAssertVariable);
}

bool AreWeAtVelstro()
{
    return GetAssertOn() != nullptr;
}

void VAssertFailed(const char* pFileName, const char* pText, unsigned long pLine, const char* pMessage,
                   bool* pIgnoreAll)
{
    ReportFailure(pFileName, pText, pLine, pMessage, pIgnoreAll);
}

void VAssertFailedWithLevel(const char* pFileName, unsigned long, unsigned long pLine, const char* pMessage,
                            bool* pIgnoreAll)
{
    ReportFailure(pFileName, "", pLine, pMessage, pIgnoreAll);
}

void ShowLastError(const char*) {}

int VTraceFnc(const char* pFormat, ...)
{
    if (pFormat == nullptr) {
        return 0;
    }
    va_list lArguments;
    va_start(lArguments, pFormat);
    int lResult = vprintf(pFormat, lArguments);
    va_end(lArguments);
    return lResult;
}
