#include "../../animation/take/TakeNodeTestSupport.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"

#include <string>

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
} // namespace

TEST(VQmtTakeNode, PropertyAndObjectLookups)
{
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
    VQmtNode* cube = VQmtNode::Create(manager.get(), "Cube");
    ASSERT_NE(cube, nullptr);

    VQmtTakeNode take("Default");
    VFCurveNode* transform = AddTransform(take);
    VQmtProperty rotation = VQmtProperty::Create(cube, "Lcl Rotation", DTDouble3, "", false);
    EXPECT_EQ(take.GetPropertyAnimation(&rotation), transform->Get(1));
    EXPECT_EQ(take.GetPropertyAnimation(&rotation, 2), transform->Get(1)->Get(2)->FCurveGet());
    EXPECT_EQ(take.GetPropertyAnimation(&rotation, 3), nullptr);
    EXPECT_EQ(take.GetPropertyAnimation(nullptr), nullptr);

    VFCurveNode* visibility = take.GetVFCurveNode()->FindOrCreate("Visibility", true);
    VQmtProperty visible = VQmtProperty::Create(cube, "Visibility", DTDouble, "", false);
    EXPECT_EQ(take.GetPropertyAnimation(&visible), visibility);
    EXPECT_EQ(take.GetPropertyAnimation(&visible, 0), visibility->FCurveGet());

    const std::string weightName = std::string(VQmtObject::StripPrefix(cube->GetInitialName())) + ".Weight";
    VFCurveNode* weight = take.GetVFCurveNode()->FindOrCreate(weightName.c_str(), true);
    EXPECT_EQ(take.GetConstraintObjectWeight(cube), weight->FCurveGet());
    EXPECT_EQ(take.GetParentConstraintRotationOffsetY(cube), nullptr);
    const std::string offsetName = std::string(VQmtObject::StripPrefix(cube->GetInitialName())) + ".Offset R";
    VFCurveNode* offset = take.GetVFCurveNode()->FindOrCreate(offsetName.c_str(), false);
    offset->FindOrCreate("Y", true);
    EXPECT_EQ(take.GetParentConstraintRotationOffsetY(cube), offset->Get(0)->FCurveGet());
    cube->Destroy(false, false);
}

TEST(VQmtTakeNode, ShapeChannelsComeFromTheGeometry)
{
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> manager(VQmtSdkManager::Create());
    VQmtGeometry* geometry = VQmtGeometry::Create(manager.get(), "Mesh");
    ASSERT_NE(geometry, nullptr);
    VQmtTakeNode take("Take 001");
    EXPECT_EQ(take.GetShapeChannel(geometry, 0), nullptr) << "a geometry without shapes has no channel";
    EXPECT_EQ(take.GetLastErrorID(), 0);
    take.GetError().ClearLastError();
    EXPECT_EQ(take.GetShapeChannel(nullptr, 0), nullptr);
    EXPECT_EQ(take.GetLastErrorID(), 0);
    geometry->Destroy();
}
