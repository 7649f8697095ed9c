/*
 * Manages a 3DS database: a chunk tree plus cached lists of its named objects, materials and
 * keyframer nodes. A look-up first brings its list up to date, which rebuilds it when it is dirty
 * or absent, and then goes through the index kept beside it. List entries hold plain chunk
 * pointers, so whoever changes the tree must either enter the new chunk into the list or mark the
 * list dirty. Initialised databases are also registered in one live list, which lets the file
 * close hook load payloads that still lie in the closing file. Failures are pushed on the error
 * list, and FtkStop3ds decides whether work goes on.
 */
#include "vqmtio/3ds/toolkit/Database3ds.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkFile3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Hierarchy3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/Prim3ds.h"
#include "vqmtio/3ds/toolkit/Release3ds.h"

// The index kept beside the three cached lists.
struct ListIndex3ds
{
    // The list positions of each name, in list order.
    std::unordered_map<std::string, std::vector<uint32_t>> byName;
    // Slots allocated for the list's entries.
    uint32_t capacity = 0;
    // The chunk whose children the entries are (null when unknown).
    chunk3ds* parent = nullptr;
    // No child of parent before the last entry's chunk has an ordering
    // value below that of the entries' tag: a new entry's ordered place is
    // then right behind the last entry and the chunks after it that do not
    // rank lower.
    bool hintValid = false;
    // The node list's own hint (its entries' tags rank differently): the
    // lowest ordering value among parent's children up to and including
    // the last entry's chunk. A new node whose tag ranks no higher has its
    // ordered place behind the last entry.
    uint32_t lowestRank = 0;
};

// Holds what is derived from the cached lists of one database. The numbers stored here are
// positions in those lists, so a list and its index must be rebuilt or dropped together.
// InitDatabase3ds or IndexOf3ds creates it and ReleaseDatabase3ds deletes it.
struct dbindex3ds
{
    ListIndex3ds named, mats, nodes;
    // Per kind of named object, its list positions; rebuilt when invalid.
    bool kindsValid = false;
    // Subscripted by ObjectKind3ds cast to int, so the enum's values must stay within 0 to 4. A
    // light stands in two of the vectors: Light, and either Spot or Omni.
    std::vector<uint32_t> kinds[5];
    // Per node tag, the node list's positions of its nodes.
    bool nodeTagsValid = false;
    std::unordered_map<uint32_t, std::vector<uint32_t>> nodeTags;
    // Where the last look-up of a node by tag and index stopped: the next
    // index of that tag goes on from there, so that asking for every node
    // in turn costs the node count, not its square.
    struct NodeTagCursor
    {
        bool valid = false;
        uint32_t tag = 0;
        // The ordinal among the nodes of the tag, as callers count them.
        uint32_t index = 0;
        // The subscript in the tag's position vector. It runs ahead of index once a chunk in the
        // vector has lost its tag.
        size_t at = 0;
    } nodeTagCursor;
};

namespace {
std::vector<database3ds*>& LiveDatabases3ds()
{
    // Built on first use, so it does not depend on the order in which other static objects are set
    // up. It holds plain pointers and owns no record.
    static std::vector<database3ds*> live;
    return live;
}

// Compares addresses without reading through db, so InitDatabase3ds can ask about a record whose
// fields were not set yet.
bool IsLive3ds(database3ds* db)
{
    const std::vector<database3ds*>& live = LiveDatabases3ds();
    return std::find(live.begin(), live.end(), db) != live.end();
}

// Loads the payloads of the chunks of a tree that refer to slot and cuts
// their tie to it.
void DisconnectSlot3ds(chunk3ds* root, uint8_t slot)
{
    // An explicit stack replaces recursion. The order of the visits does not matter, since each
    // chunk is handled on its own.
    std::vector<chunk3ds*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        chunk3ds* chunk = pending.back();
        pending.pop_back();
        if (chunk->readindex == slot) {
            // The payload has to be loaded while readindex still names the slot; once it is
            // kNoFile3ds the chunk has no source left to read from.
            if (chunk->data == nullptr)
                ReadChunkData3ds(chunk);
            chunk->readindex = kNoFile3ds;
        }
        for (chunk3ds* child = chunk->children; child != nullptr; child = child->sibling)
            pending.push_back(child);
    }
}

// Installed by InitDatabase3ds as the file close hook, so it has to be called while the slot can
// still be read. The chunks stay where they are, so the cached lists remain valid. The previous
// value of ignoreftkerr3ds is put back at the end, which keeps a caller's own setting.
void OnFileClose3ds(file3ds* file)
{
    const uint8_t ignore = ignoreftkerr3ds;
    ignoreftkerr3ds = 1;
    for (database3ds* db : LiveDatabases3ds())
        DisconnectSlot3ds(db->root, file->index);
    ignoreftkerr3ds = ignore;
}

// Forgets every position and hint. The node cursor is not touched here, but with nodeTagsValid
// false BuildNodeTags3ds runs before the next use of the cursor and resets it.
void ResetIndex3ds(dbindex3ds* index)
{
    index->named = ListIndex3ds();
    index->mats = ListIndex3ds();
    index->nodes = ListIndex3ds();
    index->kindsValid = false;
    index->nodeTagsValid = false;
    for (std::vector<uint32_t>& kind : index->kinds)
        kind.clear();
    index->nodeTags.clear();
}

// Needed whenever the whole tree is replaced or gets a new MDATA. The lists themselves stay
// allocated until ReleaseLists3ds or the next update frees them.
void MarkAllDirty3ds(database3ds* db)
{
    db->namedObjectListDirty = 1;
    db->matEntryListDirty = 1;
    db->nodeTagListDirty = 1;
    if (db->index != nullptr)
        ResetIndex3ds(db->index);
}

void ReleaseLists3ds(database3ds* db)
{
    ReleaseChunkList3ds(&db->namedObjectList);
    ReleaseChunkList3ds(&db->matEntryList);
    ReleaseChunkList3ds(&db->nodeTagList);
}

// The name of a chunk whose payload is a StringData3ds (null when it has
// none).
const char* PayloadName3ds(chunk3ds* chunk)
{
    // The text belongs to the chunk's payload record, which this call may load and then leaves
    // loaded. Callers copy the text if they need it beyond the life of that record.
    const StringData3ds* data = static_cast<const StringData3ds*>(ReadChunkData3ds(chunk));
    return data != nullptr ? data->name : nullptr;
}

