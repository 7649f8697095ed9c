/*
 * Takes a 3DS read from an open file to a finished scene. Read checks its arguments and takes the
 * option switches, then LoadRecords pulls toolkit records into member tables and ImportScene turns
 * those tables into scene objects. The toolkit reports trouble through a process-wide error list
 * rather than return values, so the list is cleared first and ToolkitOk is asked after each group
 * of calls. ReleaseAll runs before and after the work, so records and the database last for one
 * read. Within ImportScene the order counts: animation comes last because it needs the nodes and
 * yields the time span of the take.
 */
#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

#include "base/math/VQmtColor.h"
#include "base/time/VTime.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/3ds/toolkit/Background3ds.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"

namespace {
const char kTakeName[] = "Take 001";
const char kReferenceNodeName[] = "Qmt_Root";

// Fills a table of records through the toolkit's getter by index.
template <class Record, class Get>
void FetchAll(std::vector<Record*>& records, uint32_t count, Get get)
{
    // Every slot starts as null because the loop stops at the first toolkit error, while
    // ReleaseAll later visits every slot, filled or not.
    records.assign(count, nullptr);
    for (uint32_t i = 0; i < count && !FtkStop3ds(); ++i)
        get(i, &records[i]);
}

// The keyframer node records of a kind; a file without any gets one
// record per object of the kind, named after it.
template <class Node, class Object, class Get, class Init>
void FetchNodes(std::vector<Node*>& nodes, uint32_t count, Get get, const std::vector<Object*>& objects, Init init)
{
    // The file's own nodes win as soon as there is one: three meshes and a single object node give
    // one record, and nothing is made up for the other two meshes.
    if (count != 0) {
        FetchAll(nodes, count, get);
        return;
    }
    nodes.assign(objects.size(), nullptr);
    // Stops at the first null object; the slots after it stay null, which is why CheckParentLoops
    // and ImportAnimation test each record.
    for (size_t i = 0; i < objects.size() && objects[i] != nullptr; ++i) {
        init(&nodes[i]);
        if (nodes[i] != nullptr)
            std::strcpy(nodes[i]->name, objects[i]->name);
    }
}
} // namespace

