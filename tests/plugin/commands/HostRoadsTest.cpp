// Every format through the host with the plug-in: the skeleton writers,
// marker files and Acclaim motion through the import command, the
// examples' files, what a 3DS camera rig and a textured NURBS surface leave
// in the host, and a spot light's cone angle.

#include "../PluginTestHost.h"

#include "api/HDoubleArray.h"
#include "api/HFnDagNode.h"
#include "api/HFnNurbsSurface.h"
#include "api/HFnSpotLight.h"
#include "api/HDagPath.h"
#include "api/HPointArray.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string Examples()
{
    return std::filesystem::canonical(std::string(QMT_TEST_DATA_DIR) + "/../../../examples").string();
}

std::string MotionSeed(const char* name)
{
    return std::filesystem::canonical(std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/motion/seeds/" + name)
        .string();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of a count ("nodes", "keys") in the last counts line printed.
int Count(const std::string& output, const std::string& name)
{
    std::istringstream lines(output);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 8, "cameras ") == 0)
            last = line;
    const size_t at = last.find(name + " ");
    return at == std::string::npos ? -1 : std::atoi(last.c_str() + at + name.size() + 1);
}

class HostRoadsTest : public ::testing::Test
{
protected:
    // Runs the program with the plug-in on an empty scene from the
    // examples folder (the example scene's texture is relative to it).
    std::pair<int, std::string> RunProgram(const std::string& arguments) const
    {
        const std::string out = mHome.path() + "/out.txt";
        const int status = std::system((Command(arguments) + " > '" + out + "' 2>&1").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out)};
    }

    struct Apart
    {
        int exitStatus = -1;
        std::string out;
        std::string err;
    };
    // The same with standard output and error apart.
    Apart RunApart(const std::string& arguments) const
    {
        const std::string out = mHome.path() + "/out.txt";
        const std::string err = mHome.path() + "/err.txt";
        const int status = std::system((Command(arguments) + " > '" + out + "' 2> '" + err + "'").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    }

    std::string Command(const std::string& arguments) const
    {
        return "cd '" + Examples() + "' && HOME='" + mHome.path() + "' HOXA_PLUG_IN_PATH= '" + HOXA_PROGRAM +
               "' --empty-scene -p '" + plugintest::PluginPath() + "' " + arguments;
    }

    plugintest::TempFolder mHome{"qmthostroads"};
};

// The skeleton writers write the selected node's skeleton, else the first
// skeleton's top joint; without a joint the export says why.
TEST_F(HostRoadsTest, SkeletonWritersExportTheSelectedOrTheFirstSkeleton)
{
    ASSERT_FALSE(mHome.path().empty());
    struct Case
    {
        const char* before;
        const char* writer;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Biovision BVH (*.bvh)", "first.bvh", "ROOT joint1"},
        {"select -r joint2; ", "Biovision BVH (*.bvh)", "selected.bvh", "ROOT joint2"},
        {"", "Motion Analysis HTR (*.htr)", "first.htr", "joint1"},
        {"", "Acclaim ASF (*.asf)", "first.asf", ":hierarchy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = mHome.path() + "/" + c.file;
        const auto run = RunProgram("-f scene.hxl -c '" + std::string(c.before) + "QMTExport -f \"" + target +
                                    "\" -exportFormat \"" + c.writer + "\"'");
        EXPECT_EQ(run.first, 0) << run.second;
        EXPECT_NE(ReadText(target).find(c.expected), std::string::npos) << ReadText(target);
    }
    const std::string none = mHome.path() + "/none.bvh";
    const auto run = RunProgram("-c 'createNode transform -n lonely; select -cl; QMTExport -f \"" + none +
                                "\" -exportFormat \"Biovision BVH (*.bvh)\"'");
    EXPECT_EQ(run.first, 1) << run.second;
    EXPECT_NE(run.second.find("holds no joint"), std::string::npos) << run.second;
    EXPECT_FALSE(std::filesystem::exists(none));
}

// A file of markers only brings its markers with the default options; the
// command takes the marker option; a scene without markers is not exported.
TEST_F(HostRoadsTest, MarkerFilesImportTheirMarkersAndAnEmptySceneIsNotExported)
{
    ASSERT_FALSE(mHome.path().empty());
    for (const char* seed : {"c3d/dec_float.c3d", "text/walk.trc"}) {
        SCOPED_TRACE(seed);
        const auto run = RunProgram("-c 'QMTImport -f \"" + MotionSeed(seed) + "\"' --counts");
        EXPECT_EQ(run.first, 0) << run.second;
        EXPECT_GT(Count(run.second, "nodes"), 1) << run.second;
        EXPECT_GT(Count(run.second, "keys"), 0) << run.second;
    }
    const auto flagged =
        RunProgram("-c 'QMTImport -f \"" + MotionSeed("c3d/dec_float.c3d") + "\" -markers true' --counts");
    EXPECT_EQ(flagged.first, 0) << flagged.second;
    const auto wrong =
        RunProgram("-c 'QMTImport -f \"" + MotionSeed("c3d/dec_float.c3d") + "\" -markers maybe' --counts");
    EXPECT_EQ(wrong.first, 1) << wrong.second;
    EXPECT_NE(wrong.second.find("-markers takes true or false"), std::string::npos) << wrong.second;

    // A scene without markers is not written as a marker file: the export
    // fails with the writer's reason and leaves no file (the reader's own
    // refusal of a file without markers is the reader's test).
    const std::string empty = mHome.path() + "/empty.c3d";
    const auto nothing = RunProgram("-c 'QMTExport -f \"" + empty + "\" -exportFormat \"Vicon C3D (*.c3d)\"'");
    EXPECT_EQ(nothing.first, 1) << nothing.second;
    EXPECT_NE(nothing.second.find("the scene holds no markers"), std::string::npos) << nothing.second;
    EXPECT_EQ(nothing.second.find("Result: Success"), std::string::npos) << nothing.second;
    EXPECT_FALSE(std::filesystem::exists(empty));
}

// An AMC file's motion goes onto the skeleton of the ASF file the command
// names; a skeleton file that is not there is named.
TEST_F(HostRoadsTest, AmcMotionGoesOntoTheNamedAsfSkeleton)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string amc = Examples() + "/motion/walk.amc";
    const std::string asf = Examples() + "/motion/walk.asf";
    const auto run = RunProgram("-c 'QMTImport -f \"" + amc + "\" -asf \"" + asf + "\"' --counts");
    EXPECT_EQ(run.first, 0) << run.second;
    EXPECT_GE(Count(run.second, "nodes"), 4) << run.second;
    EXPECT_GT(Count(run.second, "keys"), 0) << run.second;

    const std::string missing = mHome.path() + "/missing.asf";
    const auto absent = RunProgram("-c 'QMTImport -f \"" + amc + "\" -asf \"" + missing + "\"'");
    EXPECT_EQ(absent.first, 1) << absent.second;
    EXPECT_NE(absent.second.find("skeleton file not found: \"" + missing + "\""), std::string::npos)
        << absent.second;
}

