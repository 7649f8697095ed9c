// Host scene -> exporter -> file -> importer -> empty host: cameras, lights
// and user properties of every kind come back with their values. Curves are
// left out while the exporter writes none.
#include "ImportTestScene.h"

#include "api/HFnDagNode.h"
#include "export/QmtHoxaExport.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

// Returns the full path of the first child of a transform, so the tests need not know what name
// the importer gave the shape. The transform must have a child, and the shape must be the first
// one.
std::string ShapeOf(const std::string& transform)
{
    HFnDagNode dag(HoxaTestHost::node(transform));
    return HFnDagNode(dag.child(0)).fullPathName().asChar();
}

TEST_F(ImportTest, CamerasLightsAndUserPropertiesComeBackThroughAFile)
{
    // The scenes here are the exporter's and the importer's own.
    mScene->Destroy();
    // The pointer is cleared with the scene's destruction, so nothing later in the fixture can
    // reach the destroyed scene through it.
    mScene = nullptr;
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::setValue("shotShape.focalLength", 50.0);
    HoxaTestHost::createNode("transform", "spot");
    HoxaTestHost::createNode("spotLight", "spotShape", "spot");
    HoxaTestHost::setValue("spotShape.coneAngle", 0.5);
    HoxaTestHost::setValue("spotShape.intensity", 1.5);
    HoxaTestHost::setValue("spotShape.colorG", 0.25);
    HoxaTestHost::createNode("transform", "top");
    // One attribute of each kind: bool, int, double, colour, vector and enum. The scalar ones get
    // their values here; the two compound ones are set through a single component below, tintR and
    // offsetVecY.
    HoxaTestHost::addAttributes("top", "flag/flag:bool=1;count/count:int=7;amount/amount:double=2.5;"
                                       "tint/tint:float3!c;offsetVec/offsetVec:double3;mode/mode:enum{Off,On}=1");
    HoxaTestHost::setValue("top.tintR", 0.5);
    HoxaTestHost::setValue("top.offsetVecY", 4.0);

    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false);
    const std::string path = mFolder + "/roundtrip.qmt";
    mFiles.push_back(path);
    // The dump is taken after the last change to the scene, so any difference after the export is
    // the exporter's doing.
    const std::string before = HoxaTestHost::dump();
    {
        QmtHoxaExport exporter(mManager);
        const int writer = mManager->GetIOPluginRegistry()->FindWriterIDByDescription("QMT binary (*.qmt)");
        ASSERT_TRUE(exporter.Export(path.c_str(), writer));
    }
    EXPECT_EQ(HoxaTestHost::dump(), before) << "the export changed the host scene";
    // Emptying the host means the values read below can only come from the file.
    HoxaTestHost::reset();

    ASSERT_TRUE(ImportFile(path));

    const std::string camera = ShapeOf("shot");
    EXPECT_NEAR(HoxaTestHost::getNumber(camera + ".focalLength"), 50.0, 1e-6);
    const std::string light = ShapeOf("spot");
    EXPECT_NEAR(HoxaTestHost::getNumber(light + ".coneAngle"), 0.5, 1e-6);
    EXPECT_NEAR(HoxaTestHost::getNumber(light + ".intensity"), 1.5, 1e-6);
    EXPECT_NEAR(HoxaTestHost::getNumber(light + ".colorG"), 0.25, 1e-6);
    // Bool and enum attributes are read back as numbers: a set flag is 1, and mode 1 is the entry
    // On.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("top.flag"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("top.count"), 7.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("top.amount"), 2.5);
    EXPECT_NEAR(HoxaTestHost::getNumber("top.tintR"), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("top.offsetVecY"), 4.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("top.mode"), 1.0);
}

// Two nodes called box are told apart by their parent and by translateX, 1 under grpA and 2 under
// grpB. If the import swapped or merged them, the paths or the values at the end would differ.
TEST_F(ImportTest, NodesOfOneNameUnderTwoParentsComeBackWhereTheyWere)
{
    mScene->Destroy();
    mScene = nullptr;
    HoxaTestHost::createNode("transform", "grpA");
    HoxaTestHost::createNode("transform", "grpB");
    HoxaTestHost::createNode("transform", "box", "grpA");
    HoxaTestHost::createNode("transform", "box", "grpB");
    // A plain "box" would name both nodes, so the parent is part of each name.
    HoxaTestHost::setValue("grpA|box.translateX", 1.0);
    HoxaTestHost::setValue("grpB|box.translateX", 2.0);
    // Checks the starting point: the host really holds two nodes of one name, and the partial path
    // picks exactly one.
    ASSERT_EQ(HoxaTestHost::paths("grpB|box"), std::vector<std::string>{"|grpB|box"});

    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false);
    const std::string path = mFolder + "/samenames.qmt";
    mFiles.push_back(path);
    {
        QmtHoxaExport exporter(mManager);
        const int writer = mManager->GetIOPluginRegistry()->FindWriterIDByDescription("QMT binary (*.qmt)");
        ASSERT_TRUE(exporter.Export(path.c_str(), writer));
    }

    // The file names the two boxes apart, each under its own group.
    {
        // The file is first read into a separate scene without the host importer, which shows
        // whether a wrong result would stem from the export or from the import.
        VQmtScene* read = VQmtScene::Create(mManager, "Read");
        VQmtImporter* importer = VQmtImporter::Create(mManager, "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(read, nullptr));
        importer->Destroy();
        std::map<std::string, std::string> parents;
        for (int i = 0; i < read->GetNodeCount(); ++i) {
            VQmtNode* node = read->GetNode(i);
            const std::string name = node->GetName();
            // Only the first three letters are compared, because the exporter may add to the name
            // to keep the two boxes apart.
            if (name.compare(0, 3, "box") != 0)
                continue;
            // The map is keyed by name, so a second node of the same name would overwrite the
            // first parent; this check reports it before that happens.
            EXPECT_EQ(parents.count(name), 0u) << name << " written twice";
            parents[name] = node->GetParent() != nullptr ? node->GetParent()->GetName() : "(none)";
        }
        std::set<std::string> groups;
        for (const auto& entry : parents)
            groups.insert(entry.second);
        // Two entries mean two distinct names, and two groups mean distinct parents. Both boxes
        // under grpA would still give two names but only one group.
        EXPECT_EQ(parents.size(), 2u);
        EXPECT_EQ(groups, (std::set<std::string>{"grpA", "grpB"}));
        read->Destroy();
    }

    HoxaTestHost::reset();
    ASSERT_TRUE(ImportFile(path));
    // The names made distinct in the file have to become plain "box" again under each group.
    EXPECT_EQ(HoxaTestHost::paths("grpA|box"), std::vector<std::string>{"|grpA|box"});
    EXPECT_EQ(HoxaTestHost::paths("grpB|box"), std::vector<std::string>{"|grpB|box"});
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("grpA|box.translateX"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("grpB|box.translateX"), 2.0);
}

} // namespace
