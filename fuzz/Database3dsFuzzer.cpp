// Fuzz target for the 3DS database: the input is a 3DS file loaded into a
// database; every mesh, material, camera and light, the settings, the
// background and every keyframer motion are got from it, the database is
// written to a second file, and everything is released. The toolkit reads
// only paths, so the input goes to a scratch file in memory.

#include "FuzzScratch.h"
#include "vqmtio/3ds/toolkit/Background3ds.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/KeyInfo3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Every object of a kind, each read with a clean error list.
template <class Count, class Get>
void EachOf(Count count, Get get)
{
    // Also clears what an earlier kind left, so that the count itself starts with an empty list.
    ClearErrList3ds();
    // The count is taken once and capped: a count of 5000 gives indices 0 to 4095, and a count of
    // 0 never calls get.
    const uint32_t n = count();
    for (uint32_t i = 0; i < n && i < 4096; ++i) {
        ClearErrList3ds();
        get(i);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input of exactly 1048576 bytes still passes. An empty one does too, since
    // FuzzScratchWrite accepts size 0 and leaves an empty file.
    if (size > (1u << 20))
        return 0;
    // Both paths are built by the first input and reused. Each write opens with "wb", which
    // truncates, so no tail of a longer earlier input remains.
    static const std::string input = FuzzScratchFolder() + "input.3ds";
    static const std::string output = FuzzScratchFolder() + "output.3ds";
    if (!FuzzScratchWrite(input, data, size))
        return 0;
    file3ds* file = OpenFile3ds(input.c_str(), "rb");
    if (file == nullptr)
        return 0;
    database3ds* db = nullptr;
    InitDatabase3ds(&db);
    // No result is checked here, so the gets below also run on whatever database a failed load
    // leaves.
    CreateDatabase3ds(file, db);
    EachOf([&] { return GetMeshCount3ds(db); }, [&](uint32_t i) {
        // The pointer starts null for each index, so a get that delivers nothing can't lead to the
        // previous mesh being released twice. The other kinds follow the same pattern.
        mesh3ds* mesh = nullptr;
        GetMeshByIndex3ds(db, i, &mesh);
        RelMeshObj3ds(&mesh);
    });
    EachOf([&] { return GetMaterialCount3ds(db); }, [&](uint32_t i) {
        material3ds* material = nullptr;
        GetMaterialByIndex3ds(db, i, &material);
        ReleaseMaterial3ds(&material);
    });
    EachOf([&] { return GetCameraCount3ds(db); }, [&](uint32_t i) {
        camera3ds* camera = nullptr;
        GetCameraByIndex3ds(db, i, &camera);
        ReleaseCamera3ds(&camera);
    });
    EachOf([&] { return GetOmnilightCount3ds(db); }, [&](uint32_t i) {
        light3ds* light = nullptr;
        // EachOf stops at index 4095, so the cast to a signed index can't change the value.
        GetOmnilightByIndex3ds(db, int32_t(i), &light);
        if (light != nullptr)
            ReleaseLight3ds(&light);
    });
    EachOf([&] { return GetSpotlightCount3ds(db); }, [&](uint32_t i) {
        light3ds* light = nullptr;
        GetSpotlightByIndex3ds(db, int32_t(i), &light);
        if (light != nullptr)
            ReleaseLight3ds(&light);
    });
    // Motions are walked by their own node counts, not by the camera, mesh and light counts used
    // above.
    EachOf([&] { return GetCameraNodeCount3ds(db); }, [&](uint32_t i) {
        kfcamera3ds* motion = nullptr;
        GetCameraMotionByIndex3ds(db, i, &motion);
        ReleaseCameraMotion3ds(&motion);
    });
    EachOf([&] { return GetObjectNodeCount3ds(db); }, [&](uint32_t i) {
        kfmesh3ds* motion = nullptr;
        GetObjectMotionByIndex3ds(db, i, &motion);
        ReleaseObjectMotion3ds(&motion);
    });
    EachOf([&] { return GetOmnilightNodeCount3ds(db); }, [&](uint32_t i) {
        kfomni3ds* motion = nullptr;
        GetOmnilightMotionByIndex3ds(db, i, &motion);
        ReleaseOmnilightMotion3ds(&motion);
    });
    EachOf([&] { return GetSpotlightNodeCount3ds(db); }, [&](uint32_t i) {
        kfspot3ds* motion = nullptr;
        GetSpotlightMotionByIndex3ds(db, i, &motion);
        ReleaseSpotlightMotion3ds(&motion);
    });
    ClearErrList3ds();
    meshset3ds* settings = nullptr;
    GetMeshSet3ds(db, &settings);
    ReleaseMeshSet3ds(&settings);
    ClearErrList3ds();
    background3ds* background = nullptr;
    GetBackground3ds(db, &background);
    ReleaseBackground3ds(&background);
    ClearErrList3ds();
    kfsets3ds* sets = nullptr;
    // With a null root the get is skipped, and the release below receives the null that sets
    // started with.
    if (db->root != nullptr)
        GetKfSets3ds(db, &sets);
    ReleaseKfSets3ds(&sets);
    ClearErrList3ds();
    // The write needs the database still loaded, so it comes after the last get and before the
    // release. If the output can't be opened, only this step is skipped.
    if (file3ds* out = OpenFile3ds(output.c_str(), "wb")) {
        WriteDatabase3ds(out, db);
        CloseFile3ds(out);
    }
    ReleaseDatabase3ds(&db);
    // The input file has no close call of its own; this one covers it, after the database is gone.
    CloseAllFiles3ds();
    // The list is shared by the whole process, so errors left here would carry over into the next
    // input.
    ClearErrList3ds();
    return 0;
}
