/*
 * Checks that the changes the writer makes to prepare a scene show up in the file and while it is
 * written, and are undone afterwards. A test typically describes the scene, writes it with a
 * sub-version and a renaming mode, looks at it from inside the write through ObservedWriter, and
 * then compares a fresh description with the first. The fixture's static helpers read the written
 * file record by record to tell which models, properties and texture elements it holds. Two tests
 * also read the file into a second scene, which they destroy again.
 */
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// A writer that lets a test look at the scene while the file is written,
// after the preparation and before it is undone.
class ObservedWriter : public VQmtWriterQmt6
{
public:
    ObservedWriter(VQmtSdkManager& manager, std::function<void(VQmtScene&)> observe)
        : VQmtWriterQmt6(manager, nullptr), mObserve(std::move(observe))
    {
    }
    bool PostprocessScene(VQmtScene& scene) override
    {
        // Has to come before the base call, which puts the scene back; afterwards the observer
        // would see only the restored state.
        mObserve(scene);
        return VQmtWriterQmt6::PostprocessScene(scene);
    }

private:
    // The tests pass lambdas that capture their locals by reference, so a writer must not be used
    // after those locals are gone.
    std::function<void(VQmtScene&)> mObserve;
};

// Builds the small scenes the tests need and reads written files back at the level of single
// records. The reading helpers return an empty list or false when the file cannot be opened or has
// no "Objects" section.
class WriterQmt6PreprocessTest : public Qmt6WriterFixture
{
protected:
    VQmtNode* AttributeNode(const char* name, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = AddNode(name);
        node->SetNodeAttribute(attribute);
        return node;
    }

