#pragma once

#include "api/HCommandResult.h"
#include "api/HDoubleArray.h"
#include "api/HIntArray.h"
#include "api/HObject.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"

class HObjectArray;
class HSelectionList;

// Host-wide services: running script text, the active selection, the up
// axis, node deletion and messages to the user.
class HGlobal
{
public:
    enum ListAdjustment
    {
        kReplaceList = 0,
        kXORWithList = 1,
        kAddToList = 2,
        kRemoveFromList = 3
    };
    // How the host runs: with a user interface whose windows a person
    // answers, or as a batch run that nobody watches (a plug-in then
    // takes its stored options instead of asking).
    enum HostState
    {
        kInteractive = 0,
        kBatch = 1
    };
    static HostState hostState(HStatus* status = nullptr);

    // Runs text through the host's script engine. Every call is recorded
    // with its display and undo flags. On failure the result argument is
    // left as it was. The forms with a result read the script's result
    // converted to that type (see HCommandResult).
    static HStatus executeCommand(const HString& text, bool displayEnabled = false, bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, HCommandResult& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, HString& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, int& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, double& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, HStringArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, HIntArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HStatus executeCommand(const HString& text, HDoubleArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static HString executeCommandStringResult(const HString& text, bool displayEnabled = false,
                                              bool undoEnabled = false, HStatus* status = nullptr);

    static HStatus getActiveSelectionList(HSelectionList& list, bool orderedSelectionIfAvailable = false);
    static HStatus setActiveSelectionList(const HSelectionList& list, ListAdjustment adjustment = kReplaceList);
    static HStatus selectByName(const HString& pattern, ListAdjustment adjustment = kAddToList);
    static HStatus clearSelectionList();
    // The sets (shading groups and other sets) that the items belong to.
    static HStatus getAssociatedSets(const HSelectionList& list, HObjectArray& sets);

    static bool isYAxisUp(HStatus* status = nullptr);
    static bool isZAxisUp(HStatus* status = nullptr);
    static HStatus setYAxisUp(bool rotateView = false);
    static HStatus setZAxisUp(bool rotateView = false);

    static HStatus deleteNode(const HObject& node);

    static void displayInfo(const HString& text);
    static void displayWarning(const HString& text);
    static void displayError(const HString& text);
};
