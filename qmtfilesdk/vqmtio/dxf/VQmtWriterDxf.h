#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/math/VQmtXMatrix.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/obj/VObjOutputFile.h"
#include "vqmtio/qmt6/ObjectNameSnapshot.h"
#include "vqmtio/qmt6/TriangulatedMeshes.h"

class VQmtMesh;
class VQmtNode;
class VQmtObject;
class VQmtSurfaceMaterial;

// Writes a scene as a DXF text file: a fixed header, a TABLES section with
// one line type and a LAYER table, an empty BLOCKS section and an ENTITIES
// section in which every mesh node is one polyface POLYLINE in world
// coordinates (the scene's (x, y, z) written as (x, -z, y)), on a layer of
// the node's name. Colours are DXF colour numbers of the node's materials.
//
// NURBS and patches are triangulated into meshes first, meshes too with
// "TRIANGULATE"; with "DEFORMATION" the points written are those of the
// mesh's blend shapes and skin at their default values, computed on a copy
// (the meshes keep theirs). A polygon of more than four corners is written
// as face records of at most four corners that cover it without
// overlapping: quads fanned from its first corner, and a triangle last when
// its corner count is odd.
//
// The file is written beside its target and put in place only when
// complete: a failed write returns false with the reason, and the file that
// was there stays as it was. The same scene gives the same bytes.
class VQmtWriterDxf : public VQmtWriter
{
public:
    explicit VQmtWriterDxf(VQmtSdkManager& manager);
    ~VQmtWriterDxf() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // Renames the scene's objects for the format.
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The colour number of a node: that of its last material's diffuse
    // colour times its diffuse factor; 0 without a material.
    int GetNodeColor(VQmtNode* node) const;
    // The layer of a node: its name without namespace, control characters
    // replaced by "_" ("0" for an empty name).
    static std::string LayerName(VQmtNode* node);
    // The name of a node or material as the scene gave it, before the
    // renamer changed it for the file.
    std::string GivenName(const VQmtObject& object) const;
    // The face records (corner lists of at most four corners) a polygon of
    // corners corners is written as, in the polygon's own corner numbers.
    static std::vector<std::vector<int>> SplitPolygon(int corners);

private:
    void Pair(const char* code, const char* value);
    void IntegerPair(const char* code, long long value);
    void FixedPair(const char* code, double value);
    // The LAYER entries and the POLYLINEs of a node and of every node below
    // it, depth first in child order.
    void WriteLayerTable(VQmtNode* top);
    void WritePolyfaceMesh(VQmtNode* top);
    void WriteMesh(VQmtNode* node, VQmtMesh* mesh);

    VObjOutputFile mFile;
    std::string mOutputPath;
    bool mTriangulate = true;
    bool mDeformation = true;
    // The layers of the file being written: one per mesh.
    int mLayers = 0;
    // The points and faces of every mesh written, and those written so far:
    // the progress of the write.
    double mWorkTotal = 0.0;
    double mWorkDone = 0.0;
    // The node and material names the renamer changed, as the scene gave
    // them; the layers written under another name than their node's, and
    // the first.
    std::unordered_map<const VQmtObject*, std::string> mGivenNames;
    long mChangedNames = 0;
    std::string mFirstChangedName;
    std::string mFirstChangedLayer;
    // The coordinates that are not finite, written as finite ones (readers
    // refuse "inf" and "nan"), and the first of them.
    long mNonFinite = 0;
    double mFirstNonFinite = 0.0;
    // The materials of the meshes written, which the file holds only as
    // colour numbers, and the first of them.
    std::unordered_set<const VQmtSurfaceMaterial*> mColouredMaterials;
    std::string mFirstColouredMaterial;
    // The triangle meshes written in place of the nodes' geometry and the
    // names the write changed: the caller's scene is left as it was.
    TriangulatedMeshes mTriangulated{mManager};
    ObjectNameSnapshot mNames;
};
