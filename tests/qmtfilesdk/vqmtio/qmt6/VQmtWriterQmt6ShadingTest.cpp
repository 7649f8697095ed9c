/*
 * Checks the records that the writer produces for materials and textures, one object at a time.
 * The tests set properties on an object, pass it to a single writer method and read the records
 * back through the fixture. For materials, the main concern is the older-style values such as
 * Diffuse, Opacity and Reflectivity, which the writer derives from colours and factors. For
 * textures, it is how names, paths and cropping are converted on the way out.
 */
#include "GeometryRecordFixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "base/math/VQmtVector2.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <map>
#include <unistd.h>

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;

// The property must already exist, since it is looked up and not created. A failed assertion
// leaves this helper but not the calling test, which goes on with the failure recorded.
void SetDouble3(VQmtObject* object, const char* name, double x, double y, double z)
{
    const double values[3] = {x, y, z};
    ASSERT_TRUE(object->FindProperty(name).Set(values, eQmtDouble3));
}

void SetDouble(VQmtObject* object, const char* name, double value)
{
    ASSERT_TRUE(object->FindProperty(name).Set(&value, eQmtDouble));
}
} // namespace

class MaterialRecordTest : public GeometryRecordFixture
{
protected:
    // The values of every "Property" record of the "Properties60" block,
    // by property name; each name once.
    std::map<std::string, Numbers> PropertyValues()
    {
        std::map<std::string, Numbers> values;
        // A missing block gives an empty map, just as a block without properties does, so a test
        // that expects an empty map accepts either.
        if (!Enter("Properties60"))
            return values;
        while (in.FieldReadBegin("Property")) {
            const std::string name = in.FieldReadC();
            Numbers numbers;
            // Starts at 1 because the property name was value 0. Values that are neither 'D' nor
            // 'I' are read as text and dropped; they still have to be read so that the next type
            // query refers to the next value.
            for (int i = 1; i < in.FieldReadGetCount(); ++i) {
                const char type = in.FieldReadGetType();
                if (type == 'D' || type == 'I')
                    numbers.push_back(type == 'D' ? in.FieldReadD() : in.FieldReadI());
                else
                    in.FieldReadC();
            }
            EXPECT_EQ(values.count(name), 0u) << name << " written twice";
            values[name] = numbers;
            in.FieldReadEnd();
        }
        Leave();
        return values;
    }
};

TEST_F(MaterialRecordTest, LambertCarriesOlderValuesComputedForTheWriteOnly)
{
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(scene, "lambert");
    // Expected Diffuse is colour times factor, 0.5 × 0.8 = 0.4 in each component. The expected
    // Opacity of 0.7 agrees with 1 − 0.6 × 0.5, where 0.6 is the mean of 0.3, 0.6 and 0.9 and 0.5
    // is the transparency factor.
    SetDouble3(lambert, "DiffuseColor", 0.5, 0.5, 0.5);
    SetDouble(lambert, "DiffuseFactor", 0.8);
    SetDouble3(lambert, "TransparentColor", 0.3, 0.6, 0.9);
    SetDouble(lambert, "TransparencyFactor", 0.5);
    // A value left from an older file: written as computed now, and kept.
    const double stale = 0.125;
    VQmtProperty::Create(lambert, "Opacity", DTDouble, "").Set(&stale, eQmtDouble);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtSurfaceMaterial(*lambert); });

    EXPECT_EQ(Next("Version").mNumbers, Numbers{102});
    EXPECT_EQ(Next("ShadingModel").mWords, Words{"lambert"});
    EXPECT_EQ(Next("MultiLayer").mNumbers, Numbers{0});
    const std::map<std::string, Numbers> values = PropertyValues();
    ASSERT_EQ(values.count("Diffuse"), 1u);
    for (double component : values.at("Diffuse"))
        EXPECT_DOUBLE_EQ(component, 0.4);
    ASSERT_EQ(values.count("Opacity"), 1u);
    EXPECT_EQ(values.at("Opacity").size(), 1u);
    EXPECT_DOUBLE_EQ(values.at("Opacity").front(), 0.7);
    EXPECT_EQ(values.count("Specular"), 0u) << "Phong values only for Phong materials";

    double opacity = 0.0;
    ASSERT_TRUE(lambert->FindProperty("Opacity").IsValid());
    lambert->FindProperty("Opacity").Get(&opacity, eQmtDouble);
    EXPECT_EQ(opacity, stale) << "the material keeps its own value";
    // The material had no Diffuse property before the write, and the computed one must not stay
    // behind on it.
    EXPECT_FALSE(lambert->FindProperty("Diffuse").IsValid());
}

