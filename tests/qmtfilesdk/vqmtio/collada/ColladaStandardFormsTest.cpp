// The forms of the standard that other readers hold us to, and our reader
// reading them back value for value: Bezier tangents as control points
// (a time and a value each), outputs named by the member they animate,
// opacity under an "opaque" mode (and our earlier files' form told apart),
// image files as URIs, names kept in "name" attributes where ids cannot
// hold them, and positions that are not numbers kept on their own vertex.

#include "ColladaFixture.h"
#include "RegistryFiles.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace standardforms {
typedef VQmtLayerElement E;

class ColladaStandardForms : public ColladaFixture
{
protected:

    std::string Write(const std::string& name) { return WriteText(folder + "/" + name, &warnings); }

    // Reads the file into a new scene, the written one kept aside until Restore.
    bool ReadBack(const std::string& name)
    {
        written = scene;
        scene = VQmtScene::Create(manager, "Scene");
        return Read(folder + "/" + name);
    }
    void Restore()
    {
        scene->Destroy();
        scene = written;
    }

    // A node with a triangle of the material given.
    VQmtNode* TriangleNode(const char* name, VQmtSurfaceMaterial* material = nullptr)
    {
        VQmtNode* node = VQmtNode::Create(scene, name);
        scene->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(3);
        for (int i = 0; i < 3; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(i == 1, i == 2, 0.0, 1.0);
        mesh->BeginPolygon(-1);
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        if (material != nullptr) {
            mesh->InitMaterialIndices(E::eAllSame);
            mesh->AM(material, 0, node);
        }
        return node;
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::vector<std::string> warnings;
    VQmtScene* written = nullptr;
};

const char* const kTake = "Take 001";

struct Key
{
    double mTime;
    float mValue;
    float mLeft, mRight; // slopes
    float mLeftWeight, mRightWeight; // 0: the default third
};

VFCurve* Curve(VQmtProperty& property, const char* channel)
{
    if (property.GetVFCurveNode(true, kTake) == nullptr)
        return nullptr;
    return property.GetVFCurve(channel, kTake);
}

void SetKeys(VFCurve* curve, const std::vector<Key>& keys)
{
    ASSERT_NE(curve, nullptr);
    curve->KeyModifyBegin();
    for (const Key& key : keys) {
        VTime time;
        time.SetSecondDouble(key.mTime);
        const int index = curve->KeyAdd(time, nullptr);
        curve->KeySet(index, time, key.mValue, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    }
    curve->KeyModifyEnd();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const Key& key = keys[static_cast<size_t>(i)];
        if (key.mLeft != key.mRight)
            curve->KeySetBreak(i, true);
        curve->KeySetLeftDerivative(i, key.mLeft);
        curve->KeySetRightDerivative(i, key.mRight);
        if (key.mLeftWeight > 0.0f && i > 0) {
            curve->KeySetLeftTangeantWeightedMode(i, true);
            curve->KeySetLeftTangeantWeight(i, key.mLeftWeight);
        }
        if (key.mRightWeight > 0.0f && i + 1 < static_cast<int>(keys.size())) {
            curve->KeySetRightTangeantWeightedMode(i, true);
            curve->KeySetRightTangeantWeight(i, key.mRightWeight);
        }
    }
}

// The text of a source's float array.
std::string ArrayText(const std::string& text, const std::string& id)
{
    const size_t at = text.find("<float_array id=\"" + id + "-array\"");
    if (at == std::string::npos)
        return std::string();
    const size_t begin = text.find('>', at) + 1;
    return text.substr(begin, text.find("</float_array>", begin) - begin);
}
} // namespace standardforms

using namespace standardforms;

// Every curve's tangents are control points, a time and a value a key, at a
// third of the span to the neighbouring key (the end keys reach towards
// their one neighbour), or at its weight's share; the output is named by
// its member. Read back, each key has its value, slopes and weights, and a
// smooth key stays smooth.
TEST_F(ColladaStandardForms, TangentsAreControlPointsAndOutputsAreNamedByTheirMember)
{
    scene->CreateTake(const_cast<char*>(kTake));
    scene->SetCurrentTake(const_cast<char*>(kTake));
    VQmtNode* arm = VQmtNode::Create(scene, "arm");
    scene->GetRootNode()->AddChild(arm);
    VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
    scene->GetRootNode()->AddChild(lamp);
    VQmtLight* light = VQmtLight::Create(scene, "");
    lamp->SetNodeAttribute(light);
    // Smooth and broken keys at uneven spans; the other curves have
    // weighted keys too.
    const std::vector<Key> plain = {{0.0, 1.0f, 3.0f, 3.0f, 0.0f, 0.0f},
                                    {0.5, 2.5f, -1.5f, -1.5f, 0.0f, 0.0f},
                                    {2.0, -4.0f, 2.0f, 6.0f, 0.0f, 0.0f},
                                    {3.0, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f}};
    std::vector<Key> weighted = plain;
    weighted[2].mRightWeight = 0.25f;
    weighted[3].mLeftWeight = 0.5f;
    const struct
    {
        VQmtProperty* mProperty;
        const char* mChannel;
        const char* mSource; // the id of the curve's sources, before "-input" ...
        const char* mMember;
        const char* mParameter;
    } channels[] = {{&arm->LclTranslation, "X", "arm-translate-animation", "X", "X"},
                    {&arm->LclRotation, "Z", "arm-rotateZ-animation", "ANGLE", "ANGLE"},
                    {&arm->LclScaling, "Y", "arm-scale-animation", "Y", "Y"},
                    {&light->Color, "Y", "lamp-lib-color-animation", "G", "G"},
                    {&light->Intensity, nullptr, "lamp-lib-intensity-animation", "", "VALUE"}};
    for (const auto& c : channels)
        SetKeys(Curve(*c.mProperty, c.mChannel), c.mProperty == &arm->LclTranslation ? plain : weighted);

    const std::string text = Write("tangents.dae");
    for (const auto& c : channels) {
        SCOPED_TRACE(c.mSource);
        const std::string member = c.mMember;
        EXPECT_TRUE(Has(text, "<accessor source=\"#" + std::string(c.mSource) + "-output" + member +
                                  "-array\" count=\"4\">\n              <param name=\"" + c.mParameter +
                                  "\" type=\"float\"/>"))
            << text;
        for (const char* part : {"-intan", "-outtan"})
            EXPECT_TRUE(Has(text, "<accessor source=\"#" + std::string(c.mSource) + part + member +
                                      "-array\" count=\"4\" stride=\"2\">\n              <param name=\"X\" "
                                      "type=\"float\"/>\n              <param name=\"Y\" type=\"float\"/>"))
                << text;
    }
    // The translation's points: IN = (t - span / 3, v - slope span / 3),
    // OUT = (t + span / 3, v + slope span / 3).
    EXPECT_EQ(ArrayText(text, "arm-translate-animation-intanX"),
              "\n\n-0.166667 0.500000 0.333333 2.750000 1.500000 -5.000000 2.666667 0.166667");
    EXPECT_EQ(ArrayText(text, "arm-translate-animation-outtanX"),
              "\n\n0.166667 1.500000 1.000000 1.750000 2.333333 -2.000000 3.333333 0.833333");
    // The intensity is written as a fraction of 100.
    EXPECT_EQ(ArrayText(text, "lamp-lib-intensity-animation-output"), "\n\n0.010000 0.025000 -0.040000 0.005000");

    ASSERT_TRUE(ReadBack("tangents.dae")) << error;
    VQmtNode* readArm = Find("arm");
    VQmtNode* readLamp = Find("lamp");
    ASSERT_TRUE(readArm != nullptr && readLamp != nullptr && readLamp->GetLight() != nullptr);
    VQmtProperty* read[] = {&readArm->LclTranslation, &readArm->LclRotation, &readArm->LclScaling,
                            &readLamp->GetLight()->Color, &readLamp->GetLight()->Intensity};
    for (size_t c = 0; c < sizeof(read) / sizeof(read[0]); ++c) {
        SCOPED_TRACE(channels[c].mSource);
        VFCurve* source = channels[c].mProperty->GetVFCurve(channels[c].mChannel, kTake);
        VFCurve* curve = read[c]->GetVFCurve(channels[c].mChannel, kTake);
        ASSERT_TRUE(source != nullptr && curve != nullptr);
        ASSERT_EQ(curve->KeyGetCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(curve->KeyGetTime(i).GetSecondDouble(), source->KeyGetTime(i).GetSecondDouble(), 1e-6);
            EXPECT_NEAR(curve->KeyGetValue(i), source->KeyGetValue(i), 1e-4);
            if (i > 0) {
                EXPECT_NEAR(curve->KeyGetLeftDerivative(i), source->KeyGetLeftDerivative(i), 1e-3);
                EXPECT_NEAR(curve->KeyGetLeftTangeantWeight(i), source->KeyGetLeftTangeantWeight(i), 1e-5);
                EXPECT_EQ(curve->KeyIsLeftTangeantWeighted(i), source->KeyIsLeftTangeantWeighted(i));
            }
            if (i < 3) {
                EXPECT_NEAR(curve->KeyGetRightDerivative(i), source->KeyGetRightDerivative(i), 1e-3);
                EXPECT_NEAR(curve->KeyGetRightTangeantWeight(i), source->KeyGetRightTangeantWeight(i), 1e-5);
                EXPECT_EQ(curve->KeyIsRightTangeantWeighted(i), source->KeyIsRightTangeantWeighted(i));
            }
            if (i > 0 && i < 3) {
                EXPECT_EQ(curve->KeyGetBreak(i), source->KeyGetBreak(i));
            }
        }
    }
    Restore();
}

// A material's transparency (its factor times the mean of its transparent
// colour) is written as an opacity under the mode A_ONE: the colour with an
// alpha of 1 and a transparency that is the opacity. Read back, the colour
// and the factor are those written.
TEST_F(ColladaStandardForms, OpacityIsWrittenUnderTheModeAOneAndComesBack)
{
    const struct
    {
        const char* mName;
        double mColour[3];
        double mFactor;
        const char* mTransparent; // the colour's text
        const char* mTransparency;
    } cases[] = {
        {"opaque", {0.0, 0.0, 0.0}, 0.0, "0.000000 0.000000 0.000000 1.000000", "1.000000"},
        {"halfway", {1.0, 1.0, 1.0}, 0.5, "1.000000 1.000000 1.000000 1.000000", "0.500000"},
        {"tinted", {0.2, 0.4, 0.6}, 0.5, "0.200000 0.400000 0.600000 1.000000", "0.800000"},
        {"clear", {1.0, 1.0, 1.0}, 1.0, "1.000000 1.000000 1.000000 1.000000", "0.000000"},
    };
    for (const auto& c : cases) {
        VQmtSurfaceLambert* material = VQmtSurfaceLambert::Create(scene, c.mName);
        material->TransparentColor.Set(qmtVectorTemplate3<double>(c.mColour[0], c.mColour[1], c.mColour[2]));
        material->TransparencyFactor.Set(c.mFactor);
        TriangleNode((std::string(c.mName) + "_node").c_str(), material);
    }
    const std::string text = Write("opacity.dae");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const size_t effect = text.find("<effect id=\"" + std::string(c.mName) + "-fx\"");
        ASSERT_NE(effect, std::string::npos) << text;
        const std::string body = text.substr(effect, text.find("</effect>", effect) - effect);
        EXPECT_TRUE(Has(body, "<transparent opaque=\"A_ONE\">\n              <color sid=\"transparent\">" +
                                  std::string(c.mTransparent) + "</color>"))
            << body;
        EXPECT_TRUE(Has(body, "<float sid=\"transparency\">" + std::string(c.mTransparency) + "</float>")) << body;
    }
    ASSERT_TRUE(ReadBack("opacity.dae")) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtNode* node = Find((std::string(c.mName) + "_node").c_str());
        ASSERT_TRUE(node != nullptr && node->GetMaterialCount() == 1);
        VQmtSurfaceLambert* read = dynamic_cast<VQmtSurfaceLambert*>(node->GetMaterial(0));
        ASSERT_NE(read, nullptr);
        const qmtVectorTemplate3<double> colour = read->TransparentColor.Get();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(colour[k], c.mColour[k], 1e-6);
        EXPECT_NEAR(read->TransparencyFactor.Get(), c.mFactor, 1e-6);
    }
    Restore();
}

