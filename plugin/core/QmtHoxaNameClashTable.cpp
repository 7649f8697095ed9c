#include "core/QmtHoxaNameClashTable.h"

#include "api/HFnDagNode.h"
#include "api/HItDag.h"
#include "core/QmtHoxaDagPathSortedArray.h"

QmtHoxaNameClashTable::Clash::~Clash()
{
    for (int i = mPaths.GetCount() - 1; i >= 0; --i)
        delete mPaths.GetAt(i);
}

QmtHoxaNameClashTable::QmtHoxaNameClashTable(HFn::Type filter)
{
    QmtHoxaDagPathSortedArray met;
    HStatus status;
    for (HItDag walk(HItDag::kDepthFirst, filter, &status); status && !walk.isDone(); walk.next()) {
        HDagPath path;
        walk.getPath(path);
        const HString name = HFnDagNode(path).name();
        if (Clash* clash = Find(name.asChar())) {
            clash->mPaths.Add(new HDagPath(path));
        } else if (HDagPath* earlier = met.Find(name.asChar())) {
            Clash* opened = new Clash;
            opened->mName = name.asChar();
            opened->mPaths.Add(new HDagPath(path));
            opened->mPaths.Add(new HDagPath(*earlier));
            Add(opened);
        }
        met.Add(name.asChar(), path);
    }
}

QmtHoxaNameClashTable::Clash* QmtHoxaNameClashTable::Find(const char* name) const
{
    return mClashes.FindEntry(name);
}

void QmtHoxaNameClashTable::Add(Clash* clash)
{
    mClashes.AddEntry(clash);
}