// Reads the root's tag without a null test, so callers check db and db->root first.
bool IsRootOf3ds(database3ds* db, bool meshOrProject, bool library)
{
    const chunktag3ds tag = db->root->tag;
    return (meshOrProject && (tag == M3DMAGIC || tag == CMAGIC)) || (library && tag == MLIBMAGIC);
}

// The checks of the operations on mesh and project files: false (after a
// push) for a null argument, a database without root or of another kind.
bool CheckMeshDb3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    if (!IsRootOf3ds(db, true, false)) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return false;
    }
    return true;
}

// Builds a list from a chain of chunks: the first, then its following
// siblings of the same tag. name gives each entry's name (null for none).
template <class NameOf>
void BuildList3ds(chunklist3ds** list, ListIndex3ds& index, chunk3ds* first, NameOf nameOf)
{
    // The chunks are collected first because InitChunkList3ds needs the final count. The chain
    // starts at first and not at the parent's first child, so first may lie at any depth.
    std::vector<chunk3ds*> chunks;
    for (chunk3ds* chunk = first; chunk != nullptr; chunk = chunk->sibling)
        if (chunk->tag == first->tag)
            chunks.push_back(chunk);
    InitChunkList3ds(list, static_cast<uint32_t>(chunks.size()));
    if (*list == nullptr)
        return;
    index.capacity = (*list)->count;
    for (uint32_t i = 0; i < (*list)->count; ++i) {
        (*list)->list[i].chunk = chunks[i];
        std::string name;
        // A chunk without a name still gets its entry, so look-ups by index count it while
        // look-ups by name cannot reach it.
        if (nameOf(chunks[i], name)) {
            (*list)->list[i].name = strdup3ds(name.c_str());
            // Positions are added in rising order, so for a duplicated name the front of the
            // vector is the first such chunk in the list.
            if ((*list)->list[i].name != nullptr)
                index.byName[name].push_back(i);
        }
    }
}

// Whether every child of parent before last ranks at least value.
bool ChildrenRankBefore3ds(chunk3ds* parent, chunk3ds* last, uint32_t value)
{
    // The result is also false when last is no child of parent. Callers use this with value 0 as a
    // plain membership test, because no unsigned rank lies below 0.
    for (chunk3ds* child = parent->children; child != nullptr; child = child->sibling) {
        if (child == last)
            return true;
        if (GetChunkValue3ds(child->tag) < value)
            return false;
    }
    return false;
}

void SetHint3ds(ListIndex3ds& index, chunklist3ds* list, chunk3ds* parent, chunktag3ds tag)
{
    index.parent = parent;
    index.hintValid = false;
    if (parent == nullptr || list == nullptr || list->count == 0)
        return;
    // This walk over the children is made once per rebuild, so that later insertions can start at
    // the last entry instead of at the first child.
    index.hintValid = ChildrenRankBefore3ds(parent, list->list[list->count - 1].chunk, GetChunkValue3ds(tag));
}

// Appends an entry to a list that is up to date.
bool AppendEntry3ds(chunklist3ds* list, ListIndex3ds& index, chunk3ds* chunk, const char* name)
{
    if (list->count >= index.capacity) {
        // Grows to 16 slots at first and then doubles: a list built with 5 entries goes to 16, one
        // with 20 goes to 40. Appending many entries therefore costs few reallocations.
        const uint32_t capacity = index.capacity < 8 ? 16 : index.capacity * 2;
        void* grown = sm_realloc(__FILE__, __LINE__, list->list, capacity * sizeof(chunklistentry3ds));
        if (grown == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return false;
        }
        list->list = static_cast<chunklistentry3ds*>(grown);
        index.capacity = capacity;
    }
    // The slot comes from sm_realloc and may hold leftover bytes, so both fields are set before
    // the entry counts.
    chunklistentry3ds& entry = list->list[list->count];
    entry.chunk = chunk;
    entry.name = name != nullptr ? strdup3ds(name) : nullptr;
    if (entry.name != nullptr) {
        try {
            index.byName[name].push_back(list->count);
        } catch (const std::bad_alloc&) {
            // The entry is not counted: its name would be lost.
            sm_free(entry.name);
            entry.name = nullptr;
            throw;
        }
    }
    // Raised last, so that the list shows the entry once its chunk, its name and its index
    // position are all in place.
    ++list->count;
    return true;
}

// Inserts chunk (of ordering value `value`) behind `at` and the siblings
// after it that rank no lower: its ordered place when no child before `at`
// ranks lower than it.
void InsertOrderedFrom3ds(chunk3ds* at, chunk3ds* chunk, uint32_t value)
{
    // Children stand in falling order of rank, and a new chunk goes behind those of equal rank.
    // With ranks 9, 5, 5, 3, a start at the first 5 and value 5, the chunk lands between the
    // second 5 and the 3.
    while (at->sibling != nullptr && GetChunkValue3ds(at->sibling->tag) >= value)
        at = at->sibling;
    chunk->sibling = at->sibling;
    at->sibling = chunk;
}

// Inserts chunk under parent where AddChildOrdered3ds would, using the
// list's hint, and enters it into the list when the list is up to date.
void InsertListed3ds(chunklist3ds* list, uint8_t& dirty, ListIndex3ds& index, chunk3ds* parent, chunk3ds* chunk,
                     const char* name)
{
    const uint32_t value = GetChunkValue3ds(chunk->tag);
    // An entry may be appended when the list is current and its entries are children of the same
    // parent. An empty list has no entries that could conflict, so any parent will do.
    const bool listed = dirty == 0 && list != nullptr && (list->count == 0 ? true : index.parent == parent);
    // The hint stays valid after this shortcut. The old last entry and the siblings that were
    // passed all rank at least value, so the same holds for the children before the new chunk.
    if (listed && list->count > 0 && index.hintValid) {
        InsertOrderedFrom3ds(list->list[list->count - 1].chunk, chunk, value);
    } else {
        AddChildOrdered3ds(parent, chunk);
        if (FtkStop3ds())
            return;
        // The ordered insertion may have put the chunk anywhere, so the hint is worked out again
        // with this chunk as the future last entry.
        if (listed)
            index.hintValid = ChildrenRankBefore3ds(parent, chunk, value);
    }
    if (!listed) {
        dirty = 1;
        return;
    }
    // A rebuilt list would put the chunk last only when no chunk of its tag
    // follows it.
    for (chunk3ds* after = chunk->sibling; after != nullptr; after = after->sibling) {
        if (after->tag == chunk->tag) {
            dirty = 1;
            return;
        }
    }
    index.parent = parent;
    // The chunk is already in the tree at this point. If the entry cannot be added, the dirty flag
    // makes the next update pick the chunk up from there.
    if (!AppendEntry3ds(list, index, chunk, name))
        dirty = 1;
}

