#include "../PluginTestHost.h"

#include "api/HFileObject.h"
#include "api/HPxFileTranslator.h"
#include "host/HostAnimCurve.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "testapi/SceneComparison.h"
#include "translators/DaeHoxaTranslator.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;
using plugintest::PluginTest;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string ExampleScript()
{
    std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/../../../examples/scene.hxl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RoundTripAcceptanceTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mFile = ::testing::TempDir() + "/round_trip_" + std::to_string(::getpid()) + ".qmt";
    }
    void TearDown() override
    {
        std::remove(mFile.c_str());
        PluginTest::TearDown();
    }
    static int NodeCount()
    {
        int count = 0;
        for (const auto& node : hoxa::HostSession::instance().scene().nodes())
            count += node->alive && node != hoxa::HostSession::instance().scene().world() ? 1 : 0;
        return count;
    }

    std::string mFile;
};

TEST_F(RoundTripAcceptanceTest, ExampleSceneComesBackInWhatTheFormatCarries)
{
    ASSERT_TRUE(Run(ExampleScript()));
    const std::string original = HoxaTestHost::dump();
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(mFile), &result));
    EXPECT_EQ(result, "Success");
    EXPECT_EQ(HoxaTestHost::dump(), original) << "the export changed the host scene";
    ASSERT_TRUE(Run("file -new"));
    EXPECT_EQ(NodeCount(), 0);
    ASSERT_TRUE(Run("QMTImport -f " + Quoted(mFile), &result));
    EXPECT_EQ(result, "Success");

    // What a scene file does not carry is named, and not compared.
    const std::vector<std::string>& notCarried = SceneComparison::notCarried();
    EXPECT_NE(std::find(notCarried.begin(), notCarried.end(), "selection"), notCarried.end());

    for (const SceneComparison::Difference& d : SceneComparison::compare(original, HoxaTestHost::dump()))
        ADD_FAILURE() << d.part << ": " << d.text;
}

TEST_F(RoundTripAcceptanceTest, ExampleSceneIsWrittenInVersionFiveInBothForms)
{
    ASSERT_TRUE(Run(ExampleScript()));
    const int nodes = NodeCount();
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("QMT53_PL55"));
    std::vector<std::string> readBack;
    for (const char* ascii : {"false", "true"}) {
        SCOPED_TRACE(ascii);
        // Each form in a file of its own: the binary file, once imported,
        // is not written over in another encoding.
        const std::string file = mFile + (std::string(ascii) == "true" ? ".ascii.qmt" : "");
        ASSERT_TRUE(Run(std::string("QMTExportInAscii -v ") + ascii));
        const std::string original = HoxaTestHost::dump();
        std::string result;
        ASSERT_TRUE(Run("QMTExport -f " + Quoted(file), &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(HoxaTestHost::dump(), original) << "the export changed the host scene";
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_GT(info.st_size, 0);
        // The file is of the form asked for, in version 5.
        std::ifstream written(file, std::ios::binary);
        std::string start(64, '\0');
        written.read(&start[0], static_cast<std::streamsize>(start.size()));
        if (std::string(ascii) == "true") {
            EXPECT_EQ(start.rfind("; QMT 5.8.0 project file", 0), 0u) << start;
        } else {
            EXPECT_NE(start.substr(0, 24).find("QMT Binary"), std::string::npos) << start;
        }
        // The file reads back into nodes.
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run("QMTImport -f " + Quoted(file), &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(NodeCount() > 0, nodes > 0);
        readBack.push_back(HoxaTestHost::dump());
        // What the layout does not hold: a node without attribute comes back
        // with a null (a locator), a material's diffuse factor is folded into
        // its colour, a camera's gate fit is not kept; texture names come
        // back whole.
        for (const SceneComparison::Difference& d : SceneComparison::compare(original, HoxaTestHost::dump())) {
            const bool known = d.part == "hierarchy" || d.part == "materials" || d.part == "textures" ||
                               (d.part == "cameras" && d.text.find("filmFit") != std::string::npos);
            if (!known)
                ADD_FAILURE() << d.part << ": " << d.text;
        }
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run(ExampleScript()));
        if (file != mFile)
            std::remove(file.c_str());
    }
    // Both forms hold the same scene: the ASCII file reads back what the
    // binary one does.
    ASSERT_EQ(readBack.size(), 2u);
    for (const SceneComparison::Difference& d : SceneComparison::compare(readBack[0], readBack[1]))
        ADD_FAILURE() << "ASCII against binary, " << d.part << ": " << d.text;
}

// The Collada road: the "DAE_QMT" translator writes the example scene
// without a dialog and reads it back into an empty scene. The counts show
// what Collada kept: every node, mesh, material, texture, camera and light;
// the animation comes back as its keys or as one key a frame where the
// transform is written as one matrix. The skin's clusters are in the file
// (the Collada tests read them back) but are not rebuilt in the host.
TEST_F(RoundTripAcceptanceTest, ExampleSceneGoesThroughTheColladaTranslatorAndBack)
{
    const std::string file = ::testing::TempDir() + "/round_trip_" + std::to_string(::getpid()) + ".dae";
    ASSERT_TRUE(Run(ExampleScript()));
    const std::string original = HoxaTestHost::dump();
    std::unique_ptr<HPxFileTranslator> dae(static_cast<HPxFileTranslator*>(DaeHoxaTranslator::creator()));
    HFileObject target;
    target.setRawFullName(HString(file));
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kExportAccessMode);
    const HStatus written = dae->writer(target, "", HPxFileTranslator::kExportAccessMode);
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kUnknownAccessMode);
    ASSERT_TRUE(written);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0) << "the translator wrote nothing";
    EXPECT_GT(info.st_size, 0);
    EXPECT_EQ(HoxaTestHost::dump(), original) << "the export changed the host scene";

    ASSERT_TRUE(Run("file -new"));
    EXPECT_EQ(NodeCount(), 0);
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kImportAccessMode);
    const HStatus read = dae->reader(target, "", HPxFileTranslator::kImportAccessMode);
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kUnknownAccessMode);
    std::remove(file.c_str());
    ASSERT_TRUE(read);
    std::map<std::string, int> before = SceneComparison::counts(original);
    std::map<std::string, int> after = SceneComparison::counts(HoxaTestHost::dump());
    for (const char* kept : {"nodes", "meshes", "materials", "textures", "cameras", "lights", "skins"})
        EXPECT_EQ(after[kept], before[kept]) << kept;
    EXPECT_GE(after["curves"], 1);
    EXPECT_GE(after["keys"], before["keys"]);
    EXPECT_GT(before["skins"], 0);
}

