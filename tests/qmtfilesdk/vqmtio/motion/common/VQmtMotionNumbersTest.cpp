// Numbers of the text motion files: one too large for a double, or a word
// that is no number where one belongs, refuses the file with the number's
// text and line; an infinity or NaN is kept as written with one warning,
// read as an occluded sample of a marker file, or refused where the reader
// takes finite values only.

#include "MotionFixture.h"

#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"

#include <functional>
#include <memory>
#include <string>

namespace motionnumbers {

const char kSkeleton[] = ":version 1.10\n:name m\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                         ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                         ":bonedata\n  begin\n    id 1\n    name hip\n    direction 0 1 0\n    length 10\n"
                         "    axis 0 0 0 XYZ\n    dof rx ry rz\n  end\n:hierarchy\n  begin\n    root hip\n  end\n";

// A file of each format with one number written as "@".
struct Format
{
    const char* mName;
    const char* mExtension;
    std::string mText;
    std::function<VQmtReader*(VQmtSdkManager&)> mReader;
    int mLine;        // the line of the "@"
    const char* mNaN; // the warning of a NaN read (null: refused)
};

std::string Replaced(std::string text, const std::string& number)
{
    const size_t at = text.find('@');
    return text.replace(at, 1, number);
}

class MotionNumbers : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
        VQmtUserNotification::Create(manager, "", "");
    }
    void TearDown() override
    {
        VQmtUserNotification::Destroy(manager);
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // Reads the file into a new scene (an AMC file onto the skeleton above):
    // false with the error text; warnings holds the reader's message, and
    // the warnings given to the user, each with the other in brackets.
    bool Import(const Format& format, const std::string& path, std::string& error, std::string& warnings)
    {
        // A fresh notification: it keeps each detail text once.
        VQmtUserNotification::Destroy(manager);
        VQmtUserNotification::Create(manager, "", "");
        VQmtScene* scene = VQmtScene::Create(manager, "");
        VQmtStreamOptions* skeleton = nullptr;
        bool read = true;
        if (std::string(format.mExtension) == "amc") {
            VQmtReaderAcclaimAsf asf(*manager);
            read = asf.FileOpen(Put("skeleton.asf", kSkeleton).c_str());
            skeleton = read ? asf.GetReadOptions(false) : nullptr;
            read = read && skeleton != nullptr && asf.Read(scene, skeleton);
            asf.FileClose();
        }
        std::unique_ptr<VQmtReader> reader(format.mReader(*manager));
        if (read && reader->FileOpen(path.c_str())) {
            VQmtStreamOptions* options = skeleton != nullptr ? skeleton : reader->GetReadOptions(false);
            read = options != nullptr && reader->Read(scene, options);
            if (options != nullptr && options != skeleton)
                options->Destroy();
        } else {
            read = false;
        }
        error = read ? "" : reader->GetLastErrorString();
        VString message;
        reader->GetMessage(message);
        reader->FileClose();
        if (skeleton != nullptr)
            skeleton->Destroy();
        scene->Destroy();
        // The reader's message and the user's notification say the same.
        std::string notified;
        if (const AccumulatorEntry* entry = manager->GetUserNotification()->GetEntry(VMotionReadWarning::kEntry)) {
            for (int i = 0; i < entry->GetDetailsCount(); ++i)
                notified += std::string(entry->GetDetail(i)->Buffer()) + "\n";
        }
        warnings = static_cast<const char*>(message);
        EXPECT_EQ(warnings, notified);
        return read;
    }

    VQmtSdkManager* manager = nullptr;
};

template <class Reader>
VQmtReader* MakeReader(VQmtSdkManager& manager)
{
    return new Reader(manager);
}

VQmtReader* MakeAoaReader(VQmtSdkManager& manager)
{
    return new VQmtReaderAdaptiveOptics(manager, false);
}

// The warning of a NaN kept as written: its line follows "line ".
const char kKept[] = ": \"nan\" is not a finite number; it is kept as written";

