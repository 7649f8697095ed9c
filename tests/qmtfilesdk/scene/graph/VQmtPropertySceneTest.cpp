#include "object/VQmtConnectEvent.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtTypedProperty.h"
#include "object/queries/VQmtCriteria.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// An object that records what its properties and connections tell it and
// refuses what it is told to refuse.
class RecordingObject : public VQmtObject
{
    QMT_OBJECT_DECLARE(RecordingObject, VQmtObject)

public:
    bool ConnecNotify(const VQmtConnectEvent& event) override
    {
        log.push_back(std::string(GetName()) + ":" + std::to_string(event.GetType()) + "/" +
                      std::to_string(event.GetDirection()));
        VQmtObject::ConnecNotify(event);
        return event.GetType() != refuseConnectKind;
    }
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override
    {
        notifications.push_back(type);
        VQmtObject::PropertyNotify(type, property);
        return type != refuseNotify;
    }
    void PropertyAdded(VQmtProperty* property) override { added.push_back(property->GetName().Buffer()); }
    void PropertyRemoved(VQmtProperty* property) override
    {
        removed.push_back(property->GetName().Buffer());
        connectionsAtRemoval = property->GetSrcCount() + property->GetDstCount();
    }

    std::vector<std::string> log;
    std::vector<int> notifications;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    int connectionsAtRemoval = -1;
    int refuseConnectKind = -1;
    int refuseNotify = -1;

protected:
    RecordingObject(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}
};
QMT_OBJECT_IMPLEMENT(RecordingObject)

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class PropertyTest : public ::testing::Test
{
protected:
    PropertyTest() : mManager(VQmtSdkManager::Create())
    {
        RecordingObject::ClassId = mManager->Internal_RegisterQmtClass(
            "RecordingObject", VQmtObject::ClassId, RecordingObject::SdkManagerCreate, nullptr, nullptr);
    }

    RecordingObject* Make(const char* name) { return RecordingObject::Create(mManager.get(), name); }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
};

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
    EXPECT_EQ(root.GetSrcObject(5), nullptr);
    EXPECT_EQ(root.GetSrcProperty(0), plain);
    EXPECT_EQ(root.GetSrcObjectCount(VQmtNode::ClassId), 1);
    EXPECT_EQ(root.GetSrcObject(VQmtNode::ClassId, 0), node);
    EXPECT_EQ(root.GetSrcCount(VQmtCriteria::ObjectType(VQmtNode::ClassId)), 1);
    EXPECT_EQ(root.GetSrcObjectCount(VQmtCriteria::ObjectType(RecordingObject::ClassId)), 1);
    EXPECT_EQ(node->GetRootProperty().GetDstObject(0), holder);

    EXPECT_EQ(root.FindSrcObject("Thing", 0), thing);
    EXPECT_EQ(root.FindSrcObject("thing", 0), nullptr);
    EXPECT_EQ(root.FindSrcObject("Thing", 2), nullptr);
    EXPECT_EQ(root.FindSrcObject(VQmtNode::ClassId, "Thing", 0), nullptr);
    EXPECT_EQ(root.FindSrcProperty("Plain"), plain);

    // Asking again reuses the filtered view of the point.
    VQmtConnectionPoint* point = root.GetPropertyHandle().GetConnectionPoint();
    const int views = point->GetSubConnectCount();
    root.GetSrcObjectCount();
    root.GetSrcObjectCount();
    EXPECT_EQ(point->GetSubConnectCount(), views);

    EXPECT_FALSE(root.DisconnectAllSrcObject());
    EXPECT_EQ(root.GetSrcCount(), 1);
    EXPECT_EQ(root.GetSrc(0), plain);
    EXPECT_FALSE(root.DisconnectAllSrc());
    EXPECT_EQ(root.GetSrcCount(), 0);
}

} // namespace
