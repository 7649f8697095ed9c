// Writes the seeds that the fuzz targets start from besides their fixtures:
// one scene written by every writer of the library, in the input layout of
// each target (a folder per target below the folder given).
//
//   fuzz_writer_seeds FOLDER
//
// The scene holds what the readers are to meet: a keyed chain of joints with
// a skinned, textured mesh of quads on it, a material, a camera and a spot
// light; the motion formats get the chain alone, as their writers take one
// branch. It exits 1 when a writer fails, naming it and its reason.

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Shared by the rig's rows, the Frames line above them and the FRAME COUNT that Export sets, so
// the exported range matches the motion read in.
const int kFrames = 12;

// The keyed chain, as a BVH file read through the library's reader.
std::string RigText()
{
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Spine\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Head\n    {\n      OFFSET 0 8 0\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 4 0\n      }\n    }\n  }\n}\n"
                       "MOTION\nFrames: " +
                       std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
    // Each row holds 12 values in the order the hierarchy declares its channels: 6 for Hips, 3 for
    // Spine, 3 for Head. For f = 2 they are 1 1 0 7 0 0, then 7 0 0, then 0 7 0: Hips moves along
    // X and turns about Z, Spine turns about Z, Head about X. A channel added above needs a value
    // here too.
    for (int f = 0; f < kFrames; ++f) {
        const std::string a = std::to_string(f * 3.5);
        text += std::to_string(f * 0.5) + " 1 0 " + a + " 0 0 " + a + " 0 0 0 " + a + " 0\n";
    }
    return text;
}

// Returns the bytes unchanged, NULs included. A file that cannot be opened gives an empty string
// and no other sign.
std::string Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file already at the path. The folder must exist: if the open fails, the stream stays
// failed, the write does nothing and the result is false.
bool Save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A textured grid of quads skinned to the chain, a camera and a spot light.
void AddSceneObjects(VQmtScene& scene, const std::string& texturePath)
{
    // Four quads a side make 5 x 5 = 25 points and 16 quads. Point (x, y) has index y * 5 + x, an
    // order the UVs, polygons and skin weights below rely on.
    const int side = 4;
    VQmtNode* node = VQmtNode::Create(&scene, "skin");
    scene.GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(&scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints((side + 1) * (side + 1));
    // Rows are 5 units apart, so the grid spans heights 0 to 20 beside joints that rest at 0, 10
    // and 18.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->GetControlPoints()[y * (side + 1) + x] = VQmtVector4(x, 5.0 * y, 0.0, 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    // Direct mapping by vertex pairs the n-th UV with the n-th point, so this loop must run in the
    // same order as the one that sets the points. The casts come before the division, as 1 / 4 in
    // integers would give 0, not 0.25.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            uvs->GetDirectArray().Add(VQmtVector2(static_cast<double>(x) / side, static_cast<double>(y) / side));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            mesh->BeginPolygon(0);
            const int a = y * (side + 1) + x;
            // The corners go round the quad; taken row by row, its edges would cross. The first
            // quad (a = 0) is 0, 1, 6, 5 and the last (a = 18) is 18, 19, 24, 23.
            for (int corner : {a, a + 1, a + side + 2, a + side + 1})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(&scene, "paint");
    material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125));
    mesh->AM(material, 0, node);
    VQmtTexture* texture = VQmtTexture::Create(&scene, "checker");
    texture->SetFileName(texturePath.c_str());
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    if (mesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures) >= 0)
        mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetIndexArray().Add(0);

    // Each row of points follows the joint nearest to it.
    VQmtSkin* skin = VQmtSkin::Create(&scene, "");
    mesh->AddDeformer(skin);
    const char* joints[] = {"Hips", "Spine", "Head"};
    for (int j = 0; j < 3; ++j) {
        // These names must match the ones in RigText. A joint that is not found is skipped, and
        // its rows then get no weight.
        VQmtNode* joint = scene.FindNodeByName(VString(joints[j]));
        if (joint == nullptr)
            continue;
        VQmtCluster* cluster = VQmtCluster::Create(&scene, "");
        cluster->SetLink(joint);
        for (int y = 0; y <= side; ++y)
            if (std::min(y / 2, 2) == j)
                for (int x = 0; x <= side; ++x)
                    cluster->AddControlPointIndex(y * (side + 1) + x, 1.0);
        skin->AddCluster(cluster);
    }

    VQmtNode* camera = VQmtNode::Create(&scene, "camera");
    camera->SetNodeAttribute(VQmtCamera::Create(&scene, ""));
    camera->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 10.0, 40.0));
    scene.GetRootNode()->AddChild(camera);
    VQmtNode* lamp = VQmtNode::Create(&scene, "spot");
    VQmtLight* light = VQmtLight::Create(&scene, "");
    light->SetLightType(VQmtLight::eSpot);
    lamp->SetNodeAttribute(light);
    lamp->LclTranslation.Set(qmtVectorTemplate3<double>(10.0, 30.0, 10.0));
    lamp->LclRotation.Set(qmtVectorTemplate3<double>(-60.0, 0.0, 0.0));
    scene.GetRootNode()->AddChild(lamp);
}