// A file's opacity is read by its "opaque" mode, with the standard's
// defaults where the mode, the colour or the transparency is missing; our
// earlier files, which wrote the factor as the transparency and no mode,
// keep their meaning, told by the tool our writer names in the asset.
TEST_F(ColladaStandardForms, OpacityIsReadByItsMode)
{
    const struct
    {
        const char* mWhat;
        const char* mTool;
        const char* mParameters; // inside the lambert
        double mTransparency; // the material's: factor times the colour's mean
    } cases[] = {
        {"A_ONE, opaque", "", "<transparent opaque=\"A_ONE\"><color>1 1 1 1</color></transparent>"
                              "<transparency><float>1</float></transparency>", 0.0},
        {"A_ONE, alpha", "", "<transparent opaque=\"A_ONE\"><color>0 0 0 0.25</color></transparent>"
                             "<transparency><float>1</float></transparency>", 0.75},
        {"A_ONE, amount", "", "<transparent opaque=\"A_ONE\"><color>1 1 1 1</color></transparent>"
                              "<transparency><float>0.4</float></transparency>", 0.6},
        {"no mode is A_ONE", "", "<transparent><color>0 0 0 1</color></transparent>"
                                 "<transparency><float>0</float></transparency>", 1.0},
        {"RGB_ZERO, grey", "", "<transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 0.5 1</color></transparent>"
                               "<transparency><float>1</float></transparency>", 0.5},
        {"RGB_ZERO, luminance", "", "<transparent opaque=\"RGB_ZERO\"><color>1 0 0 1</color></transparent>"
                                    "<transparency><float>1</float></transparency>", 0.212671},
        {"RGB_ZERO, black", "", "<transparent opaque=\"RGB_ZERO\"><color>0 0 0 1</color></transparent>"
                                "<transparency><float>0</float></transparency>", 0.0},
        {"no transparent", "", "<transparency><float>0.25</float></transparency>", 0.75},
        {"no transparency", "", "<transparent opaque=\"A_ONE\"><color>1 1 1 0.4</color></transparent>", 0.6},
        {"ours, earlier: opaque", "QMT COLLADA exporter",
         "<transparent><color>0 0 0 1</color></transparent><transparency><float>0</float></transparency>", 0.0},
        {"ours, earlier: half", "QMT COLLADA exporter",
         "<transparent><color>1 1 1 1</color></transparent><transparency><float>0.5</float></transparency>", 0.5},
        {"ours, with a mode", "QMT COLLADA exporter",
         "<transparent opaque=\"A_ONE\"><color>0 0 0 1</color></transparent>"
         "<transparency><float>0</float></transparency>", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::string document = Document(
            "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert>" +
                std::string(c.mParameters) +
                "</lambert></technique></profile_COMMON></effect></library_effects><library_materials><material "
                "id=\"m\"><instance_effect url=\"#fx\"/></material></library_materials><library_geometries>" +
                ColladaFixture::Triangle("g", "triangles", "0 1 2", " material=\"s\"") + "</library_geometries>",
            "<node id=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common><instance_material "
            "symbol=\"s\" target=\"#m\"/></technique_common></bind_material></instance_geometry></node>");
        if (*c.mTool != '\0')
            document.replace(document.find("<asset/>"), 8,
                             "<asset><contributor><authoring_tool>" + std::string(c.mTool) +
                                 "</authoring_tool></contributor></asset>");
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(document)) << error << messages;
        VQmtNode* node = Find("n");
        ASSERT_TRUE(node != nullptr && node->GetMaterialCount() == 1) << messages;
        VQmtSurfaceLambert* material = dynamic_cast<VQmtSurfaceLambert*>(node->GetMaterial(0));
        ASSERT_NE(material, nullptr);
        const qmtVectorTemplate3<double> colour = material->TransparentColor.Get();
        EXPECT_NEAR(material->TransparencyFactor.Get() * (colour[0] + colour[1] + colour[2]) / 3.0, c.mTransparency,
                    1e-6);
    }
}

