#include "vqmtio/dxf/VDxfSceneBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "base/core/VName.h"
#include "base/math/qmtVectorTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/dxf/VDxfColorTable.h"

namespace {
typedef VQmtLayerElement DxfElement;

std::string DxfLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The scene point of a DXF position.
VQmtVector4 DxfPoint(const double* position)
{
    return VQmtVector4(position[0], position[2], -position[1], 1.0);
}

// Points closer than this in each coordinate are equal (as VQmtVector4
// compares them).
const double kDxfWeldTolerance = 1e-6;

// A corner of a polyface face: the point number it names (from 1) and the
// scene point there. Corners are equal when they name one point or points
// at exactly one place: a polyface names its points, so points apart by
// less than the tolerance of a 3DFACE's corners are still corners of a
// small face.
struct DxfPolyfaceCorner
{
    long long mNumber;
    VQmtVector4 mPoint;
    bool operator==(const DxfPolyfaceCorner& other) const
    {
        return mNumber == other.mNumber ||
               (mPoint[0] == other.mPoint[0] && mPoint[1] == other.mPoint[1] && mPoint[2] == other.mPoint[2]);
    }
};

const VQmtVector4& DxfCornerPoint(const VQmtVector4& corner)
{
    return corner;
}

const VQmtVector4& DxfCornerPoint(const DxfPolyfaceCorner& corner)
{
    return corner.mPoint;
}

// A face as the polygon of its distinct corners: neighbours that are equal
// are merged, the last corner with the first too, so that a triangle
// written as a face of four corners with one repeated stays a triangle. The
// number of corners left, moved to the front; 0 when fewer than three are
// left or a corner still comes back (a, b, a, c bounds no area).
template <class Corner>
int DxfDistinctCorners(Corner* corners, int count)
{
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        if (kept == 0 || !(corners[k] == corners[kept - 1]))
            corners[kept++] = corners[k];
    }
    while (kept > 1 && corners[kept - 1] == corners[0])
        --kept;
    if (kept < 3)
        return 0;
    for (int i = 0; i < kept; ++i) {
        for (int j = i + 1; j < kept; ++j) {
            if (corners[i] == corners[j])
                return 0;
        }
    }
    return kept;
}

// The distinct corners of a face (as DxfDistinctCorners) when they bound an
// area; 0 when fewer than three are left or they all lie on one line. On
// the line means that at no corner of any three of them do the two sides
// from it make an angle that the rounding of its computation could give
// sides along one line (the cross product of two sides is exact to within
// a few units of the last place of the product of their lengths). Every
// three corners and each corner of them are looked at, so the answer
// depends on the points alone, not on which corner comes first; a thin
// face, long and narrow, still bounds an area. Corner is a point, or
// anything with the point it stands for in mPoint and == comparing those.
template <class Corner>
int DxfAreaCorners(Corner* corners, int count)
{
    count = DxfDistinctCorners(corners, count);
    if (count < 3)
        return 0;
    // The corners relative to the first, measured by the longest distance
    // between two of them, so that no product of coordinates overflows.
    VQmtVector4 at[4];
    double longest = 0.0;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const VQmtVector4 side = DxfCornerPoint(corners[j]) - DxfCornerPoint(corners[i]);
            longest = std::max(longest, std::hypot(side[0], side[1], side[2]));
        }
    }
    if (!(longest > 0.0) || !std::isfinite(longest))
        return 0;
    for (int i = 0; i < count; ++i) {
        at[i] = DxfCornerPoint(corners[i]) - DxfCornerPoint(corners[0]);
        for (int c = 0; c < 3; ++c)
            at[i][c] /= longest;
    }
    double distance[4][4] = {};
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const VQmtVector4 side = at[j] - at[i];
            distance[i][j] = distance[j][i] = std::hypot(side[0], side[1], side[2]);
        }
    }
    const double kRounding = 16.0 * std::numeric_limits<double>::epsilon();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            for (int k = j + 1; k < count; ++k) {
                const VQmtVector4 normal = (at[j] - at[i]).CrossProduct(at[k] - at[i]);
                const double twiceArea = std::hypot(normal[0], normal[1], normal[2]);
                const double sides = std::min({distance[i][j] * distance[i][k], distance[j][i] * distance[j][k],
                                               distance[k][i] * distance[k][j]});
                if (twiceArea > kRounding * sides)
                    return count;
            }
        }
    }
    return 0;
}

// Counts of what inserts make stop at 2^60: no count of a hostile file
// overflows.
const int64_t kDxfCountLimit = int64_t(1) << 60;

int64_t DxfSaturatedAdd(int64_t a, int64_t b)
{
    return a > kDxfCountLimit - b ? kDxfCountLimit : a + b;
}

int64_t DxfSaturatedTimes(int64_t count, int64_t times)
{
    return times > 0 && count > kDxfCountLimit / times ? kDxfCountLimit : count * times;
}

