// Records of the version-5 writer, case by case: node parameters, shapes,
// vertex colours, cameras, gobos, characters, the summary's flags, the
// names of user properties, the values of materials, media conversions and
// the registry's entries.
#include "MediaBytes.h"
#include "Qmt5TestFixture.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
typedef VQmtLayerElement E;

// The values of every record of a name in the block at path ("Model" or
// "Model/Properties"...), one text per record, values joined by blanks;
// records inside blocks are looked into along the path.
void Collect(VQmt& in, const std::vector<std::string>& path, size_t depth, std::vector<std::string>& found)
{
    // Walks the path one name per level. For {"Model", "Limits", "TAuto"}, depths 0 and 1 descend
    // into blocks and depth 2 collects values. The path must not be empty.
    const std::string& name = path[depth];
    // Every record of the name in the current block is visited by its instance number, so results
    // keep the order of the file, parent by parent.
    for (int instance = 0; instance < in.FieldGetInstanceCount(name.c_str()); ++instance) {
        if (!in.FieldReadBegin(name.c_str(), instance))
            continue;
        if (depth + 1 == path.size()) {
            std::string values;
            for (int count = in.FieldReadGetCount(), v = 0; v < count; ++v) {
                // Asked before each value, because the type decides which read call takes it and
                // moves on to the next.
                const char type = in.FieldReadGetType();
                std::string value;
                if (type == 'I')
                    value = std::to_string(in.FieldReadI());
                else if (type == 'D' || type == 'F') {
                    // "%.10g" drops needless digits: 10.0 becomes "10" and 0.5 stays "0.5".
                    // Expected texts can thus be written the same way for whole and real numbers.
                    char text[64];
                    std::snprintf(text, sizeof text, "%.10g", in.FieldReadD());
                    value = text;
                } else if (type == 'C')
                    value = std::string(1, in.FieldReadCH());
                else
                    value = in.FieldReadC();
                values += (v > 0 ? " " : "") + value;
            }
            // A record without values still adds an empty text, so the size of the result counts
            // records.
            found.push_back(values);
        } else if (in.FieldReadIsBlock() && in.FieldReadBlockBegin()) {
            // A record on the way that has no block adds nothing. Otherwise its block is left
            // before the record is ended, as the stream was entered the other way round.
            Collect(in, path, depth + 1, found);
            in.FieldReadBlockEnd();
        }
        in.FieldReadEnd();
    }
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // "Model/Limits/TAuto" gives "Model" and "Limits" here; the line after the loop adds "TAuto".
    // A path without a slash skips the loop and gives one part.
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    return parts;
}

// Global because the converter is a plain function with nowhere else to note its calls. A test
// that counts them clears it first.
std::vector<std::string> gConverted;

// A converter that hands back pixels and leaves the file name as it is.
int GivesPixels(int, VString& file, ImageConverterBuffer& buffer)
{
    gConverted.push_back(file.Buffer());
    // This false is what the media test finds in the file as OriginalFormat "0".
    buffer.SetOriginalFormat(false);
    // Two by two pixels of three bytes are the 12 bytes the loop fills; the largest value, 11 * 20
    // = 220, still fits a byte. Size and loop bound must change together.
    buffer.Init(2, 2, true, ImageConverterBuffer::eRGB, 3);
    for (int i = 0; i < 12; ++i)
        buffer.GetPixels()[i] = static_cast<unsigned char>(i * 20);
    return 0;
}

