#pragma once

#include "scene/processing/VQmtProcessorXRefCopy.h"

class VQmtDocument;

// The external-reference copy of the assets that enter a user library,
// with a narrower choice of the url properties to copy: all of them, the
// relative ones that no system library already provides, and the absolute
// ones.
class VQmtProcessorXRefCopyUserLibrary : public VQmtProcessorXRefCopy
{
    QMT_OBJECT_DECLARE(VQmtProcessorXRefCopyUserLibrary, VQmtProcessorXRefCopy)

public:
    // "CopyAllAssets": copy every url property the base accepts (default false).
    VQmtTypedProperty<bool> CopyAllAssets;
    // "CopyExternalAssets": copy relative urls unless a system library
    // provides them (default true); off, copy only the relative urls that
    // the object's own document provides.
    VQmtTypedProperty<bool> CopyExternalAssets;
    // "CopyAbsoluteUrlAssets": copy absolute urls (default false).
    VQmtTypedProperty<bool> CopyAbsoluteUrlAssets;

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    bool ValidPropertyForXRefCopy(VQmtObject* object, VQmtProperty& property) const override;

protected:
    VQmtProcessorXRefCopyUserLibrary(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorXRefCopyUserLibrary() override;

    // Absolute urls that the selection lets through are copied.
    bool AllowsAbsoluteSources() const override;
};

// Whether the url resolves against the document's folders.
bool LibraryProvidesAsset(VQmtDocument* document, const VString& url);
