// Records of nodes, attributes, settings and shading objects as older or
// other writers give them, read by the version-7 reader.
#include "Qmt7Fixture.h"

#include "base/time/VTimeModes.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/PropertyRecordWriter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <strings.h>

namespace {

// Writes small ASCII version-7 files record by record and checks what the reader makes of unusual,
// missing or differently spelled values in them. A test describes its objects as Record entries;
// HandWritten turns them into a complete file and returns its path, and Read loads that into a new
// scene. The expectations then look objects up by name, through Node and AttributeOf for the scene
// graph or among the sources of the scene's root property for shading objects. Inside a file the
// order is fixed: header, definitions, objects, the test's own extra records, then connections.
class ReaderQmt7RecordsTest : public Qmt7Fixture
{
protected:
    // An object record of the kind whose block body writes.
    struct Record
    {
        // Serves three ends: the type listed under "Definitions", the name of the record under
        // "Objects", and the choice of whether the record gets a connection.
        const char* mKind;
        long long mId;
        // Carries the kind as a prefix, as in "Model::Upper"; the tests look the object up by the
        // part after it, "Upper".
        const char* mName;
        const char* mSubType;
        // May be null, which gives a record with an empty block, so that the test sees the values
        // an object has when the file says nothing.
        std::function<void(VQmt&)> mBody;
    };

