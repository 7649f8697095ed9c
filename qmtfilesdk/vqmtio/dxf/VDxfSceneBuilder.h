#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/VNumberRenamingStrategy.h"
#include "base/math/VQmtVector4.h"
#include "vqmtio/dxf/VDxfModel.h"

class VQmtMesh;
class VQmtNode;
class VQmtScene;
class VQmtSurfaceLambert;

// Turns what the DXF parser collected (VDxfModel) into nodes with meshes
// and one lambert material per DXF colour number, grouped by one of three
// derivations:
// - by layer: all POLYLINE and 3DFACE geometry of a layer is one mesh in a
//   node named after the layer (layers in case-insensitive name order; a
//   layer that is off gives an invisible node);
// - by entity: every POLYLINE and 3DFACE is a node ("POLYLINE", "3DFACE",
//   numbered by the name strategy) with a mesh of its own;
// - by block: all geometry of the section is one mesh in a node "ENTITIES".
// Every INSERT becomes a node of its own named after its block, holding a
// copy of the block's mesh, with the insert's placement as its transform;
// inserts inside a block become children of the block's node.
//
// DXF positions (x, y, z) become scene points (x, z, -y). POLYLINEs give
// polyface meshes (vertices of flags 192 are points, vertices of flags 128
// faces of three or four corners, repeated corners merged and faces of no
// area left out as those of a 3DFACE) and polygon meshes (an M x N grid of
// points, one quad per cell); 2D and 3D polylines, lines, give nothing. A
// layer, block or entity that gives no face makes no mesh.
//
// An INSERT with columns and rows (groups 70 and 71) places a copy of its
// block at every cell of its grid, each copy a node of its own.
//
// Before anything is built, the inserts are checked: a block that inserts
// itself (directly or through others) makes Build fail as damage; blocks
// nested more than kMaxInsertDepth deep, and inserts whose nodes, meshes
// and points would take more than kMaxInsertBytes of memory, make Build
// refuse the file (Refused), with the scene untouched and the bound named.
class VDxfSceneBuilder
{
public:
    enum EDerivation
    {
        eByLayer = 0,
        eByEntity = 1,
        eByBlock = 2
    };
    // Blocks nested deeper than this (an INSERT of the ENTITIES section
    // counting as the first level) are refused.
    static const int kMaxInsertDepth = 64;
    // Blocks that insert others several times make a tree far larger than
    // the file: what inserts make may take at most kMaxInsertBytes of
    // memory, reckoned at what a node, a mesh and a point of a mesh take in
    // the scene (as measured in a scene made of inserts, rounded up).
    static const int64_t kMaxInsertBytes = int64_t(256) << 20;
    static const int64_t kNodeBytes = 5 * 1024;
    static const int64_t kMeshBytes = 3 * 1024;
    static const int64_t kPointBytes = 64;

    VDxfSceneBuilder(VQmtScene& scene, const VDxfModel& model, EDerivation derivation, bool weldVertices);

    VDxfSceneBuilder(const VDxfSceneBuilder&) = delete;
    VDxfSceneBuilder& operator=(const VDxfSceneBuilder&) = delete;

    // Builds everything below parent; false with the reason in GetError.
    bool Build(VQmtNode& parent);
    const std::string& GetError() const { return mError; }
    // Whether Build failed on the bounds of what inserts may make, in a
    // file that is otherwise sound.
    bool Refused() const { return mRefused; }
    // After Build: what it left out of the section and of the blocks it
    // inserted, one text a kind (3DFACEs and polyface faces that bound no
    // area, INSERTs of blocks the file does not define), for the user.
    const std::vector<std::string>& GetWarnings() const { return mWarnings; }
    // After Build: the entities not imported of the blocks that the inserts
    // reached (each block once), by kind in the order met, at most
    // VDxfModel::kMaxSkippedKinds kinds and the count of the others.
    void BlocksLeftOut(std::vector<VDxfSkippedKind>& kinds, long& others) const;

    // The colour of an entity: its own number when it is a palette colour,
    // that of the insert placing its block when it is "by block" (0) inside
    // a block, else the colour of its layer (0, no colour, for a layer not
    // in the table or one without a palette colour).
    int ResolveColor(int color, const std::string& layer, int blockColor) const;
    // The colour of a layer as the table gives it (negative when off; 0
    // when absent); names compare without regard to case, the first entry
    // of a name counts.
    int LayerColor(const std::string& layer) const;

private:
    // The points and faces of a group (a layer, a block, an entity) before
    // its mesh is made; faces are stored as corner count, colour, corners.
    struct Group;

