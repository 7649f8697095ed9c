/*
 * Writes, copies and walks chunk files through a _FLfile handle. Writes go straight to the library
 * or, with buffering on, into memory until endWriteGroup, when flushBuffers can work out the
 * group's length and write it ahead of the data. A group that outgrows kMaxBufferedGroup is
 * written with an unknown length and continues unbuffered. The buffering state is static, so all
 * objects share it and one group at a time can be buffered. Walking is a recursion between
 * parseKernel, which handles one level, and parseGroup, which enters and leaves a group.
 */
#include "otIffFile.h"

#include "FLstate.h"
#include "components/Base/OS/otAssert.h"

#include <cstdlib>
#include <cstring>

#define IFF_ASSERT(expression) OT_ASSERT_AT("components/iff/FLIB/otIffFile", expression)

// Cleared by flushBuffers and on overflow, so it must be set again before each group that is to be
// buffered.
bool otIffFile::fsNeedToBufferData = false;
bool otIffFile::fInGroup = false;
otIffTag otIffFile::fGroupId;
otIffTag otIffFile::fGroupType;
otIffBuffer** otIffFile::fBuffers = nullptr;
int otIffFile::fBuffersLength = 0;
int otIffBuffer::fsIndex = -1;
int otIffBuffer::fsTotalSize = 0;

namespace {
void otIffFilePutBE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

uint32_t otIffFileGetBE32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Alignment mask of the members of a group with this id begun at the
// handle's current level: its family's own mask, raised to the enclosing
// group's.
uint32_t GroupAlignment(_FLfile* f, uint32_t id)
{
    const _FLcontext* ctx = f->current;
    // At depth 0 there is no parent, so the mask starts at 1. An id ending in '4' then gives 3,
    // but 7 inside a group whose mask is 7.
    uint32_t mask = ctx->depth > 0 ? reinterpret_cast<const _FLcontext*>(ctx->node.prev)->align : 1;
    const char fourth = static_cast<char>(id & 0xff);
    const uint32_t own = fourth == '4' ? 3 : (fourth == '8' ? 7 : 1);
    return own > mask ? own : mask;
}

// Bytes up to the next multiple of mask + 1: length 5 needs 1 with mask 1, and 3 with mask 3.
int Pad(int length, uint32_t mask)
{
    return static_cast<int>((static_cast<uint32_t>(length) + mask) & ~mask) - length;
}
} // namespace

otIffFile::otIffFile() = default;

otIffFile::otIffFile(const char* name, const char* mode, uint32_t creator, uint32_t type)
{
    open(name, mode, creator, type);
}

otIffFile::~otIffFile()
{
    if (fFile)
        FLclose(fFile);
}

bool otIffFile::open(const char* name, const char* mode, uint32_t creator, uint32_t type)
{
    if (fFile)
        return false;
    fFile = FLopenCreatorType(name, mode, creator, type);
    return fFile != nullptr;
}

bool otIffFile::reopen(const char* name, const char* mode)
{
    _FLfile* f = FLreopen(name, mode, fFile);
    fFile = f;
    return f != nullptr;
}

// Clears fFile whatever FLclose returns, so neither a second call nor the destructor closes the
// handle again.
int otIffFile::close()
{
    if (!fFile)
        return -1;
    const int r = FLclose(fFile);
    fFile = nullptr;
    return r;
}

int otIffFile::quickClose()
{
    if (!fFile)
        return -1;
    const int r = FLqclose(fFile);
    fFile = nullptr;
    return r;
}

int otIffFile::setBufferingMode(bool on)
{
    FL_LOCK;
    fsNeedToBufferData = on;
    return 0;
}

