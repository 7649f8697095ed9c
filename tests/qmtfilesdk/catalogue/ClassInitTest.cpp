/*
 * Compares the class registry of a VQmtSdkManager with a hand-kept table. For each row the main
 * test looks the class up by name, checks its parent, file type, sub-type and prefix, and creates
 * an object to see which compiled class stands behind the registered one. It then checks that
 * nothing unlisted is registered and that file types lead back to the expected classes. Smaller
 * tests cover shared file types, widget classes, log message prefixes and the module functions.
 * The fixture makes a manager for each test; the release test makes its own, as it has to destroy
 * it midway.
 */
#include "base/diagnostics/VQmtLogMsg.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "qmtimage/VQmtImageClasses.h"
#include "scene/VQmtSceneClasses.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "ui/VQmtUIWidgetDefinition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// One row of the class table: the class, its parent, its own file type and
// sub-type names, the prefix it shows (its own or the nearest ancestor's),
// and whether it has a create function of its own.
struct ClassRow
{
    // Has to match the registered name exactly, as the test finds the class by it.
    const char* name;
    // Null marks the root: only VQmtObject has it, and the test then expects the name of the
    // parent to be empty.
    const char* parent;
    // Empty when the class has no file type name of its own, even if an ancestor has one: VQmtSkin
    // is empty here although its parent has "Deformer". Rows with an empty type are left out of
    // the lookup by file type.
    const char* type;
    // Tells apart classes that share a file type, as the constraints do with "Aim" or
    // "Parent-Child". The widget classes have a sub-type but no type of their own.
    const char* subType;
    // An inherited prefix is written out in full: VQmtLibrary has no type of its own and shows the
    // "Document::" of VQmtDocument. Having a type does not imply a prefix, as VQmtGlobalSettings
    // shows.
    const char* prefix;
    // When false, the object made for the class is a plain VQmtObject that carries the class only
    // as its runtime class. The widget classes say true, but the test picks them out by name
    // before it reads this.
    bool create;
};

