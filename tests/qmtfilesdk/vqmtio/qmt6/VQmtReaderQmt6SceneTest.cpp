// Whole scenes through version-6 files: every kind of node attribute, the
// scene settings, a skinned and shaded mesh with its deformers, written and
// read back in every mode.
#include "MediaBytes.h"
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "base/files/PathFunctions.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
typedef VQmtLayerElement E;

// Adds scene builders and a mode-aware write to the writer fixture, whose manager, scene and
// folder the tests share. BuildScene fills the fixture's scene for the tests that want everything
// at once; the narrower tests use AddWithAttribute or AddMesh to place just what they check.
class ReaderQmt6SceneTest : public Qmt6WriterFixture
{
protected:
    // The attribute must already exist: this makes a node, hangs the attribute on it and returns
    // the node, so a caller can feed the result back in as the next parent, as the skeleton chain
    // does.
    VQmtNode* AddWithAttribute(const char* name, VQmtNodeAttribute* attribute, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(attribute);
        return node;
    }

    // Every property of the object moves off its value: numbers grow,
    // switches flip, choices take the next choice, texts get a suffix.
    static void ChangeEveryProperty(VQmtObject& object)
    {
        const VQmtPropertyHandle root = object.GetRootProperty().GetPropertyHandle();
        // The walk starts at the root's first descendent and passes the root handle to each step,
        // so nested properties are visited too. An invalid handle marks the end.
        for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
             handle = root.GetNextDescendent(handle)) {
            VQmtProperty property(handle);
            // Get and Set work through an untyped address, so the local variable in each case must
            // match the type constant passed with it. Property types without a case keep their
            // value.
            switch (property.GetPropertyDataType().GetType()) {
            case eQmtBool:
            {
                bool value = false;
                property.Get(&value, eQmtBool);
                value = !value;
                property.Set(&value, eQmtBool);
                break;
            }
            case eQmtEnum:
            {
                int value = 0;
                property.Get(&value, eQmtEnum);
                const int count = property.GetEnumCount();
                // The next choice wraps round: with three choices, 2 becomes (2 + 1) % 3 = 0. With
                // one choice or none the value stays, which also keeps the remainder from dividing
                // by zero.
                value = count > 1 ? (value + 1) % count : value;
                property.Set(&value, eQmtEnum);
                break;
            }
            case eQmtInteger:
            {
                int value = 0;
                property.Get(&value, eQmtInteger);
                value += 1;
                property.Set(&value, eQmtInteger);
                break;
            }
            case eQmtDouble:
            case eQmtDouble3:
            {
                // One buffer of three serves both types. For a single double just the first slot
                // carries the value; the other two are changed as well but are not part of it. A
                // value of 1.0 goes back as 1.25.
                double values[3] = {};
                const EQmtType type = property.GetPropertyDataType().GetType();
                property.Get(values, type);
                for (double& value : values)
                    value += 0.25;
                property.Set(values, type);
                break;
            }
            case eQmtString:
            {
                VString value;
                property.Get(&value, eQmtString);
                // An empty text becomes "x", so text properties that start out empty are written
                // with content too.
                value += "x";
                property.Set(&value, eQmtString);
                break;
            }
            default:
                break;
            }
        }
    }

    // A two-polygon mesh with normals and a material element, on a node.
    VQmtMesh* AddMesh(VQmtNode*& node)
    {
        VQmtMesh* mesh = VQmtMesh::Create(scene, "BodyMesh");
        mesh->InitControlPoints(5);
        // The coordinates differ from point to point and axis to axis, so swapped points or axes
        // show up: point 3 is (3, 1.5, 4).
        for (int i = 0; i < 5; ++i) {
            VQmtVector4 point(i, 0.5 * i, 1.0 + i, 0.0);
            mesh->SetControlPointAt(point, i);
        }
        // A quad and a triangle, so polygon sizes have to survive as well as indices. They share
        // the edge between points 2 and 3, which runs 2 to 3 in the first and 3 to 2 in the
        // second, so both polygons wind the same way. Together they use all five control points.
        for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{3, 2, 4}}) {
            mesh->BeginPolygon();
            for (int corner : polygon)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        // Layer 0 is needed for the elements below, and it is created just when the mesh has no
        // layer yet.
        if (mesh->GetLayerCount() < 1)
            mesh->CreateLayer();
        VQmtLayer* layer = mesh->GetLayer(0);
        VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "normals");
        normals->SetMappingMode(E::eByVertice);
        normals->SetReferenceMode(E::eDirect);
        // By control point and direct means one normal for each control point, so this count has
        // to follow InitControlPoints above.
        for (int i = 0; i < 5; ++i)
            normals->GetDirectArray().Add(VQmtVector4(0.0, 0.0, 1.0, 0.0));
        layer->SetNormals(normals);
        VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
        materials->SetMappingMode(E::eAllSame);
        materials->SetReferenceMode(E::eIndexToDirect);
        // One index for the whole mesh, pointing at the node's first material. The mesh holds no
        // material itself; BuildScene later adds the Phong material to the node that shows it.
        materials->GetIndexArray().Add(0);
        layer->SetMaterials(materials);
        // The node parameter is output only: whatever the caller passes in is replaced without
        // being read.
        node = AddWithAttribute("Body", mesh);
        return mesh;
    }

    // Fills the fixture's scene in an order the later steps rely on: bones exist before the
    // clusters and the pose refer to them, and the mesh and its normals before the shape that
    // copies them. Several tests look objects up by the names given here or expect the counts made
    // here, so a change has to be carried into them.
    void BuildScene()
    {
        // Cameras, a switcher over them, lights, a marker, a null.
        VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
        // One camera has its properties moved and the one below is left as created, so both
        // changed and untouched values go through the files.
        ChangeEveryProperty(*camera);
        AddWithAttribute("ShotCam", camera);
        VQmtCamera* plain = VQmtCamera::Create(scene, "Plain");
        AddWithAttribute("PlainCam", plain);
        VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "Switcher");
        // The list holds node names, not the names of the camera attributes. Its order is the
        // reverse of the order in which the two camera nodes were added, so list positions and
        // scene positions do not coincide.
        switcher->AddCameraName("PlainCam");
        switcher->AddCameraName("ShotCam");
        switcher->SetDefaultCameraIndex(2);
        AddWithAttribute("Camera Switcher", switcher);
        scene->GetGlobalCameraSettings()->SetCameraSwitcher(switcher);
        const VQmtLight::ELightType kinds[] = {VQmtLight::ePoint, VQmtLight::eInfinite, VQmtLight::eSpot};
        // The enum value goes into the name and into both numbers, so the three lights stay
        // distinct and a mix-up between them would be seen.
        for (VQmtLight::ELightType kind : kinds) {
            const std::string name = "Light" + std::to_string(kind);
            VQmtLight* light = VQmtLight::Create(scene, name.c_str());
            light->SetLightType(kind);
            light->Intensity.Set(50.0 + kind);
            light->ConeAngle.Set(30.0 + kind);
            AddWithAttribute((name + "Node").c_str(), light);
        }
        VQmtMarker* marker = VQmtMarker::Create(scene, "Mark");
        marker->SetType(VQmtMarker::eIK_Effector);
        marker->SetSize(12.5);
        marker->SetDefaultIKReachTranslation(0.75);
        AddWithAttribute("MarkNode", marker);
        AddWithAttribute("Group", VQmtNull::Create(scene, "GroupNull"));

        // A skeleton chain: root, limb node, effector.
        VQmtNode* parent = nullptr;
        std::vector<VQmtNode*> bones;
        // The enum values feed the names and numbers below. The effector's value is 3, so its node
        // is "Bone3", which the round-trip test looks up; its limb size is 6, its height above its
        // parent 4 and its pre-rotation (30, 0, 5).
        const VQmtSkeleton::ESkeletonType chain[] = {VQmtSkeleton::eRoot, VQmtSkeleton::eLimbNode,
                                                     VQmtSkeleton::eEffector};
        for (VQmtSkeleton::ESkeletonType type : chain) {
            const std::string name = "Bone" + std::to_string(type);
            VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, (name + "Attr").c_str());
            skeleton->SetSkeletonType(type);
            skeleton->SetLimbNodeSize(3.0 + type);
            // Each bone becomes the parent of the next one, which turns the three passes into a
            // chain instead of three siblings.
            parent = AddWithAttribute(name.c_str(), skeleton, parent);
            parent->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 1.0 + type, 0.0));
            parent->SetRotationActive(true);
            parent->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(10.0 * type, 0.0, 5.0));
            bones.push_back(parent);
        }
        // The middle bone alone gets these settings, so its neighbours show whether a node's own
        // flags leak to its parent or child.
        bones[1]->SetVisibility(false);
        bones[1]->SetShadingMode(VQmtNode::eFlatShading);
        bones[1]->mCullingType = VQmtNode::eCullingOnCW;

        // The skinned mesh: two clusters, a bind pose, a blend shape and a
        // vertex cache.
        VQmtNode* body = nullptr;
        VQmtMesh* mesh = AddMesh(body);
        VQmtSkin* skin = VQmtSkin::Create(scene, "Skin");
        skin->SetDeformAccuracy(42.0);
        mesh->AddDeformer(skin);
        VQmtPose* pose = VQmtPose::Create(scene, "BindPose");
        pose->SetIsBindPose(true);
        // The clusters take the first two bones, the root and the limb node; the effector has
        // none. Cluster 0 weighs points 0 and 2, cluster 1 points 1 and 3, so point 4 stays
        // without a weight.
        for (int c = 0; c < 2; ++c) {
            VQmtCluster* cluster = VQmtCluster::Create(scene, ("Cluster" + std::to_string(c)).c_str());
            cluster->SetLink(bones[c]);
            cluster->SetLinkMode(c == 0 ? VQmtCluster::eNORMALIZE : VQmtCluster::eADDITIVE);
            cluster->SetUserData("id", "data" + VString(std::to_string(c).c_str()));
            cluster->AddControlPointIndex(c, 0.5);
            cluster->AddControlPointIndex(c + 2, 0.25);
            VQmtXMatrix link;
            VQmtXMatrix transform;
            // For the second cluster the link matrix moves by (1, 3, 3) and turns 30 degrees about
            // Y. The same matrix goes into the bind pose below, so the cluster and the pose agree
            // on where the bone was when it was bound.
            link.SetTRS(VQmtVector4(1, 2 + c, 3), VQmtVector4(0, 30.0 * c, 0), VQmtVector4(1, 1, 1));
            transform.SetTRS(VQmtVector4(0.5, 0, c), VQmtVector4(10, 0, 0), VQmtVector4(1, 1, 1));
            cluster->SetTransformLinkMatrix(link);
            cluster->SetTransformMatrix(transform);
            skin->AddCluster(cluster);
            pose->Add(bones[c], link);
        }
        pose->Add(body, VQmtXMatrix());
        scene->AddPose(pose);
        VQmtShape* shape = VQmtShape::Create(scene, "Smile");
        // A shape has to have as many control points as the mesh it deforms, so this five goes
        // with the one in AddMesh.
        shape->InitControlPoints(5);
        for (int i = 0; i < 5; ++i) {
            VQmtVector4 point(i, 1.0, 0.5 * i, 0.0);
            shape->SetControlPointAt(point, i);
        }
        // Its normals are laid out as the mesh's (unmoved normals).
        shape->CreateLayer();
        VQmtLayerElementNormal* shapeNormals = VQmtLayerElementNormal::Create(shape, "");
        const VQmtLayerElementNormal* meshNormals = mesh->GetLayer(0)->GetNormals();
        shapeNormals->SetMappingMode(meshNormals->GetMappingMode());
        shapeNormals->SetReferenceMode(meshNormals->GetReferenceMode());
        shapeNormals->GetDirectArray() = meshNormals->GetDirectArray();
        shape->GetLayer(0)->SetNormals(shapeNormals);
        mesh->AddShape(shape, "Smile");
        VQmtCache* cache = VQmtCache::Create(scene, "PointCache");
        // A relative and an absolute name for the same cache file. The tests do not create that
        // file; what matters is that both names are stored.
        cache->SetCacheFileName("cache/points.xml", "/nowhere/cache/points.xml");
        VQmtVertexCacheDeformer* vertexCache = VQmtVertexCacheDeformer::Create(scene, "VertexCache");
        vertexCache->SetCache(cache);
        vertexCache->SetCacheChannel("pointsChannel");
        // The mesh now carries a skin and a vertex cache. Tests therefore count deformers by type,
        // where each gives 1.
        mesh->AddDeformer(vertexCache);

        // A Phong material with a layered texture of two textures, one of
        // them with a video; a shader implementation with a binding table.
        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "Skin Material");
        phong->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125));
        phong->ReflectionFactor.Set(0.5);
        phong->TransparencyFactor.Set(0.3);
        body->AddMaterial(phong);
        VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(scene, "Layers");
        for (int t = 0; t < 2; ++t) {
            VQmtTexture* texture = VQmtTexture::Create(scene, ("Tex" + std::to_string(t)).c_str());
            texture->SetUVTranslation(VQmtVector2(0.25 * t, 0.75));
            // The values depend on t so that the two textures differ: the croppings are (1, 2, 3,
            // 4) and (1, 3, 3, 4), and the alpha sources have the values 1 and 2.
            texture->SetCropping(1, 2 + t, 3, 4);
            texture->SetAlphaSource(static_cast<VQmtTexture::EAlphaSource>(t + 1));
            layered->GetRootProperty().ConnectSrcObject(texture);
        }
        // One blend mode for each connected texture, in the order of connection: 2 goes with Tex0
        // and 1 with Tex1. The two differ, so a reversed order would be noticed.
        layered->SetBlendModes({2, 1});
        // The layered texture is connected to the colour property itself, not to the material as a
        // whole, so the connection has to be stored with the name of the property.
        phong->DiffuseColor.ConnectSrcObject(layered);
        VQmtVideo* video = VQmtVideo::Create(scene, "Clip");
        // Beside the scene file, as the relative name says (in the form of
        // the library's full paths).
        video->SetFileName(MakeFullPath(folder.c_str(), "skin.png"));
        video->SetRelativeFileName("skin.png");
        video->ImageTextureSetMipMap(true);
        VQmtImplementation* implementation = VQmtImplementation::Create(scene, "Shader");
        VQmtBindingTable* table = implementation->AddNewTable("root", "shader");
        VQmtBindingTableEntry* entry = table->AddNewEntry();
        // The source is plain text made of the material's name and its property. Renaming the
        // material above would not change it.
        entry->SetSource("Skin Material|DiffuseColor");
        // The flag chooses the side of the entry: true sets the type of the source, false, two
        // lines further down, that of the destination.
        entry->SetEntryType("VQmtPropertyEntry", true);
        entry->SetDestination("diffuse");
        entry->SetEntryType("QmtSemanticEntry", false);

        // Settings: Z up in centimetres, fog, a shadow plane, time markers,
        // a default camera.
        VQmtGlobalSettings* settings = scene->GetGlobalSettings();
        settings->SetAxisSystem(VQmtAxisSystem::HoxaZUp);
        settings->SetSystemUnit(VQmtSystemUnit::cm);
        VQmtGlobalLightSettings* light = scene->GetGlobalLightSettings();
        light->SetAmbientColor(VQmtColor(0.1, 0.2, 0.3, 0.5));
        light->SetFogEnable(true);
        light->SetFogColor(VQmtColor(0.2, 0.3, 0.4, 1.0));
        light->SetFogDensity(0.5);
        VQmtGlobalLightSettings::VQmtShadowPlane plane;
        plane.mOrigin = VQmtVector4(1.0, 2.0, 3.0);
        light->AddShadowPlane(plane);
        light->SetShadowEnable(true);
        light->SetShadowIntensity(0.6);
        VQmtGlobalTimeSettings* time = scene->GetGlobalTimeSettings();
        time->SetTimeMode(VTime::eMode30);
        // The first marker sets a name and the loop flag but no time, the second a name and a time
        // but no loop flag, so each field is seen both set and left as created.
        VQmtGlobalTimeSettings::VQmtTimeMarker marker1;
        marker1.mName = "Start";
        marker1.mLoop = true;
        time->AddTimeMarker(marker1);
        VQmtGlobalTimeSettings::VQmtTimeMarker marker2;
        marker2.mName = "End";
        marker2.mTime = VTime(46186158000LL);
        time->AddTimeMarker(marker2);
        time->SetCurrentTimeMarker(1);
        // A time line other than the default one.
        time->SetTimelineDefautTimeSpan(VTimeSpan(VTime(23093079000LL), VTime(92372316000LL)));
        scene->GetGlobalCameraSettings()->SetDefaultCamera("ShotCam");
    }

    // Writes the fixture's scene and returns the full path, or an empty string when the write
    // fails, so a caller can check success with empty().
    std::string Write(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        return WriteFile(scene, path, mode) ? path : std::string();
    }
};

