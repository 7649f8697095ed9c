// The element builders of the Collada writer, and what the reader's source
// reader makes of their sources.

#include "vqmtio/collada/VColladaRawText.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <string>

namespace {
// A document with a root "r" to build under; Text gives what was built.
class Tree
{
public:
    // Setting the root element hands the node to the document, so freeing the document in the
    // destructor frees the root and everything built below it.
    Tree()
    {
        mDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        mRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("r"));
        xmlDocSetRootElement(mDocument, mRoot);
    }
    ~Tree() { xmlFreeDoc(mDocument); }
    // A copy would hold the same document pointer and free it a second time.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The pointer belongs to the tree and is valid only as long as the tree lives; the builders
    // add their elements below it.
    xmlNode* Root() { return mRoot; }
    // The children of the root, unindented.
    std::string Text()
    {
        std::string text;
        for (xmlNode* child = mRoot->children; child != nullptr; child = child->next) {
            xmlBuffer* buffer = xmlBufferCreate();
            // With level 0 and format 0 libxml2 adds no white space of its own, so each line break
            // in the result was put there by the builder under test. The root's own tag is left
            // out because only its children are dumped.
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

// Writes values through DAE_NumberText and compares the whole text, so the number of decimals, the
// sign and the handling of values that are not finite are all fixed.
TEST(ColladaWriteUtilities, NumbersAreFixedWithSixDecimalsAndAlwaysFinite)
{
    // A value that rounds to zero loses its minus sign, as -0.0000001 does, while -0.000001 is
    // just large enough to keep it. NaN and both infinities become zero, since a plain decimal
    // number cannot express them.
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

// Small numbers take a shortcut through their rounded millionths: it must
// give the general conversion's text, also at and beside the exact halves
// where the rounding turns, around the shortcut's bound and far outside it.
TEST(ColladaWriteUtilities, NumbersTakeTheGeneralConversionsText)
{
    // Collada numbers are floats: one beyond them is the largest of its sign.
    const auto general = [](double value) {
        // Large enough for any double in fixed form: the largest has 309 digits before the point,
        // to which a sign, the point and six decimals are added.
        char buffer[400];
        // Only finite values are limited to the float range, with their sign kept; NaN and the
        // infinities go past this and are replaced by zero in the conversion.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            value = std::copysign(static_cast<double>(FLT_MAX), value);
        const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer),
                                                          std::isfinite(value) ? value : 0.0,
                                                          std::chars_format::fixed, 6);
        const std::string text(buffer, result.ptr);
        // The conversion keeps the sign of a tiny negative value, so the reference drops it here,
        // after rounding, when the text is known to be zero.
        return text == "-0.000000" ? std::string("0.000000") : text;
    };
    // 0.0078125 is 1/128, held exactly, and so a true half: 7812.5 millionths. 0.0000005 has no
    // exact double and lies slightly to one side of its half. 4503599627.370496 is 2 to the 52nd
    // millionths, the size from which a double has no room left for a fraction.
    std::vector<double> values = {0.0078125, -0.0078125, 0.0000005, -0.0000005, 0.0000015, 2.5e-6,
                                  0.1234565, 1.0 / 3.0, -2.0 / 3.0, 999999.9999995, -999999.9999995,
                                  999999.999999, 1e6, -1e6, 1e6 + 0.5e-6, 4503599627.370496, 1e15, 1e300,
                                  -1e-300, std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (int k = -3000; k <= 3000; k += 7) {
        for (const double scale : {1e-6, 1e-3, 1.0, 997.0}) {
            // With the scale 1e-6 this is k and a half millionths, as near as a double comes to
            // the point where rounding turns.
            const double half = (k + 0.5) * scale;
            // The neighbouring doubles on both sides must round as the general conversion does,
            // too. k / 128 adds exact halves: each step is 7812.5 millionths, so every odd k ends
            // on one.
            values.insert(values.end(), {half, std::nextafter(half, 1e9), std::nextafter(half, -1e9), k / 128.0});
        }
    }
    for (const double value : values) {
        char buffer[VColladaRawText::kNumberTextMax];
        // The string is built from what FormatNumber returns, so the buffer need not end in a zero
        // byte.
        const std::string text(buffer, VColladaRawText::FormatNumber(buffer, value));
        ASSERT_EQ(text, general(value)) << "of " << value;
        // DAE_NumberText must give the same text as the raw formatter. This second call is also
        // why each value beyond the float range is counted twice below.
        ASSERT_EQ(DAE_NumberText(value), text);
    }
    // 1e300 and the largest doubles, each twice.
    const VColladaRawText::BeyondFloat beyond = VColladaRawText::TakeBeyondFloat();
    // Three listed values pass FLT_MAX: 1e300 and the largest double of either sign. Two calls for
    // each make 6. The tally outlasts single calls, so an entry left behind by another test in the
    // same process would change it.
    EXPECT_EQ(beyond.mCount, 6);
    // 1e300 stands before the two largest doubles in the list; the value reported is the one
    // given, not the float it was limited to.
    EXPECT_EQ(beyond.mFirst, 1e300);
}

// Compares the exact text, so the order of the attributes counts as well as their values.
TEST(ColladaWriteUtilities, ParametersAndInputsCarryTheirAttributesInOrder)
{
    Tree tree;
    // Three components are written as a colour with an alpha of 1 added; a VQmtColor below keeps
    // its own alpha of 0.75. A VQmtVector4 becomes a float3 and its fourth component is dropped.
    DAE_AddParameter(tree.Root(), "diffuse", qmtVectorTemplate3<double>(1.0, 0.5, 0.0));
    DAE_AddParameter(tree.Root(), "shininess", 20.0);
    DAE_AddParameter(tree.Root(), "emission", VQmtColor(0.25, 0.5, 1.0, 0.75));
    DAE_AddParameter(tree.Root(), "axis", VQmtVector4(1.0, 2.0, 3.0, 4.0));
    EXPECT_EQ(tree.Text(), "<diffuse><color sid=\"diffuse\">1.000000 0.500000 0.000000 1.000000</color></diffuse>"
                           "<shininess><float sid=\"shininess\">20.000000</float></shininess>"
                           "<emission><color sid=\"emission\">0.250000 0.500000 1.000000 0.750000</color></emission>"
                           "<axis><float3 sid=\"axis\">1.000000 2.000000 3.000000</float3></axis>");
    Tree inputs;
    // Zero is a real offset and is written, whereas a negative offset or set leaves its attribute
    // out. The builder puts the "#" before the source id itself, and a null source gives no source
    // attribute.
    DAE_AddInput14(inputs.Root(), "VERTEX", "box-lib-Vertex", 0, -1);
    DAE_AddInput14(inputs.Root(), "TEXCOORD", "box-lib-UV", 2, 1);
    DAE_AddInput14(inputs.Root(), "POSITION", "box-lib-Position", -1, -1);
    DAE_AddInput14(inputs.Root(), "JOINT", nullptr, -1, -1);
    EXPECT_EQ(inputs.Text(), "<input semantic=\"VERTEX\" offset=\"0\" source=\"#box-lib-Vertex\"/>"
                             "<input semantic=\"TEXCOORD\" offset=\"2\" set=\"1\" source=\"#box-lib-UV\"/>"
                             "<input semantic=\"POSITION\" source=\"#box-lib-Position\"/>"
                             "<input semantic=\"JOINT\"/>");
    Tree accessors;
    // Here the caller passes the "#" with the array id, unlike for the inputs above. A stride of 1
    // and an empty param name are left out.
    DAE_ExportAccessor14(accessors.Root(), "#a-array", 4, 1, "", "float");
    DAE_ExportAccessor14(accessors.Root(), "#b-array", 2, 16, "TRANSFORM", "float4x4");
    EXPECT_EQ(accessors.Text(), "<accessor source=\"#a-array\" count=\"4\"><param type=\"float\"/></accessor>"
                                "<accessor source=\"#b-array\" count=\"2\" stride=\"16\"><param name=\"TRANSFORM\" "
                                "type=\"float4x4\"/></accessor>");
}

// Pins down the white space inside the arrays: where a line breaks differs between numbers, names
// and vectors, and the count attribute is that of the single entries.
TEST(ColladaWriteUtilities, ArraysBreakTheirLinesAsTheyShould)
{
    Tree empty;
    DAE_ExportArray(empty.Root(), "e", std::vector<double>{});
    EXPECT_EQ(empty.Text(), "<float_array id=\"e\" count=\"0\">\n</float_array>");

    Tree doubles;
    // One value more than the sixteen that fill a line, so exactly one break is due. The last
    // value is 1 to make visible which one moved to the second line.
    std::vector<double> seventeen(17, 0.0);
    seventeen[16] = 1.0;
    DAE_ExportArray(doubles.Root(), "d", seventeen);
    std::string line;
    // Sixteen zeros with single spaces between them and none at the end; the break takes the place
    // of the space after the sixteenth.
    for (int i = 0; i < 16; ++i)
        line += (i > 0 ? " " : "") + std::string("0.000000");
    EXPECT_EQ(doubles.Text(), "<float_array id=\"d\" count=\"17\">\n\n" + line + "\n1.000000</float_array>");

    Tree names;
    DAE_ExportArray(names.Root(), "n", std::vector<std::string>{"a", "b", "c"});
    EXPECT_EQ(names.Text(), "<Name_array id=\"n\" count=\"3\">\n a b c</Name_array>");
    Tree long_names;
    // Names break by length and not by number: of four names with 40 letters, the first line holds
    // one, the second two and the third one. The three short names above stay on one line.
    const std::string forty(40, 'j');
    DAE_ExportArray(long_names.Root(), "l", std::vector<std::string>{forty, forty, forty, forty});
    EXPECT_EQ(long_names.Text(), "<Name_array id=\"l\" count=\"4\">\n " + forty + "\n" + forty + " " + forty + "\n" +
                                     forty + "</Name_array>");

    Tree vectors;
    // The fourth component, 9, must not show up in the text. The count is 3 for one point, because
    // numbers are counted and not points.
    DAE_ExportArray(vectors.Root(), "v", std::vector<VQmtVector4>{VQmtVector4(1, 2, 3, 9)});
    DAE_ExportArray(vectors.Root(), "t", std::vector<VQmtVector2>{VQmtVector2(0.5, 1)});
    EXPECT_EQ(vectors.Text(), "<float_array id=\"v\" count=\"3\">\n1.000000 2.000000 3.000000\n</float_array>"
                              "<float_array id=\"t\" count=\"2\">\n0.500000 1.000000\n</float_array>");
}

// Vectors read a block at a time give the text of the whole list, and a
// reader that runs short gives a source of what it read.
TEST(ColladaWriteUtilities, VectorsReadInBlocksGiveTheWholeListsText)
{
    // Dividing by 7 gives decimals that differ from point to point, so a block that is skipped,
    // repeated or shifted changes the text.
    std::vector<VQmtVector4> points;
    for (int i = 0; i < 9000; ++i)
        points.emplace_back(i, -0.5 * i, i / 7.0, 1.0);
    Tree whole;
    DAE_ExportSource14(whole.Root(), "w", points);
    std::vector<int> starts;
    Tree blocks;
    DAE_ExportSource14(blocks.Root(), "w", static_cast<int>(points.size()),
                       [&](int start, int count, VQmtVector4* items) {
                           // The callback's contract: fill the items with count points from start
                           // on, and return how many were filled.
                           starts.push_back(start);
                           std::copy(points.begin() + start, points.begin() + start + count, items);
                           return count;
                       });
    EXPECT_EQ(blocks.Text(), whole.Text());
    // More than one call must have been made; with a single block, equal texts would say nothing
    // about how blocks are joined.
    EXPECT_GT(starts.size(), size_t(1));

    Tree shortRead;
    DAE_ExportSource14(shortRead.Root(), "s", 5, [&](int start, int, VQmtVector4* items) {
        // Five points are announced but only two are given, points 1 and 2 of the list above. The
        // offset by one makes the expected numbers differ from zero.
        items[0] = points[static_cast<size_t>(start) + 1];
        items[1] = points[2];
        return 2;
    });
    // The counts follow what was read: 2 points give 6 numbers and an accessor count of 2, not the
    // 15 and 5 that were announced. The array closes after the second point, so reading is not
    // resumed after a short block.
    const std::string text = shortRead.Text();
    EXPECT_NE(text.find("<float_array id=\"s-array\" count=\"6\">\n1.000000 -0.500000 0.142857\n"
                        "2.000000 -1.000000 0.285714\n</float_array>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<accessor source=\"#s-array\" count=\"2\" stride=\"3\">"), std::string::npos) << text;
}

// Writes a source of each kind and reads it back with DAE_ReadSource, so the writer and the reader
// are held to the same layout of arrays, counts and strides.
TEST(ColladaWriteUtilities, SourcesReadBackThroughTheSourceReader)
{
    Tree tree;
    std::vector<double> values(30);
    // Multiples of a quarter are exact in six decimals and in binary, so the values read back can
    // be compared for equality without a tolerance.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.25 * static_cast<double>(i);
    xmlNode* numbers = DAE_ExportSource14(tree.Root(), "n", std::vector<std::string>{"X", "Y", "Z"}, values, true);
    xmlNode* accessor = getSourceAccessor(numbers);
    ASSERT_NE(accessor, nullptr);
    // Three names over 30 numbers give a stride of 3 and 30 / 3 = 10 elements.
    EXPECT_EQ(std::string(DAE_GetProperty(accessor, "count")), "10");
    EXPECT_EQ(std::string(DAE_GetProperty(accessor, "stride")), "3");
    DAE_Source read;
    std::string reason;
    ASSERT_TRUE(DAE_ReadSource(numbers, false, read, reason)) << reason;
    EXPECT_EQ(read.mNumbers, values);

    xmlNode* names =
        DAE_ExportSource14(tree.Root(), "j", std::vector<std::string>{"hip", "knee"}, "name", true);
    // The flag is true for a source of names and false for one of numbers.
    ASSERT_TRUE(DAE_ReadSource(names, true, read, reason)) << reason;
    EXPECT_EQ(read.mNames, (std::vector<std::string>{"hip", "knee"}));

    xmlNode* colours = DAE_ExportSource14(tree.Root(), "c", std::vector<VQmtColor>{VQmtColor(1, 0.5, 0, 0.25)});
    // The same DAE_Source is filled again. Were the 30 numbers from before still in front, the
    // first colour's alpha would be 0.75 and not 0.25.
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
    // Row 3 of the matrix holds the translation, so (3, 1) is its Y. Looking at the second matrix
    // also checks that the reader steps on by sixteen numbers.
    EXPECT_EQ(readMatrices[1].Get(3, 1), 6.0);

    // A matrix as Collada writes it: the translation in the fourth column.
    EXPECT_EQ(matrixToString(matrix), "1.000000 0.000000 0.000000 5.000000 0.000000 1.000000 0.000000 6.000000 "
                                      "0.000000 0.000000 1.000000 7.000000 0.000000 0.000000 0.000000 1.000000\n");
}

// The boolean and text parameters, the technique and flow builders and the
// parameters and inputs of the older forms, each to its exact text.
TEST(ColladaWriteUtilities, OlderFormsAndTheirParametersWriteTheirExactText)
{
    // Without a flow argument the parameter becomes an element named after itself, with its value
    // inside. With one, the overloads write a param element that carries the name as an attribute.
    // A null type leaves out the type element in the first form and the type attribute in the
    // second.
    const struct
    {
        const char* mName;
        // A plain function pointer is enough, because none of the lambdas in this table captures
        // anything.
        void (*mBuild)(xmlNode*);
        const char* mText;
    } cases[] = {
        {"bool", [](xmlNode* r) { DAE_AddParameter(r, "double_sided", true); },
         "<double_sided sid=\"double_sided\">TRUE<bool>TRUE</bool></double_sided>"},
        {"text", [](xmlNode* r) { DAE_AddParameter(r, "mode", "name", "A_ONE"); },
         "<mode sid=\"mode\">A_ONE<name>A_ONE</name></mode>"},
        {"text without type", [](xmlNode* r) { DAE_AddParameter(r, "mode", nullptr, "A_ONE"); },
         "<mode sid=\"mode\">A_ONE</mode>"},
        {"technique", [](xmlNode* r) { DAE_AddTechnique(r, "COMMON"); }, "<technique profile=\"COMMON\"/>"},
        {"flows",
         [](xmlNode* r) {
             // DAE_AddTechnique returns the element it made, to which the flow is then added. A
             // value outside the enumeration, such as 7 here or -1 further down, writes no flow
             // attribute.
             DAE_AddFlow(DAE_AddTechnique(r, "a"), eDAE_FlowIn);
             DAE_AddFlow(DAE_AddTechnique(r, "b"), eDAE_FlowInOut);
             DAE_AddFlow(DAE_AddTechnique(r, "c"), static_cast<DAE_Flow>(7));
         },
         "<technique profile=\"a\" flow=\"IN\"/><technique profile=\"b\" flow=\"INOUT\"/><technique profile=\"c\"/>"},
        {"colour", [](xmlNode* r) { DAE_AddParameter(r, "tint", VQmtColor(1.0, 0.5, 0.0, 0.25), eDAE_FlowOut); },
         "<param name=\"tint\" type=\"float3\" flow=\"OUT\">1.000000 0.500000 0.000000</param>"},
        {"vector", [](xmlNode* r) { DAE_AddParameter(r, "dir", VQmtVector4(1.0, 2.0, 3.0, 4.0), eDAE_FlowIn); },
         "<param name=\"dir\" type=\"float3\" flow=\"IN\">1.000000 2.000000 3.000000</param>"},
        {"double", [](xmlNode* r) { DAE_AddParameter(r, "k", 0.5, eDAE_FlowInOut); },
         "<param name=\"k\" type=\"float\" flow=\"INOUT\">0.500000</param>"},
        {"bool param", [](xmlNode* r) { DAE_AddParameter(r, "on", false, eDAE_FlowOut); },
         "<param name=\"on\" type=\"bool\" flow=\"OUT\">FALSE</param>"},
        {"typed param", [](xmlNode* r) { DAE_AddParameter(r, "s", nullptr, "x", static_cast<DAE_Flow>(-1)); },
         "<param name=\"s\">x</param>"},
        {"inputs",
         [](xmlNode* r) {
             // Here the index attribute is called idx, not offset as in the newer form; again zero
             // is written and -1 is not.
             DAE_AddInput(r, "VERTEX", "v", 0);
             DAE_AddInput(r, "NORMAL", nullptr, -1);
         },
         "<input semantic=\"VERTEX\" idx=\"0\" source=\"#v\"/><input semantic=\"NORMAL\"/>"},
        {"accessor", [](xmlNode* r) { DAE_ExportAccessor(r, "#a", 4, 2, "", "float"); },
         "<accessor source=\"#a\" count=\"4\" stride=\"2\"><param type=\"float\" flow=\"OUT\"/></accessor>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // Each case gets a new tree, since Text gives everything below the root and would
        // otherwise repeat the earlier cases.
        Tree tree;
        c.mBuild(tree.Root());
        EXPECT_EQ(tree.Text(), c.mText);
    }
}

// The accessor helpers and the sources of both forms: the technique, the
// accessor's count and stride and the params, with a flow in the older form.
TEST(ColladaWriteUtilities, SourcesOfBothFormsHoldTheirAccessors)
{
    const std::vector<VQmtVector4> points = {VQmtVector4(1, 2, 3, 1), VQmtVector4(4, 5, 6, 1)};
    const std::vector<VQmtVector2> uvs = {VQmtVector2(0.5, 0.25)};
    const std::vector<VQmtColor> colours = {VQmtColor(1, 0, 0, 1)};
    // Six numbers show how the accessor's count follows from the stride: stride 1 gives 6, stride
    // 2 gives 3 and stride 3 gives 2.
    const std::vector<double> numbers = {1, 2, 3, 4, 5, 6};
    // The older form writes the matrix row by row, so 5, 6 and 7 come in the last four numbers and
    // not at the end of the first three rows.
    VQmtXMatrix matrix;
    matrix.SetT(VQmtVector4(5, 6, 7, 1));
    const struct
    {
        const char* mName;
        // Needs std::function, because several lambdas capture the data above by reference; a
        // function pointer could not hold them. That data outlives the table.
        std::function<void(xmlNode*)> mBuild;
        // Fragments that must each occur somewhere in the text. They are searched for separately,
        // so their order among themselves is not checked. The flag at the end of several calls
        // chooses the common technique when true and the HOXA profile when false.
        std::vector<std::string> mParts;
    } cases[] = {
        {"xyz 1.4", [](xmlNode* r) { DAE_AddXYZAccessor14(r, "COMMON", "p", "#p-array", 2); },
         {"<technique_common><accessor source=\"#p-array\" count=\"2\" stride=\"3\"><param name=\"X\" "
          "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"}},
        {"st 1.4", [](xmlNode* r) { DAE_AddSTAccessor14(r, "COMMON", "t", "#t-array", 1); },
         {"<accessor source=\"#t-array\" count=\"1\" stride=\"2\"><param name=\"S\" type=\"float\"/><param "
          "name=\"T\" type=\"float\"/></accessor>"}},
        {"xyz older", [](xmlNode* r) { DAE_AddXYZAccessor(r, "COMMON", "p", "#p-array", 2); },
         {"<technique profile=\"COMMON\"><accessor source=\"#p-array\" count=\"2\" stride=\"3\"><param name=\"X\" "
          "type=\"float\" flow=\"OUT\"/>"}},
        {"st older", [](xmlNode* r) { DAE_AddSTAccessor(r, "P", "t", "#t-array", 1); },
         {"<technique profile=\"P\">", "<param name=\"T\" type=\"float\" flow=\"OUT\"/>"}},
        {"points older", [&](xmlNode* r) { DAE_ExportSource(r, "p", points); },
         {"<source id=\"p\"><float_array id=\"p-array\" count=\"6\">", "<technique profile=\"COMMON\">",
          "<param name=\"Z\" type=\"float\" flow=\"OUT\"/>"}},
        {"uvs older", [&](xmlNode* r) { DAE_ExportSource(r, "t", uvs); },
         {"count=\"2\">\n0.500000 0.250000\n</float_array>", "<param name=\"S\" type=\"float\" flow=\"OUT\"/>"}},
        {"colours 1.4", [&](xmlNode* r) { DAE_ExportSource14(r, "c", colours); },
         {"<technique_common><accessor source=\"#c-array\" count=\"1\" stride=\"4\"><param name=\"R\" "
          "type=\"double\"/>",
          "<param name=\"A\" type=\"double\"/>"}},
        {"colours older", [&](xmlNode* r) { DAE_ExportSource(r, "c", colours); },
         {"<technique profile=\"COMMON\"><accessor source=\"#c-array\" count=\"1\" stride=\"4\"><param name=\"R\" "
          "type=\"double\" flow=\"OUT\"/>"}},
        {"matrices older (rows, no accessor)", [&](xmlNode* r) { DAE_ExportSource(r, "m", {matrix}); },
         {"count=\"16\">\n\n1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 "
          "0.000000 1.000000 0.000000 5.000000 6.000000 7.000000 1.000000</float_array></source>"}},
        {"names older", [](xmlNode* r) { DAE_ExportSource(r, "j", {"a", "b"}, "JOINT", "Name", false); },
         {"<Name_array id=\"j-array\" count=\"2\">\n a b</Name_array><technique profile=\"HOXA\"><accessor "
          "source=\"#j-array\" count=\"2\"><param name=\"JOINT\" type=\"Name\" flow=\"OUT\"/>"}},
        {"one param 1.4", [&](xmlNode* r) { DAE_ExportSource14(r, "w", "", numbers, 2, "float", true); },
         {"<technique_common><accessor source=\"#w-array\" count=\"3\" stride=\"2\"><param type=\"float\"/>"
          "</accessor></technique_common>"}},
        {"one param 1.4 under HOXA", [&](xmlNode* r) { DAE_ExportSource14(r, "w", "W", numbers, 1, "float", false); },
         {"<technique profile=\"HOXA\"><accessor source=\"#w-array\" count=\"6\"><param name=\"W\" "
          "type=\"float\"/>"}},
        {"one param older", [&](xmlNode* r) { DAE_ExportSource(r, "w", "W", numbers, 3, "float", true); },
         {"<technique profile=\"COMMON\"><accessor source=\"#w-array\" count=\"2\" stride=\"3\"><param "
          "name=\"W\" type=\"float\" flow=\"OUT\"/>"}},
        {"named params older", [&](xmlNode* r) { DAE_ExportSource(r, "n", {"A", "B", "C"}, numbers, true); },
         {"<accessor source=\"#n-array\" count=\"2\" stride=\"3\"><param name=\"A\" type=\"float\" flow=\"OUT\"/>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        Tree tree;
        c.mBuild(tree.Root());
        // Taken once for all fragments, and printed when one is missing, so that a failure shows
        // what was written instead.
        const std::string text = tree.Text();
        for (const std::string& part : c.mParts)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    // Without names the older form writes no accessor.
    Tree bare;
    // In this form the stride is the number of names, three in the table above; an empty list
    // gives none to describe the array with, and the array stands alone.
    DAE_ExportSource(bare.Root(), "n", std::vector<std::string>(), numbers, true);
    EXPECT_EQ(bare.Text().find("accessor"), std::string::npos) << bare.Text();
}

// Ids keep the characters of a name that an XML name may hold where they
// stand, UTF-8 letters of any script included; the others become "_".
TEST(ColladaWriteUtilities, IdsKeepTheLettersOfEveryScript)
{
    // A digit may not begin a name but may stand later, so "1box" changes and "x-1.2" does not;
    // the two-byte mark behaves the same way. A replaced character gives one underscore however
    // many bytes it has, and so does a byte that forms no whole UTF-8 sequence. An empty name
    // stays empty. One literal is split in two because the letter "a" after a hex escape would be
    // read as part of it.
    const std::pair<const char*, const char*> cases[] = {
        {"W\xc3\xbcrfel", "W\xc3\xbcrfel"},
        {"\xe7\x8c\xab", "\xe7\x8c\xab"},
        {"1box", "_box"},
        {"a b:c", "a_b_c"},
        {"x-1.2", "x-1.2"},
        {"\xcc\x81" "a\xcc\x81", "_a\xcc\x81"},
        {"caf\xe9", "caf_"},
        {"\xc2\xa0x", "_x"},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DAE_IdText(test.first), test.second) << test.first;
}

// A document goes to its file in pieces, as libxml2 formats it: the bytes
// are those of the whole document formatted at once, across the bounds of
// the buffer that carries them (a text of megabytes, thousands of short
// elements), with texts and attributes that need escaping, names and texts
// beyond ASCII, empty elements and mixed content.
TEST(ColladaWriteUtilities, ADocumentWrittenInPiecesIsTheDocumentFormattedWhole)
{
    Tree tree;
    // libxml2 takes its texts as unsigned bytes; this shortens the casts. The pointer is not
    // copied, so the text must live until the call that uses it ends.
    auto x = [](const char* text) { return reinterpret_cast<const xmlChar*>(text); };
    xmlNewProp(tree.Root(), x("name"), x("a & b < \"c\" \xc3\xa9"));
    xmlNode* asset = xmlNewChild(tree.Root(), nullptr, x("asset"), nullptr);
    // xmlNewTextChild escapes the "&" and "<" of its text, whereas xmlNewChild expects them to be
    // escaped already.
    xmlNewTextChild(asset, nullptr, x("title"), x("caf\xc3\xa9 & <bar> \xe2\x82\xac"));
    xmlNewChild(asset, nullptr, x("empty"), nullptr);
    // libxml2 does not indent inside an element that holds text, as added white space would change
    // its content. The writer has to make the same exception.
    xmlNode* mixed = xmlNewChild(tree.Root(), nullptr, x("mixed"), nullptr);
    xmlNodeAddContent(mixed, x("before "));
    xmlNewChild(mixed, nullptr, x("inner"), x("in"));
    xmlNodeAddContent(mixed, x(" after"));
    DAE_ExportArray(tree.Root(), "small-array", std::vector<double>(20, 1.5));
    std::string big = "\n";
    // 300000 numbers of up to 13 characters make one text of nearly four million bytes, which no
    // single small buffer can carry.
    for (int i = 0; i < 300000; ++i)
        big += std::to_string(i * 0.5) + (i % 16 == 15 ? "\n" : " ");
    xmlNode* array = xmlNewChild(tree.Root(), nullptr, x("float_array"), nullptr);
    xmlNodeAddContent(array, x(big.c_str()));
    // Many short elements with ids of one to five digits let the bounds of the buffer fall at
    // varying places, inside tags, attributes and indentation.
    for (int i = 0; i < 20000; ++i)
        xmlNewProp(xmlNewChild(tree.Root(), nullptr, x("node"), nullptr), x("id"), x(std::to_string(i).c_str()));
    xmlDoc* document = tree.Root()->doc;

    xmlChar* whole = nullptr;
    int size = 0;
    // The reference is libxml2's own dump in one piece, with the same encoding and with formatting
    // on. The buffer is allocated by the library and has to be released with xmlFree.
    xmlDocDumpFormatMemoryEnc(document, &whole, &size, "UTF-8", 1);
    ASSERT_NE(whole, nullptr);
    const std::string expected(reinterpret_cast<const char*>(whole), static_cast<size_t>(size));
    xmlFree(whole);
    // Guards the test itself: if the document shrank, it might fit into the buffer at once and the
    // bounds would go untested.
    ASSERT_GT(expected.size(), size_t(3) << 20);

    // mkstemp writes the chosen name over the X characters, so the path must be an array that can
    // be changed. It also opens the file, and its descriptor goes straight to the writer.
    char path[] = "/tmp/daewriteXXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // Starts at a value other than zero, so the check for 0 proves that the writer sets it on
    // success.
    int error = -1;
    EXPECT_EQ(DAE_WriteDocument(document, descriptor, &error), eDAE_WriteDone);
    EXPECT_EQ(error, 0);
    // The test opened the descriptor and closes it here, before the file is read back through its
    // path.
    close(descriptor);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the comparison, so that no file stays behind when the texts differ.
    std::remove(path);
    // Compared as a plain truth value, because EXPECT_EQ would print both texts, megabytes each,
    // on a failure; the two sizes say enough.
    EXPECT_TRUE(written == expected) << written.size() << " bytes written, " << expected.size() << " expected";
}

// A descriptor that cannot be written fails the write with its reason.
TEST(ColladaWriteUtilities, AWriteThatFailsGivesItsReason)
{
    Tree tree;
    xmlNewChild(tree.Root(), nullptr, reinterpret_cast<const xmlChar*>("asset"), nullptr);
    // Opening succeeds but the descriptor allows reading only, so the failure comes from the write
    // itself, with EBADF.
    const int descriptor = open("/dev/null", O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // Starts at zero, so the reason found afterwards can only come from the writer.
    int error = 0;
    EXPECT_EQ(DAE_WriteDocument(tree.Root()->doc, descriptor, &error), eDAE_WriteFailed);
    EXPECT_EQ(error, EBADF);
    close(descriptor);
}
