// Hand-made records of nodes, node attributes, deformers, shading objects
// and the scene settings, read as other writers and older files hold them.
#include "Qmt6RecordFileFixture.h"

#include "base/files/PathFunctions.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include "base/time/VTimeModes.h"

#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {
using ReaderQmt6SceneRecordsTest = Qmt6RecordFileFixture;
// A Body writes the records inside one block. Object and Block open the record and its block, call
// the Body, then close both, so nesting bodies nests records, and a Body must end each record that
// it begins. An empty Body is allowed for Object, which tests it first; Block calls its Body
// unconditionally, and calling an empty std::function throws.
typedef std::function<void(VQmt&)> Body;

// An object record with a block; the record is named by the name's prefix
// unless record says otherwise.
void Object(VQmt& file, const std::string& name, const char* subType, const Body& body, const char* record = nullptr)
{
    // "Model::Hidden" gives the record "Model". A name without "::" would give the whole name,
    // since substr then gets npos as its length. The temporary string from substr lives until this
    // call returns, so its c_str() stays valid for the call but no longer.
    file.FieldWriteBegin(record != nullptr ? record : name.substr(0, name.find("::")).c_str());
    file.FieldWriteC(name.c_str());
    file.FieldWriteC(subType);
    file.FieldWriteBlockBegin();
    // With nullptr as body the block is still written, only empty, which is how a record without
    // any content is made.
    if (body)
        body(file);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

// Writes the values as one array field. Single numbers such as Size and Intensity go through it as
// well, as a vector of one.
void Numbers(VQmt& file, const char* record, const std::vector<double>& values)
{
    file.FieldWriteDn(record, values.data(), static_cast<unsigned int>(values.size()));
}

// Writes the values one at a time between a begin and an end, in the order given; an empty vector
// leaves a record with no values.
void Integers(VQmt& file, const char* record, const std::vector<int>& values)
{
    file.FieldWriteBegin(record);
    for (int value : values)
        file.FieldWriteI(value);
    file.FieldWriteEnd();
}

// The optional value goes before the block and names it, as "Channel::Color" names a channel and
// "Model::A" a link. Without it the record goes straight to its block.
void Block(VQmt& file, const char* record, const Body& body, const char* value = nullptr)
{
    file.FieldWriteBegin(record);
    if (value != nullptr)
        file.FieldWriteC(value);
    file.FieldWriteBlockBegin();
    body(file);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

// The start value of -1 is returned if Get writes nothing, so an unread property can't pass for
// the 0 that a test expects of the new light's intensity.
double Double(const VQmtObject& object, const char* name)
{
    double value = -1.0;
    object.FindProperty(name).Get(&value, eQmtDouble);
    return value;
}

// Returned as a vector so that one comparison covers all three components. The -1 start values
// serve as in Double.
std::vector<double> Double3(const VQmtObject& object, const char* name)
{
    double values[3] = {-1.0, -1.0, -1.0};
    object.FindProperty(name).Get(values, eQmtDouble3);
    return {values[0], values[1], values[2]};
}

// The display records of a "Model" block, and what older files and other
// writers put there.
TEST_F(ReaderQmt6SceneRecordsTest, ModelBlocksAsOtherWritersHoldThem)
{
    ReadRecords({"Model"}, [](VQmt& file) {
        Object(file, "Model::Hidden", "Null", [](VQmt& f) {
            // Hidden states version 232 and Old states no version; the checks below expect
            // mInheritTypeFromOldFile to be false for the first and true for the second.
            f.FieldWriteI("Version", 232);
            // The flag is written as the text "true" and has the opposite sense of GetVisibility,
            // which is expected to be false.
            f.FieldWriteC("Hidden", "true");
            f.FieldWriteBegin("Shading");
            f.FieldWriteCH('F');
            f.FieldWriteEnd();
            // The spelling is part of the test: this lower-case value is expected to end as
            // eCullingOff, while "CullingOnCCW" in the next record is taken as written.
            f.FieldWriteC("Culling", "cullingoncw");
        });
        Object(file, "Model::Old", "Null", [](VQmt& f) {
            f.FieldWriteC("Culling", "CullingOnCCW");
            // 9 lies outside the range 0 to 2 that the checks on GetMultiTakeMode accept.
            f.FieldWriteI("MultiTake", 9);
        });
    });
    VQmtNode* hidden = Node("Model::Hidden");
    // The assertion ends the test on a null node, so the lines after it can use the pointer.
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetVisibility());
    EXPECT_EQ(VQmtNode::eFlatShading, hidden->GetShadingMode());
    EXPECT_EQ(VQmtNode::eCullingOff, hidden->mCullingType);
    EXPECT_FALSE(hidden->mInheritTypeFromOldFile);
    // Written without attribute: a null with no name of its own.
    ASSERT_NE(hidden->GetNodeAttribute(), nullptr);
    EXPECT_EQ(VQmtNodeAttribute::eNull, hidden->GetNodeAttribute()->GetAttributeType());

    VQmtNode* old = Node("Model::Old");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->GetVisibility());
    EXPECT_TRUE(old->mInheritTypeFromOldFile);
    EXPECT_EQ(VQmtNode::eCullingOnCCW, old->mCullingType);
    // A mode outside the known ones leaves the node's own.
    EXPECT_GE(static_cast<int>(old->GetMultiTakeMode()), 0);
    EXPECT_LE(static_cast<int>(old->GetMultiTakeMode()), 2);
    // Nameless attributes of two nodes stay apart.
    EXPECT_NE(hidden->GetNodeAttribute(), old->GetNodeAttribute());
}

