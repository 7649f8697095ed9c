/*
 * Implements a document whose contents hang as source objects on its root property, where
 * sub-libraries and shading objects are counted and found by class. Its settings are properties of
 * the document information, reached through Setting, and one of them feeds the localization
 * manager that is made on first use. ImportAssets and CloneAsset both gather an asset with its
 * dependents through AddDependents; the first then moves connections, while the second clones the
 * objects and rebuilds the connections among the clones.
 */
#include "scene/assets/VQmtLibrary.h"

#include "base/files/PathFunctions.h"
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"
#include "object/IQmtXRefResolver.h"
#include "object/VQmtCollection.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/queries/VQmtQueryClassId.h"
#include "object/queries/VQmtQueryIsA.h"
#include "object/queries/VQmtQueryOperator.h"
#include "object/queries/VQmtUnaryQueryOperator.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtSwatchScene.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/processing/VQmtImplementationFilter.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <memory>
#include <cstring>
#include <map>
#include <set>
#include <vector>

QMT_OBJECT_IMPLEMENT(VQmtLibrary)

const char* const VQmtLibrary::sSystemLibrary = "SystemLibrary";
const char* const VQmtLibrary::sLocalizationPrefix = "LocalizationPrefix";
const char* const VQmtLibrary::sDefaultLocalizationPrefix = "QMTASSET";

VQmtLibrary::VQmtLibrary(VQmtSdkManager& manager, const char* name)
    : VQmtDocument(manager, name), mLocalizationManager(nullptr)
{
}

// Destruct has to run before this, because it takes the localization manager off the SDK manager's
// list while the pointer is still valid; here the memory is freed.
VQmtLibrary::~VQmtLibrary()
{
    delete mLocalizationManager;
}

void VQmtLibrary::Construct(const VQmtObject* source)
{
    // A source that is not a library casts to null, and construction goes on as if none had been
    // given.
    Construct(dynamic_cast<const VQmtLibrary*>(source));
}

void VQmtLibrary::Construct(const VQmtLibrary* source)
{
    VQmtDocument::Construct(static_cast<const VQmtObject*>(source));
    VQmtProperty system = Setting(sSystemLibrary, true);
    // Without document information Setting returns an invalid property, and both blocks are
    // skipped. The values are written even when a source is given, so its settings are not taken
    // over here.
    if (system.IsValid()) {
        const bool no = false;
        system.Set(&no, eQmtBool);
    }
    VQmtProperty prefix = Setting(sLocalizationPrefix, true);
    if (prefix.IsValid()) {
        const VString empty("");
        prefix.Set(&empty, eQmtString);
    }
}

void VQmtLibrary::Destruct(bool recursive, bool dependents)
{
    if (mLocalizationManager != nullptr && GetQmtSdkManager() != nullptr) {
        GetQmtSdkManager()->RemoveLocalization(mLocalizationManager);
    }
    VQmtDocument::Destruct(recursive, dependents);
}

int VQmtLibrary::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtDocument::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtLibrary::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtLibrary* clone = QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : "");
    // Only the document part is assigned, so mLocalizationManager is not copied; two libraries
    // holding the same pointer would both delete it.
    if (clone != nullptr && type == eFullClone) {
        clone->VQmtDocument::operator=(*this);
    }
    return QmtConnectClone(container, clone);
}

// ---- Settings -----------------------------------------------------------------------

VQmtProperty VQmtLibrary::Setting(const char* name, bool create) const
{
    VQmtDocumentInfo* info = GetDocumentInfo();
    if (info == nullptr) {
        return VQmtProperty();
    }
    VQmtProperty found = info->FindProperty(name);
    if (!found.IsValid() && create) {
        // The type follows from the name: the system mark is a bool and every other setting a
        // string, so a new setting of another type needs its own case here.
        const bool isSystem = std::strcmp(name, sSystemLibrary) == 0;
        found = VQmtProperty::Create(info, name, isSystem ? DTBool : DTString, "", true);
    }
    return found;
}

bool VQmtLibrary::IsSystemLibrary() const
{
    // Asking must not create the setting, hence false; a missing setting reads as not a system
    // library.
    const VQmtProperty setting = Setting(sSystemLibrary, false);
    bool value = false;
    return setting.IsValid() && setting.Get(&value, eQmtBool) && value;
}

void VQmtLibrary::SystemLibrary(bool value)
{
    VQmtProperty setting = Setting(sSystemLibrary, true);
    if (setting.IsValid()) {
        setting.Set(&value, eQmtBool);
    }
}

