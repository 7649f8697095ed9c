#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "Qmt6WriterFixture.h"

#include <map>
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

// Whatever order the properties were made in, the walk from the root is
// the order of the hierarchy's links: made in tree order, made with a child
// of an earlier property after its subtree closed, and nested deeper than
// the walk follows in one pass.
TEST_F(PropertyHierarchyTest, AnyCreationOrderGivesTheHierarchyOrder)
{
    struct Made
    {
        const char* name;
        const char* parent; // "" for the root
    };
    const std::vector<std::vector<Made>> cases = {
        {{"A", ""}, {"A1", "A"}, {"A1x", "A1"}, {"A2", "A"}, {"B", ""}},
        {{"A", ""}, {"B", ""}, {"A1", "A"}},
        {{"A", ""}, {"A1", "A"}, {"B", ""}, {"B1", "B"}, {"A1x", "A1"}},
        {},
    };
    for (size_t i = 0; i <= cases.size(); ++i) {
        SCOPED_TRACE(i);
        VQmtNode* node = AddNode(("Holder" + std::to_string(i)).c_str());
        const VQmtProperty root = node->GetRootProperty();
        if (i < cases.size()) {
            std::map<std::string, VQmtProperty> made{{"", root}};
            for (const Made& step : cases[i])
                made[step.name] = VQmtProperty::Create(made.at(step.parent), step.name, DTDouble, "");
        } else {
            // A chain of a hundred properties, each inside the one before.
            VQmtProperty parent = root;
            for (int depth = 0; depth < 100; ++depth)
                parent = VQmtProperty::Create(parent, ("Level" + std::to_string(depth)).c_str(), DTDouble, "");
        }
        std::vector<std::string> expected;
        WalkLinks(root.GetPropertyHandle(), expected);
        EXPECT_EQ(expected, Names(qmt6::PropertyHierarchy(root)));
    }
}

} // namespace