    bool CheckInserts();
    // Fills mWarnings from the section and the blocks CheckInserts reached,
    // each block once however often it is inserted.
    // After the build, which counted the section's polyface faces left out
    // (mSectionPolyfaceFaces) so that they are not looked at twice.
    void CountLeftOut();
    // The memory the nodes, meshes and points of an insert take in the
    // scene, by kNodeBytes, kMeshBytes and kPointBytes.
    static int64_t InsertBytes(int64_t nodes, int64_t meshes, int64_t points);
    // "the INSERT on line 9 of the block "B" (its BLOCK on line 3)", for
    // the reason of a refusal.
    std::string InsertNamed(const VDxfEntity& insert, size_t block) const;
    // The points, nodes, meshes and levels one copy of a block makes,
    // inserted at depth (1 for an insert of the ENTITIES section); false
    // (error set) for a cycle or nesting past the limit.
    bool MeasureBlock(size_t block, int depth, long line);

    // The scene points of a 3DFACE's distinct corners in order and their
    // number (equal neighbours merged, the last with the first too); 0 for
    // a face of fewer than three or whose corners all lie on one line (no
    // area), which adds nothing.
    static int FaceCorners(const VDxfEntity& entity, VQmtVector4* corners);
    // The scene points of a polyface POLYLINE, in the order of its
    // vertices of flags 192 (its point numbers from 1).
    static std::vector<VQmtVector4> PolyfacePoints(const VDxfEntityDetail& polyline);
    // The point numbers (from 1, into points) of a face vertex's distinct
    // corners in order and their number; 0 for a face that names a point
    // the polyface does not have, or whose corners are, as a 3DFACE's,
    // fewer than three distinct ones or of no area.
    static int PolyfaceCorners(const VDxfVertex& vertex, const std::vector<VQmtVector4>& points, long long* corners);
    // How many of a kind were left out, and the line of the first.
    struct LeftOut
    {
        long mCount = 0;
        long mFirst = 0;
        void Add(long line)
        {
            if (mCount++ == 0)
                mFirst = line;
        }
    };
    // Counts the polyface faces left out into dropped, when given.
    void AddPolyline(const VDxfEntity& entity, int blockColor, Group& group, LeftOut* dropped = nullptr) const;
    // A polygon mesh: its points, and a quad per cell of its grid.
    void AddPolygonMesh(const VDxfEntity& entity, int color, Group& group) const;
    // False for a degenerate face, which adds nothing.
    bool AddFace(const VDxfEntity& entity, int blockColor, Group& group) const;
    VQmtMesh* CreateMesh(const Group& group, VQmtNode& node);
    VQmtSurfaceLambert* MaterialOfColor(int color);

    bool BuildByLayer(VQmtNode& parent);
    bool BuildByEntity(VQmtNode& parent);
    // A node of a list of entities (a block or the ENTITIES section).
    // With an insert, the copy in the column and row given of its grid.
    bool BuildBlock(VQmtNode& parent, const char* name, const VDxfEntities& entities, const VDxfEntity* insert,
                    const double* base, bool flattenInserts, int blockColor, int column = 0, int row = 0);
    // Every copy of an insert's grid, each a node.
    bool BuildInsert(VQmtNode& parent, const VDxfEntity& insert, int blockColor);
    VQmtNode* CreateNode(const char* name, bool rename);

    VQmtScene& mScene;
    const VDxfModel& mModel;
    EDerivation mDerivation;
    bool mWeldVertices;
    VNumberRenamingStrategy mNames;
    std::string mError;
    bool mRefused = false;
    std::vector<std::string> mWarnings;
    LeftOut mSectionPolyfaceFaces;
    // Lower-cased layer names to their colour.
    std::unordered_map<std::string, int> mLayerColors;
    // The material of each colour number, made on first use.
    VQmtSurfaceLambert* mMaterialByColor[256] = {};
    int mMaterialCounter = 0;

    // Per block: 0 not measured, 1 being measured, 2 measured.
    std::vector<int> mBlockState;
    std::vector<int64_t> mBlockPoints;
    std::vector<int64_t> mBlockNodes;
    // The meshes one insert of the block makes (its own, if it holds
    // faces, and those of the blocks it inserts).
    std::vector<int64_t> mBlockMeshes;
    // The levels of inserts one insert of the block makes, itself included.
    std::vector<int> mBlockHeight;
};
