#pragma once

#include "object/VQmtSdkManager.h"

class HDagPath;
class QmtHoxaMergeNodeMatcher;
class QmtHoxaNode;

// The plug-in's object manager, one per process. Its allocation makes the
// library create every scene node as a QmtHoxaNode. It records whether the
// transfer in progress imports or exports, finds the node that stands for a
// host DAG path, and clears everything but the option tree and the options
// dialog's definitions between transfers.
class QmtHoxaSdkManager : public VQmtSdkManager
{
public:
    enum EMode
    {
        eExport = 0,
        eImport = 1,
    };

    // Does nothing when the manager exists.
    static void AllocateHoxaSdkManager();
    // Destroys the manager with every library object left; nothing when none.
    static void FreeHoxaSdkManager();
    // Both null when the manager is not allocated.
    static QmtHoxaSdkManager* HoxaSdkManagerPtr();
    static QmtHoxaSdkManager* HoxaSdkManagerRef();

    void SetEMode(EMode mode) { mEMode = mode; }
    EMode GetEMode() const { return mEMode; }

    // A new node bound to path (none when path is null).
    QmtHoxaNode* CreateQmtHoxaNode(const char* name, const HDagPath* path);
    // The first node of the scene, in connection order, whose DAG path
    // equals path; null for a null scene or when none matches.
    QmtHoxaNode* FindQmtHoxaNodeFromDagPath(VQmtScene* scene, const HDagPath& path);

    // Destroys every object except the option tree and the options dialog's
    // definitions (objects whose class is exactly one of those kept).
    void Reset();

    // The manager's one merge-node matcher, made on first use.
    QmtHoxaMergeNodeMatcher* CreateQmtHoxaMergeNodeMatcher();
    // Deletes the matcher and forgets it; false when it is not the
    // manager's matcher (or there is none).
    bool DestroyQmtHoxaMergeNodeMatcher(QmtHoxaMergeNodeMatcher* matcher);

protected:
    QmtHoxaSdkManager();
    ~QmtHoxaSdkManager() override;

private:
    // The classes whose objects Reset keeps, looked up once.
    void FindKeptClasses();

    EMode mEMode = eExport;
    VArrayTemplate<kQmtClassId> mKeptClasses;
    QmtHoxaMergeNodeMatcher* mMergeNodeMatcher = nullptr;
    static QmtHoxaSdkManager* oneQmtHoxaSdkManager;
};