// Points equal as VQmtVector4 compares them (each coordinate within
// kDxfWeldTolerance) lie in the same cell of this size or, when they are
// near a cell's side, in the neighbouring one.
const double kDxfWeldCellsPerUnit = 62500.0;
// Beyond this, neighbouring doubles lie more than the tolerance apart:
// equal means the same double there.
const double kDxfWeldExactFrom = 1e12;

struct DxfWeldAxis
{
    int64_t mCell;
    // Whether an equal value may lie in the cell below or above.
    bool mLower;
    bool mUpper;
};

DxfWeldAxis DxfWeldCell(double value)
{
    if (!(std::fabs(value) < kDxfWeldExactFrom)) {
        // The bits are the cell: no neighbour holds an equal value.
        int64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return {bits, false, false};
    }
    const double scaled = value * kDxfWeldCellsPerUnit;
    const double cell = std::floor(scaled);
    // The tolerance in cells, with room for the rounding of the product
    // (a few units in its last place).
    const double reach = kDxfWeldTolerance * kDxfWeldCellsPerUnit + std::fabs(scaled) * 0x1p-50 + 1e-9;
    return {static_cast<int64_t>(cell), scaled - cell <= reach, cell + 1.0 - scaled <= reach};
}

struct DxfCellKey
{
    int64_t mCell[3];
    bool operator==(const DxfCellKey& other) const
    {
        return mCell[0] == other.mCell[0] && mCell[1] == other.mCell[1] && mCell[2] == other.mCell[2];
    }
};

uint64_t DxfCellHash(const DxfCellKey& key)
{
    uint64_t hash = 1469598103934665603ULL;
    for (int64_t cell : key.mCell)
        hash = (hash ^ static_cast<uint64_t>(cell)) * 1099511628211ULL;
    hash ^= hash >> 32;
    hash *= 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
}

// The points of a group by weld cell: an open-addressed table of the cells
// that hold points, each with the last point put in it; the points of a
// cell are chained from there, so a point costs no allocation of its own.
class DxfWeldCells
{
public:
    void Add(const VQmtVector4& point, int index)
    {
        const DxfCellKey key = {
            {DxfWeldCell(point[0]).mCell, DxfWeldCell(point[1]).mCell, DxfWeldCell(point[2]).mCell}};
        if ((mUsed + 1) * 2 > mSlots.size())
            Grow();
        Slot& slot = mSlots[Find(key)];
        if (slot.mLast < 0) {
            slot.mKey = key;
            ++mUsed;
        }
        if (mPrevious.size() <= static_cast<size_t>(index))
            mPrevious.resize(static_cast<size_t>(index) + 1, -1);
        mPrevious[static_cast<size_t>(index)] = slot.mLast;
        slot.mLast = index;
    }

    // The first of the points equal to point, -1 for none.
    int FindEqual(const VQmtVector4& point, const std::vector<VQmtVector4>& points) const
    {
        if (mUsed == 0)
            return -1;
        const DxfWeldAxis axes[3] = {DxfWeldCell(point[0]), DxfWeldCell(point[1]), DxfWeldCell(point[2])};
        int found = -1;
        for (int dx = -1; dx <= 1; ++dx) {
            if (!Reaches(axes[0], dx))
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                if (!Reaches(axes[1], dy))
                    continue;
                for (int dz = -1; dz <= 1; ++dz) {
                    if (!Reaches(axes[2], dz))
                        continue;
                    const DxfCellKey near = {{axes[0].mCell + dx, axes[1].mCell + dy, axes[2].mCell + dz}};
                    const Slot& slot = mSlots[Find(near)];
                    for (int index = slot.mLast; index >= 0; index = mPrevious[static_cast<size_t>(index)]) {
                        if ((found < 0 || index < found) && points[static_cast<size_t>(index)] == point)
                            found = index;
                    }
                }
            }
        }
        return found;
    }

private:
    struct Slot
    {
        DxfCellKey mKey = {{0, 0, 0}};
        int mLast = -1;
    };

    static bool Reaches(const DxfWeldAxis& axis, int step)
    {
        return step == 0 || (step < 0 ? axis.mLower : axis.mUpper);
    }

    // The slot of key, or the empty slot where it would go.
    size_t Find(const DxfCellKey& key) const
    {
        const size_t mask = mSlots.size() - 1;
        for (size_t at = static_cast<size_t>(DxfCellHash(key)) & mask;; at = (at + 1) & mask) {
            const Slot& slot = mSlots[at];
            if (slot.mLast < 0 || slot.mKey == key)
                return at;
        }
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(mSlots);
        mSlots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        for (const Slot& slot : old) {
            if (slot.mLast >= 0)
                mSlots[Find(slot.mKey)] = slot;
        }
    }

    std::vector<Slot> mSlots;
    size_t mUsed = 0;
    // Per point, the point put before it in its cell (-1 for none).
    std::vector<int> mPrevious;
};
} // namespace

struct VDxfSceneBuilder::Group
{
    std::vector<VQmtVector4> mPoints;
    // Per face: corner count, colour, corner point indices.
    std::vector<int> mFaces;
    // Some face has a colour above 0.
    bool mColored = false;
    // The points by weld cell, for welding: the first mIndexed points. They
    // are put there only when a face welds, so that a group without welded
    // faces (a polyface mesh) costs no index.
    DxfWeldCells mCells;
    size_t mIndexed = 0;