TEST_F(ReaderQmt6SceneTest, WholeSceneReadsBackEqualInEveryMode)
{
    BuildScene();
    // The helper asks the first callback for a file in each mode and hands the scene read from it
    // to the second, which adds direct checks to the general comparison.
    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return Write(mode, name); },
        [&](VQmtScene& target) {
            // What the comparison shows only indirectly.
            VQmtNode* effector = target.FindNodeByName("Bone3");
            // A failed ASSERT returns from this lambda alone, which is enough to keep the lines
            // below it from using a null pointer.
            ASSERT_NE(effector, nullptr);
            ASSERT_NE(effector->GetSkeleton(), nullptr);
            EXPECT_EQ(VQmtSkeleton::eEffector, effector->GetSkeleton()->GetSkeletonType());
            VQmtNode* body = target.FindNodeByName("Body");
            ASSERT_NE(body, nullptr);
            VQmtGeometry* geometry = body->GetGeometry();
            ASSERT_NE(geometry, nullptr);
            ASSERT_EQ(1, geometry->GetDeformerCount(VQmtDeformer::eSKIN));
            // The cast is valid because the deformer is fetched with the skin type as a filter.
            EXPECT_EQ(2, static_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN))->GetClusterCount());
            EXPECT_EQ(VQmtAxisSystem::HoxaZUp, target.GetGlobalSettings()->GetAxisSystem());
            EXPECT_EQ(VQmtSystemUnit::cm, target.GetGlobalSettings()->GetSystemUnit());
        });
}

