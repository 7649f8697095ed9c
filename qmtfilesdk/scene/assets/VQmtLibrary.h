#pragma once

#include "base/core/VString.h"
#include "object/VQmtDocument.h"
#include "object/queries/VQmtCriteria.h"

class VQmtImplementationFilter;
class VQmtLocalizationManager;

// A document of reusable assets: shading objects (materials, textures,
// lights) and sub-libraries, each connected to it as a source object. A
// library can name a localization prefix for the texts of its assets, be
// marked a system library, move assets with what they depend on out of
// another library, and clone one asset with its dependencies elsewhere. Its
// two settings live on its document information.
class VQmtLibrary : public VQmtDocument
{
    QMT_OBJECT_DECLARE(VQmtLibrary, VQmtDocument)

public:
    static const char* const sSystemLibrary;             // "SystemLibrary"
    static const char* const sLocalizationPrefix;        // "LocalizationPrefix"
    static const char* const sDefaultLocalizationPrefix; // "QMTASSET"

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this library under its name; kind 2 is a new
    // unnamed library with this document's contents assigned.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // The library's own translation when it has one, else the object's.
    const char* Localize(const char* id, const char* defaultText = nullptr) const override;
    using VQmtDocument::Construct;
    void Construct(const VQmtObject* source) override;
    // The document part, then the two settings on the document information.
    virtual void Construct(const VQmtLibrary* source);

    bool AddSubLibrary(VQmtLibrary* library);
    bool RemoveSubLibrary(VQmtLibrary* library);
    int GetSubLibraryCount() const;
    VQmtLibrary* GetSubLibrary(int index) const;
    int GetSubLibraryCount(const VQmtImplementationFilter& filter) const;
    VQmtLibrary* GetSubLibrary(int index, const VQmtImplementationFilter& filter) const;
    VQmtLibrary* GetParentLibrary() const;

    // Only lights, surface materials and textures are taken.
    bool AddShadingObject(VQmtObject* object);
    bool RemoveShadingObject(VQmtObject* object);
    // Every connected shading object counts; the filter is not applied.
    int GetShadingObjectCount(const VQmtImplementationFilter& filter) const;
    VQmtObject* GetShadingObject(int index, const VQmtImplementationFilter& filter) const;
    int GetShadingObjectCount() const;
    VQmtObject* GetShadingObject(int index) const;
    // Whether the object is a light, a surface material or a texture.
    static bool IsShadingObject(const VQmtObject* object);

    // False (and the setter does nothing) without document information.
    bool IsSystemLibrary() const;
    void SystemLibrary(bool value);
    // "LocalizationPrefix", or "QMTASSET" while it is empty; empty without
    // document information.
    VString LocalizationBaseNamePrefix() const;
    void LocalizationBaseNamePrefix(const char* prefix);
    // Made and registered with the manager on first use; its prefix and
    // repository folder come from the localization prefix.
    VQmtLocalizationManager* GetLocalizationManager() const;

    // Objects whose class is neither exactly a collection nor exactly global
    // settings.
    static VQmtCriteria GetAssetCriteriaFilter();
    // Objects that are no UI object, implementation, binding table or swatch
    // scene (derived classes included).
    VQmtCriteria GetAssetDependentsFilter() const;
    // Moves the source's matching objects and everything they depend on
    // through property connections (dependents filter, bounded depth, each
    // object once) into this library by their connections only: nothing is
    // copied or renamed. True when no matching object is left in the source.
    bool ImportAssets(VQmtLibrary* source, const VQmtCriteria& criteria);
    bool ImportAssets(VQmtLibrary* source);
    // Clones the asset and its dependents (dependents filter, bounded depth)
    // into the container, the asset's clone connected to the clones of what
    // it depends on; returns the asset's clone.
    VQmtObject* CloneAsset(VQmtObject* asset, VQmtObject* container) const;

    // How deep ImportAssets and CloneAsset follow dependencies.
    static const int sMaximumDependencyDepth = 64;

protected:
    VQmtLibrary(VQmtSdkManager& manager, const char* name);
    ~VQmtLibrary() override;

private:
    // Creates the setting on the document information when it is missing.
    VQmtProperty Setting(const char* name, bool create) const;

    mutable VQmtLocalizationManager* mLocalizationManager;
};
