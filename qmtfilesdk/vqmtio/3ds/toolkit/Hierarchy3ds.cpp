#include "vqmtio/3ds/toolkit/Hierarchy3ds.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"

_IdNode* nodeList = nullptr;

namespace {
// The node tags of the hierarchy, in the order AssignParentNames visits
// them.
const chunktag3ds kHierNodeTags3ds[] = {TARGET_NODE_TAG, OBJECT_NODE_TAG,   CAMERA_NODE_TAG,
                                        LIGHT_NODE_TAG,  L_TARGET_NODE_TAG, SPOTLIGHT_NODE_TAG};

_IdNode* gHierLast3ds = nullptr;
std::unordered_set<const _IdNode*> gHierPrinted3ds;

// The payload of a chunk; loaded is set when this call read it from the
// file (and so may drop it again).
void* HierPayload3ds(chunk3ds* chunk, bool* loaded)
{
    *loaded = chunk->data == nullptr;
    return ReadChunkData3ds(chunk);
}

void HierDrop3ds(chunk3ds* chunk, bool loaded)
{
    if (loaded)
        FreeFileChunkData3ds(chunk);
}

chunk3ds* HierFind3ds(chunk3ds* root, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (root != nullptr)
        FindChunk3ds(root, tag, &found);
    return found;
}

void HierRenumber3ds()
{
    bool missing = false;
    for (_IdNode* entry = nodeList; entry != nullptr; entry = entry->next)
        missing = missing || entry->id == -1;
    if (!missing)
        return;
    int16_t id = 0;
    for (_IdNode* entry = nodeList; entry != nullptr; entry = entry->next)
        entry->id = id++;
}

void HierAddNodes3ds(chunk3ds* kfdata)
{
    for (chunk3ds* child = kfdata != nullptr ? kfdata->children : nullptr; child != nullptr; child = child->sibling)
        if (IsNode3ds(child->tag))
            addToNodeList(child);
}

std::string HierEntryName3ds(const _IdNode* entry)
{
    std::string name = entry->name != nullptr ? entry->name : "";
    if (entry->instance != nullptr)
        name += std::string(".") + entry->instance;
    return name;
}
} // namespace

bool IsNode3ds(chunktag3ds tag)
{
    for (chunktag3ds nodeTag : kHierNodeTags3ds)
        if (nodeTag == tag)
            return true;
    return false;
}

void addToNodeList(chunk3ds* node)
{
    if (node == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    _IdNode* entry = static_cast<_IdNode*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(_IdNode)));
    if (entry == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    entry->tag = node->tag;
    entry->id = -1;
    entry->parentId = -1;
    // The list holds the entry before its names are read: one whose read
    // fails part-way is released with the list.
    if (nodeList == nullptr) {
        nodeList = entry;
    } else {
        if (gHierLast3ds == nullptr)
            for (gHierLast3ds = nodeList; gHierLast3ds->next != nullptr;)
                gHierLast3ds = gHierLast3ds->next;
        gHierLast3ds->next = entry;
    }
    gHierLast3ds = entry;
    bool loaded = false;
    if (chunk3ds* header = HierFind3ds(node, NODE_HDR)) {
        const NodeHdrData3ds* data = static_cast<const NodeHdrData3ds*>(HierPayload3ds(header, &loaded));
        if (data != nullptr) {
            entry->name = strdup3ds(data->objName != nullptr ? data->objName : "");
            entry->parentId = data->parentIndex;
        }
        HierDrop3ds(header, loaded);
    }
    if (chunk3ds* id = HierFind3ds(node, NODE_ID)) {
        const ShortData3ds* data = static_cast<const ShortData3ds*>(HierPayload3ds(id, &loaded));
        if (data != nullptr)
            entry->id = data->value;
        HierDrop3ds(id, loaded);
    }
    if (node->tag == OBJECT_NODE_TAG) {
        if (chunk3ds* instance = HierFind3ds(node, INSTANCE_NAME)) {
            const StringData3ds* data = static_cast<const StringData3ds*>(HierPayload3ds(instance, &loaded));
            if (data != nullptr && data->name != nullptr)
                entry->instance = strdup3ds(data->name);
            HierDrop3ds(instance, loaded);
        }
    }
}

void InitNodeList()
{
    ReleaseNodeList();
}

void ReleaseNodeList()
{
    while (nodeList != nullptr) {
        _IdNode* next = nodeList->next;
        sm_free(nodeList->name);
        sm_free(nodeList->instance);
        sm_free(nodeList);
        nodeList = next;
    }
    gHierLast3ds = nullptr;
}

void ParseDb(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    HierAddNodes3ds(HierFind3ds(db->root, KFDATA));
    HierRenumber3ds();
}

