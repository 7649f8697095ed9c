/*
 * Runs script text and serves selection, up axis, deletion and message requests, with all state
 * held in the single HostSession. The script calls all go through run, which executes the text,
 * records it and shows its result if asked. The typed forms add a conversion through runInto,
 * which changes the caller's variable only when both the script and the conversion succeed.
 * Selection changes load the active selection into a list, combine it there and write the members
 * back.
 */
#include "api/HGlobal.h"

#include "api/HObjectArray.h"
#include "api/HScriptEngine.h"
#include "api/HSelectionList.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Executes text and returns the status of that execution alone. Callers pass a result object of
// their own, since it is cleared or filled here even when the script fails.
HStatus run(const HString& text, HCommandResult& result, bool display, bool undo)
{
    auto& session = hoxa::HostSession::instance();
    hoxa::HostSession::ExecutedScript record{text.str(), display, undo, false};
    // Taken before the text runs, so that an error reported on the way can be noticed although the
    // status is a success. With 3 errors before and 4 after, no result line is shown.
    const size_t errorsBefore = session.errorsReported();
    HStatus status;
    // The session can make this call fail by name. The text is then not executed, but it is still
    // recorded as failed.
    if (session.shouldFail("HGlobal::executeCommand")) {
        result.clear();
        status = HStatus::kFailure;
    } else {
        status = session.scriptEngine().execute(text, result, display, undo);
    }
    // This records how the script went; a later failure to convert its result in runInto does not
    // change it.
    record.succeeded = !status.error();
    // The text has run: memory running out while it is recorded or its
    // result shown loses the record or the line, never what the text did
    // (a caller told "out of memory" would take a whole export or import
    // for one that failed). A command that went on past a failure of its
    // own (a command it ran that failed and said so) has no result to show:
    // the failure was the last word on it.
    try {
        session.recordScript(record);
        if (status && display && result.resultType() != HCommandResult::kInvalid &&
            session.errorsReported() == errorsBefore) {
            session.reportInfo("// Result: " + result.asText().str());
        }
    } catch (const std::bad_alloc&) {
    }
    return status;
}

// Runs text and converts its result to T. A script that worked but whose result cannot be read as
// T returns the conversion's failure, although its effects remain.
template <typename T>
HStatus runInto(const HString& text, T& out, bool display, bool undo)
{
    HCommandResult result;
    HStatus status = run(text, result, display, undo);
    if (!status) {
        return status;
    }
    // The conversion works on a copy, so whatever a failed getResult leaves in its argument never
    // reaches out.
    T converted = out;
    HStatus read = result.getResult(converted);
    if (!read) {
        return read;
    }
    out = converted;
    return HStatus::kSuccess;
}

} // namespace

