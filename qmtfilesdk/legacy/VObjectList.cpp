/*
 * Takes the list apart in its destructor, detaching before the handles are cleared, while Destroy
 * frees just a list marked deletable.
 */
#include "legacy/VObjectList.h"

VLEGACY_CLASS_REGISTER(VObjectList, "VObjectList", VGenericObjectList)
VLEGACY_CLASS_IMPLEMENT(VObjectList, VGenericObjectList, VObject)

VObjectList::~VObjectList()
{
    if (!(mFlags & kDestructing)) {
        VObject::SystemDetach();
        Clear(false);
        VPlug::Destruct();
    }
}

void VObjectList::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}