VQmtReader3ds::VQmtReader3ds(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReader3ds::~VQmtReader3ds()
{
    // A completed Read has already released its records. This catches those still held when a read
    // was left by an exception.
    ReleaseAll();
    if (mFile != nullptr)
        CloseFile3ds(mFile);
}

bool VQmtReader3ds::FileOpen(const char* fileName)
{
    // The old file is given up before the new name is even looked at, so a failed open leaves the
    // reader with no file rather than with the previous one.
    if (mFile != nullptr)
        CloseFile3ds(mFile);
    mFile = nullptr;
    mFileName.clear();
    if (fileName == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFile = OpenFile3ds(fileName, "rb");
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // Set only once the open has succeeded, since Read uses the name to ask for the size of the
    // file behind mFile.
    mFileName = fileName;
    return true;
}

bool VQmtReader3ds::FileClose()
{
    if (mFile != nullptr)
        CloseFile3ds(mFile);
    mFile = nullptr;
    mFileName.clear();
    RemoveTemporaryCopy();
    return true;
}

bool VQmtReader3ds::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtReader3ds::GetReadOptions(bool)
{
    // The flag is ignored: the open file is not parsed to work out options.
    VQmtStreamOptions3dsReader* options = VQmtStreamOptions3dsReader::Create(&mManager, "");
    if (options != nullptr)
        options->Reset();
    return options;
}

void VQmtReader3ds::ReadSwitches(VQmtStreamOptions* options)
{
    // The present value of each switch is passed as its default, so switches carry over between
    // reads on the same reader instead of going back to their initial values.
    Switches& s = mSwitches;
    s.texture = options->GetBoolOption("TEXTURE", s.texture);
    s.material = options->GetBoolOption("MATERIAL", s.material);
    s.animation = options->GetBoolOption("ANIMATION", s.animation);
    s.mesh = options->GetBoolOption("MESH", s.mesh);
    s.light = options->GetBoolOption("LIGHT", s.light);
    s.camera = options->GetBoolOption("CAMERA", s.camera);
    s.filter = options->GetBoolOption("FILTER", s.filter);
    s.ambientLight = options->GetBoolOption("AMBIENT LIGHT", s.ambientLight);
    s.smoothGroup = options->GetBoolOption("SMOOTHGROUP", s.smoothGroup);
    s.referenceNode = options->GetBoolOption("REFERENCENODE", s.referenceNode);
    s.rescaling = options->GetBoolOption("RESCALING", s.rescaling);
    // This option runs the other way: the name of the take the read will fill is written into the
    // caller's options.
    VQmtProperty take = options->GetOption("TAKE NAME");
    if (take.IsValid()) {
        const VString name(kTakeName);
        take.Set(&name, eQmtString);
    }
}

bool VQmtReader3ds::ToolkitOk(const char* step)
{
    if (!FtkStop3ds())
        return true;
    const errentry3ds* errors = ReturnErrorList3ds();
    std::string text = std::string("File is corrupted: ") + step + ": ";
    // Only the first recorded error is reported. A failed mesh fetch gives "File is corrupted: a
    // mesh could not be read: " and the toolkit's text for that error, or "toolkit error" when the
    // list is missing or empty.
    text += errors != nullptr && errors[0].id != NO_FTK_ERRORS ? ErrCodeToString3ds(errors[0].id) : "toolkit error";
    if (ErrDetail3ds()[0] != '\0')
        text += std::string(" (") + ErrDetail3ds() + ")";
    mError.SetLastError(eFileCorrupted, text.c_str());
    return false;
}

bool VQmtReader3ds::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    // Missing or foreign options do not stop the read. The error is recorded and the switches stay
    // as they are, so eStreamOptionsNotSet can be set although Read returns true.
    if (options == nullptr || !options->Is(VQmtStreamOptions3dsReader::ClassId))
        mError.SetLastErrorID(eStreamOptionsNotSet);
    else
        ReadSwitches(options);
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // An empty file is no damaged 3DS file: say what it is.
    struct stat status;
    // Limited to regular files, because a pipe or device can report size 0 and still deliver data.
    // If stat itself fails the read goes on and the toolkit decides.
    if (stat(mFileName.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0) {
        mError.SetLastError(eFileCorrupted, "The file is empty.");
        return false;
    }
    // Also resets the key range and the node lookup, which would otherwise carry values of an
    // earlier, interrupted read into this one.
    ReleaseAll();
    // An error left by earlier toolkit work must not stop this read.
    ClearErrList3ds();
    // ImportScene runs only when every record was loaded, so a damaged file is refused before the
    // scene is changed.
    const bool read = LoadRecords() && ImportScene(*scene);
    // A whole file that holds nothing reads as an empty scene, and says so.
    if (read && mMeshRecords.empty() && mOmniRecords.empty() && mSpotRecords.empty() && mCameraRecords.empty() &&
        mObjectNodeRecords.empty())
        mMessage += "Warning: the file holds no mesh, light, camera or node: the scene read is empty.\n";
    ReleaseAll();
    return read;
}

bool VQmtReader3ds::LoadRecords()
{
    // Assigned afresh for each read, because the master scale is multiplied onto it below and
    // would otherwise pile up from read to read.
    mScale = mSwitches.rescaling ? 2.54 : 1.0;
    InitDatabase3ds(&mDatabase);
    CreateDatabase3ds(mFile, mDatabase);
    if (!ToolkitOk("the file could not be loaded"))
        return false;
    // Loading alone is not enough: a database of any other type is refused even when the toolkit
    // read it without an error.
    const dbtype3ds type = GetDatabaseType3ds(mDatabase);
    if (type != MeshFile3ds && type != ProjectFile3ds) {
        mError.SetLastError(eFileCorrupted, "File is corrupted: the file does not start with a 3DS root chunk");
        return false;
    }
    mHasMeshData = true;
    // The settings record is the reader's from the moment it is made, so
    // that a getter throwing for want of memory does not lose it.
    InitMeshSet3ds(&mMeshSettings);
    GetMeshSet3ds(mDatabase, &mMeshSettings);
    if (const meshset3ds* settings = mMeshSettings) {
        // A zero, negative, infinite or NaN master scale is ignored, as it would collapse, mirror
        // or destroy all lengths. A master scale of 2 gives 2.54 * 2 = 5.08 with RESCALING on, and
        // 2 with it off.
        if (settings->masterScale > 0.0f && std::isfinite(settings->masterScale))
            mScale *= settings->masterScale;
        mAmbient[0] = settings->ambientColor.r;
        mAmbient[1] = settings->ambientColor.g;
        mAmbient[2] = settings->ambientColor.b;
        ReleaseMeshSet3ds(&mMeshSettings);
    }
    if (!ToolkitOk("the mesh settings could not be read"))
        return false;

    FetchAll(mMeshRecords, GetMeshCount3ds(mDatabase),
             [this](uint32_t i, mesh3ds** r) { GetMeshByIndex3ds(mDatabase, i, r); });
    if (!ToolkitOk("a mesh could not be read"))
        return false;
    // With the switch off the light tables stay empty, and so do the light node tables further
    // down, which depend on the same switch.
    if (mSwitches.light) {
        FetchAll(mOmniRecords, GetOmnilightCount3ds(mDatabase),
                 [this](uint32_t i, light3ds** r) { GetOmnilightByIndex3ds(mDatabase, int32_t(i), r); });
        FetchAll(mSpotRecords, GetSpotlightCount3ds(mDatabase),
                 [this](uint32_t i, light3ds** r) { GetSpotlightByIndex3ds(mDatabase, int32_t(i), r); });
        if (!ToolkitOk("a light could not be read"))
            return false;
    }
    if (mSwitches.camera) {
        FetchAll(mCameraRecords, GetCameraCount3ds(mDatabase),
                 [this](uint32_t i, camera3ds** r) { GetCameraByIndex3ds(mDatabase, i, r); });
        if (!ToolkitOk("a camera could not be read"))
            return false;
    }
    FetchAll(mMaterialRecords, GetMaterialCount3ds(mDatabase),
             [this](uint32_t i, material3ds** r) { GetMaterialByIndex3ds(mDatabase, i, r); });
    if (!ToolkitOk("a material could not be read"))
        return false;

    // Node records come after the objects of their kind, since FetchNodes copies the object names
    // when the file has no nodes of that kind.
    FetchNodes(
        mObjectNodeRecords, GetObjectNodeCount3ds(mDatabase),
        [this](uint32_t i, kfmesh3ds** r) { GetObjectMotionByIndex3ds(mDatabase, i, r); }, mMeshRecords,
        [](kfmesh3ds** r) { InitObjectMotion3ds(r, 0, 0, 0, 0, 0); });
    if (!ToolkitOk("a keyframer object node could not be read"))
        return false;
    if (mSwitches.light) {
        FetchNodes(
            mOmniNodeRecords, GetOmnilightNodeCount3ds(mDatabase),
            [this](uint32_t i, kfomni3ds** r) { GetOmnilightMotionByIndex3ds(mDatabase, i, r); }, mOmniRecords,
            [](kfomni3ds** r) { InitOmnilightMotion3ds(r, 0, 0); });
        FetchNodes(
            mSpotNodeRecords, GetSpotlightNodeCount3ds(mDatabase),
            [this](uint32_t i, kfspot3ds** r) { GetSpotlightMotionByIndex3ds(mDatabase, i, r); }, mSpotRecords,
            [](kfspot3ds** r) { InitSpotlightMotion3ds(r, 0, 0, 0, 0, 0, 0); });
        if (!ToolkitOk("a keyframer light node could not be read"))
            return false;
    }
    if (mSwitches.camera) {
        FetchNodes(
            mCameraNodeRecords, GetCameraNodeCount3ds(mDatabase),
            [this](uint32_t i, kfcamera3ds** r) { GetCameraMotionByIndex3ds(mDatabase, i, r); }, mCameraRecords,
            [](kfcamera3ds** r) { InitCameraMotion3ds(r, 0, 0, 0, 0); });
        if (!ToolkitOk("a keyframer camera node could not be read"))
            return false;
    }
    // Checked while there are still only records, so a file with a loop fails before a single
    // scene node exists.
    return CheckParentLoops();
}

bool VQmtReader3ds::CheckParentLoops()
{
    // The keyframer nodes' parents by name; a chain that comes back to
    // where it started would make a node its own ancestor.
    std::unordered_map<std::string, std::string> parents;
    // A node without a parent name gets no entry, and that absence is how a walk recognises a
    // root. For a repeated name emplace keeps the first parent.
    auto add = [&parents](const std::string& name, const char* parent) {
        if (parent[0] != '\0')
            parents.emplace(name, parent);
    };
    for (const kfmesh3ds* r : mObjectNodeRecords) {
        // An instanced object goes by name and instance together: "Wheel" with instance "Left" is
        // entered as "Wheel.Left", so that two instances of one object can have different parents.
        if (r != nullptr)
            add(r->instance[0] != '\0' ? std::string(r->name) + "." + r->instance : std::string(r->name), r->parent);
    }
    for (const kfomni3ds* r : mOmniNodeRecords) {
        if (r != nullptr)
            add(r->name, r->parent);
    }
    for (const kfspot3ds* r : mSpotNodeRecords) {
        if (r != nullptr)
            add(r->name, r->parent);
    }
    for (const kfcamera3ds* r : mCameraNodeRecords) {
        if (r != nullptr)
            add(r->name, r->parent);
    }
    // Each name is walked once: a walk stops at a name an earlier walk
    // found to end at a root, and meets a name of its own walk only on a
    // loop; a chain of any depth costs its length, not its square.
    enum class Walked { kOnThisWalk, kEndsAtRoot };
    std::unordered_map<std::string, Walked> walked;
    walked.reserve(parents.size());
    // Points at strings held inside parents, so no entry may be erased from that map while the
    // walks run.
    std::vector<const std::string*> walk;
    for (const auto& start : parents) {
        walk.clear();
        // With A under B and B under C, the walk from A visits A, B and C, finds no parent for C
        // and ends; a later start at B stops at once. With A under B and B under A, the walk meets
        // its own first name again and the read fails.
        for (const std::string* at = &start.first;;) {
            const auto seen = walked.find(*at);
            if (seen != walked.end()) {
                if (seen->second == Walked::kOnThisWalk) {
                    const std::string text = "File is corrupted: the keyframer node " + *at + " is its own ancestor";
                    mError.SetLastError(eFileCorrupted, text.c_str());
                    return false;
                }
                break;
            }
            walked.emplace(*at, Walked::kOnThisWalk);
            walk.push_back(at);
            const auto up = parents.find(*at);
            if (up == parents.end())
                break;
            at = &up->second;
        }
        // Marked only after the walk has ended. Marking names on the way would make a loop look
        // like a chain already known to reach a root.
        for (const std::string* name : walk)
            walked[*name] = Walked::kEndsAtRoot;
    }
    return true;
}

bool VQmtReader3ds::ImportScene(VQmtScene& scene)
{
    char take[sizeof(kTakeName)];
    std::memcpy(take, kTakeName, sizeof(kTakeName));
    // A take of this name already in the scene is used again instead of being made twice.
    if (!scene.FindTakeName(kTakeName))
        scene.CreateTake(take);
    scene.SetCurrentTake(take);
    if (VQmtGlobalLightSettings* lights = scene.GetGlobalLightSettings()) {
        // With the switch off black is written, rather than leaving whatever ambient colour the
        // scene had before.
        if (mSwitches.ambientLight)
            lights->SetAmbientColor(VQmtColor(mAmbient[0], mAmbient[1], mAmbient[2], 1.0));
        else
            lights->SetAmbientColor(VQmtColor(0.0, 0.0, 0.0, 1.0));
    }
    ImportBackground(scene);
    // With the MATERIAL switch off the step is skipped and does not count as a failure.
    if (mSwitches.material && !ImportMaterials(scene)) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: a material could not be made");
        return false;
    }
    ImportAllObjects(scene);
    VQmtNode* root = scene.GetRootNode();
    if (root == nullptr) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: the scene has no root node");
        return false;
    }
    CreateNodes(scene);
    mImportRoot = root;
    if (mSwitches.referenceNode) {
        mReferenceNode = VQmtNode::Create(&scene, kReferenceNodeName);
        if (mReferenceNode == nullptr) {
            mError.SetLastError(eUnidentifiedError, "Unidentified error: the node Qmt_Root could not be made");
            return false;
        }
        // The node carries the length factor for everything beneath it; Translation leaves the
        // factor out in that case.
        root->AddChild(mReferenceNode);
        mReferenceNode->SetDefaultS(VQmtVector4(mScale, mScale, mScale, 1.0));
        mImportRoot = mReferenceNode;
    }
    ImportHierarchy(scene);
    // Runs after the nodes exist and before the take is described, because the tracks it writes
    // set mFirstKey and mLastKey used below.
    ImportAnimation(scene);

    // The take spans the keys written; five seconds without any.
    VTime start(0);
    // 150 frames at 30 frames per second.
    VTime stop(150 * kTicksPerFrame3ds);
    // A flag is needed because 0 is a valid key time. Keys at frames 10 to 100 give a take from
    // frame 10 to 100, not from 0.
    if (mHasKeys) {
        start = VTime(mFirstKey);
        stop = VTime(mLastKey);
    }
    VQmtTakeInfo info;
    info.mName = kTakeName;
    info.mLocalTimeSpan.Set(start, stop);
    info.mReferenceTimeSpan.Set(start, stop);
    scene.SetTakeInfo(info);
    return true;
}

