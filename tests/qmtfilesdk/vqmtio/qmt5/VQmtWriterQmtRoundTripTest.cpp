// Scenes written by the version-5 writer and read back by the reader of
// files before version 6, in binary and ASCII: what the layout holds comes
// back equal.
#include "Qmt5TestFixture.h"
#include "SceneComparison.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
// Each test fills the inherited scene and ends in ExpectRoundTrip, or calls Write and Read itself
// where it also needs to look at the file. Scenes are compared as lists of text lines, so only
// what a describe function puts into its lines is checked; a new kind of data needs lines of its
// own.
class WriterQmtRoundTripTest : public Qmt5TestFixture
{
protected:
    // Returns the node, so that a caller can go on to set its defaults or hang a child below it.
    VQmtNode* AddNodeWith(const char* name, VQmtNodeAttribute* attribute, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(attribute);
        return node;
    }
    // Failures here are recorded without stopping, and the path comes back in any case, so a
    // failed write is usually followed by a second failure from the reader of the same file.
    std::string Write(VQmtWriterQmt::EExportMode mode, const std::string& name)
    {
        const std::string path = Path(name);
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        // The file has to be closed before the path is returned, since callers open it again at
        // once.
        writer.FileClose();
        options->Destroy();
        return path;
    }
    // Reads into a new scene under the same manager, which the caller must destroy. The checks are
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* target = VQmtScene::Create(manager, "Back");
        VQmtReaderQmt reader(*manager, nullptr);
        EXPECT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        EXPECT_NE(options, nullptr) << reader.GetLastErrorString();
        // Without options the read is skipped and the scene is returned as created. It is never
        // swapped for null, so callers can describe it and report the difference.
        if (options != nullptr) {
            EXPECT_TRUE(reader.Read(target, options)) << reader.GetLastErrorString();
            options->Destroy();
        }
        reader.FileClose();
        return target;
    }
    // Writes the scene in both forms and compares what check describes of
    // the scene and of each scene read back.
    void ExpectRoundTrip(const std::function<std::vector<std::string>(VQmtScene&)>& describe)
    {
        // Described once, before the first write, so both forms are held against the same lines
        // even if writing were to touch the scene.
        const std::vector<std::string> expected = describe(*scene);
        // A description that finds nothing would also match a scene that came back empty, and the
        // test would pass without comparing anything.
        ASSERT_FALSE(expected.empty());
        for (const auto& [mode, name] :
             {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
            // Names the form in each failure message, including those raised inside Write and
            // Read.
            SCOPED_TRACE(name);
            VQmtScene* back = Read(Write(mode, name));
            EXPECT_EQ("", qmttest::CompareDescriptions(expected, describe(*back)));
            back->Destroy();
        }
    }
};
} // namespace

// Builds the chain Rig, Hips, Knee and three nodes without a given parent, so that both nesting
// and the different attribute classes are written.
TEST_F(WriterQmtRoundTripTest, NodesOfEveryAttributeKindComeBack)
{
    VQmtNode* rig = AddNodeWith("Rig", VQmtNull::Create(scene, "Rig"));
    rig->SetDefaultT(VQmtVector4(1, 2, 3));
    rig->SetDefaultR(VQmtVector4(0, 45, 0));
    VQmtSkeleton* root = VQmtSkeleton::Create(scene, "Hips");
    root->SetSkeletonType(VQmtSkeleton::eRoot);
    VQmtNode* hips = AddNodeWith("Hips", root, rig);
    VQmtSkeleton* limb = VQmtSkeleton::Create(scene, "Knee");
    limb->SetSkeletonType(VQmtSkeleton::eLimbNode);
    AddNodeWith("Knee", limb, hips)->SetDefaultT(VQmtVector4(0, -4, 0));
    AddNodeWith("Shot", VQmtCamera::Create(scene, "Shot"))->SetDefaultT(VQmtVector4(0, 8, 30));
    VQmtNode* lamp = AddNodeWith("Lamp", VQmtLight::Create(scene, "Lamp"));
    // Only the lamp departs in visibility and shading; the other nodes keep the values they were
    // created with, so both cases are in one file.
    lamp->SetVisibility(false);
    lamp->SetShadingMode(VQmtNode::eFlatShading);
    AddNodeWith("Dot", VQmtMarker::Create(scene, "Dot"));
    ExpectRoundTrip([](VQmtScene& scene) { return qmttest::DescribeNodes(scene); });
}

