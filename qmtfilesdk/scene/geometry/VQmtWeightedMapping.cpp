/*
 * Stores weighted relations between source and destination elements so that they can be read from
 * either side. Each relation is entered twice, once under its source and once under its
 * destination. Reset sets the element counts and has to come before Add, which drops pairs outside
 * them.
 */
#include "scene/geometry/VQmtWeightedMapping.h"

#include <cmath>

VQmtWeightedMapping::VQmtWeightedMapping(int sourceCount, int destinationCount)
{
    Reset(sourceCount, destinationCount);
}

VQmtWeightedMapping::~VQmtWeightedMapping()
{
    Clear();
}

// Discards the existing relations; a negative count is treated as 0.
void VQmtWeightedMapping::Reset(int sourceCount, int destinationCount)
{
    Clear();
    mSets[eSOURCE].resize(sourceCount > 0 ? static_cast<size_t>(sourceCount) : 0);
    mSets[eDESTINATION].resize(destinationCount > 0 ? static_cast<size_t>(destinationCount) : 0);
}

void VQmtWeightedMapping::Clear()
{
    mSets[eSOURCE].clear();
    mSets[eDESTINATION].clear();
}

// Adding the same pair again appends a second relation instead of merging the weights.
void VQmtWeightedMapping::Add(int source, int destination, double weight)
{
    if (source < 0 || destination < 0 || static_cast<size_t>(source) >= mSets[eSOURCE].size() ||
        static_cast<size_t>(destination) >= mSets[eDESTINATION].size())
    {
        return;
    }
    mSets[eSOURCE][source].push_back(Relation{destination, weight});
    mSets[eDESTINATION][destination].push_back(Relation{source, weight});
}

int VQmtWeightedMapping::GetElementCount(ESet set) const
{
    return static_cast<int>(mSets[set].size());
}

int VQmtWeightedMapping::GetRelationCount(ESet set, int element) const
{
    return static_cast<int>(mSets[set][element].size());
}

// Indices are not checked. Changing a weight through this reference leaves the twin entry in the
// other set as it was.
VQmtWeightedMapping::Relation& VQmtWeightedMapping::GetRelation(ESet set, int element, int position)
{
    return mSets[set][element][position];
}

VQmtWeightedMapping::Relation const& VQmtWeightedMapping::GetRelation(ESet set, int element, int position) const
{
    return mSets[set][element][position];
}

// Weights 0.5 and -0.25 sum to 0.25, or to 0.75 with absolute values.
double VQmtWeightedMapping::GetRelationSum(ESet set, int element, bool absoluteValues) const
{
    double sum = 0.0;
    for (Relation const& r : mSets[set][element])
    {
        sum += absoluteValues ? std::fabs(r.mWeight) : r.mWeight;
    }
    return sum;
}
