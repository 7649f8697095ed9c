#pragma once

#include "api/HObjectArray.h"
#include "api/HStatus.h"

#include <vector>

// Trim boundaries for HFnNurbsSurface::trimWithBoundaries: each boundary
// is a closed loop of 2D curve data objects; the first is the outer one.
class HTrimBoundaryArray
{
public:
    unsigned int length() const { return static_cast<unsigned int>(mBoundaries.size()); }
    HStatus append(const HObjectArray& boundary)
    {
        mBoundaries.push_back(boundary);
        return HStatus::kSuccess;
    }
    HStatus clear()
    {
        mBoundaries.clear();
        return HStatus::kSuccess;
    }
    // An empty array for an index past the end.
    const HObjectArray& operator[](unsigned int index) const
    {
        static const HObjectArray empty;
        return index < mBoundaries.size() ? mBoundaries[index] : empty;
    }

private:
    std::vector<HObjectArray> mBoundaries;
};
