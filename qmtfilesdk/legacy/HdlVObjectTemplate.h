#pragma once

#include "legacy/HdlVPlug.h"

class VObject;

// A weak handle typed by the class of the object it designates.
template <class T>
class HdlVObjectTemplate : public HdlVPlug
{
public:
    HdlVObjectTemplate() {}
    HdlVObjectTemplate(int32_t pId, VPlugHandleEntry* pEntry) : HdlVPlug(pId, pEntry) {}
    explicit HdlVObjectTemplate(VPlug* pPlug) : HdlVPlug(pPlug) {}
    HdlVObjectTemplate(const HdlVPlug& pHandle) : HdlVPlug(pHandle) {}

    // The object while the handle is alive and designates a T, else null.
    T* Get() const { return dynamic_cast<T*>(GetPlug()); }
    T* operator->() const { return Get(); }
};

typedef HdlVObjectTemplate<VObject> HdlVObject;

// The null handles.
extern HdlVObject NullHandle;
extern HdlVObject HdlNull;
