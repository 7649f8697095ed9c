#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/qmt6/LayerTextureMove.h"
#include "vqmtio/3ds/writer/VRenamingStrategy3DS.h"

struct camera3ds;
struct database3ds;
struct fcolor3ds;
struct file3ds;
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
class VFCurve;
class VQmtCamera;
class VQmtLight;
class VQmtMesh;
class VQmtNode;
class VQmtObject;
class VQmtTexture;

// Writes a scene as a 3DS mesh file through the 3DS chunk toolkit: a
// toolkit database is built while the node tree is walked (meshes with
// their materials and texture maps, omni and spot lights, cameras with the
// background colour, dummies for the other nodes, and a keyframer node with
// sampled tracks for each), then written into the file, which the toolkit
// puts in place of the target only when complete.
//
// The scene is Y-up and 3DS is Z-up: positions (x, y, z) are written as
// (x, -z, y), scales as (x, z, y).
//
// The scene is not changed: 3DS names (10 characters for objects, 15 for
// materials) are kept by the writer, NURBS and patches are triangulated
// into meshes of its own, and curves are only read.
//
// The toolkit keeps process-wide state: one 3DS read or write at a time.
class VQmtWriter3DS : public VQmtWriter
{
public:
    explicit VQmtWriter3DS(VQmtSdkManager& manager);
    ~VQmtWriter3DS() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The axis rules of positions, scales and XYZ Euler rotations (degrees).
    static void ConvTTBto3DS(double out[3], const VQmtVector4& translation);
    static void ConvSTBto3DS(double out[3], const VQmtVector4& scaling);
    static void ConvRTBto3DS(double out[3], const VQmtVector4& rotation);

    // The rotation matrix of XYZ Euler angles in degrees, rows first: a
    // point turns as the row vector p * m, about X first.
    static void EulerMatrix(const double degrees[3], double m[3][3]);
    // The unit quaternion (x, y, z, w) of a rotation matrix of that form.
    static void MatrixQuaternion(const double m[3][3], double q[4]);

    static constexpr double kRadiansPerDegree = 0.017453292519943295;
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    // The most vertices or faces of one 3DS mesh object; a larger mesh is
    // written as several objects.
    static const uint32_t kMaxMeshElements = 65535;
    // The most frames an animation may span (at 30 frames a second).
    static const int64_t kMaxKeyFrames = 1000000;

    // A value sampled over time: a curve of the scene, or a constant.
    struct Channel
    {
        VFCurve* curve = nullptr;
        float value = 0.0f;
        float At(VTime time) const;
    };
    // The frames of a track, in 3DS frames (30 a second), strictly
    // increasing, beginning at 0.
    typedef std::vector<int32_t> Frames;

    // Track builders: one key per frame, with neutral spline values.
    static void Create3DSScalarDataFromTCB(keyheader3ds* keys, float* values, const Channel& channel,
                                           const Frames& frames);
    static void Create3DSTransDataFromTCB(keyheader3ds* keys, point3ds* values, const Channel channels[3],
                                          const Frames& frames);
    static void Create3DSRotDataFromTCB(keyheader3ds* keys, kfrotkey3ds* values, const Channel channels[3],
                                        const Frames& frames);
    static void Create3DSScaleDataFromTCB(keyheader3ds* keys, point3ds* values, const Channel channels[3],
                                          const Frames& frames);
    static void Create3DSColorDataFromTCB(keyheader3ds* keys, fcolor3ds* values, const Channel channels[3],
                                          const Frames& frames);

    // The 3DS name the writer gives a node (empty for a node not of the
    // scene being written).
    std::string NameOf(const VQmtNode* node) const;

private:
    // One vertex of a 3DS mesh: a control point and the UV it carries.
    struct FlatVertex
    {
        int point = 0;
        float u = 0.0f, v = 0.0f;
    };
    // One triangle: its three vertices, smoothing group and combination.
    struct FlatFace
    {
        uint32_t v[3] = {0, 0, 0};
        uint32_t smoothing = 1;
        size_t combination = 0;
    };
    // A material with up to two textures, as the faces use it.
    struct Combination
    {
        int material = 0;
        int first = -1;
        int second = -1;
        bool operator<(const Combination& other) const
        {
            if (material != other.material)
                return material < other.material;
            if (first != other.first)
                return first < other.first;
            return second < other.second;
        }
    };

