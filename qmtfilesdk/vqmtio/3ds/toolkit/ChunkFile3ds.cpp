/*
 * Builds a chunk tree from the headers in a 3DS file and writes a tree back to a file slot.
 * Reading recurses through ReadChildrenAt3ds, which links each child before it descends and uses
 * absolute file offsets for all its limits. Writing recurses through WriteChunk3ds, which puts the
 * header with the old length first and patches it once the subtree's end is known. Both directions
 * share the toolkit's current file context, so a step that may switch it has to select its own
 * file again afterwards.
 */
#include "vqmtio/3ds/toolkit/ChunkFile3ds.h"

#include <vector>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/Prim3ds.h"

namespace {
bool IsXDataItem3ds(chunktag3ds tag)
{
    return tag >= XDATA_APPNAME && tag <= XDATA_RFU1;
}

// Reads the children of chunk; false after a failure (its own code pushed).
bool ReadChildrenAt3ds(chunk3ds* chunk, int depth, bool xdata)
{
    SetContextByIndex3ds(chunk->readindex);
    file3ds* file = GetContext3ds();
    if (file == nullptr || file->index != chunk->readindex) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    const long end = static_cast<long>(chunk->position) + static_cast<long>(chunk->length);
    if (FileSeek3ds(static_cast<long>(chunk->position) + 6) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        return false;
    }
    // Skips the payload between the header and the first child. For a tag without children this
    // lands on the chunk's end, so the loop below does not run.
    SeekChild3ds(chunk);
    if (FtkStop3ds())
        return false;
    // The extra-data rules pass down to everything nested below an entry, not just to its direct
    // children.
    const bool xdataEntry = xdata || chunk->tag == XDATA_ENTRY;
    chunk3ds* last = nullptr;
    while (GetFilePosition3ds() < end) {
        const long position = GetFilePosition3ds();
        // A header takes 6 bytes, a 2-byte tag and a 4-byte length, so a shorter rest cannot be a
        // chunk.
        if (end - position < 6) {
            PushErrList3ds(ERR_INVALID_CHUNK);
            return false;
        }
        chunk3ds* child = nullptr;
        InitChunk3ds(&child);
        if (child == nullptr)
            return false;
        child->position = static_cast<uint32_t>(position);
        child->readindex = chunk->readindex;
        ReadHeader3ds(&child->tag, &child->length);
        if (FtkStop3ds()) {
            ReleaseChunk3ds(&child);
            return false;
        }
        const long childEnd = position + static_cast<long>(child->length);
        if (xdataEntry && !IsXDataItem3ds(child->tag)) {
            // Not an extra-data item: the entry ends here.
            ReleaseChunk3ds(&child);
            break;
        }
        if (xdataEntry && child->length >= 6 && childEnd > end) {
            // An item running past its entry is dropped; what follows its
            // header is read as the next item.
            ReleaseChunk3ds(&child);
            // The stream stands right behind the dropped item's 6-byte header, so the loop still
            // moves forward by 6 bytes.
            continue;
        }
        // A length below 6 would put childEnd inside the child's own header, and with length 0 the
        // loop would read the same header for ever.
        if (child->length < 6 || childEnd > end) {
            ReleaseChunk3ds(&child);
            PushErrList3ds(ERR_INVALID_CHUNK);
            return false;
        }
        if (last == nullptr)
            AddChild3ds(chunk, child);
        else
            last->sibling = child;
        last = child;
        // The child is already linked here, so after a failure it belongs to the tree and is freed
        // with it. A child not yet linked has to be released by hand, as above.
        if (depth + 1 > kMaxChunkDepth3ds) {
            PushErrList3ds(ERR_INVALID_CHUNK);
            return false;
        }
        if (!ReadChildrenAt3ds(child, depth + 1, xdataEntry))
            return false;
        // The recursion leaves the stream wherever the child's reading stopped. Going to childEnd
        // makes the next sibling start at the right offset in any case.
        SetContext3ds(file);
        if (FileSeek3ds(childEnd) != 0) {
            PushErrList3ds(ERR_READING_FILE);
            return false;
        }
    }
    return true;
}

// Copies the payload bytes of chunk (those before its first child) from
// its source file to the current position of the file in slot.
void CopyPayloadBytes3ds(chunk3ds* chunk, uint8_t slot)
{
    SetContextByIndex3ds(chunk->readindex);
    file3ds* source = GetContext3ds();
    const uint64_t end = static_cast<uint64_t>(chunk->position) + chunk->length;
    if (chunk->length < 6 || source == nullptr || (source->size >= 0 && end > static_cast<uint64_t>(source->size))) {
        PushErrList3ds(ERR_INVALID_CHUNK);
        return;
    }
    if (FileSeek3ds(static_cast<long>(chunk->position) + 6) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        return;
    }
    SeekChild3ds(chunk);
    if (FtkStop3ds())
        return;
    // SeekChild3ds serves as a ruler here: the distance it moved from the end of the header is the
    // payload's size. The stream then goes back to the payload's start for the copy.
    long left = GetFilePosition3ds() - (static_cast<long>(chunk->position) + 6);
    FileSeek3ds(static_cast<long>(chunk->position) + 6);
    // The block holds between 1 and 65536 bytes. A payload of 100000 bytes goes over in two steps,
    // 65536 and then 34464.
    std::vector<unsigned char> block(static_cast<size_t>(left < 65536 ? (left > 0 ? left : 1) : 65536));
    while (left > 0 && !FtkStop3ds()) {
        const long step = left < static_cast<long>(block.size()) ? left : static_cast<long>(block.size());
        // Source and output take turns as the current file, and the copy relies on each keeping
        // its own position between turns.
        SetContext3ds(source);
        if (!ReadBytes3ds(block.data(), step))
            return;
        SetContextByIndex3ds(slot);
        if (!WriteBytes3ds(block.data(), step))
            return;
        left -= step;
    }
}
} // namespace

