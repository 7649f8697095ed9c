// Motion files through the importer as a program uses it (the registry
// picks the reader by the file name, the options are the defaults): marker
// files bring their markers, an AMC file finds its ASF skeleton beside it,
// and an import that would bring nothing fails.

#include "C3dBuilder.h"
#include "MotionFixture.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <string>
#include <vector>

namespace {

// Each marker name heads three columns, so two tabs of blank cells follow it before the next name.
// NumMarkers 2 thus goes with six coordinates after the frame number and time of each row.
const char kTrc[] = "PathFileType\t4\t(X/Y/Z)\twalk.trc\n"
                    "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                    "OrigNumFrames\n"
                    "120.00\t120.00\t2\t2\tmm\t120.00\t1\t2\n"
                    "Frame#\tTime\tKnee\t\t\tHip\t\t\t\n"
                    "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\t\n"
                    "\n"
                    "1\t0.000\t10.0\t20.0\t30.0\t1\t2\t3\n"
                    "2\t0.008\t11.0\t21.0\t31.0\t4\t5\t6\n";

const char kAsf[] = ":version 1.10\n:name test\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                    ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                    ":bonedata\n  begin\n    id 1\n    name hip\n    direction 0 1 0\n    length 5\n"
                    "    axis 0 0 0 XYZ\n    dof rx ry rz\n  end\n:hierarchy\n  begin\n    root hip\n  end\n";
// The numbers after "hip" follow the skeleton's "dof rx ry rz", so the third is the Z rotation: 30
// in frame 1 and 45 in frame 2.
const char kAmc[] = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nhip 10 20 30\n2\nroot 1 0 0 0 0 0\nhip 0 0 45\n";

class MotionImport : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "scene");
    }
    void TearDown() override
    {
        scene->Destroy();
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // Reads into whatever the member scene points to at the time of the call, which lets a test
    // redirect it. False covers an unknown format, a failed Initialize and a failed Import alike.
    bool Import(const std::string& path)
    {
        int id = -1;
        if (!manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id))
            return false;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        const bool read = importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
        // The result is already held in read, so the importer is destroyed on success and on
        // failure; the early return above comes before there is one.
        importer->Destroy();
        return read;
    }

    // Counts the node itself and then everything below it. A node without a marker adds 0 but its
    // children are still visited.
    int CountOpticalMarkers(VQmtNode* node) const
    {
        int count = node->GetMarker() != nullptr && node->GetMarker()->GetType() == VQmtMarker::eOptical ? 1 : 0;
        for (int i = 0; i < node->GetChildCount(); ++i)
            count += CountOpticalMarkers(node->GetChild(i));
        return count;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};

TEST_F(MotionImport, MarkerFilesBringTheirMarkersWithTheDefaultOptions)
{
    ASSERT_TRUE(Import(Put("walk.trc", kTrc)));
    EXPECT_EQ(2, CountOpticalMarkers(scene->GetRootNode()));

    std::vector<std::vector<C3dBuilder::Point>> frames(3, {{1.0, 2.0, 3.0, true}, {4.0, 5.0, 6.0, true}});
    ASSERT_TRUE(Import(Put("walk.c3d", C3dBuilder(1).File(-1.0f, 60.0f, 1, frames, 2, {"A", "B"}))));
    // Both imports go into the same scene: the 2 markers of the TRC file stay and the C3D file
    // adds A and B, which makes 4.
    EXPECT_EQ(4, CountOpticalMarkers(scene->GetRootNode()));
}

TEST_F(MotionImport, AnImportThatBringsNothingFails)
{
    std::vector<std::vector<C3dBuilder::Point>> empty(3);
    EXPECT_FALSE(Import(Put("empty.c3d", C3dBuilder(1).File(-1.0f, 60.0f, 1, empty, 0, {}))));
    // The header announces 0 markers, and the single row holds a frame number and a time with no
    // coordinates.
    EXPECT_FALSE(Import(Put("none.trc", "PathFileType\t4\t(X/Y/Z)\tn.trc\n"
                                        "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
                                        "OrigDataStartFrame\tOrigNumFrames\n"
                                        "120.00\t120.00\t1\t0\tmm\t120.00\t1\t1\nFrame#\tTime\t\n\t\t\n\n1\t0\t\n")));
    EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
}

TEST_F(MotionImport, AmcFindsTheAsfOfItsNameBesideIt)
{
    Put("walk.asf", kAsf);
    ASSERT_TRUE(Import(Put("walk.amc", kAmc)));
    VQmtNode* hip = scene->FindNodeByName(VString("hip"));
    ASSERT_NE(hip, nullptr);
    // "walk" is the stem the two files share, and the animation is looked up under it.
    EXPECT_NE(hip->LclRotation.GetVFCurve("Z", "walk"), nullptr);

    // Alone, it has no skeleton to move and the import fails.
    VQmtScene* other = VQmtScene::Create(manager, "other");
    // Import uses the member, so the empty scene is swapped in. The checks up to the swap back are
    // EXPECTs, which do not leave the test: TearDown must find the first scene in the member
    // again. walk.asf still lies in the folder here, so a skeleton of another name is not taken.
    std::swap(scene, other);
    EXPECT_FALSE(Import(Put("alone.amc", kAmc)));
    EXPECT_EQ(0, scene->GetRootNode()->GetChildCount());
    std::swap(scene, other);
    other->Destroy();
}

} // namespace
