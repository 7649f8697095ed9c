#pragma once

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HSelectionList.h"

// Function set of sets: members (DAG paths with optional components, or
// nodes) and a restriction on what may be a member.
class HObjectArray;

class HFnSet : public HFnDependencyNode
{
public:
    enum Restriction
    {
        kNone = 0,
        kVerticesOnly = 1,
        kEdgesOnly = 2,
        kFacetsOnly = 3,
        kEditPointsOnly = 4,
        kRenderableOnly = 5
    };

    HFnSet() = default;
    explicit HFnSet(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    // A new set holding the members; with kRenderableOnly it is a shading
    // group.
    HObject create(const HSelectionList& members, Restriction restriction = kNone, bool isLayer = false,
                   HStatus* status = nullptr);
    HStatus addMember(const HObject& node);
    HStatus addMember(const HDagPath& path, const HObject& component = HObject::kNullObj);
    HStatus addMembers(const HSelectionList& list);
    HStatus removeMember(const HObject& node);
    HStatus removeMember(const HDagPath& path, const HObject& component = HObject::kNullObj);
    HStatus removeMembers(const HSelectionList& list);
    HStatus clear();
    // The members; with flatten, members that are sets give their members.
    HStatus getMembers(HSelectionList& members, bool flatten) const;
    bool isMember(const HObject& node, HStatus* status = nullptr) const;
    bool isMember(const HDagPath& path, HStatus* status = nullptr) const;
    Restriction restriction(HStatus* status = nullptr) const;
    // Members of this set that are also members of the other set.
    HStatus getIntersection(const HObject& otherSet, HSelectionList& result) const;
    bool intersectsWith(const HObject& otherSet, HStatus* status = nullptr) const;
    // The living sets that hold a member going through the node (the node
    // with any component, a path through it, a plug of it), directly or
    // through sets they hold (down to 64 levels, as the flattened members
    // go), each once, nearest first. The scene keeps the holders of every
    // node, so this looks at no other set.
    static HStatus setsHolding(const HObject& node, HObjectArray& sets);
    HString annotation(HStatus* status = nullptr) const;
    HStatus setAnnotation(const HString& text);
};
