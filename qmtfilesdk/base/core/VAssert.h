#pragma once

// Assertion hook and debug trace of the library.
//
// The application registers a hook with VRegisterAssertStubFct. When an
// assertion of the library fails and the environment variable V_ASSERT_ON is
// set, the failure is reported to the hook; without the variable, or without a
// hook, a failed assertion is silent. No failed assertion stops the program.

// The hook: (file name, condition text, line, message, flag) -> answer. The
// flag tells whether the assertion can be switched off for the rest of the
// run; the answer kVAssertIgnoreAll does so.
typedef int (*VAssertStubFunction)(const char* pFileName, const char* pText, unsigned long pLine, const char* pMessage,
                                   bool pCanIgnoreAll);

// Answer of the hook that switches the failed assertion off for good.
const int kVAssertIgnoreAll = 3;

// The registered hook, null at load.
extern VAssertStubFunction AssertStubFct;

// Stores the hook; null removes it.
void VRegisterAssertStubFct(VAssertStubFunction pFunction);

// Value of the environment variable V_ASSERT_ON, or null when it is not set.
const char* GetAssertOn();

// Whether V_ASSERT_ON is set at all.
bool AreWeAtVelstro();

// Reports a failed assertion to the hook (see above). pIgnoreAll, when not
// null, is the assertion's own switch: once true the assertion is not
// reported again.
void VAssertFailed(const char* pFileName, const char* pText, unsigned long pLine, const char* pMessage,
                   bool* pIgnoreAll);

// Same with a severity level, which the hook does not receive.
void VAssertFailedWithLevel(const char* pFileName, unsigned long pLevel, unsigned long pLine, const char* pMessage,
                            bool* pIgnoreAll);

// Does nothing: errors reach the user through the user notification.
void ShowLastError(const char* pText);

// printf to the standard output; returns what printf returns.
int VTraceFnc(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// Library assertions: evaluate the condition and report a failure.
#define V_ASSERT_MSG(condition, message)                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            static bool sVAssertIgnoreAll = false;                                                                     \
            VAssertFailed(__FILE__, #condition, __LINE__, (message), &sVAssertIgnoreAll);                              \
        }                                                                                                              \
    } while (0)

#define V_ASSERT(condition) V_ASSERT_MSG(condition, #condition)