const std::vector<uint32_t>* Positions3ds(ListIndex3ds& index, const char* name)
{
    // A name enters the map together with its first position, which is why callers take front()
    // without testing for an empty vector.
    auto found = index.byName.find(name);
    return found != index.byName.end() ? &found->second : nullptr;
}

bool HasBelow3ds(chunk3ds* chunk, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    FindChunk3ds(chunk, tag, &found);
    return found != nullptr;
}

// DL_SPOTLIGHT is looked for below the light chunk, not below the whole object.
bool IsSpot3ds(chunk3ds* object)
{
    chunk3ds* light = nullptr;
    FindChunk3ds(object, N_DIRECT_LIGHT, &light);
    return light != nullptr && HasBelow3ds(light, DL_SPOTLIGHT);
}

// Sorts the list's positions into the kinds with a few tree searches per object, so that counting
// and indexed access afterwards are plain subscripts. The list must be up to date before the call.
// The tests for mesh, camera and light are independent, and an object that holds several of these
// chunks is entered under each.
void BuildKinds3ds(database3ds* db)
{
    dbindex3ds* index = db->index;
    for (std::vector<uint32_t>& kind : index->kinds)
        kind.clear();
    chunklist3ds* list = db->namedObjectList;
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
        chunk3ds* object = list->list[i].chunk;
        if (HasBelow3ds(object, N_TRI_OBJECT))
            index->kinds[static_cast<int>(ObjectKind3ds::Mesh)].push_back(i);
        if (HasBelow3ds(object, N_CAMERA))
            index->kinds[static_cast<int>(ObjectKind3ds::Camera)].push_back(i);
        if (HasBelow3ds(object, N_DIRECT_LIGHT)) {
            index->kinds[static_cast<int>(ObjectKind3ds::Light)].push_back(i);
            index->kinds[static_cast<int>(IsSpot3ds(object) ? ObjectKind3ds::Spot : ObjectKind3ds::Omni)].push_back(
                i);
        }
    }
    index->kindsValid = true;
}

// The list name of a keyframer node: its NODE_HDR name, and for an object
// node with an instance name, name.instance. False without a readable
// NODE_HDR.
bool NodeListName3ds(chunk3ds* node, std::string& name)
{
    chunk3ds* header = nullptr;
    FindNextChunk3ds(node->children, NODE_HDR, &header);
    if (header == nullptr)
        return false;
    // Remembers whether this call loads the payload. A record that was in memory before stays
    // there, and one loaded just for the name is given back so that building the list does not
    // fill memory.
    const bool loaded = header->data == nullptr;
    const NodeHdrData3ds* data = static_cast<const NodeHdrData3ds*>(ReadChunkData3ds(header));
    if (data == nullptr || data->objName == nullptr)
        return false;
    // The text is copied into name before the header's payload may be freed.
    name = data->objName;
    if (loaded)
        FreeFileChunkData3ds(header);
    // An object node "Box" with instance name "01" is listed as "Box.01". The test is for a null
    // text, so an empty instance name still adds the dot and gives "Box.".
    if (node->tag == OBJECT_NODE_TAG) {
        chunk3ds* instance = nullptr;
        FindNextChunk3ds(node->children, INSTANCE_NAME, &instance);
        if (instance != nullptr) {
            const bool instanceLoaded = instance->data == nullptr;
            const char* text = PayloadName3ds(instance);
            if (text != nullptr)
                name += std::string(".") + text;
            if (instanceLoaded)
                FreeFileChunkData3ds(instance);
        }
    }
    return true;
}

bool IsAnyNodeTag3ds(chunktag3ds tag)
{
    // Takes every tag in the range as a node, so it relies on the node tags being consecutive
    // values.
    return tag >= AMBIENT_NODE_TAG && tag <= SPOTLIGHT_NODE_TAG;
}

void BuildNodeTags3ds(database3ds* db)
{
    dbindex3ds* index = db->index;
    index->nodeTags.clear();
    chunklist3ds* list = db->nodeTagList;
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
        index->nodeTags[list->list[i].chunk->tag].push_back(i);
    // The cursor's position refers to the old vectors and would be meaningless in the new ones.
    index->nodeTagCursor = dbindex3ds::NodeTagCursor();
    index->nodeTagsValid = true;
}

chunk3ds* FindKfData3ds(chunk3ds* root)
{
    chunk3ds* kfdata = nullptr;
    if (root != nullptr)
        FindChunk3ds(root, KFDATA, &kfdata);
    return kfdata;
}

// The NODE_HDR name of a node (empty without one).
std::string NodeHeaderName3ds(chunk3ds* node)
{
    // Gives the plain name without the instance part, unlike NodeListName3ds, and leaves the
    // header's payload loaded. The result is a copy, so it outlives the node.
    chunk3ds* header = nullptr;
    FindNextChunk3ds(node->children, NODE_HDR, &header);
    if (header == nullptr)
        return std::string();
    const NodeHdrData3ds* data = static_cast<const NodeHdrData3ds*>(ReadChunkData3ds(header));
    return data != nullptr && data->objName != nullptr ? std::string(data->objName) : std::string();
}

