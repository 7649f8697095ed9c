/*
 * Rebuilds each character of the read scene as a solver handle by sending script commands to the
 * host. QMTCharacterPostLoad goes through the characters; issueCharacterizeCmdFromQmt decides from
 * the merge mode whether to build, joins the four quoted lists into one characterize command, then
 * hooks up pivots and sets the rig type. The handle is not taken from the command's result but
 * found again from the linked FK nodes, so a character without such a link gets neither its name
 * nor its settings. Scene nodes must know their host DAG paths before all this.
 */
#include "character/QmtHoxaCharacterImport.h"

#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HFnTransform.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "character/QmtHoxaCharacterProperties.h"
#include "convert/QmtHoxaDagHelpers.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/graph/VQmtScene.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cctype>
#include <string>

const char* const sgImportCharacterWarning = "Character Import Warning";
const char* const sgCharacterReferenceFoundWarning =
    "One or more characters are using a Pose Lathe legacy mode to drive the control rig reference. \\n You may "
    "not get the same result if you have modified the character reference.";

namespace {

// Effector ids run from 0 to 43 and index the table below, so the two must change together.
const int kEffectorCount = 44;
const int kAuxiliarySetCount = 14;

// The character node each effector id stands for.
const VQmtCharacter::ECharacterNodeId kEffectorNodeIds[kEffectorCount] = {
    0,  3,  7,  14,  18, 2,  6,  13, 17, 9,   19,  4,   8,   12,  16,  20,  1,   5,   90,  91,  37,  40,
    43, 46, 49, 112, 52, 55, 58, 61, 64, 127, 132, 137, 142, 147, 152, 157, 162, 167, 172, 177, 182, 187};

// The node's host DAG path, or null.
const HDagPath* PathOf(const VQmtNode* node)
{
    // The cast gives null for a null node as well as for one of another class.
    const QmtHoxaNode* hostNode = dynamic_cast<const QmtHoxaNode*>(node);
    return hostNode != nullptr ? hostNode->GetDagPath() : nullptr;
}

// Escaped for the inside of the command's quoted lists.
std::string Partial(const HDagPath& path)
{
    return QmtHoxaHxl::Escape(path.partialPathName().asChar()).asChar();
}

// Goes by the node's name in any letter case, not by its id. The skeleton, FK and stance lists
// leave this node out.
bool IsReference(VQmtCharacter::ECharacterNodeId id)
{
    const char* name = nullptr;
    if (!VQmtCharacter::GetCharacterNodeNameFromNodeId(id, name) || name == nullptr)
        return false;
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "reference";
}

// An id without a name gives an empty string, never a null pointer.
std::string NodeName(VQmtCharacter::ECharacterNodeId id)
{
    const char* name = nullptr;
    return VQmtCharacter::GetCharacterNodeNameFromNodeId(id, name) && name != nullptr ? name : "";
}

// "entry,entry" between double quotes.
HString QuotedList(const std::string& entries)
{
    // Each entry arrives with a trailing comma and the last one is dropped: "hip Hips,leg
    // LeftUpLeg," loses its final comma. With no entries there is nothing to drop, and the result
    // is a pair of quotes that still fills the flag's argument.
    std::string text = "\"" + entries;
    if (!entries.empty())
        text.pop_back();
    return HString((text + "\"").c_str());
}

// The skeleton link of the id when its node has a host path.
bool LinkWithPath(VQmtCharacter& character, VQmtCharacter::ECharacterNodeId id, VQmtCharacterLink& link,
                  const HDagPath*& path)
{
    // The link is filled before its node is tested, so callers may read its offsets only when this
    // returns true.
    if (!character.GetCharacterLink(id, &link) || link.mNode == nullptr)
        return false;
    path = PathOf(link.mNode);
    return path != nullptr;
}

bool ControlLinkWithPath(const VQmtCharacter& character, VQmtCharacter::ECharacterNodeId id, const HDagPath*& path)
{
    VQmtControlSetLink link;
    if (!character.GetControlSet().GetControlSetLink(id, &link) || link.mNode == nullptr)
        return false;
    path = PathOf(link.mNode);
    return path != nullptr;
}

// The handle that the first linked rig node feeds.
bool FindHandle(const VQmtCharacter& character, HDagPath& handle)
{
    // Ids are tried in ascending order and the first linked node that leads to a handle wins. It
    // works only while the FK links point to host nodes.
    for (int id = 0; id < VQmtCharacter::eCharacterNodeCount; ++id) {
        const HDagPath* path = nullptr;
        if (ControlLinkWithPath(character, id, path) && QmtHoxaUtility::FindSmkHandle(path->node(), false, handle))
            return true;
    }
    return false;
}

void Run(const HString& command)
{
    // The command's status is dropped, so a failing command does not stop the steps that follow
    // it.
    HGlobal::executeCommand(command, false, false);
}

} // namespace

