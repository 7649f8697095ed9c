// What a Collada 1.4.1 document means where it leaves things to the
// defaults or links elsewhere: the unit is the metre unless "unit" says
// otherwise, links reach only documents in the opened document's folder,
// effects may live in a linked document, numbers come in the count each
// element takes, and names keep their UTF-8 characters.

#include "ColladaFixture.h"

#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaParser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

class ColladaDocumentRules : public ColladaFixture
{
protected:
    // A document whose asset is given whole (asset is the element's text).
    static std::string WithAsset(const std::string& asset, const std::string& libraries, const std::string& nodes)
    {
        std::string text = Document(libraries, nodes);
        text.replace(text.find("<asset/>"), 8, asset);
        return text;
    }

    double Meter() const { return scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor() / 100.0; }

    // The node's world position, as the scene composes it.
    VQmtVector4 World(const char* name)
    {
        VQmtNode* node = Find(name);
        return node != nullptr ? node->GetGlobalFromDefaultTake().GetT() : VQmtVector4(-1e9, -1e9, -1e9);
    }

    bool Contains(const std::string& text) const { return messages.find(text) != std::string::npos; }

    // The scene's texture of that name; null without one.
    VQmtTexture* Texture(const std::string& name) const
    {
        for (int i = 0; i < scene->GetTextureCount(); ++i) {
            if (name == static_cast<const char*>(scene->GetTexture(i)->GetName()))
                return scene->GetTexture(i);
        }
        return nullptr;
    }
    std::string TextureNames() const
    {
        std::string names;
        for (int i = 0; i < scene->GetTextureCount(); ++i)
            names += std::string(scene->GetTexture(i)->GetName()) + " ";
        return names;
    }
};

const char kPlaced[] = "<node id=\"n\"><translate>1 2 3</translate></node>";

} // namespace

// Collada's unit is the metre: an asset without "unit" (or with "unit" but
// no "meter") reads in metres, "unit" changes it, and a unit given only in
// the asset of a visual scene leaves the document's unit alone: what the
// visual scene holds is scaled into the document's unit instead.
TEST_F(ColladaDocumentRules, TheUnitIsTheMetreUnlessTheDocumentSaysOtherwise)
{
    const struct
    {
        const char* asset;
        const char* sceneAsset;
        double meter;
        double scale; // of the node's place in the document's unit
    } cases[] = {
        {"<asset><up_axis>Y_UP</up_axis></asset>", "", 1.0, 1.0},
        {"<asset><contributor><author>a</author></contributor></asset>", "", 1.0, 1.0},
        {"<asset><unit/></asset>", "", 1.0, 1.0},
        {"<asset><unit name=\"centimeter\" meter=\"0.01\"/></asset>", "", 0.01, 1.0},
        {"<asset><unit meter=\"0.0254\"/></asset>", "", 0.0254, 1.0},
        {"<asset/>", "", 1.0, 1.0},
        // The visual scene's own unit scales what it holds into the document's.
        {"<asset><up_axis>Y_UP</up_axis></asset>", "<asset><unit meter=\"0.01\"/></asset>", 1.0, 0.01},
        {"<asset><unit meter=\"0.01\"/></asset>", "<asset><unit meter=\"1\"/></asset>", 0.01, 100.0},
        {"<asset><unit meter=\"0.01\"/></asset>", "<asset><unit/></asset>", 0.01, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + c.sceneAsset);
        scene->Clear();
        std::string text = WithAsset(c.asset, "", kPlaced);
        text.replace(text.find("<visual_scene id=\"vs\">") + 22, 0, c.sceneAsset);
        ASSERT_TRUE(ReadText(text)) << error << messages;
        EXPECT_NEAR(Meter(), c.meter, 1e-6);
        const VQmtVector4 at = World("n");
        EXPECT_NEAR(at[0], 1.0 * c.scale, 1e-6 * c.scale);
        EXPECT_NEAR(at[1], 2.0 * c.scale, 1e-6 * c.scale);
        EXPECT_NEAR(at[2], 3.0 * c.scale, 1e-6 * c.scale);
        EXPECT_FALSE(Contains("Meter conversion")) << messages;
    }
}