// The tests of the copies between databases.
bool CheckCopyDbs3ds(database3ds* destination, database3ds* source)
{
    if (destination == nullptr || source == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    if (source->root == nullptr || destination->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    // Both sides must be mesh or project files; a material library is refused as source and as
    // destination.
    if (!IsRootOf3ds(source, true, false) || !IsRootOf3ds(destination, true, false)) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return false;
    }
    return true;
}

// Replaces the destination's object of the same name, or adds the object when there is none. The
// old object goes before the copy is inserted, so this object's name is not doubled; where the
// destination held duplicates, the first one goes. An object without a name is added without
// deleting anything.
void CopyNamedObject3ds(database3ds* destination, chunk3ds* object)
{
    const char* name = PayloadName3ds(object);
    if (FtkStop3ds())
        return;
    chunk3ds* mdata = GetOrAddMData3ds(destination);
    if (mdata == nullptr || FtkStop3ds())
        return;
    const std::string copyName = name != nullptr ? name : "";
    if (name != nullptr)
        DeleteNamedObjectByName3ds(destination, copyName.c_str());
    if (FtkStop3ds())
        return;
    chunk3ds* copy = nullptr;
    CopyChunk3ds(object, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        // The copy is not linked into a tree yet, so nothing else would free a partial one.
        ReleaseChunk3ds(&copy);
        return;
    }
    AddChildOrdered3ds(mdata, copy);
    // The copy was linked with AddChildOrdered3ds and not through the list, so the list does not
    // know it yet.
    MakeNamedObjectListDirty3ds(destination);
}

// Puts a copy of node into the destination's keyframer data in place of the node with the same
// list name and tag. listName selects what is replaced, while the header name, which has no
// instance part, selects the target node that goes along.
void CopyNode3ds(database3ds* destination, database3ds* source, chunk3ds* node, const std::string& listName)
{
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(destination->root, &kfdata);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    DeleteNodeTagByNameAndType3ds(destination, listName.c_str(), node->tag);
    if (FtkStop3ds())
        return;
    const std::string plain = NodeHeaderName3ds(node);
    // A camera or spotlight takes its target node with it. CopyNodeTagByNameAndType3ds comes back
    // into this function with a target tag, which matches neither branch, so the recursion ends
    // after one step. A source without such a target is no error.
    if (node->tag == CAMERA_NODE_TAG)
        CopyNodeTagByNameAndType3ds(destination, source, plain.c_str(), TARGET_NODE_TAG);
    else if (node->tag == SPOTLIGHT_NODE_TAG)
        CopyNodeTagByNameAndType3ds(destination, source, plain.c_str(), L_TARGET_NODE_TAG);
    if (FtkStop3ds())
        return;
    chunk3ds* copy = nullptr;
    CopyChunk3ds(node, &copy);
    if (copy == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&copy);
        return;
    }
    AddChildOrdered3ds(kfdata, copy);
    MakeNodeTagListDirty3ds(destination);
}

// Creates the index on demand for a record that has none, so the pointer must be either null or
// valid.
dbindex3ds* IndexOf3ds(database3ds* db)
{
    if (db->index == nullptr)
        db->index = new dbindex3ds();
    return db->index;
}
} // namespace

// Handles three cases. A live record is emptied and kept, with its trees and lists freed. A null
// pointer gets a new zeroed record. Any other pointer is taken as a record not set up yet, whose
// old field values are overwritten without being freed. Since ReleaseDatabase3ds passes live
// records to sm_free, a record handed in must come from that allocator.
void InitDatabase3ds(database3ds** db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*db != nullptr && IsLive3ds(*db)) {
        ReleaseChunk3ds(&(*db)->root);
        ReleaseLists3ds(*db);
        MarkAllDirty3ds(*db);
        return;
    }
    const bool made = *db == nullptr;
    if (made) {
        *db = static_cast<database3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(database3ds)));
        if (*db == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    database3ds* record = *db;
    record->root = nullptr;
    record->namedObjectList = nullptr;
    record->matEntryList = nullptr;
    record->nodeTagList = nullptr;
    record->index = nullptr;
    try {
        record->index = new dbindex3ds();
        MarkAllDirty3ds(record);
        // Registering comes last, so a record becomes live when its index exists and its lists are
        // marked dirty.
        LiveDatabases3ds().push_back(record);
    } catch (const std::bad_alloc&) {
        // Not live yet, so ReleaseDatabase3ds would not free it.
        delete record->index;
        record->index = nullptr;
        if (made) {
            // Only a record allocated by this call is freed; one that the caller passed in stays
            // the caller's.
            sm_free(record);
            *db = nullptr;
        }
        throw;
    }
    SetFileCloseHook3ds(OnFileClose3ds);
}

void ReleaseDatabase3ds(database3ds** db)
{
    if (db == nullptr || *db == nullptr)
        return;
    database3ds* record = *db;
    std::vector<database3ds*>& live = LiveDatabases3ds();
    const bool wasLive = std::find(live.begin(), live.end(), record) != live.end();
    // The record leaves the live list before its tree is freed, so the close hook can no longer
    // reach it.
    live.erase(std::remove(live.begin(), live.end(), record), live.end());
    ReleaseChunk3ds(&record->root);
    ReleaseLists3ds(record);
    delete record->index;
    record->index = nullptr;
    // The contents are freed in any case, but the record's own memory only when it was registered.
    // The caller's pointer becomes null either way.
    if (wasLive)
        sm_free(record);
    *db = nullptr;
}

