#pragma once

#include "object/VQmtObject.h"

class VQmtCollection;

// Base of the objects that visit every object of a collection (a document
// or a library) or one object at a time. Derived processors put their work
// into the hooks: the begin hook may refuse a collection, the end hook
// follows every accepted one, the object hook does the work per object.
class VQmtProcessor : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtProcessor, VQmtObject)

public:
    // Begin hook, then the walk, then the end hook; false at once when the
    // begin hook refuses, else the walk's answer.
    bool ProcessCollection(VQmtCollection* collection);
    bool ProcessObject(VQmtObject* object);

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Reference clones through the manager, full clones as a new processor
    // of the same class and name; connected to the container when given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    void Destruct(bool recursive, bool dependents) override;

protected:
    VQmtProcessor(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessor() override;

    // Base hooks: begin and end accept, the object hook does nothing (false).
    virtual bool internal_ProcessCollectionBegin(VQmtCollection* collection);
    virtual bool internal_ProcessCollectionEnd(VQmtCollection* collection);
    virtual bool internal_ProcessObject(VQmtObject* object);
    // Hands each member of the collection to the object hook, in connection
    // order, over the members present when the walk starts; true.
    virtual bool internal_ProcessCollection(VQmtCollection* collection);

public:
    using VQmtObject::Construct;
    virtual void Construct(const VQmtProcessor* from);
};
