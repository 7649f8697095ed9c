#pragma once

#include "object/kQmtClassId.h"

class VQmtObject;
class VQmtScene;
class VQmtSdkManager;

// The kinds of objects that the manager lists apart from the others (besides
// documents, which the object model knows): their classes belong to the
// scene and IO layers, which tell the manager how to recognise them.
enum EQmtSdkManagerListedKind
{
    eQmtListedImageConverter = 0,
    eQmtListedNode = 1,
    eQmtListedTexture = 2,
    eQmtListedCluster = 3,
    eQmtListedScene = 4,
    eQmtListedSurfaceMaterial = 5,
    eQmtListedKindCount = 6,
};

// One listed kind: the static id slot of its class (read each time an object
// is listed, as class start-up fills it and release resets it), and the
// conversion of a listed object to the class its typed getter answers.
struct VQmtSdkManagerListedKind
{
    const kQmtClassId* mClassId;
    void* (*mCast)(VQmtObject* object);
};

// The listed kind of class T (a class of the object model with a static
// ClassId); the layer that owns T builds its entry with it.
template <class T>
void* VQmtSdkManager_ListedObjectAs(VQmtObject* object)
{
    return static_cast<T*>(object);
}

template <class T>
constexpr VQmtSdkManagerListedKind VQmtSdkManager_ListedKindOf()
{
    return {&T::ClassId, &VQmtSdkManager_ListedObjectAs<T>};
}

// What the manager needs of the layers above the object model that is not
// owned per manager: the listed kinds, the rule of which sources an object
// may take along when it is destroyed, and the bind poses of a scene. The
// layers above install one table when the program starts: the scene its own,
// which leaves the image converter kind empty, and the IO the scene's table
// extended with that kind. Without a table the kind lists stay empty, no
// source may be destroyed with its object and a scene has no bind pose.
struct VQmtSdkManagerHooks
{
    VQmtSdkManagerListedKind mListedKinds[eQmtListedKindCount];
    bool (*mCanDestroySrcObject)(VQmtObject* object, VQmtObject* source, bool recursive);
    int (*mGetBindPoseCount)(VQmtScene* scene);
    void (*mCreateMissingBindPoses)(VQmtSdkManager& manager, VQmtScene* scene);
};

// The table must outlive every manager; null uninstalls it. Answers the
// table installed before.
const VQmtSdkManagerHooks* VQmtSdkManager_InstallHooks(const VQmtSdkManagerHooks* hooks);
const VQmtSdkManagerHooks* VQmtSdkManager_GetHooks();
