#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostMesh;
class HostNode;
class HostScene;

// A NURBS curve as the host keeps it: degree, form (1 open, 2 closed,
// 3 periodic), control vertices (x, y, z, w) and the host's knots, which
// number the control vertices plus degree minus one (the end knots of the
// full vector are implied). A 2D curve lies in a surface's parameters.
struct HostNurbsCurve
{
    int degree = 3;
    int form = 1;
    bool rational = false;
    bool twoD = false;
    std::vector<double> cvs;
    std::vector<double> knots;

    size_t numCVs() const { return cvs.size() / 4; }
    // Degree of at least 1, enough control vertices, the right knot count,
    // knots that never decrease and span a range, a known form.
    bool valid() const;
    double minParam() const;
    double maxParam() const;
    // Point at a parameter (clamped into the range).
    void evaluate(double t, double out[3]) const;
    // Closest parameter to a point, with the distance.
    double closestParam(const double p[3], double& distance) const;
    // Samples along the curve (count + 1 points, x y z each).
    std::vector<double> sample(int count) const;

    void write(std::vector<double>& out) const;
    // Reads what write wrote, from pos; false (and pos unchanged) on data
    // that is short, out of bounds or not a valid curve.
    bool read(const std::vector<double>& in, size_t& pos);
};

// A NURBS surface: degrees, forms and knots per direction, control
// vertices row by row in U (index u * numV + v), and the trim regions,
// each a list of boundaries (the first is the outer one), each a loop of
// 2D curves.
struct HostNurbsSurface
{
    int degreeU = 3;
    int degreeV = 3;
    int formU = 1;
    int formV = 1;
    bool rational = false;
    size_t numU = 0;
    size_t numV = 0;
    std::vector<double> cvs;
    std::vector<double> knotsU;
    std::vector<double> knotsV;
    std::vector<std::vector<std::vector<HostNurbsCurve>>> regions;
    bool flipNormal = false;

    bool valid() const;
    void range(double& u0, double& u1, double& v0, double& v1) const;
    void evaluate(double u, double v, double out[3]) const;
    // Closest parameters to a point, with the distance; inside trims only
    // when asked.
    bool closestParams(const double p[3], bool ignoreTrims, double& u, double& v, double& distance) const;
    // Whether a parameter pair lies in the kept part of a trimmed surface.
    bool insideTrims(double u, double v) const;
    // The trim boundaries as sampled polygons (u, v pairs), region by
    // region; insideTrims over polygons made once.
    using TrimPolygons = std::vector<std::vector<std::vector<double>>>;
    TrimPolygons trimPolygons() const;
    static bool insideTrims(const TrimPolygons& polygons, double u, double v);
    bool isTrimmed() const { return !regions.empty(); }

    void write(std::vector<double>& out) const;
    bool read(const std::vector<double>& in, size_t& pos);
};

// Load and store the geometry kept in a shape's hidden "nurbsData" plug.
namespace HostNurbs {
bool loadCurve(const HostScene& scene, const std::shared_ptr<HostNode>& node, HostNurbsCurve& curve);
bool storeCurve(HostScene& scene, const std::shared_ptr<HostNode>& node, const HostNurbsCurve& curve);
bool loadSurface(const HostScene& scene, const std::shared_ptr<HostNode>& node, HostNurbsSurface& surface);
bool storeSurface(HostScene& scene, const std::shared_ptr<HostNode>& node, const HostNurbsSurface& surface);
// Basis evaluation of a homogeneous point over a full knot vector (the
// host's knots with the end knots repeated once more).
std::vector<double> fullKnots(const std::vector<double>& knots);
// A polygon mesh over a uniform grid of segU by segV quads of the
// surface's parameters (each bounded to 1..256; 0 takes two per span,
// at most 64); quads whose centre lies
// outside the trims are left out. UVs of "map1" are the parameters
// scaled to 0..1. False when the surface is not valid or nothing is kept.
bool tessellate(const HostNurbsSurface& surface, int segU, int segV, HostMesh& mesh);
} // namespace HostNurbs

} // namespace hoxa
