/*
 * Puts a failed assertion to the user as a four-button question and turns the answer into a code
 * for the library. VAssertFct calls Pop, which builds and runs the confirmDialog command and
 * compares the answered label with the label constants. VAssertFct then maps that index to the
 * hook's own codes, which are numbered differently.
 */
#include "ui/QmtHoxaAssertDialog.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"

#include <string>

const char* const QmtHoxaAssertDialog::aAbortLabel = "Abort";
const char* const QmtHoxaAssertDialog::aBreakLabel = "Break";
const char* const QmtHoxaAssertDialog::aIgnoreLabel = "Ignore";
const char* const QmtHoxaAssertDialog::aIgnoreAllLabel = "Ignore All";

int QmtHoxaAssertDialog::Pop(const char* fileName, unsigned long line, const char* message, const char*)
{
    // A null file name or message becomes an empty text, since a std::string cannot be built from
    // null.
    std::string file = fileName != nullptr ? fileName : "";
    for (char& c : file) {
        if (c == '\\')
            c = '/';
    }
    // The whole message is one literal: the quoting helper keeps every
    // character of it, quotes and backslashes included.
    std::string body = message != nullptr ? message : "";
    body +=
        "\nFile: " + file + "\nLine: " + std::to_string(line) + "\n\n\nAttach a debugger before attempting to break.";
    HString text = HString("confirmDialog -t \"QMT Assertion Failed!\" -m ") + QmtHoxaHxl::Quote(body.c_str());
    // The buttons use the same constants the answer is compared with below, so a changed label
    // stays recognised.
    for (const char* label : {aAbortLabel, aBreakLabel, aIgnoreLabel, aIgnoreAllLabel}) {
        text += " -b ";
        text += QmtHoxaHxl::Quote(label);
    }
    HString answer;
    if (!HGlobal::executeCommand(text, answer, false, false))
        return 0;
    if (answer == aBreakLabel)
        return 1;
    if (answer == aIgnoreLabel)
        return 2;
    if (answer == aIgnoreAllLabel)
        return 3;
    return 0;
}

int QmtHoxaAssertDialog::VAssertFct(const char* fileName, const char*, unsigned long line, const char* message, bool)
{
    const int answer = Pop(fileName, line, message, message);
    if (answer == 1 || answer == 2)
        return 1;
    return answer == 3 ? 3 : 2;
}
