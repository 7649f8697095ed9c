// Joint translations on the converter's road: the skeleton writers start
// from the host's export defaults, which write every joint's translation;
// a write that leaves them out names the joints that move with the largest
// distance lost. The options of a conversion are chosen with --opt.

#include "../interop/PeerPrograms.h"
#include "BvhMotionValues.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

using namespace roadprograms;

class JointTranslationRoads : public PeerFolderTest
{
protected:
    JointTranslationRoads() : PeerFolderTest("/tmp/jointroadsXXXXXX") {}

    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand(std::string("'") + kConvert + "' " + arguments + " 2>&1", status);
    }
    // The host with the plug-in on the example scene, in the scratch folder.
    std::string HostOnExample(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= '" + kHoxa + "' -q -f '" +
                              kExamples + "/scene.hxl' -p '" + kPlugin + "' " + arguments + " 2>&1",
                          status);
    }
};

// A common rig: an all-zero root, the hips below it with six channels (they
// walk 9.5 m along X), a knee with three.
std::string WalkingHips()
{
    std::string text = "HIERARCHY\nROOT Root\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Hips\n  {\n    OFFSET 0 90 0\n"
                       "    CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "    JOINT Knee\n    {\n      OFFSET 0 -40 0\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 -40 0\n      }\n    }\n  }\n}\n"
                       "MOTION\nFrames: 5\nFrame Time: 0.0333333\n";
    char line[200];
    for (int f = 0; f < 5; ++f) {
        std::snprintf(line, sizeof(line), "0 0 0 0 0 0 %g 90 0 %d %d %d %d 0 0\n", 237.5 * f, 10 * f, 5 * f, -3 * f,
                      4 * f);
        text += line;
    }
    return text;
}

const char kBvhLeftOut[] = "qmtconvert: warning: BVH file written without joint translations (the option "
                           "TRANSLATION is off): the joint \"Hips\" is kept at its rest place, up to 950 cm from "
                           "where the scene moves it.\n";
const char kAmcLeftOut[] = "qmtconvert: warning: AMC file written without joint translations (the option "
                           "TRANSLATION is off): the joint \"Hips\" is kept at its rest place, up to 950 cm from "
                           "where the scene moves it.\n";

// Written as BVH and as AMC (read back as BVH), the hips keep every value of
// their six channels with the defaults; without translations the file keeps
// the hips at their offset, and one warning says so with the distance lost.
TEST_F(JointTranslationRoads, TheHipsWalkOnEverySkeletonWriterOrTheWarningSaysHowFar)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string bvh = WalkingHips();
    const std::string in = Put("walk.bvh", bvh);
    const std::vector<double> hips = bvhvalues::JointValues(bvh, "Hips");
    ASSERT_EQ(hips.size(), 5u * 6u);
    struct Case
    {
        const char* format;
        const char* options;
        const char* warning; // null: the translations are kept
    } cases[] = {
        {"bvh", "", nullptr},
        {"amc", "", nullptr},
        {"bvh", "--opt TRANSLATION=false ", kBvhLeftOut},
        {"amc", "--opt TRANSLATION=false ", kAmcLeftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.options);
        std::remove((folder + "/out.asf").c_str());
        const std::string out = folder + "/out." + c.format;
        int status = 0;
        std::string log = Convert(std::string(c.options) + "'" + in + "' '" + out + "'", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(CountOf(log, "without joint translations"), c.warning != nullptr ? 1u : 0u) << log;
        if (c.warning != nullptr) {
            EXPECT_EQ(CountOf(log, c.warning), 1u) << log;
        }
        log = Convert("'" + out + "' '" + folder + "/back.bvh'", status);
        ASSERT_EQ(status, 0) << log;
        const std::vector<double> back = bvhvalues::JointValues(ReadWhole(folder + "/back.bvh"), "Hips");
        if (c.warning == nullptr) {
            bvhvalues::ExpectSameValues(hips, back, 6, 0.001);
            continue;
        }
        // Left at rest: the hips' place is their offset in every frame.
        ASSERT_EQ(back.size(), hips.size());
        for (size_t f = 0; f < 5; ++f)
            EXPECT_NEAR(back[f * 6], 0.0, 0.001) << "frame " << f;
    }
}

