/*
 * Implements a set of objects on top of the property connections: membership is a source
 * connection to the root property, so no separate list is kept. Counting, indexing and membership
 * tests pass straight to that property. Selection is stored in the objects themselves, and cloning
 * makes a new set without connecting the old members to it.
 */
#include "object/VQmtCollection.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCollection)

VQmtCollection::VQmtCollection(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtCollection::~VQmtCollection() {}

int VQmtCollection::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtCollection::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    // Stays null for a clone type other than the two below, and the caller then gets null.
    VQmtCollection* clone = nullptr;
    if (type == eReferenceClone) {
        clone = dynamic_cast<VQmtCollection*>(manager->CreateClassFrom(ClassId, GetName(), this));
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtCollection*>(manager->CreateClass(ClassId, GetName()));
        if (clone != nullptr) {
            // The qualified call copies the object part only.
            clone->VQmtObject::operator=(*this);
        }
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

// Leaves the members connected; derived classes put their own clearing here.
void VQmtCollection::Clear() {}

void VQmtCollection::SetSelectedAll(bool selected)
{
    const int count = mRootProperty.GetSrcObjectCount();
    for (int i = 0; i < count; ++i) {
        VQmtObject* member = mRootProperty.GetSrcObject(i);
        if (member == nullptr) {
            break;
        }
        // Goes through the virtual call, so an override of SetSelected also governs selecting
        // everything.
        SetSelected(member, selected);
    }
}

void VQmtCollection::SetSelected(VQmtObject* object, bool selected)
{
    if (object != nullptr) {
        object->SetSelected(selected);
    }
}

bool VQmtCollection::GetSelected(VQmtObject* object)
{
    return object != nullptr && object->GetSelected();
}

bool VQmtCollection::IsMember(VQmtObject* object) const
{
    return object != nullptr && mRootProperty.IsConnectedSrcObject(object);
}

int VQmtCollection::GetMemberCount(const VQmtCriteria& criteria) const
{
    return mRootProperty.GetSrcObjectCount(criteria);
}

VQmtObject* VQmtCollection::GetMember(const VQmtCriteria& criteria, int index) const
{
    return mRootProperty.GetSrcObject(criteria, index);
}

VQmtObject* VQmtCollection::GetMember(int index) const
{
    return mRootProperty.GetSrcObject(index);
}
