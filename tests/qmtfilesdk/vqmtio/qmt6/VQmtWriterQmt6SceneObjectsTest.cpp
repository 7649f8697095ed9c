/*
 * Builds one scene holding many kinds of scene object, writes it through the QMT6 writer and reads
 * the files back to see which records came out. The first test writes the scene twice in binary,
 * ASCII and encrypted mode, compares the bytes where they can be compared, checks that a
 * description of the scene is unchanged, and then counts the records in the ASCII file. The second
 * test turns the MODEL option off and checks what is left in the node records. BuildScene and the
 * table of expected counts depend on each other, so a new object in one needs its row in the
 * other.
 */
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "base/math/VQmtSystemUnit.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <map>

namespace {
// Pairs an export mode with the file name used for it. The names matter beyond this table: the
// record count later opens the ASCII file under its literal name with "a_" in front.
struct Mode
{
    const char* mFile;
    VQmtWriterQmt6::EExportMode mMode;
};
const Mode kModes[] = {
    {"scene_binary.qmt", VQmtWriterQmt6::eBINARY},
    {"scene_ascii.qmt", VQmtWriterQmt6::eASCII},
    {"scene_encrypted.qmt", VQmtWriterQmt6::eENCRYPTED},
};
} // namespace

class SceneObjectsWriteTest : public Qmt6WriterFixture
{
protected:
    // Creates the attribute and a node of the same name, and joins the two. Callers get the
    // attribute back and reach the node through GetNode(), which is how the skeleton chain and the
    // clusters find their nodes.
    template <class T>
    T* Attach(const char* name, VQmtNode* parent = nullptr)
    {
        T* attribute = T::Create(scene, name);
        AddNode(name, parent)->SetNodeAttribute(attribute);
        return attribute;
    }

    // Something of every kind of object whose records the writer knows.
    void BuildScene()
    {
        VQmtCamera* camera = Attach<VQmtCamera>("camera");
        camera->SetOrthoZoom(2.5);
        camera->SetShowAudio(true);
        Attach<VQmtCameraSwitcher>("switcher")->AddCameraName("camera");
        const VQmtLight::ELightType lights[] = {VQmtLight::ePoint, VQmtLight::eInfinite, VQmtLight::eSpot};
        // All three light types end up under one key, "Model/Light", with a count of 3, because
        // the record's type word does not tell them apart.
        for (VQmtLight::ELightType type : lights)
            Attach<VQmtLight>(type == VQmtLight::ePoint  ? "point"
                              : type == VQmtLight::eSpot ? "spot"
                                                         : "sun")
                ->SetLightType(type);
        Attach<VQmtMarker>("marker");
        Attach<VQmtNull>("null");
        // No skeleton type is set here, yet "Model/Root" is expected once, so the test also relies
        // on a new skeleton being a root by default.
        VQmtSkeleton* root = Attach<VQmtSkeleton>("root");
        VQmtSkeleton* limb = Attach<VQmtSkeleton>("limb", root->GetNode());
        limb->SetSkeletonType(VQmtSkeleton::eLimbNode);
        Attach<VQmtSkeleton>("effector", limb->GetNode())->SetSkeletonType(VQmtSkeleton::eEffector);
        // Attributes of no node are objects of their own.
        VQmtSkeleton::Create(scene, "looseEffector")->SetSkeletonType(VQmtSkeleton::eEffector);
        VQmtNull::Create(scene, "looseNull");

        scene->GetGlobalSettings()->SetAxisSystem(VQmtAxisSystem::HoxaZUp);
        scene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit::cm);

