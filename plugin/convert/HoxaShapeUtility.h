#pragma once

#include "api/HDoubleArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HIntArray.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"

// Questions about one target item of a host blend-shape deformer that the
// API does not answer: whether live geometry feeds it, and which point
// offsets it stores for which vertices or control points. The caller sets
// the deformer and the three indices of the item before asking.
class HoxaShapeUtility
{
public:
    HFnBlendShapeDeformer mBlendShape;
    int mInputTargetIndex = 0;
    int mTargetGroupIndex = 0;
    int mTargetItemIndex = 0;

    // Whether the item's geometry input is connected.
    bool HasTargetConnection(HStatus* status) const;
    // The item's stored point offsets and component list.
    HStatus GetData(HDoubleArray& points, HStringArray& components) const;
    // The first index range between brackets of a component text
    // ("[3]" or "[3:7]").
    static void GetRange(const HString& text, int& first, int& last);
    // Offsets and vertex indices of a mesh target.
    HStatus GetBlendTargetData(HDoubleArray& points, HIntArray& indices) const;
    // Offsets and control-point indices (u + v * uCount) of a surface target.
    HStatus GetBlendTargetData(HDoubleArray& points, HIntArray& indices, int uCount, int vCount) const;

private:
    // The deformer and the item's attribute path, for a command.
    HString ItemPath(const char* attribute) const;
};