    // A point that later faces may weld to.
    int PutPoint(const VQmtVector4& point)
    {
        const int index = static_cast<int>(mPoints.size());
        mPoints.push_back(point);
        return index;
    }

    // With weld, the first point equal to point when there is one.
    int AddPoint(const VQmtVector4& point, bool weld)
    {
        if (!weld)
            return PutPoint(point);
        // The cells give the first equal point whatever the order in which
        // points were put there.
        for (; mIndexed < mPoints.size(); ++mIndexed)
            mCells.Add(mPoints[mIndexed], static_cast<int>(mIndexed));
        const int found = mCells.FindEqual(point, mPoints);
        if (found >= 0)
            return found;
        const int index = PutPoint(point);
        mCells.Add(point, index);
        ++mIndexed;
        return index;
    }
};

VDxfSceneBuilder::VDxfSceneBuilder(VQmtScene& scene, const VDxfModel& model, EDerivation derivation, bool weldVertices)
    : mScene(scene), mModel(model), mDerivation(derivation), mWeldVertices(weldVertices)
{
    for (const VDxfLayer& layer : model.mLayers)
        mLayerColors.emplace(DxfLower(layer.mName), layer.mColor);
}

int VDxfSceneBuilder::LayerColor(const std::string& layer) const
{
    const auto found = mLayerColors.find(DxfLower(layer.empty() ? std::string("0") : layer));
    return found == mLayerColors.end() ? 0 : found->second;
}

int VDxfSceneBuilder::ResolveColor(int color, const std::string& layer, int blockColor) const
{
    if (color >= 1 && color <= 255)
        return color;
    if (color == 0 && blockColor >= 1 && blockColor <= 255)
        return blockColor;
    const int layerColor = std::abs(LayerColor(layer));
    return layerColor >= 1 && layerColor <= 255 ? layerColor : 0;
}

// ---- Insert checks --------------------------------------------------------------

bool VDxfSceneBuilder::MeasureBlock(size_t block, int depth, long line)
{
    const VDxfBlock& entry = mModel.mBlocks[block];
    if (mBlockState[block] == 1) {
        mError =
            "line " + std::to_string(line) + ": the block \"" + VDxfModel::Printable(entry.mName) + "\" inserts itself";
        return false;
    }
    // Its own level and those of the blocks it inserts, below the depth
    // at which it is inserted here.
    if (depth + (mBlockState[block] == 2 ? mBlockHeight[block] - 1 : 0) > kMaxInsertDepth) {
        mError = "line " + std::to_string(line) + ": blocks are inserted more than " + std::to_string(kMaxInsertDepth) +
                 " levels deep (an INSERT of a block that inserts another, and so on), more than this reader "
                 "nests: the file is refused";
        mRefused = true;
        return false;
    }
    if (mBlockState[block] == 2)
        return true;
    mBlockState[block] = 1;
    int64_t points = 0;
    int64_t nodes = 1;
    int64_t meshes = 0;
    bool faces = false;
    int height = 1;
    for (const VDxfEntity& entity : entry.mEntities) {
        if (entity.mKind == VDxfEntity::ePolyline) {
            points = DxfSaturatedAdd(points, static_cast<int64_t>(entity.Detail().mVertices.size()));
            faces = true;
        } else if (entity.mKind == VDxfEntity::eFace) {
            points = DxfSaturatedAdd(points, 4);
            faces = true;
        } else {
            const auto found = mModel.mBlockIndex.find(entity.Detail().mBlock);
            if (found == mModel.mBlockIndex.end())
                continue;
            if (!MeasureBlock(found->second, depth + 1, entity.mLine))
                return false;
            const int64_t copies = entity.Detail().Copies();
            points = DxfSaturatedAdd(points, DxfSaturatedTimes(mBlockPoints[found->second], copies));
            nodes = DxfSaturatedAdd(nodes, DxfSaturatedTimes(mBlockNodes[found->second], copies));
            meshes = DxfSaturatedAdd(meshes, DxfSaturatedTimes(mBlockMeshes[found->second], copies));
            height = std::max(height, mBlockHeight[found->second] + 1);
        }
    }
    mBlockHeight[block] = height;
    mBlockPoints[block] = points;
    mBlockNodes[block] = nodes;
    mBlockMeshes[block] = DxfSaturatedAdd(meshes, faces ? 1 : 0);
    mBlockState[block] = 2;
    return true;
}

std::string VDxfSceneBuilder::InsertNamed(const VDxfEntity& insert, size_t block) const
{
    const VDxfBlock& entry = mModel.mBlocks[block];
    return "the INSERT on line " + std::to_string(insert.mLine) + " of the block \"" +
           VDxfModel::Printable(entry.mName) + "\" (its BLOCK on line " + std::to_string(entry.mLine) + ")";
}

