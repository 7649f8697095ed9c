// Values that a version-6 file gives back exactly, in every form: doubles
// to the last bit, infinite coordinates, a spot light's cone angle, and
// the relative names of media files.
#include "Qmt6ReadBack.h"
#include "Qmt6RecordFileFixture.h"

#include "SceneComparison.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Adds to the record-file fixture a write that hands back the path and a lookup by class and name.
// The tests wrap Write in a lambda for ExpectRoundTrip, which supplies the export mode and file
// name and passes the scene that was read to the checking lambda.
class ReaderQmt6ValuesTest : public Qmt6RecordFileFixture
{
protected:
    // Gives an empty string when the write fails, so a caller can tell failure from the path
    // alone.
    std::string Write(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        return WriteFile(scene, path, mode) ? path : std::string();
    }

    // Goes through the sources connected directly to the scene's root property and returns the
    // first whose class and exact name both match, or null. T needs a ClassId, and the Is test has
    // to come before the static_cast, which does no check of its own.
    template <class T>
    static T* Find(VQmtScene& scene, const char* name)
    {
        const VQmtProperty& root = scene.GetRootProperty();
        for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
            VQmtObject* object = root.GetSrcObject(i);
            if (object != nullptr && object->Is(T::ClassId) && std::string(object->GetName()) == name)
                return static_cast<T*>(object);
        }
        return nullptr;
    }
};
} // namespace

// Doubles that 15 digits do not hold (a third, the largest double, numbers
// below the smallest normal double) come back as they were.
TEST_F(ReaderQmt6ValuesTest, DoublesComeBackToTheLastBit)
{
    VQmtNode* node = AddNode("Holder");
    // The smallest normal double, min(), is about 2.2e-308, so 1e-310 lies below it and is stored
    // with fewer significant bits.
    const double values[] = {1.0 / 3, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e-310,
                             std::numeric_limits<double>::min()};
    int n = 0;
    // Names the properties Value0 to Value4 in the order of the array; n ends at 5, and the check
    // below uses it to look up the same names.
    for (double value : values) {
        const std::string name = "Value" + std::to_string(n++);
        VQmtProperty property = VQmtProperty::Create(node, name.c_str(), DTDouble, name.c_str());
        property.ModifyFlag(QmtPropertyFlags::eUser, true);
        property.Set(&value, eQmtDouble);
    }
    node->LclTranslation.Set(qmtVectorTemplate3<double>(1.0 / 3, 2.0 / 3, 0.1));
    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return Write(mode, name); },
        [&](VQmtScene& target) {
            VQmtNode* read = Find<VQmtNode>(target, "Holder");
            // ASSERT_NE returns from the lambda alone, so a missing node skips the reads through
            // the null pointer but not the rest of the test.
            ASSERT_NE(read, nullptr);
            for (int i = 0; i < n; ++i) {
                const VQmtProperty property = read->FindProperty(("Value" + std::to_string(i)).c_str());
                ASSERT_TRUE(property.IsValid());
                // None of the five values is zero, so a Get that stored nothing would fail the
                // comparison.
                double value = 0.0;
                property.Get(&value, eQmtDouble);
                EXPECT_EQ(values[i], value) << i;
            }
        });
}

// A spot light's cone angle is a double in the file and comes back as one.
TEST_F(ReaderQmt6ValuesTest, SpotLightConeAngleKeepsItsPrecision)
{
    VQmtLight* light = VQmtLight::Create(scene, "Spot");
    light->SetLightType(VQmtLight::eSpot);
    // Has 17 significant digits. A float keeps about seven, so a detour through one would change
    // the value and fail the exact comparison.
    const double angle = 33.123456789012345;
    light->ConeAngle.Set(angle);
    light->Intensity.Set(77.7777777777777);
    AddNode("SpotNode")->SetNodeAttribute(light);
    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return Write(mode, name); },
        [&](VQmtScene& target) {
            VQmtLight* read = Find<VQmtLight>(target, "Spot");
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(angle, read->ConeAngle.Get());
        });
}

