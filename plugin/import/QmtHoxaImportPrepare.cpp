// The read scene adapted to the host before any host node is made: axes and
// units, old NURBS objects, the old-file decision, bad scales, nulls that
// drive skins; and the host namespaces of imported names.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtNodeFinderBadScale.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNonUniformScaleCategory = 26;

// Without an IO settings object the caller's fallback decides, so each caller's fallback is also
// its behaviour when no options were set up.
bool PrepareBoolOption(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

// Zero, near-zero, infinite and NaN scales become 1.0, which keeps them out of the unit
// conversion. The test is on magnitude, so -2.0 passes unchanged while 1e-7 turns into 1.0.
double UsableScale(double value)
{
    return std::isfinite(value) && std::fabs(value) > 1e-6 ? value : 1.0;
}

void RunWithoutEcho(const HString& command)
{
    HGlobal::executeCommand(command, false, false);
}

HString RootNamespaceCommand()
{
    return HString("namespace -set \":\"");
}

// True when the node's source pivot set is reported as not in use. The state starts as in use, so
// a query that leaves it untouched counts as false.
bool HasReferencePivots(VQmtNode* node)
{
    VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
    node->GetPivotState(VQmtNode::eSourcePivotSet, state);
    return state == VQmtNode::ePivotStateNotInUse;
}

} // namespace

// Rewrites the scene in place, axes first and units second, each step under its own option. With
// both options off the scene is left entirely alone, its Qmt root nodes included. Without settings
// only the axis conversion runs, to Y up.
void QmtHoxaImport::ConvertAxisSystem()
{
    const bool axisConversion = PrepareBoolOption("Import|AdvOptGrp|AxisConvGrp|AxisConversion", true);
    const bool scaleConversion = PrepareBoolOption("Import|AdvOptGrp|UnitsGrp|ScaleConversion", false);
    if ((!axisConversion && !scaleConversion) || !mScene)
        return;
    VQmtRootNodeUtility::RemoveAllQmtRoots(mScene);
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (axisConversion) {
        // 0 selects Y up and 1 selects Z up; any other value leaves the axes as they were read.
        const int upAxis = settings ? settings->GetEnumProp("Import|AdvOptGrp|AxisConvGrp|UpAxis", 0) : 0;
        if (upAxis == 0)
            VQmtAxisSystem::HoxaYUp.ConvertScene(mScene);
        else if (upAxis == 1)
            VQmtAxisSystem::HoxaZUp.ConvertScene(mScene);
    }
    if (scaleConversion) {
        const double master =
            UsableScale(settings ? settings->GetDoubleProp("Import|AdvOptGrp|UnitsGrp|MasterScale", 1.0) : 1.0);
        const double units =
            UsableScale(settings ? settings->GetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 1.0) : 1.0);
        const double hostFactor = QmtHoxaUtility::GetSystemScale(QmtHoxaUtility::GetSystemUnitInfo());
        // The units option is divided by the host's own factor, with 1.0 standing in when that
        // factor is not positive. For example, units 1.0 and a host factor of 2.54 give about
        // 0.3937. The cast rounds the result to float precision before it is stored as a double.
        const double factor = static_cast<float>(units / (hostFactor > 0.0 ? hostFactor : 1.0));
        VQmtSystemUnit(factor, master).ConvertScene(mScene, VQmtSystemUnit::DefaultConversionOptions);
    }
}

// Converts each VQmtNurb that is attached to a node. The conversion works on the node, so an
// object without one is skipped.
void QmtHoxaImport::ConvertOldNurbObjects()
{
    if (!mScene)
        return;
    VQmtProperty& root = mScene->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtNurb::ClassId);
    VQmtGeometryConverter converter(mManager);
    // Runs from the last index to the first, so that an object leaving the root property's list
    // during conversion cannot shift the indices still to be visited.
    for (int i = count - 1; i >= 0; --i) {
        VQmtNurb* nurb = dynamic_cast<VQmtNurb*>(root.GetSrcObject(VQmtNurb::ClassId, i));
        if (nurb && nurb->GetNode())
            converter.ConvertNurbToNurbsSurfaceInPlace(nurb->GetNode());
    }
}

