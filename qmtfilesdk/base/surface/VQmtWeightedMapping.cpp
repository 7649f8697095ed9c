#include "base/surface/VQmtWeightedMapping.h"

#include <cmath>
#include <new>

VQmtWeightedMapping::VQmtWeightedMapping(int sourceCount, int destinationCount)
{
    Reset(sourceCount, destinationCount);
}

VQmtWeightedMapping::~VQmtWeightedMapping()
{
    Clear();
}

void VQmtWeightedMapping::Reset(int sourceCount, int destinationCount)
{
    Clear();
    int const counts[2] = {sourceCount, destinationCount};
    for (int set = 0; set < 2; ++set)
    {
        for (int i = 0; i < counts[set]; ++i)
        {
            RelationList* list = new (std::nothrow) RelationList();
            if (list == nullptr || mSets[set].Add(list) < 0)
            {
                delete list;
                return;
            }
        }
    }
}

void VQmtWeightedMapping::Clear()
{
    for (int set = 0; set < 2; ++set)
    {
        for (int i = mSets[set].GetCount() - 1; i >= 0; --i)
        {
            delete mSets[set][i];
        }
        mSets[set].Clear();
    }
}

void VQmtWeightedMapping::Add(int source, int destination, double weight)
{
    if (source < 0 || destination < 0 || source >= mSets[eSOURCE].GetCount() ||
        destination >= mSets[eDESTINATION].GetCount())
    {
        return;
    }
    mSets[eSOURCE][source]->Add(Relation{destination, weight});
    mSets[eDESTINATION][destination]->Add(Relation{source, weight});
}

int VQmtWeightedMapping::GetElementCount(ESet set) const
{
    return mSets[set].GetCount();
}

int VQmtWeightedMapping::GetRelationCount(ESet set, int element) const
{
    return mSets[set][element]->GetCount();
}

VQmtWeightedMapping::Relation& VQmtWeightedMapping::GetRelation(ESet set, int element, int position) const
{
    return (*mSets[set][element])[position];
}

double VQmtWeightedMapping::GetRelationSum(ESet set, int element, bool absoluteValues) const
{
    RelationList const& list = *mSets[set][element];
    double sum = 0.0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        sum += absoluteValues ? std::fabs(list[i].mWeight) : list[i].mWeight;
    }
    return sum;
}
