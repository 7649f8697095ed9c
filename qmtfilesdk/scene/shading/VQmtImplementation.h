#pragma once

#include "base/core/VString.h"
#include "object/properties/VQmtTypedProperty.h"
#include "object/VQmtObject.h"

class VQmtBindingOperator;
class VQmtBindingTable;

// One way of rendering a shading object: the render API and shading language
// it targets, its binding tables and binding operators (separate objects
// connected as sources of its root property, found again by class and target
// name) and named constants (children of its "Constants" property).
class VQmtImplementation : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImplementation, VQmtObject)

public:
    // Property names.
    static const char* const sLanguage;
    static const char* const sLanguageVersion;
    static const char* const sRenderAPI;
    static const char* const sRenderAPIVersion;
    static const char* const sRootBindingName;
    static const char* const sConstants;
    // Render API names.
    static const char* const sPreview;
    static const char* const sMentalRay;
    static const char* const sOpenGL;
    static const char* const sDirectX;
    // Shading language names.
    static const char* const sMentalRaySL;
    static const char* const sCGFX;
    static const char* const sGLSL;
    static const char* const sHLSL;
    // Defaults of the properties.
    static const char* const sDefaultLanguage;
    static const char* const sDefaultLanguageVersion;
    static const char* const sDefaultRenderAPI;
    static const char* const sDefaultRenderAPIVersion;
    static const char* const sDefaultRootBindingName;

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this implementation, kind 2 is a new unnamed one
    // with its property values. Neither brings the tables and operators.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    // Name and every property value; no connection.
    virtual VQmtImplementation& operator=(const VQmtImplementation& other);

    // A new table named after the target name and a process-wide number
    // ("root 1"), placed in the implementation's document when it has one,
    // and connected to the implementation. Null when none could be made.
    VQmtBindingTable* AddNewTable(const char* targetName, const char* targetType);
    // A new operator named the same way (its own numbering), never placed in
    // a document. Null when none could be made.
    VQmtBindingOperator* AddNewBindingOperator(const char* targetName, const char* functionName);

    int GetTableCount() const;
    VQmtBindingTable* GetTable(int index) const;
    // The first connected table whose "TargetName" ("TargetType") equals the
    // text exactly, or null.
    VQmtBindingTable* GetTableByTargetName(const char* name) const;
    VQmtBindingTable* GetTableByTargetType(const char* type) const;
    // The table named by "RootBindingName".
    VQmtBindingTable* GetRootTable() const;

    int GetBindingOperatorCount() const;
    VQmtBindingOperator* GetOperatorByTargetName(const char* name) const;

    // The group of named constants.
    VQmtProperty GetConstants() const;

    VQmtTypedProperty<VString> Language;
    VQmtTypedProperty<VString> LanguageVersion;
    VQmtTypedProperty<VString> RenderAPI;
    VQmtTypedProperty<VString> RenderAPIVersion;
    VQmtTypedProperty<VString> RootBindingName;

protected:
    VQmtImplementation(VQmtSdkManager& manager, const char* name);
    ~VQmtImplementation() override;
};
