#include "core/QmtHoxaNameClashTable.h"

#include "api/HFnDagNode.h"
#include "api/HItDag.h"
#include "core/QmtHoxaDagPathSortedArray.h"

#include <memory>

namespace {

// A copy of the path added to a clash's list, given back when the list
// cannot grow for want of memory.
void AddPath(VArrayTemplate<HDagPath*>& paths, const HDagPath& path)
{
    std::unique_ptr<HDagPath> copy(new HDagPath(path));
    if (paths.Add(copy.get()) >= 0)
        copy.release();
}

} // namespace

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
            AddPath(clash->mPaths, path);
        } else if (HDagPath* earlier = met.Find(name.asChar())) {
            std::unique_ptr<Clash> opened(new Clash);
            opened->mName = name.asChar();
            AddPath(opened->mPaths, path);
            AddPath(opened->mPaths, *earlier);
            Add(opened.release());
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
