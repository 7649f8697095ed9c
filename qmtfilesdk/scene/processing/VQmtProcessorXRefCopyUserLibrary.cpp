/*
 * Narrows the choice of url properties that the base class copies, by three switches and by where
 * a relative url can be found. The base walk asks ValidPropertyForXRefCopy about each property,
 * then its copying step asks AllowsAbsoluteSources about each absolute url, so the two overrides
 * have to agree on absolute urls. LibraryProvidesAsset answers whether a url resolves against one
 * document, using a resolver of its own.
 */
#include "scene/processing/VQmtProcessorXRefCopyUserLibrary.h"

#include "base/files/PathFunctions.h"
#include "object/IQmtXRefResolver.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"

#include <memory>
#include <set>

QMT_OBJECT_IMPLEMENT(VQmtProcessorXRefCopyUserLibrary)

namespace {
// Libraries do not mark themselves as system libraries yet: none is one.
bool IsSystemLibrary(const VQmtDocument*)
{
    return false;
}
} // namespace

// Makes a new resolver for each call, independent of any manager; when none can be made the answer
// is false.
bool LibraryProvidesAsset(VQmtDocument* document, const VString& url)
{
    const std::unique_ptr<IQmtXRefResolver> resolver = IQmtXRefResolver::Create();
    VString resolved;
    return resolver != nullptr && resolver->GetResolvedUrl(url, document, resolved);
}

VQmtProcessorXRefCopyUserLibrary::VQmtProcessorXRefCopyUserLibrary(VQmtSdkManager& manager, const char* name)
    : VQmtProcessorXRefCopy(manager, name)
{
}

VQmtProcessorXRefCopyUserLibrary::~VQmtProcessorXRefCopyUserLibrary() {}

bool VQmtProcessorXRefCopyUserLibrary::ConstructProperties(bool forceSet)
{
    VQmtProcessorXRefCopy::ConstructProperties(forceSet);
    CopyAllAssets.StaticInit(this, "CopyAllAssets", DTBool, false, forceSet);
    CopyExternalAssets.StaticInit(this, "CopyExternalAssets", DTBool, true, forceSet);
    CopyAbsoluteUrlAssets.StaticInit(this, "CopyAbsoluteUrlAssets", DTBool, false, forceSet);
    return true;
}

int VQmtProcessorXRefCopyUserLibrary::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtProcessorXRefCopy::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtProcessorXRefCopyUserLibrary::Clone(VQmtObject* container, ECloneType type) const
{
    return VQmtProcessorXRefCopy::Clone(container, type);
}

// Without this override an absolute url chosen through "CopyAllAssets" or "CopyAbsoluteUrlAssets"
// would reach the base copying step only to be reported as not copied.
bool VQmtProcessorXRefCopyUserLibrary::AllowsAbsoluteSources() const
{
    return VQmtProcessorXRefCopy::AllowsAbsoluteSources() || CopyAllAssets.Get() || CopyAbsoluteUrlAssets.Get();
}

bool VQmtProcessorXRefCopyUserLibrary::ValidPropertyForXRefCopy(VQmtObject* object, VQmtProperty& property) const
{
    if (!VQmtProcessorXRefCopy::ValidPropertyForXRefCopy(object, property))
        return false;
    // Tested before the url is looked at, so this switch overrides both others, for relative and
    // absolute urls alike.
    if (CopyAllAssets.Get())
        return true;
    VString url;
    property.Get(&url, eQmtString);
    if (url.IsEmpty())
        return false;
    // The base's "AllowAbsoluteSources" has no say here: by itself it does not select an absolute
    // url property.
    if (!GetIsRelativePath(url))
        return CopyAbsoluteUrlAssets.Get();
    VQmtDocument* document = object != nullptr ? object->GetDocument() : nullptr;
    // An object without a document has nothing to resolve against, so with "CopyExternalAssets"
    // off its relative urls are not copied.
    if (!CopyExternalAssets.Get())
        return document != nullptr && LibraryProvidesAsset(document, url);
    if (IsSystemLibrary(document))
        return false;
    const VString name = property.GetName();
    const VQmtDataType type = property.GetPropertyDataType();
    // Each step follows one reference; a chain that comes back to an object
    // met before ends there.
    std::set<const VQmtObject*> met = {object};
    // If A refers to B and B back to A, the first step adds B to met and the second fails to add
    // A, which ends the walk with true.
    for (VQmtObject *current = object, *next = nullptr; current != nullptr; current = next) {
        next = current->GetReferenceTo();
        if (next == nullptr || !met.insert(next).second)
            return true;
        // The chain matters only while the referenced object has a property of the same name and
        // data type; where that stops, the url is copied.
        const VQmtProperty referenced(next->GetRootProperty().GetPropertyHandle().Find(name, true));
        if (!referenced.IsValid() || referenced.GetPropertyDataType() != type)
            return true;
        VQmtDocument* nextDocument = next->GetDocument();
        if (IsSystemLibrary(nextDocument) && LibraryProvidesAsset(nextDocument, url))
            return false;
    }
    return true;
}