void CreateDatabase3ds(file3ds* file, database3ds* db)
{
    if (file == nullptr || db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Returns before anything is released, so the database keeps its contents and no error is
    // pushed.
    if ((file->mode & kFileRead3ds) == 0 || file->index == kNoFile3ds)
        return;
    ReleaseChunk3ds(&db->root);
    ReleaseLists3ds(db);
    IndexOf3ds(db);
    MarkAllDirty3ds(db);
    InitChunk3ds(&db->root);
    if (db->root == nullptr) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    chunk3ds* root = db->root;
    // The root remembers the slot and its children inherit it, which is how payloads can be read
    // later on demand.
    root->readindex = file->index;
    SetContext3ds(file);
    if (FileSeek3ds(0) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    ReadHeader3ds(&root->tag, &root->length);
    if (FtkStop3ds()) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    // A file that starts with some other tag is no error. The database then holds a bare root
    // without children, and GetDatabaseType3ds reports UnknownDb3ds for it.
    if (root->tag != M3DMAGIC && root->tag != CMAGIC && root->tag != MLIBMAGIC)
        return;
    // A negative file size switches the comparison off, and then the minimum length of 6 is the
    // one test left.
    if (root->length < 6 || (file->size >= 0 && static_cast<long>(root->length) > file->size)) {
        // A root longer than the file: the file was cut short.
        PushErrList3ds(ERR_INVALID_CHUNK);
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    ReadChildren3ds(root);
    if (FtkStop3ds()) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    AssignParentNames(db);
    if (FtkStop3ds())
        PushErrList3ds(ERR_CREATING_DATABASE);
}

void CreateNewDatabase3ds(database3ds* db, dbtype3ds type)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    ReleaseChunk3ds(&db->root);
    ReleaseLists3ds(db);
    IndexOf3ds(db);
    MarkAllDirty3ds(db);
    // A type that is none of the three file kinds leaves the root with NULL_CHUNK as its tag.
    chunktag3ds tag = NULL_CHUNK;
    if (type == MeshFile3ds)
        tag = M3DMAGIC;
    else if (type == ProjectFile3ds)
        tag = CMAGIC;
    else if (type == MaterialFile3ds)
        tag = MLIBMAGIC;
    InitChunkAs3ds(&db->root, tag);
    if (db->root == nullptr) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    PutDatabaseRelease3ds(db, Release3_3ds);
}

dbtype3ds GetDatabaseType3ds(database3ds* db)
{
    if (db == nullptr || db->root == nullptr)
        return UnknownDb3ds;
    switch (db->root->tag) {
    case M3DMAGIC:
        return MeshFile3ds;
    case CMAGIC:
        return ProjectFile3ds;
    case MLIBMAGIC:
        return MaterialFile3ds;
    default:
        return UnknownDb3ds;
    }
}

void CopyDatabase3ds(database3ds* source, database3ds* destination)
{
    if (source == nullptr || destination == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Without this test a copy onto itself would free the tree before reading it.
    if (source == destination)
        return;
    ReleaseChunk3ds(&destination->root);
    ReleaseLists3ds(destination);
    IndexOf3ds(destination);
    MarkAllDirty3ds(destination);
    // A source without a root leaves the destination empty, as its old tree is already gone.
    if (source->root != nullptr)
        CopyChunk3ds(source->root, &destination->root);
}

void DisconnectDatabase3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return;
    }
    DisconnectChunk3ds(db->root);
}

void WriteDatabase3ds(file3ds* file, database3ds* db)
{
    if (file == nullptr || db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // A file open for reading takes no database.
    if (file->mode != kFileWrite3ds) {
        PushErrList3ds(ERR_INVALID_ARG);
        PushErrList3ds(ERR_WRITING_DATABASE);
        return;
    }
    PutDatabaseRelease3ds(db, Release3_3ds);
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        PushErrList3ds(ERR_WRITING_DATABASE);
        return;
    }
    if (FtkStop3ds()) {
        PushErrList3ds(ERR_WRITING_DATABASE);
        return;
    }
    // Release and node ids are settled before WriteChunkTree3ds starts, so a failure in either
    // stops the call before any chunk is written.
    ComputeNodeIds(db);
    if (FtkStop3ds()) {
        PushErrList3ds(ERR_WRITING_DATABASE);
        return;
    }
    WriteChunkTree3ds(file, db->root);
}

// Rebuilds the list from the first NAMED_OBJECT below MDATA and its following siblings of that
// tag. Pointers to the old list or its entries are invalid after a rebuild, while the chunks
// themselves are not touched.
void UpdateNamedObjectList3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->namedObjectListDirty == 0 && db->namedObjectList != nullptr)
        return;
    dbindex3ds* index = IndexOf3ds(db);
    // Clearing the flag this early does not hide a failed build: if the list cannot be allocated
    // it stays null, and the test above then rebuilds it next time.
    db->namedObjectListDirty = 0;
    ReleaseChunkList3ds(&db->namedObjectList);
    index->named = ListIndex3ds();
    index->kindsValid = false;
    chunk3ds* mdata = nullptr;
    if (db->root != nullptr)
        FindChunk3ds(db->root, MDATA, &mdata);
    chunk3ds* first = nullptr;
    if (mdata != nullptr)
        FindChunk3ds(mdata, NAMED_OBJECT, &first);
    if (first == nullptr) {
        // An empty list is stored instead of null, so the next call returns at once and does not
        // search the tree again.
        InitChunkList3ds(&db->namedObjectList, 0);
        index->named.parent = mdata;
        return;
    }
    BuildList3ds(&db->namedObjectList, index->named, first, [](chunk3ds* chunk, std::string& name) {
        const char* text = PayloadName3ds(chunk);
        if (text == nullptr)
            return false;
        name = text;
        return true;
    });
    // Entries that are no children of MDATA (a file that nests its first
    // object deeper) give no hint.
    if (ChildrenRankBefore3ds(mdata, first, 0))
        SetHint3ds(index->named, db->namedObjectList, mdata, NAMED_OBJECT);
}

// Sets *out to the first object of that name in list order. A null result means either not found
// or a failure, which FtkStop3ds tells apart.
void FindNamedObject3ds(database3ds* db, const char* name, chunk3ds** out)
{
    if (out != nullptr)
        *out = nullptr;
    if (db == nullptr || name == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    UpdateNamedObjectList3ds(db);
    if (FtkStop3ds() || db->namedObjectList == nullptr)
        return;
    if (const std::vector<uint32_t>* positions = Positions3ds(db->index->named, name))
        *out = db->namedObjectList->list[positions->front()].chunk;
}

chunk3ds* FindNamedObjectByIndex3ds(database3ds* db, chunktag3ds tag, uint32_t index)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    // These four tags have their positions cached by kind. Any other tag falls through to the scan
    // below, which searches each object's subtree on every call.
    if (tag == N_TRI_OBJECT)
        return NamedObjectOfKind3ds(db, ObjectKind3ds::Mesh, index);
    if (tag == N_CAMERA)
        return NamedObjectOfKind3ds(db, ObjectKind3ds::Camera, index);
    if (tag == N_DIRECT_LIGHT)
        return NamedObjectOfKind3ds(db, ObjectKind3ds::Light, index);
    if (tag == DL_SPOTLIGHT)
        return NamedObjectOfKind3ds(db, ObjectKind3ds::Spot, index);
    UpdateNamedObjectList3ds(db);
    if (FtkStop3ds() || db->namedObjectList == nullptr)
        return nullptr;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < db->namedObjectList->count; ++i) {
        chunk3ds* object = db->namedObjectList->list[i].chunk;
        // The test for the tag has to stand first, because seen counts matches and not objects. If
        // objects 0 and 3 contain the tag, index 1 returns object 3.
        if (HasBelow3ds(object, tag) && seen++ == index)
            return object;
    }
    return nullptr;
}

// Has to follow any deletion or insertion made outside the list, before the next look-up. The old
// entries stay in place until that look-up rebuilds them.
void MakeNamedObjectListDirty3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    db->namedObjectListDirty = 1;
    if (db->index != nullptr)
        db->index->kindsValid = false;
}

