#pragma once

#include "base/core/VString.h"

// A modal message with three buttons; Pop answers the index of the button
// pressed (0 when the answer matches none).
class QmtHoxa3ButtonDialog
{
public:
    QmtHoxa3ButtonDialog();

    void Title(const VString& text) { mTitle = text; }
    void Title(const char* text) { mTitle = text; }
    void Message(const VString& text) { mMessage = text; }
    void Message(const char* text) { mMessage = text; }
    // Indices 0 to 2; others do nothing.
    void Button(int index, const VString& text);
    void Button(int index, const char* text) { Button(index, VString(text)); }

    int Pop();

private:
    VString mTitle;
    VString mMessage;
    VString mButtons[3];
};
