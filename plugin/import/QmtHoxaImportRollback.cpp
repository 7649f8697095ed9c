#include "import/QmtHoxaImportRollback.h"

#include "api/HAnimControl.h"
#include "api/HGlobal.h"
#include "api/HItDependencyNodes.h"

#include <new>
#include <vector>

QmtHoxaImportRollback::QmtHoxaImportRollback()
{
    // Without a record nothing is given back: a failure to record is no
    // reason to stop the import.
    try {
        for (HItDependencyNodes nodes; !nodes.isDone(); nodes.next())
            mNodes.insert(nodes.thisNode().impl().get());
        mMinTime = HAnimControl::minTime();
        mMaxTime = HAnimControl::maxTime();
        mCurrentTime = HAnimControl::currentTime();
        mRecorded = true;
    } catch (const std::bad_alloc&) {
        mNodes.clear();
    }
}

size_t QmtHoxaImportRollback::Restore()
{
    if (!mRecorded)
        return 0;
    mRecorded = false;
    std::vector<HObject> made;
    for (HItDependencyNodes nodes; !nodes.isDone(); nodes.next()) {
        const HObject node = nodes.thisNode();
        if (mNodes.count(node.impl().get()) == 0)
            made.push_back(node);
    }
    // Newest first: a shape goes before the transform above it, so each
    // node is deleted on its own and none is counted twice.
    size_t deleted = 0;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (HGlobal::deleteNode(*it))
            ++deleted;
    }
    HAnimControl::setMinMaxTime(mMinTime, mMaxTime);
    HAnimControl::setCurrentTime(mCurrentTime);
    return deleted;
}
