#pragma once

#include "object/kQmtClassId.h"
#include "object/properties/VQmtProperty.h"

#include <map>

class VQmtObject;

// The property templates of a file's "Definitions" section: one template
// object per class, whose values and flags new objects of exactly that
// class take before their own records are read. Owns the templates.
class ClassTemplateMap
{
public:
    ClassTemplateMap() = default;
    ~ClassTemplateMap() { Clear(); }
    ClassTemplateMap(const ClassTemplateMap&) = delete;
    ClassTemplateMap& operator=(const ClassTemplateMap&) = delete;

    // Destroys every template, in class order.
    void Clear();
    // False (the template destroyed) for an invalid class; a class already
    // present keeps its first template (true).
    bool AddClassId(kQmtClassId classId, VQmtObject* templateObject);
    // Copies the template's set values and modified flags into the object
    // where the object has none of its own, creating missing properties.
    // False when there is no template for the object's exact class.
    bool MergeWithTemplate(VQmtObject* object) const;
    bool HasModifiedFlags(const VQmtProperty& property) const;
    int GetCount() const { return static_cast<int>(mTemplates.size()); }

private:
    std::map<VQmtClassIdInfo*, VQmtObject*> mTemplates;
};
