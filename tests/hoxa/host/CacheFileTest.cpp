// Geometry caches on disk: what the cache command writes, what a cache
// node plays into a mesh, and damaged cache files.

#include "../api/DeformerTestScene.h"
#include "../api/MeshCornerNormals.h"

#include "host/HostCache.h"
#include "host/HostCacheData.h"
#include "host/HostCacheDescription.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using hoxa::HostCache;
using hoxa::HostCacheData;
using hoxa::HostCacheDescription;

namespace {

// Adds a temporary folder for cache files to the deformer scene, whose body mesh has the shape
// bodyShape. The helpers write a known cache, read the mesh's points at a frame and compare lists
// of coordinates, which are flat: x, y and z of point 0, then of point 1, and so on.
class CacheFileTest : public DeformerTest
{
protected:
    // The base scene is set up first and taken down last.
    void SetUp() override
    {
        DeformerTest::SetUp();
        char pattern[] = "/tmp/hoxa_cachefile_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        // A failed removal is reported without leaving the method, so the base class is still
        // taken down.
        EXPECT_EQ(std::system(command.c_str()), 0);
        DeformerTest::TearDown();
    }

    // Gives the whole file unchanged, or an empty string when it cannot be opened.
    static std::string bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& path, const std::string& text)
    {
        // Replaces what the file held; the temporary stream closes it at the end of the statement,
        // so it can be read at once.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The body's points as the host gives them at a frame.
    std::vector<double> bodyPointsAt(double frame)
    {
        // Moves the session's time and leaves it there. The points are read only after that, so
        // they are those of the frame asked for.
        run("currentTime " + std::to_string(frame));
        HFnMesh mesh(hoxa::HoxaTestHost::node("bodyShape"));
        HPointArray points;
        EXPECT_TRUE(mesh.getPoints(points));
        std::vector<double> out;
        for (unsigned i = 0; i < points.length(); ++i) {
            out.insert(out.end(), {points[i].x, points[i].y, points[i].z});
        }
        return out;
    }

    // The body's eight points moved by `offset` along each axis.
    static std::vector<double> shifted(double offset)
    {
        const double box[8][3] = {{-1, -1, 1}, {5, -1, 1}, {-1, 1, 1},   {5, 1, 1},
                                  {-1, 1, -1}, {5, 1, -1}, {-1, -1, -1}, {5, -1, -1}};
        std::vector<double> out;
        for (const auto& p : box) {
            // The axes move differently: x by the offset, y by twice the offset, z by minus the
            // offset. With 0.5 the first point (-1, -1, 1) becomes (-0.5, 0, 0.5), so swapped axes
            // would show. The shift is linear, so halfway between shifted(1) and shifted(2) lies
            // shifted(1.5).
            out.insert(out.end(), {p[0] + offset, p[1] + offset * 2, p[2] - offset});
        }
        return out;
    }

    // A cache "moving" of channel "bodyShape" at frames 1, 2 and 3 (250
    // ticks each), the body shifted by 0.5, 1 and 2.
    void writeMovingCache(int distribution = HostCacheDescription::kOneFile)
    {
        HostCache::Frames frames;
        frames.distribution = distribution;
        frames.times = {250, 500, 750};
        frames.channels = {"bodyShape"};
        // Nested by frame, then by channel: three frames in the order of the times, each holding
        // the points of the single channel.
        frames.points = {{shifted(0.5)}, {shifted(1)}, {shifted(2)}};
        std::string error;
        // A failure here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(HostCache::write(folder, "moving", frames, error)) << error;
    }

    static void expectNear(const std::vector<double>& expected, const std::vector<double>& actual,
                           const std::string& what)
    {
        // The sizes are checked first, so the loop cannot read past the shorter list.
        ASSERT_EQ(expected.size(), actual.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(expected[i], actual[i], 1e-6) << what << " value " << i;
        }
    }

    std::string folder;
};

TEST_F(CacheFileTest, WrittenCacheHasTheDescriptionAndChunkLayout)
{
    // Three samples 250 ticks apart give the range 250-750 and the regular rate 250 in the
    // description.
    writeMovingCache();
    EXPECT_EQ(bytes(folder + "/moving.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Corvanta_Cache_File>\n"
              "  <cacheType Type=\"OneFile\"/>\n"
              "  <time Range=\"250-750\"/>\n"
              "  <cacheTimePerFrame TimePerFrame=\"250\"/>\n"
              "  <cacheVersion Version=\"2.0\"/>\n"
              "  <Channels>\n"
              "    <channel0 ChannelName=\"bodyShape\" ChannelType=\"FloatVectorArray\" "
              "ChannelInterpretation=\"positions\" SamplingType=\"Regular\" SamplingRate=\"250\" "
              "StartTime=\"250\" EndTime=\"750\"/>\n"
              "  </Channels>\n"
              "</Corvanta_Cache_File>\n");
    // The expected bytes hold NULs, so the length is passed with them; without it the string would
    // end at the first one.
    const std::string data = bytes(folder + "/moving.hc");
    // Header group: 4 (type) + 12 (VRSN "0.1\0") + 12 + 12.
    const std::string header("FOR4\0\0\0\x28"
                             "CACH"
                             "VRSN\0\0\0\x04"
                             "0.1\0"
                             "STIM\0\0\0\x04\0\0\0\xfa"
                             "ETIM\0\0\0\x04\0\0\x02\xee",
                             48);
    // Keeps the substr below in range. The stated size 0x28 is 40: the 4-byte type and three
    // chunks of 12. With the 8 bytes of tag and size ahead of them the header takes 48.
    ASSERT_GE(data.size(), header.size());
    EXPECT_EQ(data.substr(0, 48), header);
    // First time group: TIME 250, the channel's name padded to 12 bytes,
    // 8 elements, 96 bytes of big-endian floats (-0.5 = bf000000).
    const std::string group("FOR4\0\0\0\x98"
                            "HXCH"
                            "TIME\0\0\0\x04\0\0\0\xfa"
                            "CHNM\0\0\0\x0a"
                            "bodyShape\0\0\0"
                            "SIZE\0\0\0\x04\0\0\0\x08"
                            "FVCA\0\0\0\x60"
                            "\xbf\0\0\0",
                            68);
    // Compares the group up to its first float. The name's size 0x0a counts nine letters and a
    // NUL, and two more bytes pad it to 12.
    EXPECT_EQ(data.substr(48, 68), group);
    // A group's size 0x98 is 152: type 4, time 12, name 20, element count 12, data 8 + 96. With
    // its 8-byte head that is 160, and 48 + 3 * 160 = 528.
    EXPECT_EQ(data.size(), 48u + 3u * (8u + 0x98u));
}

TEST_F(CacheFileTest, AttachedCachePlaysIntoTheMeshOverTime)
{
    writeMovingCache();
    // Taken before the cache is attached, so these are the mesh's own points.
    const std::vector<double> still = bodyPointsAt(1);
    std::string node = run("cacheFile -attachFile -dir \"" + folder + "\" -fileName moving -points body").asString();
    EXPECT_EQ(node, "cacheFile1");
    // The description is listed first, then the data file.
    EXPECT_EQ(strings("cacheFile -q -f cacheFile1"),
              (std::vector<std::string>{folder + "/moving.xml", folder + "/moving.hc"}));

    struct Case
    {
        double frame;
        std::vector<double> points;
    };
    std::vector<double> between = shifted(1.5);
    // Frame 2.5 is tick 625, halfway between the samples at 500 and 750, hence the shift 1.5.
    // Frames 0 and 9 lie outside the range and take the nearest sample.
    const Case cases[] = {
        {1, shifted(0.5)}, {2, shifted(1)}, {3, shifted(2)}, // stored samples
        {2.5, between},                                      // blended linearly
        {0, shifted(0.5)}, {9, shifted(2)},                  // held before and after
    };
    for (const Case& c : cases) {
        expectNear(c.points, bodyPointsAt(c.frame), "frame " + std::to_string(c.frame));
    }
    // A disabled cache leaves the mesh's own points.
    run("setAttr cacheFile1.enable 0");
    // Checked at frame 2, where the enabled cache would give shifted(1), so points still played by
    // the cache would be noticed.
    expectNear(still, bodyPointsAt(2), "disabled");
}

// The normals the host keeps for a mesh a cache plays follow the points of
// the current frame: read at one frame, then at another where the body is
// bent, they are the bent body's, corner by corner.
TEST_F(CacheFileTest, NormalsOfAPlayedMeshFollowTheFrame)
{
    HostCache::Frames frames;
    frames.distribution = HostCacheDescription::kOneFile;
    frames.times = {250, 500};
    frames.channels = {"bodyShape"};
    // The lists are flat, so the index is 3 * point + axis: 3 * 1 + 2 is z of point 1, and 3 * 5 +
    // 1 is y of point 5.
    std::vector<double> bent = shifted(0);
    bent[3 * 1 + 2] += 3.0; // point 1 raised
    bent[3 * 5 + 1] -= 1.5; // point 5 lowered
    frames.points = {{shifted(0)}, {bent}};
    std::string error;
    ASSERT_TRUE(HostCache::write(folder, "bending", frames, error)) << error;
    run("cacheFile -attachFile -dir \"" + folder + "\" -fileName bending -points body");

    // Reads both kinds of normals at one frame. The function set is made anew after the time has
    // changed.
    auto normalsAt = [&](double frame, std::vector<float>& kept, std::vector<float>& corners) {
        run("currentTime " + std::to_string(frame));
        HFnMesh mesh(hoxa::HoxaTestHost::node("bodyShape"));
        kept = MeshCornerNormals::kept(mesh);
        corners = MeshCornerNormals::evaluated(mesh);
    };
    std::vector<float> first;
    std::vector<float> firstCorners;
    normalsAt(1, first, firstCorners);
    EXPECT_EQ(first, firstCorners);
    std::vector<float> second;
    std::vector<float> secondCorners;
    normalsAt(2, second, secondCorners);
    // The two frames have to differ, otherwise equal normals at both would say nothing about
    // following the time.
    EXPECT_NE(second, first);
    EXPECT_EQ(second, secondCorners);
    std::vector<float> back;
    std::vector<float> backCorners;
    normalsAt(1, back, backCorners);
    // Going back to frame 1 has to bring back the first normals, not keep those of the bent body.
    EXPECT_EQ(back, first);
}

TEST_F(CacheFileTest, CommandSamplesWhatTheMeshPlaysInEitherLayout)
{
    writeMovingCache();
    run("cacheFile -attachFile -dir \"" + folder + "\" -fileName moving -points body");
    // A folder of its own keeps the files written here apart from the cache that is being played.
    const std::string out = folder + "/out";
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    struct Case
    {
        const char* format;
        const char* rate;
        std::vector<std::string> dataFiles;
        std::vector<int> times;
    };
    // The last case writes over the per-frame files of the one before it:
    // the half-frame files left from then are no samples of the new cache.
    const Case cases[] = {
        {"OneFile", "0.5", {"bodyShape.hc"}, {250, 375, 500, 625, 750}},
        {"OneFilePerFrame",
         "0.5",
         {"bodyShapeFrame1.hc", "bodyShapeFrame1Tick125.hc", "bodyShapeFrame2.hc", "bodyShapeFrame2Tick125.hc",
          "bodyShapeFrame3.hc"},
         {250, 375, 500, 625, 750}},
        {"OneFilePerFrame", "1", {"bodyShapeFrame1.hc", "bodyShapeFrame2.hc", "bodyShapeFrame3.hc"}, {250, 500, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " every " + c.rate);
        EXPECT_EQ(strings("cacheFile -dir \"" + out + "\" -format " + c.format + " -st 1 -et 3 -smr " + c.rate +
                          " -spm 1 -points body"),
                  std::vector<std::string>{"bodyShape"});
        HostCache cache;
        std::string error;
        ASSERT_TRUE(cache.load(out, "bodyShape", error)) << error;
        // The expected list has the description first and then the data files in the order of
        // their times.
        std::vector<std::string> files{out + "/bodyShape.xml"};
        for (const std::string& name : c.dataFiles) {
            files.push_back(out + "/" + name);
        }
        EXPECT_EQ(cache.files(), files);
        EXPECT_EQ(cache.times("bodyShape"), c.times);
        ASSERT_EQ(cache.description.channels.size(), 1u);
        EXPECT_TRUE(cache.description.channels[0].regular);
        // The rate is the step between samples in ticks: 125 for the first two cases, 250 for the
        // last.
        EXPECT_EQ(cache.description.channels[0].rate, c.times[1] - c.times[0]);
        std::vector<double> points;
        // Tick 625 is a stored sample in the first two cases and lies between two samples in the
        // last. Both have to give shift 1.5, because the mesh that was sampled was itself blended
        // there.
        ASSERT_TRUE(cache.pointsAt("bodyShape", 625, points));
        expectNear(shifted(1.5), points, "frame 2.5");
    }
    // The session's time is as it was.
    EXPECT_DOUBLE_EQ(run("currentTime -q").asFloat(), 1.0);
}

TEST_F(CacheFileTest, IrregularPerFrameCacheFindsItsTimesFromTheFileNames)
{
    HostCache::Frames frames;
    frames.distribution = HostCacheDescription::kOneFilePerFrame;
    // The steps are 250 and 100, so no single rate can describe the times.
    frames.times = {250, 500, 600};
    frames.channels = {"bodyShape"};
    frames.points = {{shifted(0.5)}, {shifted(1)}, {shifted(2)}};
    std::string error;
    ASSERT_TRUE(HostCache::write(folder, "uneven", frames, error)) << error;
    // Files of another cache, of a time past the range, and not data files.
    for (const char* name : {"unevenFrame9.hc", "otherFrame1.hc", "unevenFrame1.xml"}) {
        write(folder + "/" + name, "x");
    }
    HostCache cache;
    ASSERT_TRUE(cache.load(folder, "uneven", error)) << error;
    ASSERT_EQ(cache.description.channels.size(), 1u);
    EXPECT_FALSE(cache.description.channels[0].regular);
    EXPECT_EQ(cache.times("bodyShape"), (std::vector<int>{250, 500, 600}));
    // 600 is two frames of 250 and 100 ticks more, hence Frame2Tick100.
    EXPECT_EQ(cache.files().back(), folder + "/unevenFrame2Tick100.hc");
    std::vector<double> points;
    // 550 is halfway from 500 to 600, so the blend has to use the real distance between samples
    // and not a frame's length.
    ASSERT_TRUE(cache.pointsAt("bodyShape", 550, points));
    expectNear(shifted(1.5), points, "between 500 and 600");
}

TEST_F(CacheFileTest, DamagedCacheFilesAreRefusedWithTheirReason)
{
    writeMovingCache();
    const std::string description = bytes(folder + "/moving.xml");
    const std::string data = bytes(folder + "/moving.hc");
    // Changes the first occurrence only. A text that is not found gives an empty string, which the
    // check at the head of the loop turns into a failure, so no case can pass without having
    // damaged anything.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string xml;
        std::string hc;
    };
    std::string nested;
    for (int i = 0; i < 1000; ++i) {
        nested += "<a>";
    }
    std::string shortGroup = data;
    // The header takes 48 bytes and the group's tag 4, so byte 52 is the highest byte of its
    // big-endian size, which becomes 0x7f000098.
    shortGroup[52] = '\x7f'; // the second group's size far past the file
    // Each row damages one of the two files and keeps the other whole, so a refusal is due to that
    // damage alone.
    const Case cases[] = {
        {"another root", replaced(description, "Corvanta_Cache_File>\n  ", "Other>\n  "), data},
        {"a distribution word in other case", replaced(description, "\"OneFile\"", "\"onefile\""), data},
        {"a channel without StartTime", replaced(description, " StartTime=\"250\"", ""), data},
        {"a document type", "<!DOCTYPE a [<!ENTITY x \"y\">]>" + description, data},
        {"an unknown entity", replaced(description, "bodyShape", "&x;"), data},
        {"elements nested without end", nested, data},
        {"a data file without its header", description, data.substr(48)},
        {"a group past the end of the file", description, shortGroup},
        {"an element count that disagrees with its data", description,
         replaced(data, std::string("\0\0\0\x08", 4), std::string("\0\0\0\x09", 4))},
        {"a data file cut short", description, data.substr(0, data.size() - 5)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.xml.empty() || c.hc.empty()) << c.what;
        // Both files are written anew for each case, so no damage carries over from the one
        // before.
        write(folder + "/moving.xml", c.xml);
        write(folder + "/moving.hc", c.hc);
        HostCache cache;
        std::string error;
        EXPECT_FALSE(cache.load(folder, "moving", error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The command has to refuse the same files as the reader does.
        EXPECT_TRUE(fails("cacheFile -attachFile -dir \"" + folder + "\" -fileName moving -points body")) << c.what;
    }
    EXPECT_TRUE(fails("cacheFile -attachFile -dir \"" + folder + "\" -fileName ../moving -points body"));
    EXPECT_TRUE(fails("cacheFile -dir \"" + folder + "\" -format mcx -points body"));
    EXPECT_TRUE(fails("cacheFile -dir \"" + folder + "\" -st 1 -et 3 -smr 0 -points body"));
}

TEST(CacheDescriptionTest, ReadsWhatItWritesAndTheOlderRoot)
{
    HostCacheDescription d;
    d.distribution = HostCacheDescription::kOneFilePerFrame;
    d.hasRange = true;
    // A negative start checks that the sign survives being written and read.
    d.start = -250;
    d.end = 500;
    d.timePerFrame = 200;
    // Angle brackets, ampersand and quotes would break the XML if they were written as they are;
    // the quote in the channel's name below does the same inside an attribute.
    d.extras = {"made by <me> & \"you\""};
    HostCacheDescription::Channel c;
    c.name = "a\"b";
    c.type = HostCacheDescription::kDoubleVectorArray;
    c.regular = false;
    c.start = -250;
    c.end = 500;
    d.channels = {c, c};
    d.channels[1].name = "second";
    HostCacheDescription back;
    std::string error;
    ASSERT_TRUE(back.parse(d.text(), error)) << error;
    // Comparing the written texts covers all that the description writes; the name and extras are
    // also compared directly, as the text alone would not show a wrong value that is written back
    // alike.
    EXPECT_EQ(back.text(), d.text());
    EXPECT_EQ(back.channels[0].name, "a\"b");
    EXPECT_EQ(back.extras, d.extras);

    HostCacheDescription older;
    // Apart from the other root name this text has a comment, an attribute in single quotes and a
    // character given by number: &#233; is U+00E9, which is c3 a9 in UTF-8.
    ASSERT_TRUE(older.parse("<?xml version=\"1.0\"?><!-- x --><Orvel_Cache_File><cacheType Type='OneFile'/>"
                            "<Channels>\n<c ChannelName=\"n&#233;\" ChannelType=\"FloatVectorArray\" "
                            "ChannelInterpretation=\"\" SamplingType=\"Regular\" SamplingRate=\"0\" "
                            "StartTime=\"0\" EndTime=\"0\"/></Channels></Orvel_Cache_File>",
                            error))
        << error;
    ASSERT_EQ(older.channels.size(), 1u);
    EXPECT_EQ(older.channels[0].name, "n\xc3\xa9");
    EXPECT_EQ(older.distribution, HostCacheDescription::kOneFile);
}

// A name the system would cut at a NUL byte names another file: the cache
// commands refuse it rather than open that file (a name "zero<NUL>" in
// /dev would read an endless device).
TEST_F(CacheFileTest, NamesWithANulByteAreRefused)
{
    writeMovingCache();
    // Built by length, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    const std::string commands[] = {
        "cacheFile -attachFile -dir \"" + folder + "\" -fileName \"moving.xml" + nul + "\" -points body",
        "cacheFile -attachFile -dir \"" + folder + "/moving.xml" + nul + "\" -fileName moving -points body",
        "doImportCacheFile(\"" + folder + "/moving.xml" + nul + "junk\", \"xml\", {\"body\"})",
        "cacheFile -dir \"" + folder + nul + "/elsewhere\" -points body",
    };
    for (const std::string& command : commands) {
        hoxa::HxlValue result;
        // Calls the interpreter directly, since both the refusal and the recorded error text are
        // wanted.
        EXPECT_FALSE(engine->interpreter().run(command, result)) << command;
        const auto& errors = engine->interpreter().errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("holds a NUL byte"), std::string::npos) << errors.back();
    }
    // A refused attach must not leave a cache node in the scene.
    EXPECT_TRUE(run("ls -type cacheFile").asStringArray().empty());
    HostCache cache;
    std::string error;
    // The reader refuses such a name by itself too, not only the commands.
    EXPECT_FALSE(cache.load(folder, "moving.xml" + nul, error));
    EXPECT_NE(error.find("holds a NUL byte"), std::string::npos) << error;
}

// The host reads at most the size it states of a cache description.
TEST_F(CacheFileTest, DescriptionsPastTheirSizeLimitAreRefused)
{
    writeMovingCache();
    const std::string path = folder + "/moving.xml";
    // A sparse file: no disk space, and nothing in memory unless read.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(HostCache::kMaxDescriptionBytes + 1)), 0);
    // The file is one byte past the limit, the smallest size that has to be refused.
    HostCache cache;
    std::string error;
    EXPECT_FALSE(cache.load(folder, "moving", error));
    EXPECT_NE(error.find("is larger than the 16 MB the host reads of it"), std::string::npos) << error;
}

// A writer killed while it writes the data leaves no part of its file
// behind, once the next writer of the cache has been.
TEST_F(CacheFileTest, AKilledWriterLeavesNothingBehind)
{
    HostCache::Frames frames;
    frames.times = {250, 500, 750};
    frames.channels = {"bodyShape"};
    for (int frame = 0; frame < 3; ++frame) {
        // 30,000 values are 120,000 bytes as floats, so a single frame is already larger than the
        // child's limit of 65,536.
        frames.points.push_back({std::vector<double>(30000, frame)});
    }
    // The limits and the signal's action are set in the child only, so the test process keeps its
    // own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past 64 KB kills the process, half way through the data.
        rlimit size{65536, 65536};
        rlimit core{0, 0};
        setrlimit(RLIMIT_FSIZE, &size);
        // A core limit of 0 keeps the killed child from leaving a core file.
        setrlimit(RLIMIT_CORE, &core);
        // With the default action the signal ends the process in the middle of the write, so no
        // cleanup of the writer gets to run.
        std::signal(SIGXFSZ, SIG_DFL);
        std::string error;
        HostCache::write(folder, "big", frames, error);
        // Reached only if the write was not stopped. _exit ends the child without running the test
        // program's exit handlers a second time, and the parent's check for the signal then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

    // The second write is small and uses the same name, folder and times, so it has to succeed in
    // spite of what the killed one left.
    frames.points = {{shifted(0.5)}, {shifted(1)}, {shifted(2)}};
    std::string error;
    ASSERT_TRUE(HostCache::write(folder, "big", frames, error)) << error;
    // A set makes the comparison independent of the order in which the folder lists its entries.
    // Any leftover under another name would appear as a third one.
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") {
            names.insert(entry->d_name);
        }
    }
    closedir(dir);
    EXPECT_EQ(names, (std::set<std::string>{"big.hc", "big.xml"}));
}

