/*
 * Turns one geometry element into a VColladaGeometry and files it in the parser's shared model.
 * ReadGeometry fills a local record and hands its mesh to ReadMesh, which reads the per-vertex
 * data first and then each group of faces, since ReadPrimitive checks its indices against the
 * positions and sources loaded by then. Sources are loaded on demand and kept by id, so inputs
 * that share one read it once. A broken mesh reports an error and returns false with nothing
 * filed; wrong face counts, cut faces and polygons that are too small only cause warnings.
 */
#include "vqmtio/collada/VColladaGeometryReader.h"

#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace ColladaTree;

VColladaGeometryReader::VColladaGeometryReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

// Accepts exactly one mesh. The record stays local until all children have been read, so a failure
// at any point leaves mModel as it was.
bool VColladaGeometryReader::ReadGeometry(xmlNode* element)
{
    VColladaGeometry geometry;
    geometry.mId = mParser.Key(Attribute(element, "id"));
    bool read = false;
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "mesh")) {
            if (read) {
                mParser.Error("more than one mesh defined for library " + geometry.mId);
                return false;
            }
            if (!ReadMesh(child, geometry))
                return false;
            read = true;
        } else if (IsSkipped(child)) {
            // Skipped: the geometry's own asset and extras.
        } else if (Is(child, "convex_mesh") || Is(child, "spline")) {
            // Returning true without filing the record lets the caller go on: an unsupported kind
            // of geometry is a warning, not a failed read.
            mParser.WarnOnce(Tag(child), "<" + Tag(child) + "> geometry is not read; geometry " + geometry.mId + " is left out.");
            return true;
        } else {
            mParser.Error("Unrecognized geometry element: " + Tag(child));
            return false;
        }
    }
    // Reached without a mesh when the element is empty or holds only skipped children.
    if (!read) {
        mParser.Error("no mesh found for library " + geometry.mId);
        return false;
    }
    // A mesh written in another unit or up axis is brought into the document's.
    const VColladaFrameChange change = mParser.FrameChange(element);
    // This has to follow ReadMesh and come before the record is filed: Geometry rewrites
    // positions, normals and loaded sources in place, so it must run once, over all of them.
    if (!change.IsIdentity())
        change.Geometry(geometry);
    mModel.mGeometries.push_back(std::move(geometry));
    // The id is taken from the stored record, because geometry has been moved from.
    mModel.IndexLast(mModel.mGeometryIndex, mModel.mGeometries.back().mId, mModel.mGeometries.size());
    return true;
}

// Loads the source with this id into geometry.mSources, unless an earlier input already did.
// Callers may therefore ask for the same id for every primitive that uses it.
bool VColladaGeometryReader::ReadMeshSource(xmlNode* mesh, const std::string& id, VColladaGeometry& geometry)
{
    if (geometry.mSources.count(id) != 0)
        return true;
    xmlNode* source = findChildById(mesh, id.c_str());
    if (source == nullptr) {
        mParser.Error("source \"#" + id + "\" not found as <source> for <input> in geometry " + geometry.mId);
        return false;
    }
    DAE_Source read;
    std::string reason;
    if (!mParser.ReadSource(source, false, read, reason)) {
        mParser.Error("reading array in <source>: #" + id + " (" + reason + ")");
        return false;
    }
    // The entry is created only after ReadSource has succeeded, so an id found in mSources by the
    // check at the top stands for a source that was read in full.
    VColladaMeshSource& out = geometry.mSources[id];
    out.mName = static_cast<const char*>(read.mName);
    out.mCount = read.mCount;
    out.mStride = read.mStride;
    out.mNumbers = std::move(read.mNumbers);
    return true;
}