// Scenes are written with WriteFile, and the file's records are then read as raw fields with
// Values and One. The version-5 reader takes no part, so a fault there cannot hide one in the
// writer.
class WriterQmtRecordsTest : public Qmt5TestFixture
{
protected:
    bool WriteFile(const std::string& path, VQmtWriterQmt::EExportMode mode = VQmtWriterQmt::eBINARY,
                   const std::function<void(VQmtStreamOptions&)>& options = nullptr)
    {
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* written = writer.GetWriteOptions();
        // The callback changes the writer's own options after they are made and before the write.
        // Without one they stay as the writer gave them.
        if (options)
            options(*written);
        const bool ok = writer.Write(scene, written);
        // Taken before the writer goes out of scope, so a test can look for warnings after the
        // call.
        writer.GetMessage(message);
        writer.FileClose();
        written->Destroy();
        return ok;
    }
    // The values of each record at the path, in the main section (or the
    // extension section).
    std::vector<std::string> Values(const std::string& file, const std::string& path, bool summary = false)
    {
        VQmt in;
        std::vector<std::string> found;
        // The main section is opened along with the file only when it is wanted; for the summary,
        // extension section 0 is opened in a second step.
        EXPECT_TRUE(in.ProjectOpen(file.c_str(), false, !summary, nullptr));
        if (summary) {
            EXPECT_TRUE(in.ProjectOpenExtensionSection(0));
        }
        Collect(in, Split(path), 0, found);
        in.ProjectClose();
        return found;
    }
    std::string One(const std::string& file, const std::string& path, bool summary = false)
    {
        const std::vector<std::string> found = Values(file, path, summary);
        return found.empty() ? "<none>" : found.front();
    }
    // Static, so that the option lambdas can call it without capturing the fixture.
    static void SetBool(VQmtStreamOptions& options, const char* name, bool value)
    {
        options.GetOption(name).Set(&value, eQmtBool);
    }

    VString message;
};
} // namespace

// A rotation after targeting is left out when it turns nothing, judged by the resulting
// orientation and not by the angles being zero.
TEST_F(WriterQmtRecordsTest, TargetsSkipNeutralRotationsAndLimitsOnlyWhatDiffers)
{
    struct Case
    {
        VQmtVector4 mRotation;
        bool mWritten;
    };
    // Half turns about X, Y and Z together cancel out, and 540 is 360 + 180, so the first row is
    // neutral despite its large angles. The second lacks the Z turn and leaves a real half turn.
    // The third is too small to count.
    const Case cases[] = {{VQmtVector4(180, -180, 540), false},
                          {VQmtVector4(180, 180, 0), true},
                          {VQmtVector4(0, 0, 0.000001), false},
                          {VQmtVector4(0, 10, 0), true}};
    VQmtNode* target = AddNode("Target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRotation[2]);
        VQmtNode* node = AddNode("Looker");
        node->SetTarget(target);
        node->SetPostTargetRotation(c.mRotation);
        const std::string path = Path("target.qmt");
        ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII));
        const std::vector<std::string> looks = Values(path, "Model/LookAtModel");
        // Only the looker names a target, so the file has one such record. The test stops
        // otherwise, because the next line uses the first entry.
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks[0], "Model::Target");
        EXPECT_EQ(Values(path, "Model/PostTargetRotation").size(), c.mWritten ? 1u : 0u);
        // Automatic limits give only the three automatic flags.
        EXPECT_EQ(One(path, "Model/Limits/TAuto"), "1");
        EXPECT_EQ(One(path, "Model/Limits/TXDefault"), "<none>");
        // Removed before the next case, so each file holds a single looker.
        node->Destroy();
    }
}