// A 3DS file with a camera rig: the host holds the camera, its aim, the
// mesh, the light and the material, and the counts see them all. The
// import deletes the locators the camera command made (and selected): the
// scene text names none of them and loads back with the same counts.
TEST_F(HostRoadsTest, A3dsCameraRigImportsWholeAndTheCountsSeeIt)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string file = std::string(QMT_TEST_DATA_DIR) + "/camera_rig.3ds";
    const std::string saved = mHome.path() + "/rig.txt";
    const auto run = RunProgram("-c 'QMTImport -f \"" + file + "\"' --counts --save-dump '" + saved + "'");
    EXPECT_EQ(run.first, 0) << run.second;
    EXPECT_EQ(Count(run.second, "cameras"), 1) << run.second;
    EXPECT_EQ(Count(run.second, "meshes"), 1) << run.second;
    EXPECT_EQ(Count(run.second, "lights"), 1) << run.second;
    EXPECT_EQ(Count(run.second, "materials"), 1) << run.second;
    EXPECT_GE(Count(run.second, "nodes"), 7) << run.second;
    EXPECT_EQ(ReadText(saved).find("#-1"), std::string::npos);

    const auto loaded = RunProgram("--load-dump '" + saved + "' --counts --compare '" + saved + "'");
    EXPECT_EQ(loaded.first, 0) << loaded.second;
    for (const char* name : {"cameras", "meshes", "lights", "materials", "nodes"})
        EXPECT_EQ(Count(loaded.second, name), Count(run.second, name)) << name << "\n" << loaded.second;
}

// Quiet, the program prints no information, but an import that fails
// still says why on stderr.
TEST_F(HostRoadsTest, QuietImportOfAMissingFileSaysSoOnStderr)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string missing = mHome.path() + "/missing.qmt";
    const auto run = RunApart("-q -c 'QMTImport -f \"" + missing + "\"'");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("file not found: \"" + missing + "\""), std::string::npos) << run.err;
}