int64_t VDxfSceneBuilder::InsertBytes(int64_t nodes, int64_t meshes, int64_t points)
{
    // Saturated, so that no count of a hostile file overflows.
    const auto cost = [](int64_t count, int64_t each) {
        return count > std::numeric_limits<int64_t>::max() / each ? std::numeric_limits<int64_t>::max() : count * each;
    };
    return DxfSaturatedAdd(DxfSaturatedAdd(cost(nodes, kNodeBytes), cost(meshes, kMeshBytes)),
                           cost(points, kPointBytes));
}

bool VDxfSceneBuilder::CheckInserts()
{
    mBlockState.assign(mModel.mBlocks.size(), 0);
    mBlockPoints.assign(mModel.mBlocks.size(), 0);
    mBlockNodes.assign(mModel.mBlocks.size(), 0);
    mBlockMeshes.assign(mModel.mBlocks.size(), 0);
    mBlockHeight.assign(mModel.mBlocks.size(), 0);

    int64_t points = 0;
    int64_t nodes = 0;
    int64_t meshes = 0;
    long inserts = 0;
    // The INSERT of the section that takes the most memory, for the reason
    // of a refusal.
    const VDxfEntity* largest = nullptr;
    size_t largestBlock = 0;
    int64_t largestBytes = 0;
    for (const VDxfEntity& entity : mModel.mEntities) {
        if (entity.mKind != VDxfEntity::eInsert)
            continue;
        const auto found = mModel.mBlockIndex.find(entity.Detail().mBlock);
        if (found == mModel.mBlockIndex.end())
            continue;
        if (!MeasureBlock(found->second, 1, entity.mLine))
            return false;
        ++inserts;
        const size_t block = found->second;
        const int64_t copies = entity.Detail().Copies();
        const int64_t entityNodes = DxfSaturatedTimes(mBlockNodes[block], copies);
        const int64_t entityMeshes = DxfSaturatedTimes(mBlockMeshes[block], copies);
        const int64_t entityPoints = DxfSaturatedTimes(mBlockPoints[block], copies);
        points = DxfSaturatedAdd(points, entityPoints);
        nodes = DxfSaturatedAdd(nodes, entityNodes);
        meshes = DxfSaturatedAdd(meshes, entityMeshes);
        const int64_t bytes = InsertBytes(entityNodes, entityMeshes, entityPoints);
        if (largest == nullptr || bytes > largestBytes) {
            largest = &entity;
            largestBlock = block;
            largestBytes = bytes;
        }
    }
    const int64_t bytes = InsertBytes(nodes, meshes, points);
    if (bytes <= kMaxInsertBytes)
        return true;
    const auto megabytes = [](int64_t count) { return std::to_string((count + (1 << 20) - 1) >> 20); };
    const int64_t copies = largest->Detail().Copies();
    const std::string culprit = InsertNamed(*largest, largestBlock) +
                                (copies > 1 ? ", an array of " + std::to_string(copies) + " copies," : "");
    const std::string made = std::to_string(DxfSaturatedTimes(mBlockNodes[largestBlock], copies)) + " nodes and " +
                             std::to_string(DxfSaturatedTimes(mBlockMeshes[largestBlock], copies)) + " meshes of " +
                             std::to_string(DxfSaturatedTimes(mBlockPoints[largestBlock], copies)) + " points";
    const std::string limit = ", more than the " + megabytes(kMaxInsertBytes) +
                              " MB of memory that inserts may take: the file is refused";
    if (largestBytes == bytes)
        mError = culprit + " would make " + made + ", about " + megabytes(bytes) + " MB" + limit;
    else
        mError = "the " + std::to_string(inserts) + " INSERT entities of the ENTITIES section would make " +
                 std::to_string(nodes) + " nodes and " + std::to_string(meshes) + " meshes of " +
                 std::to_string(points) + " points, about " + megabytes(bytes) + " MB" + limit + " (the most, " +
                 made + ", " + culprit + ")";
    mRefused = true;
    return false;
}