// Nodes are written in the order they were added, so the list of types below can be matched to
// them one by one.
TEST_F(WriterQmtRecordsTest, AttributesWithoutARecordFormAreNullsOrNothing)
{
    VQmtNode* marker = AddNode("Marker");
    VQmtMarker* ik = VQmtMarker::Create(scene, "Marker");
    ik->SetType(VQmtMarker::eIK_Effector);
    marker->SetNodeAttribute(ik);
    VQmtNode* effector = AddNode("Effector");
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "Effector");
    skeleton->SetSkeletonType(VQmtSkeleton::eEffector);
    effector->SetNodeAttribute(skeleton);
    VQmtNode* mesh = AddNode("Mesh");
    VQmtMesh* geometry = VQmtMesh::Create(scene, "Mesh");
    geometry->InitControlPoints(1);
    mesh->SetNodeAttribute(geometry);
    const std::string path = Path("attributes.qmt");
    // Switching models off is what turns the mesh into a null; its node is still written.
    ASSERT_TRUE(
        WriteFile(path, VQmtWriterQmt::eASCII, [](VQmtStreamOptions& options) { SetBool(options, "MODEL", false); }));
    const std::vector<std::string> types = Values(path, "Model/Type");
    // A marker, an effector written as a root, a mesh written as a null.
    EXPECT_EQ(types, (std::vector<std::string>{"IKEffector", "Root", "Null"}));
    EXPECT_EQ(Values(path, "Model/IKReachTranslation").size(), 1u);
    // The last Size found in the file is taken, since more than one of the models may have such a
    // property.
    EXPECT_EQ(Values(path, "Model/Properties/Size").back(), "100");
}

// Three points at x = 0, 1 and 2, a pivot of 10 along X and two shapes show which numbers are
// absolute and which are offsets.
TEST_F(WriterQmtRecordsTest, ShapesWriteOnlyTheirMovedPointsAfterThePivot)
{
    VQmtNode* node = AddNode("Face");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Face");
    mesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
        VQmtVector4 point(i, 0, 0, 1);
        mesh->SetControlPointAt(point, i);
    }
    mesh->BeginPolygon();
    for (int corner : {0, 1, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    VQmtXMatrix pivot;
    // The pivot is added to the mesh's points, so 0, 1 and 2 are written as 10, 11 and 12.
    pivot.SetT(VQmtVector4(10, 0, 0));
    mesh->SetPivot(pivot);
    node->SetNodeAttribute(mesh);
    VQmtShape* smile = VQmtShape::Create(scene, "Smile");
    smile->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
        // Only point 1 differs from the mesh, by 1 in Y.
        VQmtVector4 point(i, i == 1 ? 1.0 : 0.0, 0, 1);
        smile->SetControlPointAt(point, i);
    }
    mesh->AddShape(smile, "Smile");
    VQmtShape* same = VQmtShape::Create(scene, "Same");
    // Given fewer points than the mesh and none of them set. It is expected to leave a single
    // entry, index 0 with a zero offset, rather than an empty list.
    same->InitControlPoints(2);
    mesh->AddShape(same, "Same");
    // Vertex colours by polygon vertex but one too few: left out.
    mesh->CreateLayer();
    VQmtLayerElementVertexColor* colors = VQmtLayerElementVertexColor::Create(mesh, "colors");
    // The triangle has three corners, so this mapping needs three colours, and two are added.
    colors->SetMappingMode(E::eByPolygonVertex);
    colors->GetDirectArray().Add(VQmtColor(1, 0, 0, 1));
    colors->GetDirectArray().Add(VQmtColor(0, 1, 0, 1));
    mesh->GetLayer(0)->SetVertexColors(colors);

    const std::string path = Path("shape.qmt");
    ASSERT_TRUE(WriteFile(path));
    EXPECT_EQ(One(path, "Model/Vertices"), "10 0 0 11 0 0 12 0 0");
    // One text per shape: "1" for Smile's moved point, "0" for the lone entry of Same.
    EXPECT_EQ(Values(path, "Model/Shape/Indexes"), (std::vector<std::string>{"1", "0"}));
    // Offsets from the mesh's own points: Smile gives "0 1 0", not "10 1 0", so the pivot does not
    // enter them.
    EXPECT_EQ(Values(path, "Model/Shape/Vertices"), (std::vector<std::string>{"0 1 0", "0 0 0"}));
    EXPECT_EQ(Values(path, "Model/Shape/Normals"), (std::vector<std::string>{"0 0 0", "0 0 0"}));
    EXPECT_EQ(Values(path, "Model/VertexColorInfo/Colors").size(), 0u);
    // Leaving the colours out must not be silent.
    EXPECT_NE(std::string(message.Buffer()).find("Warning: vertex colours"), std::string::npos);
}

