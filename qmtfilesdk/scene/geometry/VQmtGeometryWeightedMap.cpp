/*
 * Holds one heap-allocated weighted mapping for an object that sits between two geometries in the
 * connection graph. The mapping is kept in mValues, while the geometries are not stored: they are
 * looked up on each call through the root property's source and destination connections. SetValues
 * is a bare swap, and assignment builds on it.
 */
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "base/core/QmtSdkMemory.h"

#include <new>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/VQmtGeometry.h"
#include "base/surface/VQmtWeightedMapping.h"

namespace {

const char* const kWeightedMapErrors[] = {
    "Error",
};

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtGeometryWeightedMap)

VQmtGeometryWeightedMap::VQmtGeometryWeightedMap(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mValues(nullptr), mError(kWeightedMapErrors, 1)
{
}

VQmtGeometryWeightedMap::~VQmtGeometryWeightedMap()
{
    delete mValues;
}

void VQmtGeometryWeightedMap::Destruct(bool recursive, bool dependents)
{
    delete mValues;
    // Nulled because the destructor deletes mValues too; a stale pointer would be freed twice.
    mValues = nullptr;
    VQmtObject::Destruct(recursive, dependents);
}

VQmtWeightedMapping* VQmtGeometryWeightedMap::SetValues(VQmtWeightedMapping* values)
{
    VQmtWeightedMapping* previous = mValues;
    mValues = values;
    return previous;
}

VQmtGeometry* VQmtGeometryWeightedMap::GetSourceGeometry() const
{
    // Takes the geometry at index 0 only; null when the cast finds none.
    return dynamic_cast<VQmtGeometry*>(GetRootProperty().GetSrcObject(VQmtGeometry::ClassId, 0));
}

VQmtGeometry* VQmtGeometryWeightedMap::GetDestinationGeometry() const
{
    return dynamic_cast<VQmtGeometry*>(GetRootProperty().GetDstObject(VQmtGeometry::ClassId, 0));
}

int VQmtGeometryWeightedMap::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtGeometryWeightedMap& VQmtGeometryWeightedMap::operator=(const VQmtGeometryWeightedMap& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtWeightedMapping* copy =
        other.mValues != nullptr ? new (std::nothrow) VQmtWeightedMapping(*other.mValues) : nullptr;
    if (other.mValues != nullptr && copy == nullptr)
        QmtSdkNoteAllocationFailure();
    // The copy exists before the old mapping is freed, and SetValues returns the old one for
    // deletion.
    delete SetValues(copy);
    return *this;
}

VQmtObject* VQmtGeometryWeightedMap::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
