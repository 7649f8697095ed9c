/*
 * Asks the user through confirmDialog, or opens a small window with a text field, depending on
 * whether Message or EditMessage was called last. Both store into the same text, and mEditable
 * records which form Pop takes. The setters run no host command; Pop reads the stored values when
 * it is called.
 */
#include "ui/QmtHoxaConfirmDialog.h"

#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "core/QmtHoxaHxl.h"

QmtHoxaConfirmDialog::QmtHoxaConfirmDialog()
    : mTitle("QmtHoxaConfirmDialog"), mMessage("Left empty"), mButtonCount(1), mButton0("Ok"), mButton1("Left empty"),
      mEditable(false)
{
}

void QmtHoxaConfirmDialog::Message(const VString& text)
{
    mMessage = text;
    mEditable = false;
}

void QmtHoxaConfirmDialog::EditMessage(const VString& text)
{
    mMessage = text;
    mEditable = true;
}

void QmtHoxaConfirmDialog::Button(int index, const VString& text)
{
    // The button count only grows: once the second label has been set, Pop goes on offering two
    // buttons.
    if (index == 0) {
        mButton0 = text;
    } else if (index == 1) {
        mButton1 = text;
        mButtonCount = 2;
    }
}

int QmtHoxaConfirmDialog::Pop()
{
    if (mEditable) {
        int exists = 0;
        HGlobal::executeCommand("window -ex QMTEDITMSGDIALOG", exists, false, false);
        // The window name is fixed, so one left by an earlier Pop is deleted before it is created
        // again.
        if (exists != 0)
            HGlobal::executeCommand("deleteUI QMTEDITMSGDIALOG", false, false);
        HGlobal::executeCommand(HString("window -rtf true -s false -t ") + QmtHoxaHxl::Quote(mTitle.Buffer()) +
                                    " QMTEDITMSGDIALOG; columnLayout -w 250 -co \"both\" 10 -rs 5 ",
                                false, false);
        HGlobal::executeCommand(HString("separator -hr true -st \"none\";textField -ed true -w 250 -h 250 -tx ") +
                                    QmtHoxaHxl::QuoteMessage(mMessage.Buffer()) + "; separator -hr true -st \"none\";",
                                false, false);
        // The button's command hides the window without deleting it; the deletion above is what
        // removes it at the next Pop.
        HGlobal::executeCommand(
            HString("\t\t\trowLayout -numberOfColumns 2 -columnWidth2 175 75 -columnAlign 1 \"center\"\t\t\t"
                    "-columnAlign 2 \"center\" -columnAttach 1 \"both\" 0 -columnAttach 2 \"both\" 0;\t\t\t"
                    "separator -hr false -st \"none\";\t\t\tbutton -label ") +
                QmtHoxaHxl::Quote(mButton0.Buffer()) + " -c \"window -e -vis false QMTEDITMSGDIALOG\";",
            false, false);
        HGlobal::executeCommand("showWindow QMTEDITMSGDIALOG", false, false);
        return -1;
    }
    HString text = HString("confirmDialog -t ") + QmtHoxaHxl::Quote(mTitle.Buffer()) + " -m " +
                   QmtHoxaHxl::QuoteMessage(mMessage.Buffer()) + " -b " + QmtHoxaHxl::Quote(mButton0.Buffer());
    // With one button the answer cannot change the result, so it is dropped and 0 is returned even
    // if the command fails.
    if (mButtonCount == 1) {
        HStringArray ignored;
        HGlobal::executeCommand(text, ignored, false, false);
        return 0;
    }
    text += " -b ";
    text += QmtHoxaHxl::Quote(mButton1.Buffer());
    HString answer;
    if (!HGlobal::executeCommand(text, answer, false, false))
        return 0;
    // Only the second label is compared, so two equal labels give 1 for either button.
    return answer == mButton1.Buffer() ? 1 : 0;
}