void VDxfSceneBuilder::CountLeftOut()
{
    typedef LeftOut Count;
    Count faces;
    Count polyfaceFaces = mSectionPolyfaceFaces;
    Count unnamed;
    // Blocks the file does not define, in the order first met.
    std::vector<std::pair<std::string, Count>> missing;
    std::unordered_map<std::string, size_t> missingIndex;
    auto survey = [&](const VDxfEntities& entities, bool section) {
        for (const VDxfEntity& entity : entities) {
            if (entity.mKind == VDxfEntity::eFace) {
                VQmtVector4 corners[4];
                if (FaceCorners(entity, corners) == 0)
                    faces.Add(entity.mLine);
            } else if (entity.mKind == VDxfEntity::ePolyline) {
                if (section)
                    continue;
                const VDxfEntityDetail& detail = entity.Detail();
                if ((detail.mFlags & 16) != 0 && (detail.mFlags & 64) == 0)
                    continue;
                const std::vector<VQmtVector4> points = PolyfacePoints(detail);
                for (const VDxfVertex& vertex : detail.mVertices) {
                    long long c[4];
                    if (vertex.mFlags == 128 && PolyfaceCorners(vertex, points, c) == 0)
                        polyfaceFaces.Add(entity.mLine);
                }
            } else if (entity.Detail().mBlock.empty()) {
                unnamed.Add(entity.mLine);
            } else if (mModel.mBlockIndex.find(entity.Detail().mBlock) == mModel.mBlockIndex.end()) {
                const auto found = missingIndex.emplace(entity.Detail().mBlock, missing.size());
                if (found.second)
                    missing.emplace_back(entity.Detail().mBlock, Count());
                missing[found.first->second].second.Add(entity.mLine);
            }
        }
    };
    survey(mModel.mEntities, true);
    for (size_t b = 0; b < mModel.mBlocks.size(); ++b) {
        if (mBlockState[b] == 2)
            survey(mModel.mBlocks[b].mEntities, false);
    }
    auto first = [](const Count& count) {
        return (count.mCount == 1 ? " on line " : ", the first on line ") + std::to_string(count.mFirst);
    };
    auto leftOut = [](const Count& count) { return count.mCount == 1 ? "; it is left out" : "; they are left out"; };
    if (faces.mCount > 0)
        mWarnings.push_back(std::to_string(faces.mCount) +
                            (faces.mCount == 1 ? " 3DFACE entity has" : " 3DFACE entities have") +
                            " fewer than three distinct corners or no area" + first(faces) + leftOut(faces));
    if (polyfaceFaces.mCount > 0)
        mWarnings.push_back(
            std::to_string(polyfaceFaces.mCount) +
            (polyfaceFaces.mCount == 1 ? " face of a polyface POLYLINE names" : " faces of polyface POLYLINEs name") +
            " fewer than three distinct points, points of no area or a point the polyface does not have" +
            (polyfaceFaces.mCount == 1 ? ", in the POLYLINE on line " : ", the first in the POLYLINE on line ") +
            std::to_string(polyfaceFaces.mFirst) + leftOut(polyfaceFaces));
    if (unnamed.mCount > 0)
        mWarnings.push_back(std::to_string(unnamed.mCount) +
                            (unnamed.mCount == 1 ? " INSERT entity names" : " INSERT entities name") + " no block" +
                            first(unnamed) + leftOut(unnamed));
    // Every name up to a bound, then the rest together: a file may name
    // many blocks it lacks.
    const size_t kNamed = 16;
    long others = 0;
    for (size_t i = 0; i < missing.size(); ++i) {
        const Count& count = missing[i].second;
        if (i >= kNamed) {
            others += count.mCount;
            continue;
        }
        const std::string name = VDxfModel::Printable(missing[i].first);
        mWarnings.push_back((count.mCount == 1 ? "the INSERT" : std::to_string(count.mCount) + " INSERT entities") +
                            first(count) + (count.mCount == 1 ? " names" : ", name") + " the block \"" + name +
                            "\", which the file does not define" + leftOut(count));
    }
    if (others > 0)
        mWarnings.push_back(std::to_string(others) + " more INSERT entities name " +
                            std::to_string(missing.size() - kNamed) +
                            " other blocks the file does not define; they are left out");
}

void VDxfSceneBuilder::BlocksLeftOut(std::vector<VDxfSkippedKind>& kinds, long& others) const
{
    kinds.clear();
    others = 0;
    std::unordered_map<std::string, size_t> index;
    for (size_t b = 0; b < mModel.mBlocks.size() && b < mBlockState.size(); ++b) {
        if (mBlockState[b] != 2)
            continue;
        const VDxfBlock& block = mModel.mBlocks[b];
        others += block.mOtherSkipped;
        for (const VDxfSkippedKind& kind : block.mSkippedKinds) {
            const auto found = index.find(kind.mName);
            if (found != index.end()) {
                kinds[found->second].mCount += kind.mCount;
            } else if (kinds.size() == VDxfModel::kMaxSkippedKinds) {
                others += kind.mCount;
            } else {
                index.emplace(kind.mName, kinds.size());
                kinds.push_back(kind);
            }
        }
    }
}

// ---- Geometry -----------------------------------------------------------------------

void VDxfSceneBuilder::AddPolygonMesh(const VDxfEntity& entity, int color, Group& group) const
{
    const int base = static_cast<int>(group.mPoints.size());
    for (const VDxfVertex& vertex : entity.Detail().mVertices) {
        if ((vertex.mFlags & 64) == 0 || (vertex.mFlags & 128) != 0)
            continue;
        group.PutPoint(DxfPoint(vertex.mPosition));
    }
    // The M x N grid of points, N varying fastest; without as many points
    // as the counts say, no face.
    const long long m = entity.Detail().mCounts[0];
    const long long n = entity.Detail().mCounts[1];
    const long long count = static_cast<long long>(group.mPoints.size()) - base;
    if (m < 2 || n < 2 || m * n > count)
        return;
    const bool closedM = (entity.Detail().mFlags & 1) != 0;
    const bool closedN = (entity.Detail().mFlags & 32) != 0;
    const long long rows = closedM ? m : m - 1;
    const long long columns = closedN ? n : n - 1;
    if (color > 0)
        group.mColored = true;
    for (long long i = 0; i < rows; ++i) {
        for (long long j = 0; j < columns; ++j) {
            const long long i1 = (i + 1) % m;
            const long long j1 = (j + 1) % n;
            group.mFaces.push_back(4);
            group.mFaces.push_back(color);
            group.mFaces.push_back(static_cast<int>(base + i * n + j));
            group.mFaces.push_back(static_cast<int>(base + i1 * n + j));
            group.mFaces.push_back(static_cast<int>(base + i1 * n + j1));
            group.mFaces.push_back(static_cast<int>(base + i * n + j1));
        }
    }
}

