/*
 * Collects pointers to accumulator entries and shows them in a host window built by one generated
 * script. Add fills the list and Pop writes the script, using the two declaration methods for a
 * title array and a description array. Both arrays are written from mEntries in the same order,
 * and that shared order is what links a row in the window to its description. The entries are not
 * owned here, so they must outlive their stay in the list.
 */
#include "ui/QmtHoxaWarningDialog.h"

#include "api/HGlobal.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "core/QmtHoxaHxl.h"

#include <string>

namespace {

// A category text of the plug-in: its line feeds and tabs only lay out the
// source; its two-character "\n" sequences are the window's line breaks.
std::string CleanCategoryText(const char* text)
{
    std::string clean;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\t')
            continue;
        // The source text "a\\nb" arrives here as a, backslash, n, b and leaves as a, line feed,
        // b; the extra step passes over the n. Reading c[1] stays inside the text because of its
        // closing zero, so a lone backslash at the end is kept as it is.
        if (c[0] == '\\' && c[1] == 'n') {
            clean += '\n';
            ++c;
            continue;
        }
        clean += *c;
    }
    return clean;
}

// A detail line comes from the scene: shown on one line, every character kept.
std::string CleanDetail(const char* text)
{
    std::string clean;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '\n' && *c != '\t')
            clean += *c;
    }
    return clean;
}

// Writes the head, one quoted literal for each entry in list order, and the closing brace. The
// item function decides which text of the entry is used. Two entries A and B give "A", then a
// comma, then "B" with none after it.
VString Declaration(const char* head, const VArrayTemplate<const AccumulatorEntry*>& entries,
                    std::string (*item)(const AccumulatorEntry&))
{
    std::string text = head;
    for (int i = 0; i < entries.GetCount(); ++i) {
        text += "\t";
        text += QmtHoxaHxl::Quote(item(*entries[i]).c_str()).asChar();
        text += i + 1 < entries.GetCount() ? ", \n" : " \n";
    }
    text += " }; \n ";
    return VString(text.c_str());
}

// Gives ListTitle the std::string signature that Declaration expects.
std::string TitleItem(const AccumulatorEntry& entry)
{
    return QmtHoxaWarningDialog::ListTitle(entry).Buffer();
}

// The category text comes first, then one indented line for each detail. Line feeds inside a
// detail are removed, so each detail stays on its own line.
std::string DescriptionItem(const AccumulatorEntry& entry)
{
    std::string text = CleanCategoryText(entry.GetDescription().Buffer());
    text += "\n";
    for (int i = 0; i < entry.GetDetailsCount(); ++i) {
        text += "\t";
        text += CleanDetail(entry.GetDetail(i)->Buffer());
        text += "\n";
    }
    return text;
}

} // namespace

void QmtHoxaWarningDialog::Reset()
{
    mEntries.Clear();
}

bool QmtHoxaWarningDialog::Add(const AccumulatorEntry* entry)
{
    // Entries are compared by address, so two different entries with the same title are both
    // listed.
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        if (mEntries[i] == entry)
            return false;
    }
    mEntries.Add(entry);
    return true;
}

VString QmtHoxaWarningDialog::ListTitle(const AccumulatorEntry& entry)
{
    VString title;
    switch (entry.GetClass()) {
    case AccumulatorEntry::eWarning:
        title = "Warning: ";
        break;
    case AccumulatorEntry::eInformation:
        title = "Info: ";
        break;
    case AccumulatorEntry::eError:
        title = "Error: ";
        break;
    }
    title += entry.GetName();
    // A warning named "Malformed Mesh" with three details reads "Warning: Malformed Mesh (3)";
    // without details the brackets are left out.
    if (entry.GetDetailsCount() > 0) {
        title += " (";
        title += entry.GetDetailsCount();
        title += ")";
    }
    return title;
}

VString QmtHoxaWarningDialog::CreateWarningListCommandStr() const
{
    return Declaration("\tstring $WarningsTitle[]   = { ", mEntries, TitleItem);
}

VString QmtHoxaWarningDialog::CreateWarningDescCommandStr() const
{
    return Declaration("\tstring $Warnings[]   = { ", mEntries, DescriptionItem);
}

