#pragma once

#include "object/properties/VQmtProperty.h"

class VQmtObject;
class VQmtSdkManager;
class VQmtUIDefinition;
class VQmtUIObject;
class VQmtUIWidgetDefinition;

// Describes a property hierarchy as a UI definition: one widget definition
// per property, depth first, its kind chosen from the name of the property's
// data type, each with the attributes "id" (the property's path) and "label"
// (its name). Widgets are numbered by one process-wide counter.
class VQmtUIDefinitionBuilder
{
public:
    VQmtUIDefinitionBuilder();
    // Destroys the built definition; a found one belongs to its object.
    virtual ~VQmtUIDefinitionBuilder();

    VQmtUIDefinitionBuilder(const VQmtUIDefinitionBuilder&) = delete;
    VQmtUIDefinitionBuilder& operator=(const VQmtUIDefinitionBuilder&) = delete;

    // Describes the property and its subtree in a new definition. A property
    // that belongs to no object leaves the builder as it was.
    void Build(const VQmtProperty& property);
    // Uses the definition attached to the object or to an object of its
    // reference chain; else describes the object's root property.
    void Build(const VQmtObject& object);

    // The found definition, else the built one, else null. Valid until the
    // next Build or the builder's destruction.
    VQmtUIDefinition* GetUIDefinition() const;

    // A subclass's own widget definition for the property, or null to let the
    // builder choose the kind.
    virtual VQmtUIWidgetDefinition* SpecificCreateWidgetDefinition(VQmtProperty property);

    // The widget definition of one property (null when it gets none).
    VQmtUIWidgetDefinition* CreateWidgetDefinition(VQmtProperty property);
    // The widget definition of the property under the parent, then its subtree.
    void CreateDefinition(VQmtUIObject& parent, VQmtProperty property);
    // The widget definitions of the property and its following siblings,
    // each with its subtree, under the parent.
    void ResursiveCreateDefinition(VQmtUIObject& parent, VQmtProperty first);

    // The kind that the builder chooses for the property, or null.
    static const char* ChooseKind(const VQmtProperty& property);
    // The property's path from below its object's root property, "|"-joined.
    static VString PropertyPath(const VQmtProperty& property);

private:
    VQmtUIWidgetDefinition* CreateKind(const char* kind, const char* name);
    void BuildFrom(VQmtSdkManager* manager, const VQmtProperty& property);

    VQmtSdkManager* mManager;
    VQmtUIDefinition* mBuilt;
    VQmtUIDefinition* mFound;
};