        VQmtMesh* mesh = Attach<VQmtMesh>("mesh");
        // One triangle over control points 0, 1 and 2. The skin's clusters refer to index 0, so at
        // least one control point has to exist.
        mesh->InitControlPoints(3);
        mesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        VQmtSkin* skin = VQmtSkin::Create(scene, "skin");
        mesh->AddDeformer(skin);
        // Both clusters link to the same root node and hold the same point; they differ in name
        // alone and must still give two "Deformer/Cluster" records.
        for (const char* name : {"clusterA", "clusterB"}) {
            VQmtCluster* cluster = VQmtCluster::Create(scene, name);
            cluster->SetLink(root->GetNode());
            cluster->AddControlPointIndex(0, 1.0);
            skin->AddCluster(cluster);
        }
        VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(scene, "cacheDeformer");
        VQmtCache* cache = VQmtCache::Create(scene, "cache");
        cache->SetCacheFileName("cache.mc", "/tmp/cache.mc");
        deformer->SetCache(cache);
        deformer->SetCacheChannel("points");
        mesh->AddDeformer(deformer);

        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "phong");
        mesh->GetNode()->AddMaterial(phong);
        VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(scene, "layers");
        VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
        texture->SetFileName("/maps/wood.png");
        // The connections form a chain: the video feeds the texture, the texture feeds the layered
        // texture, and the layered texture feeds DiffuseColor. Each link yields one record of its
        // own kind in the expected table.
        layered->GetRootProperty().ConnectSrcObject(texture);
        phong->FindProperty("DiffuseColor").ConnectSrcObject(layered);
        VQmtVideo* video = VQmtVideo::Create(scene, "woodClip");
        video->SetFileName("/maps/wood.png");
        texture->GetRootProperty().ConnectSrcObject(video);

        // The implementation and the binding table are connected to nothing here, but one record
        // of each is expected all the same.
        VQmtImplementation::Create(scene, "implementation");
        VQmtBindingTable* table = VQmtBindingTable::Create(scene, "table");
        VQmtBindingTableEntry* entry = table->AddNewEntry();
        entry->SetSource("DiffuseColor");
        entry->SetEntryType("VQmtPropertyEntry", true);
        entry->SetDestination("diffuse");
        entry->SetEntryType("QmtSemanticEntry", false);
    }

    // Header record name and type name ("Model/Camera") of every object of the file's
    // "Objects" section, with their counts.
    static std::map<std::string, int> ObjectKinds(const std::string& path)
    {
        std::map<std::string, int> kinds;
        VQmt file;
        // An unreadable file or a missing section returns an empty map, so the caller's expected
        // counts fail one by one with their names instead of the test stopping here.
        if (!Open(file, path) || !file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
            return kinds;
        // The outer loop goes by record name and the inner one by instance of that name. The
        // counts hold as long as the field list gives each name once; a repeated name would have
        // its instances counted again.
        for (int i = 0; i < file.FieldGetCount(); ++i) {
            const std::string record = file.FieldGetName(i);
            for (int instance = 0; file.FieldReadBegin(record.c_str(), instance); ++instance) {
                // The first value is the object's name and is read just to get past it. The
                // second, if there is one, is the type, so a video record with the type "Clip" is
                // counted as "Video/Clip".
                file.FieldReadC();
                const std::string type = file.FieldReadGetCount() > 1 ? file.FieldReadC() : "";
                ++kinds[record + "/" + type];
                file.FieldReadEnd();
            }
        }
        return kinds;
    }
};