// The enumeration's values are given as numbers; the table pairs each with the name the file must
// hold.
TEST_F(WriterQmtRecordsTest, CamerasNameTheirFormatsAndTheSwitcherListsThem)
{
    struct Case
    {
        VQmtCamera::ECameraFormat mFormat;
        const char* mName;
    };
    const Case cases[] = {{static_cast<VQmtCamera::ECameraFormat>(9), "Custom"},
                          {static_cast<VQmtCamera::ECameraFormat>(10), "Full Screen"},
                          {static_cast<VQmtCamera::ECameraFormat>(3), "PAL"}};
    std::vector<std::string> expected;
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "Shot" + std::to_string(index++);
        VQmtNode* node = AddNode(name.c_str());
        VQmtCamera* camera = VQmtCamera::Create(scene, name.c_str());
        camera->SetFormat(c.mFormat);
        camera->SetApertureFormat(static_cast<VQmtCamera::ECameraApertureFormat>(6));
        node->SetNodeAttribute(camera);
        // Filled in the order the cameras are made, the order in which their records are expected.
        expected.push_back(c.mName);
    }
    const std::string path = Path("cameras.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII));
    EXPECT_EQ(Values(path, "Model/FormatName"), expected);
    // Each camera was given the same aperture format, so looking at the first is enough.
    EXPECT_EQ(One(path, "Model/ApertureFormat"), "35mm 1.85 Projection");
    EXPECT_EQ(One(path, "Model/TypeFlags"), "Camera");
    // No background: no "Media" record.
    EXPECT_EQ(One(path, "Model/Media"), "<none>");
    // One record holds every camera, with the "Model::" prefix and in the order they were added.
    EXPECT_EQ(One(path, "Switcher/CameraIndexName"), "Model::Shot0 Model::Shot1 Model::Shot2");
}

