#pragma once

#include "object/kQmtClassId.h"
#include "object/properties/VQmtProperty.h"

#include "base/core/VString.h"

#include <map>
#include <vector>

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
    // Takes the template, whatever the outcome: false (the template
    // destroyed) for an invalid class; a class already present keeps its
    // first template (true). A template the map cannot hold for want of
    // memory is destroyed before the throw leaves.
    bool AddClassId(kQmtClassId classId, VQmtObject* templateObject);
    // Copies the template's set values and modified flags into the object
    // where the object has none of its own, creating missing properties.
    // False when there is no template for the object's exact class.
    bool MergeWithTemplate(VQmtObject* object) const;
    bool HasModifiedFlags(const VQmtProperty& property) const;
    int GetCount() const { return static_cast<int>(mTemplates.size()); }

private:
    // One property of a template that a merge passes on: its value, its
    // modified flags, or both. Gathered once when the template is added, in
    // the template's property order (parents before children).
    struct MergeItem
    {
        VQmtPropertyHandle mSource;
        bool mValueSet = false;
        unsigned int mModifiedFlags = 0; // flag bits the template decides
        unsigned int mFlagValues = 0;    // their values in the template
        VString mName;                   // hierarchical name
        // The description item and parent id the property has on the
        // template's page: an object's page whose chain shows the same two at
        // the same id holds the same property, found without a name search.
        const VQmtPropertyInfo* mInfo = nullptr;
        int mParentId = -1;
        bool mFoundById = false; // the template's name search finds this id
    };
    struct Template
    {
        VQmtObject* mObject = nullptr;
        std::vector<MergeItem> mItems;
    };

    static std::vector<MergeItem> GatherItems(const VQmtObject& templateObject);
    static void MergeInto(const MergeItem& item, VQmtProperty& target);

    std::map<VQmtClassIdInfo*, Template> mTemplates;
};