// Only reports: it changes no node and returns success whatever it finds. A detail is added for
// each animated, non-uniformly scaled node that has at least one child inheriting its transform as
// eINHERIT_RrSs.
HStatus QmtHoxaImport::CheckBadScale(VQmtNode* root)
{
    if (!root)
        return HStatus(HStatus::kSuccess);
    VQmtNodeFinderBadScale finder;
    finder.SetEpsilon(1e-6);
    finder.SetCheckBoneScale(false);
    finder.SetCheckNegativeScale(false);
    finder.SetCheckNonUniformScale(true);
    if (finder.Apply(*root).GetCount() == 0)
        return HStatus(HStatus::kSuccess);
    // The finder's list is only readable here, so the nodes are copied into an array that
    // SortNodeArray may reorder and shorten.
    VArrayTemplate<VQmtNode*> nodes;
    const VArrayTemplate<VQmtNode*>& animated = finder.NonUniformScaleAnimatedNodeArray();
    for (int i = 0; i < animated.GetCount(); ++i)
        nodes.Add(animated[i]);
    SortNodeArray(nodes);
    VQmtUserNotification* notification = mManager ? mManager->GetUserNotification() : nullptr;
    for (int i = 0; i < nodes.GetCount(); ++i) {
        VQmtNode* node = nodes[i];
        for (int c = 0; c < node->GetChildCount(); ++c) {
            ETransformInheritType inherit = eINHERIT_RrSs;
            node->GetChild(c)->GetTransformationInheritType(inherit);
            if (inherit == eINHERIT_RrSs) {
                if (notification)
                    notification->AddDetail(kNonUniformScaleCategory,
                                            VString("Node ") + node->GetNameWithoutNameSpacePrefix());
                // One matching child is enough; stopping here keeps a node with several such
                // children from being reported more than once.
                break;
            }
        }
    }
    return HStatus(HStatus::kSuccess);
}

// Walks the path from the root namespace, entering each part or adding it when it is absent. The
// result tells whether the last named part had to be added: for "a:b" with a present and b absent
// it is true, and with both present it is false. The namespace that was current before the call is
// not restored, whichever value keepCurrent has.
bool QmtHoxaImport::createNameSpace(const VString& path, bool keepCurrent)
{
    std::vector<std::string> parts;
    {
        const std::string text(path.Buffer() ? path.Buffer() : "");
        size_t start = 0;
        while (true) {
            const size_t colon = text.find(':', start);
            // An empty path yields one empty part, and a doubled or trailing colon yields empty
            // parts too; the loop below never adds a namespace for those.
            parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    RunWithoutEcho(RootNamespaceCommand());
    bool created = false;
    for (const std::string& part : parts) {
        HStringArray answers;
        // The query lists the children of the current namespace, so it has to run again for each
        // part, after the previous part was made current.
        HGlobal::executeCommand(HString("namespaceInfo -lon"), answers, false, false);
        bool found = false;
        for (unsigned int i = 0; i < answers.length() && !found; ++i) {
            std::string answer = answers[i].asChar();
            const size_t colon = answer.find(':');
            if (colon != std::string::npos)
                answer = answer.substr(colon + 1);
            found = answer == part;
        }
        const HString quoted = QmtHoxaHxl::Quote(part.c_str());
        if (found) {
            RunWithoutEcho(HString("namespace -set ") + quoted);
            created = false;
        } else if (!part.empty()) {
            RunWithoutEcho(HString("namespace -add ") + quoted);
            // Adding a namespace does not enter it; without this step the next part would be
            // created beside this one rather than inside it.
            RunWithoutEcho(HString("namespace -set ") + quoted);
            created = true;
        }
    }
    if (!keepCurrent)
        RunWithoutEcho(RootNamespaceCommand());
    return created;
}

// More than a getter: when the scene is in centimetres, a Qmt root node whose default X scale
// differs from the current unit's factor replaces the scene's system unit. A root scaled 2.54 thus
// makes the unit 2.54, and later readers of the global settings see that too. Without a scene or
// settings the factor is 1.0.
double QmtHoxaImport::GetSceneScaleFactor(VQmtScene* scene)
{
    if (!scene || !scene->GetGlobalSettings())
        return 1.0;
    VQmtGlobalSettings* global = scene->GetGlobalSettings();
    if (global->GetSystemUnit() == VQmtSystemUnit::cm && scene->GetRootNode()) {
        VQmtNode* root = scene->GetRootNode();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            VQmtNode* child = root->GetChild(i);
            if (!VQmtRootNodeUtility::IsQmtRootNode(child))
                continue;
            VQmtVector4 scaling;
            child->GetDefaultS(scaling);
            if (std::fabs(scaling[0] - global->GetSystemUnit().GetScaleFactor()) > DBL_EPSILON)
                global->SetSystemUnit(VQmtSystemUnit(scaling[0], 1.0));
        }
    }
    return global->GetSystemUnit().GetScaleFactor();
}

void QmtHoxaImport::SetGlobalTimeFrame()
{
    if (!mScene || !mScene->GetGlobalTimeSettings())
        return;
    const double rate = mScene->GetGlobalTimeSettings()->GetFrameRate();
    // Starts as the host's current unit and is left alone when no unit matches, which is what lets
    // the report below state the host's rate.
    HTime::Unit unit = HTime::uiUnit();
    if (HostTimeUnitOfRate(rate, unit)) {
        HTime::setUIUnit(unit);
        return;
    }
    // The host plays at its own rate: the report says which, beside the
    // file's.
    if (VQmtUserNotification* notification = mManager->GetUserNotification()) {
        char text[200];
        std::snprintf(text, sizeof(text), "%g frames a second (the scene plays at %g)", rate,
                      1.0 / HTime::secondsPerUnit(unit));
        notification->AddDetail(kFrameRateNotKeptCategory, VString(text));
    }
}

bool HostTimeUnitOfRate(double rate, HTime::Unit& unit)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0))
        return false;
    // Seconds and milliseconds are the units of 1 and 1000 frames a second.
    for (int u = HTime::kSeconds; u <= HTime::k6000FPS; ++u) {
        const double seconds = HTime::secondsPerUnit(static_cast<HTime::Unit>(u));
        // The tolerance is relative to the rate: at 24 it is 0.000024, so 23.976 does not pass for
        // 24. The first unit that matches wins.
        if (seconds > 0.0 && std::fabs(1.0 / seconds - rate) <= 1e-6 * rate) {
            unit = static_cast<HTime::Unit>(u);
            return true;
        }
    }
    return false;
}