TEST_F(WriterQmtRecordsTest, LightsSharingAGoboFileShareTheGobo)
{
    // Lights A, B, C: A and C share file and flags, B has its own.
    for (const auto& [name, file] :
         {std::pair{"A", "/maps/star.tif"}, std::pair{"B", "/maps/moon.tif"}, std::pair{"C", "/maps/star.tif"}}) {
        VQmtNode* node = AddNode(name);
        VQmtLight* light = VQmtLight::Create(scene, name);
        const VString text(file);
        // Set through the property rather than a setter, so the file name is there before the
        // write looks for gobos.
        light->FindProperty("FileName").Set(&text, eQmtString);
        node->SetNodeAttribute(light);
    }
    const std::string path = Path("gobos.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII));
    // Gobos are numbered by first use: A brings star as gobo-0, B moon as gobo-1, and C finds star
    // again. The list is written last first, and three lights give two gobos.
    EXPECT_EQ(Values(path, "GoboManager/Gobo/GoboName"), (std::vector<std::string>{"gobo-1", "gobo-0"}));
    // The lights are listed in reverse as well, C, B, A, with C and A naming the same gobo.
    EXPECT_EQ(Values(path, "GoboManager/LightGobo"),
              (std::vector<std::string>{"Model::C gobo-0", "Model::B gobo-1", "Model::A gobo-0"}));
}

TEST_F(WriterQmtRecordsTest, CharactersWriteTheirBlocksAndAreListedAsConstraints)
{
    // The returned index is 0, the scene's first character.
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    const std::string path = Path("character.qmt");
    ASSERT_TRUE(WriteFile(path));
    EXPECT_EQ(One(path, "CHARACTER/CONSTRAINT"), "Constraint::Hero");
    // A link that is not set: nine default offsets, twice.
    const std::vector<std::string> scales = Values(path, "CHARACTER/REFERENCE/SOFFSETX");
    // A scale offset's default is 1, not 0.
    EXPECT_EQ(scales, (std::vector<std::string>{"1", "1"}));
    // The expected count is taken from the character's own property table, so a property added
    // there needs no change here.
    EXPECT_EQ(Values(path, "CHARACTER/FILTERSET/PARAM").size(),
              static_cast<size_t>(VQmtCharacter::GetPropertyInfoCount()));
    EXPECT_EQ(One(path, "Constraints/Group/Constraint/Type"), "Character");
    // A character is counted twice in the summary, under its own name and among the constraints,
    // to agree with the Constraints section.
    EXPECT_EQ(One(path, "Summary/ContentCount/Character", true), "1");
    EXPECT_EQ(One(path, "Summary/ContentCount/Constraint", true), "1");

    // Without the option nothing of it.
    const std::string off = Path("nocharacter.qmt");
    ASSERT_TRUE(WriteFile(off, VQmtWriterQmt::eBINARY,
                          [](VQmtStreamOptions& options) { SetBool(options, "CHARACTER", false); }));
    // The option removes both traces, the character's own block and its entry among the
    // constraints.
    EXPECT_EQ(One(off, "CHARACTER/CONSTRAINT"), "<none>");
    EXPECT_EQ(One(off, "Constraints/Group"), "<none>");
}

TEST_F(WriterQmtRecordsTest, SummaryFlagsFollowTheTemplateMarkerThePasswordAndTheOptionsKind)
{
    // A node with this very name is what sets the summary's template flag.
    AddNode("~qmtexport~");
    const std::string path = Path("template.qmt");
    bool templateSet = false;
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eBINARY, [&](VQmtStreamOptions& options) {
        // The switch and the text are both set; the summary then shows the protection as "1".
        SetBool(options, "PASSWORD ENABLE", true);
        const VString password("secret");
        options.GetOption("PASSWORD").Set(&password, eQmtString);
        (void)templateSet;
    }));
    EXPECT_EQ(One(path, "Summary/Template", true), "1");
    EXPECT_EQ(One(path, "Summary/PasswordProtection", true), "1");
    // Two fields share the name Version: the summary's own is 101, the one inside ContentCount is
    // 100.
    EXPECT_EQ(One(path, "Summary/Version", true), "101");
    EXPECT_EQ(One(path, "Summary/ContentCount/Version", true), "100");

    // Motion-writer options: every section, no password.
    VQmtWriterQmt writer(*manager, nullptr);
    const std::string motion = Path("motion.qmt");
    ASSERT_TRUE(writer.FileCreate(motion.c_str()));
    // This kind of options cannot come from the writer's GetWriteOptions, so the test makes them
    // and goes around WriteFile.
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(manager, "");
    EXPECT_TRUE(writer.Write(scene, options));
    writer.FileClose();
    options->Destroy();
    // The password belonged to the first write's options only; nothing of it carries over to this
    // file.
    EXPECT_EQ(One(motion, "Summary/PasswordProtection", true), "0");
    // Only the presence of these sections matters here, not their values.
    EXPECT_NE(One(motion, "Takes/Current"), "<none>");
    EXPECT_NE(One(motion, "FogOptions/FogMode"), "<none>");
}

TEST_F(WriterQmtRecordsTest, UserPropertyNamesLoseOnlyTheirLastTypeSuffix)
{
    // The second row shows that one suffix goes, not two. The last shows that "(String)" is not
    // among the suffixes that are removed.
    const std::pair<const char*, const char*> cases[] = {{"Weight (Number)", "Weight"},
                                                         {"Flag (Number) (Bool)", "Flag (Number)"},
                                                         {"Tint (Color)", "Tint"},
                                                         {"Plain", "Plain"},
                                                         {"Text (String)", "Text (String)"}};
    for (const auto& [name, expected] : cases) {
        VString text(name);
        // The text is changed in place, so each row starts from a fresh copy.
        RemoveTypeIdentifierFromName(text);
        EXPECT_STREQ(text.Buffer(), expected) << name;
    }
}

