/*
 * Checks how HostEffectFile turns effect text into ordered parameters and technique names, first
 * by itself and then through the cgfxShader command and the node it edits. The fixture writes an
 * effect and its two nested includes to a temporary folder and resets the test host before and
 * after each test. Tests either read a file by path or pass text together with the folder that its
 * includes are looked up in. The last test skips the fixture and reads an effect from the test
 * data folder.
 */
#include "api/HFnDependencyNode.h"
#include "api/HFnStringArrayData.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "host/HostEffectFile.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using hoxa::HostEffectFile;
using hoxa::HoxaTestHost;

namespace {

// Mixes declarations that become parameters with ones that must not. The static const `hidden`,
// the commented-out `ignored`, the struct member `position` and the function's own `p` and `o` are
// all missing from the expected table. The include stands first, so its variables lead the
// parameter order.
const char* const kEffect = R"(// a lit effect
#include "common.fxh"
float4x4 WorldViewProj : WorldViewProjection;
float gain < string UIName = "Gain"; float UIMin = 0; > = 2.5;
float3 lightDir : Direction = {0, -1, 0};
bool glossy = true;
texture baseTexture < string ResourceType = "2D"; >;
sampler2D baseSampler = sampler_state { Texture = <baseTexture>; };
static const float hidden = 3;
struct VertexOut { float4 position : POSITION; };
VertexOut mainVS(float4 p : POSITION) { VertexOut o; o.position = p; return o; }
/* float ignored = 1; */
technique Main { pass p0 { VertexProgram = compile arbvp1 mainVS(); } }
technique Simple { pass p0 {} }
)";

class EffectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing a folder,
        // which TearDown deletes.
        mFolder = ::testing::TempDir() + "effectfile" + std::to_string(::getpid());
        // Creates mFolder itself as well as `inner`. This has to come before the writes, because
        // an ofstream does not create folders and Write reports no failure.
        std::filesystem::create_directories(mFolder + "/inner");
        Write("common.fxh", "float4 tint : Diffuse = {1, 0.5, 0.25, 1};\n#include \"inner/more.fxh\"\n");
        Write("inner/more.fxh", "int steps = 4;\n");
        Write("glow.cgfx", kEffect);
        HoxaTestHost::reset();
        hoxa::HxlScriptEngine::install();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(mFolder);
        HoxaTestHost::reset();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when Write
    // returns.
    void Write(const std::string& name, const std::string& text) { std::ofstream(mFolder + "/" + name) << text; }

    std::string mFolder;
};

TEST_F(EffectFileTest, TopLevelVariablesAreTheParameters)
{
    HostEffectFile effect;
    std::string error;
    ASSERT_TRUE(effect.read(mFolder + "/glow.cgfx", &error)) << error;
    struct Expected
    {
        const char* name;
        const char* type;
        const char* semantic;
        const char* uiName;
        // Components are flattened in written order: a float3 gives three numbers, `true` gives 1,
        // and a parameter without a numeric initial value gives an empty list.
        std::vector<double> defaults;
    };
    const Expected expected[] = {
        {"tint", "float4", "Diffuse", "", {1, 0.5, 0.25, 1}},
        {"steps", "int", "", "", {4}},
        {"WorldViewProj", "float4x4", "WorldViewProjection", "", {}},
        {"gain", "float", "", "Gain", {2.5}},
        {"lightDir", "float3", "Direction", "", {0, -1, 0}},
        {"glossy", "bool", "", "", {1}},
        {"baseTexture", "texture", "", "", {}},
        {"baseSampler", "sampler2D", "", "", {}},
    };
    // Has to stop the test on a mismatch, since the loop below runs to the effect's count while
    // indexing `expected`.
    ASSERT_EQ(effect.parameters().size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < effect.parameters().size(); ++i) {
        const HostEffectFile::Parameter& p = effect.parameters()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type);
        EXPECT_EQ(p.semantic, expected[i].semantic);
        EXPECT_EQ(p.uiName, expected[i].uiName);
        EXPECT_EQ(p.defaults, expected[i].defaults);
    }
    EXPECT_EQ(effect.techniques(), (std::vector<std::string>{"Main", "Simple"}));
}

