// Surface materials, implementations, binding tables, textures, layered
// textures, thumbnails and videos through the version-7 writer and reader.
#include "Qmt7Fixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Builds one scene of connected shading objects, writes it through the version-7 writer and either
// compares the scene read back or picks single values out of the file with VQmt. BuildScene fills
// the fixture's scene and sets phong, so it has to run before a test uses either.
// WriteWithoutEmbedding does the write for the round trip and for the seed files and leaves its
// error in lastError. The numbers set in BuildScene are the source of those expected in the test
// of combined values, so the two must be changed together.
struct Qmt7ShadingMode
{
    // Part of the file name as well as the trace, so the modes do not share a file.
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
};
const Qmt7ShadingMode kShadingModes[] = {
    {"binary", VQmtWriterQmt7::eBINARY}, {"ascii", VQmtWriterQmt7::eASCII}, {"encrypted", VQmtWriterQmt7::eENCRYPTED}};

class WriterQmt7ShadingTest : public Qmt7Fixture
{
protected:
    static void SetDouble3(VQmtObject& object, const char* name, double x, double y, double z)
    {
        const double values[3] = {x, y, z};
        VQmtProperty property = object.FindProperty(name);
        // Ends this helper alone when the name is unknown; the caller goes on, with the failure
        // recorded.
        ASSERT_TRUE(property.IsValid()) << name;
        property.Set(values, eQmtDouble3);
    }

    static void SetDouble(VQmtObject& object, const char* name, double value)
    {
        VQmtProperty property = object.FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        property.Set(&value, eQmtDouble);
    }

    // Takes the base class, so that tables and operators can both be filled. The flag of
    // SetEntryType picks the side: true for the source, false for the destination.
    static VQmtBindingTableEntry* AddEntry(VQmtBindingTableBase& table, const char* source, const char* destination)
    {
        VQmtBindingTableEntry* entry = table.AddNewEntry();
        entry->SetSource(source);
        entry->SetEntryType("VQmtPropertyEntry", true);
        entry->SetDestination(destination);
        entry->SetEntryType("QmtSemanticEntry", false);
        return entry;
    }

    // A material of each shading model on a node, with a texture, a
    // layered texture, a thumbnail, an implementation and bindings.
    void BuildScene()
    {
        VQmtNode* node = AddNode("Body");
        node->SetNodeAttribute(VQmtNull::Create(scene, "Body"));
        phong = VQmtSurfacePhong::Create(scene, "Paint");
        SetDouble3(*phong, "DiffuseColor", 0.8, 0.1, 0.2);
        SetDouble(*phong, "ShininessExponent", 12.0);
        // Three equal channels: times the factor 0.5 each gives 0.25, so a mean and a maximum of
        // the channels lead to the same expected value.
        SetDouble3(*phong, "ReflectionColor", 0.5, 0.5, 0.5);
        SetDouble(*phong, "ReflectionFactor", 0.5);
        VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(scene, "Matte");
        SetDouble3(*lambert, "TransparentColor", 1.0, 1.0, 1.0);
        SetDouble(*lambert, "TransparencyFactor", 0.25);
        VQmtSurfaceMaterial* plain = VQmtSurfaceMaterial::Create(scene, "Plain");
        // Written with a capital here, while the file is expected to carry "blinn". This material
        // is of the base class and sets none of the numbers that the other two do.
        plain->ShadingModel.Set(VString("Blinn"));
        plain->MultiLayer.Set(true);
        node->AddMaterial(phong);
        node->AddMaterial(lambert);
        node->AddMaterial(plain);

        VQmtTexture* texture = VQmtTexture::Create(scene, "Grain");
        texture->SetFileName("/maps/grain.png");
        // Relative to the folder of the scene files (/tmp/...).
        texture->SetRelativeFileName("../../maps/grain.png");
        // Different numbers for the two axes, and for the four cropping sides below, let an
        // exchange of values show up.
        texture->SetUVTranslation(VQmtVector2(0.25, 0.5));
        texture->SetUVScaling(VQmtVector2(2.0, 3.0));
        texture->SetAlphaSource(VQmtTexture::eAlphaRgbIntensity);
        texture->SetCropping(1, 3, 2, 4);
        // The connection goes to the property, not to the material as a whole, so the comparison
        // can tell which channel the texture belongs to.
        phong->DiffuseColor.ConnectSrcObject(texture);

        VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(scene, "Stack");
        // Three modes on a layered texture that gets no textures here, so the list has to survive
        // by itself.
        layered->SetBlendModes({1, 2, 0});
        lambert->DiffuseColor.ConnectSrcObject(layered);

        VQmtThumbnail* thumbnail = VQmtThumbnail::Create(scene, "Preview");
        // Format and size come before the image: SetThumbnailImage gets a pointer without a
        // length, so the number of bytes has to follow from these two. Here it is 64 * 64 * 3 =
        // 12288.
        thumbnail->SetDataFormat(VQmtThumbnail::eRGB_24);
        thumbnail->SetSize(VQmtThumbnail::e64x64);
        std::vector<unsigned char> image(64 * 64 * 3);
        // The cast keeps the low byte, so index 36 gives 252 and index 37 gives 259 - 256 = 3. A
        // row is 192 bytes long, and neighbouring rows start 64 apart in value, so shifted rows
        // would differ.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<unsigned char>(i * 7);
        thumbnail->SetThumbnailImage(image.data());

        VQmtImplementation* implementation = VQmtImplementation::Create(scene, "Shader");
        VQmtBindingTable* table = VQmtBindingTable::Create(scene, "Bindings");
        AddEntry(*table, "DiffuseColor", "diffuse");
        AddEntry(*table, "SpecularColor", "specular");
        // Builds the chain from material to implementation to table; the last link, to phong, is
        // made further down. The operator stays outside this chain.
        implementation->GetRootProperty().ConnectSrcObject(table);
        VQmtBindingOperator* op = VQmtBindingOperator::Create(scene, "Operator");
        AddEntry(*op, "x", "y");
        // A table with no entries, as the edge case beside the filled one.
        VQmtBindingTable::Create(scene, "Empty");
        phong->GetRootProperty().ConnectSrcObject(implementation);

        VQmtVideo* video = VQmtVideo::Create(scene, "Clip");
        video->SetFileName("/movies/clip.avi");
        video->SetRelativeFileName("../../movies/clip.avi");
        // A file keeps a texture's media as a video of its own: the scene
        // has them already, as a read gives them.
        scene->ConnectVideos();
    }