// An empty up_axis is the default, Y up, without a warning (as an empty
// unit is the metre); an unknown value still warns.
TEST_F(ColladaDocumentRules, AnEmptyUpAxisIsYUpWithoutAWarning)
{
    int sign = 0;
    ASSERT_TRUE(ReadText(WithAsset("<asset><up_axis/></asset>", "", kPlaced))) << error << messages;
    EXPECT_EQ(scene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign), VQmtAxisSystem::YAxis);
    EXPECT_FALSE(Contains("up_axis")) << messages;

    scene->Clear();
    ASSERT_TRUE(ReadText(WithAsset("<asset><up_axis>W_UP</up_axis></asset>", "", kPlaced))) << error << messages;
    EXPECT_TRUE(Contains("Warning: Unrecognized up_axis value: W_UP")) << messages;
}

// A material whose effect lives in another document (no local library of
// effects) takes that effect; a link that names the document itself by its
// bare file name reads as "#id" does.
TEST_F(ColladaDocumentRules, EffectsAndSelfLinksAreFollowed)
{
    Put("library_effects.dae",
        "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
        "<asset/><library_effects><effect id=\"lambert1-fx\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse>"
        "<color>0.25 0.5 0.75 1</color></diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
        "</COLLADA>");
    const std::string materials =
        "<library_materials><material id=\"lambert1\"><instance_effect url=\"library_effects.dae#lambert1-fx\"/>"
        "</material><material id=\"gone\"><instance_effect url=\"library_effects.dae#nothing\"/></material>"
        "</library_materials>";
    const std::string bind = "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#lambert1\"/>"
                             "</technique_common></bind_material>";
    const std::string nodes = "<node id=\"n\"><translate>1 2 3</translate><instance_geometry url=\"main_self.dae#tri\">" +
                              bind + "</instance_geometry></node><node id=\"dot\"><instance_geometry "
                                     "url=\"./main_self.dae#tri\"/></node>";
    ASSERT_TRUE(Read(Put("main_self.dae", Document(materials + "<library_geometries>" +
                                                       Triangle("tri", "triangles", "0 1 2", " material=\"m\"") +
                                                       "</library_geometries>",
                                                   nodes))))
        << error << messages;
    VQmtNode* node = Find("n");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->GetMesh(), nullptr);
    ASSERT_NE(Find("dot"), nullptr);
    EXPECT_NE(Find("dot")->GetMesh(), nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    auto* lambert = dynamic_cast<VQmtSurfaceLambert*>(node->GetMaterial(0));
    ASSERT_NE(lambert, nullptr);
    EXPECT_NEAR(lambert->DiffuseColor.Get()[1], 0.5, 1e-6);
    EXPECT_NEAR(World("n")[2], 3.0, 1e-6);
    // The linked document holds no "nothing": that material is read plain.
    EXPECT_TRUE(Contains("the link \"library_effects.dae#nothing\" names nothing in its document")) << messages;
    EXPECT_FALSE(Contains("ERROR")) << messages;
}