void AssignParentNames(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    ReleaseNodeList();
    chunk3ds* kfdata = HierFind3ds(db->root, KFDATA);
    if (kfdata == nullptr)
        return;
    HierAddNodes3ds(kfdata);
    HierRenumber3ds();
    std::unordered_map<int16_t, const _IdNode*> byId;
    for (const _IdNode* entry = nodeList; entry != nullptr; entry = entry->next)
        byId.emplace(entry->id, entry);
    for (chunktag3ds tag : kHierNodeTags3ds) {
        chunk3ds* node = HierFind3ds(kfdata, tag);
        for (; node != nullptr && !FtkStop3ds(); FindNextChunk3ds(node->sibling, tag, &node)) {
            chunk3ds* header = HierFind3ds(node, NODE_HDR);
            chunk3ds* idChunk = HierFind3ds(node, NODE_ID);
            if (header == nullptr || idChunk == nullptr)
                continue;
            bool loaded = false;
            const ShortData3ds* id = static_cast<const ShortData3ds*>(HierPayload3ds(idChunk, &loaded));
            if (id == nullptr)
                continue;
            const int16_t value = id->value;
            HierDrop3ds(idChunk, loaded);
            auto self = byId.find(value);
            if (self == byId.end() || self->second->parentId == -1)
                continue;
            auto parent = byId.find(self->second->parentId);
            if (parent == byId.end())
                continue;
            const std::string parentName = HierEntryName3ds(parent->second);
            if (chunk3ds* existing = HierFind3ds(header, PARENT_NAME)) {
                StringData3ds* data = static_cast<StringData3ds*>(existing->data);
                if (data == nullptr)
                    data = static_cast<StringData3ds*>(InitChunkData3ds(existing));
                if (data == nullptr)
                    continue;
                sm_free(data->name);
                data->name = strdup3ds(parentName.c_str());
            } else {
                kfAddParentName(header, parentName.c_str());
            }
        }
    }
    ReleaseNodeList();
}

void ComputeNodeIds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    ReleaseNodeList();
    chunk3ds* kfdata = HierFind3ds(db->root, KFDATA);
    if (kfdata == nullptr)
        return;
    int16_t counter = 0;
    for (chunk3ds* child = kfdata->children; child != nullptr && !FtkStop3ds(); child = child->sibling) {
        const bool ambient = child->tag == AMBIENT_NODE_TAG;
        if (!ambient && !IsNode3ds(child->tag))
            continue;
        // The new id stays in the payload until the database is written.
        if (chunk3ds* idChunk = HierFind3ds(child, NODE_ID))
            if (ShortData3ds* id = static_cast<ShortData3ds*>(ReadChunkData3ds(idChunk)))
                id->value = ambient ? int16_t(-1) : counter;
        if (ambient)
            continue;
        addToNodeList(child);
        ++counter;
    }
    // Plain names (entries without an instance name) and name.instance.
    std::unordered_map<std::string, const _IdNode*> plain, instanced;
    for (const _IdNode* entry = nodeList; entry != nullptr; entry = entry->next) {
        if (entry->name == nullptr)
            continue;
        if (entry->instance == nullptr || entry->instance[0] == '\0')
            plain.emplace(entry->name, entry);
        if (entry->instance != nullptr)
            instanced.emplace(std::string(entry->name) + '\0' + entry->instance, entry);
    }
    for (chunk3ds* child = kfdata->children; child != nullptr && !FtkStop3ds(); child = child->sibling) {
        if (!IsNode3ds(child->tag))
            continue;
        chunk3ds* header = HierFind3ds(child, NODE_HDR);
        NodeHdrData3ds* data = header != nullptr ? static_cast<NodeHdrData3ds*>(ReadChunkData3ds(header)) : nullptr;
        if (data == nullptr)
            continue;
        data->parentIndex = -1;
        chunk3ds* parentChunk = HierFind3ds(header, PARENT_NAME);
        const StringData3ds* parentName =
            parentChunk != nullptr ? static_cast<const StringData3ds*>(parentChunk->data) : nullptr;
        if (parentName == nullptr || parentName->name == nullptr)
            continue;
        const char* name = parentName->name;
        const char* dot = std::strchr(name, '.');
        const _IdNode* parent = nullptr;
        if (dot != nullptr) {
            auto found = instanced.find(std::string(name, dot) + '\0' + (dot + 1));
            parent = found != instanced.end() ? found->second : nullptr;
        } else {
            auto found = plain.find(name);
            parent = found != plain.end() ? found->second : nullptr;
        }
        if (parent != nullptr)
            data->parentIndex = parent->id;
    }
    ReleaseNodeList();
}

void PrintNodeList(FILE* stream)
{
    if (stream == nullptr)
        return;
    for (const _IdNode* entry = nodeList; entry != nullptr; entry = entry->next) {
        const char* name = entry->name != nullptr ? entry->name : "";
        if (entry->instance != nullptr)
            std::fprintf(stream, "ID:%d\tName:%s.%s\tParent:%d\n", entry->id, name, entry->instance, entry->parentId);
        else
            std::fprintf(stream, "ID:%d\tName:%s\tParent:%d\n", entry->id, name, entry->parentId);
    }
}

void PrintHierarchy(FILE* stream)
{
    if (stream == nullptr)
        return;
    gHierPrinted3ds.clear();
    for (_IdNode* entry = nodeList; entry != nullptr; entry = entry->next) {
        if (entry->parentId != -1 || gHierPrinted3ds.count(entry) != 0)
            continue;
        gHierPrinted3ds.insert(entry);
        std::fprintf(stream, "%s\n", entry->name != nullptr ? entry->name : "");
        for (_IdNode* child = nodeList; child != nullptr; child = child->next)
            if (child->parentId == entry->id && child != entry)
                printNode(stream, child, 1);
    }
    gHierPrinted3ds.clear();
}

void printNode(FILE* stream, _IdNode* entry, int depth)
{
    if (stream == nullptr || entry == nullptr || !gHierPrinted3ds.insert(entry).second)
        return;
    for (int i = 0; i < depth; ++i)
        std::fputc('-', stream);
    std::fprintf(stream, "%s\n", entry->name != nullptr ? entry->name : "");
    for (_IdNode* child = nodeList; child != nullptr; child = child->next)
        if (child->parentId == entry->id)
            printNode(stream, child, depth + 1);
}
