/*
 * Records where a node sits in its hierarchy as a list of child indices from the root down, and
 * finds the nodes along that way again by following the indices. Set builds the list once; lookups
 * by depth walk the live tree, so they give what the children are at the time of the call.
 */
#include "scene/graph/VQmtPath.h"

#include "scene/graph/VQmtNode.h"

VQmtPath::VQmtPath() : mNode(nullptr), mRoot(nullptr) {}

VQmtPath::VQmtPath(VQmtNode* node) : VQmtPath()
{
    Set(node);
}

VQmtPath::VQmtPath(const VQmtPath& other) : VQmtPath()
{
    Set(other);
}

VQmtPath::~VQmtPath()
{
    mChildIndices.Clear();
}

void VQmtPath::Set(VQmtNode* node)
{
    mNode = node;
    mRoot = nullptr;
    mChildIndices.Clear();
    VQmtNode* current = node;
    while (current != nullptr) {
        VQmtNode* parent = current->GetParent();
        if (parent == nullptr) {
            mRoot = current;
            break;
        }
        int index = 0;
        const int count = parent->GetChildCount(false);
        // An only child keeps index 0 without a search.
        if (count >= 2) {
            for (int j = 0; j < count; ++j) {
                if (parent->GetChild(j) == current) {
                    index = j;
                    break;
                }
            }
        }
        // The climb goes from node to root, so inserting at the front leaves the list root first.
        // For the only child of a root's second child, 0 goes in first, then 1 before it: {1, 0}.
        mChildIndices.InsertAt(0, index);
        current = parent;
    }
}

void VQmtPath::Set(const VQmtPath& other)
{
    // Without this check, Clear would empty the very list that is about to be copied.
    if (&other == this) {
        return;
    }
    mNode = other.mNode;
    mRoot = other.mRoot;
    mChildIndices.Clear();
    for (int i = 0; i < other.mChildIndices.GetCount(); ++i) {
        mChildIndices.Add(other.mChildIndices.GetAt(i));
    }
}

VQmtPath& VQmtPath::operator=(const VQmtPath& other)
{
    Set(other);
    return *this;
}

VQmtNode* VQmtPath::GetNode() const
{
    return mNode;
}

VQmtNode* VQmtPath::GetRootNode() const
{
    return mRoot;
}

int VQmtPath::GetParentCount() const
{
    return mChildIndices.GetCount();
}

VQmtNode* VQmtPath::GetParentNode(int depth) const
{
    // Depth 0 is the root and depth GetParentCount() the node itself, hence > and not >=.
    if (depth < 0 || depth > GetParentCount()) {
        return nullptr;
    }
    VQmtNode* node = mRoot;
    for (int i = 0; i < depth && node != nullptr; ++i) {
        node = node->GetChild(mChildIndices.GetAt(i));
    }
    return node;
}

VQmtNode* VQmtPath::operator[](int depth) const
{
    return GetParentNode(depth);
}

const char* VQmtPath::GetParentNodeName(int depth) const
{
    const VQmtNode* node = GetParentNode(depth);
    return node != nullptr ? node->GetName() : "";
}

bool VQmtPath::operator==(const VQmtPath& other) const
{
    // Only the indices count, not the root or node pointers, so the paths of two different roots,
    // both without indices, are equal.
    const int count = GetParentCount();
    if (count != other.GetParentCount()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (mChildIndices.GetAt(i) != other.mChildIndices.GetAt(i)) {
            return false;
        }
    }
    return true;
}
