// Meshes, layer elements, shapes and weighted maps in version-7 files:
// round trips in the three forms and the records the writer produces.
#include "Qmt7GeometryFixture.h"
#include "../qmt6/Qmt6ReadBack.h"

#include "base/math/VQmtXMatrix.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include <map>

namespace {

// One row of the table below: a label and the export mode it stands for. The label serves twice,
// as the trace text of a failing check and as part of the file name, so it must be usable in a
// path.
struct Qmt7GeometryMode
{
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
};
// The round-trip tests loop over this table. Labels have to differ, because "full_" or "modes_"
// plus the label is the path, and two equal labels would make one form overwrite the file of
// another.
const Qmt7GeometryMode kGeometryModes[] = {{"binary", VQmtWriterQmt7::eBINARY},
                                           {"ascii", VQmtWriterQmt7::eASCII},
                                           {"encrypted", VQmtWriterQmt7::eENCRYPTED}};

// Adds to the fixture the node materials and textures that layer elements refer to, one large mesh
// shared by two tests, and a text form of weighted maps. googletest builds a new fixture object
// for each test, so nothing made here carries over from one test to the next.
class Qmt7MeshTest : public Qmt7GeometryFixture
{
protected:
    // Materials as a user's scene has them: connected to the node, in this
    // order. A material element's direct array mirrors them, and its index
    // array names them by their position.
    std::vector<VQmtSurfaceMaterial*> NodeMaterials(VQmtNode* node, int count)
    {
        // Returned in connection order, so materials[i] is the material that index i of an element
        // names, provided the node had none connected before the call.
        std::vector<VQmtSurfaceMaterial*> materials;
        for (int i = 0; i < count; ++i) {
            // The node's name goes in front, giving "Full paint 0" and so on, which keeps
            // materials of different nodes apart by name when one scene holds many meshes.
            const std::string name = std::string(node->GetName()) + " paint " + std::to_string(i);
            materials.push_back(VQmtSurfacePhong::Create(scene, name.c_str()));
            node->GetRootProperty().ConnectSrcObject(materials.back());
        }
        return materials;
    }
    // Textures connected to the node, which texture elements in index
    // reference name by their position.
    std::vector<VQmtTexture*> NodeTextures(VQmtNode* node, int count)
    {
        // Works as NodeMaterials does: the place in the returned vector is the place among the
        // node's textures, as long as this is called once per node.
        std::vector<VQmtTexture*> textures;
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string(node->GetName()) + " map " + std::to_string(i);
            textures.push_back(VQmtTexture::Create(scene, name.c_str()));
            node->GetRootProperty().ConnectSrcObject(textures.back());
        }
        return textures;
    }