// With buffering on, nothing reaches the file yet: id and type are kept for flushBuffers. Buffered
// groups do not nest.
int otIffFile::beginWriteGroup(otIffTag id, otIffTag type)
{
    FL_LOCK;
    if (!fsNeedToBufferData)
        return FLbgnwgroup(fFile, id.value(), static_cast<int32_t>(type.value()));
    IFF_ASSERT(!fInGroup);
    IFF_ASSERT(otIffBuffer::fsIndex == -1);
    fGroupId = id;
    fGroupType = type;
    fInGroup = true;
    otIffBuffer::fsTotalSize = 0;
    return 0;
}

int otIffFile::endWriteGroup()
{
    FL_LOCK;
    // If the group overflowed memory, buffering is already off and its header is in the file, so
    // this branch ends it.
    if (!fsNeedToBufferData)
        return FLendwgroup(fFile);
    IFF_ASSERT(fInGroup);
    fInGroup = false;
    return flushBuffers(*this, false);
}

// With buffering on, length is ignored: the chunk's length is what put collects.
int otIffFile::beginPut(otIffTag tag, int32_t length)
{
    FL_LOCK;
    if (!fsNeedToBufferData)
        return FLbgnput(fFile, tag.value(), length);
    const int index = ++otIffBuffer::fsIndex;
    if (index >= fBuffersLength) {
        otIffBuffer** grown =
            static_cast<otIffBuffer**>(std::realloc(fBuffers, sizeof(otIffBuffer*) * (fBuffersLength + 1)));
        if (!grown) {
            --otIffBuffer::fsIndex;
            return FL_ERR_NOMEM;
        }
        fBuffers = grown;
        fBuffers[fBuffersLength++] = new otIffBuffer;
    }
    fBuffers[index]->fTag = tag;
    fBuffers[index]->fLength = 0;
    return 0;
}

int32_t otIffFile::put(const void* data, int32_t count)
{
    FL_LOCK;
    if (!fsNeedToBufferData)
        return FLput(fFile, data, count);
    return copyToBuffer(*this, data, count);
}

int otIffFile::putString(const char* text)
{
    FL_LOCK;
    if (!text)
        return FL_ERR_MODE;
    if (!fsNeedToBufferData)
        return FLputs(fFile, text);
    const size_t n = std::strlen(text) + 1;
    if (n > 0x7fffffffu)
        return FL_ERR_SIZE;
    return copyToBuffer(*this, text, static_cast<int32_t>(n)) == static_cast<int32_t>(n) ? 0 : FLerror();
}

int otIffFile::putString(const char* text, int)
{
    return putString(text);
}

int otIffFile::endPut()
{
    FL_LOCK;
    if (!fsNeedToBufferData)
        return FLendput(fFile);
    // Inside a group the chunk waits and fsIndex stays, so the next beginPut takes the following
    // buffer. Outside one, buffer 0 is written now.
    if (fInGroup)
        return 0;
    const int r = flushBuffer(*this, 0, false);
    --otIffBuffer::fsIndex;
    IFF_ASSERT(otIffBuffer::fsIndex >= -1);
    return r;
}

int otIffFile::putChunk(otIffTag tag, int32_t length, const void* data)
{
    return FLputchunk(fFile, tag.value(), length, data);
}

int otIffFile::putTypedChunk(otIffTag tag, int32_t length, const void* data, otIffTag type)
{
    // Four bytes are added for the type, and 0x7ffffffb + 4 is 0x7fffffff, the largest int32_t.
    if (length < 0 || length > 0x7ffffffb)
        return FL_ERR_SIZE;
    return FLputchunkTyped(fFile, tag.value(), length + 4, data, type.value());
}

// The first four data bytes are the type, so a 20-byte chunk yields length 16. The output
// arguments are untouched when null is returned.
void* otIffFile::getTypedChunk(otIffTag& tag, int32_t& length, otIffTag& type)
{
    uint32_t id = 0;
    int32_t size = 0;
    unsigned char* data = static_cast<unsigned char*>(FLgetchunk(fFile, &id, &size));
    if (!data || size < 4)
        return nullptr;
    tag.setValue(id);
    type.setValue(otIffFileGetBE32(data));
    length = size - 4;
    return data + 4;
}