// Links are followed only to documents in the opened document's folder and
// below it. A link elsewhere, whether its file exists or not, and a link to
// a file that is no regular file or is too large drop their instance with
// one warning naming the URI and the reason; the rest of the file reads.
TEST_F(ColladaDocumentRules, LinksStayInTheDocumentsFolder)
{
    const std::string library = Document("<library_geometries>" + Triangle("cube") + "</library_geometries>", "");
    // A document beside the folder (found by "../"), and one inside it.
    const std::string outside = folder + "_outside.dae";
    {
        std::ofstream out(outside);
        out << library;
    }
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    Put("sub/inside.dae", library);
    ASSERT_EQ(mkfifo((folder + "/fifo.dae").c_str(), 0600), 0);
    // 1 GB that holds nothing on disk: it must be refused without being read.
    ASSERT_EQ(truncate(Put("sub/big.dae", "").c_str(), 1LL << 30), 0);
    const std::string leaf = outside.substr(outside.rfind('/') + 1);
    const struct
    {
        const char* node;
        std::string url;
        const char* reason; // empty: the link is read
    } cases[] = {
        {"absolute", "/etc/passwd#cube", "it leads outside the folder of the document opened"},
        {"uri", "file:///etc/passwd#cube", "it leads outside the folder of the document opened"},
        {"up", "../../../../../../etc/passwd#cube", "it leads outside the folder of the document opened"},
        {"beside", "../" + leaf + "#cube", "it leads outside the folder of the document opened"},
        {"absent", "/nowhere/at/all.dae#cube", "it leads outside the folder of the document opened"},
        {"fifo", "fifo.dae#cube", "it is not a regular file"},
        {"big", "sub/big.dae#cube", "past the 256 MB that the documents one document links to may hold together"},
        {"inside", "sub/inside.dae#cube", ""},
        {"insideUri", "file://" + folder + "/sub/inside.dae#cube", ""},
        {"localhost", "file://localhost" + folder + "/sub/inside.dae#cube", ""},
        // A file of another host is never looked for as a local path.
        {"otherHost", "file://otherhost" + folder + "/sub/inside.dae#cube",
         "it names a file on the host otherhost; only local files are read"},
        {"share", "file:////otherhost/sub/inside.dae#cube",
         "it names a file on the host otherhost; only local files are read"},
    };
    std::string nodes;
    for (const auto& c : cases)
        nodes += std::string("<node id=\"") + c.node + "\"><translate>1 2 3</translate><instance_geometry url=\"" +
                 c.url + "\"/></node>";
    const bool read = Read(Put("main.dae", Document("", nodes)));
    std::remove(outside.c_str());
    ASSERT_TRUE(read) << error << messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_NE(Find(c.node), nullptr);
        EXPECT_NEAR(World(c.node)[1], 2.0, 1e-6);
        if (*c.reason == '\0') {
            EXPECT_NE(Find(c.node)->GetMesh(), nullptr);
            continue;
        }
        EXPECT_EQ(Find(c.node)->GetMesh(), nullptr);
        EXPECT_TRUE(Contains("Warning: the link \"" + c.url + "\" is not read (")) << messages;
        EXPECT_TRUE(Contains(c.reason)) << messages;
    }
    // Nothing of the file outside reaches the messages.
    EXPECT_FALSE(Contains("root")) << messages;
}

// A texture whose image is a file of another host is left out with the
// link's warning; a file of this host ("localhost") is its texture's file.
TEST_F(ColladaDocumentRules, AnImageOfAnotherHostIsLeftOut)
{
    const std::string effect = "<library_images><image id=\"far\"><init_from>file://otherhost/maps/wood.png"
                               "</init_from></image><image id=\"near\"><init_from>file://localhost/maps/"
                               "wood.png</init_from></image></library_images><library_effects>"
                               "<effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse>"
                               "<texture texture=\"%\" texcoord=\"uv\"/></diffuse></lambert></technique>"
                               "</profile_COMMON></effect></library_effects><library_materials><material "
                               "id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>"
                               "<library_geometries>" +
                               Triangle("tri", "triangles", "0 1 2", " material=\"m\"") + "</library_geometries>";
    const std::string node = "<node id=\"n\"><instance_geometry url=\"#tri\"><bind_material><technique_common>"
                             "<instance_material symbol=\"m\" target=\"#mat\"/></technique_common></bind_material>"
                             "</instance_geometry></node>";
    for (const char* image : {"far", "near"}) {
        SCOPED_TRACE(image);
        scene->Clear();
        std::string libraries = effect;
        libraries.replace(libraries.find('%'), 1, image);
        ASSERT_TRUE(ReadText(Document(libraries, node))) << error << messages;
        ASSERT_NE(Find("n"), nullptr);
        const bool far = std::string(image) == "far";
        EXPECT_EQ(scene->GetTextureCount(), far ? 0 : 1);
        if (!far) {
            EXPECT_STREQ(static_cast<const char*>(scene->GetTexture(0)->GetFileName()), "/maps/wood.png");
        }
        EXPECT_TRUE(Contains("Warning: the link \"file://otherhost/maps/wood.png\" is not read (it names a file on "
                             "the host otherhost; only local files are read): what it names is left out."))
            << messages;
        EXPECT_FALSE(Contains("Image not found")) << messages;
    }
}