TEST_F(EffectFileTest, IncludesStayInsideTheEffectsFolder)
{
    // The file outside really exists, so the first two refusals come from where it lies and not
    // from a failed open.
    std::filesystem::create_directories(mFolder + "/../outside");
    const std::string outside = mFolder + "/../outside/secret.fxh";
    std::ofstream(outside) << "float stolen = 1;\n";
    // The second path enters an existing subfolder and then climbs two levels, reaching the same
    // file as the first. The last path stays inside the folder but names no file.
    const char* const refused[] = {"#include \"../outside/secret.fxh\"\n",
                                   "#include \"inner/../../outside/secret.fxh\"\n", "#include \"/etc/hostname\"\n",
                                   "#include \"missing.fxh\"\n"};
    for (const char* text : refused) {
        HostEffectFile effect;
        std::string error;
        EXPECT_FALSE(effect.parse(text, mFolder, &error)) << text;
        EXPECT_FALSE(error.empty());
        // A refused include leaves no parameters behind.
        EXPECT_TRUE(effect.parameters().empty());
    }
    std::filesystem::remove(outside);
    // A file that includes itself ends at the depth bound.
    Write("loop.fxh", "#include \"loop.fxh\"\n");
    HostEffectFile effect;
    std::string error;
    EXPECT_FALSE(effect.parse("#include \"loop.fxh\"\n", mFolder, &error));
    // Tells the depth bound apart from other failures, such as a file that is not found.
    EXPECT_NE(error.find("deep"), std::string::npos);
}

TEST_F(EffectFileTest, BrokenTextEndsWithoutAHang)
{
    // Texts that stop inside an open construct or hold unmatched brackets. The result is not
    // checked, as the test is only that parse returns, here also with no place to put an error.
    const char* const texts[] = {"float",         "float x <", "float x = {1, 2",
                                 "technique T {", "\"open",    "/* open",
                                 "#include \"",   "float3 f(", "sampler2D s = sampler_state {",
                                 "{{{{}",         ">>;;<<"};
    for (const char* text : texts) {
        HostEffectFile effect;
        effect.parse(text, mFolder, nullptr);
    }
}

TEST_F(EffectFileTest, TheEffectShaderNodeShowsTheParametersOfItsFile)
{
    HCommandResult result;
    // The node must exist under the name `fx` before the next command can edit it.
    ASSERT_TRUE(HGlobal::executeCommand("shadingNode -asShader cgfxShader -name fx", result));
    ASSERT_TRUE(HGlobal::executeCommand(("cgfxShader -e -fxFile \"" + mFolder + "/glow.cgfx\" fx").c_str()));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("fx.gain"), 2.5);
    // The components of a float3 are reached by axis suffix, so Y is the second number of {0, -1,
    // 0}.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("fx.lightDirY"), -1);
    // Comes from inner/more.fxh, two includes down from the effect.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("fx.steps"), 4);
    // The first technique in the file is the one selected.
    EXPECT_EQ(HoxaTestHost::getText("fx.technique"), "Main");
    HObject data;
    ASSERT_TRUE(HoxaTestHost::plug("fx.attributeList").getValue(data));
    const HStringArray entries = HFnStringArrayData(data).array();
    ASSERT_EQ(entries.length(), 8u);
    // Fields are name, type, semantic and UI name, split by tabs. `gain` has no semantic, so two
    // tabs meet. It is at index 3, after tint, steps and WorldViewProj.
    EXPECT_STREQ(entries[3].asChar(), "gain\tfloat\t\tGain");
    HFnDependencyNode fx(HoxaTestHost::node("fx"));
    // Parameters without default values get attributes too.
    EXPECT_TRUE(fx.hasAttribute("baseSampler"));
    EXPECT_TRUE(fx.hasAttribute("WorldViewProj"));
    // An unreadable effect leaves the node as it was.
    EXPECT_FALSE(HGlobal::executeCommand(("cgfxShader -e -fxFile \"" + mFolder + "/none.cgfx\" fx").c_str()));
    EXPECT_EQ(HoxaTestHost::getText("fx.shader"), mFolder + "/glow.cgfx");
}

} // namespace

// The seeds of the host's effect-file fuzz target (seeds/effect) are an
// effect with its includes, read with their folder.
TEST(EffectFileSeeds, TheFuzzSeedReadsWithItsIncludes)
{
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/seeds/effect";
    std::ifstream file(folder + "/lit.fx", std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. A file that did not open gives empty text, which cannot meet the name checks
    // below.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    HostEffectFile effect;
    std::string error;
    ASSERT_TRUE(effect.parse(text, folder, &error)) << error;
    std::vector<std::string> names;
    for (const HostEffectFile::Parameter& parameter : effect.parameters())
        names.push_back(parameter.name);
    for (const char* name : {"tint", "more", "gain", "lightDir"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(effect.techniques(), (std::vector<std::string>{"Main", "Simple"}));
}
