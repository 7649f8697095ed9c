#pragma once

// The programs the road tests run (the host program, the plug-in it loads,
// qmtconvert) and the example scripts' folder, as the build names them, and
// whole-file reads of what those programs leave behind. A build without
// them leaves the names empty and kBuilt false: the tests then say which
// targets to build.

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace roadprograms {

#if defined(QMT_HOXA_PROGRAM) && defined(QMT_PLUGIN_FILE) && defined(QMT_EXAMPLES_DIR) && defined(QMT_CONVERT_PROGRAM)
inline constexpr bool kBuilt = true;
inline constexpr const char* kHoxa = QMT_HOXA_PROGRAM;
inline constexpr const char* kPlugin = QMT_PLUGIN_FILE;
inline constexpr const char* kExamples = QMT_EXAMPLES_DIR;
inline constexpr const char* kConvert = QMT_CONVERT_PROGRAM;
#else
inline constexpr bool kBuilt = false;
inline constexpr const char* kHoxa = "";
inline constexpr const char* kPlugin = "";
inline constexpr const char* kExamples = "";
inline constexpr const char* kConvert = "";
#endif
inline constexpr const char* kNotBuilt =
    "the host program, the plug-in or qmtconvert is not part of this build: build the targets "
    "hoxa, qmtplugin and qmtconvert";

// The bytes of a file; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number of times part occurs in text, occurrences not overlapping.
inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// An OBJ file of a grid of side x side quads (a long write and read: 22,500
// quads for a side of 150).
inline void WriteQuadGridObj(const std::string& path, int side)
{
    std::ofstream file(path);
    const int row = side + 1;
    for (int i = 0; i < row * row; ++i)
        file << "v " << i % row << " " << i / row << " 0\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = y * row + x + 1;
            file << "f " << a << " " << a + 1 << " " << a + row + 1 << " " << a + row << "\n";
        }
    }
}

// The distinct percentages strictly between `low` and `high` that follow
// `prefix` in text ("Export out.dxf 40%" after "Export out.dxf ").
inline std::set<int> PercentsAfter(const std::string& text, const std::string& prefix, int low, int high)
{
    std::set<int> values;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const int percent = std::atoi(text.c_str() + at + prefix.size());
        if (percent > low && percent < high)
            values.insert(percent);
    }
    return values;
}

// The numbers of each line of a program's output that starts with the
// prefix, line after line (what a host script prints to be compared).
inline std::vector<std::vector<double>> NumberLines(const std::string& out, const std::string& prefix)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::istringstream words(line.substr(prefix.size()));
        std::vector<double> values;
        for (double v = 0.0; words >> v;)
            values.push_back(v);
        lines.push_back(values);
    }
    return lines;
}

// The command line that runs the host with the plug-in on an empty scene
// in a scratch folder, which is also its home (where the plug-in's logs
// go); output and errors together.
inline std::string EmptySceneHost(const std::string& folder, const std::string& arguments)
{
    return "cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= '" + kHoxa + "' --empty-scene -p '" +
           kPlugin + "' " + arguments + " 2>&1";
}

} // namespace roadprograms