TEST_F(WriterQmtRoundTripTest, MeshesComeBackWithTheirPolygonsAndLayers)
{
    VQmtNode* node = AddNode("Box");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Box");
    // Five points serve both polygons below: 0 to 3 make the quad, and 4 is used by the triangle
    // alone.
    mesh->InitControlPoints(5);
    for (int i = 0; i < 5; ++i) {
        // The layout keeps x, y and z of a mesh's points.
        VQmtVector4 point(i, 2.0 * i, 0.5 * i, 0.0);
        // For i = 3 the point is (3, 6, 1.5). Halves and whole numbers are exact in binary
        // floating point, so the ASCII form has no rounding to hide.
        mesh->SetControlPointAt(point, i);
    }
    // A quad and a triangle sharing the edge between points 1 and 2. The different sizes make
    // polygon boundaries matter, and their 4 + 3 = 7 corners set the length of the UV index list
    // below.
    for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 1, 4}}) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    node->SetNodeAttribute(mesh);
    // The layer must exist before the GetLayer(0) calls that hang elements on it.
    mesh->CreateLayer();
    VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "");
    // Mapped by control point, so five normals are needed, one for each point and not one for each
    // corner.
    normals->SetMappingMode(VQmtLayerElement::eByVertice);
    for (int i = 0; i < 5; ++i)
        normals->GetDirectArray().Add(VQmtVector4(0, 0, 1, 0));
    mesh->GetLayer(0)->SetNormals(normals);
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    // Mapped by corner and indexed: four coordinates are stored, and seven indices choose among
    // them. Entry 1 is (0.25, 0.75), entry 3 is (0.75, 0.25).
    uvs->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    uvs->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(0.25 * i, 1.0 - 0.25 * i));
    // The first four indices belong to the quad, the last three to the triangle with points 2, 1,
    // 4. Point 4 therefore takes coordinate 0, which differs from its point index. Adding a
    // polygon means adding its corners here as well.
    for (int index : {0, 1, 2, 3, 2, 1, 0})
        uvs->GetIndexArray().Add(index);
    mesh->GetLayer(0)->SetUVs(uvs, VQmtLayerElement::eDiffuseTextures);
    // Texture coordinates travel with the textures that use them.
    VQmtTexture* texture = VQmtTexture::Create(scene, "Wood");
    texture->SetFileName("/maps/wood.tif");
    VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mesh, "");
    // One index for each polygon: both zeros below select the single texture, so the quad and the
    // triangle share it.
    textures->SetMappingMode(VQmtLayerElement::eByPolygon);
    textures->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    textures->GetDirectArray().Add(texture);
    textures->GetIndexArray().Add(0);
    textures->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetTextures(VQmtLayerElement::eDiffuseTextures, textures);
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "Skin");
    node->AddMaterial(phong);
    VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "");
    // One index covers the whole mesh. The direct array is left unfilled here; the material itself
    // was added to the node above.
    materials->SetMappingMode(VQmtLayerElement::eAllSame);
    materials->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    materials->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetMaterials(materials);
    ExpectRoundTrip([](VQmtScene& scene) {
        std::vector<std::string> lines;
        for (int i = 0; i < scene.GetNodeCount(); ++i) {
            VQmtNode* node = scene.GetNode(i);
            if (node == nullptr || node->GetMesh() == nullptr)
                continue;
            // An empty layer holds nothing that a file could keep.
            const std::vector<std::string> all = qmttest::DescribeGeometry(*node->GetMesh());
            for (const std::string& line : all) {
                // 15 is the length of "geometry layer ". A line with that start and no later
                // space, such as "geometry layer 1", is a bare layer heading.
                const bool emptyLayer = line.compare(0, 15, "geometry layer ") == 0 &&
                                        line.find(' ', 15) == std::string::npos &&
                                        std::none_of(all.begin(), all.end(), [&](const std::string& other) {
                                            // The added space keeps layer 1 from being taken as
                                            // filled by a line of layer 10, and it also keeps the
                                            // heading from matching itself.
                                            return other.compare(0, line.size() + 1, line + " ") == 0;
                                        });
                // Dropped from both the written and the read description, so an empty layer on
                // either side makes no difference.
                if (!emptyLayer)
                    lines.push_back(line);
            }
        }
        return lines;
    });
}

