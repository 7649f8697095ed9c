#include "ObjectTestClasses.h"

#include "object/VQmtUpperClass.h"

#include <gtest/gtest.h>

namespace {

// TestChildThing stands for a class of a higher layer: nothing installs its
// conversions until the test does.
using ChildClass = VQmtUpperClass<TestChildThing, TestThing>;

TEST(VQmtUpperClassTest, AnswersNothingUntilInstalledThenConvertsBothWays)
{
    ManagerPtr manager = MakeManagerWithTestClasses();
    TestChildThing* child = TestChildThing::Create(manager.get(), "child");
    TestThing* plain = TestThing::Create(manager.get(), "plain");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(plain, nullptr);

    EXPECT_EQ(ChildClass::ToBase(child), nullptr);
    EXPECT_EQ(ChildClass::FromBase(child), nullptr);
    EXPECT_FALSE(ChildClass::GetClassId().IsValid());
    // An invalid class id selects no destination, so lookups by it find none.
    plain->GetRootProperty().ConnectDstObject(child);
    EXPECT_EQ(plain->GetRootProperty().GetDstObject(ChildClass::GetClassId(), 0), nullptr);

    ChildClass::Install(&TestChildThing::ClassId);
    EXPECT_EQ(ChildClass::ToBase(child), static_cast<TestThing*>(child));
    EXPECT_EQ(ChildClass::FromBase(child), child);
    EXPECT_EQ(ChildClass::FromBase(plain), nullptr);
    EXPECT_EQ(ChildClass::ToBase(nullptr), nullptr);
    EXPECT_EQ(ChildClass::GetClassId(), TestChildThing::ClassId);
    EXPECT_EQ(plain->GetRootProperty().GetDstObject(ChildClass::GetClassId(), 0), child);
}

} // namespace
