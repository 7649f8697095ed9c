// Nodes, lists, scans and allocation lists of the chunk-file library.

#include "flib.h"
#include "FLstate.h"

#include <cstdlib>
#include <cstring>

namespace {
// Returns a heap copy that the node owns and later passes to std::free. Null means either that no
// name was given or that the copy could not be allocated, and flerrno is not set here.
char* CopyName(const char* name)
{
    if (!name)
        return nullptr;
    const size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, name, n);
    return copy;
}

// Both links of a linked node are non-null, because the list's two sentinels stand in for missing
// neighbours. Null links therefore mark a detached node, and calling this twice does nothing the
// second time.
void FLlistUnlink(_FLnode* node)
{
    if (node->next && node->prev) {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    node->next = nullptr;
    node->prev = nullptr;
}

// Sentinel of the list's end: the address of its tail field seen as a node
// (its next pointer is the list's tail field, always null).
_FLnode* EndSentinel(_FLlist* list)
{
    return reinterpret_cast<_FLnode*>(&list->tail);
}

// The list header seen as a node: head lies where next is and the always-null tail where prev is.
// A backward walk stops on that null prev, so the field order of both structs must stay matched.
_FLnode* HeadSentinel(_FLlist* list)
{
    return reinterpret_cast<_FLnode*>(list);
}

// The after node must be linked or be a head sentinel, since after->next is dereferenced. With a
// sentinel at each end, inserting into an empty list needs no special case.
void LinkAfter(_FLnode* after, _FLnode* node)
{
    node->next = after->next;
    node->prev = after;
    after->next->prev = node;
    after->next = node;
}

// A zero-filled list counts as not started. FLinitlist makes head non-null even for an empty list,
// so a null head can only mean that it has not run.
bool Started(_FLlist* list)
{
    return list && list->head;
}

// Marks the header of a block made by FLnodealloc, whose caller bytes start
// with a node that owns its name.
char kNodeBlock = 0;

// Allocation block: a node header followed by the caller's bytes.
_FLnode* BlockHeader(void* block)
{
    return static_cast<_FLnode*>(block) - 1;
}
} // namespace

// Overwrites the links and the name without releasing anything, so it is for raw memory or a
// detached node that owns no name.
void FLinitnode(_FLnode* node, const char* name, uint32_t type)
{
    FL_LOCK;
    node->next = nullptr;
    node->prev = nullptr;
    node->type = type;
    node->name = CopyName(name);
}

// The size covers the whole structure, so a caller can embed _FLnode at the front of a larger one.
// Bytes past the node stay uninitialised here, while FLnewcnode zeroes them.
_FLnode* FLnewnode(const char* name, uint32_t type, size_t size)
{
    FL_LOCK;
    if (size < sizeof(_FLnode))
        size = sizeof(_FLnode);
    _FLnode* node = static_cast<_FLnode*>(std::malloc(size));
    if (!node) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    FLinitnode(node, name, type);
    return node;
}

_FLnode* FLnewcnode(const char* name, uint32_t type, size_t size)
{
    FL_LOCK;
    if (size < sizeof(_FLnode))
        size = sizeof(_FLnode);
    _FLnode* node = static_cast<_FLnode*>(std::calloc(1, size));
    if (!node) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    FLinitnode(node, name, type);
    return node;
}

int FLfreenode(_FLnode* node)
{
    FL_LOCK;
    if (!node)
        return 0;
    FLlistUnlink(node);
    std::free(node->name);
    std::free(node);
    return 0;
}

int FLdelnode(_FLnode* node)
{
    FL_LOCK;
    if (node)
        FLlistUnlink(node);
    return 0;
}

// Unlinks the node and drops its name but keeps its memory, which suits nodes that are embedded or
// not on the heap.
int FLclearnode(_FLnode* node)
{
    FL_LOCK;
    if (!node)
        return 0;
    FLlistUnlink(node);
    std::free(node->name);
    node->name = nullptr;
    node->type = 0;
    return 0;
}

void FLrenamenode(_FLnode* node, const char* name)
{
    FL_LOCK;
    if (!node)
        return;
    // The copy is made before the old name is freed, so name may point into the node's current
    // name.
    char* copy = CopyName(name);
    std::free(node->name);
    node->name = copy;
}

void FLinsnode(_FLnode* after, _FLnode* node)
{
    FL_LOCK;
    if (!after || !node || after == node)
        return;
    // Detaching first lets a node move straight from another list or from elsewhere in the same
    // one. The after node must already be in a list.
    FLlistUnlink(node);
    LinkAfter(after, node);
}

void FLheadnode(_FLlist* list, _FLnode* node)
{
    FL_LOCK;
    if (!list || !node)
        return;
    if (!list->head)
        FLinitlist(list);
    if (list->head == node)
        return;
    FLlistUnlink(node);
    LinkAfter(HeadSentinel(list), node);
}

