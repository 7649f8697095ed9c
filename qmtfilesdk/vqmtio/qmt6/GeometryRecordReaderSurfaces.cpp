// Reading of the parametric geometry kinds (legacy NURBS and NURBS
// surfaces, patches, NURBS curves, trimmed surfaces), of shapes and of
// weighted maps, as versions 6 and 7 of the scene file hold them. Data
// errors of surfaces and curves go to the field stream's error object and
// reading goes on with the next record; sizes from the file are bounded
// before anything is allocated for them.
#include "vqmtio/qmt6/GeometryRecordReader.h"
#include "object/VQmtMadeObject.h"

#include "base/core/VError.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {
// Control points that a file may ask for without the values to fill them.
const long long GrrkMaxUnfilledPoints = 1 << 20;
// Orders above this are refused: knot vectors are sized from them.
const int GrrkMaxOrder = 1 << 10;

// Case is ignored, so "periodic" in a file matches the known word "Periodic"; strcasecmp gives 0
// for equal words.
bool GrrSame(const char* word, const char* known)
{
    return strcasecmp(word, known) == 0;
}

// Whether U x V points may be made: counts not negative, and either few
// points or a "Points" record holding values for them all.
bool GrrPointsAllowed(int uCount, int vCount, size_t valuesPerPoint, size_t pointValues)
{
    // Negative counts are refused first, because two of them would multiply to a positive number
    // of points and pass the test below.
    if (uCount < 0 || vCount < 0)
        return false;
    // The product is taken in 64 bits: 65536 x 65536 does not fit an int. At most 1048576 points
    // pass without values behind them; 2000 x 1000 points with four values each pass only if
    // "Points" holds at least 8000000 values.
    const long long points = static_cast<long long>(uCount) * vCount;
    return points <= GrrkMaxUnfilledPoints || static_cast<unsigned long long>(points) * valuesPerPoint <= pointValues;
}

// Order 0 passes, so a surface record without an order does not become an error here. The upper
// bound must be tested before SetOrder, since the knot counts follow from the order.
bool GrrOrderAllowed(int order)
{
    return order >= 0 && order <= GrrkMaxOrder;
}

// Two integers of the named record (the defaults when it is missing or short).
bool GrrReadPair(VQmt* stream, const char* name, int& first, int& second)
{
    // A record with one value sets only the first integer and still counts as read. Callers
    // therefore initialise both, for example to 0 or to the steps the surface already has.
    std::vector<int> values;
    if (!qmt6::ReadNamedInts(stream, name, values))
        return false;
    if (values.size() > 0)
        first = values[0];
    if (values.size() > 1)
        second = values[1];
    return true;
}

// Gives the number that the caller casts to the surface's ENurbType: 0 for periodic, 1 for closed,
// 2 for open. With closedIsClosed false, "Closed" gives 0 as well.
int GrrSurfaceForm(const char* word, bool closedIsClosed, bool& failed)
{
    if (GrrSame(word, "Periodic"))
        return 0;
    if (GrrSame(word, "Closed"))
        return closedIsClosed ? 1 : 0;
    if (GrrSame(word, "Open"))
        return 2;
    // The flag is set here but not cleared, so one flag can serve both the U and the V word of a
    // "Form" record.
    failed = true;
    return 0;
}

// The two overloads let the ReadVector template pick the integer or the double reader from the
// type of its vector.
void GrrReadRecord(VQmt* stream, std::vector<int>& values)
{
    qmt6::ReadRecordInts(stream, values);
}
void GrrReadRecord(VQmt* stream, std::vector<double>& values)
{
    qmt6::ReadRecordDoubles(stream, values);
}

