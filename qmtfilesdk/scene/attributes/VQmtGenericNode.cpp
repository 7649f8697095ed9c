#include "scene/attributes/VQmtGenericNode.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtGenericNode)

namespace {

const char* const kErrorMessages[] = {"Error"};

} // namespace

VQmtGenericNode::VQmtGenericNode(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name), mError(kErrorMessages, 1)
{
    SetTakeNodeError(&mError);
}

VQmtGenericNode::~VQmtGenericNode() {}

int VQmtGenericNode::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtGenericNode::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtGenericNode* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        clone->VQmtTakeNodeContainer::operator=(*this);
        // A generic node is all properties: the copy carries them too.
        clone->CopyPropertiesFrom(*this);
        clone->mError = mError;
    }
    return QmtConnectClone(container, clone);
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
