/*
 * Evaluates, searches, serializes and tessellates NURBS curves and surfaces. Control vertices are
 * stored as x, y, z, w with the weight not multiplied in; evaluation multiplies it in, runs de
 * Boor and divides at the end. The methods that index knots for evaluation check valid() first, as
 * the inner helpers do no checks of their own. Shapes travel to and from a node as one flat array
 * of numbers, so write and read must keep the same field order. Surfaces carry trim curves, which
 * are sampled into polygons before points are tested against them.
 */
#include "host/HostNurbs.h"

#include "host/HostAttribute.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "values/HostPlugAddress.h"
#include "host/HostScene.h"
#include "host/HostValue.h"
#include "host/HostSceneAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace hoxa {

namespace {

// Upper bound for a count read from plug data, 4194304; it is tested before the count is cast or
// multiplied, so that neither can overflow.
constexpr size_t kMaxItems = 1u << 22;
constexpr int kMaxDegree = 32;
using detail::kDoubleArrayData;

// De Boor's algorithm over homogeneous points (x w, y w, z w, w).
void deBoor(const std::vector<double>& full, int degree, const std::vector<double>& points, double t, double out[4])
{
    // Needs knots that passed knotsValid and were extended by fullKnots, so full holds n + p + 1
    // values. Five points of degree 3 with knots 0 0 0 1 2 2 2 become 0 0 0 0 1 2 2 2 2, and the
    // range is full[3] = 0 to full[5] = 2.
    size_t n = points.size() / 4;
    size_t p = static_cast<size_t>(degree);
    double lo = full[p];
    double hi = full[n];
    t = std::min(std::max(t, lo), hi);
    // Finds the span k with full[k] <= t < full[k + 1]. In the example above t = 1.5 gives k = 4;
    // t = 2 also stops at 4, because k stays below n, so the end of the range is evaluated in the
    // last span.
    size_t k = p;
    while (k + 1 < n && full[k + 1] <= t) {
        ++k;
    }
    std::vector<double> d((p + 1) * 4);
    for (size_t j = 0; j <= p; ++j) {
        for (size_t c = 0; c < 4; ++c) {
            d[j * 4 + c] = points[(j + k - p) * 4 + c];
        }
    }
    for (size_t r = 1; r <= p; ++r) {
        // Goes downwards because d is overwritten in place: point j needs point j - 1 as the
        // previous round left it.
        for (size_t j = p; j >= r; --j) {
            double a = full[j + k - p];
            double b = full[j + 1 + k - r];
            // Repeated knots can make the interval empty; alpha is then 0 instead of a division by
            // zero.
            double alpha = b > a ? (t - a) / (b - a) : 0.0;
            for (size_t c = 0; c < 4; ++c) {
                d[j * 4 + c] = (1.0 - alpha) * d[(j - 1) * 4 + c] + alpha * d[j * 4 + c];
            }
        }
    }
    for (size_t c = 0; c < 4; ++c) {
        out[c] = d[p * 4 + c];
    }
}

// Multiplies the weight into each point, so that blending the four components linearly is correct
// for rational shapes. The point (2, 0, 0) with weight 3 becomes (6, 0, 0, 3), and project turns
// it back into (2, 0, 0). For a non-rational shape the stored fourth number is ignored and 1 takes
// its place.
std::vector<double> homogeneous(const std::vector<double>& cvs, bool rational)
{
    std::vector<double> h(cvs);
    for (size_t i = 0; i + 3 < h.size(); i += 4) {
        double w = rational ? h[i + 3] : 1.0;
        h[i] *= w;
        h[i + 1] *= w;
        h[i + 2] *= w;
        h[i + 3] = w;
    }
    return h;
}

void project(const double h[4], double out[3])
{
    // A zero weight leaves the coordinates undivided rather than producing infinities.
    double w = h[3] != 0.0 ? h[3] : 1.0;
    out[0] = h[0] / w;
    out[1] = h[1] / w;
    out[2] = h[2] / w;
}

double distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The precondition of every evaluation: ncv + degree - 1 finite knots that never decrease, for
// instance 7 knots for 5 points of degree 3. Equal neighbours are allowed.
bool knotsValid(const std::vector<double>& knots, size_t ncv, int degree)
{
    if (degree < 1 || degree > kMaxDegree || ncv < static_cast<size_t>(degree) + 1 ||
        knots.size() != ncv + static_cast<size_t>(degree) - 1) {
        return false;
    }
    for (size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) {
            return false;
        }
    }
    // The parameter range must not be empty. The searches and the tessellation divide this range
    // into steps.
    return knots[ncv - 1] > knots[static_cast<size_t>(degree) - 1];
}

