// The host imports every QMT file it writes: motion files of each kind and
// the example scene, imported into the host (or built there), exported with
// each QMT writer and imported again into a new scene, twice over, so that
// what an import stores on the host's nodes comes back from the host's own
// files; a file of an earlier host that holds the type id as a user
// property imports too; and a file that the library writes without the
// geometry of a skin imports, the skin left out with a warning naming it.

#include "../interop/PeerPrograms.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace hostreimportroads {

using namespace roadprograms;

class HostReimportRoads : public PeerFolderTest
{
protected:
    HostReimportRoads() : PeerFolderTest("/tmp/hostreimportXXXXXX") {}

    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, "-q " + arguments), status);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
        return folder + "/" + name;
    }
};

const char* const kQmtWriters[] = {
    "QMT binary (*.qmt)",    "QMT ascii (*.qmt)",      "QMT encrypted (*.qmt)", "QMT 5.0 binary (*.qmt)",
    "QMT 5.0 ascii (*.qmt)", "QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)",
};

const char kBvh[] = "HIERARCHY\nROOT R\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition Zposition Zrotation "
                    "Xrotation Yrotation\n JOINT L\n {\n  OFFSET 39 0 0\n  CHANNELS 3 Zrotation Xrotation "
                    "Yrotation\n  End Site\n  {\n   OFFSET 41 0 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: "
                    "0.0333333\n0 0 0 0 0 0 0 0 95\n1 0 0 0 0 0 0 0 91\n";

const char kTrc[] = "PathFileType\t4\t(X/Y/Z)\tm.trc\n"
                    "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                    "OrigNumFrames\n30\t30\t2\t2\tmm\t30\t1\t2\nFrame#\tTime\tA\t\t\tB\t\t\n"
                    "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n1\t0\t1\t2\t3\t10\t20\t30\n2\t0.0333\t2\t2\t3\t11\t20\t30\n";

// Each input, imported (or built) and exported with every QMT writer; each
// file imported into a new scene and exported again with the same writer;
// that second file imported into a new scene too. Every step ends without
// an error.
TEST_F(HostReimportRoads, EveryQmtFileTheHostWritesImportsAgain)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("g.bvh", kBvh);
    Write("m.trc", kTrc);
    const std::string motion = std::string(kExamples) + "/motion/";
    struct Input
    {
        const char* name;
        std::string commands;
    } inputs[] = {
        {"bvh", "-c 'QMTImport -f \"g.bvh\"'"},
        {"amc", "-c 'QMTImport -f \"" + motion + "walk.amc\" -asf \"" + motion + "walk.asf\"'"},
        {"c3d", "-c 'QMTImport -f \"" + motion + "markers.c3d\"'"},
        {"trc", "-c 'QMTImport -f \"m.trc\"'"},
        {"example scene", "-f '" + std::string(kExamples) + "/scene.hxl'"},
    };
    for (const Input& input : inputs) {
        for (const char* writer : kQmtWriters) {
            SCOPED_TRACE(std::string(input.name) + " as " + writer);
            const std::string exportTo = std::string(" -exportFormat \"") + writer + "\"'";
            int status = 0;
            std::string out = Host(input.commands + " -c 'QMTExport -f \"first.qmt\"" + exportTo, status);
            ASSERT_EQ(status, 0) << out;
            out = Host("-c 'QMTImport -f \"first.qmt\"' -c 'QMTExport -f \"second.qmt\"" + exportTo, status);
            ASSERT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("Error"), std::string::npos) << out;
            out = Host("-c 'QMTImport -f \"second.qmt\"'", status);
            ASSERT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("Error"), std::string::npos) << out;
        }
    }
}

// The example scene written by the library's QMT writers without its
// models keeps the skin of the tentacle but not the tentacle's mesh: the host imports the
// rest, the skin left out with a warning naming it and its node.
TEST_F(HostReimportRoads, ASkinWhoseGeometryIsNotInTheFileIsLeftOutWithAWarning)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    int status = 0;
    std::string out = Host("-f '" + std::string(kExamples) + "/scene.hxl' --export s.qmt", status);
    ASSERT_EQ(status, 0) << out;
    // The version-6 file keeps the skin without its mesh; the others keep
    // no skin without its models: they import whole as well.
    const struct
    {
        const char* writer;
        size_t warnings;
    } cases[] = {{"QMT binary (*.qmt)", 1}, {"QMT 7.0 binary (*.qmt)", 0}, {"QMT 5.0 binary (*.qmt)", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        out = RunCommand(std::string("'") + kConvert + "' --opt MODEL=false '" + folder + "/s.qmt' '" + folder +
                             "/m.qmt' '" + c.writer + "' 2>&1",
                         status);
        ASSERT_EQ(status, 0) << out;
        out = Host("-c 'QMTImport -f \"m.qmt\"'", status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("Error"), std::string::npos) << out;
        EXPECT_EQ(CountOf(out, "The skin \"Skin_tentacle\" of \"tentacle\" was left out: the file does not hold "
                               "the geometry it deforms."),
                  c.warnings)
            << out;
    }
}

// A file that an earlier host wrote holds the type id of its joints as a
// user property of the type id's short name: the import stores the id in
// that attribute, and the host's next file holds it no more.
TEST_F(HostReimportRoads, ATypeIdHeldAsAUserPropertyImportsAndIsWrittenNoMore)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    VQmtScene* scene = VQmtScene::Create(manager, "");
    VQmtNode* parent = scene->GetRootNode();
    for (const char* name : {"hips", "knee"}) {
        VQmtNode* joint = VQmtNode::Create(scene, name);
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "");
        skeleton->SetSkeletonType(parent == scene->GetRootNode() ? VQmtSkeleton::eRoot : VQmtSkeleton::eLimbNode);
        joint->SetNodeAttribute(skeleton);
        parent->AddChild(joint);
        VQmtProperty id = VQmtProperty::Create(joint, "qmtID", DTInteger, "qmtID", true);
        const int value = parent == scene->GetRootNode() ? 2 : 5;
        id.Set(&value, eQmtInteger);
        id.ModifyFlag(QmtPropertyFlags::eUser, true);
        parent = joint;
    }
    const std::string old = folder + "/old.qmt";
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    exporter->Initialize(old.c_str());
    exporter->SetFileFormat(manager->GetIOPluginRegistry()->GetNativeWriterFormat());
    ASSERT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
    exporter->Destroy();
    scene->Destroy();

    int status = 0;
    const std::string out =
        Host("-c 'QMTImport -f \"old.qmt\"' -c 'print(\"id \" + getAttr(\"knee.qmtID\") + \"\\n\")' -c "
             "'QMTExport -f \"new.qmt\"'",
             status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_NE(out.find("id 5\n"), std::string::npos) << out;
    VQmtScene* written = ReadScene(*manager, folder + "/new.qmt");
    ASSERT_NE(written, nullptr);
    for (const char* name : {"hips", "knee"}) {
        VQmtNode* joint = written->FindNodeByName(VString(name));
        ASSERT_NE(joint, nullptr) << name;
        EXPECT_FALSE(joint->FindProperty("qmtID").IsValid()) << name;
        EXPECT_FALSE(joint->FindProperty("tavimorTypeID").IsValid()) << name;
    }
    written->Destroy();
}

} // namespace hostreimportroads