    // Ten points; a triangle, a quad, a pentagon and a hexagon (18
    // corners); edges; two layers holding every element kind (UVs in two
    // sets of the diffuse channel and one of the normal-map channel);
    // two shapes, one of them with normals; and a weighted map from this
    // mesh to a second one.
    VQmtMesh* BuildFullMesh()
    {
        // The polygon sizes are 3, 4, 5 and 6, which gives the 18 corners checked below. No two
        // polygons have the same size, so a polygon boundary put in the wrong place on reading
        // changes the sizes read back.
        VQmtMesh* mesh = MakeMesh("Full", 10,
                                  {{0, 1, 2}, {2, 1, 3, 4}, {4, 3, 5, 6, 7}, {7, 6, 8, 9, 0, 2}});
        // Has to come before the by-edge smoothing and visibility further down, which take their
        // number of entries from GetMeshEdgeCount.
        mesh->BuildMeshEdgeArray();
        const int corners = mesh->GetPolygonVertexCount();
        const int polygons = mesh->GetPolygonCount();
        const int points = mesh->GetControlPointsCount();
        // The by-corner elements below are filled in loops up to this count, so a wrong polygon
        // list shows up here first and not as a puzzling difference later.
        EXPECT_EQ(corners, 18);
        VQmtLayer* first = Layer(mesh, 0);
        VQmtLayer* second = Layer(mesh, 1);

        // One normal per corner, each with another y. The steps of 0.125 are exact in binary, so
        // the comparison after the round trip needs no tolerance. The fourth component is 0
        // because normals come back with w 0 whatever they held.
        auto* normals = AddElement<VQmtLayerElementNormal>(mesh, "normals", E::eByPolygonVertex, E::eDirect);
        for (int i = 0; i < corners; ++i)
            normals->GetDirectArray().Add(VQmtVector4(0.0, 0.125 * i, 1.0, 0.0));
        first->SetNormals(normals);
        // The second layer takes the other style: two shared normals, and an index per point that
        // alternates 0, 1, 0, 1.
        auto* pointNormals =
            AddElement<VQmtLayerElementNormal>(mesh, "point normals", E::eByVertice, E::eIndexToDirect);
        pointNormals->GetDirectArray().Add(VQmtVector4(1.0, 0.0, 0.0, 0.0));
        pointNormals->GetDirectArray().Add(VQmtVector4(0.0, -1.0, 0.0, 0.0));
        for (int i = 0; i < points; ++i)
            pointNormals->GetIndexArray().Add(i % 2);
        second->SetNormals(pointNormals);

        // Three materials and four textures on the node; the elements name
        // them per polygon.
        NodeMaterials(mesh->GetNode(), 3);
        // Four textures for four polygons, though the element below names just three of them. The
        // unnamed one, at position 1, makes the texture step renumber the ids.
        NodeTextures(mesh->GetNode(), 4);
        auto* materials = AddElement<VQmtLayerElementMaterial>(mesh, "materials", E::eByPolygon, E::eIndexToDirect);
        // Gives the polygons 0, 1, 2, 0, so each of the three materials is named and the first is
        // named twice.
        for (int i = 0; i < polygons; ++i)
            materials->GetIndexArray().Add(i % 3);
        first->SetMaterials(materials);
        auto* one = AddElement<VQmtLayerElementMaterial>(mesh, "one material", E::eAllSame, E::eIndexToDirect);
        // Names the last material and not the first, so that an index lost on the way and read as
        // 0 would be noticed.
        one->GetIndexArray().Add(2);
        second->SetMaterials(one);

        auto* textures = AddElement<VQmtLayerElementTexture>(mesh, "textures", E::eByPolygon, E::eIndex);
        textures->SetBlendMode(VQmtLayerElementTexture::eModulate2);
        textures->SetAlpha(0.75);
        // The ids become 0, -1, 2, 3. The -1 leaves the second polygon without a texture and has
        // to survive as it is, while the others are positions among the node's textures.
        for (int i = 0; i < polygons; ++i)
            textures->GetIndexArray().Add(i == 1 ? -1 : i);
        first->SetTextures(E::eDiffuseTextures, textures);
        // Differs from the first texture element in channel, mapping, blend mode and alpha, so
        // settings mixed up between the two would show in the comparison.
        auto* bumps = AddElement<VQmtLayerElementTexture>(mesh, "bumps", E::eAllSame, E::eIndex);
        bumps->SetBlendMode(VQmtLayerElementTexture::eMaxBlend);
        bumps->SetAlpha(0.25);
        bumps->GetIndexArray().Add(0);
        second->SetTextures(E::eBumpTextures, bumps);

        auto* uvs = AddElement<VQmtLayerElementUV>(mesh, "uv", E::eByPolygonVertex, E::eIndexToDirect);
        for (int i = 0; i < 4; ++i)
            uvs->GetDirectArray().Add(VQmtVector2(0.25 * i, 1.0 - 0.25 * i));
        // As 7 leaves 3 when divided by 4, the indices run 0, 3, 2, 1, 0 and so on. They use each
        // of the four items but not in storage order, so reading the direct array in sequence
        // would not give the same result.
        for (int i = 0; i < corners; ++i)
            uvs->GetIndexArray().Add((i * 7) % 4);
        first->SetUVs(uvs, E::eDiffuseTextures);
        // A second set for the same diffuse channel has to go on another layer, since the first
        // layer's diffuse place is already taken by "uv".
        auto* uvs2 = AddElement<VQmtLayerElementUV>(mesh, "uv2", E::eByVertice, E::eDirect);
        for (int i = 0; i < points; ++i)
            uvs2->GetDirectArray().Add(VQmtVector2(i, -0.5 * i));
        second->SetUVs(uvs2, E::eDiffuseTextures);
        // Set on the layer that already holds "uv2". The channel given to SetUVs keeps the two
        // apart, so one layer carries two UV elements here.
        auto* bumpUVs = AddElement<VQmtLayerElementUV>(mesh, "bump uv", E::eByPolygonVertex, E::eDirect);
        for (int i = 0; i < corners; ++i)
            bumpUVs->GetDirectArray().Add(VQmtVector2(0.5, 0.0625 * i));
        second->SetUVs(bumpUVs, E::eBumpTextures);

        auto* colors = AddElement<VQmtLayerElementVertexColor>(mesh, "colors", E::eByVertice, E::eIndexToDirect);
        colors->GetDirectArray().Add(VQmtColor(1.0, 0.0, 0.0, 1.0));
        colors->GetDirectArray().Add(VQmtColor(0.0, 0.5, 1.0, 0.5));
        // Runs of three: the ten points get 0, 0, 0, 1, 1, 1, 0, 0, 0, 1.
        for (int i = 0; i < points; ++i)
            colors->GetIndexArray().Add((i / 3) % 2);
        first->SetVertexColors(colors);
        auto* cornerColors =
            AddElement<VQmtLayerElementVertexColor>(mesh, "corner colors", E::eByPolygonVertex, E::eDirect);
        // Red climbs by 1/16 per corner and reaches 1.0625 at corner 17, a little above 1, so the
        // data also has a component outside the usual 0 to 1 range.
        for (int i = 0; i < corners; ++i)
            cornerColors->GetDirectArray().Add(VQmtColor(0.0625 * i, 0.25, 0.5, 1.0));
        second->SetVertexColors(cornerColors);

        auto* smoothing = AddElement<VQmtLayerElementSmoothing>(mesh, "smoothing", E::eByPolygon, E::eDirect);
        // The values are 0, 3, 6 and 9, more than a plain on or off flag could hold.
        for (int i = 0; i < polygons; ++i)
            smoothing->GetDirectArray().Add(i * 3);
        first->SetSmoothing(smoothing);
        auto* hard = AddElement<VQmtLayerElementSmoothing>(mesh, "hard edges", E::eByEdge, E::eDirect);
        for (int i = 0; i < mesh->GetMeshEdgeCount(); ++i)
            hard->GetDirectArray().Add(i % 2);
        second->SetSmoothing(hard);

        auto* groups = AddElement<VQmtLayerElementPolygonGroup>(mesh, "groups", E::eByPolygon, E::eIndex);
        // Group numbers 10 to 13 lie outside the range of polygon positions. They are plain
        // numbers with no direct array behind them, which is why the reference mode is index.
        for (int i = 0; i < polygons; ++i)
            groups->GetIndexArray().Add(10 + i);
        first->SetPolygonGroups(groups);

        // The two lists run side by side: entry i of each describes column i. Their order has to
        // match the GetColumn calls below, where column 0 is read as float, 1 as int, 2 as bool
        // and 3 as double.
        VArrayTemplate<VQmtDataType> types;
        VArrayTemplate<const char*> names;
        for (const char* type : {"Float", "Integer", "Bool", "Number"})
            types.Add(manager->GetQmtDataTypeFromName(type));
        // The names are string literals, whose storage lasts for the whole run, so the pointers
        // kept in the array stay valid.
        for (const char* name : {"weight", "id", "flag", "precise"})
            names.Add(name);
        VQmtLayerElementUserData* user = VQmtLayerElementUserData::Create(mesh, "user", 7, types, names);
        user->SetMappingMode(E::eByPolygon);
        user->SetReferenceMode(E::eDirect);
        // In direct reference by polygon, each column needs one entry per polygon, so all four are
        // filled in step. For polygon 3 the row is 1.5, -9, false and 3/1024, values that float
        // and double hold exactly.
        for (int i = 0; i < polygons; ++i) {
            user->GetColumn<float>(0)->Add(0.5f * i);
            user->GetColumn<int>(1)->Add(-3 * i);
            user->GetColumn<bool>(2)->Add(i % 2 == 0);
            user->GetColumn<double>(3)->Add(1.0 / 1024 * i);
        }
        first->SetUserData(user);

        auto* visibility = AddElement<VQmtLayerElementVisibility>(mesh, "visibility", E::eByPolygon, E::eDirect);
        // Hides the third polygon and shows the other three.
        for (int i = 0; i < polygons; ++i)
            visibility->GetDirectArray().Add(i != 2);
        first->SetVisibility(visibility);
        auto* edgeVisibility = AddElement<VQmtLayerElementVisibility>(mesh, "edges", E::eByEdge, E::eDirect);
        for (int i = 0; i < mesh->GetMeshEdgeCount(); ++i)
            edgeVisibility->GetDirectArray().Add(i % 3 == 0);
        second->SetVisibility(edgeVisibility);

        // "Smile" moves points 1 and 4 and two normals; "Frown" moves point 9.
        VQmtShape* smile = VQmtShape::Create(scene, "Smile");
        smile->InitControlPoints(points);
        // A shape holds whole positions, not offsets, so it starts as a copy of the mesh and the
        // lines after the loop change single points. A point left unset would count as moved.
        for (int i = 0; i < points; ++i)
            smile->GetControlPoints()[i] = mesh->GetControlPoints()[i];
        // The mesh has point 1 at (1, 0.5, 2) and point 4 at (4, 2, 5). These lines raise the
        // first by 2 in y and push the second by 0.5 in x, so the two differences lie along
        // different axes.
        smile->GetControlPoints()[1] = VQmtVector4(1.0, 2.5, 2.0, 0.0);
        smile->GetControlPoints()[4] = VQmtVector4(4.5, 2.0, 5.0, 0.0);
        VQmtLayer* smileLayer = Layer(smile, 0);
        auto* smileNormals = VQmtLayerElementNormal::Create(smile, "");
        smileNormals->SetMappingMode(E::eByPolygonVertex);
        smileNormals->GetDirectArray() = normals->GetDirectArray();
        // Corner 1 held (0, 0.125, 1) and now points along x. The other corners keep the normals
        // of the mesh.
        smileNormals->GetDirectArray().SetAt(1, VQmtVector4(1.0, 0.0, 0.0, 0.0));
        smileLayer->SetNormals(smileNormals);
        // AddShape is checked for a result of 0 or more, so that a refused shape fails here and
        // does not just go missing from both sides of the comparison.
        EXPECT_GE(mesh->AddShape(smile, "Smile"), 0);
        VQmtShape* frown = VQmtShape::Create(scene, "Frown");
        frown->InitControlPoints(points);
        for (int i = 0; i < points; ++i)
            frown->GetControlPoints()[i] = mesh->GetControlPoints()[i];
        // Point 9 drops from y 4.5 to -1, and its x and z stay as they were.
        frown->GetControlPoints()[9] = VQmtVector4(9.0, -1.0, 10.0, 0.0);
        // These normals are given the mesh's own values on the next line, so this shape differs in
        // one point and in no normal.
        Layer(frown, 0)->SetNormals(AddElement<VQmtLayerElementNormal>(frown, "", E::eByPolygonVertex, E::eDirect));
        frown->GetLayer(0)->GetNormals()->GetDirectArray() = normals->GetDirectArray();
        EXPECT_GE(mesh->AddShape(frown, "Frown"), 0);

        // A plain triangle whose one use is to be the far end of the weighted map. Its 3 points
        // set the size of the destination side.
        VQmtMesh* other = MakeMesh("Other", 3, {{0, 1, 2}});
        VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "Map");
        // Ten sources by three destinations. The arguments of Add are source, destination and
        // weight: point 0 splits into 0.25 and 0.75, point 7 goes to destination 2 in full, and
        // the other sources have no relation at all.
        VQmtWeightedMapping* mapping = new VQmtWeightedMapping(points, 3);
        mapping->Add(0, 1, 0.25);
        mapping->Add(0, 0, 0.75);
        mapping->Add(7, 2, 1.0);
        // SetValues hands back a pointer that becomes the caller's to delete, and deleting a null
        // one does nothing. The new mapping is not deleted here, as the map reads it through
        // GetValues from now on.
        delete map->SetValues(mapping);
        // Direction matters: the mesh is connected as source and the other mesh as destination,
        // and Relations prints them as "from" and "to".
        map->GetRootProperty().ConnectSrcObject(mesh);
        map->GetRootProperty().ConnectDstObject(other);
        return mesh;
    }

    // The weighted map read back into the scene, with its relations as text.
    static std::string Relations(VQmtScene& target)
    {
        // Builds text such as "Map from A to B 10x3 0>0:0.750000", where 10x3 is the size of the
        // mapping and each later item is source>destination:weight. Plain text lets two scenes be
        // compared with a single string check whose failure shows the difference.
        std::string text;
        const VQmtProperty& root = target.GetRootProperty();
        for (int i = 0; i < root.GetSrcObjectCount(VQmtGeometryWeightedMap::ClassId); ++i) {
            auto* map = static_cast<VQmtGeometryWeightedMap*>(root.GetSrcObject(VQmtGeometryWeightedMap::ClassId, i));
            const VQmtWeightedMapping* values = map->GetValues();
            text += std::string(map->GetName()) + " from " +
                    (map->GetSourceGeometry() != nullptr ? map->GetSourceGeometry()->GetName() : "-") + " to " +
                    (map->GetDestinationGeometry() != nullptr ? map->GetDestinationGeometry()->GetName() : "-");
            // A map without values ends after its two names, with no size printed, and the loop
            // goes on to the next map.
            if (values == nullptr)
                continue;
            const int sources = values->GetElementCount(VQmtWeightedMapping::eSOURCE);
            text += " " + std::to_string(sources) + "x" +
                    std::to_string(values->GetElementCount(VQmtWeightedMapping::eDESTINATION));
            for (int s = 0; s < sources; ++s) {
                // Walking from the source side alone is enough, since asking from the destination
                // side as well would list the same relations again. A source without relations
                // prints nothing.
                for (int j = 0; j < values->GetRelationCount(VQmtWeightedMapping::eSOURCE, s); ++j) {
                    const VQmtWeightedMapping::Relation& relation =
                        values->GetRelation(VQmtWeightedMapping::eSOURCE, s, j);
                    // std::to_string writes six decimals, so a weight of 1 appears as 1.000000.
                    // Weights that differ by less than that would look equal here.
                    text += " " + std::to_string(s) + ">" + std::to_string(relation.mIndex) + ":" +
                            std::to_string(relation.mWeight);
                }
            }
        }
        return text;
    }
};

