#pragma once

// The 3DS database: a whole 3DS file held as a chunk
// tree, with three cached name lists (named objects, material entries,
// keyframer nodes) above it, and the operations that delete or copy named
// objects and keyframer nodes between databases.
//
// Reading a file builds the tree from chunk headers only; payloads are read
// from the file on first use. A database therefore depends on the files its
// chunks were read from: when such a file is closed (CloseFile3ds) while a
// database still refers to it, the database first loads every payload it
// would read from that file and cuts the chunks' tie to it, so closing a
// source early never makes a chunk read another file that takes its slot.
//
// Lookups by name are indexed: each cached list keeps a hash map of its
// names (first entry of each name) and, per kind of named object (mesh,
// camera, light, spot light, omni light), the list positions of the objects
// of that kind. The object layers add the objects they put to the lists as
// they insert them, so putting and getting n objects takes time linear in n.
// A list is rebuilt from the tree only after an operation marked it dirty.
//
// Failures follow the toolkit's error convention (ErrList3ds.h).

#include <cstddef>
#include <cstdint>

#include "vqmtio/3ds/toolkit/Types3ds.h"

struct file3ds;
struct dbindex3ds;

struct database3ds
{
    chunk3ds* root;
    uint8_t namedObjectListDirty;
    uint8_t matEntryListDirty;
    uint8_t nodeTagListDirty;
    chunklist3ds* namedObjectList; // (object name, NAMED_OBJECT chunk)
    chunklist3ds* matEntryList;    // (material name, MAT_ENTRY chunk)
    chunklist3ds* nodeTagList;     // (list name of the node, node chunk)
    dbindex3ds* index;             // the name maps and kind lists of the three lists
};

enum dbtype3ds : uint32_t
{
    UnknownDb3ds = 0,
    MeshFile3ds = 1,
    ProjectFile3ds = 2,
    MaterialFile3ds = 3
};

// Lifecycle and whole files.
// A record the pointer already holds is emptied first when it is a live
// database; any other record is taken as uninitialised memory.
void InitDatabase3ds(database3ds** db);
void ReleaseDatabase3ds(database3ds** db);
// Reads the tree of a file open for reading (a tree the database held is
// released first). Roots M3DMAGIC, CMAGIC and MLIBMAGIC are read whole and
// their keyframer parent ids turned into parent names; any other root stays
// alone.
void CreateDatabase3ds(file3ds* file, database3ds* db);
// A new tree of the kind (a tree the database held is released first):
// M3DMAGIC, CMAGIC, MLIBMAGIC or a NULL_CHUNK root, stamped with release 3.
void CreateNewDatabase3ds(database3ds* db, dbtype3ds type);
dbtype3ds GetDatabaseType3ds(database3ds* db);
// Source first: the destination's tree (released first) becomes a copy of
// the source's; its lists are rebuilt on next use.
void CopyDatabase3ds(database3ds* source, database3ds* destination);
// Loads every payload and cuts every chunk's tie to its file.
void DisconnectDatabase3ds(database3ds* db);
// Stamps release 3, numbers the keyframer nodes and writes the tree from
// offset 0 of a file open for writing (any other file: nothing written,
// ERR_INVALID_ARG and ERR_WRITING_DATABASE).
void WriteDatabase3ds(file3ds* file, database3ds* db);

// Cached lists.
void UpdateNamedObjectList3ds(database3ds* db);
void FindNamedObject3ds(database3ds* db, const char* name, chunk3ds** out);
// The index-th named object (from 0) holding a chunk of the tag; for
// DL_SPOTLIGHT, an N_DIRECT_LIGHT that holds a DL_SPOTLIGHT.
chunk3ds* FindNamedObjectByIndex3ds(database3ds* db, chunktag3ds tag, uint32_t index);
void MakeNamedObjectListDirty3ds(database3ds* db);
void UpdateMatEntryList3ds(database3ds* db);
void FindMatEntry3ds(database3ds* db, const char* name, chunk3ds** out);
chunk3ds* FindMatEntryByIndex3ds(database3ds* db, uint32_t index);
void MakeMatEntryListDirty3ds(database3ds* db);
void UpdateNodeTagList3ds(database3ds* db);
void MakeNodeTagListDirty3ds(database3ds* db);
chunk3ds* FindNodeTagByNameAndType3ds(database3ds* db, const char* name, chunktag3ds tag);
chunk3ds* FindNodeTagByIndexAndType3ds(database3ds* db, uint32_t index, chunktag3ds tag);

