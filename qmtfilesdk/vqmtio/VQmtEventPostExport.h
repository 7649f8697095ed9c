#pragma once

#include "object/events/VQmtEvent.h"

class VQmtDocument;

// Sent by the scene-file writers after the write and the scene's clean-up,
// whether the write succeeded or not.
class VQmtEventPostExport : public vqmtevents::VQmtEvent<VQmtEventPostExport>
{
public:
    explicit VQmtEventPostExport(VQmtDocument* document) : mDocument(document) {}
    static const char* StaticEventName() { return "VQmtEventPostExport"; }
    const char* GetEventName() const override { return StaticEventName(); }

    VQmtDocument* mDocument;
};