// Links print as written from the main document, with their folders: two
// documents of one name in two folders are told apart, in the warnings of
// the main document and in those of the linked documents themselves.
TEST_F(ColladaDocumentRules, LinksPrintWithTheirFolders)
{
    for (const char* sub : {"/a", "/b"})
        ASSERT_EQ(mkdir((folder + sub).c_str(), 0700), 0);
    // Each library holds an unknown structure (a warning of its own) and no node "n".
    std::string warned = Document("<library_widgets/>", "");
    Put("a/lib.dae", warned);
    Put("b/lib.dae", warned);
    ASSERT_TRUE(Read(Put("main.dae", Document("", "<node id=\"x\"><instance_node url=\"a/lib.dae#n\"/></node>"
                                                  "<node id=\"y\"><instance_node url=\"b/lib.dae#n\"/></node>"))))
        << error << messages;
    EXPECT_TRUE(Contains("Warning: node a/lib.dae#n of <instance_node> not found in the document")) << messages;
    EXPECT_TRUE(Contains("Warning: node b/lib.dae#n of <instance_node> not found in the document")) << messages;
    EXPECT_TRUE(Contains("Warning: a/lib.dae: unknown structure in the main structure: <library_widgets>"))
        << messages;
    EXPECT_TRUE(Contains("Warning: b/lib.dae: unknown structure in the main structure: <library_widgets>"))
        << messages;
    EXPECT_EQ(messages.find(folder), std::string::npos) << messages;
}

// A document cut short says so, naming the element it ends in; one that
// ends before its root element says the data end early. Whole documents
// followed by more keep the parser's own words.
TEST_F(ColladaDocumentRules, ACutDocumentSaysWhereItEnds)
{
    const std::string whole = Document("<library_geometries>" + Triangle("tri") + "</library_geometries>",
                                       "<node id=\"n\"><instance_geometry url=\"#tri\"/></node>");
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {whole.substr(0, whole.find("0 0 0 1") + 5), "the document is cut short inside <float_array>"},
        {whole.substr(0, whole.find("<library_visual_scenes>")), "the document is cut short inside <COLLADA>"},
        {"<?xml version=\"1.0\"?>\n", "Premature end of data"},
        {whole + "<COLLADA/>", "Extra content at the end of the document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        scene->Clear();
        EXPECT_FALSE(ReadText(c.text));
        EXPECT_TRUE(Contains(std::string("Unable to parse xml/dae file: The file is not well-formed XML (line ")))
            << messages;
        EXPECT_TRUE(Contains(std::string(": ") + c.reason + ").")) << messages;
        if (std::string(c.reason) != "Extra content at the end of the document") {
            EXPECT_FALSE(Contains("Extra content")) << messages;
        }
    }
    // A linked document cut short gives that reason to its link.
    Put("cut.dae", whole.substr(0, whole.find("0 0 0 1") + 5));
    scene->Clear();
    ASSERT_TRUE(Read(Put("main.dae", Document("", "<node id=\"a\"><instance_geometry url=\"cut.dae#tri\"/></node>"))))
        << error << messages;
    EXPECT_TRUE(Contains("the link \"cut.dae#tri\" is not read (The file is not well-formed XML (line 4: the "
                         "document is cut short inside <float_array>)"))
        << messages;
}