    // A triangle whose layer-0 normals are mapped by polygon vertex, all +x;
    // a member of the scene, or else of the manager only.
    VQmtMesh* CornerNormalTriangle(bool sceneMember = true)
    {
        VQmtMesh* mesh =
            sceneMember ? VQmtMesh::Create(scene, "triangle") : VQmtMesh::Create(manager, "triangle");
        mesh->InitControlPoints(3);
        VQmtVector4 points[] = {VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0)};
        for (int i = 0; i < 3; ++i)
            mesh->SetControlPointAt(points[i], i);
        mesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        // Has to come before the next lines, which use the layer-0 normals without a null check.
        mesh->InitNormals(0);
        Normals(mesh)->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
        // One triangle has three corners, so the array gets three entries. They are all equal, so
        // a conversion to one normal per control point has no conflicting values to choose from.
        for (int i = 0; i < 3; ++i)
            mesh->GetNormals()->SetAt(i, VQmtVector4(1, 0, 0));
        return mesh;
    }

    // One material for the whole mesh, through a layer-0 material element.
    static VQmtLayerElementMaterial* AddMaterialElement(VQmtMesh* mesh)
    {
        VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
        materials->SetMappingMode(VQmtLayerElement::eAllSame);
        materials->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
        // With one entry for the whole mesh, index 0 selects the first material of the node. The
        // material under test therefore has to be the first one added to it.
        materials->GetIndexArray().Add(0);
        // The mesh must already have a layer 0; CornerNormalTriangle provides it along with the
        // normals.
        mesh->GetLayer(0)->SetMaterials(materials);
        return materials;
    }

    // A material of the node whose diffuse channel holds a texture.
    VQmtSurfacePhong* AddTexturedMaterial(VQmtNode* node, VQmtTexture*& texture)
    {
        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "Paint");
        node->AddMaterial(phong);
        // Handed back through the reference parameter, because the tests compare this pointer with
        // what they find in the layer element and in the channel.
        texture = VQmtTexture::Create(scene, "Grain");
        texture->SetFileName("/maps/grain.png");
        // This connection is the only link between the texture and the node's material, so the
        // channel's source count is 1 here and drops to 0 while the texture is moved away.
        phong->DiffuseColor.ConnectSrcObject(texture);
        return phong;
    }

    // Null if the mesh has no layer 0, or if that layer has no normals.
    static VQmtLayerElementNormal* Normals(VQmtMesh* mesh)
    {
        VQmtLayer* layer = mesh->GetLayer(0);
        return layer != nullptr ? layer->GetNormals() : nullptr;
    }

    // Opens the file and enters its "Objects" section.
    static bool EnterObjects(VQmt& file, const std::string& path)
    {
        // Each step runs only if the one before it succeeded. On success the file is left inside
        // the section, so the caller can go straight on to its records.
        return file.ProjectOpen(path.c_str(), false, true) && file.FieldReadBegin("Objects") &&
               file.FieldReadBlockBegin();
    }

    // The names of the "Model" records of the file, in file order.
    static std::vector<std::string> WrittenModels(const std::string& path)
    {
        std::vector<std::string> names;
        VQmt file;
        if (!EnterObjects(file, path))
            return names;
        // Each search continues from the record closed last, so the loop ends when no further
        // Model is left.
        while (file.FieldReadBegin("Model")) {
            // The first value of the record is the name with its prefix, such as "Model::box".
            names.push_back(file.FieldReadC());
            file.FieldReadEnd();
        }
        return names;
    }

    // Whether the file holds a diffuse texture element in the geometry of
    // some model.
    static bool WritesTextureElement(const std::string& path)
    {
        VQmt file;
        if (!EnterObjects(file, path))
            return false;
        bool found = false;
        while (!found && file.FieldReadBegin("Model")) {
            if (file.FieldReadBlockBegin()) {
                // The element is looked for directly in the model's block, where the geometry's
                // records are stored. The loop stops at the first model that has one.
                found = file.FieldReadBegin("LayerElementTexture");
                if (found)
                    file.FieldReadEnd();
                // Block and field are closed in the reverse order of their opening, whether or not
                // the element was found, so that the next search starts behind this model.
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        return found;
    }

    // The names of the properties written in a model's block.
    static std::vector<std::string> WrittenProperties(const std::string& path, const std::string& model)
    {
        std::vector<std::string> names;
        VQmt file;
        if (!EnterObjects(file, path))
            return names;
        while (file.FieldReadBegin("Model")) {
            // The name comes before the block, so it is read first. For any other model the
            // condition stops there and the record is closed without being entered.
            if (model == file.FieldReadC() && file.FieldReadBlockBegin()) {
                if (file.FieldReadBegin("Properties60") && file.FieldReadBlockBegin()) {
                    while (file.FieldReadBegin("Property")) {
                        // The first value of a Property record is its name; the rest is skipped by
                        // closing the field.
                        names.push_back(file.FieldReadC());
                        file.FieldReadEnd();
                    }
                    file.FieldReadBlockEnd();
                }
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        return names;
    }
};

TEST_F(WriterQmt6PreprocessTest, OlderSubVersionsLeaveOutUnsupportedPropertiesForTheWriteOnly)
{
    VQmtNode* node = AddNode("Holder");
    const struct
    {
        const char* mName;
        VQmtDataType* mType;
        // Holds for QMT60_PL60 as well: hides below is true for both sub-versions.
        bool mHiddenIn200611;
    } kCases[] = {
        {"Pair", &DTDouble2, true},  {"Length", &DTDistance, true}, {"Group", &DTCompound, true},
        {"When", &DTDateTime, true}, {"Bytes", &DTBlob, true},      {"Triple", &DTDouble3, false},
        {"Name", &DTString, false},
    };
    for (const auto& entry : kCases)
        VQmtProperty::Create(node, entry.mName, *entry.mType, entry.mName).ModifyFlag(QmtPropertyFlags::eUser, true);
    // This property is marked as not savable before any write. It must stay out of every file, and
    // undoing the preparation must not clear the mark along with those the writer set itself.
    VQmtProperty alreadyHidden = VQmtProperty::Create(node, "Scratch", DTDouble2, "Scratch");
    alreadyHidden.ModifyFlag(QmtPropertyFlags::eNotSavable, true);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    for (const char* version : {"QMT200611", "QMT60_PL60", "QMT200900", ""}) {
        SCOPED_TRACE(version);
        const bool hides = std::string(version) == "QMT200611" || std::string(version) == "QMT60_PL60";
        const std::string path = Path(std::string("hidden_") + version + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII, version));
        const std::vector<std::string> written = WrittenProperties(path, "Model::Holder");
        for (const auto& entry : kCases) {
            const bool present = std::find(written.begin(), written.end(), entry.mName) != written.end();
            // Pair, for example, has to be missing for QMT200611, where both flags are true, but
            // present for QMT200900. Triple is present in each file because it is never hidden.
            EXPECT_EQ(present, !(hides && entry.mHiddenIn200611)) << entry.mName;
        }
        EXPECT_EQ(std::find(written.begin(), written.end(), "Scratch"), written.end());
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        EXPECT_TRUE(node->FindProperty("Scratch").GetFlag(QmtPropertyFlags::eNotSavable));
    }
}

TEST_F(WriterQmt6PreprocessTest, OldestSubVersionsConvertGeometryDuringTheWriteOnly)
{
    VQmtMesh* mesh = CornerNormalTriangle();
    VQmtNode* meshNode = AttributeNode("Body", mesh);
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(scene, "patchwork");
    surface->SetOrder(2, 2);
    surface->InitControlPoints(3, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    VQmtNode* surfaceNode = AttributeNode("Sheet", surface);
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(scene, "path");
    VQmtNode* curveNode = AttributeNode("Path", curve);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    const struct
    {
        const char* mVersion;
        int mRenamingMode;
        // Depends on both columns above: QMT200602_PL75 converts in mode 6 but not in mode 0, and
        // QMT200608 does not convert in mode 6 either.
        bool mConverts;
    } kCases[] = {
        {"QMT200602_PL75", 6, true},  {"QMT60_PL60", 12, true},  {"QMT200608", 6, false},
        {"QMT200602_PL75", 0, false}, {"QMT200900v7", 6, false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(std::string(entry.mVersion) + " mode " + std::to_string(entry.mRenamingMode));
        // The checks on the converted scene sit inside the callback, so without this flag the test
        // would pass unnoticed if the callback never ran.
        bool observed = false;
        ObservedWriter writer(*manager, [&](VQmtScene&) {
            observed = true;
            EXPECT_EQ(Normals(mesh)->GetMappingMode(),
                      entry.mConverts ? VQmtLayerElement::eByVertice : VQmtLayerElement::eByPolygonVertex);
            // During a conversion the node holds a VQmtNurb in place of its surface, while the
            // curve's node is left without any attribute.
            EXPECT_EQ(surfaceNode->GetNurbsSurface() == nullptr, entry.mConverts);
            EXPECT_EQ(surfaceNode->GetNurb() != nullptr, entry.mConverts);
            EXPECT_EQ(curveNode->GetNodeAttribute() == nullptr, entry.mConverts);
        });
        const std::string path = Path("converted.qmt");
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY, entry.mVersion, entry.mRenamingMode, &writer));
        EXPECT_TRUE(observed);

        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        // Equal descriptions could also come from equal copies. The pointer checks here prove that
        // the nodes have their original attributes back.
        EXPECT_EQ(meshNode->GetMesh(), mesh);
        EXPECT_EQ(surfaceNode->GetNurbsSurface(), surface);
        EXPECT_EQ(curveNode->GetNodeAttribute(), curve);
        EXPECT_EQ(Normals(mesh)->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
        EXPECT_EQ(mesh->GetNormals()->GetAt(2), VQmtVector4(1, 0, 0));
    }
}

TEST_F(WriterQmt6PreprocessTest, NamelessAttributesAreNamedDuringTheWriteOnly)
{
    VQmtNull* carried = VQmtNull::Create(scene, "");
    AttributeNode("Body", carried);
    VQmtNull* first = VQmtNull::Create(scene, "first");
    VQmtNull* loose = VQmtNull::Create(scene, "");
    (void)first;
    // Holds copies of the names, because the writer takes them away again before WriteFile
    // returns.
    std::map<std::string, std::string> during;
    ObservedWriter writer(*manager, [&](VQmtScene&) {
        during["carried"] = carried->GetName();
        during["loose"] = loose->GetName();
    });
    ASSERT_TRUE(WriteFile(scene, Path("names.qmt"), VQmtWriterQmt6::eBINARY, "", 0, &writer));
    // An attribute held by a node takes that node's name.
    EXPECT_EQ(during["carried"], "Body");
    // No node holds this attribute, so its name carries a number instead. In order of creation it
    // stands behind carried and first, at position 2 when counted from 0.
    EXPECT_EQ(during["loose"], "NodeAttribute 2");
    EXPECT_STREQ(carried->GetName(), "");
    EXPECT_STREQ(loose->GetName(), "");
}

TEST_F(WriterQmt6PreprocessTest, RenamingModeNamesObjectsApartForTheWriteOnly)
{
    VQmtNode* groupA = AddNode("grpA");
    VQmtNode* groupB = AddNode("grpB");
    // The two boxes clash exactly although they sit under different groups, so names are kept
    // apart across the whole scene and not just among siblings. Lamp and lamp below differ only in
    // case.
    VQmtNode* first = AddNode("box", groupA);
    VQmtNode* second = AddNode("box", groupB);
    AddNode("Lamp");
    AddNode("lamp");
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    // Mode 4 separates the boxes but leaves Lamp and lamp alone, while modes 12 and 0 change
    // neither pair.
    const struct
    {
        const char* mVersion;
        int mRenamingMode;
        // Whether exact clashes and case-only clashes get new names.
        bool mExact;
        bool mCase;
    } kCases[] = {
        {"QMT200900", 6, true, true},    {"QMT200611", 6, true, true}, {"QMT60_PL60", 6, true, true},
        {"QMT200602_PL75", 6, true, true}, {"QMT200900v7", 6, true, true}, {"", 6, false, false},
        {"QMT200900", 4, true, false},   {"", 4, true, false},         {"QMT200900", 12, false, false},
        {"QMT200900", 0, false, false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(std::string(entry.mVersion) + " mode " + std::to_string(entry.mRenamingMode));
        const std::string path = Path("renamed.qmt");
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY, entry.mVersion, entry.mRenamingMode));
        const std::vector<std::string> models = WrittenModels(path);
        const std::set<std::string> distinct(models.begin(), models.end());
        // One box keeps its name and the other gets a new one, so a resolved clash leaves a single
        // "Model::box".
        EXPECT_EQ(std::count(models.begin(), models.end(), "Model::box"), entry.mExact ? 1 : 2);
        // Each count is 0 or 1, since the set holds a name once. If lamp is renamed, only
        // "Model::Lamp" is left and the sum is 1.
        EXPECT_EQ(distinct.count("Model::lamp") + distinct.count("Model::Lamp"), entry.mCase ? 1u : 2u);
        // Two groups, two boxes and two lamps: renaming must not lose or double a model.
        EXPECT_EQ(models.size(), 6u);
        // The scene keeps its own names.
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        EXPECT_STREQ(first->GetName(), "box");
        EXPECT_STREQ(second->GetName(), "box");
    }

    // Read back, each box is under its own group.
    const std::string path = Path("apart.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII, "QMT200900", 6));
    VQmtScene* target = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
    std::set<std::string> parents;
    std::set<std::string> names;
    for (int i = 0; i < target->GetNodeCount(); ++i) {
        VQmtNode* node = target->GetNode(i);
        // Only the first three letters are compared, because one of the boxes may come back with a
        // suffix.
        if (std::string(node->GetName()).compare(0, 3, "box") != 0)
            continue;
        names.insert(node->GetName());
        // A box that lost its group would add another name or "(none)" to the set, and the
        // comparison below would fail.
        parents.insert(node->GetParent() != nullptr ? node->GetParent()->GetName() : "(none)");
    }
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(parents, (std::set<std::string>{"grpA", "grpB"}));
    target->Destroy();
}

TEST_F(WriterQmt6PreprocessTest, EveryRenamingModeNamesForTheWriteAndPutsEveryNameBack)
{
    // Exact, case-only and long case-only clashes, a name that looks
    // suffixed, namespaces on unrelated branches, a namespace that the name
    // does not carry, characters to replace, a leading digit, a renamed
    // initial name, clashing materials and a nameless attribute.
    VQmtNode* groupA = AddNode("grpA");
    VQmtNode* groupB = AddNode("grpB");
    // The expected strings further down list the objects in the order of this vector. A braced
    // list is evaluated from left to right, so the box of groupA is created first; it is the one
    // that keeps its name.
    std::vector<VQmtObject*> objects = {groupA, groupB, AddNode("box", groupA), AddNode("box", groupB)};
    VQmtNode* lamp = AddNode("Lamp");
    objects.push_back(lamp);
    objects.push_back(AddNode("lamp"));
    // Already ends like a generated suffix. In the renaming cases it gets a further "_ncl1_0",
    // which keeps it distinct from a suffix made by the writer, while plain "a" stays as it is.
    objects.push_back(AddNode("a_ncl1_1"));
    objects.push_back(AddNode("a"));
    // The arm hangs from the root and the leg from groupB, with the foot below the leg. The
    // namespace rig thus occurs on two unrelated branches, and only the arm's is ever renamed.
    VQmtNode* arm = AddNode("rig:arm");
    VQmtNode* leg = AddNode("rig:leg", groupB);
    VQmtNode* foot = AddNode("rig:foot", leg);
    for (VQmtNode* node : {arm, leg, foot})
        node->SetNameSpace("rig");
    objects.insert(objects.end(), {arm, leg, foot});
    VQmtNode* plain = AddNode("plain");
    // The name "plain" does not carry this namespace. The renaming cases show it empty during the
    // write, and it has to be "old" again afterwards.
    plain->SetNameSpace("old");
    objects.push_back(plain);
    objects.push_back(AddNode("we.ird name"));
    objects.push_back(AddNode("1abc"));
    objects.push_back(AddNode("ANodeNameLongerThanTheThirtyTwoCaseBits"));
    // Lamp and lamp become Lamp and Lamp_ncl2_ul1, where the second takes over the first one's
    // spelling. This longer name keeps its own lower case and gets "_ncl1_1", the same suffix as
    // an exact clash.
    objects.push_back(AddNode("anodenamelongerthanthethirtytwocasebits"));
    VQmtNode* renamed = AddNode("first");
    // Gives the object an initial name that differs from its current one, so the test notices if
    // the writer puts back only one of them or swaps the two.
    renamed->SetInitialName("initial");
    renamed->SetName("current");
    objects.push_back(renamed);
    objects.push_back(VQmtSurfacePhong::Create(scene, "Paint"));
    objects.push_back(VQmtSurfacePhong::Create(scene, "paint"));
    VQmtNull* nameless = VQmtNull::Create(scene, "");
    // The attribute is named after its node and so becomes "Lamp" during the write. It gets no
    // suffix, as a node and its attribute may share a name.
    lamp->SetNodeAttribute(nameless);
    objects.push_back(nameless);

    // Name, initial name and namespace of every object.
    auto state = [&objects]() {
        // Collects one line per object in the order of objects, so two calls can be compared
        // directly and a difference points to the object concerned.
        std::vector<std::string> lines;
        for (VQmtObject* object : objects)
            lines.push_back(std::string(object->GetName()) + " | " + object->GetInitialName() + " | " +
                            static_cast<const char*>(object->GetNameSpaceOnly()));
        return lines;
    };
    const std::vector<std::string> before = state();
    const std::vector<std::string> description = qmttest::DescribeScene(*scene);

    // Name and namespace of every object while the file is written.
    const char* const kToQmt =
        "grpA [] grpB [] box [] box_ncl1_1 [] Lamp [] Lamp_ncl2_ul1 [] a_ncl1_1_ncl1_0 [] a [] rig:arm [rig] "
        "rig:leg [rig] rig:foot [rig] plain [] we_ird_name [] 1abc [] ANodeNameLongerThanTheThirtyTwoCaseBits [] "
        "anodenamelongerthanthethirtytwocasebits_ncl1_1 [] current [] Paint [] Paint_ncl2_ul1 [] Lamp [] ";
    // Differs from kToQmt only in the arm: its namespace gets a suffix, both inside the name and
    // in the namespace itself.
    const char* const kOldFormats =
        "grpA [] grpB [] box [] box_ncl1_1 [] Lamp [] Lamp_ncl2_ul1 [] a_ncl1_1_ncl1_0 [] a [] "
        "rig_NSclash1:arm [rig_NSclash1] rig:leg [rig] rig:foot [rig] plain [] we_ird_name [] 1abc [] "
        "ANodeNameLongerThanTheThirtyTwoCaseBits [] anodenamelongerthanthethirtytwocasebits_ncl1_1 [] current [] "
        "Paint [] Paint_ncl2_ul1 [] Lamp [] ";
    // Exact clashes and the shared namespace are still resolved, but names that differ only in
    // case stay, and so do the dot and the space in "we.ird name".
    const char* const kKeepCharacters =
        "grpA [] grpB [] box [] box_ncl1_1 [] Lamp [] lamp [] a_ncl1_1_ncl1_0 [] a [] "
        "rig_NSclash1:arm [rig_NSclash1] rig:leg [rig] rig:foot [rig] plain [] we.ird name [] 1abc [] "
        "ANodeNameLongerThanTheThirtyTwoCaseBits [] anodenamelongerthanthethirtytwocasebits [] current [] "
        "Paint [] paint [] Lamp [] ";
    // Only the nameless attribute is named.
    const char* const kUnchanged =
        "grpA [] grpB [] box [] box [] Lamp [] lamp [] a_ncl1_1 [] a [] rig:arm [rig] rig:leg [rig] "
        "rig:foot [rig] plain [old] we.ird name [] 1abc [] ANodeNameLongerThanTheThirtyTwoCaseBits [] "
        "anodenamelongerthanthethirtytwocasebits [] current [] Paint [] paint [] Lamp [] ";
    const struct
    {
        const char* mVersion;
        int mRenamingMode;
        // One "name [namespace] " per object, with a space after the last one too, exactly as the
        // observer below builds it.
        const char* mDuring;
    } kCases[] = {
        {"QMT200900", 6, kToQmt},         {"QMT200611", 6, kToQmt},         {"QMT200602_PL75", 6, kToQmt},
        {"QMT60_PL60", 6, kOldFormats},   {"QMT200900v7", 6, kToQmt},       {"QMT200900", 4, kKeepCharacters},
        {"", 4, kKeepCharacters},         {"QMT200900", 12, kUnchanged},    {"QMT200900", 0, kUnchanged},
        {"", 6, kUnchanged},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(std::string(entry.mVersion) + " mode " + std::to_string(entry.mRenamingMode));
        // An observer that never ran would leave this empty and one that ran twice would double
        // it, so the comparison below needs no separate flag.
        std::string during;
        ObservedWriter writer(*manager, [&](VQmtScene&) {
            for (VQmtObject* object : objects)
                during += std::string(object->GetName()) + " [" +
                          static_cast<const char*>(object->GetNameSpaceOnly()) + "] ";
        });
        const std::string path = Path("modes.qmt");
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY, entry.mVersion, entry.mRenamingMode, &writer));
        EXPECT_EQ(during, entry.mDuring);
        // Checks names, initial names and namespaces one by one, beside the general comparison of
        // the scene that follows.
        EXPECT_EQ(state(), before);
        EXPECT_EQ(qmttest::CompareDescriptions(description, qmttest::DescribeScene(*scene)), "");
    }
}

TEST_F(WriterQmt6PreprocessTest, TexturesMoveIntoLayerElementsForTheWriteOnly)
{
    VQmtMesh* mesh = CornerNormalTriangle();
    VQmtLayerElementMaterial* materials = AddMaterialElement(mesh);
    VQmtNode* node = AttributeNode("Body", mesh);
    VQmtTexture* texture = nullptr;
    VQmtSurfacePhong* phong = AddTexturedMaterial(node, texture);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    // Remembered so that a layer added to hold the textures and left behind would be noticed.
    const int layers = mesh->GetLayerCount();

    const struct
    {
        const char* mVersion;
        bool mMoves;
    } kCases[] = {
        {"QMT200900", true}, {"QMT200611", true}, {"QMT60_PL60", true}, {"QMT200900v7", false}, {"", false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.mVersion);
        bool observed = false;
        ObservedWriter writer(*manager, [&](VQmtScene&) {
            observed = true;
            VQmtLayer* layer = mesh->GetLayer(0);
            const VQmtLayerElementTexture* textures =
                layer != nullptr ? layer->GetTextures(VQmtLayerElement::eDiffuseTextures) : nullptr;
            EXPECT_EQ(textures != nullptr, entry.mMoves);
            if (textures != nullptr) {
                // Inside the lambda a failed ASSERT leaves only the lambda; the write and the rest
                // of the test still go on.
                ASSERT_EQ(textures->GetDirectArray().GetCount(), 1);
                EXPECT_EQ(textures->GetDirectArray().GetAt(0), texture);
            }
            // The texture is moved, not copied: the channel is empty exactly when the layer holds
            // the element.
            EXPECT_EQ(phong->DiffuseColor.GetSrcObjectCount() == 0, entry.mMoves);
        });
        const std::string path = Path("textures.qmt");
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY, entry.mVersion, 0, &writer));
        EXPECT_TRUE(observed);
        EXPECT_EQ(WritesTextureElement(path), entry.mMoves);

        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        EXPECT_EQ(mesh->GetLayerCount(), layers);
        // Both ends of the move are checked: the layer has lost the element again, and the channel
        // below has its one texture back.
        EXPECT_EQ(mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures), nullptr);
        EXPECT_EQ(mesh->GetLayer(0)->GetMaterials(), materials);
        // Ends the test on a wrong count, before the first source object is fetched.
        ASSERT_EQ(phong->DiffuseColor.GetSrcObjectCount(), 1);
        EXPECT_EQ(phong->DiffuseColor.GetSrcObject(0), texture);

        // The reader gives the texture back to the material.
        VQmtScene* target = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
        VQmtNode* body = target->FindNodeByName("Body");
        ASSERT_NE(body, nullptr);
        // The material has to come back in each case, whether its texture was written in the
        // geometry or left on the material.
        ASSERT_EQ(body->GetMaterialCount(), 1);
        const VQmtSurfacePhong* readPhong = dynamic_cast<VQmtSurfacePhong*>(body->GetMaterial(0));
        ASSERT_NE(readPhong, nullptr);
        const VQmtObject* readTexture = readPhong->DiffuseColor.GetSrcObject(0);
        ASSERT_NE(readTexture, nullptr);
        EXPECT_STREQ(readTexture->GetName(), "Grain");
        target->Destroy();
    }
}