// Reads numbers in turn from an array, moving the caller's position through a reference. A failed
// read may already have moved it, so callers pass a working copy and take it over only on success.
class NurbsArrayReader
{
public:
    NurbsArrayReader(const std::vector<double>& in, size_t& pos) : mIn(in), mPos(pos) {}
    bool value(double& v)
    {
        if (mPos >= mIn.size()) {
            return false;
        }
        v = mIn[mPos++];
        return true;
    }
    bool integer(int& v, int lo, int hi)
    {
        double d = 0.0;
        // The negated comparisons also refuse NaN, and the range test comes before the cast
        // because casting a double that does not fit an int is undefined. A fraction within the
        // range is cut off: 2.7 reads as 2.
        if (!value(d) || !(d >= lo) || !(d <= hi)) {
            return false;
        }
        v = static_cast<int>(d);
        return true;
    }
    // Reads how many items follow, each made of per numbers, and refuses a count that the rest of
    // the array cannot hold. Nothing is then allocated for a count the data do not back.
    bool count(size_t& n, size_t per)
    {
        double d = 0.0;
        if (!value(d) || !(d >= 0) || d > static_cast<double>(kMaxItems)) {
            return false;
        }
        n = static_cast<size_t>(d);
        return n * per <= mIn.size() - mPos;
    }
    bool values(std::vector<double>& out, size_t n)
    {
        // Compared with what remains instead of adding n to the position, so the test cannot
        // overflow; the position never exceeds the size.
        if (n > mIn.size() - mPos) {
            return false;
        }
        out.assign(mIn.begin() + static_cast<long>(mPos), mIn.begin() + static_cast<long>(mPos + n));
        mPos += n;
        return true;
    }

private:
    const std::vector<double>& mIn;
    size_t& mPos;
};

// Gives a null address for a null node or one without the attribute, which the load and store
// helpers test before using the plug.
HostPlugAddress dataPlug(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    auto attr = node ? node->findAttribute("nurbsData") : nullptr;
    return attr ? scene.plug(node, attr) : HostPlugAddress();
}

// Mirrors the control-vertex weights in the shape's "weights" array, one
// element per control vertex (1 for a non-rational shape).
bool storeWeights(HostScene& scene, const std::shared_ptr<HostNode>& node, const std::vector<double>& cvs,
                  bool rational)
{
    auto attr = node->findAttribute("weights");
    if (!attr) {
        return true;
    }
    HostPlugAddress array = scene.plug(node, attr);
    // Elements are set one by one and the first failure stops the loop, leaving the earlier
    // weights written.
    for (size_t i = 0; i + 3 < cvs.size(); i += 4) {
        HostPlugAddress element = array.element(static_cast<int>(i / 4));
        if (scene.setValue(element, HostValue::ofNumber(rational ? cvs[i + 3] : 1.0)) != 0) {
            return false;
        }
    }
    return true;
}

// A curve or a surface read from the numbers of its shape's data plug.
template <class Shape>
bool loadShapeData(const HostScene& scene, const std::shared_ptr<HostNode>& node, Shape& shape)
{
    HostValue v;
    HostPlugAddress plug = dataPlug(scene, node);
    size_t pos = 0;
    // Every condition guards the next one. The shape changes only if read succeeds as a whole, and
    // numbers left over after the shape are ignored, since pos is not looked at again.
    return !plug.isNull() && scene.getValue(plug, v) && v.kind() == HostValue::Kind::Numbers &&
           shape.read(v.numbers(), pos);
}