void VQmtReader3ds::ImportBackground(VQmtScene& scene)
{
    double color[3] = {0.0, 0.0, 0.0};
    {
        // The record is given back however the read of it ends.
        struct BackgroundBack
        {
            background3ds* mBackground = nullptr;
            ~BackgroundBack() { ReleaseBackground3ds(&mBackground); }
        } back;
        InitBackground3ds(&back.mBackground);
        GetBackground3ds(mDatabase, &back.mBackground);
        // The error flag is tested as well as the pointer, so that a record the toolkit gave up on
        // halfway does not supply the colour.
        if (const background3ds* background = back.mBackground; background != nullptr && !FtkStop3ds()) {
            color[0] = background->solidColor.r;
            color[1] = background->solidColor.g;
            color[2] = background->solidColor.b;
        }
    }
    // A background the toolkit cannot read leaves black; it does not fail
    // the read.
    ClearErrList3ds();
    // Stored before the early return below, so the colour is kept even for a scene without global
    // camera settings.
    mBackground[0] = color[0];
    mBackground[1] = color[1];
    mBackground[2] = color[2];
    VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    if (cameras == nullptr)
        return;
    const VQmtColor solid(color[0], color[1], color[2], 1.0);
    for (VQmtCamera* camera :
         {cameras->GetCameraProducerBack(), cameras->GetCameraProducerBottom(), cameras->GetCameraProducerFront(),
          cameras->GetCameraProducerLeft(), cameras->GetCameraProducerPerspective(),
          cameras->GetCameraProducerRight(), cameras->GetCameraProducerTop()}) {
        if (camera != nullptr)
            camera->SetBackgroundColor(solid);
    }
}