    // How a node is written: as a 3DS object of its kind (mesh, light,
    // camera), as a dummy, or not at all.
    enum EWrittenAs
    {
        eWrittenAsObject,
        eWrittenAsDummy,
        eNotWritten
    };
    EWrittenAs WrittenAs(VQmtNode* node) const;
    // Whether the node or a node below it is written as a mesh, camera or
    // light.
    bool HoldsObject(VQmtNode* node) const;
    // Copies text into a record's name field, cut to at most limit
    // characters (the fields hold more).
    static void SetRecordName(char* field, const std::string& text, size_t limit);

    bool InitWrite(VQmtStreamOptions* options);
    void ReadSwitches(VQmtStreamOptions* options);
    void NameObjects(VQmtNode* root);
    // Finds the nodes that only aim a written camera or spot light: their
    // place goes into that record's target track, not into a dummy.
    void FindCarriedTargets(VQmtNode* root);
    void ExportQmtNode(VQmtNode* root);
    // One node of the walk ExportQmtNode makes.
    void ExportOneNode(VQmtNode* node);
    // Writes the database into the file when asked, releases the database
    // and closes the file, which replaces the target only when written
    // without error; true when all that was asked succeeded.
    bool CleanupWrite(bool write);
    void ReleaseAll();
    // False, with the error set, when the toolkit recorded an error: the
    // step that failed (none when it is the writing of the file itself)
    // and the toolkit's reason, or the system's reason alone for a failed
    // write.
    bool ToolkitOk(const char* step);

    // Meshes.
    // Puts the node's mesh (several objects when it is too large for one)
    // with its materials; false when the mesh gave nothing to write.
    bool ExportMesh(VQmtNode* node, VQmtMesh* mesh, const VQmtVector4& t, const VQmtVector4& r,
                    const VQmtVector4& s, bool texture);
    // The motion of the extra objects of the node's split mesh: the node's
    // own tracks and parent under each object's name.
    void PutPartMotions(VQmtNode* node);
    void PutMeshPart(const std::string& name, const std::vector<VQmtVector4>& placed,
                     const std::vector<FlatVertex>& vertices, const std::vector<FlatFace>& faces, size_t first,
                     size_t end, const std::vector<std::string>& groupNames, size_t groupCount,
                     const float localMatrix[12]);
    // The 3DS material of one combination, put into the database; its name.
    std::string ConvMaterialTBto3DS(VQmtNode* node, VQmtMesh* mesh, const Combination& combination);
    // Checks a texture and notes its copy beside the file; false when it is
    // not copied.
    bool CopyTextureFile(const std::string& source);
    // Makes the noted copies through replacement files; false with the
    // writer's error when one could not be written.
    bool CopyPendingTextures();
    void MapTexture(VQmtTexture* texture, int slot, material3ds* record, bool second);

    // Lights and cameras.
    light3ds* ConvOmnilightTBto3DS(VQmtLight* light, const VQmtVector4& t, const std::string& name);
    light3ds* ConvSpotlightTBto3DS(VQmtLight* light, const VQmtVector4& t, const std::string& name);
    camera3ds* ConvCameraTBto3DS(VQmtCamera* camera, const VQmtVector4& t, const std::string& name);