// Returns a new scene that the caller must destroy, or null after printing the reason.
VQmtScene* ReadRig(VQmtSdkManager& manager, const std::string& rig)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Seeds");
    VQmtIOPluginRegistry* registry = manager.GetIOPluginRegistry();
    int id = -1;
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    // Each step runs only if the one before it succeeded. The comma expression drops whatever
    // SetFileFormat returns and yields true, so the detected format is set before Initialize
    // without ending the chain.
    const bool read = registry->DetectFileFormat(rig.c_str(), id) && (importer->SetFileFormat(id), true) &&
                      importer->Initialize(rig.c_str()) && importer->Import(scene, nullptr);
    if (!read)
        std::fprintf(stderr, "fuzz_writer_seeds: the rig could not be read: %s\n", importer->GetLastErrorString());
    // The error text is asked of the importer, so the importer is destroyed only after the message
    // is printed.
    importer->Destroy();
    if (!read) {
        scene->Destroy();
        return nullptr;
    }
    if (VQmtNode* hips = scene->FindNodeByName(VString("Hips")))
        hips->SetSelected(true);
    return scene;
}

// Writes the scene with one writer; options, when given, are used instead
// of the writer's own (they carry an ASF skeleton to the AMC writer).
bool Export(VQmtSdkManager& manager, VQmtScene& scene, int id, const std::string& path,
            VQmtStreamOptions* given = nullptr)
{
    VQmtExporter* exporter = VQmtExporter::Create(&manager, "");
    exporter->SetFileFormat(id);
    bool written = exporter->Initialize(path.c_str());
    VQmtStreamOptions* options = nullptr;
    if (written) {
        // Options obtained here are released before the function returns; given ones stay the
        // caller's and are not released here.
        options = given != nullptr ? given : exporter->GetExportOptions();
        // Motion options are adjusted and passed on, whether given or obtained here. Other writers
        // run with null options unless some were given: theirs are released at once and the
        // pointer cleared, so that the release at the end does not run a second time.
        if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
            motion->SetTimeMode(VTime::eModeDefault, 30.0);
            VMotionOptions::SetInt(*motion, "FRAME COUNT", kFrames);
        } else if (given == nullptr) {
            exporter->ReleaseExportOptions(options);
            options = nullptr;
        }
        written = exporter->Export(&scene, options);
    }
    if (!written)
        std::fprintf(stderr, "fuzz_writer_seeds: %s could not be written: %s\n", path.c_str(),
                     exporter->GetLastErrorString());
    if (options != nullptr && given == nullptr)
        exporter->ReleaseExportOptions(options);
    exporter->Destroy();
    return written;
}

// The targets that read a writer's files, by the file's extension.
struct Route
{
    // Compared with the route name passed to Place. It is not always a real extension: main turns
    // qmt into qmt5, qmt6 or qmt7, and uses acclaim for the joined ASF and AMC files.
    const char* extension;
    std::vector<const char*> targets;
};

// A format without a row is still exported, but Place stores nothing for it and reports success.
// Rows may share a target, as trc, aoa and mcd do, so seed names have to differ between formats.
const Route kRoutes[] = {
    {"qmt5", {"qmt5reader_fuzzer", "field_list_fuzzer"}},
    {"qmt6", {"qmt6reader_fuzzer", "field_list_fuzzer"}},
    {"qmt7", {"qmt7reader_fuzzer", "field_list_fuzzer"}},
    {"dae", {"collada_reader_fuzzer"}},
    {"obj", {"obj_reader_fuzzer"}},
    {"dxf", {"dxf_reader_fuzzer"}},
    {"3ds", {"reader3ds_fuzzer", "database3ds_fuzzer", "chunk3ds_fuzzer"}},
    {"bvh", {"biovision_reader_fuzzer"}},
    {"htr", {"htr_reader_fuzzer"}},
    {"c3d", {"c3d_reader_fuzzer"}},
    {"trc", {"motion_text_reader_fuzzer"}},
    {"aoa", {"motion_text_reader_fuzzer"}},
    {"mcd", {"motion_text_reader_fuzzer"}},
    {"brd", {"channel_text_reader_fuzzer"}},
    {"vpm", {"channel_text_reader_fuzzer"}},
    {"mov", {"channel_text_reader_fuzzer"}},
    {"acclaim", {"acclaim_reader_fuzzer"}},
};

// The seed's name: the writer's description in lower case, letters and
// digits only.
std::string SeedName(const char* description)
{
    std::string name;
    // Stopping at '(' drops a file pattern at the end: "Scene 6.0 (*.abc)" becomes scene60.
    // Descriptions that differ only in case, punctuation or the text after '(' give the same name,
    // and within one target folder the later seed replaces the earlier.
    for (const char* c = description; *c != '\0' && *c != '('; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))
            name += *c;
        else if (*c >= 'A' && *c <= 'Z')
            name += static_cast<char>(*c - 'A' + 'a');
    return name;
}

