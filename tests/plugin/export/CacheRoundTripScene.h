#pragma once

// A host scene whose meshes move through point caches, exported with its
// caches: what the export and the import round trips start from.
//
//   wave   plays a cache that the format library wrote (double vectors);
//   flag   plays a cache that the host's cache command sampled from wave;
//   still  has no cache: the export has the host write one.
// All three are members of the set "cacheSet", over frames 1 to 3.

#include "GeometryTestHost.h"

#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "testapi/HoxaTestHost.h"

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace exporttest {

class CacheRoundTripTest : public GeometryExportTest
{
protected:
    static constexpr int kFrames[3] = {1, 2, 3};

    // The time of a frame at 24 frames a second.
    static VTime FrameTime(int frame) { return VTime(int64_t(frame) * 1924423250LL); }

    // The six points of the two quads, moved differently at each frame.
    static std::vector<double> Moved(int frame)
    {
        std::vector<double> points;
        for (int i = 0; i < 6; ++i)
            points.insert(points.end(), {(i % 3) + 0.25 * frame * i, (i / 3) - 0.125 * frame, 0.1 * frame * frame});
        return points;
    }

    // A mesh's points as the host plays them at a frame.
    static std::vector<double> HostPointsAt(const std::string& shape, int frame)
    {
        EXPECT_TRUE(Run("currentTime " + std::to_string(frame)));
        HFnMesh mesh(hoxa::HoxaTestHost::node(shape));
        HPointArray points;
        EXPECT_TRUE(mesh.getPoints(points));
        std::vector<double> out;
        for (unsigned i = 0; i < points.length(); ++i)
            out.insert(out.end(), {points[i].x, points[i].y, points[i].z});
        return out;
    }

    static void ExpectNear(const std::vector<double>& expected, const std::vector<double>& actual,
                           const std::string& what)
    {
        ASSERT_EQ(expected.size(), actual.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-6) << what << ", value " << i;
    }

    // Builds the scene, exports it to walk.qmt and records every mesh's
    // points at the three frames.
    void BuildAndExport()
    {
        for (const char* name : {"wave", "flag", "still"})
            MakeTwoQuads(name);
        const std::string source = Path("source");
        ASSERT_EQ(mkdir(source.c_str(), 0700), 0);

        // The library writes wave's cache; the host plays it.
        {
            VQmtCache* cache = VQmtCache::Create(mManager, "source");
            const std::string file = source + "/moving.xml";
            cache->SetCacheFileName(file.c_str(), file.c_str());
            cache->SetCacheFileFormat(VQmtCache::eChannelCache);
            ASSERT_TRUE(cache->OpenFileForWrite(VQmtCache::eOneFile, 24.0, "waveShape", VQmtCache::eDoubleVectorArray));
            for (int frame : kFrames) {
                std::vector<double> points = Moved(frame);
                VTime time = FrameTime(frame);
                ASSERT_TRUE(cache->Write(0, time, points.data(), 6));
            }
            ASSERT_TRUE(cache->CloseFile());
            cache->Destroy();
        }
        std::string node;
        ASSERT_TRUE(Run("cacheFile -attachFile -dir \"" + source + "\" -fileName moving -points wave", &node));
        for (int frame : kFrames)
            ExpectNear(Moved(frame), HostPointsAt("waveShape", frame),
                       "wave as played, frame " + std::to_string(frame));

        // The host samples wave at half frames into a cache of its own and
        // plays it into flag.
        std::string written;
        ASSERT_TRUE(Run("cacheFile -dir \"" + source + "\" -st 1 -et 3 -smr 0.5 -points waveShape", &written));
        ASSERT_EQ(written, "waveShape");
        ASSERT_TRUE(Run("cacheFile -attachFile -dir \"" + source +
                        "\" -fileName waveShape -channelName waveShape -points flag"));

        ASSERT_TRUE(Run("sets -name cacheSet wave flag still"));
        ASSERT_TRUE(Run("playbackOptions -min 1 -max 3"));
        CachePointsOfSet("cacheSet");

        for (const char* shape : {"waveShape", "flagShape", "stillShape"})
            for (int frame : kFrames)
                mHostPoints[shape].push_back(HostPointsAt(shape, frame));
        const std::string before = hoxa::HoxaTestHost::dump();
        {
            QmtHoxaExport exporter(mManager);
            ASSERT_TRUE(exporter.Export(Path("walk.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
        }
        EXPECT_EQ(hoxa::HoxaTestHost::dump(), before) << "the export changed the host scene";
    }

    // Points of each cached shape at the three frames, by shape name.
    std::map<std::string, std::vector<std::vector<double>>> mHostPoints;
};

} // namespace exporttest
