#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmtio/VQmtReader.h"

struct camera3ds;
struct database3ds;
struct file3ds;
struct fcolor3ds;
struct kfcamera3ds;
struct kfmesh3ds;
struct kfomni3ds;
struct kfrotkey3ds;
struct kfspot3ds;
struct keyheader3ds;
struct light3ds;
struct material3ds;
struct mesh3ds;
struct meshset3ds;
struct point3ds;
class VQmtCamera;
class VQmtLight;
class VQmtMarker;
class VQmtMesh;
class VQmtNode;
class VQmtObject;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;

// One keyframer frame: the file's frames are times at 30 frames per second.
const int64_t kTicksPerFrame3ds = 1539538600LL;

// Reads a 3DS file into a scene through the 3DS chunk toolkit: the file is
// loaded into a toolkit database, its meshes, materials, lights, cameras
// and keyframer nodes are taken out as toolkit records, and those records
// become meshes, phong materials and textures, lights, cameras with target
// markers, nodes in the keyframer's hierarchy and animation curves of the
// take "Take 001".
//
// The file's positions are Z-up and the scene is Y-up: a position (x, y, z)
// becomes (x, z, -y), a scale (x, z, y). Lengths are multiplied by the
// scale factor (2.54 with "RESCALING", times the file's master scale)
// unless "REFERENCENODE" puts everything under a node "Qmt_Root" that
// carries the factor as its scaling.
//
// The toolkit keeps process-wide state: one 3DS read or write at a time.
class VQmtReader3ds : public VQmtReader
{
public:
    explicit VQmtReader3ds(VQmtSdkManager& manager);
    ~VQmtReader3ds() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    // Reads the open file into the document, which must be a scene. A file
    // that is not a 3DS file, or that the toolkit cannot read, sets the
    // error "File is corrupted" with the reason and returns false.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

private:
    // The option switches, with their defaults.
    struct Switches
    {
        bool texture = true;
        bool material = true;
        bool animation = true;
        bool mesh = true;
        bool light = true;
        bool camera = true;
        bool filter = false;
        bool ambientLight = true;
        bool smoothGroup = true;
        bool referenceNode = false;
        bool rescaling = true;
    };
    // The two textures of a material's first and second maps; either may
    // be null.
    struct TexturePair
    {
        VQmtTexture* first = nullptr;
        VQmtTexture* second = nullptr;
    };

    void ReadSwitches(VQmtStreamOptions* options);
    // False, with the error set, when the toolkit recorded an error.
    bool ToolkitOk(const char* step);
    bool LoadRecords();
    bool CheckParentLoops();
    bool ImportScene(VQmtScene& scene);
    void ImportBackground(VQmtScene& scene);
    bool ImportMaterials(VQmtScene& scene);
    void ImportAllObjects(VQmtScene& scene);
    void ConvertMesh(size_t index, VQmtMesh* mesh, VQmtScene& scene);
    // Layer 1 of a mesh some of whose materials have a second map: per
    // polygon the material and the first map's texture, added over layer 0,
    // with layer 0's UVs.
    void FillSecondLayer(VQmtMesh* mesh, const std::vector<uint32_t>& polygonFaces,
                         const std::vector<int>& faceMaterial, const std::vector<int>& faceSecond);
    void ConvertCamera(const camera3ds& record, VQmtCamera* camera);
    void CreateNodes(VQmtScene& scene);
    void ImportHierarchy(VQmtScene& scene);
    void Attach(VQmtNode* node, const char* parentName, bool* named = nullptr);
    VQmtNode* FindNode(const char* name) const;
    void ImportAnimation(VQmtScene& scene);
    void ReleaseAll();