// Sampling a cache counts against the script's memory and time budgets:
// too much is refused with the reason, and the session's time is kept.
TEST_F(CacheFileTest, CachingIsBoundedByTheScriptBudgets)
{
    hoxa::HxlInterpreter& hxl = engine->interpreter();
    const std::string command = "cacheFile -dir \"" + folder + "\" -st 1 -et 4000 -points body";
    // 8 points over 4,000 frames: 1.5 MB of samples and file.
    hxl.setValueLimit(hxl.valueBytes() + (512u << 10));
    EXPECT_TRUE(fails(command));
    EXPECT_NE(hxl.errors().back().find("cannot cache 4000 frames of 8 points: out of memory"), std::string::npos)
        << hxl.errors().back();
    // The memory limit is restored first, so that the next refusal can only be due to the steps.
    hxl.setValueLimit(hoxa::HxlInterpreter::kMaxValueBytes);
    hxl.setStepLimit(2000);
    EXPECT_TRUE(fails(command));
    EXPECT_NE(hxl.errors().back().find("cannot cache 4000 frames of 8 points: the script ran too long"),
              std::string::npos)
        << hxl.errors().back();
    hxl.setStepLimit(hoxa::HxlInterpreter::kDefaultStepLimit);
    EXPECT_DOUBLE_EQ(run("currentTime -q").asFloat(), 1.0);
    struct stat info;
    // stat has to fail: neither refused command may have left a description behind.
    EXPECT_NE(stat((folder + "/bodyShape.xml").c_str(), &info), 0) << "no cache was written";
    // With the default limits back, 40 frames go through, which shows that the length was what got
    // the same command refused.
    EXPECT_EQ(strings("cacheFile -dir \"" + folder + "\" -st 1 -et 40 -points body"),
              std::vector<std::string>{"bodyShape"});
}

} // namespace