// Written into a stream whose header carries a fixed time stamp, the same
// scene gives the same bytes every time.
TEST_F(ReaderQmt6SceneTest, WritingTheSameSceneTwiceGivesTheSameBytes)
{
    BuildScene();
    // The lambda opens the file object itself instead of going through WriteFile, because the
    // creation time has to be set between creating the file and writing its header. Its checks are
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    const auto write = [&](bool binary, const char* name) {
        const std::string path = Path(name);
        VQmt file;
        EXPECT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, binary, false));
        file.SetCreationTime("2024-05-06 07:08:09:10");
        VQmtFileHeaderInfo info;
        info.mFileVersion = 6100;
        info.mDefaultRenderResolution.mIsOK = false;
        // The time stamp is given to the file object above, so the header information is marked as
        // having none of its own.
        info.mCreationTimeStampPresent = false;
        EXPECT_TRUE(file.ProjectWriteHeader(&info));
        VQmtWriterQmt6 writer(*manager, nullptr);
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options, &file));
        options->Destroy();
        // The file must be closed before Bytes reads it back, or the end of the data could still
        // be missing.
        EXPECT_TRUE(file.ProjectClose());
        return Bytes(path);
    };
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        const std::vector<char> first = write(binary, "first.qmt");
        // Without this check two failed writes would compare as equal, both being empty.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, write(binary, "second.qmt"));
    }
}