TEST_F(WriterQmtRecordsTest, MaterialsAreReducedToFlatColours)
{
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "Phong");
    const double white[3] = {1, 1, 1};
    const double one = 1.0;
    // White transparency with a factor of 1 is fully transparent, so alpha comes out as 1 - 1 = 0.
    // The Lambert is left alone and stays opaque with alpha 1.
    phong->GetTransparentColor().Set(white, eQmtDouble3);
    phong->GetTransparencyFactor().Set(&one, eQmtDouble);
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(scene, "Lambert");
    struct Case
    {
        VQmtSurfaceMaterial* mMaterial;
        double mAlpha;
        const char* mModel;
    };
    for (const Case& c : {Case{phong, 0.0, "Phong"}, Case{lambert, 1.0, "Lambert"}}) {
        VString model;
        // Set to 9 beforehand so that a value the function fails to write is noticed and does not
        // pass for a zero.
        double ambient[3], diffuse[3], specular[3] = {9, 9, 9}, emissive[3], shininess = 9, alpha = 9, reflectivity = 9;
        ExtractMaterialValues(*c.mMaterial, model, ambient, diffuse, specular, emissive, shininess, alpha,
                              reflectivity);
        EXPECT_DOUBLE_EQ(alpha, c.mAlpha) << c.mModel;
        // Case is ignored in the model's name.
        EXPECT_STRCASEEQ(model.Buffer(), c.mModel);
        if (c.mMaterial == lambert) {
            // A Lambert has none of these, yet the function must still set them: a single 9 left
            // over would spoil the sum.
            EXPECT_EQ(specular[0] + specular[1] + specular[2] + shininess + reflectivity, 0.0);
        }
    }
}

TEST_F(WriterQmtRecordsTest, ConvertedMediaGoBesideTheFileAndTheUsersImageStays)
{
    const std::string image = Path("photo.png");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the write begins.
    std::ofstream(image, std::ios::binary) << qmttest::PngBytes("the user's image");
    VQmtTexture* texture = VQmtTexture::Create(scene, "Photo");
    texture->SetFileName(image.c_str());
    VQmtImageConverter* converter = VQmtImageConverter::Create(manager, "converter");
    // Chosen by the file's extension, "png", so the texture's image goes through GivesPixels.
    converter->RegisterConverterFunction("png", GivesPixels);
    gConverted.clear();
    const std::string path = Path("media.qmt");
    // Embedding is switched on so that the media's content goes into the file and the converted
    // copy is needed only for the time of the write.
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eBINARY,
                          [](VQmtStreamOptions& options) { SetBool(options, "EMBEDDED", true); }));
    // The single texture is converted once.
    ASSERT_EQ(gConverted.size(), 1u);
    std::ifstream in(image, std::ios::binary);
    // Compares the whole content, since converting in place would have replaced the user's
    // picture.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              qmttest::PngBytes("the user's image"));
    const std::string written = One(path, "Media/Video/Video/Filename");
    // The converter did not rename anything, so the new extension is the writer's doing.
    EXPECT_NE(written.find(".tif"), std::string::npos) << written;
    EXPECT_EQ(One(path, "Media/Video/Video/OriginalFormat"), "0");
    // The copy was removed once embedded; the folder holds the user's
    // image and the file written, nothing else.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            // Passes over "." and "..", which readdir also returns.
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    // The order of directory entries is not fixed, so they are sorted before being compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"media.qmt", "photo.png"}));
}

