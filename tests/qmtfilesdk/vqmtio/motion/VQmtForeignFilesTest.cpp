// Files that are not of a reader's format: every motion reader refuses
// random bytes, a 3DS file, text with NUL bytes, plain prose and an empty
// file with a reason that names its format ("not a BVH file: ..."), and
// leaves the scene as it was.

#include "MotionFixture.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/VQmtReaderAscension.h"
#include "vqmtio/motion/VQmtReaderBiovision.h"
#include "vqmtio/motion/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/VQmtReaderVicon.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Five kinds of unsuitable content are written to scratch files and offered to each motion reader
// in a table, which must refuse them with a reason naming its own format. The fixture keeps one
// manager for the whole test, and the scenes and readers are made from it. Import takes a reader
// through opening, options, reading and closing, and hands back the error text. The test pairs
// each format with each input, 11 by 5, and checks the refusal, the reason and that the root node
// gained no children.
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
        // Stays false when the file does not open or no options come back, so both count as a
        // refusal. A refusal may come at any of the steps, and the caller sees the same result.
        bool read = false;
        if (reader.FileOpen(path.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                read = reader.Read(scene, options);
                options->Destroy();
            }
            // The text is fetched before FileClose, while the failed read is still the reader's
            // latest step. After a successful read the caller's string is left as it was.
            if (!read)
                error = reader.GetLastErrorString();
            reader.FileClose();
        } else {
            error = reader.GetLastErrorString();
        }
        return read;
    }

    VQmtSdkManager* manager = nullptr;
};

TEST_F(ForeignFiles, EveryMotionReaderRefusesWhatIsNotItsFormatAndSaysWhy)
{
    std::string random;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps, and bits 16 to 23 are taken because the low bits of such a generator
    // repeat quickly; the first byte is 0xDC.
    unsigned state = 12345;
    for (int i = 0; i < 100; ++i) {
        state = state * 1103515245u + 12345u;
        random += static_cast<char>((state >> 16) & 0xFF);
    }
    // A 3DS file's first chunks: main chunk 0x4D4D, version 3, editor chunk.
    const std::string chunk3ds("\x4D\x4D\x1C\x00\x00\x00\x02\x00\x0A\x00\x00\x00\x03\x00\x00\x00"
                               "\x3D\x3D\x0C\x00\x00\x00\x3E\x3D\x0A\x00\x00\x00\x03\x00\x00\x00",
                               32);
    // This opens like a real BVH hierarchy, so the first keyword alone cannot settle the matter
    // for the BVH reader. The NULs are added as a counted string, since a plain literal would end
    // at the first one.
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
        // A factory rather than a reader, so that each case gets a new one and no state carries
        // over from an earlier refusal. It also hides the extra constructor argument that
        // separates the AOA and MCD rows, which share a class.
        std::function<std::unique_ptr<VQmtReader>(VQmtSdkManager&)> make;
    };
    const Format formats[] = {
        {"bvh", "not a BVH file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderBiovision>(m); }},
        {"trc", "not a TRC file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderMotionAnalysisTrc>(m); }},
        {"aoa", "not an AOA file",
         [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderAdaptiveOptics>(m, false); }},
        {"mcd", "not an MCD file",
         [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderAdaptiveOptics>(m, true); }},
        {"c3d", "not a C3D file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderVicon>(m); }},
        {"htr", "not an HTR file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderMotionAnalysisHtr>(m); }},
        {"asf", "not an ASF file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderAcclaimAsf>(m); }},
        {"amc", "not an AMC file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderAcclaimAmc>(m); }},
        {"brd", "not a BRD file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderAscension>(m); }},
        {"vpm", "not a VPM file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderPuppeteer>(m); }},
        {"mov", "not a MOV file", [](VQmtSdkManager& m) { return std::make_unique<VQmtReaderTidevaneMov>(m); }},
    };
    for (const Format& format : formats) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(format.extension) + " " + input.first);
            // The file carries the extension of the reader under test, as in random.bvh, so the
            // content and not the name is what is wrong with it.
            const std::string path = Put(input.first + "." + format.extension, input.second);
            // A new scene for each case means that a child found under the root can come only from
            // this read.
            VQmtScene* scene = VQmtScene::Create(manager, "scene");
            std::unique_ptr<VQmtReader> reader = format.make(*manager);
            std::string error;
            EXPECT_FALSE(Import(*reader, path, scene, error));
            // The reason may stand anywhere in the message, so details can follow it. Were the
            // import to succeed, the error would stay empty and this check would fail as well.
            EXPECT_NE(std::string::npos, error.find(format.reason)) << error;
            EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
            scene->Destroy();
        }
    }
}

} // namespace