std::vector<VQmtVector4> VDxfSceneBuilder::PolyfacePoints(const VDxfEntityDetail& polyline)
{
    std::vector<VQmtVector4> points;
    for (const VDxfVertex& vertex : polyline.mVertices) {
        if (vertex.mFlags == 192)
            points.push_back(DxfPoint(vertex.mPosition));
    }
    return points;
}

int VDxfSceneBuilder::PolyfaceCorners(const VDxfVertex& vertex, const std::vector<VQmtVector4>& points,
                                      long long* corners)
{
    // Corner numbers count from 1; a negative one (an invisible edge) names
    // the same point.
    DxfPolyfaceCorner face[4];
    for (int k = 0; k < 4; ++k)
        face[k].mNumber = std::llabs(vertex.mCorners[k]);
    if (face[0].mNumber == 0 || face[1].mNumber == 0 || face[2].mNumber == 0)
        return 0;
    const int given = face[3].mNumber == 0 ? 3 : 4;
    // A corner naming no point of this polyline leaves the face out.
    for (int k = 0; k < given; ++k) {
        if (face[k].mNumber > static_cast<long long>(points.size()))
            return 0;
        face[k].mPoint = points[static_cast<size_t>(face[k].mNumber - 1)];
    }
    // Corners at one place, or all on one line, are left out as those of a
    // 3DFACE are, whether they name one point or several.
    const int count = DxfAreaCorners(face, given);
    for (int k = 0; k < count; ++k)
        corners[k] = face[k].mNumber;
    return count;
}

void VDxfSceneBuilder::AddPolyline(const VDxfEntity& entity, int blockColor, Group& group, LeftOut* dropped) const
{
    const int polylineColor = ResolveColor(entity.mColor, entity.mLayer, blockColor);
    if ((entity.Detail().mFlags & 16) != 0 && (entity.Detail().mFlags & 64) == 0) {
        AddPolygonMesh(entity, polylineColor, group);
        return;
    }
    const long long base = static_cast<long long>(group.mPoints.size());
    const std::vector<VQmtVector4> points = PolyfacePoints(entity.Detail());
    for (const VQmtVector4& point : points) {
        // Polyface points are never joined, but later 3DFACE corners may
        // weld to them.
        group.PutPoint(point);
    }
    for (const VDxfVertex& vertex : entity.Detail().mVertices) {
        if (vertex.mFlags != 128)
            continue;
        long long c[4];
        const int corners = PolyfaceCorners(vertex, points, c);
        if (corners == 0) {
            if (dropped != nullptr)
                dropped->Add(entity.mLine);
            continue;
        }
        int color = polylineColor;
        if (vertex.mColor >= 1 && vertex.mColor <= 255)
            color = vertex.mColor;
        else if (vertex.mColor == 256)
            color = ResolveColor(256,
                                 vertex.mLayer < 0 ? entity.mLayer
                                                   : mModel.mVertexLayers[static_cast<size_t>(vertex.mLayer)],
                                 blockColor);
        if (color > 0)
            group.mColored = true;
        group.mFaces.push_back(corners);
        group.mFaces.push_back(color);
        for (int k = corners - 1; k >= 0; --k)
            group.mFaces.push_back(static_cast<int>(base + c[k] - 1));
    }
}

int VDxfSceneBuilder::FaceCorners(const VDxfEntity& entity, VQmtVector4* corners)
{
    // A corner the file leaves out is the one before it (a triangle's
    // fourth is its third), not the origin.
    for (int k = 0; k < 4; ++k)
        corners[k] = k > 0 && (entity.mCornersGiven & (1u << k)) == 0 ? corners[k - 1] : DxfPoint(entity.mCorners[k]);
    return DxfAreaCorners(corners, 4);
}

bool VDxfSceneBuilder::AddFace(const VDxfEntity& entity, int blockColor, Group& group) const
{
    VQmtVector4 corners[4];
    const int count = FaceCorners(entity, corners);
    if (count == 0)
        return false;
    const int color = ResolveColor(entity.mColor, entity.mLayer, blockColor);
    if (color > 0)
        group.mColored = true;
    group.mFaces.push_back(count);
    group.mFaces.push_back(color);
    for (int k = count - 1; k >= 0; --k)
        group.mFaces.push_back(group.AddPoint(corners[k], mWeldVertices));
    return true;
}