// Writes one scene in each form and compares what is read back with the scene in memory, not with
// another file, so a loss common to all three forms would still show.
TEST_F(Qmt7MeshTest, FullMeshReadsBackEqualInEveryForm)
{
    BuildFullMesh();
    // The read ends with the frame's texture step, which names the textures
    // of texture elements through their nodes: the scene written takes the
    // same step.
    scene->BuildTextureLayersDirectArray();
    // The assignment written names real materials and textures.
    const VQmtLayer* first = scene->GetRootNode()->FindChild("Full", true, false)->GetGeometry()->GetLayer(0);
    // BuildFullMesh filled the index array of this element and nothing else, so the count of 3
    // shows that the direct array follows the materials connected to the node.
    EXPECT_EQ(first->GetMaterials()->GetDirectArray().GetCount(), 3);
    // The ids were filled in as 0, -1, 2, 3. The texture step leaves out the texture at position
    // 1, which no polygon names, so the ones after it move down and the ids become 0, -1, 1, 2.
    const VQmtLayerElementArrayTemplate<int>& textureIds = first->GetTextures(E::eDiffuseTextures)->GetIndexArray();
    // An ASSERT and not an EXPECT, because the next check reads entries 0 to 3 and must not run on
    // a shorter array.
    ASSERT_EQ(textureIds.GetCount(), 4);
    EXPECT_EQ(std::vector<int>({textureIds.GetAt(0), textureIds.GetAt(1), textureIds.GetAt(2), textureIds.GetAt(3)}),
              (std::vector<int>{0, -1, 1, 2}));
    const std::string relations = Relations(*scene);
    // Without this check two empty texts would compare equal below, and the test would pass with
    // no weighted map in either scene.
    ASSERT_NE(relations.find("7>2:1.0"), std::string::npos) << relations;
    for (const Qmt7GeometryMode& mode : kGeometryModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("full_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        // The write gives the scene back as it was: the material element
        // still mirrors the node's three materials, once each, so that the
        // next write names the same materials.
        EXPECT_EQ(first->GetMaterials()->GetDirectArray().GetCount(), 3);
        // Each form is read into a scene of its own, so objects from an earlier pass cannot hide
        // something missing from this file.
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        // CompareScenes returns the differences as text, so an empty string means equal, and a
        // failure prints what differs.
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        EXPECT_EQ(Relations(*target), relations);
        // Equal scenes are not enough: the reader must also have reached them without a warning
        // about bad geometry data.
        EXPECT_TRUE(TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry).empty());
    }
}