// A skeleton node of an old record that inherits without its parent's
// scale takes the inherit type that keeps it under a parent that is no
// skeleton; a node of a present record keeps the type it was given.
TEST_F(ReaderQmt6SceneRecordsTest, OldSkeletonRecordsHaveTheirInheritTypeFixed)
{
    // Builds the body of a bone for a given version. The inner lambda must capture version by
    // value, because it runs inside Object, after the call that received the parameter has
    // returned.
    const auto bone = [](int version) {
        return [version](VQmt& f) {
            f.FieldWriteI("Version", version);
            f.FieldWriteBegin("Properties60");
            f.FieldWriteBlockBegin();
            f.FieldWriteBegin("Property");
            // A property record holds the name first, then the type name, and the value as its
            // last field.
            f.FieldWriteC("InheritType");
            f.FieldWriteC("enum");
            f.FieldWriteC("");
            // Both bones ask for the same inherit type, so any difference in the result comes from
            // the version alone.
            f.FieldWriteI(eINHERIT_Rrs);
            f.FieldWriteEnd();
            f.FieldWriteBlockEnd();
            f.FieldWriteEnd();
        };
    };
    ReadRecords({"Model"},
                [&](VQmt& file) {
                    // Hips is a "Null" and so no skeleton, which is the parent the old bone needs
                    // for its type to be changed. The connections name the child first and the
                    // parent second.
                    Object(file, "Model::Hips", "Null", [](VQmt& f) { f.FieldWriteI("Version", 232); });
                    Object(file, "Model::OldBone", "LimbNode", bone(231));
                    Object(file, "Model::Bone", "LimbNode", bone(232));
                },
                {{"OO", "Model::Hips", "Model::Scene"},
                 {"OO", "Model::OldBone", "Model::Hips"},
                 {"OO", "Model::Bone", "Model::Hips"}});
    const auto inheritType = [&](const char* name) {
        // The start value differs from both expected results, so a type that was not read fails
        // either check.
        ETransformInheritType type = eINHERIT_RrSs;
        VQmtNode* node = Node(name);
        // EXPECT with an if stands here in place of ASSERT, because the ASSERT macros return
        // without a value and can't be used in a lambda that returns one.
        EXPECT_NE(node, nullptr) << name;
        if (node != nullptr) {
            EXPECT_NE(node->GetSkeleton(), nullptr) << name;
            node->GetTransformationInheritType(type);
        }
        return type;
    };
    // Versions 231 and 232 sit on either side of the limit: the first bone goes from eINHERIT_Rrs
    // to eINHERIT_RSrs, the second stays as written.
    EXPECT_EQ(eINHERIT_RSrs, inheritType("Model::OldBone"));
    EXPECT_EQ(eINHERIT_Rrs, inheritType("Model::Bone"));
}

