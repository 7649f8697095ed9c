/*
 * Numbers the kinds of typed data. HFnDoubleArrayData, for one, tags its values with kDoubleArray
 * from this list and checks for that tag before reading or changing an object.
 */
#pragma once

// Kinds of typed data.
class HFnData
{
public:
    enum Type
    {
        kInvalid = 0,
        kNumeric = 1,
        kPlugin = 2,
        kPluginGeometry = 3,
        kString = 4,
        kMatrix = 5,
        kStringArray = 6,
        kDoubleArray = 7,
        kIntArray = 8,
        kPointArray = 9,
        kVectorArray = 10,
        kComponentList = 11,
        kMesh = 12,
        kLattice = 13,
        kNurbsCurve = 14,
        kNurbsSurface = 15,
        kSphere = 16,
        kDynArrayAttrs = 17,
        kDynSweptGeometry = 18,
        kSubdSurface = 19,
        kLast = 20
    };
};