std::vector<Format> Formats()
{
    return {
        {"BVH", "bvh",
         "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Xposition Yposition Zposition\n"
         "  End Site\n  {\n    OFFSET 0 5 0\n  }\n}\nMOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3\n4 @ 6\n",
         MakeReader<VQmtReaderBiovision>, 15, nullptr},
        {"ASF", "asf",
         std::string(kSkeleton).replace(std::string(kSkeleton).find("direction 0 1 0"), 15, "direction 0 @ 0"),
         MakeReader<VQmtReaderAcclaimAsf>, 16, nullptr},
        {"AMC", "amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 1 2 3 0 0 0\nhip 0 @ 0\n", MakeReader<VQmtReaderAcclaimAmc>,
         5, nullptr},
        {"HTR", "htr",
         "[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments 1\nNumFrames 2\nDataFrameRate 30\n"
         "EulerRotationOrder ZYX\nCalibrationUnits mm\nRotationUnits Degrees\nGlobalAxisofGravity Y\n"
         "BoneLengthAxis Y\nScaleFactor 1\n[SegmentNames&Hierarchy]\nHips GLOBAL\n[BasePosition]\nHips 0 0 0 0 0 0 1\n"
         "[Hips]\n1 0 0 0 0 0 0 1\n2 0 @ 0 0 0 0 1\n",
         MakeReader<VQmtReaderMotionAnalysisHtr>, 20, nullptr},
        {"TRC", "trc",
         "PathFileType\t4\t(X/Y/Z)\twalk.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
         "OrigDataStartFrame\tOrigNumFrames\n120.00\t120.00\t2\t1\tMM\t120.00\t1\t2\nFrame#\tTime\tKnee\t\t\t\n"
         "\t\tX1\tY1\tZ1\t\n\n1\t0.000\t10.0\t20.0\t30.0\n2\t0.008\t11.0\t@\t31.0\n",
         MakeReader<VQmtReaderMotionAnalysisTrc>, 8,
         "1 sample holds a coordinate that is no finite number (NaN or an infinity; the first of marker \"Knee\" at "
         "frame 2, from 1): it was read as occluded, like a gap of the marker.\n"},
        {"AOA", "aoa", "frames = 2 markers = 1 Hz = 30\n1 2 3\n4 @ 6\n", MakeAoaReader, 3,
         "1 sample holds a coordinate that is no finite number (NaN or an infinity; the first of marker \"Marker1\" "
         "at frame 2, from 1): it was read as occluded, like a gap of the marker.\n"},
        {"MOV", "mov", "0 1 2 3\n0.5 4 @ 6\n", MakeReader<VQmtReaderTidevaneMov>, 2, kKept},
        {"VPM", "vpm", "Segment: A\nFrames: 2\nFrame Time: 0.04\nXTRAN\nINCHES\n1 2 3 4 5 6 7 8 9\n1 2 @ 4 5 6 7 8 9\n",
         MakeReader<VQmtReaderPuppeteer>, 7, kKept},
        {"BRD", "brd", "1 2 P1 2 3 Q0 0 0 1 0 0\n1 2 P1 @ 3 Q0 0 0 1 1 0\n", MakeReader<VQmtReaderAscension>, 2, kKept},
    };
}

} // namespace motionnumbers

using motionnumbers::Format;
using motionnumbers::MotionNumbers;

TEST_F(MotionNumbers, EveryTextMotionReaderTakesANumberAsWrittenOrSaysWhyNot)
{
    for (const Format& format : motionnumbers::Formats()) {
        SCOPED_TRACE(format.mName);
        std::string error;
        std::string warnings;
        // The file as it stands, and with a tiny number, reads.
        for (const char* fine : {"5", "1e-400", "-2.5e-310"}) {
            SCOPED_TRACE(fine);
            const std::string text = motionnumbers::Replaced(format.mText, fine);
            EXPECT_TRUE(Import(format, Put(std::string("fine.") + format.mExtension, text), error, warnings)) << error;
            EXPECT_EQ(warnings.find("finite"), std::string::npos) << warnings;
        }
        // Too large for a double: refused with the text and its line.
        for (const char* large : {"1e309", "-1e999"}) {
            SCOPED_TRACE(large);
            const std::string text = motionnumbers::Replaced(format.mText, large);
            EXPECT_FALSE(Import(format, Put(std::string("large.") + format.mExtension, text), error, warnings));
            EXPECT_NE(error.find(std::string("the number \"") + large + "\" is too large for a double"),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find("line " + std::to_string(format.mLine)), std::string::npos) << error;
        }
        // Not a number: refused.
        for (const char* word : {"abc", "2x"}) {
            SCOPED_TRACE(word);
            const std::string text = motionnumbers::Replaced(format.mText, word);
            EXPECT_FALSE(Import(format, Put(std::string("word.") + format.mExtension, text), error, warnings));
        }
        // An infinity or NaN: kept or read as a gap with one warning, or
        // refused.
        const std::string text = motionnumbers::Replaced(format.mText, "nan");
        const bool read = Import(format, Put(std::string("nan.") + format.mExtension, text), error, warnings);
        EXPECT_EQ(read, format.mNaN != nullptr) << error;
        if (read && format.mNaN == motionnumbers::kKept) {
            EXPECT_NE(warnings.find("line " + std::to_string(format.mLine) + format.mNaN), std::string::npos)
                << warnings;
        } else if (read) {
            EXPECT_EQ(format.mNaN, warnings);
        }
    }
}
