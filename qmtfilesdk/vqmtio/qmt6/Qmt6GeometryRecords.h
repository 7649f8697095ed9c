#pragma once

#include "scene/geometry/VQmtLayerElement.h"

#include <vector>

class VQmtGeometry;
class VQmtLayerElementNormal;
class VQmtVector4;
class VQmtXMatrix;

// What the geometry records of version-6 files share between writing and
// reading.
namespace qmt6 {
// One texture channel with the names of its texture and UV element records.
struct ChannelRecords
{
    VQmtLayerElement::ELayerElementType mChannel;
    const char* mTexture;
    const char* mUV;
};

// The texture channels in the order the element records are written and read.
extern const ChannelRecords kChannelRecords[15];
const int kChannelRecordCount = 15;

// x, y and z of a control point moved by the geometry's pivot, the weight
// 0. A coefficient of 0 adds nothing, so that an infinite coordinate stays
// infinite under the identity instead of turning into "not a number".
VQmtVector4 PivotPoint(const VQmtXMatrix& pivot, const VQmtVector4& point);

// The normal item that a shape's difference for control point i belongs
// to: i itself for a direct element, else the index array's entry i (by
// control point) or its entry at the first corner on i (by polygon
// vertex). -1 when there is none.
class NormalItemOfPoint
{
public:
    NormalItemOfPoint(const VQmtGeometry& geometry, const VQmtLayerElementNormal& element);
    int operator()(int i) const;

private:
    const VQmtLayerElementNormal& mElement;
    bool mIndexed;
    bool mByCorner;
    std::vector<int> mFirstCorner;
};
} // namespace qmt6