// With --interactive the translator road opens the import window instead
// of importing at once; the script picks a take and imports it. Without
// it the road imports at once, as a batch run does.
TEST_F(HostRoadsTest, InteractiveTranslatorRoadOpensTheWindowAndImportsTheTakePicked)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string file = std::filesystem::canonical(std::string(QMT_TEST_DATA_DIR) +
                                                        "/../../qmtfilesdk/vqmtio/qmt6/seeds/takes_binary.qmt")
                                 .string();
    const std::string road = "-t Qmt --import '" + file + "' ";
    const std::string import = " -c 'uiDrive -click \"Import\"' --counts";
    struct Case
    {
        std::string arguments;
        int exitStatus;
        const char* said;
        bool nodes;
        bool keys;
    };
    const Case cases[] = {
        // The window waits; a run that leaves it open has not imported.
        {"--interactive --counts", 1, "was still open when the run ended", false, false},
        {"--interactive -c 'uiDrive -pick \"Run\"'" + import, 0, nullptr, true, true},
        {"--interactive -c 'uiDrive -pick \"No Animation\"'" + import, 0, nullptr, true, false},
        {"--counts", 0, nullptr, true, true},
        // A control the window does not hold is named.
        {"--interactive -c 'uiDrive -click \"No Such Button\"'", 1, "no control \"No Such Button\"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = RunProgram(road + c.arguments);
        EXPECT_EQ(run.first, c.exitStatus) << run.second;
        if (c.said != nullptr) {
            EXPECT_NE(run.second.find(c.said), std::string::npos) << run.second;
        }
        if (Count(run.second, "nodes") >= 0) {
            EXPECT_EQ(Count(run.second, "nodes") > 0, c.nodes) << run.second;
            EXPECT_EQ(Count(run.second, "keys") > 0, c.keys) << run.second;
        }
    }
}

// The README's examples, as written, from the top of a fresh clone (the
// main command passes its arguments to the program in the same way).
TEST_F(HostRoadsTest, NotFoundMessagesNameWhatWasNotFound)
{
    ASSERT_FALSE(mHome.path().empty());
    const std::string missing = mHome.path() + "/scene.qmt";
    const auto import = RunProgram("-c 'QMTImport -f \"" + missing + "\"'");
    EXPECT_EQ(import.first, 1) << import.second;
    EXPECT_NE(import.second.find("file not found: \"" + missing + "\""), std::string::npos) << import.second;
    const auto read = RunProgram("-c 'QMTRead -f \"" + missing + "\"'");
    EXPECT_NE(read.second.find("file not found: \"" + missing + "\""), std::string::npos) << read.second;
}

class HostRoadsPluginTest : public plugintest::PluginTest
{
};

// A textured NURBS surface comes back without a UV set link (a surface has
// none) and without debugging lines from the texture import; a spot light's
// cone angle keeps double precision.
TEST_F(HostRoadsPluginTest, TexturedSurfaceAndSpotLightComeBackAsTheyWere)
{
    plugintest::TempFolder folder("qmthostsurface");
    ASSERT_FALSE(folder.path().empty());
    HPointArray cvs;
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v)
            cvs.append(HPoint(u, v, u * v));
    HDoubleArray knots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.append(k);
    HStatus status;
    HObject transform = HFnNurbsSurface().create(cvs, knots, knots, 3, 3, HFnNurbsSurface::kOpen,
                                                 HFnNurbsSurface::kOpen, false, HObject::kNullObj, &status);
    ASSERT_TRUE(status);
    HFnDagNode(transform).setName(HString("patch"));
    ASSERT_TRUE(Run("shadingNode -asShader lambert -n cloth; shadingNode -asTexture file -n weave; "
                    "setAttr -type \"string\" weave.fileTextureName \"weave.png\"; "
                    "connectAttr weave.outColor cloth.color; "
                    "sets -renderable true -noSurfaceShader true -empty -name clothSG; "
                    "connectAttr cloth.outColor clothSG.surfaceShader; sets -e -forceElement clothSG patch"));
    const double cone = 60.0 * 3.14159265358979323846 / 180.0;
    HFnSpotLight spot;
    const HObject light = spot.create(true, &status);
    ASSERT_TRUE(status);
    ASSERT_TRUE(spot.setConeAngle(cone));
    HFnDagNode(light).setName(HString("key"));
    const std::string file = folder.path() + "/surface.qmt";
    ASSERT_TRUE(Run("QMTExport -f \"" + file + "\""));

    ASSERT_TRUE(Run("file -new -f"));
    const size_t scriptsBefore = hoxa::HoxaTestHost::executedTexts().size();
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + file + "\"", &result));
    EXPECT_EQ(result, "Success");
    for (const std::string& error : Errors())
        EXPECT_EQ(error.find("uvLink"), std::string::npos) << error;
    const std::vector<std::string> texts = hoxa::HoxaTestHost::executedTexts();
    for (size_t i = scriptsBefore; i < texts.size(); ++i)
        EXPECT_NE(texts[i].compare(0, 6, "print "), 0) << texts[i];
    EXPECT_NE(hoxa::HoxaTestHost::node("patch").isNull(), true);
    // Through single precision the angle would be 1.0471975803375244.
    HDagPath keyPath;
    ASSERT_TRUE(HDagPath::getAPathTo(hoxa::HoxaTestHost::node("key"), keyPath));
    ASSERT_TRUE(keyPath.extendToShape());
    EXPECT_NEAR(HFnSpotLight(keyPath).coneAngle(), cone, 1e-14);
}

} // namespace
