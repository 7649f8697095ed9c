#include "legacy/VPropertyObjectList_Abstract.h"

bool VPropertyObjectList_Abstract::AreEqual(VPropertyObjectList_Abstract& pA, VPropertyObjectList_Abstract& pB)
{
    const int lCount = pA.GetCount();
    if (lCount != pB.GetCount()) {
        return false;
    }
    for (int i = 0; i < lCount; ++i) {
        if (pA.GetAt(i) != pB.GetAt(i)) {
            return false;
        }
    }
    return true;
}

void VPropertyObjectList_Abstract::CopyContentSpec(VPropertyObjectList_Abstract& pDestination,
                                                   VPropertyObjectList_Abstract& pSource)
{
    int lKind = -1;
    int lClassId = -1;
    pSource.GetContentSpec(lKind, lClassId);
    pDestination.SetContentSpec(lKind, lClassId);
}

void VPropertyObjectList_Abstract::CopyPropertyList(VPropertyObjectList_Abstract& pDestination,
                                                    VPropertyObjectList_Abstract& pSource)
{
    if (&pDestination == &pSource) {
        return;
    }
    const int lCount = pSource.GetCount();
    if (!pDestination.BeginChange()) {
        return;
    }
    pDestination.Clear();
    CopyContentSpec(pDestination, pSource);
    for (int i = 0; i < lCount && i < pSource.GetCount(); ++i) {
        pDestination.Add(pSource.GetAt(i));
    }
    pDestination.EndChange();
}
