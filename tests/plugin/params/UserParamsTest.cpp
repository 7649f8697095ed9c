/*
 * Checks how QmtHoxaUserParams keeps its values, both through its getters and setters and through
 * the text file it stores them in. Some tests write values with one object and read them with
 * another, or put lines in the file first and then build the object, so the file has to be in
 * place before construction. Others change the host's units or up axis by script and check what
 * the object derives from them. The fixture points the library's configuration directory at a
 * temporary folder for the length of each test.
 */
#include "../PluginTestHost.h"

#include "base/core/VLibEnvironment.h"
#include "params/QmtHoxaUserParams.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using plugintest::PluginTest;
using P = QmtHoxaUserParams;

// A configuration folder of the test's own, so the registry file starts
// absent.
class UserParamsTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/qmtparamsXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        mFolder = folder;
        // The old directory has to be read before the next line replaces it, since TearDown
        // restores it from this copy.
        mOldConfig = VLib_GetConfigDirectory();
        VLib_SetConfigDirectory((mFolder + "/").c_str());
    }
    // Undoes SetUp in reverse. The file is removed before the folder because std::remove deletes a
    // directory only when it is empty.
    void TearDown() override
    {
        QmtHoxaUserParams::FreeUserParams();
        VLib_SetConfigDirectory(mOldConfig.c_str());
        std::remove(RegistryFile().c_str());
        std::remove(mFolder.c_str());
        PluginTest::TearDown();
    }
    std::string RegistryFile() const { return mFolder + "/" + QmtHoxaUserParams::GetRegistryPath().Buffer(); }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when a test goes on to build its parameters. Opening it this way also discards any
    // earlier content.
    void WriteRegistry(const std::string& lines) const { std::ofstream(RegistryFile()) << "[Hoxa85]\n" << lines; }

    std::string mFolder;
    std::string mOldConfig;
};

TEST_F(UserParamsTest, DefaultsSurviveASaveAndLoad)
{
    {
        QmtHoxaUserParams params;
        EXPECT_TRUE(params.GetBoolParam(P::kImportShowUI));
        EXPECT_EQ(params.GetDoubleParam(P::kExportBakeFrameEnd), 30.0);
        EXPECT_STREQ(params.GetStringParam(P::kImportDXFObjectDerivation).Buffer(), "kByLayer");
        // The exact count is pinned, so adding or removing a parameter means changing this number
        // too.
        EXPECT_EQ(params.GetNbParameters(), 105);
        // Nine significant digits have to survive the trip through text. Printing with the usual
        // six would store 123457 and fail the exact comparison below.
        params.SetDoubleParam(P::kExportScaleFactor, 123456.789);
        params.SetBoolParam(P::kImportBlindData, true);
        // The space checks that a string value is read to its end and not just up to the first
        // blank.
        params.SetStringParam(P::kExportQuickSelectNameAsPointCache, VString("my set"));
    }
    QmtHoxaUserParams again;
    EXPECT_EQ(again.GetDoubleParam(P::kExportScaleFactor), 123456.789);
    EXPECT_TRUE(again.GetBoolParam(P::kImportBlindData));
    EXPECT_STREQ(again.GetStringParam(P::kExportQuickSelectNameAsPointCache).Buffer(), "my set");
}

TEST_F(UserParamsTest, KeysAreReadByWholeNameAndBooleansAsIntegers)
{
    // The longer key comes first on purpose: a search for kExportBakeFrameStart that accepted a
    // mere prefix would stop at the NoReset line and give 1 instead of 7.5.
    WriteRegistry("kExportBakeFrameStartNoReset = 1\n"
                  "kExportBakeFrameStart = 7.5\n"
                  "kImportShowUI = true\n"
                  "kExportShowUI = 0\n"
                  "kImportSmoothing = 2\n"
                  "kImportCharacter = -1\n");
    QmtHoxaUserParams params;
    EXPECT_TRUE(params.GetBoolParam(P::kExportBakeFrameStartNoReset));
    EXPECT_EQ(params.GetDoubleParam(P::kExportBakeFrameStart), 7.5);
    // The word true is not a number. The result expected here is also this parameter's default, as
    // the first test shows.
    EXPECT_TRUE(params.GetBoolParam(P::kImportShowUI));
    EXPECT_FALSE(params.GetBoolParam(P::kExportShowUI));
    // Any nonzero integer counts as true, so 2 and -1 both do.
    EXPECT_TRUE(params.GetBoolParam(P::kImportSmoothing));
    EXPECT_TRUE(params.GetBoolParam(P::kImportCharacter));
}