// Image files are named by URIs: what a URI cannot hold as it is, a blank,
// "%", "#" or a character beyond ASCII, is percent-escaped. The reader
// reads them back to the file's name, and reads our earlier raw paths too.
TEST_F(ColladaStandardForms, ImageFilesAreUrisAndComeBackAsTheirNames)
{
    const struct
    {
        const char* mFile;
        const char* mUri;
    } cases[] = {
        {"/maps/a b/wood.png", "file:///maps/a%20b/wood.png"},
        {"/maps/100%#1.png", "file:///maps/100%25%231.png"},
        {"/maps/caf\xc3\xa9.png", "file:///maps/caf%C3%A9.png"},
        {"C:/maps/x y.png", "file:///C:/maps/x%20y.png"},
    };
    int n = 0;
    for (const auto& c : cases) {
        VQmtTexture* texture = VQmtTexture::Create(scene, ("tex" + std::to_string(n)).c_str());
        texture->SetFileName(c.mFile);
        texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, ("mat" + std::to_string(n)).c_str());
        VQmtNode* node = TriangleNode(("node" + std::to_string(n)).c_str(), material);
        VQmtMesh* mesh = node->GetMesh();
        mesh->InitTextureIndices(E::eAllSame, E::eDiffuseTextures);
        ASSERT_GE(mesh->AT(texture, 0, E::eDiffuseTextures), 0);
        mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures)->GetIndexArray().Add(0);
        ++n;
    }
    const std::string text = Write("uris.dae");
    for (const auto& c : cases)
        EXPECT_TRUE(Has(text, "<init_from>" + std::string(c.mUri) + "</init_from>")) << c.mUri << "\n" << text;
    // Our earlier files wrote the path raw.
    std::string older = text;
    const std::string escaped = "file:///maps/a%20b/wood.png";
    older.replace(older.find(escaped), escaped.size(), "file:///maps/a b/wood.png");
    Put("older.dae", older);
    for (const char* file : {"uris.dae", "older.dae"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(ReadBack(file)) << error;
        for (int i = 0; i < n; ++i) {
            VQmtNode* node = Find(("node" + std::to_string(i)).c_str());
            ASSERT_TRUE(node != nullptr && node->GetMesh() != nullptr);
            VQmtTexture* texture = node->GetMesh()->GT(0, 0, E::eDiffuseTextures);
            ASSERT_NE(texture, nullptr);
            EXPECT_STREQ(texture->GetFileName(), cases[i].mFile);
        }
        Restore();
    }
}

