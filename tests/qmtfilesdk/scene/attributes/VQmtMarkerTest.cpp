/*
 * Checks VQmtMarker, whose type decides which properties it has beyond the common ones in
 * kMarkerRows. SetType adds the properties of the new type and removes those of the former one,
 * while Reset restores the common values and stores the type without touching the extra
 * properties. The accessors go by the stored type, which is why a property can exist and still be
 * ignored. Other tests cover type names, the link to the node, and clones.
 */
#include "scene/attributes/VQmtMarker.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

// Expected common properties in creation order. Tests compare them with a new marker, with one
// that was reset, and with one that has returned to the standard type.
const std::vector<PropertyRow> kMarkerRows = {
    {"Color", &DTColor3, D3(1, 0, 0), 0},     {"Look", &DTEnum, I(0), 0},
    {"Size", &DTDouble, D(100), 0},           {"ShowLabel", &DTBool, B(false), 0},
    {"IKPivot", &DTVector3D, D3(0, 0, 0), 0},
};

class VQmtMarkerTest : public ::testing::Test
{
protected:
    // An earlier marker is created first, so the tested one is not the first of its class.
    void SetUp() override
    {
        ASSERT_NE(nullptr, VQmtMarker::Create(mManager.get(), "first"));
        mMarker = VQmtMarker::Create(mManager.get(), "marker");
        ASSERT_NE(nullptr, mMarker);
    }

    ManagerPtr mManager = MakeManager();
    VQmtMarker* mMarker = nullptr;
};

TEST_F(VQmtMarkerTest, PropertiesHaveTheirNamesTypesDefaultsAndFlagsInCreationOrder)
{
    ExpectRows(*mMarker, kMarkerRows);
    EXPECT_EQ(RowNames(kMarkerRows), PropertyNames(*mMarker));
    EXPECT_EQ(4, mMarker->Look.GetEnumCount());
    EXPECT_STREQ("Light Cross", mMarker->Look.GetEnumValue(2));
    EXPECT_EQ(VQmtMarker::eStandard, mMarker->GetType());
    EXPECT_EQ(VQmtNodeAttribute::eMarker, mMarker->GetAttributeType());

    mMarker->SetLook(VQmtMarker::eSphere);
    mMarker->SetSize(3.0);
    mMarker->SetShowLabel(true);
    mMarker->SetIKPivot(VQmtVector4(1, 2, 3, 7));
    // The pivot stores three components, so the w of 7 is lost and 1 is returned.
    EXPECT_EQ(VQmtVector4(1, 2, 3, 1), mMarker->GetIKPivot());
    mMarker->Reset();
    ExpectRows(*mMarker, kMarkerRows);
}

TEST_F(VQmtMarkerTest, TypeNames)
{
    const struct
    {
        int mType;
        const char* mName;
    } cases[] = {{0, "Marker"}, {1, "OpticalMarker"}, {2, "FKEffector"}, {3, "IKEffector"}, {7, "Marker"}};
    // 7 stands for an unknown type and falls back on "Marker". The type flag stays "Marker"
    // whatever the type, so it cannot be used to tell types apart.
    for (const auto& c : cases) {
        mMarker->SetType(static_cast<VQmtMarker::EType>(c.mType));
        EXPECT_STREQ(c.mName, mMarker->GetTypeName().Buffer()) << c.mType;
        const VStringList flags = mMarker->GetTypeFlags();
        ASSERT_EQ(1, flags.GetCount());
        EXPECT_STREQ("Marker", flags.GetStringAt(0));
    }
}