// A curve or a surface written to its shape's data plug, and its weights.
template <class Shape>
bool storeShapeData(HostScene& scene, const std::shared_ptr<HostNode>& node, const Shape& shape)
{
    HostPlugAddress plug = dataPlug(scene, node);
    std::vector<double> d;
    shape.write(d);
    // The data plug is set before the weights, so a failure in the weights returns false with the
    // shape data already stored. The plug test also keeps a null node away from storeWeights,
    // which dereferences it.
    return !plug.isNull() && scene.setValue(plug, HostValue::ofNumbers(d, kDoubleArrayData)) == 0 &&
           storeWeights(scene, node, shape.cvs, shape.rational);
}

} // namespace

// Stored knots leave out the outermost knot at each end, which de Boor's indexing expects; the
// first and last values are repeated to supply them. Thus 0 0 0 1 1 1 becomes 0 0 0 0 1 1 1 1.
std::vector<double> HostNurbs::fullKnots(const std::vector<double>& knots)
{
    std::vector<double> full;
    if (knots.empty()) {
        return full;
    }
    full.push_back(knots.front());
    full.insert(full.end(), knots.begin(), knots.end());
    full.push_back(knots.back());
    return full;
}

bool HostNurbsCurve::valid() const
{
    return form >= 1 && form <= 3 && cvs.size() % 4 == 0 && knotsValid(knots, numCVs(), degree);
}

// The usable range starts at knot degree - 1 and ends at knot numCVs - 1 of the stored knots.
// Degree 3 with 5 points and knots 0 0 0 1 2 2 2 runs from knots[2] = 0 to knots[4] = 2.
double HostNurbsCurve::minParam() const
{
    return knots.empty() ? 0.0 : knots[static_cast<size_t>(std::max(degree, 1)) - 1];
}

double HostNurbsCurve::maxParam() const
{
    return numCVs() == 0 || knots.size() < numCVs() ? 0.0 : knots[numCVs() - 1];
}

// An invalid curve gives the origin, with no other sign of failure; a parameter outside the range
// is clamped to the nearer end.
void HostNurbsCurve::evaluate(double t, double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    if (!valid()) {
        return;
    }
    double h[4];
    deBoor(HostNurbs::fullKnots(knots), degree, homogeneous(cvs, rational), t, h);
    project(h, out);
}

// Returns count + 1 points of three numbers each, both ends included, evenly spaced in parameter
// rather than in length. A count below 1 is taken as 1.
std::vector<double> HostNurbsCurve::sample(int count) const
{
    std::vector<double> out;
    count = std::max(count, 1);
    double t0 = minParam();
    double t1 = maxParam();
    for (int i = 0; i <= count; ++i) {
        double p[3];
        evaluate(t0 + (t1 - t0) * i / count, p);
        out.insert(out.end(), p, p + 3);
    }
    return out;
}