int QmtHoxaWarningDialog::Pop()
{
    if (mEntries.GetCount() == 0)
        return 0;
    int exists = 0;
    HGlobal::executeCommand("window -ex QmtWarningWindow;", exists, false, false);
    if (exists == 1)
        HGlobal::executeCommand("deleteUI QmtWarningWindow;", false, false);

    std::string logPath = mLogFilePath.Buffer();
    for (char& c : logPath) {
        if (c == '\\')
            c = '/';
    }
    // Everything goes into one script because later lines use variables that earlier ones declare.
    // The descriptions sit inside the procedure as literals, so choosing a row later does not go
    // back to the entries. Selected rows count from 1 and the array from 0, hence the "- 1": the
    // first row shows $Warnings[0].
    std::string script;
    script += "global proc showWarningInDialog(string $list)\t\n{\t\n";
    script += CreateWarningDescCommandStr().Buffer();
    script += "\tint $index[] = `textScrollList -q -sii WarList`;\t\n";
    script += "\tscrollField -e -text $Warnings[$index[0] - 1] WarDescription;\t\n";
    script += "\tstring $chosen[] = `textScrollList -q -si WarList`;\t\n";
    script += "\twindow -e -t $chosen[0] QmtWarningWindow;\t\n}\t\n";
    script += "window -widthHeight 500 500  -t \"Warnings and Errors\" QmtWarningWindow;\t\n";
    script += "string $CloseButtonCommand = \"deleteUI -window QmtWarningWindow\";\t\n";
    script += "string $WarningTemp[] = { \"Select any warnings to see the details... \" };\t\n";
    script += CreateWarningListCommandStr().Buffer();
    script += "string $LogFilePath = ";
    script += QmtHoxaHxl::Quote((" Logfile : " + logPath).c_str()).asChar();
    script += ";\t\n";
    // The controls are created before the layout is edited, since that edit refers to them through
    // $b1 to $b6.
    script += "string $form = `formLayout -numberOfDivisions 100`;\t\n";
    script += "string $b1 = `textScrollList -numberOfRows 5 -w 200 -ams false "
              "-sc \"showWarningInDialog WarList\" WarList`;\t\n";
    script += "string $b2 = `button -label \"Close\" -c $CloseButtonCommand closeButton`;\t\n";
    script += "string $b3 = `scrollField -h 200 -ed false -ww true -text $WarningTemp[0] WarDescription`;\t\n";
    script += "string $b4 = `textField -h 25 -fn boldLabelFont -ed false -tx \"Warnings and Errors\"`;\t\n";
    script += "string $b5 = `textField -h 25 -fn boldLabelFont -ed false -tx \"Description\"`;\t\n";
    script += "string $b6 = `textField -h 25 -ed false -tx $LogFilePath`;\t\n";
    script += "formLayout -edit"
              " -attachForm $b4 \"top\" 5 -attachForm $b4 \"left\" 5 -attachNone $b4 \"bottom\""
              " -attachPosition $b4 \"right\" 0 50"
              " -attachForm $b5 \"top\" 5 -attachControl $b5 \"left\" 5 $b4 -attachNone $b5 \"bottom\""
              " -attachForm $b5 \"right\" 5"
              " -attachControl $b1 \"top\" 5 $b4 -attachForm $b1 \"left\" 5 -attachControl $b1 \"bottom\" 5 $b2"
              " -attachPosition $b1 \"right\" 0 50"
              " -attachOppositeControl $b3 \"top\" 0 $b1 -attachPosition $b3 \"left\" 5 50"
              " -attachControl $b3 \"bottom\" 5 $b2 -attachForm $b3 \"right\" 5"
              " -attachNone $b2 \"top\" -attachForm $b2 \"left\" 450 -attachForm $b2 \"bottom\" 5"
              " -attachForm $b2 \"right\" 5"
              " -attachControl $b6 \"top\" 5 $b1 -attachForm $b6 \"left\" 5 -attachForm $b6 \"bottom\" 5"
              " -attachControl $b6 \"right\" 5 $b2"
              " $form;\t\n";
    // Rows are appended in array order. Sorting or skipping rows here alone would show the wrong
    // description for a row.
    for (int i = 0; i < mEntries.GetCount(); ++i)
        script += "textScrollList -e -a $WarningsTitle[" + std::to_string(i) + "] WarList;\t\n";
    script += "showWindow QmtWarningWindow;\t\n";
    HGlobal::executeCommand(HString(script.c_str()), false, false);
    return 0;
}