void UpdateMatEntryList3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->matEntryListDirty == 0 && db->matEntryList != nullptr)
        return;
    dbindex3ds* index = IndexOf3ds(db);
    db->matEntryListDirty = 0;
    ReleaseChunkList3ds(&db->matEntryList);
    index->mats = ListIndex3ds();
    chunk3ds* parent = nullptr;
    if (db->root != nullptr) {
        // Materials hang below MDATA in mesh and project files and directly below the root in a
        // material library, so the library root is tried second.
        FindChunk3ds(db->root, MDATA, &parent);
        if (parent == nullptr)
            FindChunk3ds(db->root, MLIBMAGIC, &parent);
    }
    chunk3ds* first = nullptr;
    if (parent != nullptr)
        FindChunk3ds(parent, MAT_ENTRY, &first);
    if (first == nullptr) {
        InitChunkList3ds(&db->matEntryList, 0);
        index->mats.parent = parent;
        return;
    }
    BuildList3ds(&db->matEntryList, index->mats, first, [](chunk3ds* chunk, std::string& name) {
        // A material's name lies in its MAT_NAME chunk, not in its own payload. An entry without
        // one can still be reached by index.
        chunk3ds* nameChunk = nullptr;
        FindChunk3ds(chunk, MAT_NAME, &nameChunk);
        const char* text = nameChunk != nullptr ? PayloadName3ds(nameChunk) : nullptr;
        if (text == nullptr)
            return false;
        name = text;
        return true;
    });
    if (ChildrenRankBefore3ds(parent, first, 0))
        SetHint3ds(index->mats, db->matEntryList, parent, MAT_ENTRY);
}

namespace {
// The counterpart of CheckMeshDb3ds that also accepts a material library, since materials occur in
// all three kinds of file.
bool CheckMatDb3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    if (!IsRootOf3ds(db, true, true)) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return false;
    }
    return true;
}
} // namespace

void FindMatEntry3ds(database3ds* db, const char* name, chunk3ds** out)
{
    if (out != nullptr)
        *out = nullptr;
    if (name == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckMatDb3ds(db))
        return;
    UpdateMatEntryList3ds(db);
    if (FtkStop3ds() || db->matEntryList == nullptr)
        return;
    if (const std::vector<uint32_t>* positions = Positions3ds(db->index->mats, name))
        *out = db->matEntryList->list[positions->front()].chunk;
}

// The index counts every listed material, including those without a name. An index beyond the end
// gives null without an error.
chunk3ds* FindMatEntryByIndex3ds(database3ds* db, uint32_t index)
{
    if (!CheckMatDb3ds(db))
        return nullptr;
    UpdateMatEntryList3ds(db);
    if (FtkStop3ds() || db->matEntryList == nullptr || index >= db->matEntryList->count)
        return nullptr;
    return db->matEntryList->list[index].chunk;
}

void MakeMatEntryListDirty3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    db->matEntryListDirty = 1;
}

// Collects all node tags among KFDATA's direct children into one list, in child order.
// BuildList3ds does not fit here because it gathers a single tag. The list's hint is gathered in
// the same walk.
void UpdateNodeTagList3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->nodeTagListDirty == 0 && db->nodeTagList != nullptr)
        return;
    dbindex3ds* index = IndexOf3ds(db);
    ReleaseChunkList3ds(&db->nodeTagList);
    index->nodes = ListIndex3ds();
    index->nodeTagsValid = false;
    chunk3ds* kfdata = FindKfData3ds(db->root);
    std::vector<chunk3ds*> nodes;
    uint32_t lowest = UINT32_MAX;
    uint32_t lowestToLastNode = 0;
    for (chunk3ds* child = kfdata != nullptr ? kfdata->children : nullptr; child != nullptr; child = child->sibling) {
        lowest = std::min(lowest, GetChunkValue3ds(child->tag));
        if (IsAnyNodeTag3ds(child->tag)) {
            nodes.push_back(child);
            // Takes over the running minimum at each node, so children behind the last node do not
            // count. For ranks 9, 7 (node), 8 (node) and 3 (no node) the result is 7.
            lowestToLastNode = lowest;
        }
    }
    InitChunkList3ds(&db->nodeTagList, static_cast<uint32_t>(nodes.size()));
    if (db->nodeTagList == nullptr || FtkStop3ds())
        return;
    index->nodes.capacity = db->nodeTagList->count;
    index->nodes.parent = kfdata;
    index->nodes.lowestRank = lowestToLastNode;
    for (uint32_t i = 0; i < db->nodeTagList->count; ++i) {
        db->nodeTagList->list[i].chunk = nodes[i];
        std::string name;
        if (!NodeListName3ds(nodes[i], name))
            continue;
        db->nodeTagList->list[i].name = strdup3ds(name.c_str());
        if (db->nodeTagList->list[i].name == nullptr)
            return;
        index->nodes.byName[name].push_back(i);
    }
    // Cleared at the very end, unlike in the other two updates: an early return on a failed
    // allocation leaves the list dirty, and the next call builds it anew.
    db->nodeTagListDirty = 0;
}

void MakeNodeTagListDirty3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    db->nodeTagListDirty = 1;
    if (db->index != nullptr)
        db->index->nodeTagsValid = false;
}

// Nodes of different tags may share a name, as a camera and its target do, so all positions of the
// name are tried until the tag fits as well.
chunk3ds* FindNodeTagByNameAndType3ds(database3ds* db, const char* name, chunktag3ds tag)
{
    if (db == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    UpdateNodeTagList3ds(db);
    if (FtkStop3ds() || db->nodeTagList == nullptr)
        return nullptr;
    if (const std::vector<uint32_t>* positions = Positions3ds(db->index->nodes, name))
        for (uint32_t position : *positions)
            if (db->nodeTagList->list[position].chunk->tag == tag)
                return db->nodeTagList->list[position].chunk;
    return nullptr;
}

chunk3ds* FindNodeTagByIndexAndType3ds(database3ds* db, uint32_t index, chunktag3ds tag)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    UpdateNodeTagList3ds(db);
    if (FtkStop3ds() || db->nodeTagList == nullptr)
        return nullptr;
    if (!db->index->nodeTagsValid)
        BuildNodeTags3ds(db);
    auto found = db->index->nodeTags.find(tag);
    if (found == db->index->nodeTags.end())
        return nullptr;
    // A chunk deleted since the list was made no longer has the tag. A
    // node's deletion makes the list dirty, which rebuilds the positions
    // and forgets the cursor, so the nodes counted before the cursor are
    // still the ones counted when it was set.
    const std::vector<uint32_t>& positions = found->second;
    dbindex3ds::NodeTagCursor& cursor = db->index->nodeTagCursor;
    uint32_t seen = 0;
    size_t at = 0;
    // The cursor helps when the same tag is asked for at the same or a higher index. After index
    // 41, a request for 42 starts at the node found for 41, passes it and stops at the next one. A
    // lower index or another tag starts from the front.
    if (cursor.valid && cursor.tag == tag && cursor.index <= index && cursor.at < positions.size()) {
        seen = cursor.index;
        at = cursor.at;
    }
    for (; at < positions.size(); ++at) {
        chunk3ds* chunk = db->nodeTagList->list[positions[at]].chunk;
        if (chunk->tag != tag)
            continue;
        if (seen == index) {
            cursor.valid = true;
            cursor.tag = tag;
            cursor.index = index;
            cursor.at = at;
            return chunk;
        }
        ++seen;
    }
    return nullptr;
}