bool QMTCharacterPreLoad(VQmtScene*)
{
    return true;
}

bool QMTCharacterPostLoad(VQmtScene* scene, QmtHoxaSdkManager* manager)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (scene == nullptr || settings == nullptr ||
        !settings->GetBoolProp("Import|IncludeGrp|Animation|Character", false))
        return true;
    // Collected over all characters so that the user gets at most one dialog, after the last of
    // them is done.
    bool legacy = false;
    for (int i = 0; i < scene->GetCharacterCount(); ++i) {
        VQmtCharacter* character = scene->GetCharacter(i);
        if (character == nullptr)
            continue;
        issueCharacterizeCmdFromQmt(character, manager);
        VQmtProperty reference = character->FindProperty("WriteReference");
        bool value = false;
        if (reference.IsValid() && reference.Get(&value, eQmtBool) && value)
            legacy = true;
    }
    if (legacy) {
        QmtHoxaConfirmDialog dialog;
        dialog.Title(sgImportCharacterWarning);
        dialog.Message(sgCharacterReferenceFoundWarning);
        dialog.Button(0, "OK");
        dialog.Pop();
    }
    return true;
}

void issueCharacterizeCmdFromQmt(VQmtCharacter* character, QmtHoxaSdkManager* manager)
{
    if (character == nullptr)
        return;
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // Mode 0 reuses a handle the rig already feeds and builds one otherwise, mode 1 does not
    // build, and other values build in every case. Missing settings count as mode 0.
    const int mergeMode = settings != nullptr ? settings->GetEnumProp("Import|IncludeGrp|MergeMode", 0) : 0;
    HDagPath handle;
    bool characterize = mergeMode != 1;
    if (mergeMode == 0 && FindHandle(*character, handle))
        characterize = false;
    if (characterize) {
        // The lists are already quoted, so they go in as they are; quoting them again would break
        // the command.
        const HString command = HString("characterize ") + " -sk " + getSKBoneNamesFromCharacter(character) + " -ef " +
                                getEffectorNamesFromCharacter(character) + " -fk " +
                                getFKBoneNamesFromCharacter(character) + " -sp " +
                                getStancePoseFromCharacter(character);
        HStringArray result;
        HGlobal::executeCommand(command, result, false, false);
        // Pivots and rig type are set only on a character built here. A reused handle skips both
        // and goes on to the name and settings below.
        hookUpMultiplePivots(character);
        setPLControlRigType(character);
    }
    // Searched again because the command above may just have made the handle. With none, there is
    // nothing to name or to give settings to.
    if (!FindHandle(*character, handle))
        return;
    // The current namespace is switched for the rename only, which is why the name is given
    // without its own prefix.
    const HString space = getSKNameSpaceFromCharacter(character);
    if (space.length() > 0)
        Run(HString("namespace -set ") + QmtHoxaHxl::Quote(space));
    HStatus status;
    HFnTransform transform(handle.node(), &status);
    if (status)
        transform.setName(HString(character->GetNameWithoutNameSpacePrefix().Buffer()));
    // Back to the root namespace, even when the rename was skipped; otherwise nodes made later
    // would land in the character's namespace.
    if (space.length() > 0)
        Run(HString("namespace -set \":\" "));
    // False copies from the character to the handle. The node is passed and not its name, since
    // the name has just changed.
    ConvertCharacterProperties(character, handle.node(), manager, false);
}

HString getSKBoneNamesFromCharacter(VQmtCharacter* character)
{
    std::string entries;
    for (int id = 0; character != nullptr && id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        const HDagPath* path = nullptr;
        if (!IsReference(id) && LinkWithPath(*character, id, link, path))
            entries += Partial(*path) + " " + NodeName(id) + ",";
    }
    return QuotedList(entries);
}

// Same form as the skeleton list, but the nodes come from the control set's links.
HString getFKBoneNamesFromCharacter(VQmtCharacter* character)
{
    std::string entries;
    for (int id = 0; character != nullptr && id < VQmtCharacter::eCharacterNodeCount; ++id) {
        const HDagPath* path = nullptr;
        if (!IsReference(id) && ControlLinkWithPath(*character, id, path))
            entries += Partial(*path) + " " + NodeName(id) + ",";
    }
    return QuotedList(entries);
}