void* otIffFile::readTypedChunk(otIffTag& tag, int32_t& length, otIffTag& type)
{
    uint32_t id = 0;
    int32_t size = 0;
    unsigned char* data = static_cast<unsigned char*>(FLreadchunk(fFile, &id, &size));
    if (!data)
        return nullptr;
    if (size < 4) {
        std::free(data);
        return nullptr;
    }
    tag.setValue(id);
    type.setValue(otIffFileGetBE32(data));
    length = size - 4;
    // This points four bytes into the allocated block, so it cannot be passed to free as it is;
    // the block starts four bytes lower.
    return data + 4;
}

int otIffFile::skipGroup()
{
    return FLskipgroup(fFile);
}

// Copies the next item, calling itself for the members of a group. Returns 0 after an item and 1
// when no further one could be begun.
int otIffFile::copy(otIffFile& source, otIffFile& destination)
{
    uint32_t id = 0;
    int32_t length = 0;
    if (void* data = FLgetchunk(source.fFile, &id, &length)) {
        const int r = FLputchunk(destination.fFile, id, length, data);
        // The loop below takes 1 for the end of the group, so a write that fails with 1 becomes
        // FL_ERR_OS.
        return r == 0 ? 0 : (r == 1 ? FL_ERR_OS : r);
    }
    uint32_t type = 0;
    if (FLbgnrgroup(source.fFile, &id, &type) != 0)
        return 1;
    int r = destination.beginWriteGroup(otIffTag(id), otIffTag(type));
    while (r == 0)
        r = copy(source, destination);
    if (r != 1)
        return r;
    if (const int e = destination.endWriteGroup())
        return e;
    FLendrgroup(source.fFile);
    return 0;
}

void otIffFile::setParserCallbacks(GroupCallback form, GroupCallback list, LeafCallback leaf)
{
    fFormCallback = form;
    fListCallback = list;
    fLeafCallback = leaf;
}

// An object set here takes precedence over the plain callbacks. form and list must be non-null to
// pass the assertions in parseGroup.
void otIffFile::setParserObject(otIffParserCallback* callback, GroupMethod form, GroupMethod list, LeafMethod leaf)
{
    fCallback = callback;
    fFormMethod = form;
    fListMethod = list;
    fLeafMethod = leaf;
}

// Never returns 0: FL_END is the normal end, anything else an error or a handler's stop value,
// which ends the outer levels too. A handler should not stop with 1, because parseGroup takes that
// for FL_END.
int otIffFile::parseKernel()
{
    int result = 0;
    for (;;) {
        uint32_t id = 0;
        int32_t length = 0;
        const int r = FLbgnget(fFile, &id, &length);
        if (r == 0) {
            const otIffTag tag(id);
            int handled = 0;
            if (fCallback)
                handled = fCallback->iffLeafMethod(this, tag, length);
            else if (fLeafCallback)
                handled = fLeafCallback(this, tag, length);
            if (handled != 0) {
                result = handled;
                break;
            }
            if (const int e = FLendget(fFile)) {
                result = e;
                break;
            }
            continue;
        }
        if (r == FL_END) {
            // The handler learns of the end through a made-up GEND leaf of length 0; its result is
            // ignored.
            const otIffTag end(FLmaketag('G', 'E', 'N', 'D'));
            if (fCallback)
                fCallback->iffLeafMethod(this, end, 0);
            else if (fLeafCallback)
                fLeafCallback(this, end, 0);
            result = FL_END;
            break;
        }
        // At the top level, reading nothing is just the end of the file, so the error is cleared.
        // Inside a group the same code stops the walk as an error.
        if (r == FL_ERR_NOREAD && fFile->current->depth == 0) {
            FLseterror(0);
            result = FL_END;
            break;
        }
        if (r != FL_GROUP) {
            result = r;
            break;
        }
        // Taken before FLbgnrgroup enters the group, while current is still the level of its
        // header. Groups that are neither FORM nor PROP count as lists.
        const uint32_t flags = fFile->current->node.type;
        const bool isList = !(flags & (FLF_FORM | FLF_PROPGROUP));
        uint32_t type = 0;
        if (const int e = FLbgnrgroup(fFile, &id, &type)) {
            result = e;
            break;
        }
        const int g = parseGroup(id, type, isList);
        if (g != 0) {
            result = g;
            break;
        }
    }
    if (result != 0 && result != FL_END && result != kStopWalk)
        FLseterror(result);
    return result;
}

