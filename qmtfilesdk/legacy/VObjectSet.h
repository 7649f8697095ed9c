#pragma once

#include "legacy/VTBObject.h"

class VObjectList;

// A set of legacy objects whose members are its children (its sources). A
// class id of -1 or VPlug's means all members; another id the members of
// that class or a derived one.
class VObjectSet : public VTBObject
{
    VLEGACY_CLASS_IDENTITY()

public:
    VObjectSet() {}
    ~VObjectSet() override;

    void Destroy(int pFlags) override;
    void SystemAttach() override;
    void SystemDetach() override;

    void AddObjectList(VObjectList& pList);
    void ListObjects(VObjectList& pOut, int pClassId);
    void ListObjectsOfExactClassId(VObjectList& pOut, int pClassId);
    void Remove(int pClassId);
    void Clear() { Remove(-1); }
    void RemoveExactClassId(int pClassId);
};