TEST_F(UserParamsTest, ResetsOfEachSide)
{
    QmtHoxaUserParams params;
    params.SetBoolParam(P::kAsciiQmt, true);
    params.SetImportType(P::kCreate);
    params.SetBoolParam(P::kImportHardEdges, true);
    params.SetBoolParam(P::kExportHardEdges, true);
    params.ResetImport();
    // kAsciiQmt names no side, but it belongs to the export: it survives ResetImport and is
    // cleared by ResetExport below.
    EXPECT_TRUE(params.GetBoolParam(P::kAsciiQmt));
    EXPECT_FALSE(params.GetBoolParam(P::kImportHardEdges));
    EXPECT_TRUE(params.GetBoolParam(P::kExportHardEdges));
    EXPECT_EQ(params.GetImportType(), P::kMerge);
    EXPECT_EQ(params.GetQuaternionImportType(), P::kResample);
    // The file is read while params is still alive, so the reset must already have been written by
    // now. The mode is stored by its name, not its number.
    std::ifstream file(RegistryFile());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("kImportLoadMode = kMerge"), std::string::npos);

    // Despite NoReset in its name, this parameter is itself put back to false by ResetExport.
    params.SetBoolParam(P::kExportBakeFrameEndNoReset, true);
    params.ResetExport();
    EXPECT_FALSE(params.GetBoolParam(P::kAsciiQmt));
    EXPECT_FALSE(params.GetBoolParam(P::kExportHardEdges));
    EXPECT_FALSE(params.GetBoolParam(P::kExportBakeFrameEndNoReset));
    EXPECT_EQ(params.GetDoubleParam(P::kExportBakeFrameStep), 1.0);
}

TEST_F(UserParamsTest, HostUnitsGiveTheFormatsCodesAndTheExportRate)
{
    struct Case
    {
        const char* linear;
        const char* time;
        P::ESysUnits unit;
        // A code and not a rate: film has code 6 but exports at 24 frames per second, and pal has
        // code 7 for 25.
        int frameRate;
        double exportRate;
    };
    // The host lists kilometres before metres; the format the other way.
    const Case cases[] = {{"m", "film", P::kMeters, 6, 24.0},
                          {"km", "ntsc", P::kKilometers, 8, 30.0},
                          {"in", "pal", P::kInches, 7, 25.0},
                          {"cm", "ntscf", P::kCentimeters, 11, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linear);
        ASSERT_TRUE(Run(std::string("currentUnit -linear ") + c.linear + " -time " + c.time));
        QmtHoxaUserParams params;
        EXPECT_EQ(params.GetSystemUnitInfo(), c.unit);
        EXPECT_EQ(params.GetSystemFrameRate(), c.frameRate);
        params.ComputeDynamicExportOptions();
        EXPECT_DOUBLE_EQ(params.GetResamplingRate(false), c.exportRate);
    }
}

// The conversion flag tells whether the stored axis differed from the host's at the last
// computation. Here 1.0 is stored while the host uses y, which is 0.0, so the first call raises
// the flag and stores 0.0. The second call finds the two equal and clears the flag, so the flag
// has to be read before computing again.
TEST_F(UserParamsTest, AxisConversionFollowsAChangeOfTheUpAxis)
{
    ASSERT_TRUE(Run("upAxis -axis y"));
    QmtHoxaUserParams params;
    params.SetDoubleParam(P::kImportUpAxis, 1.0);
    params.ComputeDynamicImportOptions();
    EXPECT_TRUE(params.GetBoolParam(P::kImportAxisConversion));
    EXPECT_EQ(params.GetDoubleParam(P::kImportUpAxis), 0.0);
    params.ComputeDynamicImportOptions();
    EXPECT_FALSE(params.GetBoolParam(P::kImportAxisConversion));
}

// Names match whatever their case, and an empty or unknown name makes the getter return false. The
// numbers 0, 1 and 2 are compared with the reader's enum values, so the test depends on their
// order. The setter writes the name in its normal spelling.
TEST_F(UserParamsTest, DxfObjectDerivation)
{
    QmtHoxaUserParams params;
    const std::pair<const char*, int> cases[] = {
        {"kByLayer", 0}, {"KBYENTITY", 1}, {"kByBlock", 2}, {"", -1}, {"x", -1}};
    for (const auto& c : cases) {
        params.SetStringParam(P::kImportDXFObjectDerivation, VString(c.first));
        VQmtStreamOptionsDxfReader::EObjectDerivation out = VQmtStreamOptionsDxfReader::eByBlock;
        EXPECT_EQ(params.GetDXFObjectDerivation(out), c.second >= 0) << c.first;
        if (c.second >= 0) {
            EXPECT_EQ(static_cast<int>(out), c.second) << c.first;
        }
    }
    params.SetDXFObjectDerivation(VQmtStreamOptionsDxfReader::eByEntity);
    EXPECT_STREQ(params.GetStringParam(P::kImportDXFObjectDerivation).Buffer(), "kByEntity");
}

} // namespace