// Each attribute type name gives its class and reads its own records.
TEST_F(ReaderQmt6SceneRecordsTest, AttributeRecordsByTypeName)
{
    ReadRecords({"Model", "NodeAttribute"}, [](VQmt& file) {
        // Must be written before Model::User, which refers to it by name and is expected to get
        // this very object.
        Object(file, "NodeAttribute::Shared", "Null", nullptr);
        Object(file, "Model::Effector", "Effector",
               [](VQmt& f) { f.FieldWriteC("NodeAttributeName", "NodeAttribute::EffectorAttr"); });
        Object(file, "Model::Joint", "LimbNode", [](VQmt& f) {
            Numbers(f, "Size", {0.5});
            f.FieldWriteC("NodeAttributeName", "NodeAttribute::JointAttr");
        });
        Object(file, "Model::OldLight", "Light", [](VQmt& f) {
            // Version 201 is the last one below the limit. The intensity of 7 must not reach the
            // light, yet its type is still expected to be eSpot.
            f.FieldWriteI("LightTypeVersion", 201);
            Numbers(f, "Intensity", {7.0});
            f.FieldWriteI("LightType", 2);
        });
        Object(file, "Model::NewLight", "Light", [](VQmt& f) { f.FieldWriteI("LightTypeVersion", 202); });
        Object(file, "Model::Cam", "Camera", [](VQmt& f) { Numbers(f, "Position", {1, 2, 3}); });
        Object(file, "Model::Mark", "IKEffector", [](VQmt& f) {
            // The older colour: a channel of another name first.
            Block(
                f, "Channel", [](VQmt&) {}, "Channel::Other");
            Block(
                f, "Channel",
                [](VQmt& g) {
                    const char* axes[] = {"X", "Y", "Z"};
                    // Gives X 0.1, Y 0.2 and Z 0.3, each in a nested channel of its own under
                    // "Channel::Color".
                    for (int i = 0; i < 3; ++i)
                        Block(
                            g, "Channel", [i](VQmt& h) { Numbers(h, "Default", {0.1 * (i + 1)}); }, axes[i]);
                },
                "Channel::Color");
            Numbers(f, "IKReachTranslation", {0.5});
        });
        Object(file, "Model::Gizmo", "Gizmo", nullptr);
        Object(file, "Model::User", "Null",
               [](VQmt& f) { f.FieldWriteC("NodeAttributeName", "NodeAttribute::Shared"); });
    });
    VQmtNode* effector = Node("Model::Effector");
    ASSERT_NE(effector, nullptr);
    ASSERT_NE(effector->GetSkeleton(), nullptr);
    EXPECT_EQ(VQmtSkeleton::eEffector, effector->GetSkeleton()->GetSkeletonType());
    // The record holds "NodeAttribute::EffectorAttr"; the attribute's own name comes without the
    // prefix.
    EXPECT_STREQ("EffectorAttr", effector->GetSkeleton()->GetName());

    VQmtNode* joint = Node("Model::Joint");
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(joint->GetSkeleton(), nullptr);
    EXPECT_EQ(VQmtSkeleton::eLimbNode, joint->GetSkeleton()->GetSkeletonType());
    // The size read is a hundred times the one written: 0.5 becomes 50.
    EXPECT_DOUBLE_EQ(50.0, joint->GetSkeleton()->GetLimbNodeSize());

    // Light records before version 202 are not read; from 202 on a missing
    // intensity is 0.
    VQmtLight* oldLight = Node("Model::OldLight")->GetLight();
    VQmtLight* newLight = Node("Model::NewLight")->GetLight();
    ASSERT_NE(oldLight, nullptr);
    ASSERT_NE(newLight, nullptr);
    EXPECT_NE(7.0, Double(*oldLight, "Intensity"));
    EXPECT_EQ(VQmtLight::eSpot, oldLight->GetLightType());
    EXPECT_EQ(0.0, Double(*newLight, "Intensity"));

    VQmtCamera* camera = Node("Model::Cam")->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), Double3(*camera, "Position"));
    // The camera block holds just a position, so this colour and the zoom of 1 are what a camera
    // has when its records are absent.
    EXPECT_EQ((std::vector<double>{0, 1, 0}), Double3(*camera, "AudioColor"));
    EXPECT_EQ(1.0, camera->GetOrthoZoom());

    // The cast gives null both for a missing attribute and for one of another class, so the
    // assertion covers the two cases.
    VQmtMarker* marker = dynamic_cast<VQmtMarker*>(Node("Model::Mark")->GetNodeAttribute());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(VQmtMarker::eIK_Effector, marker->GetType());
    const std::vector<double> color = Double3(*marker, "Color");
    // Compared with a tolerance because 0.1 * 3 in doubles is not exactly 0.3.
    EXPECT_NEAR(0.1, color[0], 1e-12);
    EXPECT_NEAR(0.2, color[1], 1e-12);
    EXPECT_NEAR(0.3, color[2], 1e-12);
    EXPECT_EQ(0.5, marker->GetDefaultIKReachTranslation());

    // An unknown type name is passed over; the node is read.
    VQmtNode* gizmo = Node("Model::Gizmo");
    ASSERT_NE(gizmo, nullptr);
    // Unlike a "Null" without a name, which gets an attribute of its own, this node is left with
    // none.
    EXPECT_EQ(nullptr, gizmo->GetNodeAttribute());
    // A name read before is that object.
    VQmtNode* user = Node("Model::User");
    ASSERT_NE(user, nullptr);
    // Compares addresses: the node must share the object read earlier, not hold an equal copy.
    EXPECT_EQ(reader->FindObject("NodeAttribute::Shared"), user->GetNodeAttribute());
}

