#include "base/containers/VQmtIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A small property tree standing in for an object's properties: handles are
// indexes into a depth-first list, -1 being invalid.
struct Tree
{
    std::vector<std::string> names; // depth-first order, root first
};

struct Handle
{
    const Tree* tree = nullptr;
    int index = -1;
    // Index 0 is the root, so the first descendant is 1, or -1 if the root is alone.
    Handle GetFirstDescendent() const { return Handle{tree, tree->names.size() > 1 ? 1 : -1}; }
    Handle GetNextDescendent(const Handle& after) const
    {
        // In a depth-first list the next descendant is simply the next index, and running off the
        // end gives the invalid -1.
        const int next = after.index + 1;
        return Handle{tree, next < static_cast<int>(tree->names.size()) ? next : -1};
    }
};

struct Property
{
    Property() {}
    explicit Property(const Handle& handle) : mHandle(handle) {}
    bool IsValid() const { return mHandle.index >= 0; }
    const Handle& GetPropertyHandle() const { return mHandle; }
    // Needs a valid handle, as index -1 would read outside the list.
    std::string GetName() const { return mHandle.tree->names[mHandle.index]; }
    Handle mHandle;
};

struct Object
{
    Tree tree;
    // The handle points into this object's tree, so the object has to outlive its properties.
    Property GetRootProperty() const { return Property(Handle{&tree, 0}); }
};
} // namespace

TEST(VQmtIterator, WalksDescendantsDepthFirst)
{
    Object object;
    object.tree.names = {"root", "Lcl Translation", "X", "Y", "Visibility"};
    VQmtIterator<Property, Object> it(&object);
    // There is no current property until GetFirst is called.
    EXPECT_FALSE(it.GetCurrent().IsValid());
    std::vector<std::string> seen;
    for (Property p = it.GetFirst(); p.IsValid(); p = it.GetNext())
        seen.push_back(p.GetName());
    EXPECT_EQ((std::vector<std::string>{"Lcl Translation", "X", "Y", "Visibility"}), seen);

    Object bare;
    bare.tree.names = {"root"};
    VQmtIterator<Property, Object> none(&bare);
    EXPECT_FALSE(none.GetFirst().IsValid());
}