// Brings the reader back to its state before a read, leaving the open file and the switches alone.
// It can run twice in a row, since tables are emptied and handles set to null.
void VQmtReader3ds::ReleaseAll()
{
    for (mesh3ds*& r : mMeshRecords)
        RelMeshObj3ds(&r);
    for (material3ds*& r : mMaterialRecords)
        ReleaseMaterial3ds(&r);
    for (light3ds*& r : mOmniRecords) {
        // A slot can be null when the fetch stopped early.
        if (r != nullptr)
            ReleaseLight3ds(&r);
    }
    for (light3ds*& r : mSpotRecords) {
        if (r != nullptr)
            ReleaseLight3ds(&r);
    }
    for (camera3ds*& r : mCameraRecords)
        ReleaseCamera3ds(&r);
    for (kfmesh3ds*& r : mObjectNodeRecords)
        ReleaseObjectMotion3ds(&r);
    for (kfomni3ds*& r : mOmniNodeRecords)
        ReleaseOmnilightMotion3ds(&r);
    for (kfspot3ds*& r : mSpotNodeRecords)
        ReleaseSpotlightMotion3ds(&r);
    for (kfcamera3ds*& r : mCameraNodeRecords)
        ReleaseCameraMotion3ds(&r);
    mMeshRecords.clear();
    mMaterialRecords.clear();
    mOmniRecords.clear();
    mSpotRecords.clear();
    mCameraRecords.clear();
    mObjectNodeRecords.clear();
    mOmniNodeRecords.clear();
    mSpotNodeRecords.clear();
    mCameraNodeRecords.clear();
    // The tables of meshes, materials, lights, cameras and nodes hold scene objects. They are only
    // forgotten here, not deleted, because the scene goes on using them after the read.
    mMeshes.clear();
    mMeshMaterials.clear();
    mMaterials.clear();
    mTexturePairs.clear();
    mOmnis.clear();
    mSpots.clear();
    mSpotTargets.clear();
    mCameras.clear();
    mCameraTargets.clear();
    mObjectNodes.clear();
    mOmniNodes.clear();
    // These entries point at light records released above, so they must not outlive this call.
    mOmniNodeLights.clear();
    mSpotNodes.clear();
    mSpotTargetNodes.clear();
    mSpotNodeLights.clear();
    mCameraNodes.clear();
    mCameraTargetNodes.clear();
    mNodesByName.clear();
    mReferenceNode = nullptr;
    mImportRoot = nullptr;
    mHasKeys = false;
    mFirstKey = 0;
    mLastKey = 0;
    if (mMeshSettings != nullptr)
        ReleaseMeshSet3ds(&mMeshSettings);
    if (mDatabase != nullptr)
        ReleaseDatabase3ds(&mDatabase);
    mDatabase = nullptr;
}
