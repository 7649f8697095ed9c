#include "core/QmtHoxaMergeNodeMatcher.h"

#include "api/HDagPathArray.h"
#include "api/HFnCamera.h"
#include "api/HFnDagNode.h"
#include "api/HFnEnumAttribute.h"
#include "api/HFnLight.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnTransform.h"
#include "api/HItDag.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtNameClashTable.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPath.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Part of a host name before its last ':' (empty without one).
VString HostNamespace(const HString& name)
{
    const char* text = name.asChar();
    const char* colon = strrchr(text, ':');
    return colon != nullptr ? VString(text, static_cast<size_t>(colon - text)) : VString();
}

// Part of a host name after its last ':' (the whole name without one).
const char* HostShortName(const HString& name)
{
    const char* colon = strrchr(name.asChar(), ':');
    return colon != nullptr ? colon + 1 : name.asChar();
}

// Whether some child of the read node bears the name of some child of the
// host node that path ends at.
bool ChildNamesMeet(VQmtNode* node, const HDagPath& path)
{
    const unsigned int hostChildren = path.childCount();
    for (int i = 0; i < node->GetChildCount(false); ++i) {
        const VString name = node->GetChild(i)->GetNameWithoutNameSpacePrefix();
        for (unsigned int h = 0; h < hostChildren; ++h) {
            if (HFnDagNode(path.child(h)).name() == name.Buffer())
                return true;
        }
    }
    return false;
}

VString UnderscoredName(const VString& label)
{
    std::string name(label.Buffer() != nullptr ? label.Buffer() : "");
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    return VString(name.c_str());
}

} // namespace

HStatus QmtHoxaMergeNodeMatcher::Apply(VQmtScene* scene, VQmtNode* root, int hostNodeType, bool addMode)
{
    if (root == nullptr)
        return HStatus::kSuccess;
    QmtNameClashTable table(root);
    HStatus status;
    for (HItDag walk(HItDag::kDepthFirst, static_cast<HFn::Type>(hostNodeType), &status); status && !walk.isDone();
         walk.next()) {
        HDagPath path;
        walk.getPath(path);
        const HString hostName = HFnDagNode(path).name();
        const VString hostNamespace = HostNamespace(hostName);

        VQmtNode* match = nullptr;
        bool throughScene = false;
        if (QmtNameClashTable::Clash* clash = table.Find(hostName.asChar())) {
            for (int i = 0; i < clash->mNodes.GetCount() && match == nullptr; ++i) {
                VQmtNode* candidate = clash->mNodes.GetAt(i);
                if (FindPathEquivalent(candidate, path) && candidate->GetNameSpaceOnly() == hostNamespace)
                    match = candidate;
            }
        } else if (scene != nullptr) {
            VQmtNode* candidate =
                static_cast<VQmtNode*>(scene->GetRootProperty().FindSrcObject(VQmtNode::ClassId, hostName.asChar(), 0));
            if (candidate != nullptr && candidate->GetNameSpaceOnly() == hostNamespace) {
                match = candidate;
                throughScene = true;
            }
        }
        if (match != nullptr && mOwner != nullptr && VQmtRootNodeUtility::IsQmtRootNode(match) &&
            !ChildNamesMeet(match, path))
            match = nullptr;
        if (match == nullptr || addMode)
            continue;
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(match);
        if (throughScene && node->GetDagPath() != nullptr)
            continue;
        node->SetDagPath(&path);
        node->mIsMerged = true;
        if (VQmtNodeAttribute* attribute = node->GetNodeAttribute()) {
            const int type = attribute->GetAttributeType();
            if (type == VQmtNodeAttribute::eCamera || type == VQmtNodeAttribute::eLight) {
                // The host path ends at the transform; its shape is below.
                HDagPath shapePath(path);
                shapePath.extendToShape();
                HStatus isShape;
                const HObject shape = type == VQmtNodeAttribute::eCamera ? HFnCamera(shapePath, &isShape).object()
                                                                         : HFnLight(shapePath, &isShape).object();
                if (isShape)
                    node->SetShapeObject(&shape);
            }
            ResolveUserPropertyNames(node);
        }
    }
    return HStatus::kSuccess;
}