TEST_F(WriterQmt6PreprocessTest, TexturesMoveOnlyWhereAGeometryCanTakeThem)
{
    // A textured material on a node without geometry, and on a node whose
    // mesh belongs to the node but not to the scene's members.
    const struct
    {
        const char* mName;
        bool mHasMesh;
        bool mSceneMember;
        // Equals mHasMesh in each row: it makes no difference whether the mesh is a member of the
        // scene.
        bool mMoves;
    } kCases[] = {
        {"no geometry", false, false, false},
        {"mesh of the node only", true, false, true},
        {"mesh of the scene", true, true, true},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.mName);
        VQmtMesh* mesh = nullptr;
        VQmtNode* node = nullptr;
        if (entry.mHasMesh) {
            mesh = CornerNormalTriangle(entry.mSceneMember);
            // Refers to material index 0 before the node has any material; the entry is filled
            // when AddTexturedMaterial runs further down.
            AddMaterialElement(mesh);
            node = AttributeNode("Body", mesh);
        } else {
            node = AttributeNode("Body", VQmtNull::Create(scene, "marker"));
        }
        VQmtTexture* texture = nullptr;
        VQmtSurfacePhong* phong = AddTexturedMaterial(node, texture);
        const std::vector<std::string> before = qmttest::DescribeScene(*scene);

        bool observed = false;
        ObservedWriter writer(*manager, [&](VQmtScene&) {
            observed = true;
            EXPECT_EQ(phong->DiffuseColor.GetSrcObjectCount() == 0, entry.mMoves);
            // The case without geometry has no layer to look at, so only the material's channel is
            // checked there.
            if (mesh != nullptr) {
                EXPECT_EQ(mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures) != nullptr,
                          entry.mMoves);
            }
        });
        const std::string path = Path("only.qmt");
        // QMT200900 moves textures in the test above, so any difference between these cases comes
        // from the geometry alone.
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY, "QMT200900", 0, &writer));
        EXPECT_TRUE(observed);
        EXPECT_EQ(WritesTextureElement(path), entry.mMoves);
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        ASSERT_EQ(phong->DiffuseColor.GetSrcObjectCount(), 1);
        EXPECT_EQ(phong->DiffuseColor.GetSrcObject(0), texture);
        if (mesh != nullptr) {
            EXPECT_EQ(mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures), nullptr);
        }

        // The node takes its attribute with it.
        node->Destroy();
        // The material and the texture are created in the scene, not owned by the node, so they
        // are removed separately. Each case then starts without leftovers, which matters because
        // WritesTextureElement looks at every model in the file.
        phong->Destroy();
        texture->Destroy();
    }
}

} // namespace