bool Place(const std::string& folder, const std::string& route, const std::string& name, const std::string& bytes)
{
    bool placed = true;
    for (const Route& r : kRoutes) {
        if (route != r.extension)
            continue;
        for (const char* target : r.targets) {
            const std::string dir = folder + "/" + target;
            // The result is ignored because the folder may exist already, from another format or
            // an earlier run. If it could not be made, the Save below fails.
            mkdir(dir.c_str(), 0755);
            // Save comes first in the expression so that one failure does not skip the remaining
            // targets; "&& placed" keeps an earlier failure in the result.
            placed = Save(dir + "/writer-" + name, bytes) && placed;
        }
    }
    return placed;
}

// Removes a folder of plain files.
void RemoveFolder(const std::string& folder)
{
    // Works one level deep: rmdir removes only an empty folder, so a subfolder would keep this one
    // in place.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Use: fuzz_writer_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string work = folder + "/.work";
    // The parent comes first, as mkdir creates a single level. Folders that already exist are
    // fine, and an unusable one shows up when the rig is saved.
    mkdir(folder.c_str(), 0755);
    mkdir(work.c_str(), 0755);
    const std::string rig = work + "/rig.bvh";
    // A 1 x 1 uncompressed BMP image for the texture.
    const std::string bitmap("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0"
                             "\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\x20\x40\x80\0",
                             58);
    if (!Save(rig, RigText()) || !Save(work + "/checker.bmp", bitmap)) {
        std::fprintf(stderr, "fuzz_writer_seeds: cannot write into %s\n", work.c_str());
        return 1;
    }

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    // The rig is read twice because AddSceneObjects changes the scene it is given, while the
    // motion writers need the bare chain.
    VQmtScene* motion = ReadRig(*manager, rig);
    VQmtScene* whole = ReadRig(*manager, rig);
    // Also the exit status. Once it is 1, the remaining exports are skipped but the cleanup still
    // runs, which is why the scenes are tested for null there.
    int failed = motion == nullptr || whole == nullptr ? 1 : 0;
    if (failed == 0)
        AddSceneObjects(*whole, work + "/checker.bmp");
    for (int id = 0; failed == 0 && id < registry->GetWriterFormatCount(); ++id) {
        const char* description = registry->GetWriterFormatDescription(id);
        std::string extension = registry->GetWriterFormatExtension(id);
        if (extension == "amc")
            continue; // written with its skeleton below
        const std::string name = SeedName(description);
        const std::string path = work + "/" + name + "." + extension;
        // This exporter only serves to choose the scene: the type of its options tells a motion
        // writer from the rest. Export then creates an exporter of its own.
        VQmtExporter* probe = VQmtExporter::Create(manager, "");
        probe->SetFileFormat(id);
        VQmtStreamOptions* options = probe->GetExportOptions();
        const bool isMotion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options) != nullptr;
        probe->ReleaseExportOptions(options);
        probe->Destroy();
        if (!Export(*manager, isMotion ? *motion : *whole, id, path)) {
            failed = 1;
            break;
        }
        // The scene versions share one extension, so the description decides the route; one that
        // contains neither 5.0 nor 7.0 counts as version 6. The path was built earlier and keeps
        // the real extension.
        if (extension == "qmt") {
            extension = std::strstr(description, "5.0") != nullptr   ? "qmt5"
                        : std::strstr(description, "7.0") != nullptr ? "qmt7"
                                                                      : "qmt6";
        }
        std::string bytes = Load(path);
        if (extension == "obj") {
            // The OBJ target reads its material library after a NUL byte.
            bytes += '\0';
            // If the writer made no material file, Load gives an empty string and the seed ends
            // with the NUL.
            bytes += Load(work + "/" + name + ".mtl");
        }
        if (!Place(folder, extension, name, bytes))
            failed = 1;
    }
    // An ASF skeleton with its AMC motion, a form feed between them.
    if (failed == 0) {
        // Stays alive across both exports because it supplies the options they share. The skeleton
        // has to be written first, since the AMC writer takes it from those options; if that
        // fails, the second export is not tried.
        VQmtExporter* skeleton = VQmtExporter::Create(manager, "");
        skeleton->SetFileFormat(registry->FindWriterIDByExtension("asf"));
        VQmtStreamOptions* options = skeleton->GetExportOptions();
        const bool written = Export(*manager, *motion, registry->FindWriterIDByExtension("asf"), work + "/acclaim.asf",
                                    options) &&
                             Export(*manager, *motion, registry->FindWriterIDByExtension("amc"), work + "/acclaim.amc",
                                    options);
        skeleton->ReleaseExportOptions(options);
        skeleton->Destroy();
        if (!written || !Place(folder, "acclaim", "acclaim", Load(work + "/acclaim.asf") + '\f' +
                                                                  Load(work + "/acclaim.amc")))
            failed = 1;
    }
    if (motion != nullptr)
        motion->Destroy();
    if (whole != nullptr)
        whole->Destroy();
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
    // Comes last, as the exports and loads above need the files in it and the scene's texture
    // names one of them.
    RemoveFolder(work);
    return failed;
}