// Searches all descendants depth first and stops at the first hit. The node passed in is not
// tested itself.
bool IsOldVersion(VQmtNode* node)
{
    if (!node)
        return false;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (HasReferencePivots(child) || IsOldVersion(child))
            return true;
    }
    return false;
}

// The version only rules files out: 5.10 and 6.0 return false at once, while a 5.7 file still
// needs a node below the given one that meets the pivot test.
bool IsOldVersion(VQmtNode* node, VQmtImporter* importer)
{
    if (!node || !importer || !importer->IsQMT())
        return false;
    int major = 0;
    int minor = 0;
    int revision = 0;
    importer->GetFileVersion(major, minor, revision);
    // Compared as numbers: 5.7 and before keep the old pivot rules.
    if (major > 5 || (major == 5 && minor > 7))
        return false;
    return IsOldVersion(node);
}

void ReplaceNullsUsedAsLinks(VQmtNode* node, QmtHoxaSdkManager* manager)
{
    VQmtNodeWalk::PreOrder(node, [manager](VQmtNode* each) { ReplaceOwnNullsUsedAsLinks(each, manager); });
}

// Gives skeleton attributes to the links of the node's first skin, when the option is on and a
// manager is there to create them. The node must not be null. Its other skins are not looked at.
void ReplaceOwnNullsUsedAsLinks(VQmtNode* node, QmtHoxaSdkManager* manager)
{
    VQmtGeometry* geometry = node->GetGeometry();
    if (geometry && geometry->GetDeformerCount(VQmtDeformer::eSKIN) > 0 &&
        PrepareBoolOption("Import|IncludeGrp|Animation|DeformNullsAsJoints", false) && manager) {
        VQmtSkin* skin = static_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
        for (int i = 0; skin && i < skin->GetClusterCount(); ++i) {
            VQmtCluster* cluster = skin->GetCluster(i);
            VQmtNode* link = cluster ? cluster->GetLink() : nullptr;
            if (!link)
                continue;
            // A weighted cluster's link is its handle, which stays a
            // transform: the cluster is rebuilt around it.
            const VString hint = cluster->GetUserData(VString("Hoxa_ClusterHint"));
            if (hint.CompareNoCase("WeightedCluster") == 0 || hint.CompareNoCase("WeightedRelativeCluster") == 0)
                continue;
            // A link that is already a skeleton keeps its attribute and type. This also means a
            // link shared by several clusters is converted only once.
            VQmtNodeAttribute* attribute = link->GetNodeAttribute();
            if (attribute && attribute->GetAttributeType() == VQmtNodeAttribute::eSkeleton)
                continue;
            VQmtSkeleton* skeleton = VQmtSkeleton::Create(manager, "");
            link->SetNodeAttribute(skeleton);
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
        }
    }
}

// Sorts by name without namespace, in case-sensitive byte order, then keeps one node per name.
// Different nodes whose bare names agree are therefore reduced to one, which suits a list made for
// reporting names. No entry may be null.
void SortNodeArray(VArrayTemplate<VQmtNode*>& nodes)
{
    const int count = nodes.GetCount();
    std::vector<VString> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(nodes[i]->GetNameWithoutNameSpacePrefix());
    // Bubble passes until one makes no exchange.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i + 1 < count; ++i) {
            // Only a strictly greater name is exchanged; exchanging equal names as well would keep
            // the passes going for ever. Names and nodes move together so that an index means the
            // same entry in both.
            if (std::strcmp(names[static_cast<size_t>(i)].Buffer(), names[static_cast<size_t>(i + 1)].Buffer()) > 0) {
                std::swap(names[static_cast<size_t>(i)], names[static_cast<size_t>(i + 1)]);
                VQmtNode* held = nodes[i];
                nodes[i] = nodes[i + 1];
                nodes[i + 1] = held;
                exchanged = true;
            }
        }
    }
    // Equal names are adjacent after the sort. Removing from the end keeps lower indices in step
    // with names, which is not shortened: b, a, b sorts to a, b, b, and dropping index 2 leaves a,
    // b.
    for (int i = count - 1; i > 0; --i)
        if (std::strcmp(names[static_cast<size_t>(i - 1)].Buffer(), names[static_cast<size_t>(i)].Buffer()) == 0)
            nodes.RemoveAt(i);
}