int otIffFile::parseGroup(uint32_t id, uint32_t type, bool isList)
{
    const otIffTag groupId(id), groupType(type);
    if (fCallback) {
        if (isList) {
            IFF_ASSERT(fListMethod != NULL);
            fCallback->iffListMethod(this, groupId, groupType);
        } else {
            IFF_ASSERT(fFormMethod != NULL);
            fCallback->iffFormMethod(this, groupId, groupType);
        }
    } else {
        // A nonzero result skips the contents and stops the walk. Without a callback the group is
        // still entered, so its leaves are reported.
        const GroupCallback callback = isList ? fListCallback : fFormCallback;
        if (callback)
            if (const int r = callback(this, groupId, groupType))
                return r;
    }
    const int inner = parseKernel();
    if (inner != FL_END)
        return inner;
    return FLendrgroup(fFile);
}

// With open set, the chunk is begun with length -1 and not ended, so the caller can go on putting
// data into it.
int otIffFile::flushBuffer(otIffFile& file, int index, bool open)
{
    if (index < 0 || index >= fBuffersLength)
        return 0;
    otIffBuffer* buffer = fBuffers[index];
    int r = FLbgnput(file.fFile, buffer->fTag.value(), open ? -1 : buffer->fLength);
    // A short write must not come back as 0, hence FL_ERR_OS when no error code was recorded.
    if (r == 0 && buffer->fLength > 0 && FLput(file.fFile, buffer->fData, buffer->fLength) != buffer->fLength)
        r = FLerror() ? FLerror() : FL_ERR_OS;
    if (r == 0 && !open)
        r = FLendput(file.fFile);
    buffer->fLength = 0;
    return r;
}

int otIffFile::flushBuffers(otIffFile& file, bool unknownLength)
{
    FL_LOCK;
    fsNeedToBufferData = false;
    const int count = otIffBuffer::fsIndex + 1;
    int first = 0;
    const auto keep = [&first](int r) {
        if (r != 0 && first == 0)
            first = r;
    };
    if (unknownLength) {
        keep(FLbgnwgroup(file.fFile, fGroupId.value(), static_cast<int32_t>(fGroupType.value())));
        // The last chunk is left open, because the put that overflowed still has data to add to
        // it.
        for (int i = 0; i < count && first == 0; ++i)
            keep(flushBuffer(file, i, i == count - 1));
    } else {
        // Worked out before the group is begun, because it reads the handle's current level.
        const uint32_t mask = GroupAlignment(file.fFile, fGroupId.value());
        // 4 for the type word, then header, data and padding of each chunk: 5 and 10 data bytes
        // with mask 1 give 4 + (8 + 5 + 1) + (8 + 10 + 0) = 36.
        long length = 4;
        for (int i = 0; i < count; ++i)
            length += 8 + fBuffers[i]->fLength + Pad(fBuffers[i]->fLength, mask);
        if (length > 0x7fffffffL)
            keep(FL_ERR_SIZE);
        keep(FLbgnput(file.fFile, fGroupId.value(), static_cast<int32_t>(length)));
        unsigned char word[4];
        otIffFilePutBE32(word, fGroupType.value());
        if (first == 0 && FLput(file.fFile, word, 4) != 4)
            keep(FLerror() ? FLerror() : FL_ERR_OS);
        // The group was begun as a plain chunk, so the level for its members has to be opened
        // separately before the first one.
        if (first == 0 && !FLnewcontext(file.fFile))
            keep(FLerror());
        for (int i = 0; i < count && first == 0; ++i)
            keep(flushBuffer(file, i, false));
        if (first == 0)
            keep(FLendwgroup(file.fFile));
    }
    otIffBuffer::fsIndex = -1;
    otIffBuffer::fsTotalSize = 0;
    return first;
}

