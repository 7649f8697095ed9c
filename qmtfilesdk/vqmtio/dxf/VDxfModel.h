#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmtio/dxf/VDxfEntityList.h"

// What the DXF parser collected of a file: the layer table, the blocks and
// the entities of the ENTITIES section that carry or place surfaces. All
// positions are the file's own (x, y, z); nothing here knows the scene.
//
// Colours are the file's colour numbers (group 62): 1 to 255 a colour of
// the palette, 0 "by block", 256 "by layer"; kNoColor when the group is
// absent. Layer colours are negative for a layer that is off.

// A "VERTEX" of a POLYLINE.
struct VDxfVertex
{
    // 10, 20, 30
    double mPosition[3] = {0.0, 0.0, 0.0};
    // 70: 192 a point of a polyface mesh, 128 one of its faces.
    int mFlags = 0;
    // 62
    int mColor = -1;
    // 71 to 74: a face's corners, 1-based point numbers (negative for an
    // invisible edge), 0 for none.
    int mCorners[4] = {0, 0, 0, 0};
    // 8: the index of its name in VDxfModel::mVertexLayers, -1 when not
    // given. A polyface has as many vertices as points and faces: a name
    // of their own would make each several times larger.
    int mLayer = -1;
};

// What only POLYLINE and INSERT entities hold. It is kept apart from the
// entity so that a 3DFACE, of which a file may hold millions, stays small.
struct VDxfEntityDetail
{
    // POLYLINE: 70 (64 a polyface mesh; 16 a polygon mesh, closed in M
    // with 1, in N with 32), 71 and 72 (a polygon mesh's M and N vertex
    // counts) and the vertices in file order.
    int mFlags = 0;
    int mCounts[2] = {0, 0};
    std::vector<VDxfVertex> mVertices;

    // INSERT: 2 the block, 10/20/30 the insertion point, 41/42/43 the
    // scaling, 50 the rotation about Z in degrees; 70 and 71 the columns
    // and rows of an array of copies (1 each, a single copy, when not
    // given), 44 and 45 the distances between columns and between rows,
    // along the insert's turned X and Y axes.
    std::string mBlock;
    double mPoint[3] = {0.0, 0.0, 0.0};
    double mScale[3] = {1.0, 1.0, 1.0};
    double mRotation = 0.0;
    int mColumns = 1;
    int mRows = 1;
    double mSpacing[2] = {0.0, 0.0};
    // The columns and rows of copies at places of their own: a count of 0
    // or below is one, and so are the copies of a distance of 0, which
    // would all lie at one place (a peer expands them once).
    int Columns() const { return mColumns > 1 && mSpacing[0] != 0.0 ? mColumns : 1; }
    int Rows() const { return mRows > 1 && mSpacing[1] != 0.0 ? mRows : 1; }
    long long Copies() const { return static_cast<long long>(Columns()) * Rows(); }
};

struct VDxfEntity
{
    enum EKind
    {
        ePolyline, // "POLYLINE" with its "VERTEX" entities
        eFace,     // "3DFACE"
        eInsert    // "INSERT"
    };
    static const int kNoColor = -1;

    EKind mKind = eFace;
    // 62
    int mColor = kNoColor;
    // The line of the entity's (0, keyword) pair.
    long mLine = 0;
    // 8: the layer, "0" when not given.
    std::string mLayer = "0";

    // 3DFACE: 10..13, 20..23, 30..33 (corners 0 to 3), and which corners
    // the file gave (bit k for a group of corner k): a writer may leave the
    // fourth out of a triangle.
    double mCorners[4][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    unsigned char mCornersGiven = 0;

    // The POLYLINE and INSERT groups, made on first write; an entity
    // without them reads the defaults.
    VDxfEntityDetail& Detail()
    {
        if (!mDetail)
            mDetail.reset(new VDxfEntityDetail());
        return *mDetail;
    }
    const VDxfEntityDetail& Detail() const
    {
        static const VDxfEntityDetail kDefaults;
        return mDetail ? *mDetail : kDefaults;
    }

private:
    std::unique_ptr<VDxfEntityDetail> mDetail;
};

typedef VDxfEntityList<VDxfEntity> VDxfEntities;

// The entities of a kind that the ENTITIES section or a block holds and
// the reader does not import (LINE, TEXT, ...).
struct VDxfSkippedKind
{
    // The keyword of the (0, keyword) pair, at most kMaxKindName bytes.
    std::string mName;
    long mCount = 0;
    // The line of the first of them.
    long mFirstLine = 0;
};

struct VDxfBlock
{
    // 2
    std::string mName;
    // 10, 20, 30
    double mBase[3] = {0.0, 0.0, 0.0};
    long mLine = 0;
    VDxfEntities mEntities;
    // The entities of the block not imported, as those of the section.
    std::vector<VDxfSkippedKind> mSkippedKinds;
    long mOtherSkipped = 0;
};

struct VDxfLayer
{
    // 2
    std::string mName;
    // 62: negative when the layer is off; 0 when not given.
    int mColor = 0;
};

class VDxfModel
{
public:
    // A name of the file as messages show it: at most kMaxKindName bytes,
    // control characters as "?".
    static std::string Printable(const std::string& name)
    {
        std::string shown = name.substr(0, kMaxKindName);
        for (char& c : shown)
            c = static_cast<unsigned char>(c) < 32 ? '?' : c;
        return shown;
    }

    // The most kinds of entities not imported that are named one by one,
    // and the most bytes of a kind's name kept; the rest are counted
    // together.
    static const size_t kMaxSkippedKinds = 32;
    static const size_t kMaxKindName = 64;

    std::vector<VDxfLayer> mLayers;
    // The layer names that VERTEX entities give (VDxfVertex::mLayer), each once.
    std::vector<std::string> mVertexLayers;
    std::vector<VDxfBlock> mBlocks;
    // Block names (exact, with case) to the first block of the name.
    std::unordered_map<std::string, size_t> mBlockIndex;
    // The ENTITIES section, when the file has one.
    bool mHasEntities = false;
    VDxfEntities mEntities;
    // The entities of the ENTITIES section not imported: the first
    // kMaxSkippedKinds kinds in the order met, and the count of the others.
    std::vector<VDxfSkippedKind> mSkippedKinds;
    long mOtherSkipped = 0;
};