// Effector ids are not character node ids: effector 2 is written with the name of node 7, the
// third entry of kEffectorNodeIds.
HString getEffectorNamesFromCharacter(VQmtCharacter* character)
{
    std::string entries;
    for (int id = 0; character != nullptr && id < kEffectorCount; ++id) {
        VQmtEffector effector;
        if (!character->GetControlSet().GetEffector(id, &effector) || effector.mNode == nullptr)
            continue;
        const HDagPath* path = PathOf(effector.mNode);
        if (path != nullptr)
            entries += Partial(*path) + " " + NodeName(kEffectorNodeIds[id]) + ",";
    }
    return QuotedList(entries);
}

// An entry is the path and nine numbers, translation, rotation and scale, without a node name. An
// offset of 0 10 0, a rotation of 0 0 90 and a unit scale give "hip 0 10 0 0 0 90 1 1 1" in number
// order. Rotations are passed on as the link holds them.
HString getStancePoseFromCharacter(VQmtCharacter* character)
{
    HString entries;
    bool any = false;
    for (int id = 0; character != nullptr && id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        const HDagPath* path = nullptr;
        if (IsReference(id) || !LinkWithPath(*character, id, link, path))
            continue;
        entries += Partial(*path).c_str();
        for (const VQmtVector4* offset : {&link.mTOffset, &link.mROffset, &link.mSOffset}) {
            // Only x, y and z are written; the fourth component is left out.
            for (int k = 0; k < 3; ++k) {
                entries += " ";
                entries += (*offset)[k];
            }
        }
        entries += ",";
        any = true;
    }
    std::string text = entries.asChar();
    // The flag guards pop_back, which is undefined on an empty string.
    if (any)
        text.pop_back();
    return HString(("\"" + text + "\"").c_str());
}

HString getSKNameSpaceFromCharacter(VQmtCharacter* character)
{
    for (int id = 0; character != nullptr && id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        // No host path is asked for here, so a node that the lists leave out can still give the
        // namespace.
        if (!character->GetCharacterLink(id, &link) || link.mNode == nullptr)
            continue;
        const VString space = link.mNode->GetNameSpaceOnly();
        if (!space.IsEmpty())
            return HString(space.Buffer());
    }
    // Empty tells the caller to leave the current namespace alone.
    return HString();
}

// Must run after characterize, when the effectors belong to a solver. Both nodes need a host path,
// or the pair is skipped.
void hookUpMultiplePivots(VQmtCharacter* character)
{
    for (int id = 0; character != nullptr && id < kEffectorCount; ++id) {
        VQmtEffector effector;
        if (!character->GetControlSet().GetEffector(id, &effector) || effector.mNode == nullptr)
            continue;
        const HDagPath* effectorPath = PathOf(effector.mNode);
        if (effectorPath == nullptr)
            continue;
        const std::string e = effectorPath->partialPathName().asChar();
        // All sets are tried, so a gap in the numbering does not hide the later ones.
        for (int set = 1; set <= kAuxiliarySetCount; ++set) {
            VQmtNode* auxiliary = nullptr;
            if (!character->GetControlSet().GetEffectorAux(id, &auxiliary, set) || auxiliary == nullptr)
                continue;
            const HDagPath* auxiliaryPath = PathOf(auxiliary);
            if (auxiliaryPath == nullptr)
                continue;
            const std::string a = auxiliaryPath->partialPathName().asChar();
            Run(HString("connectAttr ") + QmtHoxaHxl::Quote((a + ".message").c_str()) + " " +
                QmtHoxaHxl::Quote((e + ".pivots").c_str()));
            // The activation below takes no argument, so the auxiliary has to be selected first.
            // This replaces the user's selection, and the last auxiliary stays selected.
            Run(HString("select -r ") + QmtHoxaHxl::Quote(a.c_str()));
            Run(HString("doActivateFBIKPivot"));
        }
    }
}