int otIffFile::copyToBuffer(otIffFile& file, const void* data, int32_t count)
{
    FL_LOCK;
    if (count <= 0 || !data)
        return 0;
    const int index = otIffBuffer::fsIndex;
    if (index < 0 || index >= fBuffersLength)
        return 0;
    if (static_cast<long>(otIffBuffer::fsTotalSize) + count > kMaxBufferedGroup) {
        // Too much for memory: write what is buffered with a patched length
        // and go on unbuffered.
        const bool inGroup = fInGroup;
        // From here put, endPut and endWriteGroup take their direct branches, which continue the
        // chunk and group left open below.
        fsNeedToBufferData = false;
        fInGroup = false;
        const int r = inGroup ? flushBuffers(file, true) : flushBuffer(file, index, true);
        if (!inGroup)
            otIffBuffer::fsIndex = -1;
        if (r != 0)
            return 0;
        return FLput(file.fFile, data, count);
    }
    otIffBuffer* buffer = fBuffers[index];
    // With 1000 bytes held in 1024, adding 100 grows the buffer to 2048, and adding 3000 grows it
    // to 1024 + 3004 = 4028.
    if (buffer->fLength + count + 4 > buffer->fCapacity) {
        const int grow = count + 4 > 1024 ? count + 4 : 1024;
        unsigned char* grown =
            static_cast<unsigned char*>(std::realloc(buffer->fData, static_cast<size_t>(buffer->fCapacity + grow)));
        if (!grown)
            return 0;
        buffer->fData = grown;
        buffer->fCapacity += grow;
    }
    std::memcpy(buffer->fData + buffer->fLength, data, static_cast<size_t>(count));
    buffer->fLength += count;
    otIffBuffer::fsTotalSize += count;
    return count;
}

void otIffFile::freeBuffers()
{
    FL_LOCK;
    for (int i = 0; i < fBuffersLength; ++i)
        delete fBuffers[i];
    std::free(fBuffers);
    fBuffers = nullptr;
    fBuffersLength = 0;
    otIffBuffer::fsTotalSize = 0;
}

// When too few bytes are left, the pop functions yield zero or false, move the cursor to the end
// and set remaining to 0, so a run of them over a short chunk does not read past it.
const unsigned char* otIffFile::popTbyte(unsigned char& byte, int& remaining, const unsigned char* cursor)
{
    if (remaining < 1) {
        byte = 0;
        const unsigned char* end = cursor + (remaining > 0 ? remaining : 0);
        remaining = 0;
        return end;
    }
    byte = *cursor;
    --remaining;
    return cursor + 1;
}

const unsigned char* otIffFile::popbool(bool& flag, int& remaining, const unsigned char* cursor)
{
    unsigned char byte = 0;
    cursor = popTbyte(byte, remaining, cursor);
    // Only 1 counts as true; 2 or a missing byte gives false.
    flag = byte == 1;
    return cursor;
}

const unsigned char* otIffFile::popTuInt32(uint32_t& value, int& remaining, const unsigned char* cursor)
{
    // A partial value is dropped whole: with 3 bytes left, value is 0 and the cursor moves by 3.
    if (remaining < 4) {
        value = 0;
        const unsigned char* end = cursor + (remaining > 0 ? remaining : 0);
        remaining = 0;
        return end;
    }
    value = otIffFileGetBE32(cursor);
    remaining -= 4;
    return cursor + 4;
}
