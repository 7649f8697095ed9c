#pragma once

// Node transform stacks of Collada documents with the world matrices they
// stand for, composed here apart from the reader: plain 4x4 matrices in the
// column convention (a point is a column, the translation the last column),
// each element post-multiplying what stands before it.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace stackcases {

struct Mat4
{
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = 0.0;
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    return r;
}

inline Mat4 Translate(double x, double y, double z)
{
    Mat4 r;
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
}

inline Mat4 Scale(double x, double y, double z)
{
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// A turn about a unit axis of the frame: 0 X, 1 Y, 2 Z.
inline Mat4 Turn(int axis, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    Mat4 r;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

// A turn about a unit axis (x, y, z), by Rodrigues' formula.
inline Mat4 AxisTurn(double x, double y, double z, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r;
    const double m[3][3] = {{c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, c + t * z * z}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j];
    return r;
}

// Sixteen numbers row by row, as a Collada "matrix" writes them.
inline Mat4 Rows(const std::vector<double>& v)
{
    Mat4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i / 4][i % 4] = v[static_cast<size_t>(i)];
    return r;
}

inline void Apply(const Mat4& a, const double p[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a.m[i][0] * p[0] + a.m[i][1] * p[1] + a.m[i][2] * p[2] + a.m[i][3];
}

// The points of the geometry "tet" that every node of the documents shows.
inline const std::vector<std::vector<double>>& Points()
{
    static const std::vector<std::vector<double>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}};
    return points;
}

struct Case
{
    std::string mName;     // the node's id
    std::string mElements; // its transform elements
    Mat4 mWorld;           // under a root node with no transform
    bool mSheared;         // read as a chain of nodes
};

