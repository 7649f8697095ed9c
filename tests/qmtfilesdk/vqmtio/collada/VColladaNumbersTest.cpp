// Numbers of a Collada document: one of a number array or a parameter that
// is too large for the reader's floats, or a word that is no number, refuses
// the document with its text and element; INF and NaN, which XML Schema
// writes for doubles, are kept as written with one warning.

#include "ColladaFixture.h"
#include "scene/geometry/VQmtMesh.h"

#include <cmath>
#include <string>

namespace colladanumbers {

// Splices one number text at a time into a small Collada document, reads it through the fixture,
// and checks the outcome. One builder puts the text inside a float array, the other in a parameter
// element. The tests then look at the result of ReadText, at the fixture's error and messages,
// and, for values that are kept, at the mesh reached through node "n". Both builders name that
// node "n", so lookups depend on it.
class ColladaNumbers : public ColladaFixture
{
protected:
    // A triangle whose second position's y is the number, under node "n".
    static std::string TriangleWith(const std::string& number)
    {
        // The array reads "0 0 0 1 <number> 0 0 1 0", so the number is its fifth value. That is
        // the 5 in the expected messages, and control point 1, component 1 in the mesh.
        return ColladaFixture::Document(
            "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 "
            "1 " +
                number +
                " 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"/>"
                "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
                "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"
                "</mesh></geometry></library_geometries>",
            "<node id=\"n\"><instance_geometry url=\"#g\"/></node>");
    }

    // A point light whose intensity (a parameter read alone) is the number.
    static std::string LightWith(const std::string& number)
    {
        // The intensity sits in a second technique, of profile HOXA, beside the common one that
        // holds the colour.
        return ColladaFixture::Document("<library_lights><light id=\"l\"><technique_common><point><color>1 1 1</color>"
                                        "</point></technique_common><technique profile=\"HOXA\"><intensity>" +
                                            number + "</intensity></technique></light></library_lights>",
                                        "<node id=\"n\"><instance_light url=\"#l\"/></node>");
    }
};

} // namespace colladanumbers

using colladanumbers::ColladaNumbers;

TEST_F(ColladaNumbers, ANumberOfAnArrayThatIsNoValueRefusesTheDocumentWithItsText)
{
    struct Case
    {
        const char* mNumber;
        const char* mReason; // empty: read
    };
    // 1e309 is beyond even a double, while 1e39 fits a double but exceeds a float's maximum of
    // about 3.4e38. 1e-400 is too small rather than too large and must be read. 12abc is refused
    // whole, although it starts with digits.
    const Case cases[] = {
        {"1e309", "the number \"1e309\" is too large for a float, value 5 of the array"},
        {"-1e999", "the number \"-1e999\" is too large for a float, value 5 of the array"},
        {"1e39", "the number \"1e39\" is too large for a float, value 5 of the array"},
        {"12abc", "\"12abc\" is not a number, value 5 of the array"},
        {"abc", "\"abc\" is not a number, value 5 of the array"},
        {"0x10", "\"0x10\" is not a number, value 5 of the array"},
        {"1e-400", ""},
        {"+2.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mNumber);
        const bool read = ReadText(TriangleWith(c.mNumber));
        EXPECT_EQ(read, std::string(c.mReason).empty()) << messages;
        if (!read) {
            EXPECT_NE(error.find(c.mReason), std::string::npos) << error;
            EXPECT_NE(error.find("#p"), std::string::npos) << "the source is named: " << error;
        }
    }
}

TEST_F(ColladaNumbers, InfinitiesAndNaNsOfAnArrayAreKeptWithOneWarning)
{
    for (const char* number : {"NaN", "INF", "-INF", "nan", "-infinity"}) {
        SCOPED_TRACE(number);
        // Each number gets a fresh scene, so the node "n" looked up below is not one left by the
        // number before. The member must be set again, as the old pointer is dead after Destroy.
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(TriangleWith(number))) << messages;
        const std::string warning = std::string("numbers that are not finite are kept as written (the first is \"") +
                                    number + "\" in <float_array id=\"pa\">)";
        EXPECT_NE(messages.find(warning), std::string::npos) << messages;
        ASSERT_NE(Find("n"), nullptr);
        VQmtMesh* mesh = Find("n")->GetMesh();
        ASSERT_NE(mesh, nullptr);
        const double y = mesh->GetControlPoints()[1][1];
        const std::string text = number;
        // A letter a tells the two kinds apart: "NaN" and "nan" have one, "INF" and "-infinity" do
        // not. NaN needs isnan because it compares unequal even to itself.
        if (text.find("a") != std::string::npos || text.find("A") != std::string::npos)
            EXPECT_TRUE(std::isnan(y)) << y;
        else
            EXPECT_EQ(y, text[0] == '-' ? -INFINITY : INFINITY);
        EXPECT_EQ(mesh->GetControlPoints()[1][0], 1.0) << "the other coordinates stay";
        EXPECT_EQ(mesh->GetControlPoints()[1][2], 0.0);
    }
}

TEST_F(ColladaNumbers, AParameterThatIsNoValueRefusesTheDocumentWithItsElement)
{
    // An ordinary value is read first, which shows that the document around it is accepted and
    // that the refusals below come from the number.
    EXPECT_TRUE(ReadText(LightWith("75"))) << messages;
    for (const char* number : {"1e309", "x7"}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(ReadText(LightWith(number)));
        EXPECT_NE(error.find(std::string("\"") + number + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("<intensity> of <light id=\"l\">"), std::string::npos) << error;
    }
}