// Deletes the index-th object that contains the tag. The later ones then move down by one, so
// deleting all of them means repeating index 0, not counting upwards.
void DeleteChunkTypeByIndex3ds(database3ds* db, chunktag3ds tag, uint32_t index)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* object = FindNamedObjectByIndex3ds(db, tag, index);
    if (object == nullptr || FtkStop3ds())
        return;
    DeleteChunk3ds(object);
    MakeNamedObjectListDirty3ds(db);
}

void DeleteNamedObjectByName3ds(database3ds* db, const char* name)
{
    if (db == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    if (object != nullptr && !FtkStop3ds())
        DeleteChunk3ds(object);
    // Marked dirty whether or not an object was found; an unknown name is no error.
    MakeNamedObjectListDirty3ds(db);
}

void CopyNamedObjectByIndex3ds(database3ds* destination, database3ds* source, chunktag3ds tag, uint32_t index)
{
    if (!CheckCopyDbs3ds(destination, source))
        return;
    chunk3ds* object = FindNamedObjectByIndex3ds(source, tag, index);
    if (object == nullptr || FtkStop3ds())
        return;
    CopyNamedObject3ds(destination, object);
}

void CopyNamedObjectByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    if (name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckCopyDbs3ds(destination, source))
        return;
    chunk3ds* object = nullptr;
    FindNamedObject3ds(source, name, &object);
    if (object == nullptr || FtkStop3ds())
        return;
    CopyNamedObject3ds(destination, object);
}

void DeleteNodeTagByIndexAndType3ds(database3ds* db, uint32_t index, chunktag3ds tag)
{
    if (!CheckMeshDb3ds(db))
        return;
    chunk3ds* node = FindNodeTagByIndexAndType3ds(db, index, tag);
    if (node == nullptr || FtkStop3ds())
        return;
    if (tag == CAMERA_NODE_TAG || tag == SPOTLIGHT_NODE_TAG) {
        // The name is copied and the target looked up while the node still exists and the list is
        // still valid. Both chunks are deleted afterwards and the list is marked dirty once.
        const std::string name = NodeHeaderName3ds(node);
        chunk3ds* target =
            FindNodeTagByNameAndType3ds(db, name.c_str(), tag == CAMERA_NODE_TAG ? TARGET_NODE_TAG : L_TARGET_NODE_TAG);
        if (target != nullptr)
            DeleteChunk3ds(target);
    }
    DeleteChunk3ds(node);
    MakeNodeTagListDirty3ds(db);
}

void DeleteNodeTagByNameAndType3ds(database3ds* db, const char* name, chunktag3ds tag)
{
    if (name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckMeshDb3ds(db))
        return;
    chunk3ds* node = FindNodeTagByNameAndType3ds(db, name, tag);
    if (FtkStop3ds())
        return;
    if (node != nullptr)
        DeleteChunk3ds(node);
    // Must come before the calls below, which look up the target in the list and would otherwise
    // meet the chunk just deleted. Those calls run even when no camera or spotlight was found, so
    // a target left alone under that name goes too. Target tags match neither branch, so the
    // recursion is one step deep.
    MakeNodeTagListDirty3ds(db);
    if (tag == CAMERA_NODE_TAG)
        DeleteNodeTagByNameAndType3ds(db, name, TARGET_NODE_TAG);
    else if (tag == SPOTLIGHT_NODE_TAG)
        DeleteNodeTagByNameAndType3ds(db, name, L_TARGET_NODE_TAG);
}

void CopyNodeTagByNameAndType3ds(database3ds* destination, database3ds* source, const char* name, chunktag3ds tag)
{
    if (name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckCopyDbs3ds(destination, source))
        return;
    // The name is compared with the list name, so an instanced object node has to be asked for as
    // "Box.01" and not as "Box".
    chunk3ds* node = FindNodeTagByNameAndType3ds(source, name, tag);
    if (node == nullptr || FtkStop3ds())
        return;
    CopyNode3ds(destination, source, node, name);
}

void CopyNodeTagByIndexAndType3ds(database3ds* destination, database3ds* source, uint32_t index, chunktag3ds tag)
{
    if (!CheckCopyDbs3ds(destination, source))
        return;
    chunk3ds* node = FindNodeTagByIndexAndType3ds(source, index, tag);
    if (node == nullptr || FtkStop3ds())
        return;
    std::string listName;
    // The full list name, instance part included, makes the copy replace the same instance in the
    // destination and not another node of the same object.
    NodeListName3ds(node, listName);
    CopyNode3ds(destination, source, node, listName);
}

// Also brings the list and the kinds up to date, which NamedObjectOfKind3ds relies on. With 2
// spotlights and 3 omni lights, Light counts 5, Spot 2 and Omni 3.
uint32_t CountNamedObjects3ds(database3ds* db, ObjectKind3ds kind)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return 0;
    }
    UpdateNamedObjectList3ds(db);
    if (FtkStop3ds() || db->namedObjectList == nullptr)
        return 0;
    if (!db->index->kindsValid)
        BuildKinds3ds(db);
    return static_cast<uint32_t>(db->index->kinds[static_cast<int>(kind)].size());
}

chunk3ds* NamedObjectOfKind3ds(database3ds* db, ObjectKind3ds kind, uint32_t index)
{
    const uint32_t count = CountNamedObjects3ds(db, kind);
    // A null database or a failed update gives count 0, so every index ends here before the list
    // or the index is touched.
    if (index >= count)
        return nullptr;
    return db->namedObjectList->list[db->index->kinds[static_cast<int>(kind)][index]].chunk;
}

