/*
 * Tears down a list of entity handles, detaching and destructing its base parts unless
 * kDestructing shows that this has begun.
 */
#include "legacy/VEntityList.h"

VLEGACY_CLASS_REGISTER(VEntityList, "VEntityList", VGenericObjectList)
VLEGACY_CLASS_IMPLEMENT(VEntityList, VGenericObjectList, VObject)

VEntityList::~VEntityList()
{
    if (!(mFlags & kDestructing)) {
        VObject::SystemDetach();
        VGenericObjectList::Destruct();
    }
}

void VEntityList::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}