VQmtSurfaceLambert* VDxfSceneBuilder::MaterialOfColor(int color)
{
    if (color < 1 || color > 255)
        return nullptr;
    VQmtSurfaceLambert*& material = mMaterialByColor[color];
    if (material == nullptr) {
        const std::string name = "Material" + std::to_string(mMaterialCounter++);
        material = VQmtSurfaceLambert::Create(&mScene, name.c_str());
        if (material == nullptr)
            return nullptr;
        qmtVectorTemplate3<double> diffuse(0.0, 0.0, 0.0);
        VDxfColorTable::TranslateColor(color, diffuse);
        material->DiffuseColor.Set(diffuse);
    }
    return material;
}

VQmtMesh* VDxfSceneBuilder::CreateMesh(const Group& group, VQmtNode& node)
{
    VQmtMesh* mesh = VQmtMesh::Create(&mScene, "");
    if (mesh == nullptr)
        return nullptr;
    const int count = static_cast<int>(group.mPoints.size());
    mesh->InitControlPoints(count);
    if (group.mColored)
        mesh->InitMaterialIndices(DxfElement::eByPolygon);
    VQmtVector4* points = mesh->GetControlPoints();
    for (int i = 0; i < count && points != nullptr; ++i)
        points[i] = group.mPoints[static_cast<size_t>(i)];
    // The node's index of each colour's material; 0 for a face without a
    // colour, which thus takes the node's first material.
    int materialIndex[256] = {};
    size_t at = 0;
    while (at + 2 <= group.mFaces.size()) {
        const int corners = group.mFaces[at];
        const int color = group.mFaces[at + 1];
        int index = -1;
        if (group.mColored) {
            index = color >= 0 && color <= 255 ? materialIndex[color] : 0;
            if (VQmtSurfaceLambert* material = MaterialOfColor(color)) {
                const int added = mesh->AM(material, 0, &node);
                if (added >= 0) {
                    materialIndex[color] = added;
                    index = added;
                }
            }
        }
        mesh->BeginPolygon(index, -1, -1, true);
        for (int k = 0; k < corners; ++k)
            mesh->AddPolygon(group.mFaces[at + 2 + static_cast<size_t>(k)]);
        mesh->EndPolygon();
        at += 2 + static_cast<size_t>(corners);
    }
    return mesh;
}

// ---- Nodes --------------------------------------------------------------------------

VQmtNode* VDxfSceneBuilder::CreateNode(const char* name, bool rename)
{
    VName unique(name);
    if (rename)
        mNames.Rename(unique);
    return VQmtNode::Create(&mScene, unique.GetCurrentName());
}

bool VDxfSceneBuilder::Build(VQmtNode& parent)
{
    if (!CheckInserts())
        return false;
    bool built = false;
    switch (mDerivation) {
    case eByLayer:
        built = BuildByLayer(parent);
        break;
    case eByEntity:
        built = BuildByEntity(parent);
        break;
    case eByBlock:
        built = BuildBlock(parent, "ENTITIES", mModel.mEntities, nullptr, nullptr, true, 0);
        break;
    default:
        mError = "unknown object derivation";
        break;
    }
    if (built)
        CountLeftOut();
    return built;
}

bool VDxfSceneBuilder::BuildByLayer(VQmtNode& parent)
{
    struct LayerGroup
    {
        std::string mName;
        Group mGroup;
    };
    // Lower-cased names, so the groups come out in case-insensitive order.
    std::map<std::string, LayerGroup> layers;
    auto groupOf = [&](const std::string& layer) -> Group& {
        const std::string name = layer.empty() ? std::string("0") : layer;
        LayerGroup& entry = layers[DxfLower(name)];
        if (entry.mName.empty())
            entry.mName = name;
        return entry.mGroup;
    };
    for (const VDxfEntity& entity : mModel.mEntities) {
        if (entity.mKind == VDxfEntity::ePolyline) {
            AddPolyline(entity, 0, groupOf(entity.mLayer), &mSectionPolyfaceFaces);
        } else if (entity.mKind == VDxfEntity::eFace) {
            // A degenerate face makes no group of its own.
            VQmtVector4 corners[4];
            if (FaceCorners(entity, corners) > 0)
                AddFace(entity, 0, groupOf(entity.mLayer));
        } else if (!BuildInsert(parent, entity, 0)) {
            return false;
        }
    }
    for (auto& entry : layers) {
        // A layer whose entities give no face makes no node.
        if (entry.second.mGroup.mFaces.empty())
            continue;
        VQmtNode* node = CreateNode(entry.second.mName.c_str(), true);
        if (node == nullptr)
            return false;
        VQmtMesh* mesh = CreateMesh(entry.second.mGroup, *node);
        if (mesh == nullptr) {
            node->Destroy();
            continue;
        }
        node->SetNodeAttribute(mesh);
        if (LayerColor(entry.second.mName) < 0)
            node->SetVisibility(false);
        parent.AddChild(node);
    }
    return true;
}

