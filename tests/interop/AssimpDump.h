#pragma once

// Reading what "assimp dump" writes (its XML form): the nodes' matrices and
// the keys of their animation, as matrices acting on column vectors.

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace assimpdump {

// A row-major 4x4 matrix acting on column vectors, as assimp prints them.
struct Matrix
{
    double m[4][4];
};

inline Matrix Identity()
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    return r;
}

inline Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Translation t then rotation q (x, y, z, w): T * R.
inline Matrix FromKey(const double t[3], const double q[4])
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix r = Identity();
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    for (int k = 0; k < 3; ++k)
        r.m[k][3] = t[k];
    return r;
}

// The keys of one node of an assimp XML dump: position and rotation lists
// (one key when the channel is not animated).
struct Keys
{
    std::vector<std::vector<double>> positions;
    std::vector<std::vector<double>> rotations;
    // The times of the rotation keys.
    std::vector<double> rotationTimes;
};

// The values of each key of that tag, and (when asked) each key's time.
inline std::vector<std::vector<double>> KeyList(const std::string& block, const std::string& tag,
                                                std::vector<double>* times = nullptr)
{
    std::vector<std::vector<double>> keys;
    const std::string open = "<" + tag + " time=";
    for (size_t at = block.find(open); at != std::string::npos; at = block.find(open, at + 1)) {
        if (times != nullptr)
            times->push_back(std::strtod(block.c_str() + at + open.size() + 1, nullptr));
        const size_t start = block.find('>', at) + 1;
        const size_t end = block.find("</" + tag + ">", start);
        std::istringstream values(block.substr(start, end - start));
        std::vector<double> key;
        double v = 0.0;
        while (values >> v)
            key.push_back(v);
        keys.push_back(key);
    }
    return keys;
}

inline std::map<std::string, Keys> ReadDump(const std::string& xml)
{
    std::map<std::string, Keys> nodes;
    const std::string open = "<NodeAnim node=\"";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t nameStart = at + open.size();
        const std::string name = xml.substr(nameStart, xml.find('"', nameStart) - nameStart);
        const std::string block = xml.substr(at, xml.find("</NodeAnim>", at) - at);
        nodes[name].positions = KeyList(block, "PositionKey");
        nodes[name].rotations = KeyList(block, "RotationKey", &nodes[name].rotationTimes);
    }
    return nodes;
}

// The matrix of each node of the dump's hierarchy by name, as assimp prints
// it (relative to the node's parent), and each node's parent ("" for the
// top node).
struct DumpNodes
{
    std::map<std::string, Matrix> matrices;
    std::map<std::string, std::string> parents;

    // The node's matrix times those of its ancestors below the top node:
    // its matrix in the document's own axes and units, which assimp
    // converts on the top node. A node of the chain found in animated
    // stands at that matrix instead of its own.
    Matrix InDocument(const std::string& name, const std::map<std::string, Matrix>& animated = {}) const
    {
        Matrix world = Identity();
        for (std::string at = name; matrices.count(at) != 0 && !parents.at(at).empty(); at = parents.at(at)) {
            const auto moved = animated.find(at);
            world = Multiply(moved != animated.end() ? moved->second : matrices.at(at), world);
        }
        return world;
    }
};

// The ticks a second of the dump's first animation, in which its key
// times are given; 0 when the dump has no animation.
inline double TicksPerSecond(const std::string& xml)
{
    const std::string label = "tick_cnt=\"";
    const size_t at = xml.find(label);
    return at == std::string::npos ? 0.0 : std::strtod(xml.c_str() + at + label.size(), nullptr);
}

inline DumpNodes ReadDumpNodes(const std::string& xml)
{
    DumpNodes nodes;
    std::vector<std::string> open;
    const std::string node = "<Node name=\"", matrix = "<Matrix4>", close = "</Node>";
    // Nodes, their matrices and their ends, in document order; the scene's
    // node list ends before the materials and meshes.
    const size_t stop = xml.find("<MaterialList");
    for (size_t at = xml.find('<'); at != std::string::npos && at < stop; at = xml.find('<', at + 1)) {
        if (xml.compare(at, node.size(), node) == 0) {
            const size_t nameStart = at + node.size();
            const std::string name = xml.substr(nameStart, xml.find('"', nameStart) - nameStart);
            nodes.parents[name] = open.empty() ? std::string() : open.back();
            open.push_back(name);
        } else if (xml.compare(at, matrix.size(), matrix) == 0 && !open.empty() &&
                   nodes.matrices.count(open.back()) == 0) {
            std::istringstream values(xml.substr(at + matrix.size(), xml.find("</Matrix4>", at) - at - matrix.size()));
            Matrix m{};
            for (int i = 0; i < 16; ++i)
                values >> m.m[i / 4][i % 4];
            nodes.matrices[open.back()] = m;
        } else if (xml.compare(at, close.size(), close) == 0 && !open.empty()) {
            open.pop_back();
        }
    }
    return nodes;
}

} // namespace assimpdump
