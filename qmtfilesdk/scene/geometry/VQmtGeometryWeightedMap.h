#pragma once

#include "base/core/VError.h"
#include "object/VQmtObject.h"

class VQmtGeometry;
class VQmtWeightedMapping;

// A weighted mapping between the control points of two geometries, owned by
// the map. The source geometry is a source of the map; the map is a source
// of the destination geometry.
class VQmtGeometryWeightedMap : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtGeometryWeightedMap, VQmtObject)

public:
    // Takes ownership of the mapping and hands back the previous one, which
    // the caller then owns.
    VQmtWeightedMapping* SetValues(VQmtWeightedMapping* values);
    VQmtWeightedMapping* GetValues() const { return mValues; }

    VQmtGeometry* GetSourceGeometry() const;
    VQmtGeometry* GetDestinationGeometry() const;

    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Gives this map its own copy of the other map's mapping (none when the
    // other has none).
    VQmtGeometryWeightedMap& operator=(const VQmtGeometryWeightedMap& other);
    // Kind 1 derives the copy from this map, kind 2 makes an independent map
    // of the same name; both are then assigned from this one. Null for any
    // other kind. The copy becomes a source of the container when one is
    // given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtGeometryWeightedMap(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometryWeightedMap() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    VQmtWeightedMapping* mValues;
    VError mError;
};
