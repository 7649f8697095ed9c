// Files that are not of a reader's format: every motion reader refuses
// random bytes, a 3DS file, text with NUL bytes, plain prose and an empty
// file with a reason that names its format ("not a BVH file: ..."), and
// leaves the scene as it was. A file of its format cut inside a line of
// data is refused as well, naming that line: a cut line is no data.

#include "MotionFixture.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ForeignFiles : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
    }
    void TearDown() override
    {
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // Opens, asks for the options and reads: false with the error text when
    // any step fails.
    static bool Import(VQmtReader& reader, const std::string& path, VQmtScene* scene, std::string& error)
    {
        bool read = false;
        if (reader.FileOpen(path.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                read = reader.Read(scene, options);
                options->Destroy();
            }
            if (!read)
                error = reader.GetLastErrorString();
            reader.FileClose();
        } else {
            error = reader.GetLastErrorString();
        }
        return read;
    }

    // The reader of a motion format, by its extension (mcd apart from aoa).
    std::unique_ptr<VQmtReader> MakeReader(const std::string& extension) const
    {
        VQmtSdkManager& m = *manager;
        if (extension == "bvh")
            return std::make_unique<VQmtReaderBiovision>(m);
        if (extension == "trc")
            return std::make_unique<VQmtReaderMotionAnalysisTrc>(m);
        if (extension == "aoa" || extension == "mcd")
            return std::make_unique<VQmtReaderAdaptiveOptics>(m, extension == "mcd");
        if (extension == "c3d")
            return std::make_unique<VQmtReaderVicon>(m);
        if (extension == "htr")
            return std::make_unique<VQmtReaderMotionAnalysisHtr>(m);
        if (extension == "asf")
            return std::make_unique<VQmtReaderAcclaimAsf>(m);
        if (extension == "amc")
            return std::make_unique<VQmtReaderAcclaimAmc>(m);
        if (extension == "brd")
            return std::make_unique<VQmtReaderAscension>(m);
        if (extension == "vpm")
            return std::make_unique<VQmtReaderPuppeteer>(m);
        if (extension == "mov")
            return std::make_unique<VQmtReaderTidevaneMov>(m);
        return nullptr;
    }

    VQmtSdkManager* manager = nullptr;
};

TEST_F(ForeignFiles, EveryMotionReaderRefusesWhatIsNotItsFormatAndSaysWhy)
{
    std::string random;
    unsigned state = 12345;
    for (int i = 0; i < 100; ++i) {
        state = state * 1103515245u + 12345u;
        random += static_cast<char>((state >> 16) & 0xFF);
    }
    // A 3DS file's first chunks: main chunk 0x4D4D, version 3, editor chunk.
    const std::string chunk3ds("\x4D\x4D\x1C\x00\x00\x00\x02\x00\x0A\x00\x00\x00\x03\x00\x00\x00"
                               "\x3D\x3D\x0C\x00\x00\x00\x3E\x3D\x0A\x00\x00\x00\x03\x00\x00\x00",
                               32);
    const std::string withNul = std::string("HIERARCHY\nROOT A\n{\n") + std::string(4, '\0') + "}\n";
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"random", random}, {"3ds", chunk3ds},
        {"nul", withNul},   {"prose", "This is a note about a capture session.\nNothing in it is motion.\n"},
        {"empty", ""},
    };
    struct Format
    {
        const char* extension;
        const char* reason;
    };
    const Format formats[] = {
        {"bvh", "not a BVH file"}, {"trc", "not a TRC file"}, {"aoa", "not an AOA file"}, {"mcd", "not an MCD file"},
        {"c3d", "not a C3D file"}, {"htr", "not an HTR file"}, {"asf", "not an ASF file"}, {"amc", "not an AMC file"},
        {"brd", "not a BRD file"}, {"vpm", "not a VPM file"}, {"mov", "not a MOV file"},
    };
    for (const Format& format : formats) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(format.extension) + " " + input.first);
            const std::string path = Put(input.first + "." + format.extension, input.second);
            VQmtScene* scene = VQmtScene::Create(manager, "scene");
            std::unique_ptr<VQmtReader> reader = MakeReader(format.extension);
            ASSERT_NE(reader, nullptr);
            std::string error;
            EXPECT_FALSE(Import(*reader, path, scene, error));
            EXPECT_NE(std::string::npos, error.find(format.reason)) << error;
            EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
            scene->Destroy();
        }
    }
}

