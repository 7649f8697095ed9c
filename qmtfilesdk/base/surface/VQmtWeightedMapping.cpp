/*
 * Keeps two arrays of heap-allocated relation lists, one array per side. The object owns the
 * lists: Reset and assignment allocate them, Clear deletes them. Add writes a relation on both
 * sides, and Normalize carries each new weight across by searching the other side for the way
 * back. Element arguments go through List, whose null the callers turn into a count of 0, a sum of
 * 0.0, a placeholder relation or no change.
 */
#include "base/surface/VQmtWeightedMapping.h"
#include "base/core/QmtSdkMemory.h"

#include <cmath>
#include <new>

VQmtWeightedMapping::VQmtWeightedMapping(int sourceCount, int destinationCount) : mNoRelation{-1, 0.0}
{
    Reset(sourceCount, destinationCount);
}

VQmtWeightedMapping::VQmtWeightedMapping(const VQmtWeightedMapping& other) : mNoRelation{-1, 0.0}
{
    *this = other;
}

VQmtWeightedMapping& VQmtWeightedMapping::operator=(const VQmtWeightedMapping& other)
{
    // Clear below would delete the very lists that are about to be copied, so self-assignment has
    // to leave first.
    if (&other == this) {
        return *this;
    }
    Clear();
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < other.mSets[set].GetCount(); ++i) {
            RelationList* list = new (std::nothrow) RelationList(*other.mSets[set][i]);
            if (list == nullptr)
                QmtSdkNoteAllocationFailure();
            // The set holds a list only once Add has returned a position, so one that was not
            // taken is deleted here; delete on null does nothing. The result is then an empty
            // mapping, not half a copy.
            if (list == nullptr || mSets[set].Add(list) < 0) {
                delete list;
                Clear();
                return *this;
            }
        }
    }
    return *this;
}

VQmtWeightedMapping::~VQmtWeightedMapping()
{
    Clear();
}

void VQmtWeightedMapping::Reset(int sourceCount, int destinationCount)
{
    Clear();
    int const counts[2] = {sourceCount, destinationCount};
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < counts[set]; ++i) {
            RelationList* list = new (std::nothrow) RelationList();
            if (list == nullptr)
                QmtSdkNoteAllocationFailure();
            // Stops at the first failure and keeps the elements made so far, so GetElementCount
            // can be lower than the count asked for.
            if (list == nullptr || mSets[set].Add(list) < 0) {
                delete list;
                return;
            }
        }
    }
}

void VQmtWeightedMapping::Clear()
{
    for (int set = 0; set < 2; ++set) {
        for (int i = mSets[set].GetCount() - 1; i >= 0; --i) {
            delete mSets[set][i];
        }
        mSets[set].Clear();
    }
}

VQmtWeightedMapping::RelationList* VQmtWeightedMapping::List(ESet set, int element) const
{
    // The set is checked before it indexes mSets, which has just two entries.
    if ((set != eSOURCE && set != eDESTINATION) || element < 0 || element >= mSets[set].GetCount()) {
        return nullptr;
    }
    return mSets[set][element];
}

void VQmtWeightedMapping::Add(int source, int destination, double weight)
{
    RelationList* sources = List(eSOURCE, source);
    RelationList* destinations = List(eDESTINATION, destination);
    if (sources == nullptr || destinations == nullptr) {
        return;
    }
    // Both sides or neither, so that every relation keeps its counterpart.
    const int at = sources->Add(Relation{destination, weight});
    if (at >= 0 && destinations->Add(Relation{source, weight}) < 0) {
        sources->RemoveAt(at);
    }
}

int VQmtWeightedMapping::GetElementCount(ESet set) const
{
    return set == eSOURCE || set == eDESTINATION ? mSets[set].GetCount() : 0;
}

int VQmtWeightedMapping::GetRelationCount(ESet set, int element) const
{
    const RelationList* list = List(set, element);
    return list != nullptr ? list->GetCount() : 0;
}

VQmtWeightedMapping::Relation& VQmtWeightedMapping::GetRelation(ESet set, int element, int position) const
{
    RelationList* list = List(set, element);
    if (list == nullptr || position < 0 || position >= list->GetCount()) {
        // Callers get a writable reference and may have changed the placeholder, so it is refilled
        // on every miss. All misses on one object share it.
        mNoRelation = Relation{-1, 0.0};
        return mNoRelation;
    }
    return (*list)[position];
}

int VQmtWeightedMapping::GetRelationIndex(ESet set, int element, int other) const
{
    const RelationList* list = List(set, element);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        if ((*list)[i].mIndex == other) {
            return i;
        }
    }
    return -1;
}

double VQmtWeightedMapping::GetRelationSum(ESet set, int element, bool absoluteValues) const
{
    const RelationList* list = List(set, element);
    double sum = 0.0;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        sum += absoluteValues ? std::fabs((*list)[i].mWeight) : (*list)[i].mWeight;
    }
    return sum;
}

void VQmtWeightedMapping::Normalize(ESet set, bool absoluteValues)
{
    if (set != eSOURCE && set != eDESTINATION) {
        return;
    }
    const ESet otherSet = set == eSOURCE ? eDESTINATION : eSOURCE;
    for (int e = 0; e < mSets[set].GetCount(); ++e) {
        RelationList& list = *mSets[set][e];
        // Taken before the loop overwrites the weights it is made of. Weights 1 and 3 sum to 4 and
        // become 0.25 and 0.75; weights 1 and -1 without absoluteValues sum to 0 and both become
        // 0.0.
        const double sum = GetRelationSum(set, e, absoluteValues);
        for (int r = 0; r < list.GetCount(); ++r) {
            double weight = sum == 0.0 ? 0.0 : list[r].mWeight / sum;
            if (absoluteValues) {
                weight = std::fabs(weight);
            }
            list[r].mWeight = weight;
            const int counterpart = GetRelationIndex(otherSet, list[r].mIndex, e);
            if (counterpart >= 0) {
                (*mSets[otherSet][list[r].mIndex])[counterpart].mWeight = weight;
            }
        }
    }
}
