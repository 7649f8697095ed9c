#pragma once

// The documents of fixtures/frames, whose elements are written in units and
// up axes of their own, with the world positions of their points composed
// here apart from the reader: for each node that shows a mesh, the points
// as its geometry writes them and the matrix that takes them to the world of
// the document read (its unit and axes).

#include "ColladaStackCases.h"

#include <string>
#include <vector>

namespace framecases {

namespace sc = stackcases;

struct Shown
{
    const char* mNode;
    std::vector<std::vector<double>> mPoints; // as the geometry writes them
    sc::Mat4 mWorld;
};

inline const std::vector<std::vector<double>>& Triangle()
{
    static const std::vector<std::vector<double>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    return points;
}

// Z_UP's (x, y, z) is Y_UP's (x, z, -y).
inline sc::Mat4 ZUpToYUp()
{
    return sc::Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1});
}

// "scoped.dae": metres, Y up.
inline std::vector<Shown> ScopedCases()
{
    const sc::Mat4 zNode = sc::Translate(0, 2, 0) * sc::Turn(1, 90);
    return {
        {"quad", {{0, 0, 0}, {200, 0, 0}, {200, 200, 0}, {0, 200, 0}}, sc::Scale(0.01, 0.01, 0.01)},
        {"cm_node", Triangle(), sc::Translate(1, 0, 0)},
        {"cm_child", Triangle(), sc::Translate(1, 0.5, 0)},
        {"z_node", Triangle(), zNode},
        {"inch_child", Triangle(), zNode * sc::Translate(2.54, 0, 0)},
        {"z_mesh", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, ZUpToYUp()},
        {"slider", Triangle(), sc::Mat4()},
    };
}

// "linked_cm.dae": centimetres, Y up; its links lead to documents in metres.
inline std::vector<Shown> LinkedCases()
{
    const sc::Mat4 toCm = sc::Scale(100, 100, 100);
    const std::vector<std::vector<double>> quad = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    return {
        {"quad", quad, sc::Translate(10, 0, 0) * toCm},
        {"placed", quad, sc::Translate(100, 0, 0) * toCm},
        {"z_mesh", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, toCm * ZUpToYUp()},
    };
}

// Each fixture of fixtures/frames with its cases.
struct Document
{
    const char* mFixture;
    std::vector<Shown> mCases;
};

inline std::vector<Document> Documents()
{
    return {{"frames/scoped.dae", ScopedCases()}, {"frames/linked_cm.dae", LinkedCases()}};
}

} // namespace framecases
