#include "scene/attributes/VQmtGenericNode.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtGenericNode)

namespace {

const char* const kErrorMessages[] = {"Error"};

} // namespace

VQmtGenericNode::VQmtGenericNode(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
    , mError(kErrorMessages, 1)
{
    SetTakeNodeError(&mError);
}

VQmtGenericNode::~VQmtGenericNode()
{
}

int VQmtGenericNode::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtGenericNode::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtGenericNode* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(manager, GetName(), this);
    } else if (type == eFullClone) {
        clone = Create(manager, GetName());
        if (clone != nullptr) {
            clone->VQmtTakeNodeContainer::operator=(*this);
            // A generic node is all properties: the copy carries them too.
            clone->CopyPropertiesFrom(*this);
            clone->mError = mError;
        }
    } else {
        return nullptr;
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

VString VQmtGenericNode::GetTypeName() const
{
    return VString("GenericNode");
}

VStringList VQmtGenericNode::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("GenericNode");
    return flags;
}

VError& VQmtGenericNode::GetError()
{
    return mError;
}

int VQmtGenericNode::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtGenericNode::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}
