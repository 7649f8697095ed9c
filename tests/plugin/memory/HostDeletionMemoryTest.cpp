// Deleting a node without children allocates nothing: an export that ran out of memory takes
// what it put in the host's scene (its default material, its shading group)
// out again, and that must not need the memory that ran out. The name
// bookkeeping included: a deleted name gives its number back to the counts
// of its stem.

#include "../../qmtfilesdk/vqmtio/fieldstream/FailingAllocations.h"

#include "host/HostNode.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qmttest::FailingAllocations;

std::shared_ptr<hoxa::HostNode> Named(const std::string& name)
{
    const std::vector<hoxa::HostNode*> nodes = hoxa::HostSession::instance().scene().named(name);
    if (nodes.size() != 1)
        return nullptr;
    return std::static_pointer_cast<hoxa::HostNode>(nodes[0]->shared_from_this());
}

} // namespace

TEST(HostDeletionMemory, DeletingANodeWithoutChildrenAllocatesNothing)
{
    using hoxa::HoxaTestHost;
    // Stems longer than a string holds without memory of its own, each name
    // taken twice so that the scene counts numbers for the stem: at the top
    // of the hierarchy, under a parent, outside the hierarchy; and the first
    // of a stem, whose number is none; the parent last, once its children
    // are gone.
    HoxaTestHost::reset();
    HoxaTestHost::createNode("transform", "A_Group_Of_Long_Name");
    for (int copy = 0; copy < 2; ++copy) {
        HoxaTestHost::createNode("transform", "Default_Material_Top");
        HoxaTestHost::createNode("transform", "Default_Material_Below", "A_Group_Of_Long_Name");
        HoxaTestHost::createNode("lambert", "Default_Material");
    }
    struct Case
    {
        const char* name;
    } cases[] = {
        {"Default_Material_Top1"}, {"Default_Material_Below1"}, {"Default_Material1"},
        {"Default_Material_Top"},  {"Default_Material"},        {"Default_Material_Below"},
        {"A_Group_Of_Long_Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<hoxa::HostNode> node = Named(c.name);
        ASSERT_NE(nullptr, node);
        FailingAllocations::Arm(0, FailingAllocations::eNew | FailingAllocations::eHooks);
        const bool deleted = hoxa::HostSession::instance().scene().deleteNode(node);
        const unsigned long allocations = FailingAllocations::Disarm();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(0u, allocations);
        EXPECT_EQ(nullptr, Named(c.name));
    }
    // The numbers freed are taken again.
    HoxaTestHost::createNode("transform", "Default_Material_Top");
    HoxaTestHost::createNode("lambert", "Default_Material");
    EXPECT_NE(nullptr, Named("Default_Material_Top"));
    EXPECT_NE(nullptr, Named("Default_Material"));
    HoxaTestHost::reset();
}
