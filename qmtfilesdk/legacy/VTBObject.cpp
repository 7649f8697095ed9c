/*
 * Answers the holder interface id from the object itself and leaves other ids to VObject; Destroy
 * deletes only an object flagged kDeletable, and otherwise does nothing.
 */
#include "legacy/VTBObject.h"

VLEGACY_CLASS_REGISTER(VTBObject, "VTBObject", VObject)
VLEGACY_CLASS_IMPLEMENT(VTBObject, VObject, VObject)

VTBObject::~VTBObject()
{
    if (!(mFlags & kDestructing)) {
        SystemDetach();
        VPlug::Destruct();
    }
}

IVObject* VTBObject::IQuery(unsigned long pInterfaceId, int pFlags)
{
    if (static_cast<uint32_t>(pInterfaceId) == ITBObjectHolder::kInterfaceId) {
        return static_cast<ITBObjectHolder*>(this);
    }
    return VObject::IQuery(pInterfaceId, pFlags);
}

void VTBObject::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}