// The seeds of the host's cache-file fuzz target: the descriptions of
// seeds/cache (the current and the older root) and the library's data
// files of its cache tests, each read by its own reader.
TEST(CacheFileSeeds, TheFuzzSeedsReadWithTheirReaders)
{
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/seeds/cache/";
    // Like the fixture's reader, this gives an empty text for a file that cannot be opened.
    const auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    std::string error;
    HostCacheDescription current;
    ASSERT_TRUE(current.parse(read(folder + "one_file.xml"), error)) << error;
    // Checked fatally, because the next line reads the second channel.
    ASSERT_EQ(current.channels.size(), 2u);
    EXPECT_EQ(current.channels[1].name, "n\xc3\xa9");
    HostCacheDescription older;
    ASSERT_TRUE(older.parse(read(folder + "per_frame.xml"), error)) << error;
    EXPECT_EQ(older.distribution, HostCacheDescription::kOneFilePerFrame);
    HostCacheData data;
    // The path leads from the test data folder up to the library's own fixtures, so moving either
    // of them breaks this test.
    ASSERT_TRUE(data.parse(read(std::string(QMT_TEST_DATA_DIR) +
                                "/../../qmtfilesdk/components/otCache/fixtures/two_channels.hc"),
                           error))
        << error;
    EXPECT_FALSE(data.samples.empty());
}
