#pragma once

// The keyframer node hierarchy: a file names a node's
// parent by id, the toolkit by name. After a file is read AssignParentNames
// hangs a PARENT_NAME under each node's NODE_HDR; before a database is
// written ComputeNodeIds numbers the nodes afresh and turns the names back
// into parent ids. Both work through a process-wide scratch list (nodeList)
// that they empty before and after their work, and resolve ids and names
// through maps, so they take time linear in the number of nodes.

#include <cstdint>
#include <cstdio>

#include "vqmtio/3ds/toolkit/Database3ds.h"

// One entry of nodeList.
struct _IdNode
{
    int16_t id;       // from NODE_ID; -1 without one
    chunktag3ds tag;  // of the node chunk
    char* name;       // owned copy of the NODE_HDR name ("" without a NODE_HDR)
    char* instance;   // owned copy of an object node's INSTANCE_NAME, or null
    int16_t parentId; // from NODE_HDR; -1 without one
    _IdNode* next;
};

// The first entry of the scratch list; null when empty.
extern _IdNode* nodeList;

// True for the node tags the hierarchy works on (camera target, object,
// camera, omni light, light target, spot light; not the ambient node).
bool IsNode3ds(chunktag3ds tag);
void addToNodeList(chunk3ds* node);
void InitNodeList();
void ReleaseNodeList();
// Appends the nodes of the database's KFDATA; renumbers every entry when
// one has no id.
void ParseDb(database3ds* db);
void AssignParentNames(database3ds* db);
void ComputeNodeIds(database3ds* db);
void PrintNodeList(FILE* stream);
void PrintHierarchy(FILE* stream);
// Prints each entry at most once, so repeated ids still end.
void printNode(FILE* stream, _IdNode* entry, int depth);
