#pragma once

#include "api/HDagPath.h"
#include "api/HObject.h"
#include "api/HStatus.h"

class QmtHoxaImport;
class VQmtNode;
class VQmtPath;
class VQmtProperty;
class VQmtScene;

// Finds, for a merge import, the read nodes that stand for nodes already in
// the host scene. Each host DAG node is matched to the read node of the
// same name and namespace; where several read nodes share the name, the
// one whose ancestors bear the host node's ancestors' names wins. A match
// records the host path on the read node, marks it merged, keeps the host
// shape of a camera or light, and resolves which host attributes stand for
// its user properties. A host node without a match is left alone; nothing
// is deleted. The plug-in's manager keeps one matcher, made and destroyed
// around one import.
class QmtHoxaMergeNodeMatcher
{
public:
    void SetOwner(QmtHoxaImport* owner) { mOwner = owner; }
    QmtHoxaImport* GetOwner() const { return mOwner; }

    // Matches the nodes below root (the read scene's root as a rule) to
    // the host's DAG nodes of the type filter (an HFn::Type; 0 any). In add
    // mode nothing is written. Always succeeds.
    HStatus Apply(VQmtScene* scene, VQmtNode* root, int hostNodeType, bool addMode);

    // Whether some instance path of the host node that path ends at has
    // ancestors of the read node's ancestors' names.
    bool FindPathEquivalent(VQmtNode* node, HDagPath& path);
    // Compares the ancestors' names of a read path and a host path of the
    // same depth (the host names cut after their last ':'); a read chain
    // topped by the scene's root ("RootNode", with or without its
    // "Model::" prefix) is compared below it only.
    bool ComparePath(VQmtPath& readPath, HDagPath hostPath);
    // Records, for each user property of a matched node, the host attribute
    // of its transform that stands for it: the label with blanks as '_',
    // or else that name followed by 1 to 10; only with compatible types.
    void ResolveUserPropertyNames(VQmtNode* node);
    bool UserPropertyTypesMatch(VQmtProperty* property, HObject& attribute);

private:
    QmtHoxaImport* mOwner = nullptr;
};
