#include "ObjectTestClasses.h"

#include "object/VQmtPlug.h"
#include "object/kQmtClassId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what a create function receives.
struct CreateCall
{
    std::string typeName;
    std::string subTypeName;
};
std::vector<CreateCall>& CreateCalls()
{
    static std::vector<CreateCall> calls;
    return calls;
}

VQmtPlug* RecordingCreate(VQmtSdkManager& manager, const char* name, const VQmtPlug* from, const char* type,
                          const char* subType)
{
    CreateCalls().push_back({type, subType});
    return VQmtObject::SdkManagerCreate(manager, name, from, type, subType);
}

TEST(kQmtClassId, ClassWithoutCreateFunctionUsesTheNearestAncestors)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    CreateCalls().clear();
    kQmtClassId parent =
        manager->Internal_RegisterQmtClass("ObjTestMaker", VQmtObject::ClassId, RecordingCreate, "Maker", "Sub");
    kQmtClassId child = manager->Internal_RegisterQmtClass("ObjTestMade", parent, nullptr, "Made", "MadeSub");

    VQmtPlug* plug = manager->CreateClass(child, "made");
    ASSERT_NE(plug, nullptr);
    ASSERT_EQ(CreateCalls().size(), 1u);
    EXPECT_EQ(CreateCalls()[0].typeName, "Maker");
    EXPECT_EQ(CreateCalls()[0].subTypeName, "Sub");
    EXPECT_TRUE(plug->IsRuntime(child));
    EXPECT_TRUE(plug->IsRuntime(parent));
    EXPECT_FALSE(plug->Is(child));
    EXPECT_EQ(plug->GetClassId(), VQmtObject::ClassId);
    EXPECT_TRUE(plug->IsRuntimePlug());

    // Override replaces the create function.
    manager->Internal_OverrideQmtClass(parent, nullptr);
    EXPECT_NE(manager->CreateClass(child, "made2"), nullptr);
    EXPECT_EQ(CreateCalls().size(), 1u);
}

TEST(kQmtClassId, UnregisteringAClassDestroysObjectsOfDerivedClassesToo)
{
    ManagerPtr manager = MakeManagerWithTestClasses();
    const int before = manager->GetObjectCount();
    TestThing::Create(manager.get(), "thing");
    TestChildThing::Create(manager.get(), "child");
    VQmtObject::Create(manager.get(), "plain");
    const int count = manager->GetQmtClassCount();
    EXPECT_EQ(manager->FindQmtFileClass("TestThing", "Child"), TestChildThing::ClassId);

    kQmtClassId id = TestThing::ClassId;
    manager->Internal_UnregisterQmtClass(id);
    TestThing::ClassId = kQmtClassId();
    EXPECT_EQ(manager->GetObjectCount(), before + 1);
    EXPECT_EQ(manager->GetQmtClassCount(), count - 1);
    EXPECT_FALSE(manager->FindClass("TestThing").IsValid());
    EXPECT_FALSE(manager->FindQmtFileClass("TestThing", "").IsValid());
    manager->Internal_UnregisterQmtClass(TestChildThing::ClassId);
    TestChildThing::ClassId = kQmtClassId();
}

} // namespace
