#pragma once

#include "base/math/VQmtMatrix.h"

class VQmtNode;
class VQmtScene;

// Orientation of a scene's axes: which axis points up, which to the front,
// and the remaining (coordinate) axis whose sign gives the handedness.
class VQmtAxisSystem
{
public:
    // 1 = X, 2 = Y, 3 = Z; negated for the negative direction.
    enum eUpVector : int
    {
        XAxis = 1,
        YAxis = 2,
        ZAxis = 3
    };

    // Of the two axes left after the up axis, in the order X, Y, Z: even
    // picks the first, odd the second. Negated for the negative direction.
    enum eFrontVector : int
    {
        ParityEven = 1,
        ParityOdd = 2
    };

    enum eCoorSystem : int
    {
        RightHanded = 0,
        LeftHanded = 1
    };

    enum ePreDefinedAxisSystem : int
    {
        eHoxaZUp = 0,
        eHoxaYUp = 1,
        eSolvane = 2,
        ePoseturner = 3,
        eOpenGL = 4,
        eDirectX = 5,
        eLightwave = 6
    };

    // An up value outside +-1..3, a front value outside +-1..2 or a
    // handedness other than 0 and 1 gives the Poseturner axes.
    VQmtAxisSystem(eUpVector up, eFrontVector front, eCoorSystem handedness);
    // A number outside 0..6 gives the Poseturner axes.
    VQmtAxisSystem(ePreDefinedAxisSystem preset);
    VQmtAxisSystem(const VQmtAxisSystem& other);
    VQmtAxisSystem& operator=(const VQmtAxisSystem& other);
    virtual ~VQmtAxisSystem();

    bool operator==(const VQmtAxisSystem& other) const;
    bool operator!=(const VQmtAxisSystem& other) const { return !(*this == other); }

    // The positive up vector (1, 2 or 3); the direction goes into sign.
    eUpVector GetUpVector(int& sign) const;
    eCoorSystem GetCoorSystem() const;

    // Fills the upper 3x3 block and the translation row of matrix with the
    // transform that carries row-vector points written in source into this
    // system. The fourth column is left as the caller set it.
    void GetConversionMatrix(const VQmtAxisSystem& source, VQmtMatrix& matrix) const;

    // The six fields in the order up axis, up sign, front axis, front sign,
    // coordinate axis, coordinate sign.
    void GetFields(int fields[6]) const;
    // Takes six fields in the order of GetFields when they describe an axis
    // system (axes a permutation of 0, 1, 2 and signs +1 or -1); otherwise
    // returns false and leaves this system unchanged.
    bool SetFields(const int fields[6]);
    static bool AreValidFields(const int fields[6]);

    // Scene conversion (defined in VQmtAxisSystemConversion.cpp).
    // Converts what lies below node from source into this system: the
    // direct children's translations (values and curves of every take),
    // rotations, pre-rotations, rotation offsets and translation limits
    // (skipped in root mode, where a conversion root carries the turn), and
    // the up vectors of cameras anywhere below.
    void ConvertChildren(VQmtNode* node, const VQmtAxisSystem& source, bool rootMode) const;
    void ConvertChildren(VQmtNode* node, const VQmtAxisSystem& source) const;
    // Converts the whole scene from the axis system recorded in its global
    // settings into this one: the scene root's children, cameras and skin
    // clusters below it and the global matrices of every pose; the global
    // settings then hold this system. Nothing happens for a null scene or
    // when the scene already has this system.
    void ConvertScene(VQmtScene* scene) const;
    // The same carried by a conversion root (a node named with the
    // conversion-root prefix) instead: the root gets the rotation, only
    // cameras and clusters below it change. Nothing happens for any other
    // node.
    void ConvertScene(VQmtScene* scene, VQmtNode* rootNode) const;

    static const VQmtAxisSystem HoxaZUp;
    static const VQmtAxisSystem HoxaYUp;
    static const VQmtAxisSystem Solvane;
    static const VQmtAxisSystem Poseturner;
    static const VQmtAxisSystem OpenGL;
    static const VQmtAxisSystem DirectX;
    static const VQmtAxisSystem Lightwave;

private:
    // The signed unit vectors of the coordinate, up and front axes as rows.
    VQmtMatrix GetBasis() const;
    void Build(int up, int front, int handedness);

    int mUpAxis;
    int mUpSign;
    int mFrontAxis;
    int mFrontSign;
    int mCoorAxis;
    int mCoorSign;
};