// Every element kind in every mapping and reference mode that its records
// keep, each on a mesh of its own: a triangle and a quad over five points.
TEST_F(Qmt7MeshTest, EveryKindInEveryModeItsRecordsKeepReadsBackEqual)
{
    // The values of these enumerators also pick an entry of the counts array further down, so a
    // mode added here needs an entry there too.
    const E::EMappingMode kMappings[] = {E::eByVertice, E::eByPolygonVertex, E::eByPolygon, E::eByEdge,
                                         E::eAllSame};
    // One kind of layer element: its label, the reference modes to try and the function that fills
    // one element and sets it on a layer. The count handed to mAdd is the number of components the
    // mapping mode has on that mesh.
    struct Kind
    {
        const char* mName;
        // Lists just the modes that survive a round trip for this kind. Modes that the writer
        // skips, such as index reference for colours, belong to the test of typed indices instead.
        std::vector<E::EReferenceMode> mReferences;
        std::function<void(VQmtMesh*, VQmtLayer*, E::EMappingMode, E::EReferenceMode, int count)> mAdd;
    };
    // Items of the direct array, and an index array of count entries naming
    // them (or outside references for textures and groups). Materials are
    // and textures connected to the node, as a user's scene has them.
    const auto fillIndices = [](VQmtLayerElementArrayTemplate<int>& indices, int count, int modulo) {
        // Cycles through the items: five entries with modulo 3 give 0, 1, 2, 0, 1. With a count of
        // 1, as for "all same", the single index is 0.
        for (int i = 0; i < count; ++i)
            indices.Add(i % modulo);
    };
    // The numbers of reference modes are 3, 2, 1, 2, 2, 2, 1, 1 and 2, which add up to the 16 used
    // in the check after the loops. The functions capture by reference, so they may be called only
    // while this test is running.
    const std::vector<Kind> kinds = {
        {"normals", {E::eDirect, E::eIndex, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementNormal>(mesh, "n", m, r);
             // In direct reference each component needs a normal of its own. In the other modes
             // three shared ones do, and the index array supplies the count. Colours, UVs and user
             // data below follow the same rule with two items.
             const int items = r == E::eDirect ? count : 3;
             for (int i = 0; i < items; ++i)
                 element->GetDirectArray().Add(VQmtVector4(0.0, 0.25 * i, -1.0, 0.0));
             if (r != E::eDirect)
                 fillIndices(element->GetIndexArray(), count, 3);
             layer->SetNormals(element);
         }},
        {"materials", {E::eIndex, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementMaterial>(mesh, "m", m, r);
             // The four materials match the modulo of 4 on the next line, so no index points past
             // the node's materials.
             NodeMaterials(mesh->GetNode(), 4);
             fillIndices(element->GetIndexArray(), count, 4);
             layer->SetMaterials(element);
         }},
        {"textures", {E::eIndex},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             NodeTextures(mesh->GetNode(), 2);
             auto* element = AddElement<VQmtLayerElementTexture>(mesh, "t", m, r);
             element->SetBlendMode(VQmtLayerElementTexture::eAdd);
             element->SetAlpha(0.5);
             fillIndices(element->GetIndexArray(), count, 2);
             layer->SetTextures(E::eSpecularTextures, element);
         }},
        {"groups", {E::eIndex, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementPolygonGroup>(mesh, "g", m, r);
             // The numbers 0 to 4 are group numbers and not positions in a direct array, so no
             // items are added, not even for index-to-direct reference.
             fillIndices(element->GetIndexArray(), count, 5);
             layer->SetPolygonGroups(element);
         }},
        {"colors", {E::eDirect, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementVertexColor>(mesh, "c", m, r);
             const int items = r == E::eDirect ? count : 2;
             for (int i = 0; i < items; ++i)
                 element->GetDirectArray().Add(VQmtColor(0.5, 0.25 * i, 1.0, 0.75));
             if (r != E::eDirect)
                 fillIndices(element->GetIndexArray(), count, 2);
             layer->SetVertexColors(element);
         }},
        {"uvs", {E::eDirect, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementUV>(mesh, "u", m, r);
             const int items = r == E::eDirect ? count : 2;
             for (int i = 0; i < items; ++i)
                 element->GetDirectArray().Add(VQmtVector2(0.125 * i, 0.5));
             if (r != E::eDirect)
                 fillIndices(element->GetIndexArray(), count, 2);
             layer->SetUVs(element, E::eEmissiveTextures);
         }},
        {"smoothing", {E::eDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementSmoothing>(mesh, "s", m, r);
             // Starts at 1, so no entry is 0 and a value lost to a default 0 would be seen.
             for (int i = 0; i < count; ++i)
                 element->GetDirectArray().Add(i + 1);
             layer->SetSmoothing(element);
         }},
        {"visibility", {E::eDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             auto* element = AddElement<VQmtLayerElementVisibility>(mesh, "v", m, r);
             // The first component is hidden, so under "all same" the single stored value is false
             // and cannot be mistaken for a default of true.
             for (int i = 0; i < count; ++i)
                 element->GetDirectArray().Add(i % 2 == 1);
             layer->SetVisibility(element);
         }},
        {"user data", {E::eDirect, E::eIndexToDirect},
         [&](VQmtMesh* mesh, VQmtLayer* layer, E::EMappingMode m, E::EReferenceMode r, int count) {
             VArrayTemplate<VQmtDataType> types;
             types.Add(manager->GetQmtDataTypeFromName("Number"));
             VArrayTemplate<const char*> names;
             names.Add("value");
             auto* element = VQmtLayerElementUserData::Create(mesh, "d", 3, types, names);
             element->SetMappingMode(m);
             element->SetReferenceMode(r);
             const int items = r == E::eDirect ? count : 2;
             for (int i = 0; i < items; ++i)
                 element->GetColumn<double>(0)->Add(2.5 * i);
             // With five components the indices are -1, 1, 0, 1, 0. Under "all same" the lone
             // index is -1, so that element refers to no item at all.
             if (r != E::eDirect) {
                 // -1: a component without data.
                 for (int i = 0; i < count; ++i)
                     element->GetIndexArray().Add(i == 0 ? -1 : i % 2);
             }
             layer->SetUserData(element);
         }},
    };
    // Counts the meshes made, so that a kind or a mode dropped from the lists by accident fails
    // the check below and does not quietly narrow the test.
    int made = 0;
    for (const Kind& kind : kinds) {
        for (E::EMappingMode mapping : kMappings) {
            for (E::EReferenceMode reference : kind.mReferences) {
                // Kind, mapping and reference together make each mesh name unique in the scene,
                // and a difference reported later tells which combination it came from.
                const std::string name = std::string(kind.mName) + " " + std::to_string(mapping) + " " +
                                         std::to_string(reference);
                // Has 5 points, 7 corners and 2 polygons. These counts differ from one another, so
                // an array sized by the wrong mapping mode has the wrong length.
                VQmtMesh* mesh = MakeMesh(name.c_str(), 5, {{0, 1, 2}, {2, 1, 3, 4}});
                mesh->BuildMeshEdgeArray();
                // Indexed by the value of the mapping mode, so the order must follow the
                // enumeration: point, corner, polygon, edge, all same. The leading 0 fills the
                // place of a value that kMappings does not use. The edge count is valid because
                // the edges were built just before.
                const int counts[] = {0, mesh->GetControlPointsCount(), mesh->GetPolygonVertexCount(),
                                      mesh->GetPolygonCount(), mesh->GetMeshEdgeCount(), 1};
                kind.mAdd(mesh, Layer(mesh, 0), mapping, reference, counts[mapping]);
                ++made;
            }
        }
    }
    ASSERT_EQ(made, 5 * 16);
    // Done once for the whole scene before the first write, so that texture elements are compared
    // in the state the reader leaves them in.
    scene->BuildTextureLayersDirectArray();
    for (const Qmt7GeometryMode& mode : kGeometryModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("modes_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        EXPECT_TRUE(TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry).empty());
    }
}

