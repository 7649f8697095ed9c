#include "api/HFn.h"
#include "host/HostComponent.h"
#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSetMembers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using hoxa::HostComponent;
using hoxa::HostSetMember;
using hoxa::HostSetMembers;

std::shared_ptr<HostComponent> Faces(std::vector<int> faces)
{
    auto component = std::make_shared<HostComponent>(HFn::kMeshPolygonComponent);
    for (int f : faces)
        component->elements.push_back({f, 0});
    return component;
}

HostSetMember Member(const std::shared_ptr<hoxa::HostNode>& node, std::shared_ptr<HostComponent> component = nullptr)
{
    HostSetMember member;
    member.path = {node};
    member.component = std::move(component);
    return member;
}

class HostSetMembersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int code = 0;
        for (const char* name : {"a", "b", "c"}) {
            mNodes.push_back(mScene.createNode("transform", nullptr, name, code));
            ASSERT_TRUE(mNodes.back());
        }
    }
    hoxa::HostScene mScene;
    std::vector<std::shared_ptr<hoxa::HostNode>> mNodes;
};

// A member is held once: the same node, or the same faces of it in another
// component object, is found and not added again; other faces, another
// kind of component or the whole node are other members.
TEST_F(HostSetMembersTest, EachThingIsHeldOnceInTheOrderAdded)
{
    HostSetMembers members;
    EXPECT_TRUE(members.add(Member(mNodes[0], Faces({1, 2}))));
    EXPECT_TRUE(members.add(Member(mNodes[1])));
    EXPECT_FALSE(members.add(Member(mNodes[0], Faces({1, 2}))));
    EXPECT_FALSE(members.add(Member(mNodes[1])));
    EXPECT_TRUE(members.add(Member(mNodes[0], Faces({1, 3}))));
    auto vertices = Faces({1, 2});
    vertices->code = HFn::kMeshVertComponent;
    EXPECT_TRUE(members.add(Member(mNodes[0], vertices)));
    EXPECT_TRUE(members.add(Member(mNodes[0])));
    ASSERT_EQ(5u, members.size());
    EXPECT_EQ(mNodes[1], members[1].path.back());
    EXPECT_TRUE(members.contains(Member(mNodes[0], Faces({1, 3}))));
    EXPECT_FALSE(members.contains(Member(mNodes[2])));
}

// The set keeps a copy of a component: changing the caller's component
// afterwards changes neither the member nor where the set finds it.
TEST_F(HostSetMembersTest, ComponentsAreCopiedIn)
{
    HostSetMembers members;
    auto faces = Faces({4});
    members.add(Member(mNodes[0], faces));
    faces->elements.push_back({5, 0});
    EXPECT_TRUE(members.contains(Member(mNodes[0], Faces({4}))));
    EXPECT_FALSE(members.contains(Member(mNodes[0], faces)));
    EXPECT_EQ(1u, std::static_pointer_cast<HostComponent>(members[0].component)->elements.size());
}

// Removing members keeps the order of the rest and finds them still; a
// removed member may be added again.
TEST_F(HostSetMembersTest, RemovalsKeepTheRestInOrderAndFindable)
{
    HostSetMembers members;
    for (int f = 0; f < 6; ++f)
        members.add(Member(mNodes[static_cast<size_t>(f % 3)], Faces({f})));
    EXPECT_TRUE(members.remove(Member(mNodes[1], Faces({1}))));
    EXPECT_FALSE(members.remove(Member(mNodes[1], Faces({1}))));
    EXPECT_EQ(2u, members.removeIf([&](const HostSetMember& m) { return m.path.back() == mNodes[2]; }));
    ASSERT_EQ(3u, members.size());
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(mNodes[i < 2 ? 0 : 1], members[i].path.back()) << i;
    EXPECT_TRUE(members.contains(Member(mNodes[1], Faces({4}))));
    EXPECT_TRUE(members.add(Member(mNodes[1], Faces({1}))));
    EXPECT_FALSE(members.add(Member(mNodes[0], Faces({3}))));
    EXPECT_EQ(4u, members.size());
}

} // namespace