void FLtailnode(_FLlist* list, _FLnode* node)
{
    FL_LOCK;
    if (!list || !node)
        return;
    if (!list->head)
        FLinitlist(list);
    if (list->tailpred == node)
        return;
    // Must come before tailpred is read, as unlinking can change the neighbours when the node is
    // already in this list.
    FLlistUnlink(node);
    LinkAfter(list->tailpred, node);
}

void FLinitlist(_FLlist* list)
{
    FL_LOCK;
    // An empty list points at its own sentinels, so a started _FLlist must not be copied or moved
    // in memory: its end nodes would still point at the old address.
    list->head = EndSentinel(list);
    list->tail = nullptr;
    list->tailpred = HeadSentinel(list);
}

_FLlist* FLnewlist()
{
    FL_LOCK;
    _FLlist* list = static_cast<_FLlist*>(std::malloc(sizeof(_FLlist)));
    if (!list) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    FLinitlist(list);
    return list;
}

void FLclearlist(_FLlist* list)
{
    FL_LOCK;
    if (!Started(list))
        return;
    // FLfreenode returns 0, so the scan never stops early, and each unlink keeps the list valid.
    // It ends up empty but started.
    FLscanlist(
        list, [](_FLnode* node, void*) { return FLfreenode(node); }, nullptr);
}

// For lists of plain nodes only. Allocation lists need FLfreemkey, because FLfreenode would pass a
// header's kNodeBlock marker to std::free.
void FLfreelist(_FLlist* list)
{
    FL_LOCK;
    if (!list)
        return;
    FLclearlist(list);
    std::free(list);
}

_FLnode* FLgethead(_FLlist* list)
{
    FL_LOCK;
    // Only the end sentinel has a null next, so a head without one means the list is empty.
    if (!Started(list) || !list->head->next)
        return nullptr;
    return list->head;
}

_FLnode* FLgettail(_FLlist* list)
{
    FL_LOCK;
    if (!Started(list) || list->tailpred == HeadSentinel(list))
        return nullptr;
    return list->tailpred;
}

void FLmergelist(_FLlist* destination, _FLlist* source)
{
    FL_LOCK;
    if (!destination || !source || destination == source)
        return;
    if (!destination->head)
        FLinitlist(destination);
    if (!source->head) {
        FLinitlist(source);
        return;
    }
    // FLtailnode unlinks each node from source, which ends the loop with source empty. Order is
    // kept: A B merged with C D gives A B C D.
    while (_FLnode* node = FLgethead(source))
        FLtailnode(destination, node);
}

_FLnode* FLscanlist(_FLlist* list, FLscanfunc function, void* argument)
{
    FL_LOCK;
    if (!Started(list) || !function)
        return nullptr;
    for (_FLnode* node = list->head; node->next;) {
        // Read before the callback, which may unlink or free its own node. It must not remove the
        // following node, and a node it frees must not be reported with a non-zero result, as that
        // node is returned.
        _FLnode* next = node->next;
        if (function(node, argument))
            return node;
        node = next;
    }
    return nullptr;
}

_FLnode* FLrscanlist(_FLlist* list, FLscanfunc function, void* argument)
{
    FL_LOCK;
    if (!Started(list) || !function)
        return nullptr;
    for (_FLnode* node = list->tailpred; node->prev;) {
        _FLnode* prev = node->prev;
        if (function(node, argument))
            return node;
        node = prev;
    }
    return nullptr;
}

// Visits each node even after a match and returns the last one that matched, so with matches at
// positions 2 and 5 it returns 5. FLfrscanlist walks backwards and would return 2.
_FLnode* FLfscanlist(_FLlist* list, FLscanfunc function, void* argument)
{
    FL_LOCK;
    if (!Started(list) || !function)
        return nullptr;
    _FLnode* found = nullptr;
    for (_FLnode* node = list->head; node->next;) {
        _FLnode* next = node->next;
        if (function(node, argument))
            found = node;
        node = next;
    }
    return found;
}

_FLnode* FLfrscanlist(_FLlist* list, FLscanfunc function, void* argument)
{
    FL_LOCK;
    if (!Started(list) || !function)
        return nullptr;
    _FLnode* found = nullptr;
    for (_FLnode* node = list->tailpred; node->prev;) {
        _FLnode* prev = node->prev;
        if (function(node, argument))
            found = node;
        node = prev;
    }
    return found;
}

namespace {
int gnbt_compare(_FLnode* node, void* type)
{
    return node->type == *static_cast<uint32_t*>(type);
}
} // namespace

_FLnode* FLgetnodebytype(_FLlist* list, uint32_t type)
{
    // The address of the by-value parameter is enough, since the scan finishes before this
    // function returns.
    return FLscanlist(list, gnbt_compare, &type);
}

_FLnode* FLrgetnodebytype(_FLlist* list, uint32_t type)
{
    return FLrscanlist(list, gnbt_compare, &type);
}

// Memory.