HStatus HGlobal::executeCommand(const HString& text, bool display, bool undo)
{
    HCommandResult result;
    return run(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, HCommandResult& result, bool display, bool undo)
{
    // A separate result object keeps the caller's one untouched when the script fails.
    HCommandResult fresh;
    HStatus status = run(text, fresh, display, undo);
    if (status) {
        // Moved, not copied: handing the result over takes no memory.
        result = std::move(fresh);
    }
    return status;
}

HStatus HGlobal::executeCommand(const HString& text, HString& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, int& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, double& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, HStringArray& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, HIntArray& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HStatus HGlobal::executeCommand(const HString& text, HDoubleArray& result, bool display, bool undo)
{
    return runInto(text, result, display, undo);
}

HString HGlobal::executeCommandStringResult(const HString& text, bool display, bool undo, HStatus* status)
{
    HCommandResult result;
    HStatus s = run(text, result, display, undo);
    HString out;
    if (s) {
        HStringArray all;
        // The result is read as a string array and joined with single spaces, so "a" and "b"
        // become "a b". If it cannot be read that way the text is empty, while the status still
        // reports the run itself.
        if (result.getResult(all)) {
            for (unsigned int i = 0; i < all.length(); ++i) {
                out += (i ? " " : "");
                out += all[i];
            }
        }
    }
    hSetStatus(status, s);
    return out;
}

HStatus HGlobal::getActiveSelectionList(HSelectionList& list, bool)
{
    list.setMembers(hoxa::HostSession::instance().activeSelection);
    return HStatus::kSuccess;
}

HStatus HGlobal::setActiveSelectionList(const HSelectionList& list, ListAdjustment adjustment)
{
    auto& active = hoxa::HostSession::instance().activeSelection;
    HSelectionList current;
    // The list starts as the present selection, which the merging cases then change; only
    // replacing discards it.
    current.setMembers(active);
    switch (adjustment) {
    case kReplaceList:
        current = list;
        break;
    case kAddToList:
        current.merge(list, HSelectionList::kMergeNormal);
        break;
    case kRemoveFromList:
        current.merge(list, HSelectionList::kRemoveFromList);
        break;
    case kXORWithList:
        current.merge(list, HSelectionList::kXORWithList);
        break;
    }
    active = current.members();
    return HStatus::kSuccess;
}

HStatus HGlobal::selectByName(const HString& pattern, ListAdjustment adjustment)
{
    HSelectionList list;
    HStatus s = list.add(pattern);
    // A pattern that cannot be added ends the call here, with the selection unchanged.
    if (!s) {
        return s;
    }
    return setActiveSelectionList(list, adjustment);
}

HStatus HGlobal::clearSelectionList()
{
    hoxa::HostSession::instance().activeSelection.clear();
    return HStatus::kSuccess;
}

HStatus HGlobal::getAssociatedSets(const HSelectionList& list, HObjectArray& sets)
{
    sets.clear();
    auto& scene = hoxa::HostSession::instance().scene();
    for (const auto& item : list.members()) {
        // Items without a DAG path have no leaf to compare with the members.
        if (item.path.empty()) {
            continue;
        }
        // A shape belongs to the sets that hold it, and to those that hold
        // its transform whole (as a shading group's members stand for the
        // shapes below them).
        const auto& leaf = item.path.back();
        // The size test guards the step back to the parent: in a path of group, ball and
        // ballShape, size - 2 is index 1, the transform ball. For anything else the leaf stands in
        // and is not used as a transform.
        const bool shape = item.path.size() > 1 && leaf->type->isA("shape");
        const auto& transform = shape ? item.path[item.path.size() - 2] : leaf;
        for (const auto& node : scene.nodes()) {
            for (const auto& m : node->members) {
                // A member with a component covers only part of the transform, so it does not
                // count for the shape below. A member ending in the leaf itself counts with or
                // without a component.
                const bool wholeTransform = shape && !m.path.empty() && m.path.back() == transform && !m.component;
                if (!m.path.empty() && (m.path.back() == leaf || wholeTransform)) {
                    HObject set(node);
                    // A set that holds several of the items, or one item through several members,
                    // is listed once.
                    if (std::find(sets.items().begin(), sets.items().end(), set) == sets.items().end()) {
                        sets.append(set);
                    }
                }
            }
        }
    }
    return HStatus::kSuccess;
}

HGlobal::HostState HGlobal::hostState(HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
    return hoxa::HostSession::instance().batch ? kBatch : kInteractive;
}

bool HGlobal::isYAxisUp(HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
    return hoxa::HostSession::instance().yAxisUp;
}

bool HGlobal::isZAxisUp(HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
    // Both axis queries read the same flag, so exactly one of them is true at a time.
    return !hoxa::HostSession::instance().yAxisUp;
}

HStatus HGlobal::setYAxisUp(bool)
{
    hoxa::HostSession::instance().yAxisUp = true;
    return HStatus::kSuccess;
}

HStatus HGlobal::setZAxisUp(bool)
{
    hoxa::HostSession::instance().yAxisUp = false;
    return HStatus::kSuccess;
}

HStatus HGlobal::deleteNode(const HObject& node)
{
    auto& session = hoxa::HostSession::instance();
    // Asked before the handle is looked at, so a failure set up in the session comes back for any
    // argument, even a null one.
    if (session.shouldFail("HGlobal::deleteNode")) {
        return HStatus::kFailure;
    }
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n) {
        // Objects outside the scene (a refused attribute) have nothing to
        // remove; the handle simply goes away.
        return node.isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess;
    }
    return session.scene().deleteNode(n) ? HStatus::kSuccess : HStatus::kFailure;
}

void HGlobal::displayInfo(const HString& text)
{
    hoxa::HostSession::instance().reportInfo(text.str());
}

void HGlobal::displayWarning(const HString& text)
{
    hoxa::HostSession::instance().reportWarning(text.str());
}

void HGlobal::displayError(const HString& text)
{
    hoxa::HostSession::instance().reportError(text.str());
}
