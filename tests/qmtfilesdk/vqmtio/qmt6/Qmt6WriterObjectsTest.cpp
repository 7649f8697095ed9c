#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "Qmt6WriterFixture.h"

#include <string>
#include <vector>

namespace {

// The names in the order of the hierarchy's own links: a property, then its
// children (first child, then siblings), depth first.
void WalkLinks(const VQmtPropertyHandle& parent, std::vector<std::string>& names)
{
    for (VQmtPropertyHandle child = parent.GetChild(); child.Valid(); child = child.GetSibling()) {
        names.push_back(child.GetName());
        WalkLinks(child, names);
    }
}

std::vector<std::string> Names(const std::vector<VQmtProperty>& properties)
{
    std::vector<std::string> names;
    for (const VQmtProperty& property : properties)
        names.push_back(property.GetPropertyHandle().GetName());
    return names;
}

using PropertyHierarchyTest = Qmt6WriterFixture;

// Properties nested under others and added out of their tree's order come
// out as the hierarchy's links order them, from the root and from a
// property inside it; a leaf has nothing below it.
TEST_F(PropertyHierarchyTest, FollowsTheHierarchyDepthFirstInSiblingOrder)
{
    VQmtNode* node = AddNode("Holder");
    const VQmtProperty root = node->GetRootProperty();
    VQmtProperty outer = VQmtProperty::Create(root, "Outer", DTDouble3, "");
    VQmtProperty first = VQmtProperty::Create(outer, "First", DTDouble, "");
    VQmtProperty::Create(root, "After", DTDouble, "");
    VQmtProperty::Create(first, "Deep", DTBool, "");
    const VQmtProperty leaf = VQmtProperty::Create(outer, "Second", DTInteger, "");
    VQmtProperty::Create(first, "Deeper", DTBool, "");

    for (const VQmtProperty& top : {root, outer, first, leaf}) {
        SCOPED_TRACE(top.GetPropertyHandle().GetName());
        std::vector<std::string> expected;
        WalkLinks(top.GetPropertyHandle(), expected);
        EXPECT_EQ(expected, Names(qmt6::PropertyHierarchy(top)));
    }
    const std::vector<std::string> inner = Names(qmt6::PropertyHierarchy(outer));
    EXPECT_EQ((std::vector<std::string>{"First", "Deep", "Deeper", "Second"}), inner);
    EXPECT_TRUE(qmt6::PropertyHierarchy(leaf).empty());
    EXPECT_TRUE(qmt6::PropertyHierarchy(VQmtProperty()).empty());
}

} // namespace