// Splits the per-vertex inputs in two: POSITION, NORMAL and COLOR go straight into the geometry's
// own arrays, while any other semantic is kept in mVertexInputs for ReadPrimitive to merge into
// each primitive.
bool VColladaGeometryReader::ReadVertices(xmlNode* mesh, VColladaGeometry& geometry, std::string& verticesId)
{
    xmlNode* vertices = findChildByType(mesh, "vertices");
    if (vertices == nullptr) {
        mParser.Error("<vertex> node not found");
        return false;
    }
    verticesId = Attribute(vertices, "id");
    for (xmlNode* input : Elements(vertices)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const std::string source = Attribute(input, "source");
        if (semantic != "POSITION" && semantic != "NORMAL" && semantic != "COLOR") {
            // Any other per-vertex input is read by each primitive through
            // its VERTEX index, as its own inputs are.
            VColladaInput read;
            read.mSemantic = semantic;
            read.mSource = mParser.LocalId(source);
            const std::string set = Attribute(input, "set");
            const char* cursor = set.c_str();
            read.mSet = strtoint(&cursor);
            if (read.mSet < 0) {
                mParser.Error("input set " + set + " out of range in <vertices> of geometry " + geometry.mId);
                return false;
            }
            // Only texture coordinates have their numbers loaded here. An input of another
            // semantic is recorded with its source id alone, and ReadPrimitive does not check its
            // indices unless something else loads that source.
            if (semantic == "TEXCOORD" || semantic == "UV") {
                if (!ReadMeshSource(mesh, read.mSource, geometry))
                    return false;
            }
            geometry.mVertexInputs.push_back(read);
            continue;
        }
        // These sources bypass ReadMeshSource and mSources. If a primitive names the same normals
        // as an input of its own, it gets a separate copy there, and the frame change turns each
        // copy once.
        xmlNode* element = findChildById(mesh, mParser.LocalId(source).c_str());
        if (element == nullptr) {
            mParser.Error("source " + source + " not source in vertices input");
            return false;
        }
        DAE_Source read;
        std::string reason;
        if (!mParser.ReadSource(element, false, read, reason)) {
            mParser.Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        if (semantic == "POSITION") {
            DAE_SourceVectors(read, geometry.mPositions);
        } else if (semantic == "NORMAL") {
            DAE_SourceVectors(read, geometry.mNormals);
        } else if (!DAE_SourceColors(read, geometry.mColors)) {
            mParser.Error("reading array in <source>: " + source + " (colours need 3 or 4 values each)");
            return false;
        }
    }
    return true;
}

// Groups are read kind by kind, not in document order: a mesh that lists triangles before a
// polylist has the polylist first in mPrimitives. A mesh without any groups still succeeds, with
// its vertex data alone.
bool VColladaGeometryReader::ReadMesh(xmlNode* mesh, VColladaGeometry& geometry)
{
    std::string verticesId;
    if (!ReadVertices(mesh, geometry, verticesId))
        return false;
    for (const char* kind : {"polygons", "polylist", "triangles", "tristrips", "trifans"}) {
        std::vector<xmlNode*> groups;
        findChildrenByType(mesh, kind, groups);
        for (xmlNode* group : groups) {
            if (!ReadPrimitive(mesh, group, verticesId, geometry))
                return false;
        }
    }
    // Lines never fail the mesh; the tag serves as the key of the warning.
    for (xmlNode* child : Elements(mesh)) {
        if (Is(child, "lines") || Is(child, "linestrips"))
            mParser.WarnOnce(Tag(child), "<" + Tag(child) + "> primitives are not read: a mesh holds polygons only.");
    }
    return true;
}

// Reads one group of faces in three steps: the inputs give the layout of a corner, the index lists
// become whole polygons in mIndices and mPolygonSizes, and then the indices kept are checked. All
// kinds end in the same form, mStride indices per corner and one size per polygon.
bool VColladaGeometryReader::ReadPrimitive(xmlNode* mesh, xmlNode* element, const std::string&, VColladaGeometry& geometry)
{
    const std::string kind = Tag(element);
    const std::string where = "<" + kind + "> of geometry " + geometry.mId;
    VColladaPrimitive primitive;
    primitive.mMaterial = Attribute(element, "material");
    bool hasVertex = false;
    int largest = -1;
    bool anyInput = false;
    for (xmlNode* input : Elements(element)) {
        if (!Is(input, "input"))
            continue;
        anyInput = true;
        const int offset = DAE_GetOffset(input);
        // The upper bound keeps the stride, and with it the products of corners and stride below,
        // small: at most 1025 indices per corner.
        if (offset < 0 || offset > 1024) {
            mParser.Error("input offset " + std::to_string(offset) + " out of range in " + where);
            return false;
        }
        largest = std::max(largest, offset);
        const std::string semantic = Attribute(input, "semantic");
        if (semantic == "VERTEX") {
            // VERTEX gets no entry in mInputs; only its offset is kept, and its indices address
            // mPositions directly.
            hasVertex = true;
            primitive.mVertexOffset = offset;
            continue;
        }
        VColladaInput read;
        read.mSemantic = semantic;
        read.mSource = mParser.LocalId(Attribute(input, "source"));
        read.mOffset = offset;
        const std::string set = Attribute(input, "set");
        const char* cursor = set.c_str();
        read.mSet = strtoint(&cursor);
        // Sets need not count from 0: each number stands for a layer of its
        // own, in the order of the numbers.
        if (read.mSet < 0) {
            mParser.Error("input set " + set + " out of range in " + where);
            return false;
        }
        // Only these semantics need their numbers here. Others, such as TANGENT, keep just their
        // source id and offset.
        if (semantic == "NORMAL" || semantic == "COLOR" || semantic == "TEXCOORD" || semantic == "UV") {
            if (!ReadMeshSource(mesh, read.mSource, geometry))
                return false;
            const VColladaMeshSource& source = geometry.mSources[read.mSource];
            if (semantic == "COLOR" && source.mStride != 3 && source.mStride != 4) {
                mParser.Error("reading array in <source>: #" + read.mSource + " (colours need 3 or 4 values each)");
                return false;
            }
        }
        primitive.mInputs.push_back(read);
    }
    // A VERTEX input also guarantees that largest is at least 0, so the stride is at least 1 and
    // the divisions by it below are defined.
    if (!anyInput || !hasVertex) {
        mParser.Error("No vertices defined in mesh " + geometry.mId);
        return false;
    }
    // The per-vertex inputs of "vertices", through the VERTEX index, where
    // the primitive gives no input of the same semantic and set itself.
    for (const VColladaInput& input : geometry.mVertexInputs) {
        // Semantic and set must both match. If "vertices" gives TEXCOORD set 0 and the primitive
        // gives TEXCOORD set 1, both are kept; if the primitive gives set 0 too, its own input
        // wins.
        const bool given = std::any_of(primitive.mInputs.begin(), primitive.mInputs.end(), [&](const VColladaInput& own) {
            return own.mSemantic == input.mSemantic && own.mSet == input.mSet;
        });
        if (given)
            continue;
        VColladaInput read = input;
        read.mOffset = primitive.mVertexOffset;
        primitive.mInputs.push_back(read);
    }
    // Offsets count from 0, so a corner takes one index more than the largest offset. VERTEX at 0,
    // NORMAL at 1 and TEXCOORD at 2 make a stride of 3; two inputs at the same offset share an
    // index.
    primitive.mStride = largest + 1;
    const size_t stride = static_cast<size_t>(primitive.mStride);

    std::vector<xmlNode*> lists;
    findChildrenByType(element, "p", lists);
    std::vector<int> raw;
    std::vector<std::vector<int>> strips;
    if (kind == "polygons") {
        std::vector<xmlNode*> holes;
        findChildrenByType(element, "ph", holes);
        for (xmlNode* ph : holes) {
            // The outer polygon joins the end of lists, so it is numbered after all the plain <p>
            // polygons, wherever it stands in the document.
            if (xmlNode* outer = findChildByType(ph, "p"))
                lists.push_back(outer);
            mParser.WarnOnce("ph", "Holes of polygons (<ph>) are not read; their outer polygons are.");
        }
    }
    // What the indices hold, for the primitive's "count": whole faces (or
    // strips and fans), and those whose last corners the list cuts off.
    size_t whole = 0;
    size_t cut = 0;
    size_t unread = 0; // indices past the faces that <vcount> gives
    // Polygons of fewer than three corners make no face: they are left
    // out, said once for the primitive. number counts from 1.
    size_t small = 0;
    size_t firstSmall = 0;
    int firstCorners = 0;
    // Says whether a polygon is kept and notes the first one that is not. Callers pass a number
    // that counts the small polygons too, so the warning names the polygon by its place among the
    // whole ones read.
    auto KeepPolygon = [&](int corners, size_t number) {
        if (corners >= 3)
            return true;
        if (small++ == 0) {
            firstSmall = number;
            firstCorners = corners;
        }
        return false;
    };
    if (kind == "polylist") {
        for (xmlNode* p : lists)
            ReadIntegers(p, raw);
        std::vector<int> counts;
        if (xmlNode* vcount = findChildByType(element, "vcount"))
            ReadIntegers(vcount, counts);
        size_t total = 0; // corners of the polygons held
        size_t kept = 0;  // indices of the polygons kept, moved to the front
        bool ended = false;
        // Compacts raw in place. With stride 1, nine indices and <vcount> 4 2 3, the first polygon
        // stays at 0 to 3, the second is dropped, and the third moves from 6 to 4, which leaves
        // kept at 7 and the sizes 4 and 3.
        for (int count : counts) {
            if (count < 0) {
                mParser.Error("negative corner count in <vcount> of " + where);
                return false;
            }
            // Once the indices have run out, the loop goes on only to find negative counts, which
            // are an error wherever they stand.
            if (ended)
                continue;
            // A polygon past the indices <p> holds is left out; one it
            // holds only in part is the cut one.
            if ((total + static_cast<size_t>(count)) * stride > raw.size()) {
                ended = true;
                // With stride 2, 14 indices and <vcount> 4 4, the first polygon takes 8 and the
                // second would end at 16, so it is cut. Had the list stopped at 8, the second
                // would be missing, not cut.
                if (total * stride < raw.size())
                    ++cut;
                continue;
            }
            const size_t from = total * stride;
            total += static_cast<size_t>(count);
            ++whole;
            if (!KeepPolygon(count, whole))
                continue;
            std::copy(raw.begin() + static_cast<long>(from), raw.begin() + static_cast<long>(total * stride),
                      raw.begin() + static_cast<long>(kept));
            // kept never passes from, so a move does not overwrite the indices of polygons still
            // to come.
            kept += static_cast<size_t>(count) * stride;
            primitive.mPolygonSizes.push_back(count);
        }
        // After an early end the indices left over belong to the cut polygon and are not counted a
        // second time as unread.
        if (!ended && raw.size() > total * stride)
            unread = raw.size() - total * stride;
        raw.resize(kept);
        primitive.mIndices = std::move(raw);
        NoteFaceCount(element, where, "polygon", whole, cut, unread, counts.size());
    } else if (kind == "polygons") {
        for (xmlNode* p : lists) {
            std::vector<int> values;
            ReadIntegers(p, values);
            // Each <p> is one polygon here, so a broken list costs only that polygon. An empty <p>
            // passes this test and is then left out as a polygon of 0 corners.
            if (values.size() % stride != 0) {
                ++cut;
                continue;
            }
            ++whole;
            if (!KeepPolygon(static_cast<int>(values.size() / stride), whole))
                continue;
            primitive.mPolygonSizes.push_back(static_cast<int>(values.size() / stride));
            primitive.mIndices.insert(primitive.mIndices.end(), values.begin(), values.end());
        }
        NoteFaceCount(element, where, "polygon", whole, cut, 0, 0);
    } else if (kind == "triangles") {
        for (xmlNode* p : lists)
            ReadIntegers(p, raw);
        // All <p> lists were joined first. With stride 2 a triangle takes 6 indices, so 20 indices
        // give 3 triangles, and the last 2 are trimmed and reported as one cut triangle.
        whole = raw.size() / (stride * 3);
        cut = raw.size() % (stride * 3) != 0 ? 1 : 0;
        raw.resize(whole * stride * 3);
        primitive.mPolygonSizes.assign(whole, 3);
        primitive.mIndices = std::move(raw);
        NoteFaceCount(element, where, "triangle", whole, cut, 0, 0);
    } else {
        // Strips and fans become triangles; the count is of strips or fans.
        const bool fan = kind == "trifans";
        for (xmlNode* p : lists) {
            std::vector<int> values;
            ReadIntegers(p, values);
            // A cut last corner is left out; the strip keeps the corners
            // before it.
            if (values.size() % stride != 0)
                ++cut;
            const size_t corners = values.size() / stride;
            // Each corner from the third on closes a triangle, so a strip or fan of fewer than
            // three corners adds nothing.
            for (size_t k = 2; k < corners; ++k) {
                size_t order[3] = {k - 2, k - 1, k};
                if (fan) {
                    // A fan keeps its first corner in each triangle: corners 0 1 2 3 give 0 1 2
                    // and 0 2 3.
                    order[0] = 0;
                } else if (k % 2 == 1) {
                    // Every second triangle of a strip runs the other way round. Swapping its
                    // first two corners keeps the facing the same: 0 1 2 3 gives 0 1 2 and then 2
                    // 1 3.
                    std::swap(order[0], order[1]);
                }
                for (size_t corner : order) {
                    primitive.mIndices.insert(primitive.mIndices.end(), values.begin() + static_cast<long>(corner * stride),
                                              values.begin() + static_cast<long>((corner + 1) * stride));
                }
                primitive.mPolygonSizes.push_back(3);
            }
        }
        // Every list counts as whole here, even one with a cut corner, because the "count" of
        // strips and fans is the number of lists and not of triangles.
        NoteFaceCount(element, where, fan ? "fan" : "strip", lists.size(), cut, 0, 0);
    }
    if (small != 0) {
        mParser.Warning(where + " holds " + std::to_string(small) + (small == 1 ? " polygon" : " polygons") +
                            " of fewer than three corners (the first, polygon " + std::to_string(firstSmall) +
                            ", has " + std::to_string(firstCorners) + "), which make no face: " +
                            (small == 1 ? "it is" : "they are") + " left out.",
                        "small polygon");
    }
    // Every index against what it addresses.
    const size_t corners = primitive.mIndices.size() / stride;
    // The check runs on the indices kept, so a bad index in a polygon that was left out does no
    // harm. A single bad one among the rest fails the whole geometry.
    const long long positions = static_cast<long long>(geometry.mPositions.size());
    for (size_t c = 0; c < corners; ++c) {
        const int vertex = primitive.mIndices[c * stride + static_cast<size_t>(primitive.mVertexOffset)];
        if (vertex < 0 || vertex >= positions) {
            mParser.Error("vertex index " + std::to_string(vertex) + " past the " + std::to_string(positions) +
                  " positions in " + where);
            return false;
        }
    }
    for (const VColladaInput& input : primitive.mInputs) {
        const auto found = geometry.mSources.find(input.mSource);
        // Only a loaded source has a count to check against. A TANGENT input, for example, is
        // passed over unless another input loaded the same source.
        if (found == geometry.mSources.end())
            continue;
        const long long count = found->second.mCount;
        for (size_t c = 0; c < corners; ++c) {
            const int index = primitive.mIndices[c * stride + static_cast<size_t>(input.mOffset)];
            if (index < 0 || index >= count) {
                mParser.Error(input.mSemantic + " index " + std::to_string(index) + " past the " + std::to_string(count) +
                      " values of source #" + input.mSource + " in " + where);
                return false;
            }
        }
    }
    geometry.mPrimitives.push_back(std::move(primitive));
    return true;
}

// Compares what was read with what the document says it holds, and gives at most one warning that
// covers every difference. listed is the number of <vcount> entries, or 0 for kinds without one.
// Nothing here changes the faces.
void VColladaGeometryReader::NoteFaceCount(xmlNode* element, const std::string& where, const std::string& unit,
                                           size_t whole, size_t cut, size_t unread, size_t listed)
{
    auto counted = [](size_t n, const std::string& what) {
        return std::to_string(n) + " " + (n == 1 ? what : what == "index" ? std::string("indices") : what + "s");
    };
    // The "count" attribute, when it is one (a negative count is none,
    // said); the faces read never depend on it.
    const long long count = DAE_CountAttribute(element, "count", -1);
    const std::string fault = DAE_CountFault(element, "count");
    if (!fault.empty())
        mParser.Warning("the count \"" + fault + "\" of " + where + " is no count: the faces it holds are read.",
                        "primitive count");
    // Strips and fans are counted whole, cut corner or not; faces whole,
    // with the cut ones beside them.
    const bool strips = unit == "strip" || unit == "fan";
    const size_t held = strips ? whole : whole + cut;
    // With 5 entries in <vcount> and indices for 3 whole polygons and a cut one, held is 4 and the
    // list falls short. With 4 entries it does not, and the cut polygon alone causes the warning.
    const bool listShort = listed != 0 && listed != held;
    // A polylist's count is that of its <vcount>, whose polygons the
    // indices may then fall short of.
    const bool countDiffers = count >= 0 && static_cast<size_t>(count) != (listed != 0 ? listed : held);
    if (!countDiffers && !listShort && cut == 0 && unread == 0)
        return;
    // The sentence grows piece by piece. 3 whole polygons and a cut one, with 5 in <vcount> and a
    // count of 5, give "holds 3 polygons and a cut one of the 5 polygons its <vcount> gives; the
    // cut one is left out."
    std::string text = where + " holds " + counted(whole, unit);
    if (cut != 0 && !strips)
        text += " and " + (cut == 1 ? std::string("a cut one") : std::to_string(cut) + " cut ones");
    if (listShort)
        text += " of the " + counted(listed, unit) + " its <vcount> gives";
    if (countDiffers)
        text += (listShort ? ", and its count is " : " where its count is ") + std::to_string(count);
    std::vector<std::string> clauses;
    if (cut != 0 && !strips)
        clauses.push_back(cut == 1 ? "the cut one is left out" : "the cut ones are left out");
    if (cut != 0 && strips)
        clauses.push_back(counted(cut, unit) + (cut == 1 ? " ends" : " end") + " in a cut corner, which is left out");
    if (unread != 0)
        clauses.push_back(counted(unread, "index") + " past them " + (unread == 1 ? "is" : "are") + " not read");
    // No clause applies when only the numbers disagree, for instance 12 triangles with a count of
    // 10; the message then still says what became of the faces.
    if (clauses.empty())
        clauses.push_back("the faces it holds are read");
    for (const std::string& clause : clauses)
        text += "; " + clause;
    text += ".";
    mParser.Warning(text, "primitive count");
}