TEST_F(VQmtMarkerTest, TheTypeBringsItsOwnProperties)
{
    // A standard marker has neither property, so callers must check these pointers before use.
    EXPECT_EQ(nullptr, mMarker->GetOcclusion());
    EXPECT_EQ(nullptr, mMarker->GetIKReachTranslation());

    mMarker->SetType(VQmtMarker::eOptical);
    VQmtProperty* occlusion = mMarker->GetOcclusion();
    ASSERT_NE(nullptr, occlusion);
    EXPECT_STREQ(DTOcclusion.GetName(), occlusion->GetPropertyDataType().GetName());
    EXPECT_TRUE(occlusion->GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_EQ(0.0, mMarker->GetDefaultOcclusion());
    mMarker->SetDefaultOcclusion(0.5);
    EXPECT_EQ(0.5, mMarker->GetDefaultOcclusion());
    // The IK values belong to IK effectors only.
    mMarker->SetDefaultIKReachRotation(4.0);
    EXPECT_EQ(0.0, mMarker->GetDefaultIKReachRotation());

    mMarker->SetType(VQmtMarker::eIK_Effector);
    // The 0.5 set earlier no longer shows, because the marker is not optical any more.
    EXPECT_EQ(0.0, mMarker->GetDefaultOcclusion());
    ASSERT_NE(nullptr, mMarker->GetIKReachTranslation());
    ASSERT_NE(nullptr, mMarker->GetIKReachRotation());
    mMarker->SetDefaultIKReachRotation(30.0);
    EXPECT_EQ(30.0, mMarker->GetDefaultIKReachRotation());

    // Reset only stores the type: the properties stay, the accessors ignore them.
    mMarker->Reset();
    // A non-null pointer therefore does not prove that the marker is an IK effector: the 30.0 set
    // above now reads as 0.0.
    EXPECT_NE(nullptr, mMarker->GetIKReachRotation());
    EXPECT_EQ(0.0, mMarker->GetDefaultIKReachRotation());
}

TEST_F(VQmtMarkerTest, ChangingTheTypeRemovesTheFormerTypesProperties)
{
    std::vector<std::string> standard = RowNames(kMarkerRows);
    // Works on a copy, so the list of common names stays intact for later comparisons. The extra
    // names go last because a type's own properties are created after the common ones.
    auto with = [&standard](std::vector<std::string> extra) {
        std::vector<std::string> names = standard;
        names.insert(names.end(), extra.begin(), extra.end());
        return names;
    };

    mMarker->SetType(VQmtMarker::eOptical);
    EXPECT_EQ(with({"Occlusion"}), PropertyNames(*mMarker));
    // Gives the occlusion property a connection, to see what happens to it when the property is
    // removed.
    VQmtNode* watcher = VQmtNode::Create(mManager.get(), "watcher");
    ASSERT_TRUE(mMarker->GetOcclusion()->ConnectSrcObject(watcher));

    mMarker->SetType(VQmtMarker::eIK_Effector);
    EXPECT_EQ(nullptr, mMarker->GetOcclusion());
    EXPECT_EQ(with({"IK Reach Translation", "IK Reach Rotation"}), PropertyNames(*mMarker));
    // Removing the property must also break its connection, or the watcher would stay tied to
    // something that no longer exists.
    EXPECT_EQ(0, watcher->GetRootProperty().GetDstCount());

    mMarker->SetType(VQmtMarker::eStandard);
    EXPECT_EQ(nullptr, mMarker->GetIKReachTranslation());
    EXPECT_EQ(nullptr, mMarker->GetIKReachRotation());
    EXPECT_EQ(standard, PropertyNames(*mMarker));
    ExpectRows(*mMarker, kMarkerRows);
}

TEST_F(VQmtMarkerTest, ChangingTheTypeKeepsTheNode)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    ASSERT_NE(nullptr, node);
    node->SetNodeAttribute(mMarker);
    ASSERT_EQ(node, mMarker->GetNode());
    // Swapping properties must not detach the marker from its node.
    mMarker->SetType(VQmtMarker::eFK_Effector);
    EXPECT_EQ(node, mMarker->GetNode());
    // Setting the same type again is a case of its own, with nothing to add or remove.
    mMarker->SetType(VQmtMarker::eFK_Effector);
    EXPECT_EQ(node, mMarker->GetNode());
}

TEST_F(VQmtMarkerTest, CopiesAndClonesCarryEveryValue)
{
    // Has to come before the reach value, since the property that holds it does not exist on a
    // standard marker.
    mMarker->SetType(VQmtMarker::eIK_Effector);
    mMarker->SetDefaultIKReachTranslation(0.75);
    mMarker->SetLook(VQmtMarker::eHardCross);
    mMarker->SetSize(12.0);
    mMarker->SetShowLabel(true);
    mMarker->SetIKPivot(VQmtVector4(1, 2, 3));
    mMarker->SetDefaultColor(VQmtColor(0, 1, 0));

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtMarker* clone = mMarker->TypedClone(container, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_STREQ("marker", clone->GetName());
        // The type has to reach the clone along with the values: without it the reach getter below
        // would answer 0.0 rather than 0.75.
        EXPECT_EQ(VQmtMarker::eIK_Effector, clone->GetType());
        EXPECT_EQ(0.75, clone->GetDefaultIKReachTranslation()) << type;
        EXPECT_EQ(VQmtMarker::eHardCross, clone->GetLook());
        EXPECT_EQ(12.0, clone->GetSize());
        EXPECT_TRUE(clone->GetShowLabel());
        EXPECT_EQ(VQmtVector4(1, 2, 3), clone->GetIKPivot()) << type;
        VQmtColor color;
        EXPECT_EQ(VQmtColor(0, 1, 0), clone->GetDefaultColor(color));
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    // The cast value 0 is refused with null, even though the container is valid.
    EXPECT_EQ(nullptr, mMarker->Clone(container, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