bool QmtHoxaMergeNodeMatcher::FindPathEquivalent(VQmtNode* node, HDagPath& path)
{
    VQmtPath readPath(node);
    HDagPathArray instances;
    HDagPath::getAllPathsTo(path.node(), instances);
    for (unsigned int i = 0; i < instances.length(); ++i) {
        if (ComparePath(readPath, instances[i]))
            return true;
    }
    return false;
}

bool QmtHoxaMergeNodeMatcher::ComparePath(VQmtPath& readPath, HDagPath hostPath)
{
    const int depth = static_cast<int>(hostPath.length());
    if (readPath.GetParentCount() != depth)
        return false;
    // The scene's root stands for the host's world and is not compared,
    // whether its name carries the object-type prefix or not.
    const char* top = readPath.GetParentNodeName(0);
    const int first = strcmp(top, "Model::RootNode") == 0 || strcmp(top, "RootNode") == 0 ? 1 : 0;
    for (int i = depth - 1; i >= first; --i) {
        hostPath.pop(1);
        VQmtNode* ancestor = readPath.GetParentNode(i);
        const HString hostName = HFnDagNode(hostPath).name();
        if (ancestor == nullptr ||
            strcmp(ancestor->GetNameWithoutNameSpacePrefix().Buffer(), HostShortName(hostName)) != 0)
            return false;
    }
    return true;
}

void QmtHoxaMergeNodeMatcher::ResolveUserPropertyNames(VQmtNode* node)
{
    QmtHoxaNode* hoxaNode = static_cast<QmtHoxaNode*>(node);
    if (hoxaNode->GetDagPath() == nullptr)
        return;
    HFnTransform transform(*hoxaNode->GetDagPath());
    std::vector<VQmtProperty> unresolved;
    const VQmtPropertyHandle& root = node->GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        VQmtProperty property(h);
        if (!property.GetFlag(QmtPropertyFlags::eUser))
            continue;
        const VString label = property.GetLabel();
        const VString name = UnderscoredName(label);
        HStatus found;
        HObject attribute = transform.attribute(name.Buffer(), &found);
        if (!found) {
            unresolved.push_back(property);
        } else if (UserPropertyTypesMatch(&property, attribute)) {
            hoxaNode->SetUserPropertyName(label.Buffer(), name.Buffer());
        }
    }
    for (VQmtProperty& property : unresolved) {
        const VString label = property.GetLabel();
        for (int j = 1; j <= 10; ++j) {
            VString numbered = label;
            numbered += j;
            const VString name = UnderscoredName(numbered);
            HStatus found;
            HObject attribute = transform.attribute(name.Buffer(), &found);
            if (!found)
                continue;
            if (UserPropertyTypesMatch(&property, attribute))
                hoxaNode->SetUserPropertyName(label.Buffer(), name.Buffer());
            break;
        }
    }
}

bool QmtHoxaMergeNodeMatcher::UserPropertyTypesMatch(VQmtProperty* property, HObject& attribute)
{
    const VQmtProperty::EUserPropertyType kind = DataTypeToEUserPropertyType(property->GetPropertyDataType());
    HStatus isNumeric;
    HFnNumericAttribute numeric(attribute, &isNumeric);
    if (isNumeric) {
        switch (numeric.unitType()) {
        case HFnNumericData::kBoolean:
            return kind == VQmtProperty::eBool;
        case HFnNumericData::kByte:
        case HFnNumericData::kChar:
        case HFnNumericData::kShort:
        case HFnNumericData::kLong:
            return kind == VQmtProperty::eInteger;
        case HFnNumericData::kFloat:
        case HFnNumericData::kDouble:
            return kind == VQmtProperty::eReal;
        case HFnNumericData::k3Float:
        case HFnNumericData::k3Double:
            return kind == VQmtProperty::eColor || kind == VQmtProperty::eVector;
        default:
            return false;
        }
    }
    HStatus isEnum;
    HFnEnumAttribute enumeration(attribute, &isEnum);
    return isEnum && kind == VQmtProperty::eEnum;
}
