// The host's import of many nodes beside qmtconvert's read of the same file,
// both as whole processes as a user starts them, in the same run.
//
// Files, made in a scratch folder: a flat Collada scene of N nodes, each
// holding an instance of one triangle (its own material on import); the
// same with a material of its own in the file for each node; an OBJ file of
// N groups of one face; a DXF fan of blocks each inserting the next twice,
// 2^L - 1 nodes. Per file: the host program with the plug-in importing it
// into an empty scene (QMTImport), and qmtconvert reading it and writing
// the QMT binary file (it reads only to write; the write of a few nodes is
// small beside the read), taking turns. For the file of materials also the
// host importing it and exporting the scene again as a QMT binary file
// (QMTExport), the road that matches qmtconvert's read and write. The first run of each
// is made with the files it reads dropped from the system's cache; then
// the median of the warm runs. CPU and wall seconds, and the host's figure
// over qmtconvert's.
//
// Arguments: "--nodes N" (default 8000), "--levels L" the fan's levels
// (default 13), "--reps N" the warm runs (default 3).
#include "BenchChild.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The nodes bind materials m0 .. mN-1 when materials is set, each a
// Lambert effect of its own colour.
std::string FlatCollada(int nodes, bool materials = false)
{
    std::string looks;
    if (materials) {
        looks = "<library_effects>\n";
        for (int i = 0; i < nodes; ++i)
            looks += "<effect id=\"e" + std::to_string(i) +
                     "\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse><color>" +
                     std::to_string((i % 100) / 100.0) + " 0.5 0.5 1</color></diffuse></lambert></technique>"
                     "</profile_COMMON></effect>\n";
        looks += "</library_effects>\n<library_materials>\n";
        for (int i = 0; i < nodes; ++i)
            looks += "<material id=\"m" + std::to_string(i) + "\" name=\"m" + std::to_string(i) +
                     "\"><instance_effect url=\"#e" + std::to_string(i) + "\"/></material>\n";
        looks += "</library_materials>\n";
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n" +
        looks +
        "<library_geometries><geometry id=\"tri\"><mesh>\n"
        "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>\n"
        "<technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
        "<param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common>"
        "</source>\n<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
        "<triangles count=\"1\"" + std::string(materials ? " material=\"look\"" : "") + "><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>\n"
        "</mesh></geometry></library_geometries>\n"
        "<library_visual_scenes><visual_scene id=\"s\">\n";
    for (int i = 0; i < nodes; ++i) {
        const std::string bind = materials ? "<bind_material><technique_common><instance_material symbol=\"look\" "
                                             "target=\"#m" + std::to_string(i) +
                                                 "\"/></technique_common></bind_material>"
                                           : "";
        text += "<node id=\"n" + std::to_string(i) + "\" name=\"n" + std::to_string(i) + "\"><translate>" +
                std::to_string(i) + " 0 0</translate><instance_geometry url=\"#tri\">" + bind +
                "</instance_geometry></node>\n";
    }
    return text + "</visual_scene></library_visual_scenes>\n"
                  "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
}

std::string ObjGroups(int groups)
{
    std::string text;
    for (int i = 0; i < groups; ++i)
        text += "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) + " 1 0\nv " + std::to_string(i) +
                " 0 1\n";
    for (int i = 0; i < groups; ++i)
        text += "g g" + std::to_string(i) + "\nf " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) +
                " " + std::to_string(3 * i + 3) + "\n";
    return text;
}