// The bytes a linked document holds are counted as they are read, so a
// file that grew after it was opened (and measured) is still held to the
// bound of what linked documents may load together.
TEST_F(ColladaDocumentRules, ALinkedFileThatGrowsWhileReadIsHeldToTheBound)
{
    const long long bound = 1LL << 20;
    VColladaDocumentSet documents(Put("main.dae", Document("", "")), bound);
    const std::string path = Put("grows.dae", "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><!-- ");
    std::string reason;
    const int descriptor = documents.Open(path, reason);
    ASSERT_GE(descriptor, 0) << reason;
    {
        // Past the bound once opened: a comment of 2 MB, then the end.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << std::string(2 * bound, 'x') << " --><asset/></COLLADA>\n";
    }
    VColladaModel model;
    VColladaParser parser(model);
    const bool read = parser.ParseFile(descriptor, documents);
    close(descriptor);
    EXPECT_FALSE(read);
    ASSERT_FALSE(parser.GetMessages().empty());
    EXPECT_EQ(parser.GetMessages().back().mText,
              "the documents one document links to may hold 1 MB together, and this one passes that");
    // Within the bound the same bytes read.
    VColladaDocumentSet roomy(folder + "/main.dae", 4 * bound);
    const int again = roomy.Open(path, reason);
    ASSERT_GE(again, 0) << reason;
    VColladaModel whole;
    VColladaParser complete(whole);
    EXPECT_TRUE(complete.ParseFile(again, roomy));
    close(again);
}

// A linked file that is not XML stops at its first bytes; its link is
// dropped with the parse's reason and the document reads.
TEST_F(ColladaDocumentRules, ALinkedFileThatIsNoXmlIsDropped)
{
    ASSERT_EQ(truncate(Put("zeros.dae", "").c_str(), 64LL << 20), 0);
    Put("text.dae", "solid cube\nfacet normal 0 0 1\n");
    ASSERT_TRUE(Read(Put("main.dae", Document("", "<node id=\"a\"><instance_geometry url=\"zeros.dae#cube\"/></node>"
                                                  "<node id=\"b\"><instance_geometry url=\"text.dae#cube\"/></node>"))))
        << error << messages;
    EXPECT_TRUE(Contains("the link \"zeros.dae#cube\" is not read (The file is not an XML document: it begins with "
                         "\"\\x00\\x00")) << messages;
    EXPECT_TRUE(Contains("the link \"text.dae#cube\" is not read (The file is not an XML document: it begins with "
                         "\"solid cube\\x0Afacet\"")) << messages;
}

// A file that cannot begin an XML document says so, with what it begins
// with, instead of the parser's words ("Document is empty"); a byte order
// mark and white space may come before the first '<', and a document in
// UTF-16 is the parser's to read.
TEST_F(ColladaDocumentRules, AFileThatIsNoXmlSaysSo)
{
    // The root alone: nothing but the declaration may stand before it.
    const std::string document = Document("", kPlaced).substr(Document("", kPlaced).find("<COLLADA"));
    std::string utf16 = "\xFF\xFE";
    for (const char c : document)
        utf16 += std::string(1, c) + '\0';
    const struct
    {
        std::string bytes;
        const char* reason; // empty: read
    } cases[] = {
        {"", "The file is empty: it holds no XML document."},
        {" \n\t\r\n", "The file is not an XML document: it holds only white space."},
        {"solid cube\nfacet normal 0 0 1\n",
         "The file is not an XML document: it begins with \"solid cube\\x0Afacet\", where an XML document begins with "
         "'<'."},
        {std::string("PK\x03\x04\0\0", 6), "it begins with \"PK\\x03\\x04\\x00\\x00\""},
        {"\xEF\xBB\xBFhello", "it begins with \"hello\""},
        {"\xEF\xBB\xBF \n" + document, ""},
        {"\n\n  " + document, ""},
        {utf16, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 12));
        scene->Clear();
        const bool read = ReadText(c.bytes);
        EXPECT_EQ(read, *c.reason == '\0') << error << messages;
        if (*c.reason == '\0') {
            EXPECT_NE(Find("n"), nullptr);
            continue;
        }
        EXPECT_NE(error.find(std::string("Unable to parse xml/dae file: ")), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("well-formed"), std::string::npos) << error;
    }
}

