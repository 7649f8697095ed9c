// Counts that a document states and its content does not match, as valid
// files of other writers have them: an array longer than its count reads
// its first count values, an effect parameter whose colour or number
// cannot be read keeps its default, and a primitive reads the faces its
// indices hold. Each reads the rest of the document, with one warning that
// names the element and both counts.

#include "ColladaFixture.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <string>

namespace {

class ColladaPeerCounts : public ColladaFixture
{
protected:
    bool Contains(const std::string& text) const { return messages.find(text) != std::string::npos; }

    size_t Occurrences(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = messages.find(text); at != std::string::npos; at = messages.find(text, at + 1))
            ++n;
        return n;
    }

    int Faces(const char* node)
    {
        VQmtNode* found = Find(node);
        return found != nullptr && found->GetMesh() != nullptr ? found->GetMesh()->GetPolygonCount() : -1;
    }
};

} // namespace

// The fixture's positions say 12 of their 15 values, its normals 3 of 6:
// the quad reads the first four points, and each array gets one warning,
// folded into one line of the report.
TEST_F(ColladaPeerCounts, ArraysLongerThanTheirCountReadTheirFirstValues)
{
    ASSERT_TRUE(Read(Fixture("counts/long_arrays.dae"))) << error << messages;
    VQmtNode* quad = Find("quad");
    ASSERT_NE(quad, nullptr);
    VQmtMesh* mesh = quad->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetControlPoints()[3][1], 3.0);
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_TRUE(Contains("Warning: <float_array id=\"quad-pa\"> holds 15 values where its count is 12: its first 12 "
                         "are read. (the first of 2 such warnings)"))
        << messages;
    EXPECT_EQ(Occurrences("Warning:"), 1u) << messages;
}

