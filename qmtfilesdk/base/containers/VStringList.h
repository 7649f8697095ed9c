#pragma once

#include "base/containers/VStringListItem.h"
#include "base/containers/VStringListTemplate.h"

// The library's list of texts, each with a caller-chosen reference value.
// Copies make new items, so two lists never share one.
class VStringList : public VStringListTemplate<VStringListItem>
{
public:
    VStringList() {}
    VStringList(const VStringList& other);
    ~VStringList() override;

    VStringList& operator=(const VStringList& other);

    // Clears this list, then adds a copy of each of other's items in order.
    void CopyFrom(const VStringList* other);
};
