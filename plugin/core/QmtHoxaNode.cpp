#include "core/QmtHoxaNode.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(QmtHoxaNode)

QmtHoxaNode::QmtHoxaNode(VQmtSdkManager& manager, const char* name) : VQmtNode(manager, name) {}

QmtHoxaNode::~QmtHoxaNode()
{
    while (mUserPropertyNames.GetCount() > 0) {
        delete reinterpret_cast<VString*>(mUserPropertyNames.GetFromIndex(0));
        mUserPropertyNames.RemoveFromIndex(0);
    }
}

int QmtHoxaNode::Compare(VQmtObject* other, eQmtCompare mode)
{
    // Host-bound nodes are never ordered against each other.
    VQmtObject::Compare(other, mode);
    return 0;
}

void QmtHoxaNode::SetDagPath(const HDagPath* path)
{
    if (path == nullptr) {
        mHasDagPath = false;
        return;
    }
    mStoredDagPath = *path;
    mHasDagPath = true;
}

const HDagPath* QmtHoxaNode::GetDagPath() const
{
    return mHasDagPath ? &mStoredDagPath : nullptr;
}

void QmtHoxaNode::SetShapeObject(const HObject* object)
{
    if (object == nullptr) {
        mHasShapeObject = false;
        return;
    }
    mShapeObject = *object;
    mHasShapeObject = true;
}

const HObject* QmtHoxaNode::GetShapeObject() const
{
    return mHasShapeObject ? &mShapeObject : nullptr;
}

void QmtHoxaNode::SetRelativePivot(const double pivot[3])
{
    for (int i = 0; i < 3; ++i)
        mRelativePivot[i] = pivot[i];
}

void QmtHoxaNode::SetGlobalTranslation(const VgeTVector& translation)
{
    for (int i = 0; i < 3; ++i)
        mStoredGlobalTranslation[i] = translation[i];
}

void QmtHoxaNode::SetGlobalRotation(const VgeRVector& rotation)
{
    mStoredGlobalRotation = rotation;
}

void QmtHoxaNode::SetGlobalScaling(const VgeSVector& scaling)
{
    mStoredGlobalScaling = scaling;
}

void QmtHoxaNode::SetUserPropertyName(const char* label, const char* attribute)
{
    if (label == nullptr || attribute == nullptr)
        return;
    int index = -1;
    mUserPropertyNames.Get(label, &index);
    if (index >= 0) {
        delete reinterpret_cast<VString*>(mUserPropertyNames.GetFromIndex(index));
        mUserPropertyNames.RemoveFromIndex(index);
    }
    VString* name = new VString(attribute);
    if (!mUserPropertyNames.Add(label, reinterpret_cast<uintptr_t>(name)))
        delete name;
}

const VString* QmtHoxaNode::GetUserPropertyName(const char* label)
{
    if (label == nullptr)
        return nullptr;
    return reinterpret_cast<const VString*>(mUserPropertyNames.Get(label));
}
