#include "core/QmtHoxaMergeNodeMatcher.h"

#include "core/QmtHoxaNode.h"

#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HItDag.h"
#include "api/HObject.h"
#include "scene/graph/VQmtNode.h"

void QmtHoxaMergeNodeMatcher::Apply(VQmtScene*, VQmtNode* root, int, bool addMode)
{
    if (addMode || !root)
        return;
    HItDag walk;
    MatchChildren(root, walk.root());
}

void QmtHoxaMergeNodeMatcher::MatchChildren(VQmtNode* node, const HObject& hostParent)
{
    HFnDagNode parent(hostParent);
    const unsigned int hostCount = hostParent.isNull() ? 0 : parent.childCount();
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        QmtHoxaNode* child = static_cast<QmtHoxaNode*>(node->GetChild(i));
        const VString name = child->GetNameWithoutNameSpacePrefix();
        HObject match;
        for (unsigned int h = 0; h < hostCount && match.isNull(); ++h)
        {
            const HObject candidate = parent.child(h);
            if (HFnDagNode(candidate).name() == name.Buffer())
                match = candidate;
        }
        if (!match.isNull())
        {
            HDagPath path;
            if (HDagPath::getAPathTo(match, path))
            {
                child->SetDagPath(&path);
                child->mIsMerged = true;
            }
        }
        MatchChildren(child, match);
    }
}
