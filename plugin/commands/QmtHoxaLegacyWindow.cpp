/*
 * Reads option values out of window controls by running query commands, then removes the window
 * and stores the settings. CheckBox, AnyNonZero and QuaternionMode all rest on Integer, so a query
 * that gives no answer counts as off for them.
 */
#include "commands/QmtHoxaLegacyWindow.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaPluginFolder.h"
#include "vqmtio/VQmtIOSettings.h"

bool QmtHoxaLegacyWindow::CheckBox(const char* query)
{
    return Integer(query, 0) == 1;
}

bool QmtHoxaLegacyWindow::AnyNonZero(const char* query)
{
    return Integer(query, 0) != 0;
}

int QmtHoxaLegacyWindow::Integer(const char* query, int fallback)
{
    // Preloaded because the command's status isn't looked at: the fallback comes back whenever the
    // query leaves answer unwritten.
    int answer = fallback;
    HGlobal::executeCommand(query, answer);
    return answer;
}

double QmtHoxaLegacyWindow::Double(const char* query, double fallback)
{
    double answer = fallback;
    HGlobal::executeCommand(query, answer);
    return answer;
}

HString QmtHoxaLegacyWindow::Text(const char* query)
{
    HString answer;
    HGlobal::executeCommand(query, answer);
    return answer;
}

int QmtHoxaLegacyWindow::QuaternionMode()
{
    if (AnyNonZero("radioButton -q -sl $rb1_Quaternion"))
        return 0;
    // Resample has no query of its own; 2 is the answer when neither of the other two buttons is
    // selected.
    return AnyNonZero("radioButton -q -sl $rb2_Euler") ? 1 : 2;
}

void QmtHoxaLegacyWindow::Close(const char* windowName, const char* valueName, const char* path)
{
    if (Integer((HString("window -ex ") + windowName).asChar(), 0) != 0)
        HGlobal::executeCommand(HString("deleteUI ") + windowName);
    VString key("UserParams");
    VString value(valueName);
    VString group(path);
    VString registry = GetRegistryPath();
    VQmtIOSettings::IOSettingsRef()->WriteXmlPropToRegistry(key, value, group, registry);
}