// Deleting and copying (destination first).
void DeleteChunkTypeByIndex3ds(database3ds* db, chunktag3ds tag, uint32_t index);
void DeleteNamedObjectByName3ds(database3ds* db, const char* name);
void CopyNamedObjectByIndex3ds(database3ds* destination, database3ds* source, chunktag3ds tag, uint32_t index);
void CopyNamedObjectByName3ds(database3ds* destination, database3ds* source, const char* name);
void DeleteNodeTagByIndexAndType3ds(database3ds* db, uint32_t index, chunktag3ds tag);
void DeleteNodeTagByNameAndType3ds(database3ds* db, const char* name, chunktag3ds tag);
void CopyNodeTagByNameAndType3ds(database3ds* destination, database3ds* source, const char* name, chunktag3ds tag);
void CopyNodeTagByIndexAndType3ds(database3ds* destination, database3ds* source, uint32_t index, chunktag3ds tag);

// Helpers of the object layers.

// The kinds of named object the lookups count.
enum class ObjectKind3ds : uint8_t
{
    Mesh,   // an N_TRI_OBJECT below it
    Camera, // an N_CAMERA below it
    Light,  // an N_DIRECT_LIGHT below it
    Spot,   // an N_DIRECT_LIGHT holding a DL_SPOTLIGHT
    Omni    // a light that is no spot light
};
// The number of named objects of a kind, and the index-th of them in list
// order (null past the last); the list is brought up to date first.
uint32_t CountNamedObjects3ds(database3ds* db, ObjectKind3ds kind);
chunk3ds* NamedObjectOfKind3ds(database3ds* db, ObjectKind3ds kind, uint32_t index);
// A new name list of the names of the named objects of a kind.
void GetKindNameList3ds(database3ds* db, namelist3ds** list, ObjectKind3ds kind);
// True when the named object is of the kind.
bool IsNamedObjectOfKind3ds(chunk3ds* object, ObjectKind3ds kind);

// The MDATA of a mesh or project file, made and inserted in order when
// missing (null without a root or when it cannot be made).
chunk3ds* GetOrAddMData3ds(database3ds* db);
// Inserts a new NAMED_OBJECT (or MAT_ENTRY) chunk under its parent where
// AddChildOrdered3ds would, and enters it into the up-to-date list under
// name (a dirty list is left to its rebuild).
void InsertNamedObject3ds(database3ds* db, chunk3ds* mdata, chunk3ds* object, const char* name);
void InsertMatEntry3ds(database3ds* db, chunk3ds* parent, chunk3ds* entry, const char* name);

// Inserts a new keyframer node chunk under KFDATA where AddChildOrdered3ds
// would (from the up-to-date node list's last node when no child before
// it ranks lower), and enters it into that list under its list name
// (name, or name.instance for an instanced object node) when no node
// follows it; otherwise the list is left to its rebuild. A dirty list
// stays dirty.
void InsertNodeTag3ds(database3ds* db, chunk3ds* kfdata, chunk3ds* node, const char* listName);

// The longest names a 3DS file holds.
const size_t kObjectNameLength3ds = 10;   // named objects, keyframer nodes, excluded objects
const size_t kMaterialNameLength3ds = 16; // materials, material groups, box maps, map files
const size_t kBitmapNameLength3ds = 12;   // background bitmaps, projector maps, procedures
// The largest count of a mesh's vertices, faces and groups' faces.
const uint32_t kMaxCount3ds = 65535;
// The room of the name fields of the toolkit's records: longer than any
// name a file holds, so that a put can refuse a name that is too long
// instead of cutting it.
const size_t kRecordNameSize3ds = 64;

// A name of at most limit characters: true. Otherwise pushes
// ERR_STRING_TOO_LONG (ERR_INVALID_ARG for null), says in ErrDetail3ds
// which name of what is too long, and gives false. A name that fills its
// record field without a terminator counts as too long.
bool CheckName3ds(const char* name, size_t limit, const char* what, size_t field = kRecordNameSize3ds);
// A count of at most kMaxCount3ds: true. Otherwise pushes ERR_INVALID_DATA,
// says in ErrDetail3ds what count of which object is too large, and gives
// false.
bool CheckCount3ds(uint32_t count, const char* what, const char* owner);