// Finds the new handle through the message plug of the first FK node with a host path and writes
// its attributes by name. Without such a node, or a handle connected to it, nothing changes.
void setPLControlRigType(VQmtCharacter* character)
{
    if (character == nullptr)
        return;
    const HDagPath* path = nullptr;
    int id = 0;
    // When no id matches, path is still null, which the test after the loop relies on.
    while (id < VQmtCharacter::eCharacterNodeCount && !ControlLinkWithPath(*character, id, path))
        ++id;
    if (path == nullptr)
        return;
    HStringArray handles;
    HGlobal::executeCommand(HString("listConnections -type smkHandle -s 0 -d 1 ") +
                                QmtHoxaHxl::Quote((std::string(path->partialPathName().asChar()) + ".message").c_str()),
                            handles, false, false);
    if (handles.length() == 0)
        return;
    const std::string handle = handles[0].asChar();
    if (character->GetControlSet().GetUseAxis()) {
        Run(HString("setAttr ") + QmtHoxaHxl::Quote((handle + ".usingPL55Rig").c_str()) + " true");
        // The time goes one unit forward and back, from 12 to 13 to 12 for example, so the host
        // ends on the time it started from, rounded to float. Reading the time first is what makes
        // the return possible.
        double now = 0.0;
        HGlobal::executeCommand(HString("currentTime -q"), now, false, false);
        const float time = static_cast<float>(now);
        HString forward("currentTime ");
        forward += static_cast<double>(time + 1.0f);
        Run(forward);
        HString back("currentTime ");
        back += static_cast<double>(time);
        Run(back);
    } else {
        Run(HString("setAttr ") + QmtHoxaHxl::Quote((handle + ".usingPL55Rig").c_str()) + " false");
    }
    VQmtProperty active = character->FindProperty("Active");
    bool isActive = false;
    // The handle stays active only if the character is active and takes its input from the control
    // set; a missing Active property counts as inactive.
    const bool keep = active.IsValid() && active.Get(&isActive, eQmtBool) && isActive &&
                      character->GetInputType() == VQmtCharacter::eCharacterInputControlSet;
    if (!keep)
        Run(HString("setAttr ") + QmtHoxaHxl::Quote((handle + ".activate").c_str()) + " false");
}

bool ProcedureExist(const char* name)
{
    // Stays 0 when the command fails, which then reads as not existing.
    int answer = 0;
    HGlobal::executeCommand(HString("exists ") + QmtHoxaHxl::Quote(name != nullptr ? name : ""), answer, false, false);
    return answer == 1;
}

// Needs all three host procedures and does nothing if one is missing. Each link is sent first as a
// node and then as its offsets, and the final call characterizes from what was sent.
void ExtractCharacterFromQmt(VQmtCharacter* character, int characterIndex)
{
    if (character == nullptr || !ProcedureExist("SMKSetCharacterNodeLink") ||
        !ProcedureExist("SMKSetCharacterNodeLinkTRS") || !ProcedureExist("SMKCharacterize"))
        return;
    const double radiansPerDegree = 0.017453292519943295;
    for (int id = 0; id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        if (!character->GetCharacterLink(id, &link) || link.mNode == nullptr)
            continue;
        HDagPath path;
        // The host node is found by the link's name, so the node needs no stored DAG path here.
        if (!ExtractPath(link.mNode->GetName(), path))
            continue;
        // The reference keeps group 0 and index 0; other groups are moved up by one to leave 0
        // free, so found = 0 is sent as 1.
        int group = 0;
        int index = 0;
        if (id != VQmtCharacter::eReferenceNodeId) {
            VQmtCharacter::ECharacterGroupId found = 0;
            if (VQmtCharacter::GetCharacterGroupIndexByElement(id, found, index))
                group = found + 1;
        }
        HString prefix(" -ci ");
        prefix += characterIndex;
        prefix += " -lti ";
        prefix += group;
        prefix += " -li ";
        prefix += index;
        Run(HString("SMKSetCharacterNodeLink") + prefix + " -nn " + QmtHoxaHxl::Quote(link.mNode->GetName()));
        HString trs = HString("SMKSetCharacterNodeLinkTRS") + prefix;
        const char* const flags[] = {" -t", " -r", " -s"};
        const VQmtVector4* offsets[] = {&link.mTOffset, &link.mROffset, &link.mSOffset};
        for (int o = 0; o < 3; ++o) {
            trs += flags[o];
            for (int k = 0; k < 3; ++k) {
                trs += " ";
                // Only the rotation, the second offset, is turned into radians: 90 is sent as
                // about 1.5708.
                trs += o == 1 ? (*offsets[o])[k] * radiansPerDegree : (*offsets[o])[k];
            }
        }
        Run(trs);
    }
    // Runs once after the loop, because it works on the links sent before it.
    HString last("SMKCharacterize  -ci ");
    last += characterIndex;
    last += " -keepTstance";
    Run(last);
}