// The write makes the connections its records need and takes them back:
// the scene is left as it was, also the layer elements of a geometry that
// no node shows (which are not written) and the clips a texture's file
// name calls for.
TEST_F(ReaderQmt6SceneTest, WritingLeavesTheSceneAsItWas)
{
    BuildScene();
    VQmtNode* body = scene->FindNodeByName("Body");
    ASSERT_NE(body, nullptr);
    VQmtLayer* layer = body->GetGeometry()->GetLayer(0);
    // Created under the manager and not the scene, so it belongs to no scene and the test destroys
    // it at the end. The layer element still points at it during the writes.
    VQmtTexture* named = VQmtTexture::Create(manager, "Named");
    named->SetFileName("/images/named.png");
    VQmtLayerElementTexture* direct = VQmtLayerElementTexture::Create(body->GetGeometry(), "direct");
    direct->SetMappingMode(E::eAllSame);
    direct->SetReferenceMode(E::eDirect);
    direct->GetDirectArray().Add(named);
    // The element keeps the texture pointer directly, without an index. The checks after each
    // write expect the same element, still in direct mode, on the layer.
    layer->SetTextures(E::eDiffuseTextures, direct);

    // No AddWithAttribute here: the mesh is in the scene but on no node, so the index 0 in its
    // material element has no node's material to refer to.
    VQmtMesh* unused = VQmtMesh::Create(scene, "Unused");
    unused->InitControlPoints(3);
    unused->CreateLayer();
    VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(unused, "unusedMaterials");
    materials->SetMappingMode(E::eAllSame);
    materials->SetReferenceMode(E::eIndexToDirect);
    materials->GetIndexArray().Add(0);
    unused->GetLayer(0)->SetMaterials(materials);
    VQmtLayerElementTexture* unusedTextures = VQmtLayerElementTexture::Create(unused, "unusedTextures");
    unusedTextures->SetMappingMode(E::eAllSame);
    unusedTextures->SetReferenceMode(E::eIndexToDirect);
    unusedTextures->GetIndexArray().Add(0);
    unused->GetLayer(0)->SetTextures(E::eDiffuseTextures, unusedTextures);
    // Has to run before the description is taken, or the changes it makes itself would be counted
    // as left behind by the write.
    qmt6test::PrepareForReadBack(*scene);
    // An override holding the inherited value: the pivot update sets the
    // same value for the write, which must not leave the value inherited.
    VQmtProperty pivot = body->FindProperty("ScalingPivot");
    ASSERT_TRUE(pivot.IsValid());
    ASSERT_TRUE(pivot.SetValueInheritType(eQmtOverride));

    // Taken once and compared after both modes, so something left over from the binary write would
    // also show in the ASCII round.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        EXPECT_EQ(eQmtOverride, pivot.GetValueInheritType()) << mode;
        ASSERT_FALSE(Write(mode, "kept.qmt").empty());
        EXPECT_EQ("", qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene))) << mode;
        // These compare the objects themselves. An element replaced by an equal copy could still
        // match the description but would fail here.
        EXPECT_EQ(direct, layer->GetTextures(E::eDiffuseTextures));
        EXPECT_EQ(E::eDirect, direct->GetReferenceMode());
        EXPECT_EQ(materials, unused->GetLayer(0)->GetMaterials());
        EXPECT_EQ(unusedTextures, unused->GetLayer(0)->GetTextures(E::eDiffuseTextures));
        // The texture has a file name but was given no clip, so a count above zero would mean that
        // a clip made for the write had stayed connected.
        EXPECT_EQ(0, named->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId));
        EXPECT_EQ(eQmtOverride, pivot.GetValueInheritType()) << mode;
    }
    named->Destroy();
}

