#pragma once

// The hook that reports the library's failed assertions to the user, and
// the dialog it shows (Abort, Break, Ignore, Ignore All).
class QmtHoxaAssertDialog
{
public:
    // The library's hook: 2 for Abort, 1 for Break or Ignore, 3 for Ignore All.
    static int VAssertFct(const char* fileName, const char* text, unsigned long line, const char* message,
                          bool canIgnoreAll);
    // Shows the dialog: 0 Abort (also when it could not be shown), 1 Break,
    // 2 Ignore, 3 Ignore All.
    static int Pop(const char* fileName, unsigned long line, const char* message, const char* secondMessage);

    static const char* const aAbortLabel;
    static const char* const aBreakLabel;
    static const char* const aIgnoreLabel;
    static const char* const aIgnoreAllLabel;
};