// Samples the whole range first, so that a curve passing near the point several times is not
// searched in the wrong place, then refines around the nearest sample. An invalid curve returns 0
// with best left at infinity.
double HostNurbsCurve::closestParam(const double p[3], double& best) const
{
    best = std::numeric_limits<double>::infinity();
    if (!valid()) {
        return 0.0;
    }
    double t0 = minParam();
    double t1 = maxParam();
    // 64 samples per control vertex, at most 4096: four points give 256 steps.
    int steps = static_cast<int>(std::min<size_t>(64 * numCVs(), 4096));
    double bestT = t0;
    for (int i = 0; i <= steps; ++i) {
        double t = t0 + (t1 - t0) * i / steps;
        double q[3];
        evaluate(t, q);
        double d = distance(p, q);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    // Narrow down around the best sample.
    double step = (t1 - t0) / steps;
    for (int iteration = 0; iteration < 60 && step > 1e-15; ++iteration) {
        // Both candidates are computed before the loop body runs, so an improvement on the left
        // does not shift the one on the right. The step starts at one sample interval and halves
        // each round.
        for (double t : {bestT - step, bestT + step}) {
            t = std::min(std::max(t, t0), t1);
            double q[3];
            evaluate(t, q);
            double d = distance(p, q);
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        step *= 0.5;
    }
    return bestT;
}

// Field order: degree, form, rational flag, 2D flag, point count, points, knot count, knots.
// Surface trim curves use the same layout inline, so a change here also changes stored surfaces.
void HostNurbsCurve::write(std::vector<double>& out) const
{
    out.push_back(degree);
    out.push_back(form);
    out.push_back(rational ? 1 : 0);
    out.push_back(twoD ? 1 : 0);
    out.push_back(static_cast<double>(numCVs()));
    out.insert(out.end(), cvs.begin(), cvs.end());
    out.push_back(static_cast<double>(knots.size()));
    out.insert(out.end(), knots.begin(), knots.end());
}

// Parses into a local curve and a local position; a malformed or invalid curve leaves both this
// object and pos as they were.
bool HostNurbsCurve::read(const std::vector<double>& in, size_t& pos)
{
    size_t at = pos;
    NurbsArrayReader r(in, at);
    HostNurbsCurve c;
    int flag = 0;
    size_t n = 0;
    bool ok = r.integer(c.degree, 1, kMaxDegree) && r.integer(c.form, 1, 3) && r.integer(flag, 0, 1);
    c.rational = flag != 0;
    ok = ok && r.integer(flag, 0, 1);
    c.twoD = flag != 0;
    ok = ok && r.count(n, 4) && r.values(c.cvs, n * 4) && r.count(n, 1) && r.values(c.knots, n) && c.valid();
    if (ok) {
        *this = std::move(c);
        pos = at;
    }
    return ok;
}

// Checks the sizes that evaluate relies on: points lie row by row, with point (i, j) starting at
// (i * numV + j) * 4. Trim regions are not looked at.
bool HostNurbsSurface::valid() const
{
    return formU >= 1 && formU <= 3 && formV >= 1 && formV <= 3 && cvs.size() == numU * numV * 4 &&
           knotsValid(knotsU, numU, degreeU) && knotsValid(knotsV, numV, degreeV);
}

void HostNurbsSurface::range(double& u0, double& u1, double& v0, double& v1) const
{
    u0 = u1 = v0 = v1 = 0.0;
    if (valid()) {
        u0 = knotsU[static_cast<size_t>(degreeU) - 1];
        u1 = knotsU[numU - 1];
        v0 = knotsV[static_cast<size_t>(degreeV) - 1];
        v1 = knotsV[numV - 1];
    }
}

// Reduces each row of numV points along v to one point, then the resulting numU points along u.
// The intermediate points stay homogeneous; dividing by the weight before the second pass would
// give wrong results for rational surfaces.
void HostNurbsSurface::evaluate(double u, double v, double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    if (!valid()) {
        return;
    }
    std::vector<double> h = homogeneous(cvs, rational);
    std::vector<double> fullV = HostNurbs::fullKnots(knotsV);
    std::vector<double> column(numU * 4);
    for (size_t i = 0; i < numU; ++i) {
        std::vector<double> row(h.begin() + static_cast<long>(i * numV * 4),
                                h.begin() + static_cast<long>((i + 1) * numV * 4));
        deBoor(fullV, degreeV, row, v, &column[i * 4]);
    }
    double p[4];
    deBoor(HostNurbs::fullKnots(knotsU), degreeU, column, u, p);
    project(p, out);
}

// Turns each trim boundary into one closed polygon of u, v pairs, taking x and y of the curve
// samples. Each curve adds 33 points, so the point where two curves meet appears twice; the
// zero-length edge this makes never counts as a crossing.
HostNurbsSurface::TrimPolygons HostNurbsSurface::trimPolygons() const
{
    TrimPolygons out;
    for (const auto& region : regions) {
        std::vector<std::vector<double>> loops;
        for (const auto& boundary : region) {
            std::vector<double> loop;
            for (const auto& curve : boundary) {
                std::vector<double> s = curve.sample(32);
                for (size_t i = 0; i + 2 < s.size(); i += 3) {
                    loop.push_back(s[i]);
                    loop.push_back(s[i + 1]);
                }
            }
            loops.push_back(std::move(loop));
        }
        out.push_back(std::move(loops));
    }
    return out;
}

// No regions means an untrimmed surface, where every point is inside. Otherwise a point counts
// when it is inside at least one region. A hole needs no special case: a point within it is inside
// both the outer loop and the hole, so the flag flips back to false.
bool HostNurbsSurface::insideTrims(const TrimPolygons& polygons, double u, double v)
{
    if (polygons.empty()) {
        return true;
    }
    for (const auto& region : polygons) {
        // Even-odd rule over every boundary of the region.
        bool inside = false;
        for (const auto& loop : region) {
            size_t n = loop.size() / 2;
            for (size_t i = 0, j = n - 1; n > 2 && i < n; j = i++) {
                double xi = loop[i * 2];
                double yi = loop[i * 2 + 1];
                double xj = loop[j * 2];
                double yj = loop[j * 2 + 1];
                // The first test holds only for edges that cross the horizontal line through v, so
                // yj - yi is not zero when the division is reached.
                if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) {
                    inside = !inside;
                }
            }
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

bool HostNurbsSurface::insideTrims(double u, double v) const
{
    return insideTrims(trimPolygons(), u, v);
}

// Returns false for an invalid surface or when no grid sample lies inside the trims; bestU and
// bestV are then not written and best is infinity.
bool HostNurbsSurface::closestParams(const double p[3], bool ignoreTrims, double& bestU, double& bestV,
                                     double& best) const
{
    best = std::numeric_limits<double>::infinity();
    if (!valid()) {
        return false;
    }
    double u0 = 0;
    double u1 = 0;
    double v0 = 0;
    double v1 = 0;
    range(u0, u1, v0, v1);
    // Sampled once here, because every candidate point is tested against the polygons. Empty
    // polygons accept every point, which is how trims are ignored.
    TrimPolygons polygons = ignoreTrims ? TrimPolygons() : trimPolygons();
    int su = static_cast<int>(std::min<size_t>(8 * numU, 256));
    int sv = static_cast<int>(std::min<size_t>(8 * numV, 256));
    // Takes (u, v) as the best parameter when it lies inside the trims and
    // is nearer than the best so far; answers whether it did.
    auto improve = [&](double u, double v) {
        if (!insideTrims(polygons, u, v)) {
            return false;
        }
        double q[3];
        evaluate(u, v, q);
        double d = distance(p, q);
        // Written as a negation so that a NaN distance is refused as well.
        if (!(d < best)) {
            return false;
        }
        best = d;
        bestU = u;
        bestV = v;
        return true;
    };
    bool found = false;
    for (int i = 0; i <= su; ++i) {
        for (int j = 0; j <= sv; ++j) {
            if (improve(u0 + (u1 - u0) * i / su, v0 + (v1 - v0) * j / sv)) {
                found = true;
            }
        }
    }
    if (!found) {
        return false;
    }
    double du = (u1 - u0) / su;
    double dv = (v1 - v0) / sv;
    // Pattern search from the best grid sample, starting with steps of one grid cell. Each
    // direction starts from the best point so far, even one found earlier in the same round, and
    // the steps are halved only after a round in which none of the eight helped. At most 60 rounds
    // run.
    for (int iteration = 0; iteration < 60 && (du > 1e-15 || dv > 1e-15); ++iteration) {
        bool moved = false;
        for (int k = 0; k < 8; ++k) {
            static const int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
            double u = std::min(std::max(bestU + kDirs[k][0] * du, u0), u1);
            double v = std::min(std::max(bestV + kDirs[k][1] * dv, v0), v1);
            if (improve(u, v)) {
                moved = true;
            }
        }
        if (!moved) {
            du *= 0.5;
            dv *= 0.5;
        }
    }
    return true;
}

// The header comes first, then points, both knot vectors and the nested trims, each level preceded
// by its count. The counts are what lets read find where a region or boundary ends.
void HostNurbsSurface::write(std::vector<double>& out) const
{
    for (int v : {degreeU, degreeV, formU, formV, rational ? 1 : 0, flipNormal ? 1 : 0}) {
        out.push_back(v);
    }
    out.push_back(static_cast<double>(numU));
    out.push_back(static_cast<double>(numV));
    out.insert(out.end(), cvs.begin(), cvs.end());
    out.push_back(static_cast<double>(knotsU.size()));
    out.insert(out.end(), knotsU.begin(), knotsU.end());
    out.push_back(static_cast<double>(knotsV.size()));
    out.insert(out.end(), knotsV.begin(), knotsV.end());
    out.push_back(static_cast<double>(regions.size()));
    for (const auto& region : regions) {
        out.push_back(static_cast<double>(region.size()));
        for (const auto& boundary : region) {
            out.push_back(static_cast<double>(boundary.size()));
            for (const auto& curve : boundary) {
                curve.write(out);
            }
        }
    }
}

bool HostNurbsSurface::read(const std::vector<double>& in, size_t& pos)
{
    size_t at = pos;
    NurbsArrayReader r(in, at);
    HostNurbsSurface s;
    int rational = 0;
    int flip = 0;
    size_t n = 0;
    bool ok = r.integer(s.degreeU, 1, kMaxDegree) && r.integer(s.degreeV, 1, kMaxDegree) && r.integer(s.formU, 1, 3) &&
              r.integer(s.formV, 1, 3) && r.integer(rational, 0, 1) && r.integer(flip, 0, 1) && r.count(s.numU, 1) &&
              r.count(s.numV, 1);
    s.rational = rational != 0;
    s.flipNormal = flip != 0;
    // The limit on numU is checked by division before the product is formed, so numU * numV * 4
    // cannot overflow; valid() then confirms that the points and knots fit together.
    ok = ok && (s.numV == 0 || s.numU <= kMaxItems / s.numV) && r.values(s.cvs, s.numU * s.numV * 4) && r.count(n, 1) &&
         r.values(s.knotsU, n) && r.count(n, 1) && r.values(s.knotsV, n) && s.valid();
    size_t regionCount = 0;
    ok = ok && r.count(regionCount, 1);
    for (size_t i = 0; ok && i < regionCount; ++i) {
        size_t boundaries = 0;
        ok = r.count(boundaries, 1);
        std::vector<std::vector<HostNurbsCurve>> region;
        for (size_t b = 0; ok && b < boundaries; ++b) {
            size_t curves = 0;
            ok = r.count(curves, 1);
            std::vector<HostNurbsCurve> boundary;
            for (size_t c = 0; ok && c < curves; ++c) {
                HostNurbsCurve curve;
                // The curve moves at only when it succeeds, and the reader holds a reference to
                // the same variable, so the next count is read right after this curve.
                ok = curve.read(in, at);
                boundary.push_back(std::move(curve));
            }
            region.push_back(std::move(boundary));
        }
        s.regions.push_back(std::move(region));
    }
    if (ok) {
        *this = std::move(s);
        pos = at;
    }
    return ok;
}

// Lays a grid of quads over the parameter range and keeps those whose centre lies inside the
// trims. Quads are kept or dropped whole, so a trimmed border follows the grid, not the curve. On
// failure, which includes every quad being trimmed away, mesh is left unchanged.
bool HostNurbs::tessellate(const HostNurbsSurface& surface, int segU, int segV, HostMesh& mesh)
{
    if (!surface.valid()) {
        return false;
    }
    auto segments = [](int asked, size_t cvs, int degree) {
        if (asked <= 0) {
            // With no count asked for, two segments per span: 7 points of degree 3 give (7 - 3) *
            // 2 = 8. This choice is capped at 64, an asked count at 256.
            asked = static_cast<int>(std::min<size_t>((cvs - static_cast<size_t>(degree)) * 2, 64));
        }
        return std::min(std::max(asked, 1), 256);
    };
    segU = segments(segU, surface.numU, surface.degreeU);
    segV = segments(segV, surface.numV, surface.degreeV);
    double u0 = 0;
    double u1 = 0;
    double v0 = 0;
    double v1 = 0;
    surface.range(u0, u1, v0, v1);
    HostNurbsSurface::TrimPolygons polygons = surface.trimPolygons();
    // Vertex number per grid point, -1 until a kept quad first needs it, so trimmed areas leave no
    // unused vertices.
    std::vector<int> index(static_cast<size_t>((segU + 1) * (segV + 1)), -1);
    std::vector<double> points;
    std::vector<float> us;
    std::vector<float> vs;
    std::vector<int> counts;
    std::vector<int> connects;
    auto vertex = [&](int i, int j) {
        int& slot = index[static_cast<size_t>(i * (segV + 1) + j)];
        if (slot < 0) {
            double u = u0 + (u1 - u0) * i / segU;
            double v = v0 + (v1 - v0) * j / segV;
            double p[3];
            surface.evaluate(u, v, p);
            slot = static_cast<int>(points.size() / 3);
            points.insert(points.end(), p, p + 3);
            // Texture coordinates run from 0 to 1 across the grid, whatever range the knots span.
            // They are added together with the point, so both share one index and connects can
            // serve as the UV ids below.
            us.push_back(static_cast<float>(i) / static_cast<float>(segU));
            vs.push_back(static_cast<float>(j) / static_cast<float>(segV));
        }
        return slot;
    };
    for (int i = 0; i < segU; ++i) {
        for (int j = 0; j < segV; ++j) {
            double cu = u0 + (u1 - u0) * (i + 0.5) / segU;
            double cv = v0 + (v1 - v0) * (j + 0.5) / segV;
            if (!HostNurbsSurface::insideTrims(polygons, cu, cv)) {
                continue;
            }
            counts.push_back(4);
            if (surface.flipNormal) {
                // The same four corners in the opposite order, which turns the face normal round.
                for (int c : {vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1), vertex(i + 1, j)}) {
                    connects.push_back(c);
                }
            } else {
                for (int c : {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)}) {
                    connects.push_back(c);
                }
            }
        }
    }
    HostMesh m;
    m.uvSets.push_back(HostMesh::UVSet{"map1", {}, {}, {}});
    if (counts.empty() || !m.setTopology(points, counts, connects)) {
        return false;
    }
    m.uvSets[0].u = us;
    m.uvSets[0].v = vs;
    m.uvSets[0].ids = connects;
    // Edges inside the surface are soft.
    std::map<std::pair<int, int>, int> uses;
    for (size_t f = 0, offset = 0; f < m.counts.size(); offset += static_cast<size_t>(m.counts[f]), ++f) {
        for (size_t c = 0; c < 4; ++c) {
            int a = m.connects[offset + c];
            int b = m.connects[offset + (c + 1) % 4];
            // The smaller vertex number goes first, so the two faces that walk an edge in opposite
            // directions count towards the same key. An edge used once is a border and stays hard.
            ++uses[std::make_pair(std::min(a, b), std::max(a, b))];
        }
    }
    for (size_t e = 0; e < m.edgeSmooth.size(); ++e) {
        int a = m.edges[e * 2];
        int b = m.edges[e * 2 + 1];
        m.edgeSmooth[e] = uses[std::make_pair(std::min(a, b), std::max(a, b))] > 1 ? 1 : 0;
    }
    mesh = std::move(m);
    return true;
}

// On false the curve keeps what it held before.
bool HostNurbs::loadCurve(const HostScene& scene, const std::shared_ptr<HostNode>& node, HostNurbsCurve& curve)
{
    return loadShapeData(scene, node, curve);
}

bool HostNurbs::storeCurve(HostScene& scene, const std::shared_ptr<HostNode>& node, const HostNurbsCurve& curve)
{
    return storeShapeData(scene, node, curve);
}

bool HostNurbs::loadSurface(const HostScene& scene, const std::shared_ptr<HostNode>& node, HostNurbsSurface& surface)
{
    return loadShapeData(scene, node, surface);
}

// Expects a surface that passes valid(), since loadSurface accepts no other when the numbers are
// read back.
bool HostNurbs::storeSurface(HostScene& scene, const std::shared_ptr<HostNode>& node, const HostNurbsSurface& surface)
{
    return storeShapeData(scene, node, surface);
}

} // namespace hoxa
