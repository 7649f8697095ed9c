#pragma once

#include "object/events/VQmtEvent.h"

class VQmtDocument;

// Sent by the scene-file readers (the importer sends no event) before any
// section of the file is read.
class VQmtEventPreImport : public vqmtevents::VQmtEvent<VQmtEventPreImport>
{
public:
    explicit VQmtEventPreImport(VQmtDocument* document) : mDocument(document) {}
    static const char* StaticEventName() { return "VQmtEventPreImport"; }
    const char* GetEventName() const override { return StaticEventName(); }

    VQmtDocument* mDocument;
};