TEST_F(ForeignFiles, EveryMotionTextReaderRefusesALineCutShortAndNamesIt)
{
    struct Case
    {
        const char* extension;
        // A whole file; the same file without its last cut bytes is the cut
        // one, which fails with words.
        std::string whole;
        size_t cut;
        const char* words;
    };
    const Case cases[] = {
        {"bvh",
         "HIERARCHY\nROOT hip\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n End Site\n {\n"
         "  OFFSET 0 1 0\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.1\n0 0 0\n1 2 3\n",
         3, "a frame line holds too few numbers (line 15)"},
        {"htr",
         "[Header]\nNumSegments 1\nNumFrames 2\n[SegmentNames&Hierarchy]\nHips GLOBAL\n[BasePosition]\n"
         "Hips 0 0 0 0 0 0 1\n[Hips]\n1 0 0 0 0 0 0 1\n2 0 0 0 0 0 0 1\n",
         3, "(line 10)"},
        // A TRC's last row cut short is left out with a warning instead, and
        // a row cut short before the last is refused
        // (TrcFields.ATakeShorterThanItsHeaderKeepsItsRows).
        {"aoa",
         "frames = 2 markers = 1 Hz = 30\n1 2 3\n4 5 6\n", 3,
         "marker 1 of frame 2 (from 1) needs three numbers (line 3)"},
        {"mcd",
         "frames = 2 markers = 1 Hz = 30\n1 2 3\n4 5 6\n", 3,
         "marker 1 of frame 2 (from 1) needs three numbers (line 3)"},
        {"brd",
         "1 1 P 1 2 3 Q 0 0 0 1 0 0\n2 1 P 1 2 3 Q 0 0 0 1 0 33333\n", 12, "line 2 is no BRD record"},
        {"vpm",
         "Segment: A\nFrames: 2\nFrame Time: 0.04\nn\nu\n1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9\n", 3,
         "a frame line needs nine numbers (line 7)"},
        {"mov",
         "0 0 0 6 1 2 3 1 1 1\n1 0 0 6 4 5 6 1 1 1\n", 11,
         "a row holds 5 numbers where the first row holds 10: the row is cut short (line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " without its last " + std::to_string(c.cut) + " bytes");
        VQmtScene* scene = VQmtScene::Create(manager, "scene");
        std::string error;
        std::unique_ptr<VQmtReader> whole = MakeReader(c.extension);
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(Import(*whole, Put(std::string("whole.") + c.extension, c.whole), scene, error)) << error;
        scene->Destroy();
        scene = VQmtScene::Create(manager, "scene");
        std::unique_ptr<VQmtReader> cut = MakeReader(c.extension);
        EXPECT_FALSE(Import(*cut, Put(std::string("cut.") + c.extension, c.whole.substr(0, c.whole.size() - c.cut)),
                            scene, error));
        EXPECT_EQ(0u, error.rfind("File is corrupted: ", 0)) << error;
        EXPECT_NE(std::string::npos, error.find(c.words)) << error;
        EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
        scene->Destroy();
    }
}

// What each motion reader found wrong in a file that begins as no file of
// its format or ends too soon is said in its reason, past the format's
// name: the words that reach the user on every road.
TEST_F(ForeignFiles, EveryMotionReaderSaysWhatItFoundWrong)
{
    struct Case
    {
        const char* extension;
        std::string bytes;
        const char* words;
    };
    const Case cases[] = {
        {"bvh",
         "HIERARCHY\nROOT hip\n{\n OFFSET 0 0 0\n CHANNELS 7 Xposition\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n0\n",
         "CHANNELS"},
        {"htr", "[Header]\nFileType htr\nDataType HTRS\n", "Unexpected end of file (line 3)"},
        {"trc", "PathFileType\t4\t(X/Y/Z)\n", "the file ends before the header's titles"},
        {"asf", "x\n", "not an ASF file: the first line is no keyword"},
        {"amc", "x\n", "not an AMC file: the first line is neither a keyword"},
        {"c3d", std::string(20, '\0'), "not a C3D file: its first block is no C3D header"},
        {"aoa", "x\n", "not an AOA file: no header line"},
        {"mcd", "x\n", "not an MCD file: no header line"},
        {"brd", "x\n", "not a BRD file: the first line is no record"},
        {"vpm", "x\n", "not a VPM file: the first line does not begin with \"Segment:\""},
        {"mov", "x\n", "not a MOV file: the first line holds something other than numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        std::unique_ptr<VQmtReader> reader = MakeReader(c.extension);
        ASSERT_NE(reader, nullptr);
        VQmtScene* scene = VQmtScene::Create(manager, "scene");
        std::string error;
        EXPECT_FALSE(Import(*reader, Put(std::string("wrong.") + c.extension, c.bytes), scene, error));
        EXPECT_NE(std::string::npos, error.find(c.words)) << error;
        EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
        scene->Destroy();
    }
}

} // namespace