namespace {
void* LinkBlock(_FLnode* header, size_t size, _FLlist* list)
{
    header->next = nullptr;
    header->prev = nullptr;
    // For allocation headers, type holds the byte size the caller got, not a node type. FLgrow and
    // FLrgrow compare against it.
    header->type = static_cast<uint32_t>(size);
    header->name = nullptr;
    if (list) {
        if (!list->head)
            FLinitlist(list);
        // New blocks go to the front, so FLclean frees the newest first. With a null list the
        // block stays detached and has to be released by FLfree.
        LinkAfter(HeadSentinel(list), header);
    }
    return header + 1;
}

void* Allocate(size_t size, _FLlist* list, bool clear)
{
    // A zero size gives null without touching flerrno, so null alone does not prove that memory
    // ran out.
    if (size == 0)
        return nullptr;
    // Keeps header plus size within 32 bits, so the sum cannot wrap and the size fits the header's
    // type field.
    if (size > 0xffffffffu - sizeof(_FLnode)) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    void* raw = clear ? std::calloc(1, sizeof(_FLnode) + size) : std::malloc(sizeof(_FLnode) + size);
    if (!raw) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    return LinkBlock(static_cast<_FLnode*>(raw), size, list);
}
} // namespace

void* FLmalloc(size_t size, _FLlist* list)
{
    FL_LOCK;
    return Allocate(size, list, false);
}

void* FLcalloc(size_t size, _FLlist* list)
{
    FL_LOCK;
    return Allocate(size, list, true);
}

void* FLnodealloc(const char* name, uint32_t type, size_t size, _FLlist* list)
{
    FL_LOCK;
    if (size < sizeof(_FLnode))
        size = sizeof(_FLnode);
    _FLnode* node = static_cast<_FLnode*>(Allocate(size, list, true));
    if (node) {
        node->type = type;
        node->name = CopyName(name);
        // Two nodes lie back to back here: the allocation header and the caller's node. The marker
        // on the header tells FLfree to release the inner name too.
        BlockHeader(node)->name = &kNodeBlock;
    }
    return node;
}

void* FLrealloc(void* block, size_t size, _FLlist* list)
{
    FL_LOCK;
    if (size == 0) {
        FLfree(block);
        return nullptr;
    }
    if (!block)
        return Allocate(size, list, false);
    if (size > 0xffffffffu - sizeof(_FLnode)) {
        FLfree(block);
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    _FLnode* header = BlockHeader(block);
    // Resizing may move the header, so it leaves its list first; otherwise its neighbours would
    // keep pointing at the old address.
    FLlistUnlink(header);
    void* raw = std::realloc(header, sizeof(_FLnode) + size);
    if (!raw) {
        std::free(header);
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    // LinkBlock clears the header's name, so the marker is saved and put back to keep the block
    // recognisable to FLfree.
    char* marker = static_cast<_FLnode*>(raw)->name;
    void* moved = LinkBlock(static_cast<_FLnode*>(raw), size, list);
    static_cast<_FLnode*>(raw)->name = marker;
    return moved;
}

// Keeps the contents when growing. A block of 100 bytes asked for 60 comes back as it is, still in
// its present list; asked for 200, it goes through FLrealloc.
void* FLrgrow(void* block, size_t size, _FLlist* list)
{
    FL_LOCK;
    if (block && BlockHeader(block)->type >= size)
        return block;
    return FLrealloc(block, size, list);
}

// Unlike FLrgrow, this drops the old contents when the block is too small, which spares the copy.
// The old pointer is dead even if the new allocation fails.
void* FLgrow(void* block, size_t size, _FLlist* list)
{
    FL_LOCK;
    if (block && BlockHeader(block)->type >= size)
        return block;
    FLfree(block);
    return Allocate(size, list, false);
}

int FLfree(void* block)
{
    FL_LOCK;
    if (!block)
        return 0;
    _FLnode* header = BlockHeader(block);
    FLlistUnlink(header);
    // Compares addresses, not text: only the address of kNodeBlock marks a block whose first bytes
    // are a node with its own name.
    if (header->name == &kNodeBlock)
        std::free(static_cast<_FLnode*>(block)->name);
    std::free(header);
    return 0;
}

_FLlist* FLnewmkey()
{
    return FLnewlist();
}

void FLinitmkey(_FLlist* list)
{
    FLinitlist(list);
}

void FLclean(_FLlist* list)
{
    FL_LOCK;
    if (!Started(list))
        return;
    // Each FLfree unlinks the header it is given, so the head advances and the loop ends. The step
    // past the header yields the pointer the caller was originally given.
    while (_FLnode* header = FLgethead(list))
        FLfree(header + 1);
}

void FLfreemkey(_FLlist* list)
{
    FL_LOCK;
    if (!list)
        return;
    FLclean(list);
    std::free(list);
}

// Moves a block to another allocation list without changing its address. It goes to the tail,
// unlike a fresh block, and a null list leaves it detached, so FLclean no longer reaches it.
void FLmrelink(void* block, _FLlist* list)
{
    FL_LOCK;
    if (!block)
        return;
    _FLnode* header = BlockHeader(block);
    FLlistUnlink(header);
    if (list)
        FLtailnode(list, header);
}

void FLmergemkey(_FLlist* destination, _FLlist* source)
{
    FLmergelist(destination, source);
}
