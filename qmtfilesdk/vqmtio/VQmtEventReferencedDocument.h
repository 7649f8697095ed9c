#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtEvent.h"

// One per document that the file's references section names; sent to the
// handlers of the document being read.
class VQmtEventReferencedDocument : public vqmtevents::VQmtEvent<VQmtEventReferencedDocument>
{
public:
    static const char* StaticEventName() { return "VQmtEventReferencedDocument"; }
    const char* GetEventName() const override { return StaticEventName(); }

    VString mName;
    VString mType;
    // The names of the enclosing documents joined by "::"; empty at the top.
    VString mParentNames;
    VString mUrl;
};