    // Track converters: curves in the take when animation is on and the
    // track has keys, else the static value (the first key's, or the
    // default).
    // A track of three values per key; convert turns a value into the
    // scene's three.
    template <class Value, class Convert>
    void VectorTrack(VQmtObject* owner, const char* property, const double fallback[3], uint32_t count,
                     const keyheader3ds* keys, const Value* values, Convert convert);
    void Translation(VQmtObject* owner, uint32_t count, const keyheader3ds* keys, const point3ds* values);
    void Rotation(VQmtNode* node, uint32_t count, const keyheader3ds* keys, const kfrotkey3ds* values);
    void Scaling(VQmtNode* node, uint32_t count, const keyheader3ds* keys, const point3ds* values);
    void Color(VQmtObject* owner, uint32_t count, const keyheader3ds* keys, const fcolor3ds* values);
    void Scalar(VQmtObject* owner, const char* property, double fallback, uint32_t count, const keyheader3ds* keys,
                const float* values);
    // Writes the accepted keys (frames strictly increasing) of a track of
    // 'components' values per key into the property's curves, and the first
    // key's value into the property itself: a writer that takes a still
    // scene's values from its properties finds the place the file gives.
    void WriteCurves(VQmtObject* owner, const char* property, int components, uint32_t count,
                     const keyheader3ds* keys, const std::vector<double>& values, bool unroll);
    bool SetStatic(VQmtObject* owner, const char* property, const double* value, int components);

    Switches mSwitches;
    file3ds* mFile = nullptr;
    std::string mFileName;
    database3ds* mDatabase = nullptr;
    // The mesh settings while LoadRecords reads them.
    meshset3ds* mMeshSettings = nullptr;
    double mScale = 1.0;
    double mAmbient[3] = {0.0, 0.0, 0.0};
    double mBackground[3] = {0.0, 0.0, 0.0};
    bool mHasMeshData = false;

    std::vector<mesh3ds*> mMeshRecords;
    std::vector<VQmtMesh*> mMeshes;
    // Per mesh, the materials its faces use, in the order of their indices;
    // the first node showing the mesh receives them.
    std::vector<std::vector<VQmtSurfaceMaterial*>> mMeshMaterials;
    std::vector<material3ds*> mMaterialRecords;
    std::vector<VQmtSurfaceMaterial*> mMaterials;
    std::vector<TexturePair> mTexturePairs;
    // The stand-in texture (no file, no alpha) of the untextured faces of
    // meshes whose other faces show a texture; made for the first such mesh.
    VQmtTexture* mUntextured = nullptr;
    std::vector<light3ds*> mOmniRecords;
    std::vector<VQmtLight*> mOmnis;
    std::vector<light3ds*> mSpotRecords;
    std::vector<VQmtLight*> mSpots;
    std::vector<VQmtMarker*> mSpotTargets;
    std::vector<camera3ds*> mCameraRecords;
    std::vector<VQmtCamera*> mCameras;
    std::vector<VQmtMarker*> mCameraTargets;

    std::vector<kfmesh3ds*> mObjectNodeRecords;
    std::vector<VQmtNode*> mObjectNodes;
    std::vector<kfomni3ds*> mOmniNodeRecords;
    std::vector<VQmtNode*> mOmniNodes;
    std::vector<const light3ds*> mOmniNodeLights;
    std::vector<kfspot3ds*> mSpotNodeRecords;
    std::vector<VQmtNode*> mSpotNodes;
    std::vector<VQmtNode*> mSpotTargetNodes;
    std::vector<const light3ds*> mSpotNodeLights;
    std::vector<kfcamera3ds*> mCameraNodeRecords;
    std::vector<VQmtNode*> mCameraNodes;
    std::vector<VQmtNode*> mCameraTargetNodes;

    // The first and last key times written to curves by this read.
    int64_t mFirstKey = 0;
    int64_t mLastKey = 0;
    bool mHasKeys = false;
    VQmtNode* mReferenceNode = nullptr;
    VQmtNode* mImportRoot = nullptr;
    // The scene's nodes by name (the first of each name), for the parent
    // lookups: only the scene being read is searched.
    std::unordered_map<std::string, VQmtNode*> mNodesByName;
};