// Looks the writers up by description, as a program would, and checks the class and the mode of
// what comes back.
TEST_F(WriterQmtRecordsTest, TheRegistrysVersionFiveEntriesCreateThisWriter)
{
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    for (const auto& [description, mode] : {std::pair{"QMT 5.0 binary (*.qmt)", VQmtWriterQmt::eBINARY},
                                            std::pair{"QMT 5.0 ascii (*.qmt)", VQmtWriterQmt::eASCII}}) {
        SCOPED_TRACE(description);
        const int id = registry->FindWriterIDByDescription(description);
        // A negative number means no such entry, and the test stops before making a writer from
        // it.
        ASSERT_GE(id, 0);
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        // The registry returns the base type; the cast gives null if the entry makes another kind
        // of writer.
        VQmtWriterQmt* version5 = dynamic_cast<VQmtWriterQmt*>(writer);
        ASSERT_NE(version5, nullptr);
        EXPECT_EQ(version5->GetExportMode(), mode);
        // The writer made by the registry is the caller's to delete. It goes before the exporter
        // that was handed to it by reference.
        delete writer;
    }
    exporter->Destroy();
}

TEST_F(WriterQmtRecordsTest, SelectedTakesAreListedButNeverTheDefaultTake)
{
    VQmtNode* node = AddNode("Mover");
    // The tab and the space in the name are there for the file name check below.
    for (const char* name : {"Default", "Walk Cycle\t2", "Skipped"})
        scene->CreateTake(const_cast<char*>(name));
    // Creating curve nodes for this one take is what puts Mover among its models.
    node->LclTranslation.GetVFCurveNode(true, "Walk Cycle\t2");
    VQmtTakeInfo skipped;
    skipped.mName = "Skipped";
    skipped.mSelect = false;
    // The take exists but is not selected, which must keep it out of the file.
    ASSERT_TRUE(scene->SetTakeInfo(skipped));
    const std::string path = Path("takes.qmt");
    ASSERT_TRUE(WriteFile(path));
    // Of three takes one remains: "Default" is left out by name, "Skipped" by its selection.
    EXPECT_EQ(Values(path, "Takes/Take"), (std::vector<std::string>{"Walk Cycle\t2"}));
    // The space and the tab each become an underscore here, while the take's own name keeps both.
    EXPECT_EQ(One(path, "Takes/Take/FileName"), "Walk_Cycle_2.tak");
    EXPECT_EQ(One(path, "Takes/Take/Model"), "Model::Mover");
    EXPECT_EQ(Values(path, "Summary/Takes/Take", true), (std::vector<std::string>{"Walk Cycle\t2"}));
    // A take without description got one.
    EXPECT_NE(scene->GetTakeInfo("Walk Cycle\t2"), nullptr);

    // Without animation no takes section; the summary still lists them.
    const std::string off = Path("noanimation.qmt");
    ASSERT_TRUE(WriteFile(off, VQmtWriterQmt::eBINARY,
                          [](VQmtStreamOptions& options) { SetBool(options, "ANIMATION", false); }));
    EXPECT_EQ(One(off, "Takes/Current"), "<none>");
    EXPECT_EQ(Values(off, "Summary/Takes/Take", true), (std::vector<std::string>{"Walk Cycle\t2"}));
}