// A scene keeps one camera switcher: of several, the last by name stays.
TEST_F(ReaderQmt6SceneRecordsTest, OneCameraSwitcherStays)
{
    ReadRecords({"Model"}, [](VQmt& file) {
        // Both switchers have the same content, so what tells them apart is the name, and SwitchB
        // also comes later in the file.
        for (const char* name : {"Model::SwitchA", "Model::SwitchB"})
            Object(file, name, "CameraSwitcher", [](VQmt& f) { f.FieldWriteC("CameraIndexName", "Model::Cam"); });
    });
    EXPECT_EQ(nullptr, scene->FindNodeByName("SwitchA"));
    VQmtNode* kept = scene->FindNodeByName("SwitchB");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->GetCameraSwitcher(), nullptr);
    // The scene's camera settings must point at the switcher that was kept, not at the one
    // dropped.
    EXPECT_EQ(kept->GetCameraSwitcher(), scene->GetGlobalCameraSettings()->GetCameraSwitcher());
    // The camera is known here by name alone, since no record for Model::Cam is written; its
    // prefix is taken off.
    EXPECT_STREQ("Cam", kept->GetCameraSwitcher()->GetCameraName(0));
    // The reader's own lookup is separate from the scene's and must not return the dropped node
    // either.
    EXPECT_EQ(nullptr, reader->FindObject("Model::SwitchA"));
}