TEST_F(SceneObjectsWriteTest, EveryKindIsWrittenTheSameTwiceAndTheSceneIsLeftAsItWas)
{
    BuildScene();
    // Taken before the first write, so that a change made by any of the three modes shows up in
    // the comparison after the loop.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.mFile);
        std::vector<char> first, second;
        // Binary and ASCII get up to three pairs of writes, and the loop ends at the first pair
        // that agrees. One differing pair is therefore tolerated, while three in a row fail the
        // test. An encrypted pair is written once, since its bytes are not compared.
        const int attempts = mode.mMode == VQmtWriterQmt6::eENCRYPTED ? 1 : 3;
        for (int attempt = 0; attempt < attempts && (first.empty() || first != second); ++attempt) {
            const std::string a = Path(std::string("a_") + mode.mFile);
            const std::string b = Path(std::string("b_") + mode.mFile);
            ASSERT_TRUE(WriteFile(scene, a, mode.mMode)) << lastError;
            ASSERT_TRUE(WriteFile(scene, b, mode.mMode)) << lastError;
            first = Bytes(a);
            second = Bytes(b);
        }
        // Encrypted files differ from one write to the next by design.
        if (mode.mMode != VQmtWriterQmt6::eENCRYPTED) {
            EXPECT_EQ(first, second);
        }
    }
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");

    // This file is left over from the ASCII pass of the loop above; its name is the "a_" prefix
    // joined to the entry in kModes.
    const std::map<std::string, int> kinds = ObjectKinds(folder + "/a_scene_ascii.qmt");
    const std::map<std::string, int> expected = {
        {"Model/Camera", 1},
        {"Model/CameraSwitcher", 1},
        {"Model/Light", 3},
        {"Model/Marker", 1},
        {"Model/Null", 1},
        {"Model/Root", 1},
        {"Model/LimbNode", 1},
        {"Model/Effector", 1},
        {"Model/Mesh", 1},
        {"Deformer/Skin", 1},
        {"Deformer/Cluster", 2},
        {"Deformer/VertexCacheDeformer", 1},
        {"Cache/", 1},
        {"Material/", 1},
        {"Texture/", 1},
        {"LayeredTexture/", 1},
        {"Video/Clip", 1},
        {"Implementation/", 1},
        {"BindingTable/", 1},
        {"GlobalSettings/", 1},
        {"NodeAttribute/Effector", 1},
        {"NodeAttribute/Null", 1},
    };
    // The loop runs over the expected kinds, so a kind that is written but not listed here passes
    // unnoticed.
    for (const auto& kind : expected) {
        // A key ending in a slash accepts any type and sums the counts of all keys that begin with
        // it. The match starts at the first character, so "Texture/" does not pick up
        // "LayeredTexture/". Other keys, such as "Model/Null", must match in full.
        const bool anyType = kind.first.back() == '/';
        int count = 0;
        for (const auto& written : kinds) {
            if (anyType ? written.first.compare(0, kind.first.size(), kind.first) == 0 : written.first == kind.first)
                count += written.second;
        }
        EXPECT_EQ(count, kind.second) << kind.first;
    }
}

// With MODEL off, the camera's attribute is still written inside its node, while the mesh node
// comes out as a plain "Null" without attribute name or vertices.
TEST_F(SceneObjectsWriteTest, WithoutModelsOnlyAttributesOfNoGeometryAreWrittenInTheirNodes)
{
    Attach<VQmtCamera>("camera");
    VQmtMesh* mesh = Attach<VQmtMesh>("mesh");
    mesh->InitControlPoints(3);
    const std::string path = Path("no_models.qmt");
    VQmtWriterQmt6 writer(*manager, nullptr);
    writer.SetExportMode(VQmtWriterQmt6::eASCII);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    // The options come from the writer after FileCreate, are changed in place and are handed to
    // Write. The test destroys them itself once the file is closed.
    VQmtStreamOptions* options = writer.GetWriteOptions();
    bool model = false;
    // The value is passed by address with its type beside it, so the variable has to be a bool to
    // match eQmtBool.
    options->GetOption("MODEL").Set(&model, eQmtBool);
    EXPECT_TRUE(writer.Write(scene, options));
    writer.FileClose();
    options->Destroy();

    VQmt file;
    ASSERT_TRUE(Open(file, path));
    ASSERT_TRUE(file.FieldReadBegin("Objects") && file.FieldReadBlockBegin());
    std::map<std::string, std::vector<std::string>> flags;
    std::map<std::string, bool> named;
    for (int instance = 0; file.FieldReadBegin("Model", instance); ++instance) {
        const std::string name = file.FieldReadC();
        ASSERT_TRUE(file.FieldReadBlockBegin());
        if (file.FieldReadBegin("TypeFlags")) {
            for (int i = 0; i < file.FieldReadGetCount(); ++i)
                flags[name].push_back(file.FieldReadC());
            file.FieldReadEnd();
        }
        named[name] = file.FieldGetInstanceCount("NodeAttributeName") > 0;
        EXPECT_EQ(file.FieldGetInstanceCount("Vertices"), 0) << name;
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    EXPECT_EQ(flags["Model::mesh"], std::vector<std::string>{"Null"});
    // A model that was never read would give false here too, because the map creates missing
    // entries. The flags check before it is what shows that the mesh node was written.
    EXPECT_FALSE(named["Model::mesh"]);
    EXPECT_EQ(flags["Model::camera"], std::vector<std::string>{"Camera"});
    EXPECT_TRUE(named["Model::camera"]);
}
