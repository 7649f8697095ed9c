#pragma once

#include "base/containers/VArrayTemplate.h"

// Weighted many-to-many relation between a source set and a destination set
// of elements. Every relation is stored twice: (destination, weight) in the
// list of its source element and (source, weight) in the list of its
// destination element, in the order the relations were added.
//
// Element indices and positions are checked: a relation naming an element
// outside its set is not added, counts and sums of an element outside its
// set are 0, and a relation outside an element's list reads as {-1, 0.0}.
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
    // A mapping with the same elements and relations, in the same order.
    VQmtWeightedMapping(const VQmtWeightedMapping& other);
    VQmtWeightedMapping& operator=(const VQmtWeightedMapping& other);
    ~VQmtWeightedMapping();

    // Clear, then sourceCount and destinationCount elements without relations.
    void Reset(int sourceCount, int destinationCount);
    // Deletes every element's relation list; both sets end with no elements.
    void Clear();

    // Appends (destination, weight) to the source element and (source, weight)
    // to the destination element. A repeated pair becomes a second relation.
    void Add(int source, int destination, double weight);

    int GetElementCount(ESet set) const;
    int GetRelationCount(ESet set, int element) const;
    Relation& GetRelation(ESet set, int element, int position) const;
    // The first position among the element's relations naming the other
    // element; -1 for none.
    int GetRelationIndex(ESet set, int element, int other) const;
    // Sum of the element's weights (of their absolute values when asked);
    // 0.0 for an element without relations.
    double GetRelationSum(ESet set, int element, bool absoluteValues) const;
    // Divides the weights of every element of the set by their sum (of
    // absolute values, the results then made positive, when asked), on both
    // sides of each relation; a zero sum gives 0.0. The counterpart of a
    // relation is the first relation of the other element naming it back.
    void Normalize(ESet set, bool absoluteValues);

private:
    typedef VArrayTemplate<Relation> RelationList;

    // The element's list, or null outside the set.
    RelationList* List(ESet set, int element) const;

    VArrayTemplate<RelationList*> mSets[2];
    mutable Relation mNoRelation;
};
