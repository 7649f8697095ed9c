#pragma once

#include <string>

#include "base/math/VQmtXMatrix.h"

struct VColladaController;
struct VColladaGeometry;
struct VColladaTransform;

// The frame in which an element's numbers are written: the unit (metres per
// unit) and the up axis ("up_axis": 1 X_UP, 2 Y_UP, 3 Z_UP) of the nearest
// "asset" that gives them, the element's own or that of an element above it
// in its document.
struct VColladaFrame
{
    double mMeter = 1.0;
    int mUpAxis = 2;
};

// The change from the frame of an element to the frame of the document that
// is read (the main document's "asset"): a uniform scale by the ratio of the
// units and a quarter turn between the up axes. Axes map as Collada defines
// them: Y_UP has X right and Z towards the viewer; Z_UP has X right and -Y
// towards the viewer; X_UP has -Y right and Z towards the viewer.
//
// Points scale and turn; directions only turn; a transform of the element's
// frame is conjugated (C T C^-1), so that a node placed in its own unit is
// placed as far in the document's.
class VColladaFrameChange
{
public:
    VColladaFrameChange() = default;
    VColladaFrameChange(const VColladaFrame& from, const VColladaFrame& to);

    bool IsIdentity() const { return !IsScaled() && !IsTurned(); }
    bool IsScaled() const { return mScale != 1.0; }
    bool IsTurned() const { return mTurned; }
    double GetScale() const { return mScale; }

    // The name of an up axis value ("Z_UP").
    static std::string AxisName(int upAxis);

    // A point (three values), in place.
    void Point(double* v) const;
    // A direction (three values), in place: turned, not scaled.
    void Direction(double* v) const;
    // A transform element of a node ("translate", "rotate", "scale",
    // "matrix", "lookat", "skew"), conjugated in place.
    void Transform(VColladaTransform& transform) const;
    // A matrix of the element's frame (translation in row 3), conjugated.
    void Matrix(VQmtXMatrix& matrix) const;
    // The positions and normals (by vertex and by corner) of a geometry.
    void Geometry(VColladaGeometry& geometry) const;
    // The bind shape and inverse bind matrices of a skin.
    void Controller(VColladaController& controller) const;

private:
    // A 4x4 matrix written row by row, translation in the fourth column.
    void RowMajor(double* m) const;

    double mScale = 1.0;
    bool mTurned = false;
    double mTurn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
