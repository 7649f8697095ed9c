#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "object/properties/VQmtPropertyPage.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace qmt6 {

std::vector<VQmtObject*> SourceObjects(const VQmtObject& container, const kQmtClassId& id)
{
    std::vector<VQmtObject*> result;
    for (VQmtObject* object : container.GetRootProperty().GetSrcObjects()) {
        if (object != nullptr && object->Is(id))
            result.push_back(object);
    }
    return result;
}

namespace {

// Calls visit(id, parent) for every id from first up to the bound that has
// a parent, in increasing order, until visit answers false; answers false
// then. Runs of held ids are stepped through one by one, a gap is jumped
// over (the ids a chain holds may be few and far apart: instances share
// their source's id counter).
template <class TVisit>
bool VisitDescendantIds(const VQmtPropertyPage& page, int first, int bound, TVisit visit)
{
    for (int id = first; id >= 0 && id < bound;) {
        const int parent = page.GetParentId(id);
        if (parent == -1) {
            id = page.GetMinimumPropertyId(id, false);
            continue;
        }
        if (!visit(id, parent))
            return false;
        ++id;
    }
    return true;
}

// Below a page's root, the properties in increasing id order when that
// order is the hierarchy itself: each property comes after its parent and
// every subtree is done before the next sibling (parents are made before
// their children, so this is the usual case). One look at each id checks it
// with the chain of open ancestors; false, with a partial result, when the
// order differs.
bool HierarchyInIdOrder(VQmtPropertyPage* page, std::vector<VQmtProperty>& result)
{
    const int kMaxDepth = 64;
    int open[kMaxDepth];
    int depth = 0;
    open[0] = 0;
    // Room for every id up to the bound while that is a few pages' worth;
    // past it the ids are sparse and the vector grows as needed.
    const int first = page->GetMinimumPropertyId(0, true);
    const int bound = page->GetPropertyEntryCount();
    result.reserve(static_cast<size_t>(std::min(std::max(bound - first, 0), 1024)));
    return VisitDescendantIds(*page, first, bound, [&](int id, int parent) {
        while (depth > 0 && open[depth] != parent)
            --depth;
        if (open[depth] != parent || depth + 1 >= kMaxDepth)
            return false;
        open[++depth] = id;
        result.push_back(VQmtProperty(VQmtPropertyHandle(page, id)));
        return true;
    });
}

} // namespace

std::vector<VQmtProperty> PropertyHierarchy(const VQmtProperty& root)
{
    std::vector<VQmtProperty> result;
    if (!root.IsValid())
        return result;
    if (root.GetPropertyHandle().GetId() == 0 && HierarchyInIdOrder(root.GetPropertyHandle().GetPage(), result))
        return result;
    result.clear();
    // One pass over the descendants (in id order) gathers every property
    // with its parent; linked in that order, each property's children stand
    // in id order, which is the order of the hierarchy's sibling links;
    // walking the links themselves costs a scan of the page per step.
    const VQmtPropertyHandle& top = root.GetPropertyHandle();
    std::vector<VQmtPropertyHandle> handles;
    std::vector<int> parents;
    VQmtPropertyPage* page = top.GetPage();
    if (top.GetId() == 0 && page != nullptr) {
        // Below a page's root every id with a parent is a descendant: one
        // look at each id gives both.
        VisitDescendantIds(*page, page->GetMinimumPropertyId(0, true), page->GetPropertyEntryCount(),
                           [&](int id, int parent) {
                               handles.push_back(VQmtPropertyHandle(page, id));
                               parents.push_back(parent);
                               return true;
                           });
    } else {
        for (VQmtPropertyHandle handle = top.GetFirstDescendent(); handle.Valid();
             handle = top.GetNextDescendent(handle)) {
            handles.push_back(handle);
            parents.push_back(handle.GetParent().GetId());
        }
    }
    // Slot n stands for the top; a parent that is neither the top nor one of
    // the descendants leaves its children out.
    const int n = static_cast<int>(handles.size());
    std::vector<int> firstChild(static_cast<size_t>(n) + 1, -1);
    std::vector<int> nextSibling(static_cast<size_t>(n), -1);
    const auto slotOf = [&](int id) {
        if (id == top.GetId())
            return n;
        // The ids gathered ascend.
        const auto found =
            std::lower_bound(handles.begin(), handles.end(), id,
                             [](const VQmtPropertyHandle& handle, int key) { return handle.GetId() < key; });
        return found != handles.end() && found->GetId() == id ? static_cast<int>(found - handles.begin()) : -1;
    };
    for (int i = n - 1; i >= 0; --i) {
        const int slot = slotOf(parents[static_cast<size_t>(i)]);
        if (slot < 0)
            continue;
        nextSibling[static_cast<size_t>(i)] = firstChild[static_cast<size_t>(slot)];
        firstChild[static_cast<size_t>(slot)] = i;
    }
    result.reserve(handles.size());
    std::vector<int> pending;
    pending.reserve(handles.size());
    for (int at = firstChild[static_cast<size_t>(n)]; at >= 0 || !pending.empty();) {
        if (at < 0) {
            at = pending.back();
            pending.pop_back();
            continue;
        }
        result.push_back(VQmtProperty(handles[static_cast<size_t>(at)]));
        if (nextSibling[static_cast<size_t>(at)] >= 0)
            pending.push_back(nextSibling[static_cast<size_t>(at)]);
        at = firstChild[static_cast<size_t>(at)];
    }
    return result;
}