// A name that an id cannot hold ("mixamorig:Hips") keeps its id valid and
// stands as written in the "name" attribute; read back, the nodes and the
// materials have their names. A name that the document cannot hold either
// (a control character) is changed, and the write says so once.
TEST_F(ColladaStandardForms, NamesStandAsWrittenWhereIdsCannotHoldThem)
{
    scene->CreateTake(const_cast<char*>(kTake));
    scene->SetCurrentTake(const_cast<char*>(kTake));
    VQmtSurfaceLambert* material = VQmtSurfaceLambert::Create(scene, "lib:skin");
    VQmtNode* hips = TriangleNode("mixamorig:Hips", material);
    VQmtNode* spine = VQmtNode::Create(scene, "mixamorig:Spine");
    hips->AddChild(spine);
    // The channels name the elements by the ids.
    SetKeys(Curve(hips->LclTranslation, "X"), {{0.0, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
    SetKeys(Curve(spine->LclRotation, "Z"), {{0.0, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0, 9.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
    VQmtNode* other = VQmtNode::Create(scene, "mixamorig_Spine");
    scene->GetRootNode()->AddChild(other);
    // Two nodes of one name have two ids and the name.
    for (int i = 0; i < 2; ++i)
        scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "twin"));
    std::string text = Write("names.dae");
    for (const char* part : {"<node id=\"mixamorig_Hips\" name=\"mixamorig:Hips\">",
                             "<node id=\"mixamorig_Spine\" name=\"mixamorig:Spine\">",
                             "target=\"mixamorig_Hips/translate.X\"", "target=\"mixamorig_Spine/rotateZ.ANGLE\"",
                             "<node id=\"mixamorig_Spine_1\" name=\"mixamorig_Spine\"/>",
                             "<node id=\"twin\" name=\"twin\"/>", "<node id=\"twin_1\" name=\"twin\"/>",
                             "<material id=\"lib_skin\" name=\"lib:skin\">"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find(" name"), std::string::npos) << warning;
    ASSERT_TRUE(ReadBack("names.dae")) << error;
    for (const char* name : {"mixamorig:Hips", "mixamorig:Spine", "mixamorig_Spine"})
        EXPECT_NE(Find(name), nullptr) << name << "\n" << messages;
    EXPECT_EQ(messages.find("unknown"), std::string::npos) << messages;
    // The reader's names are unique: the second twin is renamed so.
    std::vector<std::string> twins;
    for (int i = 0; i < scene->GetRootNode()->GetChildCount(); ++i)
        if (std::string(scene->GetRootNode()->GetChild(i)->GetName()).compare(0, 4, "twin") == 0)
            twins.push_back(scene->GetRootNode()->GetChild(i)->GetName());
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0], "twin");
    EXPECT_NE(twins[1], "twin");
    VQmtNode* readHips = Find("mixamorig:Hips");
    ASSERT_TRUE(readHips != nullptr && readHips->GetMaterialCount() == 1);
    EXPECT_STREQ(readHips->GetMaterial(0)->GetName(), "lib:skin");
    VFCurve* moved = readHips->LclTranslation.GetVFCurve("X", kTake);
    ASSERT_TRUE(moved != nullptr && moved->KeyGetCount() == 2);
    EXPECT_EQ(moved->KeyGetValue(1), 2.0f);
    VFCurve* turned = Find("mixamorig:Spine")->LclRotation.GetVFCurve("Z", kTake);
    ASSERT_TRUE(turned != nullptr && turned->KeyGetCount() == 2);
    EXPECT_EQ(turned->KeyGetValue(1), 9.0f);
    Restore();

    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "tab\x01stop"));
    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "ctl\x02ok"));
    text = Write("changed.dae");
    EXPECT_TRUE(Has(text, "name=\"tabstop\"")) << text;
    int said = 0;
    for (const std::string& warning : warnings)
        said += warning == "2 names cannot be written as they are in a Collada file and were changed: \"tab\x01stop\" "
                           "is written \"tabstop\".";
    EXPECT_EQ(said, 1) << text;
}

