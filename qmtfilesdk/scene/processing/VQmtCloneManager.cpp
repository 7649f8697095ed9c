/*
 * Clones a set of objects in two passes over the same set: the first stores a clone in each
 * element, the second reads those stored clones to rebuild connections. The passes can't be
 * merged, because an object may draw on one that comes later in the set and has no clone yet. The
 * set carries all the state between the passes; the manager itself holds none. AddDependents can
 * be called beforehand to widen the set with what an object draws on.
 */
#include "scene/processing/VQmtCloneManager.h"

#include "object/properties/VQmtProperty.h"

namespace {
// The element of object in the set, or null.
const VQmtCloneManager::CloneSetElement* FindElement(const VQmtCloneManager::CloneSet& set, VQmtObject* object)
{
    const VQmtCloneManager::CloneSet::RecordType* record = set.Find(object);
    return record != nullptr ? &record->GetData().GetValue() : nullptr;
}
} // namespace

VQmtCloneManager::VQmtCloneManager() {}

VQmtCloneManager::~VQmtCloneManager() {}

// Running it again on the same set makes new clones and overwrites the stored pointers. A null key
// is passed over in the first loop but still turns the result false, since CloneConnections
// rejects it in the second.
bool VQmtCloneManager::Clone(CloneSet& set, VQmtObject* container) const
{
    bool result = true;
    for (CloneSet::Iterator it = set.Begin(); it != set.End(); ++it) {
        VQmtObject* object = it->GetData().GetKey();
        CloneSetElement& element = it->GetData().GetValue();
        if (object == nullptr)
            continue;
        element.mClone = object->Clone(container, element.mCloneType);
        result = result && element.mClone != nullptr;
    }
    for (CloneSet::Iterator it = set.Begin(); it != set.End(); ++it) {
        // Kept in its own variable so that the && below cannot skip the call: after one failure
        // the remaining clones still get their connections.
        const bool connected = CloneConnections(*it, set);
        result = result && connected;
    }
    return result;
}

// The object itself is not inserted unless a cycle leads back to it, so a caller that wants it
// cloned too must add it.
void VQmtCloneManager::AddDependents(CloneSet& set, const VQmtObject* object, const CloneSetElement& element,
                                     VQmtCriteria criteria, int depth) const
{
    VQmtDependenciesHelper::ObjectSet objects;
    if (VQmtDependenciesHelper().AddDependents(objects, object, criteria, depth) == 0)
        return;
    for (VQmtDependenciesHelper::ObjectSet::Iterator it = objects.Begin(); it != objects.End(); ++it)
        set.Insert(it->GetData().GetValue(), element);
}

bool VQmtCloneManager::CloneConnections(const CloneSet::RecordType& entry, const CloneSet& set) const
{
    VQmtObject* object = entry.GetData().GetKey();
    const CloneSetElement& element = entry.GetData().GetValue();
    // An entry whose clone could not be made fails here again; the other entries are still
    // processed.
    if (object == nullptr || element.mClone == nullptr)
        return false;
    const bool toClone = (element.mSourcePolicy & sConnectToClone) != 0;
    const bool toOriginal = (element.mSourcePolicy & sConnectToOriginal) != 0;
    const bool toOutside = (element.mExternalDestinationPolicy & 1) != 0;
    // With no policy bit set there is nothing to rebuild, and that counts as success.
    if (!toClone && !toOriginal && !toOutside)
        return true;

    bool result = true;
    const VQmtPropertyHandle& root = object->GetRootProperty().GetPropertyHandle();
    const VQmtPropertyHandle& cloneRoot = element.mClone->GetRootProperty().GetPropertyHandle();
    VQmtPropertyHandle p = root;
    VQmtPropertyHandle q = cloneRoot;
    // Walks the property trees of object and clone in lockstep, starting with the roots
    // themselves. Both handles advance on every turn, so a pair whose names differ is passed over
    // without counting as a failure, and the walk ends with the shorter tree.
    while (p.Valid() && q.Valid()) {
        const VQmtProperty original(p);
        VQmtProperty copy(q);
        if (original.GetHierarchicalName() == copy.GetHierarchicalName()) {
            for (int i = 0; i < original.GetSrcObjectCount(); ++i) {
                VQmtObject* source = original.GetSrcObject(i);
                if (source == nullptr)
                    continue;
                bool made = false;
                const CloneSetElement* sourceElement = toClone ? FindElement(set, source) : nullptr;
                if (sourceElement != nullptr) {
                    if (sourceElement->mClone != nullptr) {
                        // The call stands before && result on purpose: the other way round, an
                        // earlier failure would stop further connections from being attempted.
                        result = copy.ConnectSrcObject(sourceElement->mClone, 0) && result;
                        made = true;
                    } else {
                        result = false;
                    }
                }
                // The original is the fallback when no clone was used. With policy 3 (both bits),
                // a source in the set that has a clone is connected through the clone alone, while
                // a source outside the set is connected directly. With policy 1 the set is not
                // consulted and the original is used.
                if (toOriginal && !made)
                    result = copy.ConnectSrcObject(source, 0) && result;
            }
            for (int j = 0; j < original.GetSrcPropertyCount(); ++j) {
                const VQmtProperty source = original.GetSrcProperty(j);
                if (!source.IsValid())
                    continue;
                bool made = false;
                const CloneSetElement* ownerElement = toClone ? FindElement(set, source.GetQmtObject()) : nullptr;
                if (ownerElement != nullptr) {
                    if (ownerElement->mClone != nullptr) {
                        result = copy.ConnectSrcProperty(source) && result;
                        made = true;
                    } else {
                        result = false;
                    }
                }
                if (toOriginal && !made)
                    result = copy.ConnectSrcProperty(source) && result;
            }
            if (toOutside) {
                for (int i = 0; i < original.GetDstObjectCount(); ++i) {
                    VQmtObject* destination = original.GetDstObject(i);
                    // A destination inside the set is left out because its own entry decides, by
                    // its source policy, what its clone draws on.
                    if (destination != nullptr && FindElement(set, destination) == nullptr)
                        result = copy.ConnectDstObject(destination, 0) && result;
                }
                for (int i = 0; i < original.GetDstPropertyCount(); ++i) {
                    const VQmtProperty destination = original.GetDstProperty(i);
                    if (destination.IsValid() && FindElement(set, destination.GetQmtObject()) == nullptr)
                        result = copy.ConnectDstProperty(destination) && result;
                }
            }
        }
        p = (p == root) ? root.GetFirstDescendent() : root.GetNextDescendent(p);
        q = (q == cloneRoot) ? cloneRoot.GetFirstDescendent() : cloneRoot.GetNextDescendent(q);
    }
    return result;
}
