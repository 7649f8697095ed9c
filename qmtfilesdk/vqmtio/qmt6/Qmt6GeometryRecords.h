#pragma once

#include "scene/geometry/VQmtLayerElement.h"

#include <vector>

class VQmtGeometry;
class VQmtLayerElementNormal;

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