// ---- Records ---------------------------------------------------------------------------------

TEST_F(Qmt7MeshTest, MeshRecordsHoldArraysWithPivotedPointsAndComplementedPolygonEnds)
{
    // The second polygon ends on point 0 on purpose, the case in which a plain minus sign could
    // not mark the end.
    VQmtMesh* mesh = MakeMesh("Pair", 6, {{0, 1, 2}, {3, 4, 5, 0}});
    VQmtXMatrix pivot;
    // A shift of 1 in x and nothing else, so its effect on the written points is easy to tell
    // apart.
    pivot.SetT(VQmtVector4(1.0, 0.0, 0.0, 0.0));
    mesh->SetPivot(pivot);
    const std::string path = Path("pair.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    const Qmt7Record vertices = Next(file, "Vertices");
    EXPECT_EQ(vertices.mTypes, "d");
    std::vector<double> expected;
    // The mesh has point i at (i, 0.5i, 1 + i), and the pivot adds 1 to x. Point 5 is thus
    // expected as 6, 2.5, 6. The values lie in one flat array, three per point.
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {i + 1.0, 0.5 * i, 1.0 + i});
    EXPECT_EQ(vertices.mNumbers, expected) << "moved by the pivot";
    const Qmt7Record corners = Next(file, "PolygonVertexIndex");
    EXPECT_EQ(corners.mTypes, "i");
    // The last corner of each polygon is stored as its bitwise complement, ~p = -p - 1, which
    // marks where the polygon ends. Point 2 becomes -3 and point 0 becomes -1, so the sizes 3 and
    // 4 need no array of their own.
    EXPECT_EQ(corners.mNumbers, (std::vector<double>{0, 1, -3, 3, 4, 5, -1}));
    // BuildMeshEdgeArray was not called for this mesh, so it has no edges to write.
    EXPECT_FALSE(Next(file, "Edges").mFound) << "no edges";
    EXPECT_EQ(Next(file, "GeometryVersion").mNumbers, std::vector<double>{124});

    // Read back: two polygons of 3 and 4 corners; the points as written.
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    VQmtMesh* read = static_cast<VQmtMesh*>(target->GetRootNode()->FindChild("Pair", true, false)->GetMesh());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetPolygonCount(), 2);
    EXPECT_EQ(read->GetPolygonSize(0), 3);
    EXPECT_EQ(read->GetPolygonSize(1), 4);
    // Point 5 was at x 5 before the write. It comes back at 6, so the shift stays in the points
    // and is not taken off again on reading.
    EXPECT_EQ(read->GetControlPoints()[5][0], 6.0);
}

TEST_F(Qmt7MeshTest, AMeshWithoutPointsHasItsHeaderPropertiesAndFlagsOnly)
{
    MakeMesh("Empty", 0, {});
    const std::string path = Path("empty.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    // Walks over the fields that are there and rejects any name but these two. It makes no demand
    // that both are present.
    for (int i = 0; i < file.FieldGetCount(); ++i) {
        const std::string name = file.FieldGetName(i);
        EXPECT_TRUE(name == "Properties70" || name == "ObjectFlags") << name;
    }
}

// A skipped element takes no number: the records of a name are numbered
// as the reader numbers them, and a skipped element's entry names none.
// Materials are never skipped on a shown geometry: one held in direct
// reference is connected to the node for the write and written as an index
// record like the others.
TEST_F(Qmt7MeshTest, TypedIndicesCountTheWrittenRecordsOnly)
{
    VQmtMesh* mesh = MakeMesh("Skips", 3, {{0, 1, 2}});
    NodeMaterials(mesh->GetNode(), 2);
    auto* direct = AddElement<VQmtLayerElementMaterial>(mesh, "direct", E::eAllSame, E::eDirect);
    Layer(mesh, 0)->SetMaterials(direct);
    auto* indexed = AddElement<VQmtLayerElementMaterial>(mesh, "indexed", E::eAllSame, E::eIndexToDirect);
    // Two indices although the mapping is "all same". The first is the one that counts, and it is
    // 1 so that it differs from the 0 expected of the direct element.
    indexed->GetIndexArray().Add(1);
    indexed->GetIndexArray().Add(0);
    Layer(mesh, 1)->SetMaterials(indexed);
    // Colours in plain index reference have no record of their own, so this element is skipped, as
    // is the UV element below.
    auto* byIndex = AddElement<VQmtLayerElementVertexColor>(mesh, "by index", E::eByVertice, E::eIndex);
    Layer(mesh, 0)->SetVertexColors(byIndex);
    auto* colors = AddElement<VQmtLayerElementVertexColor>(mesh, "colors", E::eAllSame, E::eDirect);
    colors->GetDirectArray().Add(VQmtColor(1.0, 1.0, 0.0, 1.0));
    Layer(mesh, 1)->SetVertexColors(colors);
    auto* hidden = AddElement<VQmtLayerElementUV>(mesh, "hidden", E::eByVertice, E::eIndex);
    Layer(mesh, 1)->SetUVs(hidden);

    const std::string path = Path("skips.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    // "All same" writes the first index alone: the direct one names the
    // node's materials in order, the indexed one starts with the second.
    for (const std::pair<const char*, double>& record : {std::make_pair("direct", 0.0), std::make_pair("indexed", 1.0)}) {
        const char* name = record.first;
        ASSERT_TRUE(file.FieldReadBegin("LayerElementMaterial"));
        ASSERT_TRUE(file.FieldReadBlockBegin());
        EXPECT_EQ(Next(file, "Name").mWords, std::vector<std::string>{name});
        EXPECT_EQ(Next(file, "ReferenceInformationType").mWords, std::vector<std::string>{"IndexToDirect"});
        EXPECT_EQ(Next(file, "Materials").mNumbers, std::vector<double>{record.second}) << name;
        Leave(file);
    }
    // Both material records have been read by now, so a third attempt has to fail. This fixes
    // their number at two.
    EXPECT_FALSE(file.FieldReadBegin("LayerElementMaterial"));
    EXPECT_EQ(file.FieldGetInstanceCount("LayerElementColor"), 1);
    EXPECT_EQ(file.FieldGetInstanceCount("LayerElementUV"), 0);
    const auto layers = LayerEntries(file);
    // Each inner list is one layer, as pairs of element name and typed index. An element with a
    // record gets its position among the records of that name. A skipped one gets the number of
    // records written, which is one past the last: 1 for colours, where there is one record, and 0
    // for UVs, where there is none.
    const std::vector<std::vector<std::pair<std::string, int>>> expected = {
        // The colour entry is past the one colour record.
        {{"LayerElementMaterial", 0}, {"LayerElementColor", 1}},
        {{"LayerElementMaterial", 1}, {"LayerElementUV", 0}, {"LayerElementColor", 0}},
    };
    EXPECT_EQ(layers, expected);

    // Read back, both layers have their materials, layer 1 its colours and
    // layer 0 none of the elements that had no record.
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    VQmtGeometry* read = target->GetRootNode()->FindChild("Skips", true, false)->GetGeometry();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetLayerCount(), 2);
    ASSERT_NE(read->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(std::string(read->GetLayer(0)->GetMaterials()->GetName()), "direct");
    EXPECT_EQ(read->GetLayer(0)->GetMaterials()->GetIndexArray().GetAt(0), 0);
    // Layer 0 names colour record 1 and the file has just record 0, so the layer stays without
    // colours and does not pick up those of layer 1.
    EXPECT_EQ(read->GetLayer(0)->GetVertexColors(), nullptr);
    ASSERT_NE(read->GetLayer(1)->GetMaterials(), nullptr);
    EXPECT_EQ(std::string(read->GetLayer(1)->GetMaterials()->GetName()), "indexed");
    ASSERT_NE(read->GetLayer(1)->GetVertexColors(), nullptr);
    EXPECT_EQ(std::string(read->GetLayer(1)->GetVertexColors()->GetName()), "colors");
}

// A material element in direct reference: the write turns it into an
// index-to-direct one, naming the material by its place among the node's;
// read back, the polygon has that material.
// (A layer entry without record, which the reader turns into an "all
// same", direct element, is read by the shared record reader's tests.)
TEST_F(Qmt7MeshTest, AMaterialHeldDirectlyIsWrittenAsTheNodesMaterialByIndex)
{
    VQmtMesh* mesh = MakeMesh("Direct", 3, {{0, 1, 2}});
    const std::vector<VQmtSurfaceMaterial*> paints = NodeMaterials(mesh->GetNode(), 1);
    auto* element = AddElement<VQmtLayerElementMaterial>(mesh, "", E::eByPolygon, E::eDirect);
    Layer(mesh, 0)->SetMaterials(element);
    // Taken before the write, since the write works on the scene itself. Comparing afterwards
    // shows that the change to index-to-direct does not remain in the user's element.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = Path("direct.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "") << "the scene is left as it was";
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    ASSERT_TRUE(Enter(file, "LayerElementMaterial"));
    EXPECT_EQ(Next(file, "MappingInformationType").mWords, std::vector<std::string>{"ByPolygon"});
    EXPECT_EQ(Next(file, "ReferenceInformationType").mWords, std::vector<std::string>{"IndexToDirect"});
    // One polygon, so one index, and the single material of the node is at position 0.
    EXPECT_EQ(Next(file, "Materials").mNumbers, std::vector<double>{0});
    Leave(file);
    EXPECT_EQ(LayerEntries(file), (std::vector<std::vector<std::pair<std::string, int>>>{{{"LayerElementMaterial", 0}}}));
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    VQmtNode* node = target->GetRootNode()->FindChild("Direct", true, false);
    ASSERT_NE(node, nullptr);
    const VQmtLayerElementMaterial* materials = node->GetGeometry()->GetLayer(0)->GetMaterials();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), E::eByPolygon);
    EXPECT_EQ(materials->GetReferenceMode(), E::eIndexToDirect);
    ASSERT_EQ(materials->GetIndexArray().GetCount(), 1);
    const int index = materials->GetIndexArray().GetAt(0);
    // Makes sure that the node has its one material before the index is used to fetch it by
    // position.
    ASSERT_EQ(node->GetRootProperty().GetSrcObjectCount(VQmtSurfaceMaterial::ClassId), 1);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(std::string(node->GetRootProperty().GetSrcObject(VQmtSurfaceMaterial::ClassId, index)->GetName()),
              paints[0]->GetName());
}

