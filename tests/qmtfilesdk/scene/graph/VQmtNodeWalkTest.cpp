#include "scene/graph/VQmtNodeWalk.h"

#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

#include <string>

// The node walks in each order on one hierarchy: r with children a (with
// children c, d) and b (with child e).
TEST(VQmtNodeWalk, EachWalkGoesInItsOrder)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    auto node = [manager](const char* name) { return VQmtNode::Create(manager, name); };
    VQmtNode* r = node("r");
    VQmtNode* a = node("a");
    VQmtNode* b = node("b");
    VQmtNode* c = node("c");
    VQmtNode* d = node("d");
    VQmtNode* e = node("e");
    ASSERT_TRUE(r->AddChild(a) && r->AddChild(b) && a->AddChild(c) && a->AddChild(d) && b->AddChild(e));
    std::string names;
    auto visit = [&names](VQmtNode* each) { names += each->GetName(); };

    VQmtNodeWalk::PreOrder(r, visit);
    EXPECT_EQ(names, "racdbe");
    names.clear();
    VQmtNodeWalk::PreOrderFromLastChild(r, visit);
    EXPECT_EQ(names, "rbeadc");
    names.clear();
    VQmtNodeWalk::PostOrderFromLastChild(r, visit);
    EXPECT_EQ(names, "ebdcar");
    names.clear();
    VQmtNodeWalk::DepthFirst(
        r,
        [&names, b](VQmtNode* each) {
            names += std::string("+") + each->GetName();
            return each != b;
        },
        [&names](VQmtNode* each) { names += std::string("-") + each->GetName(); });
    EXPECT_EQ(names, "+r+a+c-c+d-d-a+b-b-r");

    // A search meets the nodes in its walk's order and asks no node after
    // the one it finds.
    auto dOrE = [&names, d, e](VQmtNode* each) {
        names += each->GetName();
        return each == d || each == e;
    };
    names.clear();
    EXPECT_EQ(VQmtNodeWalk::Find(r, dOrE), d);
    EXPECT_EQ(names, "racd");
    names.clear();
    EXPECT_EQ(VQmtNodeWalk::FindFromLastChild(r, dOrE), e);
    EXPECT_EQ(names, "rbe");
    EXPECT_EQ(VQmtNodeWalk::Find(r, [](VQmtNode*) { return false; }), nullptr);
    for (VQmtNode* each : {e, d, c, b, a, r})
        each->Destroy();
    manager->Destroy();
}
