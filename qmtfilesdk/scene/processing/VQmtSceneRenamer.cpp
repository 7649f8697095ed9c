/*
 * Renames the objects of a scene between the naming rule of QMT and that of a target, either by a
 * numbered mode or by explicit settings. A mode picks a row of a settings table, and the row's
 * values drive one run over the scene. A run gathers the root property's source objects once, then
 * takes them class by class through one strategy object that holds the registry of names. Towards
 * QMT each class gets two passes; from QMT it gets one. Namespace clashes are handled last, down
 * the node tree from the root node.
 */
#include "scene/processing/VQmtSceneRenamer.h"

#include "object/VQmtObject.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtSubDeformer.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "base/core/VName.h"
#include "scene/processing/VQmtRenamingStrategy.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Rows are filled by position, so a change in field order must be made in each row of kModes too.
struct ModeSettings
{
    // When false, RenameFor returns before using the rest of the row.
    bool mRun;
    bool mFromQmt;
    // True skips the search for case-only clashes, so "Arm" and "arm" can both stay.
    bool mCaseSensitive;
    bool mReplace;
    bool mFirstNotNum;
    const char* mInSymbol;
    const char* mOutSymbol;
    // No row sets both this and mRemove. With both, the removal would run second and take off the
    // suffixes just added.
    bool mUnparent;
    bool mRemove;
};

// Indexed directly by the mode's value, so rows can't be reordered or dropped without shifting the
// modes after them.
const ModeSettings kModes[] = {
    {false, false, false, false, false, "", "", false, false}, // 0
    {true, false, false, true, false, ":", ":", true, false},  // 1
    {true, false, false, true, false, ":", ":", false, false}, // 2
    {true, false, false, true, false, ":", ":", true, false},  // 3
    {true, false, true, false, false, ":", ":", true, false},  // 4
    {false, false, false, false, false, "", "", false, false}, // 5
    {true, false, false, true, false, ":", ":", false, false}, // 6
    {true, true, false, true, false, ":", ":", false, true},   // 7
    {false, false, false, false, false, "", "", false, false}, // 8
    {false, false, false, false, false, "", "", false, false}, // 9
    {true, false, true, true, false, ".", ":", false, true},   // 10
    {true, true, false, true, false, ":", ".", true, false},   // 11
    {true, false, true, false, false, ":", ":", false, false}, // 12
    {true, true, true, false, false, ":", ":", false, true},   // 13
    {false, false, false, false, false, "", "", false, false}, // 14
    {false, false, false, false, false, "", "", false, false}, // 15
    {true, false, true, true, false, ":", ":", false, false},  // 16
    {true, false, true, true, true, ":", "_", false, true},    // 17
};

// The classes whose objects are renamed, in renaming order.
const kQmtClassId* RenamedClass(int index)
{
    // Indexes must stay contiguous from 0, because the caller's loop stops at the first null.
    switch (index) {
    case 0:
        return &VQmtNode::ClassId;
    case 1:
        return &VQmtNodeAttribute::ClassId;
    case 2:
        return &VQmtPose::ClassId;
    case 3:
        return &VQmtGlobalSettings::ClassId;
    case 4:
        return &VQmtSurfaceMaterial::ClassId;
    case 5:
        return &VQmtTexture::ClassId;
    case 6:
        return &VQmtVideo::ClassId;
    case 7:
        return &VQmtDeformer::ClassId;
    case 8:
        return &VQmtSubDeformer::ClassId;
    case 9:
        return &VQmtConstraint::ClassId;
    default:
        return nullptr;
    }
}
} // namespace

// A null scene is accepted; ResolveNameClashing then returns at once.
VQmtSceneRenamer::VQmtSceneRenamer(VQmtScene* scene) : mScene(scene) {}

VQmtSceneRenamer::~VQmtSceneRenamer() {}

void VQmtSceneRenamer::SetRenameObserver(std::function<void(VQmtObject&)> observer)
{
    // Each run hands the observer to its own strategy, so it has to be set before the run starts.
    mObserver = std::move(observer);
}