// Turns a null word into an empty one, so that it can be compared or copied into a string. An
// empty word matches none of the known words and takes the path of an unknown one.
const char* GrrText(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

// The stream is kept as a plain pointer and used by the later reads, so it must outlive the
// reader. Shapes are read from the start, as mReadShapes begins as true.
GeometryRecordReader::GeometryRecordReader(VQmtSdkManager& manager, VQmt* stream)
    : mManager(manager), mStream(stream), mReadShapes(true), mReadLinks(true)
{
}

// The report callback is optional; without one the text is dropped.
void GeometryRecordReader::Report(const char* text) const
{
    if (mReport)
        mReport(text);
}

// Records the error and passes the same text to the report callback. It does not end the reading:
// the caller decides whether to go on and returns false itself.
void GeometryRecordReader::Fail(int code, const char* text) const
{
    mStream->GetError().SetLastError(code, text);
    Report(text);
}

// Reads "Points" with four values per point into the surface's points;
// the counts must match exactly. Weights at or below 0.00001 are errors.
template <class Surface>
bool GeometryRecordReader::ReadWeightedPoints(Surface& surface, const std::vector<double>& values)
{
    // The count is the surface's own, so InitControlPoints must have run before. A 4 x 4 surface
    // has 16 points and needs exactly 64 values; with 63 or 65 nothing is stored.
    const size_t count = static_cast<size_t>(surface.GetControlPointsCount());
    if (values.size() != count * 4) {
        Fail(eCountError, "Control point definition error (wrong number of data).");
        return false;
    }
    bool ok = true;
    VQmtVector4* points = surface.GetControlPoints();
    for (size_t i = 0; points != nullptr && i < count; ++i) {
        points[i] = VQmtVector4(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
        // Written as a negated "greater than" so that a weight that is not a number fails too.
        // Testing ok keeps it to one error per record, while the remaining points are still
        // stored.
        if (!(values[4 * i + 3] > 0.00001) && ok) {
            Fail(eInvalidData, "Weight of control point must be greater than 0 (invalid data).");
            ok = false;
        }
    }
    return ok;
}

// Reads the named record straight into an array the geometry has already sized. A missing record
// is no error and leaves the array as it was; a record of any other length than count is refused
// before anything is copied.
template <class T>
bool GeometryRecordReader::ReadVector(const char* name, T* target, int count, const char* message, int code)
{
    std::vector<T> values;
    if (mStream->FieldReadBegin(name)) {
        GrrReadRecord(mStream, values);
        mStream->FieldReadEnd();
        // A negative count is tested before the cast to size_t, which would make it huge. A null
        // target is accepted only for a count of 0, where the copy has nothing to write.
        if (count < 0 || values.size() != static_cast<size_t>(count) || (count > 0 && target == nullptr)) {
            Fail(code, message);
            return false;
        }
        std::copy(values.begin(), values.end(), target);
    }
    return true;
}

// The records the two NURBS surface kinds read the same way, from the
// order to the points.
template <class Surface>
bool GeometryRecordReader::ReadSurfaceRecords(Surface& surface, const char* orderRecord, bool closedIsClosed,
                                              const char* formMessage)
{
    VQmt* stream = mStream;
    bool ok = true;
    int uOrder = 0;
    int vOrder = 0;
    // The order is set before anything else because ReadKnotVectors, called later, asks the
    // surface for its knot counts. Both orders must be in range, or neither is set.
    if (GrrReadPair(stream, orderRecord, uOrder, vOrder)) {
        if (GrrOrderAllowed(uOrder) && GrrOrderAllowed(vOrder))
            surface.SetOrder(static_cast<unsigned int>(uOrder), static_cast<unsigned int>(vOrder));
        else {
            Fail(eInvalidData, formMessage);
            ok = false;
        }
    }
    int uType = 0;
    int vType = 0;
    // The types are only remembered here; they take effect in InitControlPoints below. Without a
    // "Form" record both stay 0, which is periodic.
    if (stream->FieldReadBegin("Form")) {
        bool failed = false;
        // Each word is copied into a string before the next read, so the first does not depend on
        // what the stream does with its buffer.
        const std::string uWord = GrrText(stream->FieldReadC());
        const std::string vWord = GrrText(stream->FieldReadC());
        uType = GrrSurfaceForm(uWord.c_str(), closedIsClosed, failed);
        vType = GrrSurfaceForm(vWord.c_str(), closedIsClosed, failed);
        stream->FieldReadEnd();
        // An unknown word makes the result false but does not stop the reading: that direction
        // goes on as type 0 and the later records are still taken.
        if (failed) {
            Fail(eInvalidData, formMessage);
            ok = false;
        }
    }
    int mode = 0;
    int uStep = surface.GetUStep();
    int vStep = surface.GetVStep();
    if (stream->FieldReadBegin("SurfaceDisplay")) {
        mode = stream->FieldReadI();
        uStep = stream->FieldReadI();
        vStep = stream->FieldReadI();
        stream->FieldReadEnd();
        // The mode from the file is clamped to 0 to 4 before the cast, so 7 becomes 4 and -1
        // becomes 0.
        surface.SetSurfaceMode(static_cast<VQmtGeometry::ESurfaceMode>(std::min(4, std::max(0, mode))));
        surface.SetStep(uStep, vStep);
    }
    // A "Step" record wins over the steps of "SurfaceDisplay". The variables still hold the
    // earlier steps, so a "Step" with one value changes only U.
    if (GrrReadPair(stream, "Step", uStep, vStep))
        surface.SetStep(uStep, vStep);

    // The values are read before "Dimensions" so that the counts can be checked against them, and
    // stored only after InitControlPoints has made the points.
    std::vector<double> points;
    const bool hasPoints = qmt6::ReadNamedDoubles(stream, "Points", points);
    int uCount = 0;
    int vCount = 0;
    if (GrrReadPair(stream, "Dimensions", uCount, vCount)) {
        if (GrrPointsAllowed(uCount, vCount, 4, points.size()))
            surface.InitControlPoints(uCount, static_cast<typename Surface::ENurbType>(uType), vCount,
                                      static_cast<typename Surface::ENurbType>(vType));
        else {
            // Reading of this surface's points ends here: without accepted dimensions there is no
            // array of the right size to put the values into.
            Fail(eCountError, "Control point definition error (wrong number of data).");
            return false;
        }
    }
    // Without a "Dimensions" record the values are held against the number of points the surface
    // already has.
    if (hasPoints && !ReadWeightedPoints(surface, points))
        ok = false;
    return ok;
}

// Must run after the order and the dimensions are set, as the knot counts and arrays are taken
// from the surface at this moment.
template <class Surface>
bool GeometryRecordReader::ReadKnotVectors(Surface& surface)
{
    bool ok = ReadVector("KnotVectorU", surface.GetUKnotVector(), surface.GetUKnotCount(),
                         "U knot vector definition error (wrong number of data).");
    // The call stands to the left of &&, so the V knots are read even when the U knots failed, and
    // ok still keeps the earlier failure.
    ok = ReadVector("KnotVectorV", surface.GetVKnotVector(), surface.GetVKnotCount(),
                    "V knot vector definition error (wrong number of data).") &&
         ok;
    return ok;
}

// ---- NURBS surfaces ---------------------------------------------------------------------

bool GeometryRecordReader::ReadNurbRecords(VQmtNurb& nurb)
{
    // The version decides what "Closed" means in "Form": above 100 it is closed, while at 100 or
    // below, or with no version, it is read as periodic.
    const int version = mStream->FieldReadI("NurbVersion", 0);
    bool ok = ReadSurfaceRecords(nurb, "NurbOrder", version > 100, "Type of nurb unknown (invalid data).");
    // The multiplicity arrays have one entry per control point in their direction, so they are
    // asked for only after ReadSurfaceRecords has set the dimensions.
    ok = ReadVector("MultiplicityU", nurb.GetUMultiplicityVector(), nurb.GetUCount(),
                    "Multiplicity U definition error (wrong number of data).") &&
         ok;
    ok = ReadVector("MultiplicityV", nurb.GetVMultiplicityVector(), nurb.GetVCount(),
                    "Multiplicity V definition error (wrong number of data).") &&
         ok;
    ok = ReadKnotVectors(nurb) && ok;
    return ok;
}

// Differs from ReadNurbRecords in that "Closed" is closed whatever the version, there are no
// multiplicities, and a missing "FlipNormals" sets the flag to false.
bool GeometryRecordReader::ReadNurbsSurfaceRecords(VQmtNurbsSurface& surface)
{
    mStream->FieldReadI("NurbsSurfaceVersion", 0);
    bool ok = ReadSurfaceRecords(surface, "NurbsSurfaceOrder", true, "Type of nurbs surface unknown (invalid data).");
    ok = ReadKnotVectors(surface) && ok;
    surface.SetFlipNormals(mStream->FieldReadI("FlipNormals", 0) != 0);
    return ok;
}

// ---- Patch ------------------------------------------------------------------------------

int GeometryRecordReader::ReadPatchType()
{
    // Takes the next word of the open "PatchType" record, so it is called once for U and then once
    // for V. The index of the word is cast to EPatchType by the caller, so the table must keep the
    // order of that enum. An unknown word gives linear without an error.
    const char* word = GrrText(mStream->FieldReadC());
    static const char* const kWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
    for (int type = 0; type < 4; ++type) {
        if (GrrSame(word, kWords[type]))
            return type;
    }
    return VQmtPatch::eLinear;
}

bool GeometryRecordReader::ReadPatchRecords(VQmtPatch& patch)
{
    VQmt* stream = mStream;
    stream->FieldReadI("PatchVersion", 100);
    int uType = VQmtPatch::eLinear;
    int vType = VQmtPatch::eLinear;
    if (stream->FieldReadBegin("PatchType")) {
        uType = ReadPatchType();
        vType = ReadPatchType();
        stream->FieldReadEnd();
    }
    bool ok = true;
    std::vector<double> points;
    // Read ahead of "Dimensions" for the same check as on surfaces, but with three values per
    // point, as patch points carry no weight in the file.
    const bool hasPoints = qmt6::ReadNamedDoubles(stream, "Points", points);
    int uCount = 0;
    int vCount = 0;
    if (GrrReadPair(stream, "Dimensions", uCount, vCount)) {
        if (GrrPointsAllowed(uCount, vCount, 3, points.size()))
            patch.InitControlPoints(uCount, static_cast<VQmtPatch::EPatchType>(uType), vCount,
                                    static_cast<VQmtPatch::EPatchType>(vType));
        else {
            Fail(eCountError, "Control point definition error (wrong number of data).");
            // Unlike ReadSurfaceRecords, this goes on after refused dimensions: the display, step
            // and cap records do not depend on them.
            ok = false;
        }
    }
    if (stream->FieldReadBegin("SurfaceDisplay")) {
        const int mode = stream->FieldReadI();
        const int uStep = stream->FieldReadI();
        const int vStep = stream->FieldReadI();
        stream->FieldReadEnd();
        patch.SetSurfaceMode(static_cast<VQmtGeometry::ESurfaceMode>(std::min(4, std::max(0, mode))));
        patch.SetStep(uStep, vStep);
    }
    int u = 0;
    int v = 0;
    if (GrrReadPair(stream, "Step", u, v))
        patch.SetStep(u, v);
    u = v = 0;
    if (GrrReadPair(stream, "Closed", u, v))
        patch.SetClosed(u != 0, v != 0);
    u = v = 0;
    if (GrrReadPair(stream, "UCapped", u, v))
        patch.SetUCapped(u != 0, v != 0);
    u = v = 0;
    if (GrrReadPair(stream, "VCapped", u, v))
        patch.SetVCapped(u != 0, v != 0);
    if (hasPoints) {
        // Points beyond the values read are (0, 0, 0, 1).
        VQmtVector4* target = patch.GetControlPoints();
        const size_t count = static_cast<size_t>(patch.GetControlPointsCount());
        // Patch points need not match in number. With 4 points and 9 values, at(9) to at(11) give
        // 0.0 instead of reading past the end; values beyond the last point are ignored.
        auto at = [&](size_t i) { return i < points.size() ? points[i] : 0.0; };
        for (size_t i = 0; target != nullptr && i < count; ++i)
            target[i] = VQmtVector4(at(3 * i), at(3 * i + 1), at(3 * i + 2), 1.0);
    }
    return ok;
}

// ---- Curves, trimmed surfaces -----------------------------------------------------------

bool GeometryRecordReader::ReadNurbsCurveRecords(VQmtNurbsCurve& curve)
{
    VQmt* stream = mStream;
    stream->FieldReadI("NurbsCurveVersion", 0);
    // A missing "Order" gives the curve's own order back, so setting it changes nothing.
    const int order = stream->FieldReadI("Order", curve.GetOrder());
    bool failed = false;
    if (GrrOrderAllowed(order))
        curve.SetOrder(order);
    else {
        Fail(eInvalidData, "Type of nurbs curve unknown (invalid data).");
        failed = true;
    }
    // Without "Form" the curve keeps the type it has.
    int type = curve.GetType();
    if (stream->FieldReadBegin("Form")) {
        const std::string word = GrrText(stream->FieldReadC());
        stream->FieldReadEnd();
        if (GrrSame(word.c_str(), "Periodic"))
            type = VQmtNurbsCurve::ePERIODIC;
        else if (GrrSame(word.c_str(), "Closed"))
            type = VQmtNurbsCurve::eCLOSED;
        else if (GrrSame(word.c_str(), "Open"))
            type = VQmtNurbsCurve::eOPEN;
        else {
            Fail(eInvalidData, "Type of nurbs curve unknown (invalid data).");
            failed = true;
        }
    }
    curve.SetDimension(static_cast<VQmtNurbsCurve::EDimension>(stream->FieldReadI("Dimension", curve.GetDimension())));
    curve.SetRational(stream->FieldReadI("Rational", 0) != 0);
    std::vector<double> points;
    // After a bad order or form neither points nor knots are read, since their layout depends on
    // both.
    if (!failed && qmt6::ReadNamedDoubles(stream, "Points", points)) {
        if (points.size() % 4 != 0) {
            Fail(eCountError, "Control point definition error (wrong number of data).");
            failed = true;
        } else {
            // A curve has no "Dimensions" record: the number of points comes from the values, 20
            // values making 5 points. What is allocated is thus bounded by what was read, and the
            // count check in ReadWeightedPoints fits.
            curve.InitControlPoints(static_cast<int>(points.size() / 4), static_cast<VQmtNurbsCurve::EType>(type));
            failed = !ReadWeightedPoints(curve, points);
        }
    }
    // The knot count depends on the order, the type and the points, so this comes last.
    if (!failed && !ReadVector("KnotVector", curve.GetKnotVector(), curve.GetKnotCount(),
                               "Knot vector definition error (wrong number of data).", eInvalidData))
        failed = true;
    return !failed;
}

// "FlipNormals" is required here: without it the result is false, though no error is set on the
// stream.
bool GeometryRecordReader::ReadTrimNurbsSurfaceRecords(VQmtTrimNurbsSurface& surface)
{
    mStream->FieldReadI("TrimmedNurbVersion", 0);
    if (!mStream->FieldReadBegin("FlipNormals"))
        return false;
    surface.SetFlipNormals(mStream->FieldReadI() != 0);
    mStream->FieldReadEnd();
    return true;
}

void GeometryRecordReader::RebuildTrimRegions(VQmtScene& scene)
{
    RebuildTrimRegions(scene.GetRootProperty().GetSrcObjects());
}

// Works on the trimmed surfaces among the given objects and passes over the others.
void GeometryRecordReader::RebuildTrimRegions(const std::vector<VQmtObject*>& objects)
{
    for (VQmtTrimNurbsSurface* surface : qmt6::ObjectsOf<VQmtTrimNurbsSurface>(objects)) {
        if (surface != nullptr)
            surface->RebuildRegions();
    }
}

// ---- Shapes -----------------------------------------------------------------------------

bool GeometryRecordReader::ReadGeometryShapes(VQmtGeometry& geometry)
{
    if (!mReadShapes)
        return true;
    VQmt* stream = mStream;
    while (stream->FieldReadBegin("Shape")) {
        const VString name = VQmtObject::StripPrefix(GrrText(stream->FieldReadC()));
        // A shape that is passed over goes as its holder does.
        VQmtMadeObject<VQmtShape> shape(VQmtShape::Create(&mManager, name.Buffer()));
        if (shape) {
            if (!ReadShape(*shape, geometry)) {
                Report("A \"Shape\" record whose indices do not fit the geometry was passed over.");
            } else if (geometry.AddShape(shape.Get(), name.Buffer()) == -1) {
                Report("A \"Shape\" record without a name of its own in its geometry was passed over.");
            } else {
                // The geometry has taken the shape by now, so the holder must give it up before it
                // goes out of scope. The callback runs last and sees a shape that is already in
                // place.
                VQmtShape* added = shape.HandOn(true);
                if (mShapeAdded)
                    mShapeAdded(*added, name);
            }
        }
        // Reached on every path, including the passed over shapes, so that the next FieldReadBegin
        // finds the following record.
        stream->FieldReadEnd();
    }
    return true;
}

bool GeometryRecordReader::ReadShape(VQmtShape& shape, VQmtGeometry& geometry)
{
    VQmt* stream = mStream;
    // A shape record without a block is accepted, and the shape is left as it was created.
    if (!stream->FieldReadBlockBegin())
        return true;
    std::vector<int> indexes;
    std::vector<double> moves;
    std::vector<double> normalMoves;
    qmt6::ReadNamedInts(stream, "Indexes", indexes);
    const bool hasVertices = qmt6::ReadNamedDoubles(stream, "Vertices", moves);
    const bool mesh = geometry.GetAttributeType() == VQmtNodeAttribute::eMesh;
    const bool hasNormals = mesh && qmt6::ReadNamedDoubles(stream, "Normals", normalMoves);
    stream->FieldReadBlockEnd();

    // Every index must name a point, and no difference may lack its index.
    const int count = geometry.GetControlPointsCount();
    // All indices are checked before the shape is changed, because they are used below without a
    // further test to address the points.
    for (int index : indexes) {
        if (index < 0 || index >= count)
            return false;
    }
    // Three values make one difference, and a remainder is dropped: 7 values count as 2
    // differences. Fewer differences than indices are allowed, and the indices left over move
    // nothing.
    if (moves.size() / 3 > indexes.size() || normalMoves.size() / 3 > indexes.size())
        return false;

    // The file holds differences, so the shape starts as a copy of the geometry's points. A point
    // (2, 3, 4) with the difference (0, 1, 0) becomes (2, 4, 4) and keeps its fourth value. An
    // index given twice adds both differences.
    if (hasVertices) {
        shape.InitControlPoints(count);
        VQmtVector4* points = shape.GetControlPoints();
        const VQmtVector4* base = geometry.GetControlPoints();
        for (int i = 0; points != nullptr && base != nullptr && i < count; ++i)
            points[i] = base[i];
        for (size_t e = 0; points != nullptr && e < moves.size() / 3; ++e) {
            VQmtVector4& point = points[indexes[e]];
            point = VQmtVector4(point[0] + moves[3 * e], point[1] + moves[3 * e + 1], point[2] + moves[3 * e + 2],
                                point[3]);
        }
    }

    const VQmtLayer* geometryLayer = geometry.GetLayer(0);
    const VQmtLayerElementNormal* source = geometryLayer != nullptr ? geometryLayer->GetNormals() : nullptr;
    if (!mesh || source == nullptr)
        return true;
    // The shape's normals are the geometry's, laid out the same way, moved
    // by the differences of the points that move.
    if (shape.GetLayer(0) == nullptr)
        shape.CreateLayer();
    VQmtLayer* layer = shape.GetLayer(0);
    VQmtLayerElementNormal* normals = layer->GetNormals();
    if (normals == nullptr) {
        normals = VQmtLayerElementNormal::Create(&shape, "");
        layer->SetNormals(normals);
    }
    normals->SetMappingMode(source->GetMappingMode());
    normals->SetReferenceMode(source->GetReferenceMode());
    normals->GetDirectArray() = source->GetDirectArray();
    normals->GetIndexArray() = source->GetIndexArray();
    VQmtLayerElementArrayTemplate<VQmtVector4>& direct = normals->GetDirectArray();
    // Without differences the copied normals stay equal to those of the geometry.
    if (!hasNormals || direct.GetCount() == 0)
        return true;
    const qmt6::NormalItemOfPoint itemOf(geometry, *source);
    for (size_t e = 0; e < normalMoves.size() / 3; ++e) {
        // The differences are given per point, while the normals may be laid out otherwise, so the
        // point's index is first turned into the index of its normal. A point without a usable one
        // is skipped.
        const int item = itemOf(indexes[e]);
        if (item < 0 || item >= direct.GetCount())
            continue;
        const VQmtVector4 normal = direct.GetAt(item);
        direct.SetAt(item, VQmtVector4(normal[0] + normalMoves[3 * e], normal[1] + normalMoves[3 * e + 1],
                                       normal[2] + normalMoves[3 * e + 2], normal[3]));
    }
    return true;
}

// ---- Weighted maps ----------------------------------------------------------------------

bool GeometryRecordReader::ReadWeightedMap(VQmtGeometryWeightedMap& map)
{
    VQmt* stream = mStream;
    stream->FieldReadI("Version", 0);
    // Both counts are needed to check the relations, so a map where one is missing, zero or
    // negative is refused at once.
    const int sources = stream->FieldReadI("SourceCount", 0);
    const int destinations = stream->FieldReadI("DestinationCount", 0);
    if (sources <= 0 || destinations <= 0)
        return false;
    // Relations are read first: counts from the file size nothing until
    // the records show them to be real.
    struct Relation
    {
        int mSource;
        int mDestination;
        double mWeight;
    };
    std::vector<Relation> relations;
    const auto refuse = [this]() {
        Report("A \"GeometryWeightedMap\" whose relations do not fit its counts was passed over.");
        return false;
    };
    for (int i = 0; i < sources && stream->FieldReadBegin("IndexMapping"); ++i) {
        std::vector<double> values;
        qmt6::ReadRecordDoubles(stream, values);
        stream->FieldReadEnd();
        if (values.size() < 2)
            return refuse();
        const double source = values[0];
        const double n = values[1];
        // A record is a source, a number n, then n pairs of destination and weight: 3, 2, 0, 0.25,
        // 7, 0.75 gives source 3 the weights 0.25 for 0 and 0.75 for 7. The numbers are compared
        // as doubles before any cast, which also refuses values that are not numbers. The size
        // test above keeps size() - 2 from wrapping.
        if (!(source >= 0 && source < sources) || !(n >= 0 && n * 2 <= static_cast<double>(values.size() - 2)))
            return refuse();
        for (size_t j = 0; j < static_cast<size_t>(n); ++j) {
            const double destination = values[2 + 2 * j];
            if (!(destination >= 0 && destination < destinations))
                return refuse();
            relations.push_back({static_cast<int>(source), static_cast<int>(destination), values[3 + 2 * j]});
        }
    }
    // Large counts need relations to back them: 1500000 sources and 500000 destinations make
    // 2000000, which takes at least 500000 relations. Sums up to 1048576 pass without this.
    if (static_cast<long long>(sources) + destinations > GrrkMaxUnfilledPoints &&
        static_cast<long long>(sources) + destinations > static_cast<long long>(relations.size()) * 4)
        return refuse();
    std::unique_ptr<VQmtWeightedMapping> mapping(new VQmtWeightedMapping(sources, destinations));
    for (const Relation& relation : relations)
        mapping->Add(relation.mSource, relation.mDestination, relation.mWeight);
    // The map takes over the new mapping and hands back the one it held, which is deleted here.
    delete map.SetValues(mapping.release());
    return true;
}
