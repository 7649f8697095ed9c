#pragma once

#include "object/events/VQmtEvent.h"

class VQmtDocument;

// Sent by the scene-file writers (the exporter sends no event) before the
// scene is prepared for writing and before anything is written.
class VQmtEventPreExport : public vqmtevents::VQmtEvent<VQmtEventPreExport>
{
public:
    explicit VQmtEventPreExport(VQmtDocument* document) : mDocument(document) {}
    static const char* StaticEventName() { return "VQmtEventPreExport"; }
    const char* GetEventName() const override { return StaticEventName(); }

    VQmtDocument* mDocument;
};