    // Node motion.
    Frames KeyFrames(VQmtNode* node, VTime& stop) const;
    Frames FramesUntil(VTime stop) const;
    // The curve, with keys, of a channel of an object's property in the
    // scene's current take (the object's own current take when the scene
    // names none); null for none. A null channel is the property's own.
    VFCurve* CurveOf(VQmtObject* owner, const char* property, const char* channel) const;
    // A three-valued property's value, or its curves' at time 0 when each
    // of its three channels has one.
    VQmtVector4 StartValue(VQmtObject* owner, const char* property) const;
    Channel ChannelOf(VQmtObject* owner, const char* property, const char* channel, double value) const;
    void Channels3(VQmtObject* owner, const char* property, Channel out[3]) const;
    // The keyframer reference to the node's parent: its name, the dummy
    // reference "$$$DUMMY." and its name, or empty for none.
    std::string ParentReference(VQmtNode* node) const;
    kfmesh3ds* ConvMeshNodeTBto3DS(VQmtNode* node, const std::string& name);
    kfomni3ds* ConvOmnilightNodeTBto3DS(VQmtNode* node);
    kfspot3ds* ConvSpotlightNodeTBto3DS(VQmtNode* node);
    kfcamera3ds* ConvCameraNodeTBto3DS(VQmtNode* node);
    // The frames and translation channels of a target node (none: left as
    // they are); stop is the aiming node's own span.
    void TargetChannels(VQmtNode* target, VTime stop, Frames& frames, Channel channels[3]) const;
    // A target track of a light or camera without a target node: the point
    // at distance 10 along the row of the node's rotation; with a roll
    // track, the roll derived from the rotation too.
    void DerivedTarget(const Channel t[3], const Channel r[3], int row, double distance, const Frames& frames,
                       point3ds* values, keyheader3ds* keys, const Channel* roll, float* rollValues,
                       keyheader3ds* rollKeys) const;

    // Option switches.
    bool mTexture = true;
    bool mMaterial = true;
    bool mAnimationOption = true;
    bool mMesh = true;
    bool mLight = true;
    bool mCamera = true;
    bool mAmbient = true;
    bool mUVByPolygon = false;
    bool mReferenceNode = false;
    bool mRescaling = true;

    file3ds* mFile = nullptr;
    std::string mFileName;
    database3ds* mDatabase = nullptr;
    meshset3ds* mMeshSettings = nullptr;
    double mMasterScale = 1.0;
    // The nodes written so far and in all: the write's progress.
    double mNodesDone = 0.0;
    double mNodesInAll = 0.0;
    int32_t mMeshCount = 0;
    VQmtScene* mScene = nullptr;
    VQmtNode* mRootNode = nullptr;
    VTime mAnimationStart;
    VTime mAnimationStop;
    bool mAnimation = true;
    // Frames per second of the export: its samples are taken at this rate.
    double mFrameRate = 30.0;

    // The 3DS names of the scene's nodes and materials.
    std::map<const VQmtNode*, std::string> mNodeNames;
    // The targets that FindCarriedTargets found.
    std::set<const VQmtNode*> mCarriedTargets;
    std::map<const VQmtObject*, std::string> mMaterialNames;
    // The strategy that named the nodes; the extra objects of split
    // meshes take their names from it too, so that no name repeats.
    VRenamingStrategy3DS mNodeRenaming;
    // Texture sources copied during this write, by destination path.
    std::map<std::string, std::string> mCopiedTextures;
    // The copies to make (source, destination), made just before the file
    // is put in place, and those this write made, removed again when it
    // fails.
    std::vector<std::pair<std::string, std::string>> mPendingTextures;
    std::vector<std::string> mMadeTextures;
    // The scene's textures, moved into layer elements for the write.
    LayerTextureMove mTextureMove;
    // The names of the extra objects of the mesh being written.
    std::vector<std::string> mPartNames;
    // The triangles left out because a corner's point is NaN (no 3DS
    // number holds it), and the node of the first.
    long mNonFiniteFaces = 0;
    std::string mFirstNonFiniteNode;
    // Material names put during this write.
    std::set<std::string> mPutMaterials;
    // The strategy that named the scene's materials; the materials the
    // writer makes (textured combinations, "Default") take unique names
    // from it too, kept here by the name they are made with.
    VRenamingStrategy3DS mMaterialRenaming;
    std::map<std::string, std::string> mMadeMaterialNames;
    // The scene materials whose textured faces are written as materials
    // the writer makes (a 3DS material holds its maps: one is made for each
    // mesh and texture that shows the material), how many such materials
    // were put, and the first scene material's name with its made name:
    // the write says once what became of them.
    std::set<const VQmtSurfaceMaterial*> mTexturedMaterials;
    long mTexturedRecords = 0;
    std::string mFirstTextured;
    std::string mFirstTexturedAs;
};