TEST_F(Qmt7MeshTest, NormalsAreThreeDoublesEachAndReadBackWithWZero)
{
    VQmtMesh* mesh = MakeMesh("Normals", 3, {{0, 1, 2}});
    auto* normals = AddElement<VQmtLayerElementNormal>(mesh, "n", E::eByPolygonVertex, E::eDirect);
    // The fourth component is 0.5 on purpose, so that dropping it can be seen.
    for (int i = 0; i < 3; ++i)
        normals->GetDirectArray().Add(VQmtVector4(0.0, i, 1.0, 0.5));
    Layer(mesh, 0)->SetNormals(normals);
    const std::string path = Path("normals.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    ASSERT_TRUE(Enter(file, "LayerElementNormal"));
    EXPECT_EQ(Next(file, "Version").mNumbers, std::vector<double>{101});
    EXPECT_EQ(Next(file, "MappingInformationType").mWords, std::vector<std::string>{"ByPolygonVertex"});
    EXPECT_EQ(Next(file, "ReferenceInformationType").mWords, std::vector<std::string>{"Direct"});
    const Qmt7Record values = Next(file, "Normals");
    // Three normals with three numbers each: (0, 0, 1), (0, 1, 1) and (0, 2, 1). The 0.5 does not
    // appear, and in direct reference there is no index record either.
    EXPECT_EQ(values.mNumbers, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 2, 1}));
    EXPECT_FALSE(Next(file, "NormalsIndex").mFound);
    Leave(file);
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    const VQmtLayerElementNormal* read =
        target->GetRootNode()->FindChild("Normals", true, false)->GetGeometry()->GetLayer(0)->GetNormals();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetDirectArray().GetCount(), 3);
    EXPECT_EQ(read->GetDirectArray().GetAt(2)[3], 0.0);
}

