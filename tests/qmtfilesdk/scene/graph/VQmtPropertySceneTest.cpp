/*
 * Connects a node, another object and a property to one root property, then checks that counting,
 * indexing and searching tell them apart by kind, class and name. The filtered views of the
 * connection point are counted as well, and the disconnect calls at the end remove the objects
 * first and the property afterwards.
 */
#include "../../object/properties/PropertyFixture.h"

#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(RecordingObject)

namespace {

TEST_F(PropertyTest, ObjectsAndPropertiesAmongTheConnections)
{
    RecordingObject* holder = Make("holder");
    VQmtNode* node = VQmtNode::Create(mManager.get(), "Node");
    RecordingObject* thing = Make("Thing");
    VQmtProperty plain = VQmtProperty::Create(thing, "Plain", DTDouble, "");
    VQmtProperty& root = holder->GetRootProperty();
    ASSERT_TRUE(root.ConnectSrcObject(node));
    ASSERT_TRUE(root.ConnectSrcObject(thing));
    ASSERT_TRUE(root.ConnectSrcProperty(plain));

    EXPECT_EQ(root.GetSrcCount(), 3);
    EXPECT_EQ(root.GetSrcObjectCount(), 2);
    EXPECT_EQ(root.GetSrcPropertyCount(), 1);
    EXPECT_EQ(root.GetSrcObject(0), node);
    // Indexes count within the filtered kind: the two objects occupy 0 and 1, so 5 gives null.
    EXPECT_EQ(root.GetSrcObject(5), nullptr);
    EXPECT_EQ(root.GetSrcProperty(0), plain);
    EXPECT_EQ(root.GetSrcObjectCount(VQmtNode::ClassId), 1);
    EXPECT_EQ(root.GetSrcObject(VQmtNode::ClassId, 0), node);
    EXPECT_EQ(root.GetSrcCount(VQmtCriteria::ObjectType(VQmtNode::ClassId)), 1);
    EXPECT_EQ(root.GetSrcObjectCount(VQmtCriteria::ObjectType(RecordingObject::ClassId)), 1);
    EXPECT_EQ(node->GetRootProperty().GetDstObject(0), holder);

    EXPECT_EQ(root.FindSrcObject("Thing", 0), thing);
    EXPECT_EQ(root.FindSrcObject("thing", 0), nullptr);
    // The number is the object index to start from. Thing sits at 1, so a search from 2 misses it.
    EXPECT_EQ(root.FindSrcObject("Thing", 2), nullptr);
    EXPECT_EQ(root.FindSrcObject(VQmtNode::ClassId, "Thing", 0), nullptr);
    EXPECT_EQ(root.FindSrcProperty("Plain"), plain);

    // Asking again reuses the filtered view of the point.
    VQmtConnectionPoint* point = root.GetPropertyHandle().GetConnectionPoint();
    const int views = point->GetSubConnectCount();
    root.GetSrcObjectCount();
    root.GetSrcObjectCount();
    EXPECT_EQ(point->GetSubConnectCount(), views);

    // The false result does not mean that nothing happened: both objects are gone and the property
    // stays connected.
    EXPECT_FALSE(root.DisconnectAllSrcObject());
    EXPECT_EQ(root.GetSrcCount(), 1);
    EXPECT_EQ(root.GetSrc(0), plain);
    EXPECT_FALSE(root.DisconnectAllSrc());
    EXPECT_EQ(root.GetSrcCount(), 0);
}

} // namespace