namespace {
// The keys of the nodes' translation and rotation curves in each take.
std::vector<std::string> DescribeKeys(VQmtScene& scene)
{
    std::vector<std::string> lines;
    VArrayTemplate<VString*> takes;
    // The array is filled with strings that this function must delete, which the loop near the end
    // does.
    scene.FillTakeNameArray(takes);
    for (int t = 0; t < takes.GetCount(); ++t) {
        const std::string take = takes[t]->Buffer();
        for (int i = 0; i < scene.GetNodeCount(); ++i) {
            VQmtNode* node = scene.GetNode(i);
            if (node == nullptr || node == scene.GetRootNode())
                continue;
            for (VQmtProperty* property :
                 {static_cast<VQmtProperty*>(&node->LclTranslation), static_cast<VQmtProperty*>(&node->LclRotation)}) {
                // A property without curves in this take may give null. The loop condition tests
                // that before asking for the count, so such a property adds no lines.
                VFCurveNode* channels = property->GetVFCurveNode(false, take.c_str());
                for (int c = 0; channels != nullptr && c < channels->GetCount(); ++c) {
                    VFCurve* curve = channels->Get(c)->FCurveGet();
                    // Channel 1 of Arm in take Walk with value 4 gives a line ending in
                    // "4.000000". Times are written as raw ticks, values with six decimals, so a
                    // smaller difference in value does not show.
                    for (int k = 0; curve != nullptr && k < curve->KeyGetCount(); ++k)
                        lines.push_back(take + " " + node->GetNameWithoutNameSpacePrefix().Buffer() + " " +
                                        property->GetName().Buffer() + " " + std::to_string(c) + " " +
                                        std::to_string(curve->KeyGetTime(k).Get()) + " " +
                                        std::to_string(curve->KeyGetValue(k)));
                }
            }
        }
    }
    for (int t = 0; t < takes.GetCount(); ++t)
        delete takes[t];
    // Sorting makes the comparison independent of the order in which takes and nodes are listed.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The values of the named properties of every camera and light.
std::vector<std::string> DescribeViews(VQmtScene& scene)
{
    // One list for cameras and lights alike: names that an attribute lacks are passed over below.
    // A property found in only one of the two scenes still shows, as a line without its partner.
    static const char* const kNames[] = {"FocalLength", "Roll",  "NearPlane",  "FarPlane", "LightType",
                                         "Intensity",   "Color", "Cone angle", "Fog"};
    std::vector<std::string> lines;
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        VQmtNode* node = scene.GetNode(i);
        VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
        // A null node has given a null attribute, so the first test also protects the calls on
        // node after it.
        if (attribute == nullptr || (node->GetCamera() == nullptr && node->GetLight() == nullptr))
            continue;
        for (const char* name : kNames) {
            const VQmtProperty property = attribute->FindProperty(name);
            if (!property.IsValid())
                continue;
            // Single values fill only the first place, and the zeros keep one line layout for all
            // types: "Shot FocalLength 85 0 0" beside "Key Color 1 0.5 0.25".
            double values[3] = {0, 0, 0};
            const EQmtType type = property.GetPropertyDataType().GetType();
            if (type == eQmtDouble3)
                property.Get(values, eQmtDouble3);
            else if (type == eQmtEnum || type == eQmtInteger) {
                // Enums and integers are read into an int and then widened, since the call writes
                // through a pointer to the type it is told.
                int value = 0;
                property.Get(&value, eQmtInteger);
                values[0] = value;
            } else
                property.Get(values, eQmtDouble);
            char text[128];
            // Nine significant digits are compared. The buffer size bounds the line, so a very
            // long node name would be cut short.
            std::snprintf(text, sizeof text, "%s %s %.9g %.9g %.9g", node->GetNameWithoutNameSpacePrefix().Buffer(),
                          name, values[0], values[1], values[2]);
            lines.push_back(text);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

TEST_F(WriterQmtRoundTripTest, TakesComeBackWithTheirKeys)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtNode* arm = AddNode("Arm", hips);
    for (const char* take : {"Walk", "Run"}) {
        // The cast is there because the call takes a non-const char pointer; a literal must not be
        // written to.
        scene->CreateTake(const_cast<char*>(take));
        for (VQmtNode* node : {hips, arm}) {
            // Passing true here, unlike in DescribeKeys, asks for the curves to be made, as the
            // new nodes have none for this take.
            VFCurveNode* channels = node->LclTranslation.GetVFCurveNode(true, take);
            ASSERT_NE(channels, nullptr);
            for (int c = 0; c < channels->GetCount(); ++c) {
                VFCurve* curve = channels->Get(c)->FCurveGet();
                // Values depend on second, channel and take, so mixed-up channels or takes show.
                // Channel 2 at second 4 gets 4 * 3 = 12 in Walk and 22 in Run. The uneven seconds
                // keep the key times from being a plain count.
                for (int second : {1, 2, 4})
                    curve->KeySetValue(curve->KeyAdd(VTime(second * VTime::kTicksPerSecond)),
                                       static_cast<float>(second * (c + 1) + (take[0] == 'R' ? 10 : 0)));
            }
        }
    }
    ExpectRoundTrip(DescribeKeys);
}

// Only focal length, intensity and colour are set; the other properties named in DescribeViews are
// compared with the values they were created with.
TEST_F(WriterQmtRoundTripTest, CamerasAndLightsComeBackWithWhatTheLayoutHolds)
{
    VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
    const double focal = 85.0;
    camera->FindProperty("FocalLength").Set(&focal, eQmtDouble);
    AddNodeWith("Shot", camera);
    VQmtLight* light = VQmtLight::Create(scene, "Key");
    const double intensity = 150.0;
    const double color[3] = {1.0, 0.5, 0.25};
    light->FindProperty("Intensity").Set(&intensity, eQmtDouble);
    light->FindProperty("Color").Set(color, eQmtDouble3);
    AddNodeWith("Key", light);
    ExpectRoundTrip(DescribeViews);
}

TEST_F(WriterQmtRoundTripTest, CharactersComeBackWithTheirLinks)
{
    VQmtNode* hips = AddNodeWith("Hips", VQmtNull::Create(scene, "Hips"));
    VQmtNode* spine = AddNodeWith("Spine", VQmtNull::Create(scene, "Spine"), hips);
    // The result is the new character's index, so 0 also confirms that the scene held no
    // characters before.
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    VQmtCharacter* hero = scene->GetCharacter(0);
    // Node ids of the base group: the hips and the spine's first element.
    const int ids[] = {VQmtCharacter::GetCharacterGroupElementByIndex(0, 0),
                       VQmtCharacter::GetCharacterGroupElementByIndex(2, 0)};
    VQmtNode* nodes[] = {hips, spine};
    for (int i = 0; i < 2; ++i) {
        VQmtCharacterLink link;
        link.mNode = nodes[i];
        // Different offsets, 1 for the hips and 2 for the spine, so that links exchanged between
        // the two would be noticed.
        link.mTOffset = VQmtVector4(1.0 + i, 0, 0);
        ASSERT_TRUE(hero->SetCharacterLink(ids[i], link));
    }
    // Capturing ids by reference is fine because ExpectRoundTrip calls the function only before it
    // returns. The lines are not sorted, so the order of characters counts; a lost link shows as a
    // missing line.
    ExpectRoundTrip([&](VQmtScene& scene) {
        std::vector<std::string> lines;
        for (int c = 0; c < scene.GetCharacterCount(); ++c) {
            VQmtCharacter* character = scene.GetCharacter(c);
            lines.push_back(character->GetNameWithoutNameSpacePrefix().Buffer());
            for (int id : ids) {
                VQmtCharacterLink link;
                if (character->GetCharacterLink(id, &link) && link.mNode != nullptr)
                    lines.push_back(std::to_string(id) + " " + link.mNode->GetNameWithoutNameSpacePrefix().Buffer() +
                                    " " + std::to_string(link.mTOffset[0]));
            }
        }
        return lines;
    });
}

TEST_F(WriterQmtRoundTripTest, AbsoluteMediaPathsKeepOneLeadingSlash)
{
    VQmtTexture* texture = VQmtTexture::Create(scene, "Wood");
    // The "." segment is expected to be gone from the written name, while the leading slash stays
    // single. The texture is attached to no mesh and is still expected among the media records.
    texture->SetFileName("/maps/./wood.tif");
    VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
    camera->SetBackgroundFileName("/plates/sky.tif");
    AddNodeWith("Shot", camera);
    for (VQmtWriterQmt::EExportMode mode : {VQmtWriterQmt::eBINARY, VQmtWriterQmt::eASCII}) {
        const std::string path = Write(mode, mode == VQmtWriterQmt::eASCII ? "ascii.qmt" : "binary.qmt");
        SCOPED_TRACE(path);
        // The media records name the files as given.
        VQmt in;
        ASSERT_TRUE(in.ProjectOpen(path.c_str(), false, true, nullptr)) << in.GetLastErrorString();
        std::vector<std::string> files;
        if (in.FieldReadBegin("Media")) {
            // The records are Video fields nested inside an outer Video field. If a step on the
            // way down fails, the list stays empty and the comparison below reports it.
            if (in.FieldReadBlockBegin() && in.FieldReadBegin("Video") && in.FieldReadBlockBegin()) {
                for (int count = in.FieldGetInstanceCount("Video"), i = 0; i < count; ++i) {
                    if (!in.FieldReadBegin("Video", i))
                        break;
                    if (in.FieldReadBlockBegin()) {
                        files.push_back(in.FieldReadC("Filename", ""));
                        in.FieldReadBlockEnd();
                    }
                    in.FieldReadEnd();
                }
            }
        }
        // Closed before the same path is opened again by Read.
        in.ProjectClose();
        // Order matters in this comparison: the texture's file comes first, then the camera's
        // background.
        EXPECT_EQ(files, (std::vector<std::string>{"/maps/wood.tif", "/plates/sky.tif"}));
        // And so does the background read back.
        VQmtScene* back = Read(path);
        for (int i = 0; i < back->GetNodeCount(); ++i) {
            if (VQmtCamera* read = back->GetNode(i)->GetCamera()) {
                EXPECT_STREQ(read->GetBackgroundFileName(), "/plates/sky.tif");
            }
        }
        back->Destroy();
    }
}

TEST_F(WriterQmtRoundTripTest, CharacterSwitchesComeBackAsTheyWere)
{
    // Every combination of the three switches, one character each.
    const char* const switches[] = {"Characterize", "LockXForm", "LockPick"};
    // Three switches give 2 * 2 * 2 = 8 combinations, and the bits of the counter say which are
    // on. The counter doubles as the character's index, which the assertion below holds to.
    for (int bits = 0; bits < 8; ++bits) {
        const std::string name = "Hero" + std::to_string(bits);
        ASSERT_EQ(scene->CreateCharacter(name.c_str()), bits);
        for (int s = 0; s < 3; ++s) {
            // The shift binds tighter than the mask. For bits = 5, binary 101, the first and third
            // switches are on, giving "Hero5 Characterize=1 LockXForm=0 LockPick=1".
            const bool on = (bits >> s & 1) != 0;
            scene->GetCharacter(bits)->FindProperty(switches[s]).Set(&on, eQmtBool);
        }
    }
    ExpectRoundTrip([&](VQmtScene& scene) {
        std::vector<std::string> lines;
        for (int c = 0; c < scene.GetCharacterCount(); ++c) {
            VQmtCharacter* character = scene.GetCharacter(c);
            std::string line = character->GetNameWithoutNameSpacePrefix().Buffer();
            for (const char* name : switches) {
                bool on = false;
                character->FindProperty(name).Get(&on, eQmtBool);
                line += std::string(" ") + name + "=" + (on ? "1" : "0");
            }
            lines.push_back(line);
        }
        // Each line carries its character's name, so sorting loses nothing and the order of
        // characters in the file does not matter.
        std::sort(lines.begin(), lines.end());
        return lines;
    });
}