TEST_F(WriterQmtRecordsTest, RestPosesSayWhetherTheirMatricesAreLocalAndBindPosesDoNot)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtMatrix matrix;
    // One pose of each kind is made, with the same node and matrix, so the files differ only by
    // the kind.
    for (const auto& [name, bind] : {std::pair{"Bind", true}, std::pair{"Rest", false}}) {
        VQmtPose* pose = VQmtPose::Create(scene, name);
        pose->SetIsBindPose(bind);
        // The last argument marks the matrix as local: false for the bind pose, true for the rest
        // pose.
        pose->Add(hips, matrix, !bind);
    }
    // Poses made in the scene belong to it.
    ASSERT_EQ(scene->GetPoseCount(), 2);
    const std::string path = Path("poses.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII));
    EXPECT_EQ(Values(path, "SceneGenericPersistence/Pose/Type"), (std::vector<std::string>{"BindPose", "RestPose"}));
    // Two pose nodes but one Local record: the rest pose writes "1", the bind pose leaves the
    // field out.
    EXPECT_EQ(Values(path, "SceneGenericPersistence/Pose/PoseNode/Local"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Values(path, "SceneGenericPersistence/Pose/NbPoseNodes"), (std::vector<std::string>{"1", "1"}));
}

// Two clusters with different modes, points and link matrices show which values each link takes
// from its own cluster.
TEST_F(WriterQmtRecordsTest, SkinClustersBecomeSiblingLinksRelativeToTheirBones)
{
    VQmtNode* bones[2] = {AddNode("Upper"), AddNode("Lower")};
    VQmtNode* node = AddNode("Arm");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Arm");
    mesh->InitControlPoints(3);
    node->SetNodeAttribute(mesh);
    VQmtSkin* skin = VQmtSkin::Create(scene, "Skin");
    mesh->AddDeformer(skin);
    for (int c = 0; c < 2; ++c) {
        VQmtCluster* cluster = VQmtCluster::Create(scene, ("Cluster" + std::to_string(c)).c_str());
        cluster->SetLink(bones[c]);
        // Normalising leaves no Mode record, so only the second cluster's "Additive" is found
        // below.
        cluster->SetLinkMode(c == 0 ? VQmtCluster::eNORMALIZE : VQmtCluster::eADDITIVE);
        cluster->AddControlPointIndex(c, 0.5);
        VQmtXMatrix link;
        // The first link sits at the origin and the second at Z = 6, so the two transforms differ.
        link.SetT(VQmtVector4(0, 0, 6.0 * c));
        VQmtXMatrix transform;
        cluster->SetTransformLinkMatrix(link);
        cluster->SetTransformMatrix(transform);
        skin->AddCluster(cluster);
    }
    const std::string path = Path("links.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII));
    // Two links side by side, not one inside the other.
    EXPECT_EQ(Values(path, "Model/Link"), (std::vector<std::string>{"Upper", "Lower"}));
    // The longer path would find a link written inside another one.
    EXPECT_EQ(Values(path, "Model/Link/Link").size(), 0u);
    EXPECT_EQ(Values(path, "Model/Link/Mode"), (std::vector<std::string>{"Additive"}));
    EXPECT_EQ(Values(path, "Model/Link/Indexes"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Values(path, "Model/Link/Weights"), (std::vector<std::string>{"0.5", "0.5"}));
    // The mesh's matrix is the identity and the second bone stands at Z = 6, so seen from that
    // bone the mesh lies at -6. The translation is in the last row of the sixteen numbers.
    EXPECT_EQ(Values(path, "Model/Link/Transform")[1], "1 0 0 0 0 1 0 0 0 0 1 0 0 0 -6 1");
}

// The media names a write gives textures and camera backgrounds are the
// file's: the caller's objects keep theirs.
TEST_F(WriterQmtRecordsTest, MediaNamesOfTheSceneStayAsTheyWere)
{
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName(Path("wood.png").c_str());
    texture->SetMediaName("MyClip");
    // The image really exists on disk, so the write finds media to name.
    std::ofstream(Path("wood.png")) << "pixels";
    VQmtNode* eye = VQmtNode::Create(scene, "eye");
    scene->GetRootNode()->AddChild(eye);
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    eye->SetNodeAttribute(camera);
    // The background uses the same image as the texture, under a different media name, so mixing
    // the two up would show.
    camera->SetBackgroundFileName(Path("wood.png").c_str());
    camera->SetBackgroundMediaName("MyBackground");
    ASSERT_TRUE(WriteFile(Path("media.qmt")));
    // Read from the scene's own objects after the write, not from the file.
    EXPECT_STREQ(texture->GetMediaName().Buffer(), "MyClip");
    EXPECT_STREQ(camera->GetBackgroundMediaName(), "MyBackground");
}