inline std::vector<Case> StaticCases()
{
    const double r = 1.0 / std::sqrt(2.0);
    // A viewer at (1, 2, 3) looking at the origin with up Y: its axes.
    const double zl = std::sqrt(14.0);
    const double z[3] = {1 / zl, 2 / zl, 3 / zl};
    double x[3] = {z[2], 0.0, -z[0]}; // up x z
    const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl;
    x[2] /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const Mat4 look = Rows({x[0], y[0], z[0], 1, x[1], y[1], z[1], 2, x[2], y[2], z[2], 3, 0, 0, 0, 1});
    const Mat4 skew =
        Rows({1, std::tan(30.0 * 3.14159265358979323846 / 180.0), 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    return {
        {"host", // the host's own stack form, with its sids
         "<translate sid=\"translate\">1 2 3</translate><translate sid=\"rotatePivot\">0.5 0 0</translate>"
         "<rotate sid=\"rotateZ\">0 0 1 30</rotate><rotate sid=\"rotateY\">0 1 0 20</rotate>"
         "<rotate sid=\"rotateX\">1 0 0 10</rotate><translate sid=\"rotatePivotInverse\">-0.5 0 0</translate>"
         "<scale sid=\"scale\">2 1 1</scale>",
         Translate(1, 2, 3) * Translate(0.5, 0, 0) * Turn(2, 30) * Turn(1, 20) * Turn(0, 10) * Translate(-0.5, 0, 0) *
             Scale(2, 1, 1),
         false},
        {"turnThenMove", "<rotate>0 0 1 90</rotate><translate>1 0 0</translate>", Turn(2, 90) * Translate(1, 0, 0),
         false},
        {"twoMoves", "<translate>1 0 0</translate><translate>0 2 0</translate>", Translate(1, 2, 0), false},
        {"scaleThenTurn", "<scale>1 2 3</scale><rotate>0 0 1 30</rotate>", Scale(1, 2, 3) * Turn(2, 30), true},
        {"scaleThenMove", "<scale>2 1 1</scale><translate>1 0 0</translate>", Scale(2, 1, 1) * Translate(1, 0, 0),
         false},
        {"matrixThenTurn",
         "<matrix>0.7071067811865476 -0.7071067811865476 0 1 0.7071067811865476 0.7071067811865476 0 2 0 0 1 3 0 0 0 "
         "1</matrix><rotate>1 0 0 30</rotate><scale>2 2 2</scale>",
         Rows({r, -r, 0, 1, r, r, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}) * Turn(0, 30) * Scale(2, 2, 2), false},
        {"stretchedMatrixThenTurn", "<matrix>2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><rotate>0 0 1 45</rotate>",
         Scale(2, 1, 1) * Turn(2, 45), true},
        {"turnAboutAnAxis", "<translate>0 0 1</translate><rotate>0 0.6 0.8 40</rotate><rotate>1 0 0 15</rotate>",
         Translate(0, 0, 1) * AxisTurn(0, 0.6, 0.8, 40) * Turn(0, 15), false},
        {"lookat", "<lookat>1 2 3 0 0 0 0 1 0</lookat>", look, false},
        {"skew", "<translate>0 1 0</translate><skew>30 0 1 0 1 0 0</skew>", Translate(0, 1, 0) * skew, true},
        {"mirror", "<scale>-1 1 1</scale><rotate>0 1 0 90</rotate>", Scale(-1, 1, 1) * Turn(1, 90), false},
    };
}

// The geometry "tet", with the points above, as a library.
inline std::string Geometry()
{
    std::string numbers;
    for (const std::vector<double>& p : Points())
        numbers += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " ";
    return "<library_geometries><geometry id=\"tet\"><mesh><source id=\"tet-p\"><float_array id=\"tet-pa\" "
           "count=\"15\">" +
           numbers +
           "</float_array><technique_common><accessor source=\"#tet-pa\" count=\"5\" stride=\"3\"><param name=\"X\" "
           "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
           "</technique_common></source><vertices id=\"tet-v\"><input semantic=\"POSITION\" source=\"#tet-p\"/>"
           "</vertices><triangles count=\"3\"><input semantic=\"VERTEX\" source=\"#tet-v\" offset=\"0\"/><p>0 1 2 0 1 "
           "3 "
           "1 2 4</p></triangles></mesh></geometry></library_geometries>";
}

// A whole document whose visual scene holds one node per case, each showing
// "tet", with the libraries given after the geometries, in a unit of the
// given length (metres).
inline std::string StackDocument(const std::vector<Case>& cases, const std::string& libraries = std::string(),
                                 const std::string& meter = "1")
{
    std::string nodes;
    for (const Case& c : cases)
        nodes += "<node id=\"" + c.mName + "\" name=\"" + c.mName + "\">" + c.mElements +
                 "<instance_geometry url=\"#tet\"/></node>";
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\">\n<asset><unit meter=\"" +
           meter + "\"/><up_axis>Y_UP</up_axis></asset>\n" + Geometry() + libraries +
           "<library_visual_scenes><visual_scene id=\"vs\">" + nodes +
           "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#vs\"/></scene>\n"
           "</COLLADA>\n";
}

// A sampler of one value per key with the interpolation given (LINEAR by
// default), and the channel that drives the target with it.
inline std::string Animation(const std::string& id, const std::string& target, const std::vector<double>& times,
                             const std::vector<double>& values, int stride = 1, const std::string& kind = "LINEAR")
{
    auto list = [](const std::vector<double>& v) {
        std::string text;
        for (double d : v)
            text += (text.empty() ? "" : " ") + std::to_string(d);
        return text;
    };
    std::string params;
    for (int k = 0; k < stride; ++k)
        params += "<param type=\"float\"/>";
    std::string interpolation;
    for (size_t k = 0; k < times.size(); ++k)
        interpolation += (k == 0 ? "" : " ") + kind;
    const std::string n = std::to_string(times.size());
    return "<animation id=\"" + id + "\"><source id=\"" + id + "-in\"><float_array id=\"" + id + "-ina\" count=\"" + n +
           "\">" + list(times) + "</float_array><technique_common><accessor source=\"#" + id + "-ina\" count=\"" + n +
           "\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source id=\"" + id +
           "-out\"><float_array id=\"" + id + "-outa\" count=\"" + std::to_string(values.size()) + "\">" +
           list(values) + "</float_array><technique_common><accessor source=\"#" + id + "-outa\" count=\"" + n +
           "\" stride=\"" + std::to_string(stride) + "\">" + params +
           "</accessor></technique_common></source><source id=\"" + id + "-int\"><Name_array id=\"" + id +
           "-inta\" count=\"" + n + "\">" + interpolation + "</Name_array><technique_common><accessor source=\"#" + id +
           "-inta\" count=\"" + n +
           "\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source><sampler id=\"" +
           id + "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-in\"/><input semantic=\"OUTPUT\" source=\"#" + id +
           "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + id + "-int\"/></sampler><channel source=\"#" + id +
           "-s\" target=\"" + target + "\"/></animation>";
}

// A node whose elements are animated: its channels and its world matrix at a
// time in seconds.
struct AnimatedCase
{
    Case mCase;
    std::string mAnimations;
    std::function<Mat4(double)> mWorld;
};

inline std::vector<AnimatedCase> AnimatedCases()
{
    return {
        // A turn before a move: the move turns with it.
        {{"orbit", "<rotate sid=\"spin\">0 0 1 0</rotate><translate sid=\"arm\">1 0 0</translate>", Mat4(), false},
         Animation("o1", "orbit/spin.ANGLE", {0, 1}, {0, 90}),
         [](double t) { return Turn(2, 90 * t) * Translate(1, 0, 0); }},
        // A turn about an axis that is none of the frame's.
        {{"tilted", "<rotate sid=\"spin\">0 0.6 0.8 0</rotate>", Mat4(), false},
         Animation("t1", "tilted/spin.ANGLE", {0, 1}, {0, 90}),
         [](double t) { return AxisTurn(0, 0.6, 0.8, 90 * t); }},
        // A scaling that stretches before a turn: sheared at every frame.
        {{"stretch", "<scale sid=\"size\">1 1 1</scale><rotate sid=\"spin\">0 0 1 30</rotate>", Mat4(), true},
         Animation("s1", "stretch/size", {0, 2}, {1, 1, 1, 3, 1, 1}, 3),
         [](double t) { return Scale(1 + t, 1, 1) * Turn(2, 30); }},
        // Array addressing on a stack: the angle of a turn by index, a
        // translation component by index, one cell of a matrix (an animated
        // matrix may stretch, so the turn after it takes a node of its own).
        {{"indexed",
          "<translate sid=\"move\">0 0 0</translate><matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
          "<rotate sid=\"spin\">1 0 0 0</rotate>",
          Mat4(), true},
         Animation("i1", "indexed/spin(3)", {0, 1}, {0, 45}) + Animation("i2", "indexed/move(1)", {0, 1}, {0, 2}) +
             Animation("i3", "indexed/m(0)(3)", {0, 1}, {0, 5}),
         [](double t) { return Translate(0, 2 * t, 0) * Translate(5 * t, 0, 0) * Turn(0, 45 * t); }},

    };
}

} // namespace stackcases