// The light records of other writers: the cone angle read as a double.
TEST_F(ReaderQmt6ValuesTest, LightRecordConeAngleIsADouble)
{
    const double angle = 33.123456789012345;
    // Writes the light's fields straight into a Model record, without the scene writer, so the
    // test covers the reader alone. The result lands in scene.
    ReadRecords({"Model", "NodeAttribute"}, [&](VQmt& file) {
        file.FieldWriteBegin("Model");
        file.FieldWriteC("Model::Spot");
        file.FieldWriteC("Light");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("LightTypeVersion", 202);
        // Three different numbers, about 33.12, 34.12 and 35.12, so that a value read into the
        // wrong property would show.
        const double values[] = {angle, angle + 1.0, angle + 2.0};
        file.FieldWriteDn("ConeAngle", &values[0], 1);
        file.FieldWriteDn("Intensity", &values[1], 1);
        file.FieldWriteDn("Fog", &values[2], 1);
        file.FieldWriteI("LightType", VQmtLight::eSpot);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    VQmtLight* light = nullptr;
    for (int i = 0; i < scene->GetNodeCount() && light == nullptr; ++i)
        light = scene->GetNode(i)->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(VQmtLight::eSpot, light->GetLightType());
    EXPECT_EQ(angle, light->ConeAngle.Get());
    EXPECT_EQ(angle + 1.0, light->Intensity.Get());
    EXPECT_EQ(angle + 2.0, light->Fog.Get());
}

// Infinite control-point coordinates are written as infinities, the way
// property values write them, and come back infinite.
TEST_F(ReaderQmt6ValuesTest, InfiniteControlPointsStayInfinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    VQmtMesh* mesh = VQmtMesh::Create(scene, "FarMesh");
    mesh->InitControlPoints(3);
    // One infinity per point, each on a different axis and one of them negative, so that a swapped
    // coordinate or lost sign would show.
    VQmtVector4 points[3] = {{inf, 0.0, 1.0, 0.0}, {0.0, -inf, 2.0, 0.0}, {1.0, 1.0, inf, 0.0}};
    for (int i = 0; i < 3; ++i)
        mesh->SetControlPointAt(points[i], i);
    mesh->BeginPolygon();
    for (int corner : {0, 1, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    AddNode("Far")->SetNodeAttribute(mesh);
    const std::string ascii = Write(VQmtWriterQmt6::eASCII, "far.qmt");
    ASSERT_FALSE(ascii.empty());
    const std::vector<char> bytes = Bytes(ascii);
    const std::string text(bytes.begin(), bytes.end());
    // Three numbers per point are expected, without the fourth component: the points (inf,0,1),
    // (0,-inf,2) and (1,1,inf) run together into nine.
    EXPECT_NE(std::string::npos, text.find("Vertices: inf,0,1,0,-inf,2,1,1,inf\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("nan"));
    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return Write(mode, name); },
        [&](VQmtScene& target) {
            VQmtMesh* read = Find<VQmtMesh>(target, "FarMesh");
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(3, read->GetControlPointsCount());
            EXPECT_EQ(inf, read->GetControlPoints()[0][0]);
            EXPECT_EQ(-inf, read->GetControlPoints()[1][1]);
            EXPECT_EQ(inf, read->GetControlPoints()[2][2]);
        });
}

// A video (and the texture that shows it) whose file lies beside the scene
// file keeps a relative name that is relative, whatever form the file
// name is given in.
TEST_F(ReaderQmt6ValuesTest, MediaRelativeNamesStayRelative)
{
    const std::string maps = folder + "/maps";
    ASSERT_EQ(0, mkdir(maps.c_str(), 0700));
    const std::string image = maps + "/wood.png";
    // The temporary stream closes at the end of the statement, so the image is complete on disk
    // before a scene refers to it.
    std::ofstream(image) << "pixels";
    for (const std::string& given : {image, "/" + image}) {
        SCOPED_TRACE(given);
        VQmtScene* source = VQmtScene::Create(manager, "Source");
        VQmtVideo* video = VQmtVideo::Create(source, "WoodClip");
        VQmtTexture* texture = VQmtTexture::Create(source, "Wood");
        // The texture gets no file name of its own, so the name expected from it after reading has
        // to come from this video.
        texture->GetRootProperty().ConnectSrcObject(video);
        video->SetFileName(given.c_str());
        for (const auto& [mode, name] :
             {std::pair{VQmtWriterQmt6::eBINARY, "media.qmt"}, std::pair{VQmtWriterQmt6::eASCII, "media_ascii.qmt"}}) {
            SCOPED_TRACE(name);
            const std::string path = Path(name);
            ASSERT_TRUE(WriteFile(source, path, mode));
            VQmtScene* target = VQmtScene::Create(manager, "Target");
            ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
            VQmtVideo* readVideo = Find<VQmtVideo>(*target, "WoodClip");
            VQmtTexture* readTexture = Find<VQmtTexture>(*target, "Wood");
            ASSERT_NE(readVideo, nullptr);
            ASSERT_NE(readTexture, nullptr);
            EXPECT_STREQ("maps/wood.png", readVideo->GetRelativeFileName());
            EXPECT_STREQ("maps/wood.png", readTexture->GetRelativeFileName());
            // Each pass reads into a fresh scene, so Find cannot return objects left from the
            // previous form or mode.
            target->Destroy();
        }
        source->Destroy();
    }
    // The image goes first because rmdir removes empty directories only.
    remove(image.c_str());
    rmdir(maps.c_str());
}
