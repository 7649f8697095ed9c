// Reads documents of one node whose transform stack is long and animated:
// thousands of "rotate" elements that no channel animates, an animated
// "matrix" and a "skew", the matrix keyed at 0 s and at the end of the
// span. Each beside the same document whose still part of the stack is one
// element, read in fresh processes (this program started again in its
// read-only mode). CPU seconds, median of 3 runs, and the largest resident
// set. Over 1,666 s the samples of the stack pass the bound, and the node
// keeps the file's keys; over 1,000 s every frame is sampled.
//
// Arguments: none, or "--read FILE" (the child: reads FILE and exits 0
// when the read succeeded).

#include "BenchColladaChild.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The document: "rotates" still elements before the animated matrix and
// the skew, the matrix moving 5 along X from 0 s to the last time.
std::string Document(int rotates, int last)
{
    const char* axes[3] = {"1 0 0", "0 1 0", "0 0 1"};
    std::string elements;
    for (int i = 0; i < rotates; ++i) {
        char angle[16];
        std::snprintf(angle, sizeof(angle), "%.2f", (i % 7) * 0.01);
        elements += std::string("<rotate>") + axes[i % 3] + " " + angle + "</rotate>";
    }
    elements += "<matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><skew sid=\"k\">10 0 1 0 1 0 0</skew>";
    const std::string keys = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1";
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><asset/>\n<library_geometries><geometry id=\"tri\"><mesh><source id=\"tri-p\">"
           "<float_array id=\"tri-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor "
           "source=\"#tri-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
           "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices "
           "id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices><triangles count=\"1\"><input "
           "semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>"
           "</library_geometries>\n<library_animations><animation id=\"a\"><source id=\"a-in\"><float_array "
           "id=\"a-ina\" count=\"2\">0 " +
           std::to_string(last) +
           "</float_array><technique_common><accessor source=\"#a-ina\" count=\"2\"><param name=\"TIME\" "
           "type=\"float\"/></accessor></technique_common></source><source id=\"a-out\"><float_array id=\"a-outa\" "
           "count=\"32\">" +
           keys +
           "</float_array><technique_common><accessor source=\"#a-outa\" count=\"2\" stride=\"16\"><param "
           "type=\"float4x4\"/></accessor></technique_common></source><sampler id=\"a-s\"><input semantic=\"INPUT\" "
           "source=\"#a-in\"/><input semantic=\"OUTPUT\" source=\"#a-out\"/></sampler><channel source=\"#a-s\" "
           "target=\"long/m\"/></animation></library_animations>\n<library_visual_scenes><visual_scene id=\"vs\">"
           "<node id=\"long\" name=\"long\">" +
           elements +
           "<instance_geometry url=\"#tri\"/></node></visual_scene></library_visual_scenes>\n<scene>"
           "<instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n";
}

// Median CPU seconds of three child reads; negative when one failed.
double MedianRead(const std::string& self, const std::string& path, long& kilobytes)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(bench::ColladaChildRead(self, path, kilobytes));
    std::sort(runs.begin(), runs.end());
    return runs.front() < 0.0 ? -1.0 : runs[1];
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::IsColladaReadChild(argc, argv))
        return bench::ColladaReadOnly(argv[2]);
    const std::string self = bench::SelfPath();
    char folderTemplate[] = "/tmp/longstackXXXXXX";
    if (self.empty() || mkdtemp(folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    bench::PrintLoad();
    struct Row
    {
        int mRotates;
        int mLast;
    };
    bool ok = true;
    for (const Row& row : {Row{400, 1666}, Row{4000, 1666}, Row{4000, 1000}}) {
        const std::string path = folder + "/long.dae", baseline = folder + "/one.dae";
        const std::string text = Document(row.mRotates, row.mLast);
        std::ofstream(path) << text;
        std::ofstream(baseline) << Document(1, row.mLast);
        long kilobytes = 0, baselineKilobytes = 0;
        const double seconds = MedianRead(self, path, kilobytes);
        const double baselineSeconds = MedianRead(self, baseline, baselineKilobytes);
        if (seconds < 0.0 || baselineSeconds < 0.0) {
            std::printf("%d rotates keyed to %d s: the read FAILED\n", row.mRotates, row.mLast);
            ok = false;
            continue;
        }
        std::printf("%d rotates, a matrix and a skew keyed at 0 and %d s (%zu KB): %.3f s CPU, %.1f MB; "
                    "baseline, one still element: %.3f s CPU, %.1f MB\n",
                    row.mRotates, row.mLast, text.size() / 1024, seconds, kilobytes / 1024.0, baselineSeconds,
                    baselineKilobytes / 1024.0);
    }
    std::remove((folder + "/long.dae").c_str());
    std::remove((folder + "/one.dae").c_str());
    rmdir(folder.c_str());
    return ok ? 0 : 1;
}