// A colour of one number in the shininess, as some writers give it, or a
// colour or number of another count anywhere in an effect: the parameter
// keeps its default, the others are read, one warning names the effect and
// the parameter.
TEST_F(ColladaPeerCounts, EffectParametersThatCannotBeReadKeepTheirDefaults)
{
    VQmtSurfacePhong* plain = VQmtSurfacePhong::Create(manager, "plain");
    const double defaultShininess = plain->Shininess.Get();
    const auto defaultDiffuse = plain->DiffuseColor.Get();
    plain->Destroy();

    ASSERT_TRUE(Read(Fixture("counts/effect_counts.dae"))) << error << messages;
    VQmtNode* tri = Find("tri");
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(tri->GetMaterialCount(), 1);
    VQmtSurfacePhong* paint = dynamic_cast<VQmtSurfacePhong*>(tri->GetMaterial(0));
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->Shininess.Get(), defaultShininess);
    EXPECT_NEAR(paint->DiffuseColor.Get()[0], 0.8, 1e-6);
    EXPECT_NEAR(paint->SpecularColor.Get()[1], 0.5, 1e-6);
    EXPECT_TRUE(Contains("Warning: <color> of <effect id=\"paint-fx\"> holds 1 number where it takes 3 or 4: "
                         "<shininess> of effect paint-fx is left at its default."))
        << messages;

    const struct
    {
        const char* parameter; // the parameter's element, with its value
        const char* warning;
    } cases[] = {
        {"<diffuse><color>1 0</color></diffuse>", "<color> of <effect id=\"fx\"> holds 2 numbers where it takes 3 or 4: "
                                                  "<diffuse> of effect fx is left at its default."},
        {"<diffuse><color>1 0 0 1 0</color></diffuse>", "holds 5 numbers where it takes 3 or 4"},
        {"<diffuse><color>1 x 0</color></diffuse>", "<diffuse> of effect fx is left at its default."},
        {"<shininess><float>20 30</float></shininess>", "<float> of <effect id=\"fx\"> holds 2 numbers where it takes "
                                                        "1: <shininess> of effect fx is left at its default."},
        {"<shininess><float>1e99</float></shininess>", "<shininess> of effect fx is left at its default."},
        {"<shininess><float>abc</float></shininess>", "<shininess> of effect fx is left at its default."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        scene->Clear();
        const std::string effect = "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><phong>" +
                                   std::string(c.parameter) +
                                   "<specular><color>0.5 0.5 0.5 1</color></specular></phong></technique>"
                                   "</profile_COMMON></effect></library_effects><library_materials><material "
                                   "id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>";
        const std::string geometry = "<library_geometries>" + Triangle("g", "triangles", "0 1 2", " material=\"m\"") +
                                     "</library_geometries>";
        ASSERT_TRUE(ReadText(Document(effect + geometry,
                                      "<node id=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                                      "<instance_material symbol=\"m\" target=\"#mat\"/></technique_common>"
                                      "</bind_material></instance_geometry></node>")))
            << error << messages;
        EXPECT_TRUE(Contains(c.warning)) << messages;
        ASSERT_EQ(Find("n")->GetMaterialCount(), 1);
        VQmtSurfacePhong* read = dynamic_cast<VQmtSurfacePhong*>(Find("n")->GetMaterial(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Shininess.Get(), defaultShininess);
        EXPECT_EQ(read->DiffuseColor.Get()[1], defaultDiffuse[1]);
        EXPECT_NEAR(read->SpecularColor.Get()[0], 0.5, 1e-6);
    }
}

// A primitive reads the faces its indices hold, whatever its count says;
// a face whose last corners are cut off is left out and counted. The
// geometry's three points are indices 0 to 2.
TEST_F(ColladaPeerCounts, PrimitivesReadTheFacesTheirIndicesHold)
{
    // A second VERTEX input makes two indices a corner (the last one read names the point).
    const std::string twoIndices = "><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"1\"/";
    const struct
    {
        std::string primitive;
        std::string p;
        std::string extra; // attributes and elements before the inputs
        int faces;
        std::string warning; // empty: none
    } cases[] = {
        {"triangles", "0 1 2", " count=\"2\"", 1,
         "<triangles> of geometry g holds 1 triangle where its count is 2; the faces it holds are read."},
        {"triangles", "0 1 2 2 1 0", " count=\"1\"", 2, "holds 2 triangles where its count is 1;"},
        {"triangles", "0 1 2 0 1", " count=\"2\"", 1,
         "<triangles> of geometry g holds 1 triangle and a cut one; the cut one is left out."},
        {"triangles", "0 1", "", 0, "holds 0 triangles and a cut one; the cut one is left out."},
        {"triangles", "0 1 2", " count=\"1\"", 1, ""},
        {"polylist", "0 1 2 2 1 0", " count=\"1\"><vcount>3 3</vcount", 2,
         "<polylist> of geometry g holds 2 polygons where its count is 1;"},
        {"polylist", "0 1 2 2", " count=\"2\"><vcount>3 3</vcount", 1,
         "holds 1 polygon and a cut one; the cut one is left out."},
        {"polylist", "0 1 2", " count=\"3\"><vcount>3 3 3</vcount", 1,
         "holds 1 polygon of the 3 polygons its <vcount> gives; the faces it holds are read."},
        {"polylist", "0 1 2 2 1 0", " count=\"2\"><vcount>3</vcount", 1,
         "<polylist> of geometry g holds 1 polygon where its count is 2; 3 indices past them are not read."},
        {"polylist", "0 1 2 0", " count=\"1\"><vcount>3</vcount", 1, "holds 1 polygon; 1 index past them is not read."},
        {"polylist", "0 1 2", " count=\"1\"><vcount>3</vcount", 1, ""},
        {"polygons", "0 1 2</p><p>2 1 0", " count=\"1\"", 2, "<polygons> of geometry g holds 2 polygons where its "
                                                                  "count is 1;"},
        {"polygons", "0 0 1 1 2 2</p><p>0 0 1", " count=\"2\"" + twoIndices, 1,
         "<polygons> of geometry g holds 1 polygon and a cut one; the cut one is left out."},
        {"tristrips", "0 1 2", " count=\"2\"", 1, "<tristrips> of geometry g holds 1 strip where its count is 2;"},
        {"tristrips", "0 0 1 1 2 2 0", " count=\"1\"" + twoIndices, 1,
         "holds 1 strip; 1 strip ends in a cut corner, which is left out."},
        {"trifans", "0 1 2</p><p>0 1 2", " count=\"1\"", 2, "<trifans> of geometry g holds 2 fans where its count is 1;"},
        {"trifans", "0 1 2", " count=\"1\"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primitive + c.extra + " <p>" + c.p);
        scene->Clear();
        ASSERT_TRUE(ReadText(Document("<library_geometries>" + Triangle("g", c.primitive, c.p, c.extra) +
                                          "</library_geometries>",
                                      "<node id=\"n\"><instance_geometry url=\"#g\"/></node>")))
            << error << messages;
        EXPECT_EQ(Faces("n"), c.faces);
        if (c.warning.empty())
            EXPECT_EQ(messages, "");
        else
            EXPECT_EQ(Occurrences(c.warning), 1u) << messages;
    }
}

// Two primitives of another count make one line of the report.
TEST_F(ColladaPeerCounts, CountWarningsFoldIntoOneLine)
{
    ASSERT_TRUE(Read(Fixture("counts/primitive_counts.dae"))) << error << messages;
    EXPECT_EQ(Faces("few"), 1);
    EXPECT_EQ(Faces("many"), 2);
    EXPECT_EQ(Faces("listed"), 2);
    EXPECT_EQ(Faces("cut"), 1);
    EXPECT_TRUE(Contains("Warning: <triangles> of geometry few-mesh holds 1 triangle where its count is 2; the faces it "
                         "holds are read. (the first of 4 such warnings)"))
        << messages;
    EXPECT_EQ(Occurrences("Warning:"), 1u) << messages;
}

// A count that is none ("abc", "-1") reads as what the content holds, and a
// polygon of fewer than three corners (a <vcount> of 0 or 2) is left out:
// each with a warning that names the element and what was read instead.
TEST_F(ColladaPeerCounts, CountsThatAreNoneAndPolygonsOfNoAreaAreSaid)
{
    ASSERT_TRUE(Read(Fixture("counts/no_counts.dae"))) << error << messages;
    const struct
    {
        const char* node;
        int faces;
        int points;
        const char* warning;
    } cases[] = {
        {"word", 2, 5, "Warning: the count \"abc\" of <polylist> of geometry word-mesh is no count: the faces it holds "
                       "are read."},
        {"array", 2, 5, "Warning: the count \"-1\" of <float_array id=\"array-pa\"> is no count: the 15 it holds are "
                        "read."},
        {"accessor", 2, 5, "Warning: the count \"abc\" of the accessor of <float_array id=\"accessor-pa\"> is no "
                           "count: the 5 elements of the array are read."},
        {"zero", 2, 5, "Warning: <polylist> of geometry zero-mesh holds 1 polygon of fewer than three corners (the "
                       "first, polygon 2, has 0), which make no face: it is left out. (the first of 2 such warnings)"},
        {"two", 1, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(Faces(c.node), c.faces);
        ASSERT_NE(Find(c.node)->GetMesh(), nullptr);
        EXPECT_EQ(Find(c.node)->GetMesh()->GetControlPointsCount(), c.points);
        if (*c.warning != '\0') {
            EXPECT_EQ(Occurrences(c.warning), 1u) << messages;
        }
    }
    // "zero" keeps its quad and its triangle, in order.
    VQmtMesh* zero = Find("zero")->GetMesh();
    EXPECT_EQ(zero->GetPolygonSize(0), 4);
    EXPECT_EQ(zero->GetPolygonSize(1), 3);
    EXPECT_EQ(zero->GetPolygonVertex(1, 2), 4);
    EXPECT_EQ(Occurrences("Warning:"), 4u) << messages;
    EXPECT_FALSE(Contains("ERROR")) << messages;
}

// A polylist of polygons of no corner only reads as a mesh without faces,
// said, where it could not be made before.
TEST_F(ColladaPeerCounts, APolylistOfOnlyEmptyPolygonsReadsWithoutFaces)
{
    ASSERT_TRUE(ReadText(Document("<library_geometries>" +
                                      Triangle("box", "polylist", "", " count=\"1\"><vcount>0</vcount") +
                                      "</library_geometries>",
                                  "<node id=\"n\"><instance_geometry url=\"#box\"/></node>")))
        << error << messages;
    EXPECT_EQ(Faces("n"), 0);
    EXPECT_TRUE(Contains("holds 1 polygon of fewer than three corners (the first, polygon 1, has 0)")) << messages;
}
