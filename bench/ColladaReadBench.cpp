// Reads a Collada file of a grid of 1001 x 1001 vertices and 1000 x 1000
// quads with normals and texture coordinates on every corner (1M vertices,
// 1M quads, one polylist) with the Collada reader, beside libxml2's parse
// alone of the same file (the least any reader over the XML tree must do).
// The parse into the format model and the whole read (with the scene's mesh)
// are shown apart, and the read beside the "assimp info" command on the
// same file (its whole process, median of 3). An argument names another
// Collada file to read instead.

#include "BenchChild.h"
#include "BenchClock.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VColladaModel.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VQmtReaderCollada.h"

namespace {
// Quads along one side, so a row of vertices holds one more. The heading that main prints spells
// out 1M as text, so changing this value means changing that text too.
const int kGrid = 1000;

// Streams the document straight to disk in three sources (positions, normals, texture coordinates)
// that share one vertex order, so a single index per corner serves all three. Returns false when
// the file cannot be opened or closed cleanly.
bool WriteGrid(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const int side = kGrid + 1;
    // Held as a long to match the %ld of the counts below: 1001 * 1001 = 1,002,001 points, hence
    // 3,006,003 floats for the positions.
    const long points = static_cast<long>(side) * side;
    std::fprintf(file, "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                       "version=\"1.4.1\">\n<asset><up_axis>Y_UP</up_axis></asset>\n<library_geometries><geometry "
                       "id=\"grid\"><mesh>\n");
    std::fprintf(file, "<source id=\"p\"><float_array id=\"pa\" count=\"%ld\">", points * 3);
    // Rows go out in y, x within a row, which puts vertex (x, y) at index y * side + x. The
    // normals and texture coordinates must keep this order, because the polygon loop reuses the
    // same index for them.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "%f %f %f ", x * 0.01, y * 0.01, 0.001 * ((x * 7 + y * 13) % 100));
    std::fprintf(file, "</float_array><technique_common><accessor source=\"#pa\" count=\"%ld\" "
                       "stride=\"3\"/></technique_common></source>\n", points);
    std::fprintf(file, "<source id=\"n\"><float_array id=\"na\" count=\"%ld\">", points * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "%f %f %f ", 0.0, 0.1 * ((x + y) % 10) / 10.0, 1.0);
    std::fprintf(file, "</float_array><technique_common><accessor source=\"#na\" count=\"%ld\" "
                       "stride=\"3\"/></technique_common></source>\n", points);
    std::fprintf(file, "<source id=\"t\"><float_array id=\"ta\" count=\"%ld\">", points * 2);
    // Dividing by a double keeps the fraction; in integers every coordinate but the last in a row
    // or column would be 0.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "%f %f ", x / double(kGrid), y / double(kGrid));
    std::fprintf(file, "</float_array><technique_common><accessor source=\"#ta\" count=\"%ld\" "
                       "stride=\"2\"/></technique_common></source>\n", points);
    std::fprintf(file, "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n");
    std::fprintf(file, "<polylist count=\"%d\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input "
                       "semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#t\" "
                       "offset=\"2\" set=\"0\"/>\n<vcount>", kGrid * kGrid);
    // One corner count per quad, matching the polylist's count of 1,000,000.
    for (int i = 0; i < kGrid * kGrid; ++i)
        std::fputs("4 ", file);
    std::fputs("</vcount>\n<p>", file);
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // The corners run around the quad. At x = 0, y = 1 they are a = 1001, b = 1002, c =
            // 2003, d = 2002; the last quad's c is 1,002,000, the last vertex written.
            const int a = y * side + x;
            const int b = a + 1;
            const int c = b + side;
            const int d = a + side;
            // Each corner takes three indices, one for each input offset 0, 1 and 2, so a quad
            // writes twelve numbers.
            std::fprintf(file, "%d %d %d %d %d %d %d %d %d %d %d %d ", a, a, a, b, b, b, c, c, c, d, d, d);
        }
    }
    std::fputs("</p></polylist>\n</mesh></geometry></library_geometries>\n<library_visual_scenes><visual_scene "
               "id=\"vs\"><node id=\"grid\"><instance_geometry url=\"#grid\"/></node></visual_scene>"
               "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#vs\"/></scene>\n</COLLADA>\n",
               file);
    // Closing flushes the text still buffered, so a failure here means the file is incomplete.
    return std::fclose(file) == 0;
}

// Returns the file's bytes, or an empty vector when it cannot be opened.
std::vector<char> Load(const std::string& path)
{
    std::vector<char> data;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return data;
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof(block), file)) > 0;)
        data.insert(data.end(), block, block + got);
    std::fclose(file);
    return data;
}
} // namespace

int main(int argc, char** argv)
{
    std::string path;
    // Stays empty when the user names a file; the cleanup at the end tests this, so only a
    // generated grid is deleted.
    std::string folder;
    if (argc > 1) {
        path = argv[1];
    } else {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/daebenchXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 1;
        folder = pattern;
        path = folder + "/grid.dae";
        std::printf("writing %s ...\n", path.c_str());
        // Flushed so that the message shows before the long write even when stdout is buffered.
        std::fflush(stdout);
        if (!WriteGrid(path))
            return 1;
    }
    // Loaded once, outside the timing: the two parse figures work from memory, while the scene
    // read opens the file by its path.
    const std::vector<char> bytes = Load(path);
    // The baseline takes its libxml2 options from the parser class, worked out for these same
    // bytes before the clock starts.
    const int options = VColladaParser::ParseOptions(bytes.data(), bytes.size());
    const double xml = bench::MedianOf5([&] {
        xmlDoc* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "bench.dae", nullptr, options);
        bench::Keep(document);
        xmlFreeDoc(document);
    });
    bool ok = true;
    // Each run builds a new model and destroys it within the timed part, just as the baseline
    // frees its tree. The call stands before "&& ok" so that a run after a failure still does the
    // full work.
    const double parse = bench::MedianOf5([&] {
        VColladaModel model;
        VColladaParser parser(model);
        ok = parser.Parse(bytes.data(), bytes.size()) && ok;
        bench::Keep(model.mGeometries.size());
    });
    // One manager serves all the runs and is created outside the timing; each run creates and
    // destroys its own scene, so none is left when the manager goes.
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const double read = bench::MedianOf5([&] {
        VQmtScene* scene = VQmtScene::Create(manager, "Bench");
        VQmtReaderCollada reader(*manager);
        if (reader.FileOpen(path.c_str())) {
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            ok = reader.Read(scene, options) && ok;
            options->Destroy();
            reader.FileClose();
        } else {
            ok = false;
        }
        scene->Destroy();
    });
    std::printf("Collada file of 1M vertices and 1M quads with normals and UVs, %.1f MB (median of 5, CPU seconds)\n",
                bytes.size() / 1e6);
    bench::Report("parse into the format model", parse, "libxml2 parse alone", xml, 1.0, 1.0, "s");
    bench::Report("read into a scene", read, "libxml2 parse alone", xml, 1.0, 1.0, "s");
    // Needs the file on disk, so it has to come before the cleanup below.
    bench::ReportBesideAssimpInfo("read into a scene", read, path);
    if (!ok)
        std::printf("the read FAILED\n");
    manager->Destroy();
    if (!folder.empty()) {
        // The file goes first, since rmdir removes only an empty folder.
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    return ok ? 0 : 1;
}
