// The element builders of the Collada writer, and what the reader's source
// reader makes of their sources.

#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// A document with a root "r" to build under; Text gives what was built.
class Tree
{
public:
    Tree()
    {
        mDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        mRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("r"));
        xmlDocSetRootElement(mDocument, mRoot);
    }
    ~Tree() { xmlFreeDoc(mDocument); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    xmlNode* Root() { return mRoot; }
    // The children of the root, unindented.
    std::string Text()
    {
        std::string text;
        for (xmlNode* child = mRoot->children; child != nullptr; child = child->next) {
            xmlBuffer* buffer = xmlBufferCreate();
            xmlNodeDump(buffer, mDocument, child, 0, 0);
            text += reinterpret_cast<const char*>(xmlBufferContent(buffer));
            xmlBufferFree(buffer);
        }
        return text;
    }

private:
    xmlDoc* mDocument;
    xmlNode* mRoot;
};
} // namespace

TEST(ColladaWriteUtilities, NumbersAreFixedWithSixDecimalsAndAlwaysFinite)
{
    const struct
    {
        double mValue;
        const char* mText;
    } cases[] = {{1.0, "1.000000"},
                 {0.5, "0.500000"},
                 {-2.25, "-2.250000"},
                 {0.0000001, "0.000000"},
                 {-0.0, "0.000000"},
                 {-0.0000001, "0.000000"},
                 {-0.000001, "-0.000001"},
                 {1234567.0, "1234567.000000"},
                 {std::numeric_limits<double>::quiet_NaN(), "0.000000"},
                 {std::numeric_limits<double>::infinity(), "0.000000"},
                 {-std::numeric_limits<double>::infinity(), "0.000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(DAE_NumberText(c.mValue), c.mText);
    }
}

TEST(ColladaWriteUtilities, ParametersAndInputsCarryTheirAttributesInOrder)
{
    Tree tree;
    DAE_AddParameter(tree.Root(), "diffuse", qmtVectorTemplate3<double>(1.0, 0.5, 0.0));
    DAE_AddParameter(tree.Root(), "shininess", 20.0);
    DAE_AddParameter(tree.Root(), "emission", VQmtColor(0.25, 0.5, 1.0, 0.75));
    DAE_AddParameter(tree.Root(), "axis", VQmtVector4(1.0, 2.0, 3.0, 4.0));
    EXPECT_EQ(tree.Text(), "<diffuse><color sid=\"diffuse\">1.000000 0.500000 0.000000 1.000000</color></diffuse>"
                           "<shininess><float sid=\"shininess\">20.000000</float></shininess>"
                           "<emission><color sid=\"emission\">0.250000 0.500000 1.000000 0.750000</color></emission>"
                           "<axis><float3 sid=\"axis\">1.000000 2.000000 3.000000</float3></axis>");
    Tree inputs;
    DAE_AddInput14(inputs.Root(), "VERTEX", "box-lib-Vertex", 0, -1);
    DAE_AddInput14(inputs.Root(), "TEXCOORD", "box-lib-UV", 2, 1);
    DAE_AddInput14(inputs.Root(), "POSITION", "box-lib-Position", -1, -1);
    DAE_AddInput14(inputs.Root(), "JOINT", nullptr, -1, -1);
    EXPECT_EQ(inputs.Text(), "<input semantic=\"VERTEX\" offset=\"0\" source=\"#box-lib-Vertex\"/>"
                             "<input semantic=\"TEXCOORD\" offset=\"2\" set=\"1\" source=\"#box-lib-UV\"/>"
                             "<input semantic=\"POSITION\" source=\"#box-lib-Position\"/>"
                             "<input semantic=\"JOINT\"/>");
    Tree accessors;
    DAE_ExportAccessor14(accessors.Root(), "#a-array", 4, 1, "", "float");
    DAE_ExportAccessor14(accessors.Root(), "#b-array", 2, 16, "TRANSFORM", "float4x4");
    EXPECT_EQ(accessors.Text(), "<accessor source=\"#a-array\" count=\"4\"><param type=\"float\"/></accessor>"
                                "<accessor source=\"#b-array\" count=\"2\" stride=\"16\"><param name=\"TRANSFORM\" "
                                "type=\"float4x4\"/></accessor>");
}

TEST(ColladaWriteUtilities, ArraysBreakTheirLinesAsTheyShould)
{
    Tree empty;
    DAE_ExportArray(empty.Root(), "e", std::vector<double>{});
    EXPECT_EQ(empty.Text(), "<float_array id=\"e\" count=\"0\">\n</float_array>");

    Tree doubles;
    std::vector<double> seventeen(17, 0.0);
    seventeen[16] = 1.0;
    DAE_ExportArray(doubles.Root(), "d", seventeen);
    std::string line;
    for (int i = 0; i < 16; ++i)
        line += (i > 0 ? " " : "") + std::string("0.000000");
    EXPECT_EQ(doubles.Text(), "<float_array id=\"d\" count=\"17\">\n\n" + line + "\n1.000000</float_array>");

    Tree names;
    DAE_ExportArray(names.Root(), "n", std::vector<std::string>{"a", "b", "c"});
    EXPECT_EQ(names.Text(), "<Name_array id=\"n\" count=\"3\">\n a b c</Name_array>");
    Tree long_names;
    const std::string forty(40, 'j');
    DAE_ExportArray(long_names.Root(), "l", std::vector<std::string>{forty, forty, forty, forty});
    EXPECT_EQ(long_names.Text(), "<Name_array id=\"l\" count=\"4\">\n " + forty + "\n" + forty + " " + forty + "\n" +
                                     forty + "</Name_array>");

    Tree vectors;
    DAE_ExportArray(vectors.Root(), "v", std::vector<VQmtVector4>{VQmtVector4(1, 2, 3, 9)});
    DAE_ExportArray(vectors.Root(), "t", std::vector<VQmtVector2>{VQmtVector2(0.5, 1)});
    EXPECT_EQ(vectors.Text(), "<float_array id=\"v\" count=\"3\">\n1.000000 2.000000 3.000000\n</float_array>"
                              "<float_array id=\"t\" count=\"2\">\n0.500000 1.000000\n</float_array>");
}

TEST(ColladaWriteUtilities, SourcesReadBackThroughTheSourceReader)
{
    Tree tree;
    std::vector<double> values(30);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.25 * static_cast<double>(i);
    xmlNode* numbers = DAE_ExportSource14(tree.Root(), "n", std::vector<std::string>{"X", "Y", "Z"}, values, true);
    xmlNode* accessor = getSourceAccessor(numbers);
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(std::string(DAE_GetProperty(accessor, "count")), "10");
    EXPECT_EQ(std::string(DAE_GetProperty(accessor, "stride")), "3");
    DAE_Source read;
    std::string reason;
    ASSERT_TRUE(DAE_ReadSource(numbers, false, read, reason)) << reason;
    EXPECT_EQ(read.mNumbers, values);

    xmlNode* names =
        DAE_ExportSource14(tree.Root(), "j", std::vector<std::string>{"hip", "knee"}, "name", true);
    ASSERT_TRUE(DAE_ReadSource(names, true, read, reason)) << reason;
    EXPECT_EQ(read.mNames, (std::vector<std::string>{"hip", "knee"}));

    xmlNode* colours = DAE_ExportSource14(tree.Root(), "c", std::vector<VQmtColor>{VQmtColor(1, 0.5, 0, 0.25)});
    ASSERT_TRUE(DAE_ReadSource(colours, false, read, reason)) << reason;
    std::vector<VQmtColor> colourValues;
    ASSERT_TRUE(DAE_SourceColors(read, colourValues));
    EXPECT_EQ(colourValues[0].mAlpha, 0.25);

    VQmtXMatrix matrix;
    matrix.SetT(VQmtVector4(5, 6, 7, 1));
    xmlNode* matrices = DAE_ExportSource14(tree.Root(), "m", std::vector<VQmtXMatrix>{matrix, matrix});
    ASSERT_TRUE(DAE_ReadSource(matrices, false, read, reason)) << reason;
    std::vector<VQmtXMatrix> readMatrices;
    ASSERT_TRUE(DAE_SourceMatrices(read, readMatrices));
    ASSERT_EQ(readMatrices.size(), 2u);
    EXPECT_EQ(readMatrices[1].Get(3, 1), 6.0);

    // A matrix as Collada writes it: the translation in the fourth column.
    EXPECT_EQ(matrixToString(matrix), "1.000000 0.000000 0.000000 5.000000 0.000000 1.000000 0.000000 6.000000 "
                                      "0.000000 0.000000 1.000000 7.000000 0.000000 0.000000 0.000000 1.000000\n");
}