// Texture ids name the textures by their position among those connected
// to the node; a geometry without node has no texture records at all.
TEST_F(Qmt7MeshTest, TextureIdsNameTheNodesTexturesAndNeedANode)
{
    VQmtMesh* mesh = MakeMesh("Textured", 3, {{0, 1, 2}});
    VQmtNode* node = mesh->GetNode();
    VQmtTexture* t0 = VQmtTexture::Create(scene, "T0");
    VQmtTexture* t1 = VQmtTexture::Create(scene, "T1");
    // Connected in reverse, so t1 has position 0 on the node and t0 position 1, the opposite of
    // their order in the element's direct array.
    node->GetRootProperty().ConnectSrcObject(t1);
    node->GetRootProperty().ConnectSrcObject(t0);
    auto* textures = AddElement<VQmtLayerElementTexture>(mesh, "t", E::eByPolygonVertex, E::eIndexToDirect);
    textures->GetDirectArray().Add(t0);
    textures->GetDirectArray().Add(t1);
    for (int index : {0, -1, 1})
        textures->GetIndexArray().Add(index);
    Layer(mesh, 0)->SetTextures(E::eDiffuseTextures, textures);
    auto* materials = AddElement<VQmtLayerElementMaterial>(mesh, "m", E::eAllSame, E::eIndexToDirect);
    materials->GetIndexArray().Add(0);
    Layer(mesh, 0)->SetMaterials(materials);

    // The last argument keeps the mesh from getting a node, while its elements are otherwise
    // filled in like those of a mesh that has one.
    VQmtMesh* loose = MakeMesh("Loose", 3, {{0, 1, 2}}, false);
    auto* looseTextures = AddElement<VQmtLayerElementTexture>(loose, "t", E::eAllSame, E::eIndex);
    looseTextures->GetIndexArray().Add(0);
    Layer(loose, 0)->SetTextures(E::eDiffuseTextures, looseTextures);
    auto* looseMaterials = AddElement<VQmtLayerElementMaterial>(loose, "m", E::eAllSame, E::eIndexToDirect);
    looseMaterials->GetIndexArray().Add(0);
    Layer(loose, 0)->SetMaterials(looseMaterials);

    const std::string path = Path("textured.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    // Looks at both geometry records without relying on which of the two meshes was written first.
    for (int n = 0; n < 2; ++n) {
        VQmt file;
        ASSERT_TRUE(EnterObject(file, path, "Geometry", n));
        const Qmt7Record header = Next(file, "Properties70");
        (void)header;
        // Goes back to the start of the record, so that the lookups below do not depend on how far
        // the read of the header got.
        file.FieldReadResetPosition();
        if (file.FieldGetInstanceCount("Vertices") == 0)
            continue;
        const bool withNode = file.FieldGetInstanceCount("LayerElementTexture") > 0;
        // A geometry that no node shows keeps neither materials nor
        // textures in the file: they live on nodes there.
        EXPECT_EQ(file.FieldGetInstanceCount("LayerElementMaterial"), withNode ? 1 : 0);
        if (!withNode)
            continue;
        ASSERT_TRUE(Enter(file, "LayerElementTexture"));
        EXPECT_EQ(Next(file, "BlendMode").mWords, std::vector<std::string>{"Translucent"});
        // Index 0 names t0, which is at position 1 on the node, -1 stays, and index 1 names t1 at
        // position 0. Hence 1, -1, 0: the ids follow the node's order and not that of the direct
        // array.
        EXPECT_EQ(Next(file, "TextureId").mNumbers, (std::vector<double>{1, -1, 0}));
        Leave(file);
    }
    // One geometry record with and one without texture records.
    int withTextures = 0;
    // The loop above skips records without textures, so it would pass even if neither mesh had
    // any. This second pass demands exactly one.
    for (int n = 0; n < 2; ++n) {
        VQmt file;
        ASSERT_TRUE(EnterObject(file, path, "Geometry", n));
        withTextures += file.FieldGetInstanceCount("LayerElementTexture");
    }
    EXPECT_EQ(withTextures, 1);
}

TEST_F(Qmt7MeshTest, TextureAlphaIsClampedOnReading)
{
    // One value above the range, one below it and one inside, which must come back untouched.
    const double alphas[] = {1.5, -0.2, 0.25};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Alpha" + std::to_string(i);
        VQmtMesh* mesh = MakeMesh(name.c_str(), 3, {{0, 1, 2}});
        auto* textures = AddElement<VQmtLayerElementTexture>(mesh, "t", E::eAllSame, E::eIndex);
        textures->GetIndexArray().Add(0);
        // The element keeps what it is given; the file carries it as it is.
        textures->SetAlpha(alphas[i]);
        Layer(mesh, 0)->SetTextures(E::eDiffuseTextures, textures);
    }
    const std::string path = Path("alpha.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    // Matches alphas entry by entry: 1.5 is cut to 1, -0.2 is raised to 0, and 0.25 stays as it
    // was.
    const double expected[] = {1.0, 0.0, 0.25};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Alpha" + std::to_string(i);
        const VQmtLayerElementTexture* read = target->GetRootNode()
                                                  ->FindChild(name.c_str(), true, false)
                                                  ->GetGeometry()
                                                  ->GetLayer(0)
                                                  ->GetTextures(E::eDiffuseTextures);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetAlpha(), expected[i]) << name;
    }
}

// Pairs a column that the file can hold with a string column that it cannot, and follows both into
// the records and back into a scene.
TEST_F(Qmt7MeshTest, UserDataColumnsAreArraysOfTheirTypeAndAStringColumnDropsTheElement)
{
    VQmtMesh* mesh = MakeMesh("User", 3, {{0, 1, 2}});
    VArrayTemplate<VQmtDataType> types;
    VArrayTemplate<const char*> names;
    types.Add(manager->GetQmtDataTypeFromName("Float"));
    names.Add("f");
    types.Add(manager->GetQmtDataTypeFromName("KString"));
    names.Add("text");
    VQmtLayerElementUserData* user = VQmtLayerElementUserData::Create(mesh, "user", 1, types, names);
    user->SetMappingMode(E::eAllSame);
    // The float column gets the single value that "all same" needs. The text column is left
    // without one.
    user->GetColumn<float>(0)->Add(2.5f);
    Layer(mesh, 0)->SetUserData(user);
    // Placed after the user data to show whether the reader can still find the records behind an
    // element it has dropped.
    auto* visibility = AddElement<VQmtLayerElementVisibility>(mesh, "vis", E::eAllSame, E::eDirect);
    visibility->GetDirectArray().Add(true);
    Layer(mesh, 0)->SetVisibility(visibility);

    const std::string path = Path("user.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    ASSERT_TRUE(Enter(file, "LayerElementUserData"));
    EXPECT_EQ(Next(file, "UserDataId").mNumbers, std::vector<double>{1});
    ASSERT_TRUE(Enter(file, "UserDataArray"));
    EXPECT_EQ(Next(file, "UserDataType").mWords, std::vector<std::string>{"Float"});
    EXPECT_EQ(Next(file, "UserDataName").mWords, std::vector<std::string>{"f"});
    const Qmt7Record values = Next(file, "UserData");
    EXPECT_EQ(values.mTypes, "f");
    EXPECT_EQ(values.mNumbers, std::vector<double>{2.5});
    Leave(file);
    // A second Enter with the same name moves on to the next column record, so the columns are met
    // in the order they were declared.
    ASSERT_TRUE(Enter(file, "UserDataArray"));
    EXPECT_EQ(Next(file, "UserDataName").mWords, std::vector<std::string>{"text"});
    EXPECT_FALSE(Next(file, "UserData").mFound) << "type and name only";
    Leave(file);
    // Two levels are open here: the call before closes the column, and this one closes the user
    // data element.
    Leave(file);
    ASSERT_TRUE(Enter(file, "LayerElementVisibility"));
    EXPECT_EQ(Next(file, "Visibility").mTypes, "b");
    Leave(file);

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    VQmtGeometry* read = target->GetRootNode()->FindChild("User", true, false)->GetGeometry();
    ASSERT_NE(read, nullptr);
    // The whole element is gone, including the float column, whose values were in the file.
    EXPECT_EQ(read->GetLayer(0)->GetUserData(), nullptr);
    EXPECT_NE(read->GetLayer(0)->GetVisibility(), nullptr) << "reading goes on with the next record";
    // One warning for one dropped element. A second one would mean that the visibility record had
    // given trouble as well.
    EXPECT_EQ(TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry).size(), 1u);
}