    // Writes the scene with the default options but no embedding: the
    // media files named here do not exist.
    bool WriteWithoutEmbedding(const std::string& path, VQmtWriterQmt7::EExportMode mode)
    {
        VQmtWriterQmt7 writer(*manager, nullptr, mode);
        if (!writer.FileCreate(path.c_str()))
            return false;
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool off = false;
        // Has to be set before Write, which is given these options.
        options->GetOption("EMBEDDED").Set(&off, eQmtBool);
        const bool written = writer.Write(scene, options);
        lastError = writer.GetLastErrorID();
        options->Destroy();
        // FileClose stands first in the condition, so the file is closed even when the write
        // failed.
        return writer.FileClose() && written;
    }

    // Null until BuildScene has run.
    VQmtSurfacePhong* phong = nullptr;
};

TEST_F(WriterQmt7ShadingTest, ShadingObjectsSurviveARoundTrip)
{
    BuildScene();
    // Taken once, before the first write, and compared after each one, so a change left behind by
    // any mode is found.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (const Qmt7ShadingMode& mode : kShadingModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("shading_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteWithoutEmbedding(path, mode.mMode)) << lastError;
        // The combined values are the file's alone.
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

// Seeds of the reader's fuzz target with shading objects (written anew
// with QMT_WRITE_SEEDS set), read back.
TEST_F(WriterQmt7ShadingTest, SeedFilesWithShadingObjectsReadBack)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    // Without the variable the test just reads the files already in the data folder, and no scene
    // has to be built.
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        BuildScene();
        // SOURCE_DATE_EPOCH is the usual way to give programs a fixed time for repeatable output.
        // It is removed after the two writes, so that later tests in this process do not see it.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        ASSERT_TRUE(WriteWithoutEmbedding(seeds + "shading_binary.qmt", VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteWithoutEmbedding(seeds + "shading_ascii.qmt", VQmtWriterQmt7::eASCII));
        unsetenv("SOURCE_DATE_EPOCH");
    }
    for (const char* name : {"shading_binary.qmt", "shading_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        EXPECT_TRUE(ReadFile(seeds + name, target)) << lastError;
        // At least three, the number of materials that BuildScene makes.
        EXPECT_GT(target->GetMaterialCount(), 2);
    }
}

// The combined values a file carries for readers that know only them.
TEST_F(WriterQmt7ShadingTest, MaterialsCarryTheirCombinedValues)
{
    BuildScene();
    const std::string path = Path("combined.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    // Material name, then property name, then value. Looking up a missing entry creates a 0, which
    // fails the checks for 0.75, 0.25 and 12.
    std::map<std::string, std::map<std::string, double>> values;
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Objects") && file.FieldReadBlockBegin());
    std::map<std::string, std::string> models;
    for (int i = 0, count = file.FieldGetInstanceCount("Material"); i < count; ++i) {
        ASSERT_TRUE(file.FieldReadBegin("Material", i));
        file.FieldReadLL();
        const std::string name = file.FieldReadC();
        ASSERT_TRUE(file.FieldReadBlockBegin());
        models[name] = file.FieldReadC("ShadingModel", "");
        if (file.FieldReadBegin("Properties70") && file.FieldReadBlockBegin()) {
            // No index is given: each round takes the next "P" and the loop ends when there is
            // none left. The FieldReadEnd at the bottom therefore has to run for skipped
            // properties too.
            while (file.FieldReadBegin("P")) {
                const std::string property = file.FieldReadC();
                if (property == "Opacity" || property == "Reflectivity" || property == "Shininess") {
                    // Three texts stand between the name and the number; they are read just to get
                    // past them.
                    file.FieldReadC();
                    file.FieldReadC();
                    file.FieldReadC();
                    values[name][property] = file.FieldReadD();
                }
                file.FieldReadEnd();
            }
            // Blocks and fields are closed in the reverse order of their opening, so the next
            // "Material" is looked up in "Objects" again.
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    file.ProjectClose();
    EXPECT_EQ(models["Material::Paint"], "phong");
    EXPECT_EQ(models["Material::Matte"], "lambert");
    EXPECT_EQ(models["Material::Plain"], "blinn");
    // From TransparentColor 1, 1, 1 and TransparencyFactor 0.25: 1 - 1 * 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(values["Material::Matte"]["Opacity"], 0.75);
    EXPECT_DOUBLE_EQ(values["Material::Paint"]["Reflectivity"], 0.25);
    // Taken over unchanged from ShininessExponent; the file uses the shorter name.
    EXPECT_DOUBLE_EQ(values["Material::Paint"]["Shininess"], 12.0);
    // None of the three names was found for this material, so the lookup yields an empty map.
    EXPECT_EQ(values["Material::Plain"].size(), 0u);
    // None of them stays on the materials.
    EXPECT_FALSE(phong->FindProperty("Reflectivity").IsValid());
}

} // namespace