// Searches the object itself and uses no list, so it also works for an object that is in no
// database. The tests match those of BuildKinds3ds, and the two have to change together.
bool IsNamedObjectOfKind3ds(chunk3ds* object, ObjectKind3ds kind)
{
    if (object == nullptr)
        return false;
    switch (kind) {
    case ObjectKind3ds::Mesh:
        return HasBelow3ds(object, N_TRI_OBJECT);
    case ObjectKind3ds::Camera:
        return HasBelow3ds(object, N_CAMERA);
    case ObjectKind3ds::Light:
        return HasBelow3ds(object, N_DIRECT_LIGHT);
    case ObjectKind3ds::Spot:
        return IsSpot3ds(object);
    case ObjectKind3ds::Omni:
        return HasBelow3ds(object, N_DIRECT_LIGHT) && !IsSpot3ds(object);
    }
    return false;
}

chunk3ds* GetOrAddMData3ds(database3ds* db)
{
    if (db == nullptr || db->root == nullptr)
        return nullptr;
    chunk3ds* mdata = nullptr;
    FindChunk3ds(db->root, MDATA, &mdata);
    if (mdata != nullptr)
        return mdata;
    InitChunkAs3ds(&mdata, MDATA);
    if (mdata == nullptr)
        return nullptr;
    AddChildOrdered3ds(db->root, mdata);
    // Lists made while there was no MDATA are empty or were built from another parent, so all of
    // them have to be rebuilt.
    MarkAllDirty3ds(db);
    return mdata;
}

// Links the object under mdata and keeps a current list current, which spares a rebuild for each
// object added. The name should be the one in the object's payload, because a later rebuild takes
// it from there.
void InsertNamedObject3ds(database3ds* db, chunk3ds* mdata, chunk3ds* object, const char* name)
{
    if (db == nullptr || mdata == nullptr || object == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    dbindex3ds* index = IndexOf3ds(db);
    InsertListed3ds(db->namedObjectList, db->namedObjectListDirty, index->named, mdata, object, name);
    // The positions cached so far may still fit, but the new entry belongs to no kind yet.
    index->kindsValid = false;
}

void InsertMatEntry3ds(database3ds* db, chunk3ds* parent, chunk3ds* entry, const char* name)
{
    if (db == nullptr || parent == nullptr || entry == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    dbindex3ds* index = IndexOf3ds(db);
    InsertListed3ds(db->matEntryList, db->matEntryListDirty, index->mats, parent, entry, name);
}

// The node form of InsertListed3ds. Listed nodes have different tags and ranks, so the shortcut
// depends on lowestRank instead of one common rank. listName should be what NodeListName3ds would
// give, or look-ups would change with the next rebuild.
void InsertNodeTag3ds(database3ds* db, chunk3ds* kfdata, chunk3ds* node, const char* listName)
{
    if (db == nullptr || kfdata == nullptr || node == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    dbindex3ds* index = IndexOf3ds(db);
    index->nodeTagsValid = false;
    chunklist3ds* list = db->nodeTagList;
    // The parent must match even for an empty list, since lowestRank is a statement about the
    // children of this very KFDATA.
    const bool listed = db->nodeTagListDirty == 0 && list != nullptr && index->nodes.parent == kfdata;
    const uint32_t value = GetChunkValue3ds(node->tag);
    // With lowestRank 5 a new node of rank 5 or less starts at the last listed node. One of rank 6
    // has to pass in front of some child, so it takes the full ordered walk.
    if (listed && list->count > 0 && index->nodes.lowestRank >= value) {
        // No child up to the last listed node ranks lower: the ordered
        // walk would pass them all, so it starts there (a scene's nodes
        // are put one after the other, each behind the last).
        InsertOrderedFrom3ds(list->list[list->count - 1].chunk, node, value);
    } else {
        AddChildOrdered3ds(kfdata, node);
        if (FtkStop3ds())
            return;
    }
    if (!listed) {
        db->nodeTagListDirty = 1;
        return;
    }
    // A rebuilt list holds the nodes in KFDATA's child order.
    for (chunk3ds* after = node->sibling; after != nullptr; after = after->sibling) {
        if (IsAnyNodeTag3ds(after->tag)) {
            db->nodeTagListDirty = 1;
            return;
        }
    }
    if (!AppendEntry3ds(list, index->nodes, node, listName)) {
        db->nodeTagListDirty = 1;
        return;
    }
    // Every child before the node ranks at least as high as the node.
    index->nodes.lowestRank = value;
}

// Tests a name against the characters a 3DS field can hold (limit) and the size of the caller's
// buffer (field). A name of exactly limit characters passes. On failure the detail text says
// whether the name is too long or has no end at all within its buffer.
bool CheckName3ds(const char* name, size_t limit, const char* what, size_t field)
{
    if (name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    // Stops after field characters, so a buffer without a terminator is not read past its end; the
    // length then equals field.
    const size_t length = strnlen(name, field);
    if (length <= limit)
        return true;
    char detail[256];
    if (length >= field)
        std::snprintf(detail, sizeof(detail), "%s \"%.20s...\" has no end within %zu characters; a 3DS file holds %zu",
                      what, name, field, limit);
    else
        std::snprintf(detail, sizeof(detail), "%s \"%s\" has %zu characters; a 3DS file holds at most %zu", what,
                      name, length, limit);
    SetErrDetail3ds(detail);
    PushErrList3ds(ERR_STRING_TOO_LONG);
    return false;
}

// Element counts are 16-bit in the file records, so 65536 elements would be stored as 0. The test
// therefore has to come before a count is narrowed.
bool CheckCount3ds(uint32_t count, const char* what, const char* owner)
{
    if (count <= kMaxCount3ds)
        return true;
    char detail[256];
    std::snprintf(detail, sizeof(detail), "%s \"%.40s\" has %u %s; a 3DS file holds at most 65535", "mesh",
                  owner != nullptr ? owner : "", count, what);
    SetErrDetail3ds(detail);
    PushErrList3ds(ERR_INVALID_DATA);
    return false;
}

// Fills the list in the order of the kind's index. An object without a name gets an empty string,
// so that entry i still stands for the object NamedObjectOfKind3ds returns for i. The strings are
// copies and do not depend on the chunks.
void GetKindNameList3ds(database3ds* db, namelist3ds** list, ObjectKind3ds kind)
{
    if (db == nullptr || list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    const uint32_t count = CountNamedObjects3ds(db, kind);
    InitNameList3ds(list, count);
    if (*list == nullptr || FtkStop3ds())
        return;
    for (uint32_t i = 0; i < count && i < (*list)->count; ++i) {
        chunk3ds* object = NamedObjectOfKind3ds(db, kind, i);
        const char* name = PayloadName3ds(object);
        (*list)->list[i] = strdup3ds(name != nullptr ? name : "");
    }
}