// Uses one shape with a single moved point and one that equals its mesh, on a mesh with a pivot,
// to show what is stored for each.
TEST_F(Qmt7MeshTest, ShapesHoldTheirDifferencesOnly)
{
    VQmtMesh* cube = MakeMesh("Cube", 8, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    VQmtXMatrix pivot;
    pivot.SetT(VQmtVector4(1.0, 0.0, 0.0, 0.0));
    cube->SetPivot(pivot);
    VQmtShape* moved = VQmtShape::Create(scene, "Moved");
    moved->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        moved->GetControlPoints()[i] = cube->GetControlPoints()[i];
    // Point 5 goes up by 0.5 in y, the one difference expected in the file.
    moved->GetControlPoints()[5][1] += 0.5;
    ASSERT_GE(cube->AddShape(moved, "Moved"), 0);
    // A shape without any difference, the edge case in which the list of moved points would be
    // empty.
    VQmtShape* same = VQmtShape::Create(scene, "Same");
    same->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        same->GetControlPoints()[i] = cube->GetControlPoints()[i];
    ASSERT_GE(cube->AddShape(same, "Same"), 0);

    const std::string path = Path("shapes.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    // Opened by hand and not with Enter, because the shape's name is a value on the field itself
    // and has to be read before its block is entered.
    ASSERT_TRUE(file.FieldReadBegin("Shape"));
    EXPECT_EQ(std::string(file.FieldReadC()), "Moved");
    ASSERT_TRUE(file.FieldReadBlockBegin());
    EXPECT_EQ(Next(file, "Indexes").mNumbers, std::vector<double>{5});
    // The difference is (0, 0.5, 0) without the pivot's shift of 1 in x: both the shape and the
    // mesh are moved by it, so it cancels out.
    EXPECT_EQ(Next(file, "Vertices").mNumbers, (std::vector<double>{0, 0.5, 0}));
    // Neither the mesh nor the shape has normals, yet each listed point gets a zero normal
    // difference.
    EXPECT_EQ(Next(file, "Normals").mNumbers, (std::vector<double>{0, 0, 0}));
    Leave(file);
    ASSERT_TRUE(Enter(file, "Shape"));
    // The unchanged shape still gets one entry, point 0 with a zero difference, so its arrays are
    // not empty and reading it back gives the mesh's own points.
    EXPECT_EQ(Next(file, "Indexes").mNumbers, std::vector<double>{0});
    EXPECT_EQ(Next(file, "Vertices").mNumbers, (std::vector<double>{0, 0, 0}));
    Leave(file);

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    VQmtGeometry* read = target->GetRootNode()->FindChild("Cube", true, false)->GetGeometry();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetShapeCount(), 2);
    const VQmtShape* readMoved = read->GetShape(0);
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The points were written moved by the pivot (x + 1).
            const double base = cube->GetControlPoints()[i][c] + (c == 0 ? 1.0 : 0.0);
            EXPECT_EQ(read->GetControlPoints()[i][c], base);
            EXPECT_EQ(readMoved->GetControlPoints()[i][c], base + (i == 5 && c == 1 ? 0.5 : 0.0));
            EXPECT_EQ(read->GetShape(1)->GetControlPoints()[i][c], base);
        }
    }
}

TEST_F(Qmt7MeshTest, ShapesAreLeftOutWhenTheOptionSaysSo)
{
    VQmtMesh* mesh = MakeMesh("Base", 3, {{0, 1, 2}});
    VQmtShape* shape = VQmtShape::Create(scene, "Up");
    shape->InitControlPoints(3);
    // Each point is raised by 1 in y, so the shape has real differences and its absence after the
    // read cannot be put down to an empty record.
    for (int i = 0; i < 3; ++i)
        shape->GetControlPoints()[i] = mesh->GetControlPoints()[i] + VQmtVector4(0.0, 1.0, 0.0, 0.0);
    ASSERT_GE(mesh->AddShape(shape, "Up"), 0);
    const std::string path = Path("option.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));

    // The reader is run by hand here, because the option has to be set after the file is opened
    // and before it is read.
    VQmtReaderQmt7 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    // Set takes the address of the value with a type tag, so the variable must be a true bool to
    // agree with eQmtBool.
    const bool off = false;
    options->GetOption("SHAPE").Set(&off, eQmtBool);
    VQmtScene* target = NewScene();
    ASSERT_TRUE(reader.Read(target, options));
    // Destroyed after the read, which still uses the options.
    options->Destroy();
    reader.FileClose();
    // The mesh itself must still be found, since the option leaves out shapes and not the geometry
    // that holds them.
    EXPECT_EQ(target->GetRootNode()->FindChild("Base", true, false)->GetGeometry()->GetShapeCount(), 0);
}

TEST_F(Qmt7MeshTest, AWeightedMapWithoutValuesIsWrittenWithZeroCountsAndNotReadBack)
{
    // SetValues is never called and nothing is connected, so the map has no mapping, no source and
    // no destination.
    VQmtGeometryWeightedMap::Create(scene, "Empty");
    const std::string path = Path("emptymap.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    ASSERT_TRUE(EnterObject(file, path, "GeometryWeightedMap"));
    EXPECT_EQ(Next(file, "Version").mNumbers, std::vector<double>{100});
    EXPECT_EQ(Next(file, "SourceCount").mNumbers, std::vector<double>{0});
    EXPECT_EQ(Next(file, "DestinationCount").mNumbers, std::vector<double>{0});
    EXPECT_FALSE(Next(file, "IndexMapping").mFound);
    EXPECT_FALSE(Next(file, "Properties70").mFound);
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    // The map object itself comes back. The text stops after the two dashes because Relations
    // prints a size only when there are values.
    EXPECT_EQ(Relations(*target), "Empty from - to -");
}

// The same mesh written by the version-6 writer and by the version-7 writer
// reads back into equal scenes.
TEST_F(Qmt7MeshTest, Version6AndVersion7FilesOfAMeshReadBackEqual)
{
    VQmtMesh* mesh = BuildFullMesh();
    // Material and texture elements name the materials and textures of the
    // node, which the reader of version 6 reindexes and turns into
    // materials after its read, and which version-7 files carry with the
    // shading objects of their own records: the mesh keeps the other kinds.
    for (int i = 0; i < mesh->GetLayerCount(); ++i) {
        mesh->GetLayer(i)->SetMaterials(nullptr);
        // These are the two channels that BuildFullMesh puts textures in, one on each layer, so
        // both are cleared on both layers. UVs of the same channels stay.
        for (const E::ELayerElementType channel : {E::eDiffuseTextures, E::eBumpTextures})
            mesh->GetLayer(i)->SetTextures(channel, nullptr);
    }
    // The nodes' pivots and limits go into their properties, as the
    // version-6 writer puts them.
    qmt6test::PrepareForReadBack(*scene);
    const std::string six = Path("full6.qmt");
    const std::string seven = Path("full7.qmt");
    // Both files are written from the same prepared scene, so a difference between the scenes read
    // back comes from the two file versions and not from their input.
    ASSERT_TRUE(WriteFile(scene, seven, VQmtWriterQmt7::eBINARY)) << lastError;
    {
        // The block ends the writer's life before any reading starts, and the file is closed
        // inside it, so the reader finds it complete.
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        ASSERT_TRUE(writer.FileCreate(six.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options));
        writer.FileClose();
        options->Destroy();
    }
    VQmtScene* fromSix = NewScene();
    VQmtScene* fromSeven = NewScene();
    ASSERT_TRUE(ReadFile(seven, fromSeven)) << lastError;
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, six, fromSix));
    // The mesh is compared on its own first, so that a geometry difference is reported apart from
    // differences elsewhere in the scenes.
    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*fromSix->GetRootNode()
                                                                          ->FindChild("Full", true, false)
                                                                          ->GetGeometry()),
                                           qmttest::DescribeGeometry(*fromSeven->GetRootNode()
                                                                          ->FindChild("Full", true, false)
                                                                          ->GetGeometry())),
              "");
    EXPECT_EQ(qmttest::CompareScenes(*fromSix, *fromSeven), "");
}

} // namespace
