#pragma once

#include "object/events/VQmtEvent.h"

class VQmtDocument;

// Sent by the scene-file readers after a read that succeeded.
class VQmtEventPostImport : public vqmtevents::VQmtEvent<VQmtEventPostImport>
{
public:
    explicit VQmtEventPostImport(VQmtDocument* document) : mDocument(document) {}
    static const char* StaticEventName() { return "VQmtEventPostImport"; }
    const char* GetEventName() const override { return StaticEventName(); }

    VQmtDocument* mDocument;
};
