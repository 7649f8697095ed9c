/*
 * Destroys the held object along with the holder, if owned.
 */
#include "legacy/VTBObjectHolder.h"

VTBObjectHolder::~VTBObjectHolder()
{
    IVObject* lObject = mObject;
    if (lObject != nullptr && mOwned) {
        // Cleared first, so code run by Destroy finds the holder empty.
        mObject = nullptr;
        mOwned = 0;
        lObject->Destroy(0);
    }
}