bool VDxfSceneBuilder::BuildByEntity(VQmtNode& parent)
{
    for (const VDxfEntity& entity : mModel.mEntities) {
        if (entity.mKind == VDxfEntity::eInsert) {
            if (!BuildInsert(parent, entity, 0))
                return false;
            continue;
        }
        const bool polyline = entity.mKind == VDxfEntity::ePolyline;
        VName name(polyline ? "POLYLINE" : "3DFACE");
        mNames.Rename(name);
        Group group;
        if (polyline) {
            AddPolyline(entity, 0, group, &mSectionPolyfaceFaces);
            if (group.mFaces.empty())
                continue;
        } else if (!AddFace(entity, 0, group)) {
            continue;
        }
        VQmtNode* node = VQmtNode::Create(&mScene, name.GetCurrentName());
        if (node == nullptr)
            return false;
        VQmtMesh* mesh = CreateMesh(group, *node);
        if (mesh == nullptr) {
            node->Destroy();
            return false;
        }
        node->SetNodeAttribute(mesh);
        parent.AddChild(node);
    }
    return true;
}

bool VDxfSceneBuilder::BuildInsert(VQmtNode& parent, const VDxfEntity& insert, int blockColor)
{
    if (insert.Detail().mBlock.empty())
        return true;
    const auto found = mModel.mBlockIndex.find(insert.Detail().mBlock);
    if (found == mModel.mBlockIndex.end())
        return true;
    const VDxfBlock& block = mModel.mBlocks[found->second];
    const int color = ResolveColor(insert.mColor, insert.mLayer, blockColor);
    const VDxfEntityDetail& detail = insert.Detail();
    // Row by row, a copy a cell; the checks bound their number.
    const int rows = detail.Rows();
    const int columns = detail.Columns();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            VName name(detail.mBlock.c_str());
            mNames.Rename(name);
            if (!BuildBlock(parent, name.GetCurrentName(), block.mEntities, &insert, block.mBase, false, color, column,
                            row))
                return false;
        }
    }
    return true;
}

bool VDxfSceneBuilder::BuildBlock(VQmtNode& parent, const char* name, const VDxfEntities& entities,
                                  const VDxfEntity* insert, const double* base, bool flattenInserts, int blockColor,
                                  int column, int row)
{
    VQmtNode* node = VQmtNode::Create(&mScene, name);
    if (node == nullptr)
        return false;
    Group group;
    bool nested = false;
    for (const VDxfEntity& entity : entities) {
        if (entity.mKind == VDxfEntity::ePolyline) {
            AddPolyline(entity, blockColor, group, insert == nullptr ? &mSectionPolyfaceFaces : nullptr);
        } else if (entity.mKind == VDxfEntity::eFace) {
            AddFace(entity, blockColor, group);
        } else if (flattenInserts) {
            if (!BuildInsert(parent, entity, blockColor)) {
                node->Destroy();
                return false;
            }
        } else {
            const int children = node->GetChildCount();
            if (!BuildInsert(*node, entity, blockColor)) {
                node->Destroy();
                return false;
            }
            // An insert of a block that leaves nothing leaves nothing here
            // either.
            nested = nested || node->GetChildCount() > children;
        }
    }
    if (!group.mFaces.empty()) {
        if (VQmtMesh* mesh = CreateMesh(group, *node))
            node->SetNodeAttribute(mesh);
    } else if (!nested) {
        // An empty block leaves nothing.
        node->Destroy();
        return true;
    }
    if (insert != nullptr) {
        // DXF places the block's base point at the insertion point: the
        // block is scaled, turned about Z and moved so that its base point,
        // scaled and turned with it, lands there. A copy of an array lands
        // its cell's distances further, along the turned axes (the
        // distances are not scaled).
        const double* s = insert->Detail().mScale;
        const double angle = insert->Detail().mRotation * M_PI / 180.0;
        const double bx = s[0] * base[0] - column * insert->Detail().mSpacing[0];
        const double by = s[1] * base[1] - row * insert->Detail().mSpacing[1];
        const double bz = s[2] * base[2];
        const double t[3] = {insert->Detail().mPoint[0] - (bx * std::cos(angle) - by * std::sin(angle)),
                             insert->Detail().mPoint[1] - (bx * std::sin(angle) + by * std::cos(angle)),
                             insert->Detail().mPoint[2] - bz};
        if (s[0] != 1.0 || s[1] != 1.0 || s[2] != 1.0)
            node->SetDefaultS(VQmtVector4(s[0], s[2], s[1], 0.0));
        if (insert->Detail().mRotation != 0.0)
            node->SetDefaultR(VQmtVector4(0.0, insert->Detail().mRotation, 0.0, 0.0));
        if (t[0] != 0.0 || t[1] != 0.0 || t[2] != 0.0)
            node->SetDefaultT(VQmtVector4(t[0], t[2], -t[1], 0.0));
        // DXF places a nested insert with the whole transform of the one
        // around it, shear of a non-uniform scaling and turn included.
        node->SetTransformationInheritType(eINHERIT_RSrs);
    }
    parent.AddChild(node);
    return true;
}
