#include "PropertyFixture.h"

QMT_OBJECT_IMPLEMENT(RecordingObject)

namespace {

TEST_F(PropertyTest, UserPropertyTypeMappings)
{
    EXPECT_STREQ(VQmtProperty::GetPropertyTypeName(VQmtProperty::eEnum), "Enum");
    EXPECT_STREQ(VQmtProperty::GetPropertyTypeName(VQmtProperty::eUnidentified), "Unidentified");
    EXPECT_EQ(VQmtProperty::GetPropertyTypeName(VQmtProperty::eMatrix), nullptr);
    EXPECT_EQ(VQmtProperty::GetPropertyTypeName(static_cast<VQmtProperty::EUserPropertyType>(8)), nullptr);
    EXPECT_EQ(EUserPropertyTypeToDataType(VQmtProperty::eMatrix), DTDouble44);
    EXPECT_EQ(EUserPropertyTypeToDataType(static_cast<VQmtProperty::EUserPropertyType>(8)), DTNone);

    struct Row
    {
        const VQmtDataType* type;
        VQmtProperty::EUserPropertyType expected;
    };
    const Row rows[] = {{&DTColor4, VQmtProperty::eColor},    {&DTColor3, VQmtProperty::eColor},
                        {&DTDouble4, VQmtProperty::eVector},  {&DTLocalTranslation, VQmtProperty::eVector},
                        {&DTFloat, VQmtProperty::eReal},      {&DTInteger, VQmtProperty::eInteger},
                        {&DTStringList, VQmtProperty::eEnum}, {&DTString, VQmtProperty::eUnidentified},
                        {&DTBool, VQmtProperty::eBool},       {&DTDouble44, VQmtProperty::eMatrix}};
    RecordingObject* object = Make("object");
    for (const Row& row : rows) {
        VQmtProperty property = VQmtProperty::Create(object, row.type->GetName(), *row.type, "");
        EXPECT_EQ(property.GetPropertyType(), row.expected) << row.type->GetName();
    }
}

TEST_F(PropertyTest, NamesAndStructure)
{
    RecordingObject* object = Make("Cube");
    VQmtProperty top = VQmtProperty::Create(object, "Top", DTCompound, "The top");
    VQmtProperty child = VQmtProperty::Create(top, "Child", DTDouble, nullptr);
    EXPECT_STREQ(object->GetRootProperty().GetName(), "Cube");
    // The name read in place is the copy's text, and follows a renamed owner.
    EXPECT_STREQ(object->GetRootProperty().GetNameText(), "Cube");
    EXPECT_STREQ(child.GetNameText(), "Child");
    EXPECT_STREQ(VQmtProperty().GetNameText(), "");
    object->SetName("Box");
    EXPECT_STREQ(object->GetRootProperty().GetNameText(), "Box");
    object->SetName("Cube");
    EXPECT_STREQ(top.GetHierarchicalName(), "Top");
    EXPECT_STREQ(child.GetHierarchicalName(), "Top|Child");
    EXPECT_STREQ(top.GetLabel(), "The top");
    EXPECT_STREQ(child.GetLabel(), "Child");
    EXPECT_EQ(object->added, (std::vector<std::string>{"Top", "Child"}));
    EXPECT_EQ(child.GetQmtObject(), object);

    EXPECT_EQ(child.GetArraySize(), 1);
    EXPECT_EQ(child.GetArrayItem(0), child);
    EXPECT_FALSE(child.GetArrayItem(1).IsValid());
    EXPECT_FALSE(child.SetArraySize(3, true));

    // With the check on, a child of the same name is found whatever its type.
    bool found = false;
    VQmtProperty again = VQmtProperty::Create(top, "Child", DTString, "", true, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(again, child);
    VQmtProperty twin = VQmtProperty::Create(top, "Child", DTString, "", false, &found);
    EXPECT_FALSE(found);
    EXPECT_NE(twin, child);
    EXPECT_FALSE(VQmtProperty::Create(static_cast<VQmtObject*>(nullptr), "x", DTBool, "").IsValid());
}

TEST_F(PropertyTest, CompareAndCopyValues)
{
    RecordingObject* object = Make("object");
    auto make = [&](const char* name, const VQmtDataType& type) {
        return VQmtProperty::Create(object, name, type, "");
    };
    VQmtProperty d1 = make("d1", DTDouble);
    VQmtProperty d2 = make("d2", DTDouble);
    VQmtProperty i1 = make("i1", DTInteger);
    VQmtProperty f1 = make("f1", DTFloat);
    VQmtProperty uv1 = make("uv1", DTDouble2);
    VQmtProperty uv2 = make("uv2", DTDouble2);
    VQmtProperty r1 = make("r1", DTReferenceObject);
    VQmtProperty s1 = make("s1", DTString);
    VQmtProperty s2 = make("s2", DTString);

    const double three = 3.0;
    const int threeInt = 3;
    d1.Set(&three, eQmtDouble);
    i1.Set(&threeInt, eQmtInteger);
    EXPECT_TRUE(d1.CompareValue(i1));
    EXPECT_FALSE(d1.CompareValue(d2));
    EXPECT_FALSE(uv1.CompareValue(uv2)); // two doubles have no comparison
    EXPECT_FALSE(r1.CompareValue(r1));
    const double nan = std::nan("");
    d2.Set(&nan, eQmtDouble, false);
    EXPECT_FALSE(d2.CompareValue(d2));

    // A value that cannot be read equals nothing and is not copied.
    object->refuseNotify = VQmtObject::eGetRequest;
    EXPECT_FALSE(s1.CompareValue(s2));
    EXPECT_FALSE(d2.CopyValue(d1));
    object->refuseNotify = -1;
    double kept = 0.0;
    d2.Get(&kept, eQmtDouble);
    EXPECT_TRUE(std::isnan(kept));

    const VString text("abc");
    s1.Set(&text, eQmtString);
    EXPECT_TRUE(s2.CopyValue(s1));
    EXPECT_TRUE(s2.CompareValue(s1));

    const float half = 0.5f;
    f1.Set(&half, eQmtFloat);
    EXPECT_FALSE(d1.CopyValue(f1)); // different data types
    double value = 0.0;
    d1.Get(&value, eQmtDouble);
    EXPECT_DOUBLE_EQ(value, 3.0);
}

TEST_F(PropertyTest, CreateAsCopyTakesDefinitionAndValueButNoChildren)
{
    RecordingObject* object = Make("object");
    VQmtProperty source = VQmtProperty::Create(object, "Mode", DTEnum, "The mode");
    source.AddEnumValue("A");
    source.AddEnumValue("B");
    source.SetLimits(0.0, 1.0);
    source.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    source.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
    source.SetUserTag(42);
    const int one = 1;
    source.Set(&one, eQmtEnum);
    VQmtProperty::Create(source, "Inner", DTBool, "");

    RecordingObject* target = Make("target");
    VQmtProperty copy = VQmtProperty::Create(target, source, false);
    EXPECT_STREQ(copy.GetName(), "Mode");
    EXPECT_STREQ(copy.GetLabel(), "The mode");
    EXPECT_EQ(copy.GetPropertyDataType(), DTEnum);
    ASSERT_EQ(copy.GetEnumCount(), 2);
    EXPECT_STREQ(copy.GetEnumValue(1), "B");
    EXPECT_TRUE(copy.HasMinLimit());
    EXPECT_DOUBLE_EQ(copy.GetMaxLimit(), 1.0);
    EXPECT_TRUE(copy.GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_FALSE(copy.GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_EQ(copy.GetUserTag(), 42);
    EXPECT_TRUE(copy.CompareValue(source));
    EXPECT_FALSE(copy.GetPropertyHandle().GetChild().Valid());
}

TEST_F(PropertyTest, StaticInitKeepsAnExistingPropertyUnlessForced)
{
    RecordingObject* object = Make("object");
    VQmtTypedProperty<double> first;
    first.StaticInit(object, "Value", DTDouble, 2.0, false, QmtPropertyFlags::eAnimatable);
    EXPECT_DOUBLE_EQ(first.Get(), 2.0);
    EXPECT_TRUE(first.GetFlag(QmtPropertyFlags::eAnimatable));

    first.Set(5.0);
    first.ModifyFlag(QmtPropertyFlags::eAnimatable, false);
    VQmtTypedProperty<double> second;
    second.StaticInit(object, "Value", DTDouble, 2.0, false, QmtPropertyFlags::eAnimatable);
    EXPECT_EQ(second, first);
    EXPECT_DOUBLE_EQ(second.Get(), 5.0);
    EXPECT_FALSE(second.GetFlag(QmtPropertyFlags::eAnimatable));

    second.StaticInit(object, "Value", DTDouble, 2.0, true, QmtPropertyFlags::eAnimatable);
    EXPECT_DOUBLE_EQ(second.Get(), 2.0);
    EXPECT_TRUE(second.GetFlag(QmtPropertyFlags::eAnimatable));

    VQmtTypedProperty<bool> flag;
    flag.StaticInit(object, "Flag", QmtPropertyFlags::eUser);
    EXPECT_EQ(flag.GetPropertyDataType(), DTBool);
    EXPECT_TRUE(flag.GetFlag(QmtPropertyFlags::eUser));
}

TEST_F(PropertyTest, SetAndGetAskTheOwner)
{
    RecordingObject* object = Make("object");
    VQmtTypedProperty<double> value;
    value.StaticInit(object, "Value", DTDouble, 1.0);
    object->notifications.clear();

    object->refuseNotify = VQmtObject::eSetRequest;
    EXPECT_FALSE(value.Set(3.0));
    EXPECT_EQ(object->notifications, std::vector<int>{0});
    object->refuseNotify = VQmtObject::eGetRequest;
    double read = -1.0;
    EXPECT_FALSE(value.Get(&read, eQmtDouble));
    EXPECT_DOUBLE_EQ(read, -1.0);
    object->refuseNotify = -1;
    EXPECT_DOUBLE_EQ(value.Get(), 1.0);

    object->notifications.clear();
    EXPECT_TRUE(value.Set(3.0));
    EXPECT_EQ(object->notifications, (std::vector<int>{0, 1}));
}

TEST_F(PropertyTest, ConnectSendsEachPhaseToBothOwnersSourceFirst)
{
    RecordingObject* source = Make("S");
    RecordingObject* destination = Make("D");
    EXPECT_TRUE(destination->GetRootProperty().ConnectSrcObject(source));
    EXPECT_EQ(source->log, std::vector<std::string>({"S:0/0", "S:1/0", "S:2/0"}));
    EXPECT_EQ(destination->log, std::vector<std::string>({"D:0/0", "D:1/0", "D:2/0"}));
    VQmtConnectionPoint* point = destination->GetRootProperty().GetPropertyHandle().GetConnectionPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetSrcType(0), 6);

    // A refusing source owner: the destination's owner hears nothing.
    RecordingObject* refusing = Make("R");
    refusing->refuseConnectKind = VQmtConnectEvent::eConnectRequest;
    destination->log.clear();
    EXPECT_FALSE(destination->GetRootProperty().ConnectSrcObject(refusing));
    EXPECT_TRUE(destination->log.empty());
    EXPECT_EQ(refusing->log, std::vector<std::string>{"R:0/0"});

    // Connection types: a missing group gets its default kind.
    struct Row
    {
        int given;
        int stored;
    };
    const Row rows[] = {{0, 6}, {1, 5}, {0x09, 0x09}, {0x12, 0x12}, {0x80, 0x86}};
    for (const Row& row : rows) {
        RecordingObject* other = Make("other");
        ASSERT_TRUE(other->GetRootProperty().ConnectDstObject(destination, row.given));
        EXPECT_EQ(point->GetSrcType(point->GetSrcCount() - 1), row.stored) << row.given;
    }

    // Disconnecting what is not connected still tells both owners.
    RecordingObject* stranger = Make("T");
    source->log.clear();
    destination->GetRootProperty().DisconnectSrcObject(stranger);
    EXPECT_EQ(stranger->log, std::vector<std::string>({"T:3/0", "T:4/0", "T:5/0"}));
    EXPECT_FALSE(destination->GetRootProperty().ConnectSrcObject(nullptr));
}

TEST_F(PropertyTest, DestroyTellsTheOwnerAfterTheConnectionsAreGone)
{
    RecordingObject* object = Make("object");
    RecordingObject* other = Make("other");
    VQmtProperty property = VQmtProperty::Create(object, "Linked", DTDouble, "");
    ASSERT_TRUE(property.ConnectSrcObject(other));
    ASSERT_TRUE(property.ConnectDstObject(other));
    EXPECT_TRUE(property.IsConnectedSrcObject(other));
    property.Destroy();
    EXPECT_EQ(object->removed, std::vector<std::string>{"Linked"});
    EXPECT_EQ(object->connectionsAtRemoval, 0);
    EXPECT_EQ(other->GetRootProperty().GetDstCount(), 0);
}

} // namespace

namespace {

TEST_F(PropertyTest, DestroyRemovesANestedPropertyWithItsDescendantsAndTheirConnections)
{
    RecordingObject* object = Make("object");
    RecordingObject* other = Make("other");
    VQmtProperty top = VQmtProperty::Create(object, "Top", DTCompound, "");
    VQmtProperty middle = VQmtProperty::Create(top, "Middle", DTCompound, "");
    VQmtProperty leaf = VQmtProperty::Create(middle, "Leaf", DTDouble, "");
    VQmtProperty sibling = VQmtProperty::Create(top, "Sibling", DTDouble, "");
    ASSERT_TRUE(middle.ConnectSrcObject(other));
    ASSERT_TRUE(leaf.ConnectDstObject(other));
    ASSERT_EQ(other->GetRootProperty().GetDstCount(), 1);
    ASSERT_EQ(other->GetRootProperty().GetSrcCount(), 1);

    auto find = [object](const char* path) {
        return VQmtProperty(object->GetRootProperty().GetPropertyHandle().Find(path, "|"));
    };
    EXPECT_TRUE(middle.Destroy());
    EXPECT_FALSE(find("Top|Middle").IsValid());
    EXPECT_FALSE(find("Top|Middle|Leaf").IsValid());
    EXPECT_EQ(find("Top|Sibling"), sibling);
    EXPECT_EQ(object->removed, std::vector<std::string>{"Middle"});
    EXPECT_EQ(object->connectionsAtRemoval, 0);
    // Both connections are gone on the other side too.
    EXPECT_EQ(other->GetRootProperty().GetDstCount(), 0);
    EXPECT_EQ(other->GetRootProperty().GetSrcCount(), 0);
    // A property of that name can be made again.
    EXPECT_TRUE(VQmtProperty::Create(top, "Middle", DTDouble, "").IsValid());
}

TEST_F(PropertyTest, DestroyDisconnectsButKeepsWhatTheObjectTakesFromItsClass)
{
    // The first object of the class builds the class default: its
    // properties move to the class and every object takes them from there.
    RecordingObject* object = Make("object");
    VQmtPropertyHandle classRoot = *mManager->GetClassDefaultPropertyHandle(RecordingObject::ClassId);
    ASSERT_TRUE(classRoot.Valid());
    VQmtPropertyHandle classProperty = classRoot.Add("FromClass", VQmtPropertyHandle(DTDouble));
    ASSERT_TRUE(classProperty.Valid());
    VQmtProperty inherited = object->FindProperty("FromClass");
    ASSERT_TRUE(inherited.IsValid());
    RecordingObject* other = Make("other");
    ASSERT_TRUE(inherited.ConnectSrcObject(other));

    // It stays, as part of the class; the object lets go of it.
    EXPECT_FALSE(inherited.Destroy());
    EXPECT_TRUE(object->FindProperty("FromClass").IsValid());
    EXPECT_TRUE(classRoot.Find("FromClass").Valid());
    EXPECT_EQ(object->removed, std::vector<std::string>{"FromClass"});
    EXPECT_FALSE(inherited.IsConnectedSrcObject(other));
}

} // namespace