void ReadChildren3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!ReadChildrenAt3ds(chunk, 0, false))
        PushErrList3ds(ERR_READING_DATABASE);
}

void ReadXDataEntryChildren3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!ReadChildrenAt3ds(chunk, 0, true))
        PushErrList3ds(ERR_READING_DATABASE);
}

void WriteChunk3ds(chunk3ds* chunk, uint8_t slot)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (chunk->tag == NULL_CHUNK || chunk->tag == PARENT_NAME)
        return;
    SetContextByIndex3ds(slot);
    file3ds* output = GetContext3ds();
    if (output == nullptr || output->index != slot) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk->writeindex = slot;
    const long start = GetFilePosition3ds();
    // Bytes are copied unread when no record is loaded and the source is another open slot.
    // Otherwise the payload has to be in memory before the header is written.
    const bool copyBytes = chunk->data == nullptr && chunk->readindex != slot && IsValidFileIndex3ds(chunk->readindex);
    if (!copyBytes) {
        ReadChunkData3ds(chunk);
        if (FtkStop3ds())
            return;
        // Loading the payload may have switched the context or moved the position, so the output
        // file and the chunk's start are restored before the header goes out.
        SetContext3ds(output);
        FileSeek3ds(start);
    }
    WriteHeader3ds(chunk->tag, chunk->length);
    if (FtkStop3ds())
        return;
    if (copyBytes)
        CopyPayloadBytes3ds(chunk, slot);
    else
        WriteChunkData3ds(chunk);
    if (FtkStop3ds())
        return;
    for (chunk3ds* child = chunk->children; child != nullptr; child = child->sibling) {
        WriteChunk3ds(child, slot);
        if (FtkStop3ds())
            return;
    }
    SetContext3ds(output);
    const long end = GetFilePosition3ds();
    // The header went out with the length from before the write. With start 100, end 160 and an
    // old length of 50, the field is patched to 60 and the node takes the new value too.
    if (end - start != static_cast<long>(chunk->length)) {
        FinishHeader3ds(start, end);
        if (FtkStop3ds())
            return;
        chunk->length = static_cast<uint32_t>(end - start);
    }
    if (output->mode == (kFileRead3ds | kFileWrite3ds))
        chunk->readindex = slot;
    if (chunk->data != nullptr && GetContextByIndex3ds(chunk->readindex) != nullptr)
        FreeChunkData3ds(chunk);
}

void CreateChunkTree3ds(file3ds* file, chunk3ds** root)
{
    if (file == nullptr || root == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *root = nullptr;
    if ((file->mode & kFileRead3ds) == 0 || file->index == kNoFile3ds) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    InitChunk3ds(root);
    if (*root == nullptr) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    (*root)->readindex = file->index;
    SetContext3ds(file);
    if (FileSeek3ds(0) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    ReadHeader3ds(&(*root)->tag, &(*root)->length);
    if (FtkStop3ds()) {
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    if ((*root)->length < 6 || (file->size >= 0 && static_cast<long>((*root)->length) > file->size)) {
        // A root longer than the file: the file was cut short.
        PushErrList3ds(ERR_INVALID_CHUNK);
        PushErrList3ds(ERR_CREATING_DATABASE);
        return;
    }
    ReadChildren3ds(*root);
    if (FtkStop3ds())
        PushErrList3ds(ERR_CREATING_DATABASE);
}

void WriteChunkTree3ds(file3ds* file, chunk3ds* root)
{
    if (file == nullptr || root == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // The mode must be write alone; a file open for both reading and writing is refused.
    if (file->mode != kFileWrite3ds || file->index == kNoFile3ds) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    SetContext3ds(file);
    if (FileSeek3ds(0) != 0) {
        PushErrList3ds(ERR_WRITING_FILE);
        PushErrList3ds(ERR_WRITING_DATABASE);
        return;
    }
    root->writeindex = file->index;
    WriteChunk3ds(root, file->index);
    if (FtkStop3ds())
        PushErrList3ds(ERR_WRITING_DATABASE);
}