VString VQmtLibrary::LocalizationBaseNamePrefix() const
{
    // The empty answer matters to GetLocalizationManager, which then leaves its manager without a
    // prefix and tries again on the next call.
    if (GetDocumentInfo() == nullptr) {
        return VString("");
    }
    const VQmtProperty setting = Setting(sLocalizationPrefix, false);
    VString value("");
    if (setting.IsValid()) {
        setting.Get(&value, eQmtString);
    }
    return value.IsEmpty() ? VString(sDefaultLocalizationPrefix) : value;
}

void VQmtLibrary::LocalizationBaseNamePrefix(const char* prefix)
{
    VQmtProperty setting = Setting(sLocalizationPrefix, true);
    if (setting.IsValid()) {
        // Null is stored as an empty text, which brings the getter back to the default prefix.
        const VString value(prefix != nullptr ? prefix : "");
        setting.Set(&value, eQmtString);
    }
}

VQmtLocalizationManager* VQmtLibrary::GetLocalizationManager() const
{
    if (mLocalizationManager == nullptr) {
        mLocalizationManager = new VQmtLocalizationManager();
        if (GetQmtSdkManager() != nullptr) {
            GetQmtSdkManager()->AddLocalization(mLocalizationManager);
        }
    }
    const VString prefix = LocalizationBaseNamePrefix();
    // Once the manager has a prefix this block is not entered again, so a later change of the
    // setting does not reach it.
    if (!prefix.IsEmpty() && mLocalizationManager->GetLocalizationBaseNamePrefix().IsEmpty()) {
        mLocalizationManager->SetLocalizationBaseNamePrefix(ExtractFileName(prefix, true));
        VString name(prefix);
        // The prefix is known not to be empty here, so the index of the last character is valid.
        // The default "QMTASSET" is searched for as "QMTASSET-", while a prefix that already ends
        // in a hyphen stays as it is.
        if (name.Buffer()[std::strlen(name.Buffer()) - 1] != '-') {
            name += "-";
        }
        VString folder("");
        IQmtXRefResolver* references = GetQmtSdkManager() != nullptr ? GetQmtSdkManager()->GetXRefResolver() : nullptr;
        VString found("");
        // Without a resolver or a match the folder stays empty, and the locales are still
        // initialised with it.
        if (references != nullptr && references->GetFirstMatchingUrl(name, "xlf", this, found)) {
            folder = ExtractDirectory(found);
        }
        mLocalizationManager->SetLocalizationRepositoryFolder(folder);
        mLocalizationManager->InitializeKnownLocales();
    }
    return mLocalizationManager;
}

const char* VQmtLibrary::Localize(const char* id, const char* defaultText) const
{
    // GetLocalizationManager makes the manager when there is none, so its result needs no null
    // check; the first text asked for may therefore also start the search for the repository
    // folder.
    const VQmtLocalization* current = GetLocalizationManager()->GetCurrentLocalization();
    if (current != nullptr) {
        return current->GetLocalizedMessage(id, defaultText);
    }
    return VQmtDocument::Localize(id, defaultText);
}

// ---- Contents -----------------------------------------------------------------------

bool VQmtLibrary::AddSubLibrary(VQmtLibrary* library)
{
    return mRootProperty.ConnectSrcObject(library);
}

bool VQmtLibrary::RemoveSubLibrary(VQmtLibrary* library)
{
    return mRootProperty.DisconnectSrcObject(library);
}

int VQmtLibrary::GetSubLibraryCount() const
{
    return mRootProperty.GetSrcObjectCount(VQmtLibrary::ClassId);
}

VQmtLibrary* VQmtLibrary::GetSubLibrary(int index) const
{
    return dynamic_cast<VQmtLibrary*>(mRootProperty.GetSrcObject(VQmtLibrary::ClassId, index));
}

int VQmtLibrary::GetSubLibraryCount(const VQmtImplementationFilter& filter) const
{
    int accepted = 0;
    for (int i = 0; VQmtLibrary* library = GetSubLibrary(i); ++i) {
        accepted += filter.Match(library) ? 1 : 0;
    }
    return accepted;
}

VQmtLibrary* VQmtLibrary::GetSubLibrary(int index, const VQmtImplementationFilter& filter) const
{
    int accepted = 0;
    for (int i = 0; VQmtLibrary* library = GetSubLibrary(i); ++i) {
        // The counter moves only on a match, because the filter is tested first. If libraries 0
        // and 2 match, index 1 skips library 1 and returns library 2.
        if (filter.Match(library) && accepted++ == index) {
            return library;
        }
    }
    return nullptr;
}

// A library connected to several others reports only the first of them as its parent.
VQmtLibrary* VQmtLibrary::GetParentLibrary() const
{
    return dynamic_cast<VQmtLibrary*>(mRootProperty.GetDstObject(VQmtLibrary::ClassId, 0));
}