// A position that is not a number (an OBJ's "v nan inf -inf") is written as
// 0 on a vertex of its own: the triangle keeps its three vertices, and the
// warning says what was written.
TEST_F(ColladaStandardForms, APositionThatIsNoNumberKeepsItsOwnVertex)
{
    VQmtScene* obj = qmttest::ImportAnyFile(manager, Put("nan.obj", "v 0 0 0\nv 1 0 0\nv nan inf -inf\nf 1 2 3\n"));
    ASSERT_NE(obj, nullptr);
    scene->Destroy();
    scene = obj;
    const std::string text = Write("nan.dae");
    EXPECT_TRUE(Has(text, "-lib-Position-array\" count=\"9\">\n0.000000 0.000000 0.000000\n1.000000 0.000000 "
                          "0.000000\n0.000000 0.000000 0.000000\n"))
        << text;
    EXPECT_TRUE(Has(text, "<p>0 0 1 0 2 0</p>")) << text;
    int said = 0;
    for (const std::string& warning : warnings)
        said += warning.find("has 1 point whose position is not finite: each coordinate that is not finite is written "
                             "as 0 (point 2, nan inf -inf, is written at 0.000000 0.000000 0.000000), and every point "
                             "keeps its own vertex.") != std::string::npos;
    EXPECT_EQ(said, 1) << text;
    ASSERT_TRUE(ReadBack("nan.dae")) << error;
    int points = 0, polygons = 0;
    VQmtNodeWalk::PreOrder(scene->GetRootNode(), [&](VQmtNode* node) {
        if (VQmtMesh* mesh = node->GetMesh()) {
            points += mesh->GetControlPointsCount();
            polygons += mesh->GetPolygonCount();
        }
    });
    EXPECT_EQ(points, 3);
    EXPECT_EQ(polygons, 1);
    Restore();
}
