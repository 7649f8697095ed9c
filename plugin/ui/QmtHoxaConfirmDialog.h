#pragma once

#include "base/core/VString.h"

// A modal message with one or two buttons, or (EditMessage) a window with
// an editable text field that stays open. Build, fill, Pop, let go.
class QmtHoxaConfirmDialog
{
public:
    QmtHoxaConfirmDialog();

    void Title(const VString& text) { mTitle = text; }
    void Title(const char* text) { mTitle = text; }
    void Message(const VString& text);
    void Message(const char* text) { Message(VString(text)); }
    void EditMessage(const VString& text);
    void EditMessage(const char* text) { EditMessage(VString(text)); }
    // 0 sets the first label, 1 the second (and shows two buttons); other
    // indices do nothing.
    void Button(int index, const VString& text);
    void Button(int index, const char* text) { Button(index, VString(text)); }

    // The message: 0, or 1 when the second button was pressed. The editable
    // window answers -1 at once. A dialog that could not be shown answers 0.
    int Pop();

private:
    VString mTitle;
    VString mMessage;
    int mButtonCount;
    VString mButton0;
    VString mButton1;
    bool mEditable;
};