bool VQmtLibrary::IsShadingObject(const VQmtObject* object)
{
    // Null is no shading object, so AddShadingObject refuses it without trying to connect.
    return object != nullptr && (object->Is(VQmtLight::ClassId) || object->Is(VQmtSurfaceMaterial::ClassId) ||
                                 object->Is(VQmtTexture::ClassId));
}

bool VQmtLibrary::AddShadingObject(VQmtObject* object)
{
    return IsShadingObject(object) && mRootProperty.ConnectSrcObject(object);
}

bool VQmtLibrary::RemoveShadingObject(VQmtObject* object)
{
    return mRootProperty.DisconnectSrcObject(object);
}

int VQmtLibrary::GetShadingObjectCount(const VQmtImplementationFilter&) const
{
    return GetShadingObjectCount();
}

VQmtObject* VQmtLibrary::GetShadingObject(int index, const VQmtImplementationFilter&) const
{
    return GetShadingObject(index);
}

int VQmtLibrary::GetShadingObjectCount() const
{
    int accepted = 0;
    for (int i = 0; VQmtObject* object = mRootProperty.GetSrcObject(i); ++i) {
        accepted += IsShadingObject(object) ? 1 : 0;
    }
    return accepted;
}

// The index counts shading objects, not connections: with a sub-library, a light and a texture
// connected in that order, index 1 is the texture. An index past the last one, or a negative one,
// gives null.
VQmtObject* VQmtLibrary::GetShadingObject(int index) const
{
    int accepted = 0;
    for (int i = 0; VQmtObject* object = mRootProperty.GetSrcObject(i); ++i) {
        if (IsShadingObject(object) && accepted++ == index) {
            return object;
        }
    }
    return nullptr;
}

// ---- Assets -------------------------------------------------------------------------

namespace {

// "Not the class", exactly or with derived classes.
VQmtQuery* NotClass(const kQmtClassId& id, bool exact)
{
    VQmtQuery* is = exact ? static_cast<VQmtQuery*>(VQmtQueryIsA::Create(id))
                          : static_cast<VQmtQuery*>(VQmtQueryClassId::Create(id));
    VQmtQuery* negated = VQmtUnaryQueryOperator::Create(is, eQmtQueryNot);
    // Releasing the inner query relies on the negation holding a reference of its own; the caller
    // then owns just the returned query.
    is->Unref();
    return negated;
}

// Joins the queries with "and", giving up the references passed in.
VQmtCriteria AllOf(std::vector<VQmtQuery*> queries)
{
    // The list must hold at least one query, as front is read unchecked. Three queries a, b and c
    // become (a and b) and c, each intermediate result being released once the next one holds it.
    VQmtQuery* joined = queries.front();
    for (size_t i = 1; i < queries.size(); ++i) {
        VQmtQuery* next = VQmtQueryOperator::Create(joined, eQmtQueryAnd, queries[i]);
        joined->Unref();
        queries[i]->Unref();
        joined = next;
    }
    VQmtCriteria criteria(joined);
    joined->Unref();
    return criteria;
}

bool Accepts(const VQmtCriteria& criteria, const VQmtObject* object)
{
    // Criteria without a query accept every object that is not null.
    return object != nullptr &&
           (criteria.GetQuery() == nullptr || criteria.GetQuery()->IsValid(object->GetRootProperty()));
}

// The objects connected to the object's properties (not its root) that the
// filter accepts, and theirs, down to the depth; each object once, so a
// cycle of connections ends.
void AddDependents(const VQmtObject& object, const VQmtCriteria& filter, int depth, std::vector<VQmtObject*>& order,
                   std::set<const VQmtObject*>& seen)
{
    // Each level uses up one step, so a depth of 1 still adds the direct dependents and stops
    // before theirs.
    if (depth <= 0) {
        return;
    }
    const VQmtPropertyHandle root = object.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        const VQmtProperty property(h);
        const int count = property.GetSrcObjectCount();
        for (int i = 0; i < count; ++i) {
            VQmtObject* dependent = property.GetSrcObject(i);
            // The insertion comes last, so an object the filter rejects is not marked as seen.
            // Nothing behind a rejected object is followed through it either.
            if (dependent == nullptr || !Accepts(filter, dependent) || !seen.insert(dependent).second) {
                continue;
            }
            order.push_back(dependent);
            AddDependents(*dependent, filter, depth - 1, order, seen);
        }
    }
}

} // namespace

VQmtCriteria VQmtLibrary::GetAssetCriteriaFilter()
{
    // The tests are exact, so an object of a class derived from either one still counts as an
    // asset.
    return AllOf({NotClass(VQmtCollection::ClassId, true), NotClass(VQmtGlobalSettings::ClassId, true)});
}

