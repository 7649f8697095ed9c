#pragma once

#include <string>
#include <string_view>
#include <vector>

// One free-form surface block: "surf s0 s1 t0 t1 v1 v2 ..." with its "parm"
// statements up to "end", and the free-form state ("cstype", "deg") that
// was current at its "surf".
class VObjSurf
{
public:
    // "cstype": the word after an optional "rat".
    enum ECurveType
    {
        eNone = 0,
        eBasisMatrix = 1, // "bmatrix"
        eBezier = 2,      // "bezier"
        eBSpline = 3,     // "bspline"
        eCardinal = 4,    // "cardinal"
        eTaylor = 5       // "taylor"
    };

    VObjSurf(ECurveType type, bool rational, int degreeU, int degreeV, int material)
        : mCurveType(type), mMaterial(material), mRational(rational), mDegreeU(degreeU), mDegreeV(degreeV)
    {
    }

    const std::string& GetGroupName() const { return mGroupName; }

    // "parm u ..." / "parm v ...": appends the knot values of the direction
    // ('u' or 'v'); another direction adds nothing.
    void AddParms(char direction, const std::vector<double>& values);

    // The group ("g") current at the block's end; names the node.
    std::string mGroupName;
    ECurveType mCurveType;
    // The material slot current at "surf", -1 for none.
    int mMaterial;
    bool mRational;
    int mDegreeU;
    int mDegreeV;
    // The parameter ranges of "surf"; kept, used by nothing.
    double mS0 = 0.0;
    double mS1 = 0.0;
    double mT0 = 0.0;
    double mT1 = 0.0;
    // 0-based position indices, u varying fastest.
    std::vector<int> mControlPoints;
    std::vector<double> mUParameters;
    std::vector<double> mVParameters;
};