TEST_F(RoundTripAcceptanceTest, ANamedTakeImportsThatTakesAnimationOnly)
{
    const std::string file = std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/takes_binary.qmt";
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(file)));
    std::string run;
    ASSERT_TRUE(Run("QMTGetTakeIndex \"Run\"", &run));
    ASSERT_EQ(run, "2");
    // The walk's keys start at 1.25, the run's at 7.25 (a layer adds 0.25).
    struct Case
    {
        std::string take;
        double first;
        double other;
    };
    const Case cases[] = {{run, 7.25, 1.25}, {"1", 1.25, 7.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.take);
        HoxaTestHost::reset();
        ASSERT_TRUE(Run("QMTImport -f " + Quoted(file) + " -t " + c.take));
        int curves = 0;
        std::vector<double> firstValues;
        hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
        for (const auto& node : scene.nodes()) {
            if (!node->alive || !node->type->isA("animCurve"))
                continue;
            ++curves;
            hoxa::HostAnimCurve curve = hoxa::HostAnimCurve::load(scene, node);
            if (!curve.keys.empty())
                firstValues.push_back(curve.keys.front().value);
        }
        // One take's channels, not both takes': six transform channels each
        // of the hips and the arm, and the arm's "Bend" property.
        EXPECT_EQ(curves, 13);
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-4; };
        EXPECT_TRUE(std::any_of(firstValues.begin(), firstValues.end(), [&](double v) { return near(v, c.first); }));
        EXPECT_FALSE(std::any_of(firstValues.begin(), firstValues.end(), [&](double v) { return near(v, c.other); }));
    }
}

TEST_F(RoundTripAcceptanceTest, MergingBackRestoresMovedNodesAndAddsNone)
{
    ASSERT_TRUE(Run(ExampleScript()));
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(mFile)));
    const int nodes = NodeCount();
    ASSERT_TRUE(Run("setAttr keyLight.translate 99 -1 4; setAttr shotCam.translateY -5"));
    ASSERT_TRUE(Run("QMTImportMode -v merge"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f " + Quoted(mFile), &result));
    EXPECT_EQ(result, "Success");
    EXPECT_EQ(NodeCount(), nodes);
    struct Case
    {
        const char* plug;
        double value;
    };
    const Case cases[] = {{"keyLight.translateX", 10.0},
                          {"keyLight.translateY", 15.0},
                          {"keyLight.translateZ", 10.0},
                          {"shotCam.translateY", 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plug);
        EXPECT_NEAR(HoxaTestHost::getNumber(c.plug), c.value, 1e-9);
    }
}

} // namespace