std::string DxfFan(int levels)
{
    std::string text = "  0\nSECTION\n  2\nBLOCKS\n";
    for (int i = 0; i < levels; ++i) {
        text += "  0\nBLOCK\n  2\nF" + std::to_string(i) + "\n";
        if (i + 1 < levels)
            for (int copy = 0; copy < 2; ++copy)
                text += "  0\nINSERT\n  2\nF" + std::to_string(i + 1) + "\n";
        else
            text += "  0\n3DFACE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n0\n 22\n1\n";
        text += "  0\nENDBLK\n";
    }
    return text + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nF0\n  0\nENDSEC\n  0\nEOF\n";
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Road
{
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    bench::ChildUsage first;
    std::vector<double> cpu;
    std::vector<double> wall;
};

bool Run(Road& road, bool first)
{
    if (first)
        bench::Evict(road.files);
    const bench::ChildUsage used = bench::RunQuietly(road.arguments);
    if (used.cpu < 0.0 || used.exitStatus != 0) {
        std::printf("%s: did not run (exit status %d)\n", road.what, used.exitStatus);
        return false;
    }
    if (first) {
        road.first = used;
    } else {
        road.cpu.push_back(used.cpu);
        road.wall.push_back(used.wall);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int nodes = 8000;
    int levels = 13;
    int reps = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0 || (name != "--nodes" && name != "--levels" && name != "--reps")) {
            std::fprintf(stderr, "usage: %s [--nodes N] [--levels L] [--reps N]\n", argv[0]);
            return 2;
        }
        if (name == "--nodes")
            nodes = std::min(value, 1000000);
        else if (name == "--levels")
            levels = std::min(value, 20);
        else
            reps = std::min(value, 1000);
    }
    char pattern[] = "/tmp/hostimportbenchXXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    // The host keeps its settings and log in its home: the scratch folder.
    setenv("HOME", folder.c_str(), 1);
    setenv("HOXA_PLUG_IN_PATH", "", 1);
    struct File
    {
        std::string name;
        std::string text;
        std::string about;
        // Also imported and exported again by the host.
        bool exported;
    };
    const std::vector<File> files = {
        {"flat.dae", FlatCollada(nodes), "flat Collada, " + std::to_string(nodes) + " nodes with a mesh each", false},
        {"looks.dae", FlatCollada(nodes, true),
         "flat Collada, " + std::to_string(nodes) + " nodes with a mesh and a material each", true},
        {"groups.obj", ObjGroups(nodes), "OBJ, " + std::to_string(nodes) + " groups", false},
        {"fan.dxf", DxfFan(levels), "DXF fan, " + std::to_string((1 << levels) - 1) + " nodes", false},
    };
    bench::PrintLoad();
    bool ok = true;
    for (const File& file : files) {
        const std::string path = folder + "/" + file.name;
        std::ofstream(path, std::ios::binary) << file.text;
        Road host{"host import", {QMT_HOXA_PROGRAM, "-q", "--empty-scene", "-p", QMT_PLUGIN_FILE, "-c",
                                  "QMTImport -f \"" + path + "\""},
                  {path, QMT_HOXA_PROGRAM, QMT_PLUGIN_FILE, QMT_HOXA_LIBRARY}, {}, {}, {}};
        Road convert{"qmtconvert", {QMT_CONVERT_PROGRAM, path, folder + "/out.qmt"}, {path, QMT_CONVERT_PROGRAM},
                     {}, {}, {}};
        Road both{"host import+export",
                  {QMT_HOXA_PROGRAM, "-q", "--empty-scene", "-p", QMT_PLUGIN_FILE, "-c", "QMTImport -f \"" + path + "\"",
                   "-c", "QMTExport -f \"" + folder + "/host.qmt\""},
                  {path, QMT_HOXA_PROGRAM, QMT_PLUGIN_FILE, QMT_HOXA_LIBRARY}, {}, {}, {}};
        std::vector<Road*> roads = {&convert, &host};
        if (file.exported)
            roads.push_back(&both);
        std::printf("\n%s (%zu bytes)\n", file.about.c_str(), file.text.size());
        for (Road* road : roads)
            ok = ok && Run(*road, true);
        for (int r = 0; ok && r < reps; ++r)
            for (Road* road : roads)
                ok = ok && Run(*road, false);
        if (!ok)
            break;
        std::printf("  %-18s %12s %12s %14s %14s\n", "", "first CPU s", "first wall s", "median CPU s",
                    "median wall s");
        for (const Road* road : roads)
            std::printf("  %-18s %12.3f %12.3f %14.3f %14.3f\n", road->what, road->first.cpu, road->first.wall,
                        Median(road->cpu), Median(road->wall));
        for (const Road* road : roads) {
            if (road != &convert)
                std::printf("  %s / qmtconvert: first %.2fx, median %.2fx (CPU)\n", road->what,
                            road->first.cpu / convert.first.cpu, Median(road->cpu) / Median(convert.cpu));
        }
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    return ok ? 0 : 1;
}
