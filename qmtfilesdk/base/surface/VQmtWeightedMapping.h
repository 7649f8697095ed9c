#pragma once

#include "base/containers/VArrayTemplate.h"

// Weighted many-to-many relation between a source set and a destination set
// of elements. Every relation is stored twice: (destination, weight) in the
// list of its source element and (source, weight) in the list of its
// destination element, in the order the relations were added.
class VQmtWeightedMapping
{
public:
    enum ESet
    {
        eSOURCE = 0,
        eDESTINATION = 1
    };

    struct Relation
    {
        int mIndex;
        double mWeight;
    };

    VQmtWeightedMapping(int sourceCount, int destinationCount);
    ~VQmtWeightedMapping();

    // Clear, then sourceCount and destinationCount elements without relations.
    void Reset(int sourceCount, int destinationCount);
    // Deletes every element's relation list; both sets end with no elements.
    void Clear();

    // Appends (destination, weight) to the source element and (source, weight)
    // to the destination element. A repeated pair becomes a second relation.
    // Indices outside the element counts are ignored.
    void Add(int source, int destination, double weight);

    int GetElementCount(ESet set) const;
    int GetRelationCount(ESet set, int element) const;
    Relation& GetRelation(ESet set, int element, int position) const;
    // Sum of the element's weights (of their absolute values when asked);
    // 0.0 for an element without relations.
    double GetRelationSum(ESet set, int element, bool absoluteValues) const;

private:
    typedef VArrayTemplate<Relation> RelationList;

    VQmtWeightedMapping(VQmtWeightedMapping const&) = delete;
    VQmtWeightedMapping& operator=(VQmtWeightedMapping const&) = delete;

    VArrayTemplate<RelationList*> mSets[2];
};