VQmtCriteria VQmtLibrary::GetAssetDependentsFilter() const
{
    std::vector<VQmtQuery*> queries;
    // This query opens the list, so AllOf always has a first element even if the tests after it
    // change.
    queries.push_back(VQmtQueryClassId::Create(VQmtObject::ClassId));
    // The UI classes sit above the scene; the manager knows them by name.
    const kQmtClassId ui =
        GetQmtSdkManager() != nullptr ? GetQmtSdkManager()->FindClass("VQmtUIObject") : kQmtClassId();
    // When the manager does not know the class, or there is no manager, the UI test is left out.
    if (ui.IsValid()) {
        queries.push_back(NotClass(ui, false));
    }
    queries.push_back(NotClass(VQmtImplementation::ClassId, false));
    queries.push_back(NotClass(VQmtBindingTable::ClassId, false));
    queries.push_back(NotClass(VQmtSwatchScene::ClassId, false));
    return AllOf(queries);
}

bool VQmtLibrary::ImportAssets(VQmtLibrary* source)
{
    return ImportAssets(source, GetAssetCriteriaFilter());
}

bool VQmtLibrary::ImportAssets(VQmtLibrary* source, const VQmtCriteria& criteria)
{
    // Importing from itself is refused: connecting and then disconnecting on the same root would
    // drop the library's own assets.
    if (source == nullptr || source == this) {
        return false;
    }
    const int count = source->GetRootProperty().GetSrcObjectCount(criteria);
    if (count == 0) {
        return true;
    }
    const VQmtCriteria dependents = GetAssetDependentsFilter();
    // Everything is gathered before the first connection moves, because disconnecting shifts the
    // indexes by which the source's members are read.
    std::vector<VQmtObject*> order;
    std::set<const VQmtObject*> seen;
    for (int i = 0; i < count; ++i) {
        VQmtObject* asset = source->GetRootProperty().GetSrcObject(criteria, i);
        // An asset already gathered as a dependent of an earlier one is not added twice.
        if (asset == nullptr || asset == this || !seen.insert(asset).second) {
            continue;
        }
        order.push_back(asset);
        AddDependents(*asset, dependents, sMaximumDependencyDepth, order, seen);
    }
    // The import moves connections only; external files stay where they
    // are, so no folder is made for them either.
    for (VQmtObject* object : order) {
        // This library can be among the gathered dependents and must not be connected to itself.
        if (object == this) {
            continue;
        }
        // Connecting first keeps the object held by one of the two libraries throughout. A
        // dependent that was no direct member of the source becomes a member here too.
        mRootProperty.ConnectSrcObject(object);
        source->GetRootProperty().DisconnectSrcObject(object);
    }
    // Counted afresh rather than assumed: if this library is itself a matching member of the
    // source, it was skipped above and the answer is false.
    return source->GetRootProperty().GetSrcObjectCount(criteria) == 0;
}

VQmtObject* VQmtLibrary::CloneAsset(VQmtObject* asset, VQmtObject* container) const
{
    if (asset == nullptr) {
        return nullptr;
    }
    std::vector<VQmtObject*> order(1, asset);
    std::set<const VQmtObject*> seen;
    seen.insert(asset);
    AddDependents(*asset, GetAssetDependentsFilter(), sMaximumDependencyDepth, order, seen);

    // Maps each original to its clone; an object that could not be cloned has no entry and is
    // passed over when connections are made.
    std::map<const VQmtObject*, VQmtObject*> clones;
    for (VQmtObject* original : order) {
        VQmtObject* clone = original->Clone(container, eReferenceClone);
        if (clone != nullptr) {
            clones[original] = clone;
        }
    }
    // Each clone takes the clones of what its original depends on.
    for (const auto& pair : clones) {
        const VQmtObject* original = pair.first;
        VQmtObject* clone = pair.second;
        const VQmtPropertyHandle root = original->GetRootProperty().GetPropertyHandle();
        for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
            const VQmtProperty property(h);
            VQmtProperty target(clone->GetRootProperty().GetPropertyHandle().Find(
                property.GetHierarchicalName(), VQmtProperty::sHierarchicalSeparator));
            const int count = property.GetSrcObjectCount();
            // A clone without a property of that name gives an invalid target, which ends the loop
            // at once.
            for (int i = 0; i < count && target.IsValid(); ++i) {
                const auto found = clones.find(property.GetSrcObject(i));
                // Sources that were not cloned are left out, so this step never ties a clone to an
                // original, and a connection the clone already has is not made again.
                if (found != clones.end() && !target.IsConnectedSrcObject(found->second)) {
                    target.ConnectSrcObject(found->second);
                }
            }
        }
    }
    const auto found = clones.find(asset);
    return found != clones.end() ? found->second : nullptr;
}