void VQmtSceneRenamer::RenameFor(ERenamingMode mode)
{
    const int index = static_cast<int>(mode);
    // The table has 18 rows, so 17 is the last valid index and 18 is ignored like a negative one.
    if (index < 0 || index >= static_cast<int>(sizeof(kModes) / sizeof(kModes[0])) || !kModes[index].mRun)
        return;
    const ModeSettings& s = kModes[index];
    ResolveNameClashing(s.mFromQmt, s.mCaseSensitive, s.mReplace, s.mFirstNotNum, VString(s.mInSymbol),
                        VString(s.mOutSymbol), s.mUnparent, s.mRemove);
}

void VQmtSceneRenamer::ResolveNameClashing(bool fromQmt, bool caseSensitive, bool replace, bool firstNotNum,
                                           VString inSymbol, VString outSymbol, bool unparentNameSpaces,
                                           bool removeNameSpaceClash)
{
    if (mScene == nullptr)
        return;
    // A local strategy: a throw (out of memory) half-way leaks nothing.
    VQmtRenamingStrategy strategy(fromQmt ? VQmtRenamingStrategy::eFromQmt : VQmtRenamingStrategy::eToQmt, false);
    strategy.SetCaseSensibility(caseSensitive);
    strategy.SetInNameSpaceSymbol(inSymbol);
    strategy.SetOutNameSpaceSymbol(outSymbol);
    strategy.SetReplaceNonAlphaNum(replace);
    strategy.SetTextRule(mTextRule);
    strategy.SetFirstNotNum(firstNotNum);
    strategy.SetRenameObserver(mObserver);

    // The scene's members are gathered once: renaming changes no
    // connection, so each class's objects are the same in every pass.
    std::vector<VQmtObject*> members = mScene->GetRootProperty().GetSrcObjects();
    // Nulls must go before the class ids are read, since the next loop dereferences each member.
    members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
    // Runs parallel to members: classes[m] is the class of members[m], so neither may be changed
    // alone after this.
    std::vector<kQmtClassId> classes;
    classes.reserve(members.size());
    for (VQmtObject* member : members)
        classes.push_back(member->GetRuntimeClassId());
    std::vector<VQmtObject*> objects;
    std::string name;
    std::string nameSpace;
    for (int c = 0; const kQmtClassId* id = RenamedClass(c); ++c) {
        // The objects that GetSrcObject(*id, i) lists, in its order.
        objects.clear();
        for (size_t m = 0; m < members.size(); ++m) {
            if (classes[m].Is(*id))
                objects.push_back(members[m]);
        }
        // One pass is enough here, as suffixes are stripped rather than made unique.
        if (fromQmt) {
            for (VQmtObject* object : objects) {
                VName renamed(object->GetNameWithoutNameSpacePrefix());
                strategy.Rename(renamed);
                strategy.SetObjectName(*object, renamed.GetCurrentName(), renamed.GetNameSpace());
            }
            continue;
        }
        // Case-only clashes first, then exact clashes among the results. The
        // first pass marks names that look suffixed; the second meets them
        // marked already.
        const VQmtRenamingStrategy::EClashType passes[] = {VQmtRenamingStrategy::eCaseClash,
                                                           VQmtRenamingStrategy::eExactClash};
        for (int pass = 0; pass < 2; ++pass) {
            // The type alternates between passes and from one class to the next, so each pass
            // starts with an empty registry. A node and a texture both named "A" therefore don't
            // clash.
            strategy.SetClashSoverType(passes[pass]);
            strategy.SetMarkSuffixedNames(pass == 0);
            for (VQmtObject* object : objects) {
                // The second pass reads the name the first one stored. With nodes "Arm", "arm" and
                // "Arm" and case clashes looked for, "arm" gets its "_ncl2_" suffix in the first
                // pass, and the repeated "Arm" its "_ncl1_" suffix by the end of the second.
                strategy.RenameToQmtText(object->GetName(), name);
                // NameSpaceOf leaves its output untouched when there is no separator; without the
                // clear, the previous object's namespace would carry over.
                if (!strategy.NameSpaceOf(name, nameSpace))
                    nameSpace.clear();
                strategy.SetObjectName(*object, name.c_str(), nameSpace.c_str());
            }
        }
    }

    // Comes after the loop because it works on the namespaces that the passes above have just set.
    if (unparentNameSpaces)
        strategy.RenameUnparentNameSpace(mScene->GetRootNode(), true);
    if (removeNameSpaceClash)
        strategy.RemoveImportNameSpaceClash(mScene->GetRootNode());
}
