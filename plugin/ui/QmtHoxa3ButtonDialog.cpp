/*
 * Builds one confirmDialog command from a title, a message and three labels, runs it, and turns
 * the label the host answers with back into an index.
 */
#include "ui/QmtHoxa3ButtonDialog.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"

QmtHoxa3ButtonDialog::QmtHoxa3ButtonDialog()
    : mTitle("QmtHoxa3ButtonDialog"),
      mMessage("Left empty"), mButtons{VString("Ok"), VString("Left empty"), VString("Left empty")}
{
}

void QmtHoxa3ButtonDialog::Button(int index, const VString& text)
{
    if (index >= 0 && index < 3)
        mButtons[index] = text;
}

int QmtHoxa3ButtonDialog::Pop()
{
    HString text = HString("confirmDialog -t ") + QmtHoxaHxl::Quote(mTitle.Buffer()) + " -m " +
                   QmtHoxaHxl::QuoteMessage(mMessage.Buffer());
    for (const VString& label : mButtons) {
        text += " -b ";
        text += QmtHoxaHxl::Quote(label.Buffer());
    }
    HString answer;
    if (!HGlobal::executeCommand(text, answer, false, false))
        return 0;
    // The first match wins: with the labels "Ok", "Left empty" and "Left empty", pressing either
    // of the last two gives 1.
    for (int i = 0; i < 3; ++i) {
        if (answer == mButtons[i].Buffer())
            return i;
    }
    return 0;
}