// Covers two ways of holding skin weights: a cluster as an object of its own, and "Link" blocks
// inside the mesh. The same records are read twice, so the second result differs through the
// option alone.
TEST_F(ReaderQmt6SceneRecordsTest, ClusterRecordsAndOlderLinks)
{
    const Body objects = [](VQmt& file) {
        Object(
            file, "SubDeformer::Cluster", "Cluster",
            [](VQmt& f) {
                f.FieldWriteC("Mode", "additive");
                Integers(f, "Indexes", {1, 2, 3, 4});
                // Six weights stand against four indexes. The cluster is expected to have four
                // entries, the last with weight 0.4, so 0.5 and 0.6 belong to no point.
                Numbers(f, "Weights", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
            },
            "Deformer");
        Object(file, "Geometry::Linked", "Mesh", [](VQmt& f) {
            Numbers(f, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
            Integers(f, "PolygonVertexIndex", {0, 1, -3});
            // Three links in one mesh must give a single skin with three clusters in file order,
            // which is why cluster 2 is checked for the name "C".
            for (const char* name : {"Model::A", "Model::B", "Model::C"})
                Block(
                    f, "Link",
                    [](VQmt& g) {
                        Integers(g, "Indexes", {0});
                        Numbers(g, "Weights", {1});
                    },
                    name);
        });
    };
    ReadRecords({"Deformer", "Geometry"}, objects);
    VQmtCluster* cluster = dynamic_cast<VQmtCluster*>(reader->FindObject("SubDeformer::Cluster"));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(VQmtCluster::eADDITIVE, cluster->GetLinkMode());
    ASSERT_EQ(4, cluster->GetControlPointIndicesCount());
    EXPECT_EQ(0.4, cluster->GetControlPointWeights()[3]);

    VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(reader->FindObject("Geometry::Linked"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(1, mesh->GetDeformerCount(VQmtDeformer::eSKIN));
    // The static cast relies on the eSKIN filter in the call, and index 0 on the count asserted
    // just before.
    VQmtSkin* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(3, skin->GetClusterCount());
    EXPECT_STREQ("C", skin->GetCluster(2)->GetLinkName().Buffer());

    // With the option "LINK" off the links are passed over.
    scene->Clear();
    // Has to be set before ReadRecords is called, so that the second read runs with it.
    adjustOptions = [](VQmtStreamOptions& options) {
        bool links = false;
        options.GetOption("LINK").Set(&links, eQmtBool);
    };
    ReadRecords({"Deformer", "Geometry"}, objects);
    // Looked up again because the mesh, skin and cluster of the first read belong to the scene
    // that was cleared; those pointers must not be used from here on.
    mesh = dynamic_cast<VQmtMesh*>(reader->FindObject("Geometry::Linked"));
    ASSERT_NE(mesh, nullptr);
    // The mesh itself must still be read, hence the assertion before this count; a missing mesh
    // would say nothing about the links.
    EXPECT_EQ(0, mesh->GetDeformerCount(VQmtDeformer::eSKIN));
}

// A cache file missing at its absolute name is found beside the scene file.
TEST_F(ReaderQmt6SceneRecordsTest, CacheFileBesideTheSceneIsFound)
{
    mkdir((folder + "/caches").c_str(), 0700);
    const std::string cacheFile = folder + "/caches/points.xml";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before the reader looks for it.
    std::ofstream(cacheFile) << "cache";
    ReadRecords({"Cache"}, [](VQmt& file) {
        Object(file, "Cache::Points", "", [](VQmt& f) {
            f.FieldWriteBegin("Properties60");
            f.FieldWriteBlockBegin();
            // The literals decay to const char* in both pairs, giving them one type, as the braced
            // list needs. The absolute name must not exist on the machine that runs the test, or
            // the search beside the scene would not be tried.
            for (const auto& entry : {std::pair{"CacheFileName", "caches/points.xml"},
                                      std::pair{"CacheAbsoluteFileName", "/elsewhere/caches/points.xml"}}) {
                f.FieldWriteBegin("Property");
                f.FieldWriteC(entry.first);
                f.FieldWriteC("VString");
                f.FieldWriteC("");
                f.FieldWriteC(entry.second);
                f.FieldWriteEnd();
            }
            f.FieldWriteBlockEnd();
            f.FieldWriteEnd();
        });
    });
    VQmtCache* cache = dynamic_cast<VQmtCache*>(reader->FindObject("Cache::Points"));
    ASSERT_NE(cache, nullptr);
    VString relative;
    VString absolute;
    cache->GetCacheFileName(relative, absolute);
    EXPECT_STREQ("caches/points.xml", relative.Buffer());
    // The relative name stays as written while the absolute one is replaced by the place found.
    // Both sides are cleaned first, so that a different spelling of the same path doesn't fail the
    // check.
    EXPECT_STREQ(VCleanPath(cacheFile.c_str()).Buffer(), VCleanPath(absolute.Buffer()).Buffer());
    // The file goes first, since rmdir removes only an empty directory.
    remove(cacheFile.c_str());
    rmdir((folder + "/caches").c_str());
}

TEST_F(ReaderQmt6SceneRecordsTest, ShadingRecordsOfOtherVersions)
{
    ReadRecords({"Material", "Texture", "LayeredTexture", "BindingOperator"}, [](VQmt& file) {
        Object(file, "Material::Old", "", [](VQmt& f) {
            f.FieldWriteI("Version", 101);
            f.FieldWriteC("ShadingModel", "lambert");
            f.FieldWriteBegin("Properties60");
            f.FieldWriteBlockBegin();
            f.FieldWriteBegin("Property");
            f.FieldWriteC("Opacity");
            f.FieldWriteC("double");
            f.FieldWriteC("");
            // The old material holds opacity, and the test expects its complement as transparency:
            // 1 - 0.25 = 0.75.
            f.FieldWriteD(0.25);
            f.FieldWriteEnd();
            f.FieldWriteBlockEnd();
            f.FieldWriteEnd();
        });
        // Two records share one name. The first must win: the shading model is expected to be
        // "Blinn" still, not the "Phong" of the second.
        Object(file, "Material::Blinn", "", [](VQmt& f) { f.FieldWriteC("ShadingModel", "Blinn"); });
        Object(file, "Material::Blinn", "", [](VQmt& f) { f.FieldWriteC("ShadingModel", "Phong"); });
        Object(file, "Texture::Lower", "", [](VQmt& f) {
            f.FieldWriteC("Texture_Alpha_Source", "rgb_intensity");
            // The four values are left, right, top and bottom in that order; distinct numbers
            // reveal any swap.
            Integers(f, "Cropping", {1, 2, 3, 4});
        });
        Object(file, "Texture::Upper", "", [](VQmt& f) { f.FieldWriteC("Texture_Alpha_Source", "Alpha_Black"); });
        // 5 is expected to come back as 0, with its place in the list kept so that the 2 after it
        // still belongs to the third layer.
        Object(file, "LayeredTexture::Layers", "", [](VQmt& f) { Integers(f, "BlendModes", {1, 5, 2}); });
        Object(file, "BindingOperator::Empty", "", nullptr);
    });
    VQmtSurfaceLambert* old = dynamic_cast<VQmtSurfaceLambert*>(reader->FindObject("Material::Old"));
    ASSERT_NE(old, nullptr);
    EXPECT_DOUBLE_EQ(0.75, Double(*old, "TransparencyFactor"));
    VQmtSurfaceMaterial* blinn = dynamic_cast<VQmtSurfaceMaterial*>(reader->FindObject("Material::Blinn"));
    ASSERT_NE(blinn, nullptr);
    // A material with this model is expected as a plain VQmtSurfaceMaterial, not as a lambert or a
    // class derived from it, with the model kept as text.
    EXPECT_FALSE(blinn->Is(VQmtSurfaceLambert::ClassId));
    VString model;
    blinn->ShadingModel.Get(&model, eQmtString);
    EXPECT_STREQ("Blinn", model.Buffer());

    VQmtTexture* lower = dynamic_cast<VQmtTexture*>(reader->FindObject("Texture::Lower"));
    VQmtTexture* upper = dynamic_cast<VQmtTexture*>(reader->FindObject("Texture::Upper"));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(0, static_cast<int>(lower->GetAlphaSource()));
    EXPECT_EQ(2, static_cast<int>(upper->GetAlphaSource()));
    EXPECT_EQ(1, lower->GetCroppingLeft());
    EXPECT_EQ(2, lower->GetCroppingRight());
    EXPECT_EQ(3, lower->GetCroppingTop());
    EXPECT_EQ(4, lower->GetCroppingBottom());

    VQmtLayeredTexture* layers = dynamic_cast<VQmtLayeredTexture*>(reader->FindObject("LayeredTexture::Layers"));
    ASSERT_NE(layers, nullptr);
    std::vector<int> modes;
    VQmtLayeredTexture::EBlendMode mode = static_cast<VQmtLayeredTexture::EBlendMode>(0);
    // Runs until the call returns false for an index past the last layer, so the comparison below
    // checks the number of modes as well as their values.
    for (int i = 0; layers->GetTextureBlendMode(i, mode); ++i)
        modes.push_back(mode);
    EXPECT_EQ((std::vector<int>{1, 0, 2}), modes);

    VQmtBindingOperator* empty = dynamic_cast<VQmtBindingOperator*>(reader->FindObject("BindingOperator::Empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(0u, empty->GetEntryCount());
}

TEST_F(ReaderQmt6SceneRecordsTest, OlderSettingsRecords)
{
    // Set before ReadRecords, which is then called with no object types and a writer that does
    // nothing, so the settings are the test's only input.
    mainRecords = [](VQmt& file) {
        Block(file, "Version5", [](VQmt& f) {
            // The fourth number must not be taken as alpha: the test expects 1 there, not 0.5,
            // while green keeps its 0.3.
            Block(f, "FogOptions", [](VQmt& g) { Numbers(g, "FogColor", {0.2, 0.3, 0.4, 0.5}); });
            Block(f, "ShadowPlanes", [](VQmt& g) {
                // With a count of 0 shadows are expected to be off although UseShadow is 1.
                g.FieldWriteI("Count", 0);
                g.FieldWriteI("UseShadow", 1);
                Numbers(g, "ShadowIntensity", {0.9});
            });
            Block(f, "Settings", [](VQmt& g) {
                g.FieldWriteI("TimeMode", 3);
                // One marker is named with a prefix and one without; "Marker::First" must come
                // back as "First".
                Block(
                    g, "TimeMarker", [](VQmt& h) { h.FieldWriteI("Loop", 1); }, "Marker::First");
                Block(
                    g, "TimeMarker", [](VQmt& h) { h.FieldWriteI("Loop", 0); }, "Second");
                g.FieldWriteI("ReferenceTimeIndex", 1);
            });
            // The prefix stands twice and both must go; taking off one would leave
            // "Model::Producer Front".
            Block(f, "RendererSetting",
                  [](VQmt& g) { g.FieldWriteC("DefaultCamera", "Model::Model::Producer Front"); });
        });
    };
    ReadRecords({}, [](VQmt&) {});
    const VQmtGlobalLightSettings* light = scene->GetGlobalLightSettings();
    EXPECT_EQ(1.0, light->GetFogColor().mAlpha);
    EXPECT_EQ(0.3, light->GetFogColor().mGreen);
    EXPECT_FALSE(light->GetShadowEnable());
    const VQmtGlobalTimeSettings* time = scene->GetGlobalTimeSettings();
    // 3 is a mode in the older numbering, so the expected value comes from the same conversion
    // function instead of a fixed mode.
    EXPECT_EQ(VTime_GetTimeModeFromOldValue(3), time->GetTimeMode());
    VTimeSpan span;
    // The settings above hold no time span, so the stop checked here is the one used when a file
    // gives none.
    time->GetTimelineDefautTimeSpan(span);
    EXPECT_EQ(46186158000LL, span.GetStop().Get());
    ASSERT_EQ(2, time->GetTimeMarkerCount());
    EXPECT_STREQ("First", time->GetTimeMarker(0)->mName.Buffer());
    EXPECT_TRUE(time->GetTimeMarker(0)->mLoop);
    // ReferenceTimeIndex is expected back unchanged, and 1 is in range as the second of two
    // markers.
    EXPECT_EQ(1, time->GetCurrentTimeMarker());
    EXPECT_STREQ("Producer Front", scene->GetGlobalCameraSettings()->GetDefaultCamera());
}
} // namespace