// Every element of a fixed count of numbers refuses another count, naming
// the element and the count; the count it takes reads. (An effect's colour
// of another count leaves its parameter at the default instead.)
TEST_F(ColladaDocumentRules, ElementsOfAFixedCountRefuseAnotherCount)
{
    const std::string light = "<library_lights><light id=\"l\"><technique_common><spot><color>%</color>"
                              "<falloff_angle>45</falloff_angle></spot></technique_common></light></library_lights>";
    const std::string camera = "<library_cameras><camera id=\"c\"><optics><technique_common><perspective><xfov>%</xfov>"
                               "<znear>0.1</znear><zfar>100</zfar></perspective></technique_common></optics></camera>"
                               "</library_cameras>";
    const std::string effect = "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><phong>"
                               "<diffuse><color>%</color></diffuse><shininess><float>20</float></shininess></phong>"
                               "</technique></profile_COMMON></effect></library_effects><library_materials><material "
                               "id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>";
    const struct
    {
        const char* where; // a transform of node n, or "color", "xfov", "diffuse"
        const char* numbers;
        const char* message; // empty: read
    } cases[] = {
        {"translate", "1 2", "<translate> of <node id=\"n\"> holds 2 numbers where it takes 3"},
        {"translate", "1 2 3 4", "<translate> of <node id=\"n\"> holds 4 numbers where it takes 3"},
        {"translate", "1 2 3", ""},
        {"scale", "2", "<scale> of <node id=\"n\"> holds 1 number where it takes 3"},
        {"scale", "2 2 2 2", "<scale> of <node id=\"n\"> holds 4 numbers where it takes 3"},
        {"scale", "2 2 2", ""},
        {"rotate", "0 0 1", "<rotate> of <node id=\"n\"> holds 3 numbers where it takes 4"},
        {"rotate", "0 0 1 90 0", "<rotate> of <node id=\"n\"> holds 5 numbers where it takes 4"},
        {"rotate", "0 0 1 90", ""},
        {"matrix", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", "<matrix> of <node id=\"n\"> holds 15 numbers where it takes 16"},
        {"matrix", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0", "<matrix> of <node id=\"n\"> holds 17 numbers"},
        {"matrix", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", ""},
        {"lookat", "0 0 5 0 0 0 0 1", "<lookat> of <node id=\"n\"> holds 8 numbers where it takes 9"},
        {"lookat", "0 0 5 0 0 0 0 1 0 0", "<lookat> of <node id=\"n\"> holds 10 numbers where it takes 9"},
        {"lookat", "0 0 5 0 0 0 0 1 0", ""},
        {"skew", "45 0 1 0 1 0", "<skew> of <node id=\"n\"> holds 6 numbers where it takes 7"},
        {"skew", "45 0 1 0 1 0 0 0", "<skew> of <node id=\"n\"> holds 8 numbers where it takes 7"},
        {"color", "1 0", "<color> of <light id=\"l\"> holds 2 numbers where it takes 3 or 4"},
        {"color", "1 0 0 1 0", "<color> of <light id=\"l\"> holds 5 numbers where it takes 3 or 4"},
        {"color", "1 0 0", ""},
        {"diffuse", "1 0 0 1", ""},
        {"xfov", "45 30", "<xfov> of <camera id=\"c\"> holds 2 numbers where it takes 1"},
        {"xfov", "45", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.numbers);
        scene->Clear();
        const std::string where = c.where;
        std::string libraries;
        std::string node = "<node id=\"n\">";
        auto fill = [&](std::string library) {
            library.replace(library.find('%'), 1, c.numbers);
            return library;
        };
        if (where == "color") {
            libraries = fill(light);
            node += "<instance_light url=\"#l\"/>";
        } else if (where == "xfov") {
            libraries = fill(camera);
            node += "<instance_camera url=\"#c\"/>";
        } else if (where == "diffuse") {
            libraries = fill(effect);
        } else {
            node += "<" + where + ">" + c.numbers + "</" + where + ">";
        }
        node += "</node>";
        const bool read = ReadText(Document(libraries, node));
        EXPECT_EQ(read, *c.message == '\0') << messages;
        if (*c.message != '\0') {
            EXPECT_TRUE(Contains(c.message)) << messages;
        }
    }
}

// An array that holds fewer values than its count, where the accessor
// needs them, refuses the file with the array and both counts, rather than
// read zeros.
TEST_F(ColladaDocumentRules, AnArrayShortOfWhatItsAccessorReadsIsRefused)
{
    const struct
    {
        const char* values;
        const char* message; // empty: read
    } cases[] = {
        {"0 0 0 1 0 0 0 1", "<float_array id=\"tri-pa\"> holds 8 values where its count is 9"},
        {"0 0 0 1 0 0 0 1 0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        scene->Clear();
        std::string geometry = Triangle("tri");
        const std::string written = "0 0 0 1 0 0 0 1 0";
        geometry.replace(geometry.find(written), written.size(), c.values);
        const bool read = ReadText(Document("<library_geometries>" + geometry + "</library_geometries>",
                                            "<node id=\"n\"><instance_geometry url=\"#tri\"/></node>"));
        EXPECT_EQ(read, *c.message == '\0') << messages;
        EXPECT_TRUE(Contains(c.message)) << messages;
    }
}

// The bind shape matrix of a skin takes sixteen numbers too.
TEST_F(ColladaDocumentRules, ABindShapeMatrixOfAnotherCountIsRefused)
{
    std::ifstream in(Fixture("skin.dae"), std::ios::binary);
    std::string skin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t open = skin.find("<bind_shape_matrix>");
    ASSERT_NE(open, std::string::npos);
    const size_t close = skin.find("</bind_shape_matrix>", open);
    skin.replace(open, close - open, "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0");
    EXPECT_FALSE(ReadText(skin));
    EXPECT_TRUE(Contains("<bind_shape_matrix> of <controller id=\"strip-skin\"> holds 12 numbers where it takes 16"))
        << messages;
}

// Names keep their UTF-8 characters; a control character cannot be kept in
// a name: it is replaced, and one warning names the first name changed.
TEST_F(ColladaDocumentRules, NamesKeepTheirUtf8Characters)
{
    ASSERT_TRUE(ReadText(Document("", "<node id=\"W\xC3\xBCrfel\" name=\"W\xC3\xBCrfel\"/><node id=\"\xE7\xAE\xB1\"/>"
                                      "<node id=\"a&#9;b\"/><node id=\"c&#9;d\"/>")))
        << error << messages;
    EXPECT_NE(Find("W\xC3\xBCrfel"), nullptr);
    EXPECT_NE(Find("\xE7\xAE\xB1"), nullptr);
    EXPECT_NE(Find("a_b"), nullptr);
    EXPECT_TRUE(Contains("Warning: 2 names hold bytes that are no UTF-8 characters or are control characters and "
                         "were changed: \"a\\x09b\" is read \"a_b\"."))
        << messages;
}

// A key of a linked document's record prints as a link from the main
// document: after a '#' or alone, with the document's folder below the main
// document's, and never the marks or the folders above.
TEST_F(ColladaDocumentRules, LinkKeysPrintAsTheFileWroteThem)
{
    const std::string lib = VColladaDocumentSet::Key("lib16.dae");
    const std::string controllers = VColladaDocumentSet::Key("sub/library_controllers.dae");
    const struct
    {
        std::string text;
        const char* printed;
    } cases[] = {
        {"<instance_node url=\"#" + lib + "n16\"> is refused", "<instance_node url=\"lib16.dae#n16\"> is refused"},
        {"controller " + controllers + "pCylinderShape1-lib-skin", "controller sub/library_controllers.dae#pCylinderShape1-lib-skin"},
        {"node #local", "node #local"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VColladaDocumentSet::Readable(c.text), c.printed);
}

// Exporters write a relative image path in the host's place of a "file:"
// URL ("file://./x.png", "file://x.png", "file://..\maps\x.jpg"): each is
// the file beside the document, with '/' for a backslash; a name that is
// plainly a host is a file of another host and is left out with the link's
// warning.
TEST_F(ColladaDocumentRules, RelativeImageLinksKeepTheirFile)
{
    const std::string fixture = Fixture("links/image_links.dae");
    const std::string fixtureFolder = fixture.substr(0, fixture.rfind('/'));
    const struct
    {
        const char* image;
        const char* link;
        const char* file; // the texture's relative file name; empty: left out
        const char* host; // the host the warning names
    } cases[] = {
        {"dot_img", "file://./maps/wood.png", "maps/wood.png", ""},
        {"bare_img", "file://wood.png", "wood.png", ""},
        {"up_backslash_img", "file://..\\maps\\wood.jpg", "../maps/wood.jpg", ""},
        {"dot_backslash_img", "file://.\\maps\\wood.png", "maps/wood.png", ""},
        {"drive_backslash_img", "file://C:\\maps\\wood.png", "C:/maps/wood.png", ""},
        {"drive_bar_img", "file:///C|/maps/wood.png", "C:/maps/wood.png", ""},
        {"localhost_img", "file://localhost/maps/wood.png", "/maps/wood.png", ""},
        {"other_host_img", "file://otherhost/maps/wood.png", "", "otherhost"},
        {"named_host_img", "file://files.example.com/maps/wood.png", "", "files.example.com"},
        {"share_img", "file:////server/share/wood.png", "", "server"},
    };
    ASSERT_TRUE(Read(fixture)) << error << messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        VQmtTexture* texture = Texture(c.image);
        const bool refused = *c.file == '\0';
        EXPECT_EQ(Contains(std::string("the link \"") + c.link + "\" is not read (it names a file on the host " +
                           (refused ? c.host : "")),
                  refused)
            << messages;
        if (refused) {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr) << TextureNames() << messages;
        EXPECT_STREQ(static_cast<const char*>(texture->GetRelativeFileName()), c.file);
        const bool absolute = c.file[0] == '/' || c.file[1] == ':';
        EXPECT_EQ(std::string(static_cast<const char*>(texture->GetFileName())),
                  absolute ? std::string(c.file) : fixtureFolder + "/" + c.file);
    }
    EXPECT_EQ(scene->GetTextureCount(), 7);
    EXPECT_FALSE(Contains("ERROR")) << messages;
}

// Links to other documents take the same forms: a relative path in the
// host's place reaches the document beside the one opened (and one that
// leads up and out of its folder is refused for that, not as a host's).
TEST_F(ColladaDocumentRules, RelativeFileUrlsLinkDocuments)
{
    const std::string library = Document("<library_geometries>" + Triangle("cube") + "</library_geometries>", "");
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    Put("beside.dae", library);
    Put("sub/inside.dae", library);
    const struct
    {
        const char* node;
        const char* url;
        const char* reason; // empty: the link is read
    } cases[] = {
        {"dot", "file://./beside.dae#cube", ""},
        {"bare", "file://beside.dae#cube", ""},
        {"dotSub", "file://./sub/inside.dae#cube", ""},
        {"backslash", "file://sub\\inside.dae#cube", ""},
        {"upBackslash", "file://..\\beside.dae#cube", "it leads outside the folder of the document opened"},
        {"host", "file://otherhost/beside.dae#cube", "it names a file on the host otherhost"},
    };
    std::string nodes;
    for (const auto& c : cases)
        nodes += std::string("<node id=\"") + c.node + "\"><instance_geometry url=\"" + c.url + "\"/></node>";
    ASSERT_TRUE(Read(Put("main.dae", Document("", nodes)))) << error << messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_NE(Find(c.node), nullptr);
        const bool read = *c.reason == '\0';
        EXPECT_EQ(Find(c.node)->GetMesh() != nullptr, read) << messages;
        EXPECT_EQ(Contains(std::string("the link \"") + c.url + "\" is not read ("), !read) << messages;
        if (!read) {
            EXPECT_TRUE(Contains(c.reason)) << messages;
        }
    }
}
