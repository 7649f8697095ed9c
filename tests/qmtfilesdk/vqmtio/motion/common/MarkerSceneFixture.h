/*
 * Builds a scene of moving markers from formulas, writes it with a motion writer, reads it back
 * into a second scene and compares the result with the same formulas. Position and occlusion
 * depend only on the marker and frame numbers, so no expected data is stored. A test builds,
 * writes, reads and then checks, passing the counts at each step because nothing here remembers
 * them. Both scenes are created from one manager, which lasts from set-up to tear-down.
 */
#pragma once

#include "MotionFixture.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include <cmath>
#include <string>
#include <vector>

// A manager and a scene of animated optical markers: marker m at frame f
// is at Position(m, f) and occluded when Occluded(m, f); the markers are
// keyed once a frame at `rate` frames a second in the take "Take 001".
class MarkerSceneFixture : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
    }
    void TearDown() override
    {
        // readScene stays null in a test that never reads. Both scenes go before the manager that
        // created them, and the base class is torn down last, the reverse of SetUp.
        if (readScene != nullptr)
            readScene->Destroy();
        scene->Destroy();
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // The marker number shifts the phase in x and picks one of five speeds in y, so swapped
    // markers or axes show up as wrong values. Marker 0 at frame 0 is at (0, 115, -50).
    static VQmtVector4 Position(int m, int f)
    {
        return VQmtVector4(10.0 * m + 20.0 * std::sin(f * 0.05 + m), 100.0 + 15.0 * std::cos(f * 0.03 * (m % 5 + 1)),
                           -50.0 + 0.5 * f - 3.0 * m);
    }
    // Marks a gap of five frames in every 50 for each seventh marker from 3 on: markers 3, 10, 17
    // at frames 20 to 24, 70 to 74 and so on.
    static bool Occluded(int m, int f) { return m % 7 == 3 && f % 50 >= 20 && f % 50 < 25; }
    static VTime FrameTime(int f, double rate)
    {
        // Whole ticks, as frame periods add up.
        return VTime(static_cast<long long>(std::llround(f * (46186158000.0 / rate))));
    }
    static std::string MarkerName(int m) { return "M" + std::to_string(m); }

    void BuildScene(int markers, int frames, double rate)
    {
        char take[] = "Take 001";
        scene->CreateTake(take);
        for (int m = 0; m < markers; ++m) {
            VQmtNode* node = VQmtNode::Create(scene, MarkerName(m).c_str());
            VQmtMarker* marker = VQmtMarker::Create(scene, "");
            marker->SetType(VQmtMarker::eOptical);
            node->SetNodeAttribute(marker);
            scene->GetRootNode()->AddChild(node);
            node->SetSelected(true);
            // A failed ASSERT leaves only this helper, not the test that called it. The curve node
            // is requested before the curves are fetched from it.
            ASSERT_NE(nullptr, node->LclTranslation.GetVFCurveNode(true, take));
            VFCurve* axes[3] = {node->LclTranslation.GetVFCurve("X", take), node->LclTranslation.GetVFCurve("Y", take),
                                node->LclTranslation.GetVFCurve("Z", take)};
            ASSERT_NE(nullptr, marker->GetOcclusion()->GetVFCurveNode(true, take));
            VFCurve* occlusion = marker->GetOcclusion()->GetVFCurve(nullptr, take);
            ASSERT_NE(nullptr, occlusion);
            // Frames go in ascending order, one key each, so keys are appended in time order and
            // the key index equals the frame number.
            for (int f = 0; f < frames; ++f) {
                const VQmtVector4 p = Position(m, f);
                for (int k = 0; k < 3; ++k)
                    axes[k]->KeyAppendFast(FrameTime(f, rate), static_cast<float>(p[k]));
                const int key = occlusion->KeyAppendFast(FrameTime(f, rate), Occluded(m, f) ? 1.0f : 0.0f);
                // Occlusion is a 0 or 1 switch; constant interpolation holds each value until the
                // next key instead of ramping between them.
                occlusion->KeySetInterpolation(key, kVFCURVE_INTERPOLATION_CONSTANT);
            }
        }
        // The nodes take the current take from the scene when it is set.
        scene->SetCurrentTake(take);
    }

    // Writes the scene with the writer; the options get the frame count and
    // rate.
    bool WriteScene(VQmtWriter& writer, const std::string& path, int frames, double rate,
                    void (*adjust)(VQmtStreamOptions&) = nullptr)
    {
        if (!writer.FileCreate(path.c_str()))
            return false;
        VQmtStreamOptions* options = writer.GetWriteOptions();
        VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options);
        EXPECT_NE(nullptr, motion);
        motion->SetTimeMode(VTime::eModeDefault, rate);
        VMotionOptions::SetInt(*motion, "FRAME COUNT", frames);
        // Runs after the defaults are set, so a test can override the rate or the frame count as
        // well.
        if (adjust != nullptr)
            adjust(*motion);
        const bool written = writer.Write(scene, options);
        writer.FileClose();
        options->Destroy();
        return written;
    }

    // Reads the file into readScene; false with the reader's error.
    bool ReadFile(VQmtReader& reader, const std::string& path, void (*adjust)(VQmtStreamOptions&) = nullptr)
    {
        // Created on the first read and kept, so a second read in the same test goes into the same
        // scene.
        if (readScene == nullptr)
            readScene = VQmtScene::Create(manager, "Read");
        if (!reader.FileOpen(path.c_str()))
            return false;
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        if (options == nullptr) {
            reader.FileClose();
            return false;
        }
        if (adjust != nullptr)
            adjust(*options);
        const bool read = reader.Read(readScene, options);
        reader.FileClose();
        options->Destroy();
        return read;
    }

    // The marker nodes below the reference node of readScene.
    VQmtNode* ReferenceNode() const
    {
        // Needs an earlier ReadFile, which creates readScene. The root's last child is taken as
        // the reference node; an empty scene gives null.
        VQmtNode* root = readScene->GetRootNode();
        return root->GetChildCount() > 0 ? root->GetChild(root->GetChildCount() - 1) : nullptr;
    }

    struct Key
    {
        double x, y, z, occluded;
    };
    // Here f is a key index, which matches the frame only when there is one key a frame from frame
    // 0.
    static Key KeyAt(VQmtNode* node, const char* take, int f)
    {
        VFCurve* x = node->LclTranslation.GetVFCurve("X", take);
        VFCurve* y = node->LclTranslation.GetVFCurve("Y", take);
        VFCurve* z = node->LclTranslation.GetVFCurve("Z", take);
        VFCurve* o = node->GetMarker()->GetOcclusion()->GetVFCurve(nullptr, take);
        // NaN fails every equality and tolerance check, so a missing curve or a short one is
        // reported as a mismatch.
        if (x == nullptr || y == nullptr || z == nullptr || o == nullptr || f >= x->KeyGetCount())
            return Key{NAN, NAN, NAN, NAN};
        return Key{x->KeyGetValue(f), y->KeyGetValue(f), z->KeyGetValue(f), o->KeyGetValue(f)};
    }

    // Checks that readScene holds the written markers with their names,
    // positions within tolerance (in the file's own axes when mapped is
    // given) and gaps.
    void ExpectRoundTrip(const char* take, int markers, int frames, double tolerance, bool namesKept = true,
                         bool gapsKept = true)
    {
        VQmtNode* reference = ReferenceNode();
        ASSERT_NE(nullptr, reference);
        ASSERT_EQ(markers, reference->GetChildCount());
        for (int m = 0; m < markers; ++m) {
            VQmtNode* node = reference->GetChild(m);
            if (namesKept) {
                EXPECT_STREQ(MarkerName(m).c_str(), node->GetName()) << m;
            }
            for (int f = 0; f < frames; ++f) {
                const Key key = KeyAt(node, take, f);
                const bool occluded = Occluded(m, f);
                if (gapsKept) {
                    ASSERT_EQ(occluded ? 1.0 : 0.0, key.occluded) << "marker " << m << " frame " << f;
                }
                // A hidden marker has no position worth comparing once its gap is confirmed. With
                // gapsKept false, the occlusion goes unchecked and positions are compared inside
                // the gaps too.
                if (occluded && gapsKept)
                    continue;
                const VQmtVector4 p = Position(m, f);
                ASSERT_NEAR(p[0], key.x, tolerance) << "marker " << m << " frame " << f;
                ASSERT_NEAR(p[1], key.y, tolerance) << "marker " << m << " frame " << f;
                ASSERT_NEAR(p[2], key.z, tolerance) << "marker " << m << " frame " << f;
            }
        }
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    VQmtScene* readScene = nullptr;
};