bool IsStorableNodeAttribute(const VQmtObject* object)
{
    return object != nullptr && object->Is(VQmtGeometry::ClassId) && !object->Is(VQmtMesh::ClassId) &&
           !object->Is(VQmtPatch::ClassId) && !object->Is(VQmtNurb::ClassId);
}

bool IsStorableObject(const VQmtObject* object)
{
    const VQmtNodeAttribute* attribute = dynamic_cast<const VQmtNodeAttribute*>(object);
    if (attribute == nullptr || attribute->GetNode() == nullptr)
        return true;
    return IsStorableNodeAttribute(attribute);
}

int GetStorableObjectCount(const VQmtScene* scene)
{
    if (scene == nullptr)
        return 0;
    int count = 0;
    for (VQmtObject* object : SourceObjects(*scene, VQmtGeometry::ClassId)) {
        if (IsStorableObject(object))
            ++count;
    }
    return count;
}

bool IsNameUnique(const VQmtScene& scene, const VQmtObject& object)
{
    const char* name = object.GetName();
    for (VQmtObject* other : SourceObjects(scene, object.GetClassId())) {
        if (other != &object && std::strcmp(other->GetName(), name) == 0)
            return false;
    }
    return true;
}

bool HasDefaultValue(const VQmtProperty& property)
{
    if (!property.IsValid())
        return true;
    // A property made animatable on this object keeps its record even at
    // its default value: without the flag a reader drops its curves.
    if (property.ModifiedFlag(QmtPropertyFlags::eAnimatable) && property.GetFlag(QmtPropertyFlags::eAnimatable))
        return false;
    if (!property.Modified())
        return true;
    if (property.GetValueInheritType() == eQmtOverride)
        return false;
    const VQmtObject* owner = property.GetQmtObject();
    if (owner == nullptr)
        return false;
    if (owner->IsAReferenceTo() && owner->GetReferenceTo() != nullptr) {
        const VQmtProperty& root = owner->GetReferenceTo()->GetRootProperty();
        const VQmtProperty found(
            root.GetPropertyHandle().Find(property.GetHierarchicalName(), VQmtProperty::sHierarchicalSeparator));
        return HasDefaultValue(found);
    }
    return true;
}

int ComputeReferenceDepth(const VQmtObject* object)
{
    // Bounded by the number of distinct objects met, so a cycle ends.
    std::set<const VQmtObject*> seen;
    for (const VQmtObject* at = object != nullptr ? object->GetReferenceTo() : nullptr; at != nullptr;
         at = at->GetReferenceTo()) {
        if (!seen.insert(at).second)
            break;
    }
    return static_cast<int>(seen.size());
}

} // namespace qmt6