    // An ASCII version-7 file of the records, each node (id below 100) a
    // child of the root node and each attribute (id 100 and above) the
    // attribute of the node 100 below it, with what main writes at the end
    // of the main section.
    std::string HandWritten(const char* name, const std::vector<Record>& records,
                            const std::function<void(VQmt&)>& main = nullptr)
    {
        const std::string path = Path(name);
        VQmt file;
        file.Qmt7Support(true);
        // The checks here are EXPECT and not ASSERT because an ASSERT returns without a value,
        // which does not compile in a function that returns a string.
        EXPECT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, false, false));
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        // The extended header is nested in the file header, and the && chain stops at the first
        // step that fails.
        EXPECT_TRUE(file.ProjectWrite_BeginFileHeader() && file.ProjectWrite_BeginExtendedHeader() &&
                    file.ProjectWrite_WriteExtendedHeader(&info) && file.ProjectWrite_EndExtendedHeader() &&
                    file.ProjectWrite_EndFileHeader());
        file.FieldWriteBegin("Definitions");
        file.FieldWriteBlockBegin();
        std::vector<std::string> kinds;
        for (const Record& record : records) {
            // Each kind is listed once however many records share it: the two "Model" records of
            // nodes.qmt give one "ObjectType" entry.
            if (std::find(kinds.begin(), kinds.end(), record.mKind) != kinds.end())
                continue;
            kinds.push_back(record.mKind);
            file.FieldWriteBegin("ObjectType");
            file.FieldWriteC(record.mKind);
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Count", 1);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        for (const Record& record : records) {
            file.FieldWriteBegin(record.mKind);
            file.FieldWriteLL(record.mId);
            file.FieldWriteC(record.mName);
            file.FieldWriteC(record.mSubType);
            file.FieldWriteBlockBegin();
            // Calling an empty std::function throws std::bad_function_call, so records without a
            // body are skipped here.
            if (record.mBody)
                record.mBody(file);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        // Runs with "Objects" closed and "Connections" not yet open, so what it writes stands at
        // the top level of the main section. It must close each block it opens.
        if (main)
            main(file);
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        for (const Record& record : records) {
            // Other kinds get no connection record. The shading test still finds its objects among
            // the sources of the target scene's root property.
            if (std::string(record.mKind) != "Model" && std::string(record.mKind) != "NodeAttribute")
                continue;
            file.FieldWriteBegin("C");
            file.FieldWriteC("OO");
            file.FieldWriteLL(record.mId);
            // The child's id comes first, then its parent's, where 0 is the root node. Node 3
            // gives "3, 0" and attribute 103 gives "3 under 103", that is 103 connected to 103 -
            // 100 = 3. New ids must keep to this split at 100.
            file.FieldWriteLL(record.mId < 100 ? 0 : record.mId - 100);
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.ProjectCloseSection();
        EXPECT_TRUE(file.ProjectClose());
        return path;
    }

    // A "Properties70" block with one "P" record of a number.
    void NumberProperty(VQmt& file, const char* name, double value)
    {
        // PropertyRecordWriter takes a live property, so a nameless object is made just to carry
        // one. It belongs to no scene and is destroyed once the record is written.
        VQmtObject* holder = VQmtObject::Create(manager, "");
        VQmtProperty property = VQmtProperty::Create(holder, name, DTDouble, "", true);
        property.Set(&value, eQmtDouble);
        file.FieldWriteBegin("Properties70");
        file.FieldWriteBlockBegin();
        PropertyRecordWriter().Write(&file, "P", true, property, false);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        holder->Destroy();
    }

    VQmtScene* Read(const std::string& path)
    {
        // A new scene for each read, so nothing from the fixture's own scene can satisfy an
        // expectation.
        VQmtScene* target = NewScene();
        // A failed read is reported with its error, yet the scene is still returned; callers
        // therefore check each object for null before using it.
        EXPECT_TRUE(ReadFile(path, target)) << lastError;
        return target;
    }

    static VQmtNode* Node(VQmtScene& target, const char* name)
    {
        return target.GetRootNode()->FindChild(name, true, false);
    }

    // The node's attribute of class T (the file names no default index).
    template <class T>
    static T* AttributeOf(VQmtScene& target, const char* name)
    {
        VQmtNode* node = Node(target, name);
        // Null stands both for a missing node and for a node without an attribute of class T, so
        // one ASSERT_NE in the test covers both cases.
        return node != nullptr ? dynamic_cast<T*>(node->GetRootProperty().GetSrcObject(T::ClassId, 0)) : nullptr;
    }
};

// The two nodes differ in spelling: "TRUE" hides a node while "Yes" leaves it visible, and
// "CullingOnCW" sets the culling while the same word in lower case leaves it off. The shading
// letter 'Q' is read as hard shading and 'F' as flat shading.
TEST_F(ReaderQmt7RecordsTest, NodeDisplayRecords)
{
    const std::string path = HandWritten(
        "nodes.qmt", {{"Model", 1, "Model::Upper", "Null",
                       [](VQmt& f) {
                           f.FieldWriteI("Version", 232);
                           f.FieldWriteC("Hidden", "TRUE");
                           f.FieldWriteBegin("Shading");
                           f.FieldWriteCH('Q');
                           f.FieldWriteEnd();
                           f.FieldWriteC("Culling", "CullingOnCW");
                       }},
                      {"Model", 2, "Model::Yes", "Null",
                       [](VQmt& f) {
                           f.FieldWriteC("Hidden", "Yes");
                           f.FieldWriteBegin("Shading");
                           f.FieldWriteCH('F');
                           f.FieldWriteEnd();
                           f.FieldWriteC("Culling", "cullingoncw");
                       }}});
    VQmtScene* target = Read(path);
    VQmtNode* upper = Node(*target, "Upper");
    VQmtNode* yes = Node(*target, "Yes");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(yes, nullptr);
    EXPECT_FALSE(upper->GetVisibility());
    EXPECT_TRUE(yes->GetVisibility());
    EXPECT_EQ(upper->GetShadingMode(), VQmtNode::eHardShading);
    EXPECT_EQ(yes->GetShadingMode(), VQmtNode::eFlatShading);
    EXPECT_EQ(upper->mCullingType, VQmtNode::eCullingOnCW);
    EXPECT_EQ(yes->mCullingType, VQmtNode::eCullingOff);
    // Without "Version" a node counts as old; without the target records
    // its vectors are zero.
    EXPECT_FALSE(upper->mInheritTypeFromOldFile);
    EXPECT_TRUE(yes->mInheritTypeFromOldFile);
    const VQmtVector4 up = yes->GetTargetUpVector();
    EXPECT_EQ(up[0] + up[1] + up[2] + up[3], 0.0);
}

// Covers attributes with old records or none at all. The camera and the effector have empty
// blocks, so what is expected of them comes from the reader or the class and not from the file.
TEST_F(ReaderQmt7RecordsTest, AttributeRecordsOfOlderFiles)
{
    const std::string path = HandWritten(
        "attributes.qmt",
        {{"Model", 1, "Model::Knee", "LimbNode", nullptr},
         {"Model", 2, "Model::Tip", "Null", nullptr},
         {"Model", 3, "Model::Eye", "Camera", nullptr},
         {"Model", 4, "Model::Lamp", "Light", nullptr},
         {"NodeAttribute", 101, "NodeAttribute::Knee", "LimbNode", [](VQmt& f) {
             const double size = 0.5;
             f.FieldWriteDn("Size", &size, 1);
         }},
         {"NodeAttribute", 102, "NodeAttribute::Tip", "Effector", nullptr},
         {"NodeAttribute", 103, "NodeAttribute::Eye", "Camera", nullptr},
         {"NodeAttribute", 104, "NodeAttribute::Lamp", "Light", [](VQmt& f) {
              // Without "LightTypeVersion" the older colour records are not read.
              const double red[3] = {1.0, 0.0, 0.0};
              f.FieldWriteDn("Color", red, 3);
              const double intensity = 7.0;
              f.FieldWriteDn("Intensity", &intensity, 1);
          }}});
    VQmtScene* target = Read(path);
    VQmtSkeleton* knee = AttributeOf<VQmtSkeleton>(*target, "Knee");
    ASSERT_NE(knee, nullptr);
    // The size in the record is scaled by 100 on reading: 0.5 becomes 50.0.
    EXPECT_DOUBLE_EQ(knee->GetLimbNodeSize(), 50.0);
    VQmtSkeleton* tip = AttributeOf<VQmtSkeleton>(*target, "Tip");
    ASSERT_NE(tip, nullptr);
    // The type comes from the attribute's own subtype "Effector"; the node that holds it is
    // written as "Null".
    EXPECT_EQ(tip->GetSkeletonType(), VQmtSkeleton::eEffector);
    VQmtCamera* eye = AttributeOf<VQmtCamera>(*target, "Eye");
    ASSERT_NE(eye, nullptr);
    double audio[3] = {};
    eye->FindProperty("AudioColor").Get(audio, eQmtDouble3);
    EXPECT_EQ(audio[0], 0.0);
    EXPECT_EQ(audio[1], 1.0);
    EXPECT_EQ(audio[2], 0.0);
    EXPECT_EQ(eye->GetOrthoZoom(), 1.0);
    VQmtLight* lamp = AttributeOf<VQmtLight>(*target, "Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetLightType(), VQmtLight::ePoint);
    EXPECT_TRUE(lamp->CastLightOnObject.Get());
    // The record gives 7.0, so any other value shows that it was passed over.
    EXPECT_NE(lamp->Intensity.Get(), 7.0);
}

TEST_F(ReaderQmt7RecordsTest, SettingsOfTheVersion5Record)
{
    scene->GetGlobalLightSettings()->AddShadowPlane(VQmtGlobalLightSettings::VQmtShadowPlane());
    // No object records are needed here: "Definitions", "Objects" and "Connections" are written as
    // empty blocks around the settings.
    const std::string path = HandWritten("settings.qmt", {}, [](VQmt& f) {
        f.FieldWriteBegin("Version5");
        f.FieldWriteBlockBegin();
        f.FieldWriteBegin("Settings");
        f.FieldWriteBlockBegin();
        f.FieldWriteC("FrameRate", "0.0");
        f.FieldWriteI("TimeMode", 3);
        f.FieldWriteBlockEnd();
        f.FieldWriteEnd();
        f.FieldWriteBlockEnd();
        f.FieldWriteEnd();
    });
    // The target had a shadow plane: reading the record removes it.
    VQmtScene* target = NewScene();
    // Read makes its own scene and leaves no moment to prepare it, so this test calls ReadFile
    // itself. Without a plane added first, a count of 0 afterwards would prove nothing.
    target->GetGlobalLightSettings()->AddShadowPlane(VQmtGlobalLightSettings::VQmtShadowPlane());
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    EXPECT_EQ(target->GetGlobalLightSettings()->GetShadowPlaneCount(), 0);
    VQmtGlobalTimeSettings* time = target->GetGlobalTimeSettings();
    // The number in the file is an old time mode and goes through the conversion; it is not cast
    // straight to the present enumeration.
    EXPECT_EQ(time->GetTimeMode(), VTime_GetTimeModeFromOldValue(3));
    VTimeSpan span;
    time->GetTimelineDefautTimeSpan(span);
    // The record holds no time span, so this stop time is not a value taken from the file.
    EXPECT_EQ(span.GetStop().Get(), 46186158000LL);
}

TEST_F(ReaderQmt7RecordsTest, ShadingRecordsOfOtherWriters)
{
    // The values run from 1 to 100: each fits a byte and none is 0, so copied bytes can be told
    // from the zeros expected after them.
    std::vector<int> image(100);
    for (int i = 0; i < 100; ++i)
        image[static_cast<size_t>(i)] = i + 1;
    const std::string path = HandWritten(
        "shading.qmt",
        {{"Texture", 1, "Texture::Grain", "", [](VQmt& f) { f.FieldWriteC("Texture_Alpha_Source", "rgb_intensity"); }},
         {"LayeredTexture", 2, "LayeredTexture::Stack", "",
          [](VQmt& f) {
              f.FieldWriteBegin("BlendModes");
              for (int mode : {1, 5, 2})
                  f.FieldWriteI(mode);
              f.FieldWriteEnd();
          }},
         {"Thumbnail", 3, "Thumbnail::Small", "",
          [&](VQmt& f) {
              f.FieldWriteI("Format", 0);
              f.FieldWriteI("Size", 64);
              f.FieldWriteBegin("ImageData");
              for (int value : image)
                  f.FieldWriteI(value);
              f.FieldWriteEnd();
          }},
         {"Material", 4, "Material::Old", "",
          [&](VQmt& f) {
              f.FieldWriteI("Version", 101);
              f.FieldWriteC("ShadingModel", "phong");
              // Captured by reference because NumberProperty is a member of the fixture;
              // HandWritten runs the body before it returns, while the captured locals still
              // exist.
              NumberProperty(f, "Opacity", 0.4);
          }},
         {"BindingTable", 5, "BindingTable::Empty", "", nullptr}});
    VQmtScene* target = Read(path);
    std::map<std::string, VQmtObject*> objects;
    for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount(); ++i) {
        VQmtObject* object = target->GetRootProperty().GetSrcObject(i);
        // Keyed by name, so the records of this test need distinct names; a second object of the
        // same name would replace the first.
        objects[object->GetName()] = object;
    }
    // Looking up a missing name adds a null entry, and dynamic_cast of null is null, so the
    // assertion below catches a missing object as well as one of the wrong class.
    VQmtTexture* grain = dynamic_cast<VQmtTexture*>(objects["Grain"]);
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->GetAlphaSource(), VQmtTexture::eAlphaNone);
    VQmtLayeredTexture* stack = dynamic_cast<VQmtLayeredTexture*>(objects["Stack"]);
    ASSERT_NE(stack, nullptr);
    std::vector<int> modes;
    VQmtLayeredTexture::EBlendMode mode = VQmtLayeredTexture::eTranslucent;
    // The loop ends when the texture has no mode at index i, so the comparison checks the number
    // of modes too. Written as 1, 5, 2 they come back as 1, 0, 2: the 5 is replaced by 0 and its
    // place is kept.
    for (int i = 0; stack->GetTextureBlendMode(i, mode); ++i)
        modes.push_back(static_cast<int>(mode));
    EXPECT_EQ(modes, (std::vector<int>{1, 0, 2}));
    VQmtThumbnail* small = dynamic_cast<VQmtThumbnail*>(objects["Small"]);
    ASSERT_NE(small, nullptr);
    // Size 64 with format 0 gives 64 * 64 * 3 = 12288 bytes, although the record supplies only
    // 100.
    ASSERT_EQ(small->GetSizeInBytes(), 64u * 64u * 3u);
    const unsigned char* bytes = small->GetThumbnailImage();
    int wrong = 0;
    // Byte 99 must be 100 and byte 100 must be 0, up to the end of the image. Counting the
    // mismatches gives one failure instead of thousands.
    for (size_t i = 0; i < small->GetSizeInBytes(); ++i)
        wrong += bytes[i] != (i < 100 ? i + 1 : 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    VQmtSurfacePhong* old = dynamic_cast<VQmtSurfacePhong*>(objects["Old"]);
    ASSERT_NE(old, nullptr);
    // The material has an "Opacity" and no transparency, so the factor is its complement, 1 - 0.4
    // = 0.6, compared with a tolerance for floating-point rounding.
    EXPECT_NEAR(old->TransparencyFactor.Get(), 0.6, 1e-12);
    VQmtBindingTable* empty = dynamic_cast<VQmtBindingTable*>(objects["Empty"]);
    ASSERT_NE(empty, nullptr);
    // A table whose block is empty is still created, with no entries.
    EXPECT_EQ(empty->GetEntryCount(), 0u);
}

} // namespace