// A class added to or taken from the registry needs its row changed here and a new count in the
// test below. Order counts in one case: when two rows share a type and sub-type, the first is
// expected to answer for both. VQmtPose and VQmtCharacterPose are such a pair, so VQmtPose has to
// come first.
const ClassRow kRows[] = {
    {"VQmtObject", nullptr, "Object", "", "", true},
    {"VQmtThumbnail", "VQmtObject", "Thumbnail", "", "Thumbnail::", true},
    {"VQmtDocumentInfo", "VQmtObject", "SceneInfo", "", "", true},
    {"VQmtImageConverter", "VQmtObject", "", "", "", true},
    {"VQmtGeometryWeightedMap", "VQmtObject", "GeometryWeightedMap", "", "GeometryWeightedMap::", true},
    {"VQmtPose", "VQmtObject", "Pose", "", "Pose::", true},
    {"VQmtControlSetPlug", "VQmtObject", "ControlSetPlug", "", "ControlSetPlug::", true},
    {"VQmtCharacterPose", "VQmtObject", "Pose", "", "Pose::", true},
    {"VQmtExposureControl", "VQmtObject", "ExposureControl", "", "ExposureControl::", true},
    {"VQmtIOSettings", "VQmtObject", "", "", "", true},
    {"VQmtCache", "VQmtObject", "Cache", "", "Cache::", true},
    {"VQmtGlobalSettings", "VQmtObject", "GlobalSettings", "", "", true},
    {"VQmtIO", "VQmtObject", "", "", "", true},
    {"VQmtTakeNodeContainer", "VQmtObject", "", "", "", true},
    {"VQmtShadingObject", "VQmtTakeNodeContainer", "", "", "", true},
    {"VQmtShadingNode", "VQmtShadingObject", "", "", "", true},
    {"VQmtStreamOptions", "VQmtObject", "", "", "", true},
    {"VQmtVFCurveFilters", "VQmtObject", "", "", "", true},
    {"VQmtEnvironment", "VQmtObject", "VQmtEnvironment", "", "VQmtEnvironment::", true},
    {"VQmtSwatchScene", "VQmtObject", "VQmtSwatchScene", "", "", true},
    {"VQmtObjectMetaData", "VQmtObject", "ObjectMetaData", "", "ObjectMetaData::", true},
    {"VQmtVFCurveFilterConstantKeyReducer", "VQmtVFCurveFilters", "", "", "", true},
    {"VQmtVFCurveFilterMatrixConverter", "VQmtVFCurveFilters", "", "", "", true},
    {"VQmtVFCurveFilterResample", "VQmtVFCurveFilters", "", "", "", true},
    {"VQmtVFCurveFilterUnroll", "VQmtVFCurveFilters", "", "", "", true},
    {"VQmtStreamOptionsQmtReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsQmtWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsMotionReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsMotionWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptions3dsReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptions3dsWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsDxfReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsDxfWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsObjReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsObjWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsColladaReader", "VQmtStreamOptions", "", "", "", true},
    {"VQmtStreamOptionsColladaWriter", "VQmtStreamOptions", "", "", "", true},
    {"VQmtCollection", "VQmtObject", "Collection", "", "Collection::", true},
    {"VQmtDocument", "VQmtCollection", "Document", "", "Document::", true},
    {"VQmtScene", "VQmtDocument", "Scene", "", "Scene::", true},
    {"VQmtLibrary", "VQmtDocument", "", "", "Document::", true},
    {"VQmtImporter", "VQmtIO", "", "", "", true},
    {"VQmtExporter", "VQmtIO", "", "", "", true},
    {"VQmtNode", "VQmtTakeNodeContainer", "Model", "", "Model::", true},
    {"VQmtGenericNode", "VQmtTakeNodeContainer", "GenericNode", "", "", true},
    {"VQmtDeformer", "VQmtTakeNodeContainer", "Deformer", "", "Deformer::", true},
    {"VQmtSubDeformer", "VQmtTakeNodeContainer", "SubDeformer", "", "SubDeformer::", true},
    {"VQmtConstraint", "VQmtTakeNodeContainer", "Constraint", "", "Constraint::", true},
    {"VQmtTexture", "VQmtShadingNode", "Texture", "", "Texture::", true},
    {"VQmtVideo", "VQmtTakeNodeContainer", "Video", "", "Video::", true},
    {"VQmtSurfaceMaterial", "VQmtShadingObject", "Material", "", "Material::", true},
    {"VQmtNodeAttribute", "VQmtTakeNodeContainer", "NodeAttribute", "", "NodeAttribute::", true},
    {"VQmtSkin", "VQmtDeformer", "", "", "Deformer::", true},
    {"VQmtVertexCacheDeformer", "VQmtDeformer", "", "", "Deformer::", true},
    {"VQmtCluster", "VQmtSubDeformer", "", "", "SubDeformer::", true},
    {"VQmtConstraintAim", "VQmtConstraint", "Constraint", "Aim", "Constraint::", true},
    {"VQmtConstraintParent", "VQmtConstraint", "Constraint", "Parent-Child", "Constraint::", true},
    {"VQmtConstraintPosition", "VQmtConstraint", "Constraint", "Position From Positions", "Constraint::", true},
    {"VQmtConstraintRotation", "VQmtConstraint", "Constraint", "Rotation From Rotations", "Constraint::", true},
    {"VQmtConstraintScale", "VQmtConstraint", "Constraint", "Scale From Scales", "Constraint::", true},
    {"VQmtCharacter", "VQmtConstraint", "Constraint", "Character", "Constraint::", true},
    {"VQmtConstraintSingleChainIK", "VQmtConstraint", "Constraint", "Single Chain IK", "Constraint::", true},
    {"VQmtNull", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtMarker", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtCamera", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtCameraSwitcher", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtLight", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtSkeleton", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtOpticalReference", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtLayerContainer", "VQmtNodeAttribute", "", "", "NodeAttribute::", true},
    {"VQmtGeometryBase", "VQmtLayerContainer", "Geometry", "", "Geometry::", true},
    {"VQmtShape", "VQmtGeometryBase", "", "", "Geometry::", true},
    {"VQmtGeometry", "VQmtGeometryBase", "", "", "Geometry::", true},
    {"VQmtMesh", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtPatch", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtNurb", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtNurbsSurface", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtNurbsCurve", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtTrimNurbsSurface", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtBoundary", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtProceduralGeometry", "VQmtGeometry", "", "", "Geometry::", true},
    {"VQmtPreviewGenerator", "VQmtObject", "VQmtPreviewGenerator", "", "VQmtPreviewGenerator::", false},
    {"VQmtThumbnailGenerator", "VQmtPreviewGenerator", "", "", "VQmtPreviewGenerator::", false},
    {"VQmtObjectThumbnailGenerator", "VQmtThumbnailGenerator", "", "", "VQmtPreviewGenerator::", true},
    {"VQmtUIObject", "VQmtObject", "VQmtUIObject", "", "VQmtUIObject::", false},
    {"VQmtUIDefinition", "VQmtUIObject", "VQmtUIDefinition", "", "VQmtUIDefinition::", true},
    {"VQmtUIWidgetDefinition", "VQmtUIObject", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIImporter", "VQmtImporter", "", "", "", true},
    {"VQmtImageWidgetPreviewGenerator", "VQmtThumbnailGenerator", "", "", "VQmtImageWidgetPreviewGenerator::", false},
    {"VQmtUIWidgetAngle", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetAngle", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetBoolean", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetBoolean", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetChooseList", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetChooseList",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetColor", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetColor", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetMappableColor", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetMappableColor",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetDate", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetDate", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetFileReference", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetFileReference",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetFloat", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetFloat", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetFloatMenu", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetFloatMenu", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetFloatMenuChoice", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetFloatMenuChoice",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetMappableFloat", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetMappableFloat",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetStackPanel", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetStackPanel",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetImageFileReference", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetImageFileReference",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetInteger", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetInteger", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetIllustratedInteger", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetIllustratedInteger",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetName", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetName", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetPercent", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetPercent", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetSampleSize", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetSampleSize",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetSize", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetSize", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetString", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetString", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetTime", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetTime", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetChoice", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetChoice", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetChoiceDetail", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetChoiceDetail",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetDependency", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetDependency",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetVector2", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetVector2", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetVector3", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetVector3", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetVector4", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetVector4", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetReference", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetReference", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetButton", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetButton", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetLabel", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetLabel", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetPresets", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetPresets", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetStatistics", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetStatistics",
     "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetUnits", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetUnits", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetWarning", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetWarning", "VQmtUIWidgetDefinition::", true},
    {"VQmtUIWidgetFrameRate", "VQmtUIWidgetDefinition", "", "VQmtUIWidgetFrameRate", "VQmtUIWidgetDefinition::", true},
    {"VQmtImplementation", "VQmtObject", "Implementation", "", "Implementation::", true},
    {"VQmtBindingTableBase", "VQmtObject", "", "", "", false},
    {"VQmtBindingTable", "VQmtBindingTableBase", "BindingTable", "", "BindingTable::", true},
    {"VQmtBindingOperator", "VQmtBindingTableBase", "BindingOperator", "", "BindingOperator::", true},
    {"VQmtLayeredTexture", "VQmtTexture", "LayeredTexture", "", "LayeredTexture::", true},
    {"VQmtSurfaceLambert", "VQmtSurfaceMaterial", "", "", "Material::", true},
    {"VQmtSurfacePhong", "VQmtSurfaceMaterial", "", "", "Material::", true},
    {"VQmtCameraManipulator", "VQmtObject", "", "", "", true},
    {"VQmtProcessor", "VQmtObject", "", "", "", true},
    {"VQmtProcessorXRefCopy", "VQmtProcessor", "", "", "", true},
    {"VQmtProcessorXRefCopyUserLibrary", "VQmtProcessorXRefCopy", "", "", "", true},
    {"VQmtProcessorShaderDependency", "VQmtProcessor", "", "", "", true},
    {"VQmtEmbeddedFilesAccumulator", "VQmtProcessor", "", "", "", true},
    {"VQmtImage", "VQmtObject", "VQmtImage", "", "", true},
    {"VQmtRawImage", "VQmtImage", "VQmtRaweImage", "", "", true},
    {"VQmtTiledImage", "VQmtImage", "VQmtTiledImage", "", "", true},
    {"VQmtImageProcess", "VQmtObject", "VQmtImageProcess", "", "", false},
};

// Picks out the registered classes whose objects are made as VQmtUIWidgetDefinition. The 12
// characters compared are the whole of "VQmtUIWidget", and VQmtUIWidgetDefinition itself is left
// out because it goes through the ordinary check of its own class.
bool IsWidget(const char* name)
{
    return strncmp(name, "VQmtUIWidget", 12) == 0 && strcmp(name, "VQmtUIWidgetDefinition") != 0;
}

// googletest builds a fresh fixture for each test, so a test starts with a newly created manager
// and ends by destroying it. The release test at the end relies on that, as it wants no other
// manager to be alive.
class ClassInitTest : public ::testing::Test
{
protected:
    void SetUp() override { manager = VQmtSdkManager::Create(); }
    void TearDown() override { manager->Destroy(); }

    VQmtSdkManager* manager = nullptr;
};

} // namespace

TEST_F(ClassInitTest, EveryClassOfTheTableIsRegisteredAsListed)
{
    // Catches a row lost or added by accident before any class is looked up; the number has to
    // change together with the table.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), 141u);
    int found = 0;
    std::map<std::pair<std::string, std::string>, std::string> fileClasses;
    for (const ClassRow& row : kRows) {
        // Puts the class name into the failure messages of this pass, as the checks below do not
        // name the row.
        SCOPED_TRACE(row.name);
        const kQmtClassId id = manager->FindClass(row.name);
        // A class that is not registered ends the whole test, since the checks after this need a
        // valid id.
        ASSERT_TRUE(id.IsValid()) << "not registered";
        ++found;
        EXPECT_STREQ(id.GetParent().GetName(), row.parent != nullptr ? row.parent : "");
        // With false only the class's own name is given; with true VQmtSkin would give the
        // "Deformer" of its parent, as the next test checks.
        EXPECT_STREQ(id.GetQmtFileTypeName(false), row.type);
        EXPECT_STREQ(id.GetQmtFileSubTypeName(), row.subType);
        EXPECT_STREQ(id.GetObjectTypePrefix(), row.prefix);
        if (*row.type != 0) {
            // emplace leaves an existing key alone, so for "Pose" the VQmtPose row stays and the
            // later VQmtCharacterPose row changes nothing.
            fileClasses.emplace(std::make_pair(row.type, row.subType), row.name);
        }

        VQmtPlug* object = manager->CreateClass(id, "probe");
        ASSERT_NE(object, nullptr);
        // The runtime class is the one asked for in all three cases below, while GetClassId tells
        // which compiled class was made.
        EXPECT_EQ(object->GetRuntimeClassId(), id);
        if (IsWidget(row.name)) {
            // A widget's compiled class is the same for all of them, so the runtime id is what
            // tells an angle from a color.
            EXPECT_EQ(object->GetClassId(), VQmtUIWidgetDefinition::ClassId);
        } else if (row.create) {
            EXPECT_EQ(object->GetClassId(), id);
        } else {
            // Without a create function the object is a bare VQmtObject. IsRuntime looks at the
            // class asked for and Is at the compiled one, so code that uses Is does not recognise
            // such an object.
            EXPECT_EQ(object->GetClassId(), VQmtObject::ClassId);
            EXPECT_TRUE(object->IsRuntime(id));
            EXPECT_FALSE(object->Is(id));
        }
        // Each probe is destroyed before the next row creates one under the same name.
        object->Destroy(false, false);
    }
    // Nothing else is registered, and the first class of a file type holds it.
    EXPECT_EQ(manager->GetQmtClassCount(), found);
    // Asks in the other direction, from file type to class, once for each distinct pair of type
    // and sub-type.
    for (const auto& entry : fileClasses) {
        EXPECT_STREQ(manager->FindQmtFileClass(entry.first.first.c_str(), entry.first.second.c_str()).GetName(),
                     entry.second.c_str());
    }
}

TEST_F(ClassInitTest, SharedFileTypesAndSpelling)
{
    // The character pose shares the pose's file type; the pose class, once it
    // is there, holds it.
    const kQmtClassId pose = manager->FindQmtFileClass("Pose", "");
    ASSERT_TRUE(pose.IsValid());
    // Accepts either state of the registry: without VQmtPose, the character pose has to answer for
    // the type. The table test is stricter and requires VQmtPose.
    if (manager->FindClass("VQmtPose").IsValid()) {
        EXPECT_STREQ(pose.GetName(), "VQmtPose");
    } else {
        EXPECT_EQ(pose, VQmtCharacterPose::ClassId);
    }
    // The type name has this spelling in the table too. File types are looked up as strings, so
    // another spelling would be another type.
    EXPECT_STREQ(manager->FindClass("VQmtRawImage").GetQmtFileTypeName(false), "VQmtRaweImage");
    // An empty sub-type picks the base class and not one of the constraints with a sub-type, such
    // as VQmtConstraintAim.
    EXPECT_STREQ(manager->FindQmtFileClass("Constraint", "").GetName(), "VQmtConstraint");
    EXPECT_STREQ(manager->FindQmtFileClass("Geometry", "").GetName(), "VQmtGeometryBase");
    EXPECT_STREQ(manager->FindClass("VQmtSkin").GetQmtFileTypeName(true), "Deformer");

    // Phong derives from Lambert in code but not in the registry.
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(manager, "phong");
    ASSERT_NE(phong, nullptr);
    // Is follows the parents in the registry, where Lambert and Phong are both children of
    // VQmtSurfaceMaterial. Code that asks Is for Lambert therefore misses Phong materials,
    // although a C++ cast to Lambert would accept them.
    EXPECT_TRUE(phong->Is(VQmtSurfaceMaterial::ClassId));
    EXPECT_FALSE(phong->Is(VQmtSurfaceLambert::ClassId));
}

TEST_F(ClassInitTest, WidgetClassesAreFoundByNameAndMakeWidgetDefinitions)
{
    const kQmtClassId angle = manager->FindClass("VQmtUIWidgetAngle");
    ASSERT_TRUE(angle.IsValid());
    EXPECT_EQ(angle.GetParent(), VQmtUIWidgetDefinition::ClassId);
    VQmtPlug* widget = manager->CreateClass(angle, "angle");
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(dynamic_cast<VQmtUIWidgetDefinition*>(widget), nullptr);
    EXPECT_TRUE(widget->IsRuntime(angle));
    // True here, where the registered class, VQmtUIWidgetAngle, is not the compiled class of the
    // object.
    EXPECT_TRUE(widget->IsRuntimePlug());
    // The widget classes have no file type of their own, so they do not compete with their parent
    // for this one.
    EXPECT_EQ(manager->FindQmtFileClass("VQmtUIWidgetDefinition", ""), VQmtUIWidgetDefinition::ClassId);
}

TEST_F(ClassInitTest, LogMessagePrefixesLiveWithTheClasses)
{
    // Pairs a message class name with the prefix expected for it. Most prefixes are the part after
    // the colon in capitals; the two operations have a hyphen added, and the bare class name gives
    // "LOG".
    const char* const kPrefixes[][2] = {
        {"VQmtLogMsg", "LOG"},
        {"VQmtLogMsg:Debug", "DEBUG"},
        {"VQmtLogMsg:Info", "INFO"},
        {"VQmtLogMsg:Warning", "WARNING"},
        {"VQmtLogMsg:Fatal", "FATAL"},
        {"VQmtLogMsg:Error", "ERROR"},
        {"VQmtLogMsg:Progress", "PROGRESS"},
        {"VQmtLogMsg:BeginOp", "BEGIN-OP"},
        {"VQmtLogMsg:EndOp", "END-OP"},
        {"VQmtLogMsg:Journal", "JOURNAL"},
    };
    for (const auto& entry : kPrefixes) {
        // The message is created without passing the manager, yet its prefix depends on one being
        // alive, as the release test below shows.
        VQmtLogMsg* message = VQmtLogMsg::Create(entry[0]);
        EXPECT_STREQ(message->GetMessagePrefix(), entry[1]) << entry[0];
        message->Destroy();
    }
}

TEST_F(ClassInitTest, ModuleFunctionsNeedAManager)
{
    // Without a manager there is nothing to register classes with, so each init function has to
    // refuse with false.
    EXPECT_FALSE(Module_3DInit(nullptr));
    EXPECT_FALSE(Module_ImageInit(nullptr));
    EXPECT_FALSE(Module_ProcessorsInit(nullptr));
    // The fixture still destroys the manager afterwards, so that has to work with these modules
    // already released.
    EXPECT_TRUE(Module_3DRelease(manager));
    EXPECT_TRUE(Module_ImageRelease(manager));
    EXPECT_TRUE(Module_ProcessorsRelease(manager));
}

// Does without the fixture because the manager has to be gone before the message is made. A
// manager left alive by another test could keep the prefixes in place and make this one fail.
TEST(ClassRelease, TheLastManagerTakesThePrefixesAway)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    manager->Destroy();
    VQmtLogMsg* message = VQmtLogMsg::Create("VQmtLogMsg:BeginOp");
    // Only rules out the registered prefix and does not pin what takes its place. The hyphen is
    // not in the class name, so a prefix made by just capitalising that name would not match by
    // chance.
    EXPECT_STRNE(message->GetMessagePrefix(), "BEGIN-OP");
    message->Destroy();
}