// Through the host: the walking hips imported at the file's rate and
// exported back as BVH with the export's defaults keep every value of
// their six channels.
TEST_F(JointTranslationRoads, TheHipsWalkThroughTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string bvh = WalkingHips();
    Put("walk.bvh", bvh);
    int status = 0;
    const std::string log =
        RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= '" + kHoxa +
                       "' -q --empty-scene -p '" + kPlugin +
                       "' -c 'QMTImportSetHoxaFrameRate -v true' -c 'QMTImport -f \"walk.bvh\"' -c 'playbackOptions "
                       "-min 0 -max 4' -c 'select -r Root; QMTExport -f \"back.bvh\" -exportFormat \"Biovision BVH "
                       "(*.bvh)\"' 2>&1",
                   status);
    ASSERT_EQ(status, 0) << log;
    const std::string back = ReadWhole(folder + "/back.bvh");
    EXPECT_NE(back.find("Frames:\t5\nFrame Time:\t0.0333333\n"), std::string::npos) << back;
    bvhvalues::ExpectSameValues(bvhvalues::JointValues(bvh, "Hips"), bvhvalues::JointValues(back, "Hips"), 6,
                                0.001);
}

// The converter writes a skeleton file as the host's export writes it, with
// the defaults of the host's dialogs: the example scene's joints as BVH,
// HTR and AMC with its ASF skeleton, byte for byte.
TEST_F(JointTranslationRoads, TheConverterAndTheHostWriteTheSameSkeletonFiles)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    int status = 0;
    std::string log = HostOnExample("--export scene.qmt", status);
    ASSERT_EQ(status, 0) << log;
    for (const char* format : {"bvh", "htr", "amc"}) {
        SCOPED_TRACE(format);
        const std::string description = format == std::string("bvh")   ? "Biovision BVH (*.bvh)"
                                        : format == std::string("htr") ? "Motion Analysis HTR (*.htr)"
                                                                       : "Acclaim AMC (*.amc)";
        log = Convert("'" + folder + "/scene.qmt' '" + folder + "/converted." + format + "'", status);
        ASSERT_EQ(status, 0) << log;
        log = HostOnExample("-c 'select -r joint1; QMTExport -f \"exported." + std::string(format) +
                                "\" -exportFormat \"" + description + "\"'",
                            status);
        ASSERT_EQ(status, 0) << log;
        const std::string converted = ReadWhole(folder + "/converted." + format);
        EXPECT_FALSE(converted.empty());
        EXPECT_EQ(converted, ReadWhole(folder + "/exported." + format));
        if (format == std::string("amc")) {
            EXPECT_FALSE(ReadWhole(folder + "/converted.asf").empty());
            EXPECT_EQ(ReadWhole(folder + "/converted.asf"), ReadWhole(folder + "/exported.asf"));
        }
    }
}

// --opt reaches the reader's and the writer's options by name; a name
// neither has, a value that is not of its option's type, or an argument
// without a value stops the command line (status 2) before anything is
// written, with what was wrong and the names there are.
TEST_F(JointTranslationRoads, OptionsOfTheCommandLineAreCheckedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Put("walk.bvh", WalkingHips());
    struct Case
    {
        const char* options;
        const char* says;
    } cases[] = {
        {"--opt NO_SUCH=1 ",
         "qmtconvert: no option NO_SUCH for this reader or writer (--opt names one of their options; the reader's: "
         "TRANSLATION, ROTATION,"},
        {"--opt NO_SUCH=1 ", "; the writer's: TRANSLATION, ROTATION, SCALING,"},
        {"--opt TRANSLATION=maybe ",
         "qmtconvert: the reader's option TRANSLATION takes true or false, not \"maybe\"\n"},
        {"--opt 'FRAME COUNT=many' ", "qmtconvert: the reader's option FRAME COUNT takes a whole number, not \"many\"\n"},
        {"--opt TRANSLATION ", "qmtconvert: --opt takes NAME=VALUE, not \"TRANSLATION\"\n"},
        {"--opt =1 ", "qmtconvert: --opt takes NAME=VALUE, not \"=1\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        int status = 0;
        const std::string log = Convert(std::string(c.options) + "'" + in + "' '" + folder + "/out.bvh'", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_FALSE(ReadWhole(folder + "/out.bvh").size() > 0) << log;
    }
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/out.bvh' --opt", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << log;
    EXPECT_NE(log.find("qmtconvert: --opt needs a value"), std::string::npos) << log;
}

} // namespace
