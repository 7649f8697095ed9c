#pragma once

#include "api/HDagPath.h"
#include "api/HFn.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "core/QmtHoxaNameSortedArray.h"

// The names that several host DAG paths share, over the host's DAG walked
// depth first with a node-type filter: one record per such name, listing
// copies of the paths (owned) in the order the walk met them.
class QmtHoxaNameClashTable
{
public:
    struct Clash
    {
        Clash() = default;
        Clash(const Clash&) = delete;
        Clash& operator=(const Clash&) = delete;
        ~Clash();

        VString mName;
        VArrayTemplate<HDagPath*> mPaths;
    };

    explicit QmtHoxaNameClashTable(HFn::Type filter);

    Clash* Find(const char* name) const;
    // Takes the record.
    void Add(Clash* clash);
    int GetCount() const { return mClashes.GetCount(); }

private:
    QmtHoxaNameSortedArray<Clash> mClashes;
};
