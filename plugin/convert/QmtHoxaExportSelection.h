#pragma once

// The closure of an exported selection: what a selected object needs to be
// rebuilt elsewhere (its ancestors, its subtree and, repeatedly, whatever
// feeds any of them, each with its own ancestors and subtree).

#include "api/HObject.h"
#include "api/HSelectionList.h"

// Grows the export list by the closure of one selected DAG node; ancestors
// added above plain transforms also go to the added-parents list.
bool AddRequiredNodesToSelection(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList);
// The object's ancestors up to (not including) the world, nearest first.
void AddParentToSelection(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList);
// The object's ancestors, the object and everything below it.
void collectSelectedNodes(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList);
// Everything upstream of the export list from position first on, each with
// its own closure. Returns the list's length when it started.
unsigned int collectHistoryNodes(HSelectionList& exportList, HSelectionList& parentsList, unsigned int first);