// A damaged block inside a node's record fails the read with the stream's
// reason instead of leaving the node's properties out (and the records after
// it read at the wrong level).
TEST_F(ReaderQmt6SceneTest, DamagedBlockFailsTheRead)
{
    AddNode("Hips");
    AddNode("Spine");
    const std::string path = Path("damaged.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    std::vector<char> bytes = Bytes(path);
    const std::string node = "Hips";
    // The first byte is the length of the name, eight letters. The hex escape ends there because P
    // is not a hex digit; a name starting with A to F would be drawn into the escape.
    const std::string record = "\x08Property";
    const auto model = std::search(bytes.begin(), bytes.end(), node.begin(), node.end());
    ASSERT_NE(model, bytes.end());
    // The search starts at the node's name, so it finds the first such record after it and not an
    // earlier one. The match points at the length byte, and the position changed below is counted
    // back from there.
    const auto property = std::search(model, bytes.end(), record.begin(), record.end());
    ASSERT_NE(property, bytes.end());
    // The first property record's end offset, far past its block.
    *(property - 10) = '\x7f';
    // The change goes into a second file. The intact one is read at the end of the test and shows
    // that the failure comes from this one byte.
    const std::string damaged = Path("damaged_copy.qmt");
    {
        // The inner block closes the stream, so all bytes are in the file before the reader opens
        // it.
        std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    VQmtReaderQmt6 reader(*manager, nullptr);
    // Opening succeeds even so: the damage lies in the node's record and is met in Read.
    ASSERT_TRUE(reader.FileOpen(damaged.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(reader.Read(target, options));
    // The reason names the record and where it was met.
    const std::string reason = reader.GetLastErrorString();
    // Finding the text at position 0 makes this a test of how the message begins; the byte number
    // after it is left open.
    EXPECT_EQ(reason.rfind("File is corrupted: at byte ", 0), 0u) << reason;
    EXPECT_NE(reason.find("record \"Property\" ends at byte "), std::string::npos) << reason;
    EXPECT_NE(reason.find("past the end of the block that holds it"), std::string::npos) << reason;
    options->Destroy();
    reader.FileClose();
    target->Destroy();
    VQmtScene* whole = VQmtScene::Create(manager, "Whole");
    EXPECT_TRUE(qmt6test::ReadQmt6File(*manager, path, whole)) << "the undamaged file reads";
    whole->Destroy();
}

// seeds/scene_*.qmt hold the whole scene as the writer wrote it; the
// reader's fuzz target starts from them too.
TEST_F(ReaderQmt6SceneTest, WrittenSceneFixturesReadBack)
{
    // These files are stored, not written by the test, so a change to BuildScene does not reach
    // them. The counts and names checked below belong to the scene as it is in the files.
    for (const char* name : {"scene_binary.qmt", "scene_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, std::string(QMT_TEST_DATA_DIR) + "/seeds/" + name, target));
        VQmtNode* switcherNode = target->FindNodeByName("Camera Switcher");
        ASSERT_NE(switcherNode, nullptr);
        ASSERT_NE(switcherNode->GetCameraSwitcher(), nullptr);
        EXPECT_EQ(2u, switcherNode->GetCameraSwitcher()->GetCameraNameCount());
        // The switcher on the node and the one in the camera settings have to be one object, not
        // two equal ones.
        EXPECT_EQ(switcherNode->GetCameraSwitcher(), target->GetGlobalCameraSettings()->GetCameraSwitcher());
        VQmtNode* body = target->FindNodeByName("Body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetGeometry(), nullptr);
        EXPECT_EQ(1, body->GetGeometry()->GetShapeCount());
        EXPECT_EQ(1, body->GetGeometry()->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE));
        EXPECT_EQ(1, target->GetPoseCount());
        EXPECT_EQ(VQmtAxisSystem::HoxaZUp, target->GetGlobalSettings()->GetAxisSystem());
        target->Destroy();
    }
}

// A switcher's index keys name positions in its own camera list; read back
// they name positions among the scene's cameras in hierarchy order. Values
// outside the list stay.
TEST_F(ReaderQmt6SceneTest, SwitcherIndicesFollowTheSceneCameras)
{
    // The order of creation gives the scene positions: First is 1, Second 2, Third 3. The node
    // names differ from the attribute names, and the switcher's list uses the node names.
    for (const char* name : {"First", "Second", "Third"})
        AddWithAttribute(name, VQmtCamera::Create(scene, (std::string(name) + "Cam").c_str()));
    VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "Switcher");
    switcher->AddCameraName("Second");
    switcher->AddCameraName("First");
    AddWithAttribute("Camera Switcher", switcher);
    scene->GetGlobalCameraSettings()->SetCameraSwitcher(switcher);
    std::string take("Cut");
    // CreateTake wants a writable character pointer, which a string literal cannot give; hence the
    // local string.
    ASSERT_TRUE(scene->CreateTake(&take[0]));
    VQmtTakeInfo info;
    info.mName = "Cut";
    ASSERT_TRUE(scene->SetTakeInfo(info));
    VFCurveNode* node = switcher->CameraIndex.GetVFCurveNode(true, "Cut");
    ASSERT_NE(node, nullptr);
    VFCurve* curve = node->FCurveGet();
    ASSERT_NE(curve, nullptr);
    // The list is Second, First. Key 1 therefore means Second, which is 2 in the scene, and key 2
    // means First, which is 1. Keys 3 and 0 lie past and before the two-name list and stay as they
    // are.
    const float values[] = {1.0f, 2.0f, 3.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        VTime time;
        time.SetSecondDouble(k);
        // KeyAdd returns the index of the new key, which KeySet then fills. Constant interpolation
        // holds each index until the next key, since a value between two cameras would mean
        // nothing.
        curve->KeySet(curve->KeyAdd(time), time, values[k], kVFCURVE_INTERPOLATION_CONSTANT);
    }
    const std::string path = Write(VQmtWriterQmt6::eBINARY, "switcher.qmt");
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
    VQmtCameraSwitcher* read = target->GetGlobalCameraSettings()->GetCameraSwitcher();
    ASSERT_NE(read, nullptr);
    VFCurve* readCurve = read->CameraIndex.GetVFCurve(nullptr, "Cut");
    ASSERT_NE(readCurve, nullptr);
    ASSERT_EQ(4, readCurve->KeyGetCount());
    const float expected[] = {2.0f, 1.0f, 3.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(expected[k], readCurve->KeyGetValue(k)) << k;
    target->Destroy();
}

// An embedded media file comes out in the media folder beside the scene
// file; the file it was taken from is left alone.
TEST_F(ReaderQmt6SceneTest, EmbeddedVideoIsExtractedBesideTheScene)
{
    const std::string source = Path("picture.raw");
    // The temporary stream is closed at the end of the statement, so the picture is complete on
    // disk before the writer takes it in.
    std::ofstream(source, std::ios::binary) << qmttest::PngBytes("picture bytes");
    VQmtVideo* video = VQmtVideo::Create(scene, "Picture");
    video->SetFileName(source.c_str());
    const std::string path = Path("embedded.qmt");
    {
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        bool embed = true;
        // Embedding is chosen through the write options, so it has to be set before Write is
        // called with them.
        options->GetOption("EMBEDDED").Set(&embed, eQmtBool);
        EXPECT_TRUE(writer.Write(scene, options));
        writer.FileClose();
        options->Destroy();
    }
    // The source changes after the scene was written. If the reader pointed back at it instead of
    // extracting the embedded copy, the contents checked below would be "changed since".
    std::ofstream(source, std::ios::binary | std::ios::trunc) << "changed since";

    VQmtScene* target = VQmtScene::Create(manager, "Target");
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
    VQmtVideo* read = nullptr;
    for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId); ++i)
        read = static_cast<VQmtVideo*>(target->GetRootProperty().GetSrcObject(VQmtVideo::ClassId, i));
    ASSERT_NE(read, nullptr);
    const std::string extracted = read->GetFileName().Buffer();
    EXPECT_NE(std::string::npos, extracted.find(".qmd")) << extracted;
    std::ifstream in(extracted, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old contents can come just from the scene file, as the source no longer holds them.
    EXPECT_EQ(qmttest::PngBytes("picture bytes"), bytes);
    std::ifstream original(source, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    EXPECT_EQ("changed since", kept);
    target->Destroy();
    // The file goes first, because rmdir removes a directory only when it is empty.
    remove(extracted.c_str());
    const std::string media = extracted.substr(0, extracted.find_last_of('/'));
    rmdir(media.c_str());
}

// Thumbnail objects travel with documents other than scenes: a square one
// and one whose custom size comes from its properties.
TEST_F(ReaderQmt6SceneTest, DocumentThumbnailsReadBack)
{
    VQmtDocument* document = VQmtDocument::Create(manager, "Assets");
    VQmtThumbnail* square = VQmtThumbnail::Create(document, "Square");
    square->SetDataFormat(VQmtThumbnail::eRGBA_32);
    square->SetSize(VQmtThumbnail::e64x64);
    VQmtThumbnail* custom = VQmtThumbnail::Create(document, "Custom");
    custom->CustomWidth.Set(3);
    custom->CustomHeight.Set(2);
    custom->SetSize(VQmtThumbnail::eCustomSize);
    for (VQmtThumbnail* thumbnail : {square, custom}) {
        // Size and format must be set by now, because they decide how large the buffer is: 64 x 64
        // pixels of 32 bits make 16384 bytes for the square one.
        std::vector<unsigned char> image(thumbnail->GetSizeInBytes());
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<unsigned char>(i * 7);
        thumbnail->SetThumbnailImage(image.data());
    }
    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        const std::string path = Path(mode == VQmtWriterQmt6::eASCII ? "assets_a.qmt" : "assets_b.qmt");
        ASSERT_TRUE(WriteFile(document, path, mode));
        VQmtDocument* target = VQmtDocument::Create(manager, "Target");
        ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
        const std::vector<std::string> expected = qmttest::DescribeScene(*document);
        std::vector<std::string> actual = qmttest::DescribeScene(*target);
        // The documents' own names differ.
        ASSERT_FALSE(actual.empty());
        // The first line of a description carries the document's name, "Assets" or "Target", so it
        // is made equal before the comparison.
        actual.front() = expected.front();
        EXPECT_EQ("", qmttest::CompareDescriptions(expected, actual)) << mode;
        target->Destroy();
    }
    document->Destroy();
}

// Equal textures after the first go; texture elements point at the first.
TEST_F(ReaderQmt6SceneTest, DuplicateTexturesAreMergedIntoTheFirst)
{
    // Textures 0, 2 and 3 share a name and a file; texture 1 differs in both and has to be kept.
    std::vector<VQmtTexture*> textures;
    for (int i = 0; i < 4; ++i) {
        textures.push_back(VQmtTexture::Create(scene, i == 1 ? "Other" : "Same"));
        textures.back()->SetFileName(i == 1 ? "/images/other.png" : "/images/same.png");
    }
    ASSERT_EQ(4, scene->GetTextureCount());
    VQmtNode* body = nullptr;
    VQmtMesh* mesh = AddMesh(body);
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "textures");
    element->SetMappingMode(E::eAllSame);
    element->SetReferenceMode(E::eDirect);
    // The element refers to the duplicates 2 and 3 and to the distinct 1, but not to 0. Texture 0
    // can appear in it afterwards only if the merge redirected the first two entries.
    for (int i : {2, 3, 1})
        element->GetDirectArray().Add(textures[static_cast<size_t>(i)]);
    mesh->GetLayer(0)->SetTextures(E::eDiffuseTextures, element);

    VQmtReaderQmt6 reader(*manager, nullptr);
    // Called directly on the scene, with no file opened. From here on the checks use textures 0
    // and 1 alone, as the other two are gone.
    reader.RemoveDuplicateTextures(*scene);
    ASSERT_EQ(2, scene->GetTextureCount());
    EXPECT_EQ(textures[0], scene->GetTexture(0));
    EXPECT_EQ(textures[1], scene->GetTexture(1));
    // Entries are redirected and not dropped: there are still three, and the first two now name
    // the same texture.
    ASSERT_EQ(3, element->GetDirectArray().GetCount());
    EXPECT_EQ(textures[0], element->GetDirectArray().GetAt(0));
    EXPECT_EQ(textures[0], element->GetDirectArray().GetAt(1));
    EXPECT_EQ(textures[1], element->GetDirectArray().GetAt(2));
}

// The axis system and unit are known once the file is opened.
TEST_F(ReaderQmt6SceneTest, OpeningAFileGivesItsAxesAndUnit)
{
    BuildScene();
    const std::string path = Write(VQmtWriterQmt6::eBINARY, "axes.qmt");
    VQmtReaderQmt6 reader(*manager, nullptr);
    // This way of opening is enough to learn the settings: Read is not called and no target scene
    // is made.
    ASSERT_TRUE(reader.FileOpen(path.c_str(), VQmtReader::eParseForGlobalSettings));
    // Both start with values other than the expected ones, so the checks pass only if GetAxisInfo
    // really fills them in.
    VQmtAxisSystem axes(VQmtAxisSystem::OpenGL);
    VQmtSystemUnit unit(VQmtSystemUnit::m);
    ASSERT_TRUE(reader.GetAxisInfo(&axes, &unit));
    EXPECT_EQ(VQmtAxisSystem::HoxaZUp, axes);
    EXPECT_EQ(VQmtSystemUnit::cm, unit);
    reader.FileClose();
}
} // namespace
