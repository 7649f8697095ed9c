#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

// What a file holds, as (item name, count) pairs, for example the number of
// models or materials. The base list only stores and copies pairs: adding
// one goes through AddItem, which the readers' own list implements.
class VQmtStatistics
{
public:
    VQmtStatistics();
    virtual ~VQmtStatistics();

    VQmtStatistics(const VQmtStatistics&) = delete;
    // Copies every pair of other, in order, without going through AddItem.
    VQmtStatistics& operator=(const VQmtStatistics& other);

    // The base list adds nothing and answers false.
    virtual bool AddItem(VString& name, int count);

    int GetNbItems() const;
    // False for an index outside the list; the outputs are then untouched.
    bool GetItemPair(int index, VString& name, int& count) const;
    void Reset();

protected:
    void AppendPair(const VString& name, int count);

private:
    VArrayTemplate<VString*> mItemNames;
    VArrayTemplate<int> mItemCounts;
};