TEST_F(MaterialRecordTest, PhongReflectivityTakesTheFactorOnce)
{
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "phong");
    SetDouble3(phong, "ReflectionColor", 1, 1, 1);
    // With a white reflection colour the result is 1 × 0.5 = 0.5. Applying the factor a second
    // time would give 0.25, which the check on Reflectivity would catch.
    SetDouble(phong, "ReflectionFactor", 0.5);
    SetDouble(phong, "ShininessExponent", 12.0);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtSurfaceMaterial(*phong); });
    EXPECT_EQ(Next("ShadingModel").mWords, Words{"phong"});
    const std::map<std::string, Numbers> values = PropertyValues();
    for (const char* name : {"Emissive", "Ambient", "Diffuse", "Specular", "Shininess", "Opacity", "Reflectivity"})
        EXPECT_EQ(values.count(name), 1u) << name;
    EXPECT_EQ(values.at("Reflectivity"), Numbers{0.5});
    EXPECT_EQ(values.at("Shininess"), Numbers{12.0});
    EXPECT_EQ(values.at("ReflectionFactor"), Numbers{0.5});
}

TEST_F(MaterialRecordTest, AReferenceToAnEqualMaterialWritesOnlyWhatDiffers)
{
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "phong");
    SetDouble3(phong, "DiffuseColor", 0.5, 0.5, 0.5);
    // The clone refers to the original and differs in nothing, so just the version record is
    // expected. It is created with a null container, and the test destroys it at the end.
    VQmtSurfacePhong* instance = phong->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetReferenceTo(), phong);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtSurfaceMaterial(*instance); });
    EXPECT_EQ(Next("Version").mNumbers, Numbers{102});
    EXPECT_FALSE(Next("ShadingModel").mFound);
    EXPECT_FALSE(Next("MultiLayer").mFound);
    EXPECT_TRUE(PropertyValues().empty());
    instance->Destroy();
}

typedef GeometryRecordFixture TextureRecordTest;

TEST_F(TextureRecordTest, TextureRecordsInTheirOrder)
{
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName("/maps/wood.png");
    texture->SetRelativeFileName("maps/wood.png");
    // The prefix changes on writing: "Clip::woodClip" is read back as "Video::woodClip", with the
    // name behind it kept.
    texture->SetMediaName("Clip::woodClip");
    texture->SetUVTranslation(VQmtVector2(0.25, 0.75));
    // The value 7 is forced in by a cast, and the writer is expected to give "None" for it.
    texture->SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(7));
    // The arguments are left, top, right, bottom, but the record holds left, right, top, bottom.
    // So 1, 3, 2, 4 is read back as 1, 2, 3, 4, and a writer that kept the argument order would
    // fail.
    texture->SetCropping(1, 3, 2, 4);
    // A stream in memory has no folder of its own: the relative name is
    // taken from the current folder, here the root.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtTexture(*texture); });
    // The current folder belongs to the whole process, so it is put back before the checks that
    // could end the test early.
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_TRUE(Enter("Texture"));
    EXPECT_EQ(Next("Type").mWords, Words{"TextureVideoClip"});
    EXPECT_EQ(Next("Version").mNumbers, Numbers{202});
    EXPECT_EQ(Next("TextureName").mWords, Words{"Texture::wood"});
    EXPECT_TRUE(Next("Properties60").mFound);
    EXPECT_EQ(Next("Media").mWords, Words{"Video::woodClip"});
    EXPECT_EQ(Next("FileName").mWords, Words{"/maps/wood.png"});
    EXPECT_EQ(Next("RelativeFilename").mWords, Words{"maps/wood.png"});
    EXPECT_EQ(Next("ModelUVTranslation").mNumbers, (Numbers{0.25, 0.75}));
    EXPECT_EQ(Next("ModelUVScaling").mTypes, "DD");
    EXPECT_EQ(Next("Texture_Alpha_Source").mWords, Words{"None"});
    EXPECT_EQ(Next("Cropping").mNumbers, (Numbers{1, 2, 3, 4})) << "left, right, top, bottom";
}

TEST_F(TextureRecordTest, LayeredTextureNamesItsVersionAfterItself)
{
    VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(scene, "layers");
    layered->SetBlendModes({1, 3, 2});
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtLayeredTexture(*layered); });
    ASSERT_TRUE(Enter("LayeredTexture"));
    // Inside the "LayeredTexture" block, a record of the same name holds the version number 100,
    // and no "Version" record may appear.
    EXPECT_EQ(Next("LayeredTexture").mNumbers, Numbers{100});
    EXPECT_FALSE(Next("Version").mFound);
    EXPECT_EQ(Next("BlendModes").mNumbers, (Numbers{1, 3, 2}));
}
