// Chunks, groups and the context stack of the chunk-file library.

#include "flib.h"
#include "FLstate.h"

#include <cstdlib>
#include <cstring>

namespace {
// Reads and writes nested chunks, each with an id and a length, on top of the raw calls FLread,
// FLwrite and FLseek. Every open group level has a context whose prev link leads to the enclosing
// level; f->current is the innermost. Readers go from FLbgnget through FLget to FLendget, writers
// from FLbgnput through FLput to FLendput. Entering a group pushes a context; ending it pops that
// context and adds its bytes to the parent's count. Group ends, padding and patched lengths are
// worked out from these counters, so they must stay in step with the position. Popped contexts
// wait in this list for reuse.
_FLlist flc_list = {nullptr, nullptr, nullptr};
const unsigned char bgnput_pad[8] = {0, 0, 0, 0, 0, 0, 0, 0};

constexpr long kTopRoom = 0x7ffffff0;
constexpr size_t kReadPiece = 1u << 20;
constexpr long kUnknownSize = -16;

constexpr uint32_t kGEND = FLmaketag('G', 'E', 'N', 'D');
constexpr uint32_t kPATH = FLmaketag('P', 'A', 'T', 'H');
constexpr uint32_t kINCL = FLmaketag('I', 'N', 'C', 'L');
constexpr uint32_t kEOVC = FLmaketag('E', 'O', 'V', 'C');
constexpr uint32_t kGRUP = FLmaketag('G', 'R', 'U', 'P');
constexpr uint32_t kSHAP = FLmaketag('S', 'H', 'A', 'P');
constexpr uint32_t kFRAM = FLmaketag('F', 'R', 'A', 'M');

// One row covers three ids that differ in their fourth character. The index of the matching
// variant also selects the entry of kVariantMasks, so both arrays must keep the same order.
struct GroupRow
{
    uint32_t family; // first three characters
    char variants[3];
    uint32_t flags;
};

const GroupRow kGroups[] = {
    {FLmaketag('F', 'O', 'R', 0), {'M', '4', '8'}, FLF_FORM | FLF_TOPLEVEL},
    {FLmaketag('C', 'A', 'T', 0), {' ', '4', '8'}, FLF_CAT | FLF_TOPLEVEL},
    {FLmaketag('L', 'I', 'S', 0), {'T', '4', '8'}, FLF_LIST | FLF_TOPLEVEL},
    {FLmaketag('P', 'R', 'O', 0), {'P', '4', '8'}, FLF_PROPGROUP},
};
// Alignment is kept as a mask, one less than the multiple: 1, 3 and 7 round to 2, 4 and 8 bytes.
// FLsetid compares masks directly, the larger one being the stricter.
const uint32_t kVariantMasks[3] = {1, 3, 7};

uint32_t GetBE32(const unsigned char* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void PutBE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The prev link doubles as the parent pointer only while a context is on the stack. The root has
// depth 0 and yields null, which callers use as the test for the top level.
_FLcontext* Parent(_FLcontext* ctx)
{
    return ctx->depth > 0 ? reinterpret_cast<_FLcontext*>(ctx->node.prev) : nullptr;
}

bool IsStream(_FLfile* f)
{
    return (f->root.node.type & FLF_STREAM) != 0;
}

long Pos(_FLfile* f)
{
    return f->current->position;
}

// The mask must be one less than a power of two. With mask 3, 5 becomes (5 + 3) & ~3 = 8, while 8
// stays 8.
long RoundUp(long value, uint32_t mask)
{
    return (value + static_cast<long>(mask)) & ~static_cast<long>(mask);
}

// Handing the code back lets callers record an error and return it in one statement.
int Fail(int code)
{
    flib::flerrno = code;
    return code;
}

// Room for the next header and data at the current level: up to the end
// of the enclosing group, and when the file's size is known, the file.
long GroupRoom(_FLfile* f)
{
    const _FLcontext* ctx = f->current;
    // A negative end means that no enclosing group has a known length, so the room is only capped
    // by a large constant.
    return ctx->end >= 0 ? ctx->end - Pos(f) : kTopRoom;
}

long FileRoom(_FLfile* f)
{
    long room = GroupRoom(f);
    if (!IsStream(f) && f->size != kUnknownSize && f->size - Pos(f) < room)
        room = f->size - Pos(f);
    return room;
}

// Leaves position, type, align and end alone, since the level itself stays in use. With id 0 and
// both flags gone, the next FLbgnget reads a new header instead of repeating the old one.
void ClearChunk(_FLcontext* ctx)
{
    ctx->id = 0;
    ctx->length = 0;
    ctx->consumed = 0;
    ctx->node.type &= ~(FLF_WRITING | FLF_HEADER);
}

// Data chunks named GRUP, SHAP or FRAM carry a length that older writers
// got wrong: it becomes the distance to the next such tag found within the
// next 4096 bytes.
void RecomputeLength(_FLfile* f, _FLcontext* ctx)
{
    unsigned char ahead[4096];
    long want = static_cast<long>(sizeof ahead);
    const long room = FileRoom(f);
    if (room < want)
        want = room;
    // With nothing left to look at, the length from the header stands.
    if (want <= 0)
        return;
    const long got = FLread(f, ahead, want);
    if (got <= 0)
        return;
    // The look-ahead must not count as chunk data. FLread leaves consumed alone and FLunread
    // preserves it, so the caller still starts at the first data byte.
    FLunread(f, ahead, got);
    const auto isTag = [&](long i) {
        const uint32_t tag = GetBE32(ahead + i);
        return tag == kGRUP || tag == kSHAP || tag == kFRAM;
    };
    // A tag directly behind the header means the chunk is empty. The search below starts at offset
    // 2 and moves in steps of two, so tags at odd offsets are not considered.
    if (got >= 4 && isTag(0)) {
        ctx->length = 0;
        return;
    }
    const long lastEven = (got - 4) & ~1L;
    for (long i = 2; i < lastEven; i += 2)
        if (isTag(i)) {
            ctx->length = static_cast<int32_t>(i);
            return;
        }
    ctx->length = static_cast<int32_t>(got);
}

bool Unknown(int32_t length)
{
    return length < 0;
}
} // namespace

// Gives a context from the free list, or a zeroed new one when the list is empty; null with
// FL_ERR_NOMEM when memory runs out. A recycled context still holds its former values, which
// FLnewcontext overwrites.
_FLcontext* FLgetcontext()
{
    FL_LOCK;
    if (!flc_list.head)
        FLinitlist(&flc_list);
    if (_FLnode* node = FLgethead(&flc_list))
        return reinterpret_cast<_FLcontext*>(node);
    _FLcontext* ctx = static_cast<_FLcontext*>(std::calloc(1, sizeof(_FLcontext)));
    if (!ctx)
        flib::flerrno = FL_ERR_NOMEM;
    return ctx;
}

// Takes contexts made by FLgetcontext only. The root context is part of the file handle and must
// not get here, which FLfreecontext ensures by returning early at the top level.
void FLputcontext(_FLcontext* ctx)
{
    FL_LOCK;
    if (!ctx)
        return;
    if (!flc_list.head)
        FLinitlist(&flc_list);
    ctx->node.next = nullptr;
    ctx->node.prev = nullptr;
    FLheadnode(&flc_list, &ctx->node);
}

// Opens the level for the contents of the group whose header and type have just been handled at
// the current level. Returns null with the error set when the nesting limit is reached or memory
// runs out; f->current is then unchanged.
_FLcontext* FLnewcontext(_FLfile* f)
{
    FL_LOCK;
    _FLcontext* parent = f->current;
    if (parent->depth >= FL_MAX_DEPTH) {
        flib::flerrno = FL_ERR_DEPTH;
        return nullptr;
    }
    _FLcontext* ctx = FLgetcontext();
    if (!ctx)
        return nullptr;
    // The node must leave the free list before its links are reused for the parent and child
    // chain.
    FLdelnode(&ctx->node);
    ctx->node.prev = &parent->node;
    ctx->node.next = nullptr;
    ctx->node.name = nullptr;
    parent->node.next = &ctx->node;
    ctx->node.type = parent->node.type & ~(FLF_WRITING | FLF_HEADER);
    ctx->position = parent->position;
    ctx->align = parent->align;
    ctx->depth = parent->depth + 1;
    ctx->id = 0;
    ctx->length = 0;
    ctx->type = 0;
    // The end computed next is an absolute position. If a group header at offset 0 gives length
    // 100, the position after header and type is 12 and consumed is 4, so the end is 12 + 100 - 4
    // = 108. A group of unknown length inherits the limit of its parent.
    ctx->consumed = 0;
    // The group begun at the parent level ends after its type and contents.
    ctx->end = Unknown(parent->length)
                   ? parent->end
                   : parent->position + static_cast<long>(parent->length) - static_cast<long>(parent->consumed);
    f->current = ctx;
    return ctx;
}

// Leaves the current level and returns its context to the pool. At the root there is nothing to
// pop, so only the chunk fields are cleared.
void FLfreecontext(_FLfile* f)
{
    FL_LOCK;
    _FLcontext* ctx = f->current;
    _FLcontext* parent = Parent(ctx);
    if (!parent) {
        ctx->id = 0;
        ctx->length = 0;
        ctx->type = 0;
        return;
    }
    // The parent's counter must grow by the child's progress before its position is moved, because
    // the difference of the two positions is that progress. From 12 to 40 adds 28, and a consumed
    // count of 4 becomes 32.
    parent->consumed += static_cast<uint32_t>(ctx->position - parent->position);
    parent->position = ctx->position;
    parent->node.next = nullptr;
    f->current = parent;
    FLputcontext(ctx);
}

// Classifies an id for both reading and writing: typed group, structural mark or plain data. It
// sets the kind flags and the alignment and clears the library error, but writes nothing to the
// file.
int FLsetid(_FLfile* f, uint32_t id, int32_t length)
{
    FL_LOCK;
    _FLcontext* ctx = f->current;
    _FLcontext* parent = Parent(ctx);
    ctx->id = id;
    ctx->length = length;
    flib::flerrno = 0;
    ctx->node.type &= ~FLF_KINDMASK;
    // Alignment starts from the enclosing group and is only ever raised below, so a chunk inside a
    // group is never aligned more loosely than the group itself.
    ctx->align = parent ? parent->align : 1;
    const uint32_t family = id & 0xffffff00u;
    const char fourth = static_cast<char>(id & 0xff);
    for (const GroupRow& row : kGroups) {
        if (row.family != family)
            continue;
        for (int v = 0; v < 3; ++v)
            if (row.variants[v] == fourth) {
                if (kVariantMasks[v] > ctx->align)
                    ctx->align = kVariantMasks[v];
                ctx->node.type |= row.flags | FLF_STRUCT | FLF_TYPED;
                // A group holds at least its type word, so a length of 0 cannot be a real size and
                // is treated as unknown.
                if (ctx->length == 0)
                    ctx->length = FL_UNKNOWN_SEEKABLE;
                return 0;
            }
        // An unlisted digit is refused as an unsupported variant, so FOR5 fails. With another
        // character, as in FORX, the id is not a group at all and falls through to the data case.
        if (fourth >= '0' && fourth <= '9')
            return Fail(FL_ERR_VARIANT);
        break;
    }
    if (!parent)
        return Fail(FL_ERR_TOP);
    // These ids count as structure but not as typed groups, so FLendget clears them without
    // skipping any data.
    if (id == kGEND || id == kPATH) {
        ctx->node.type |= FLF_STRUCT;
        if (ctx->align < 3)
            ctx->align = 3;
        return 0;
    }
    if (id == kINCL && ctx->align < 3)
        ctx->align = 3;
    ctx->node.type |= FLF_DATA;
    return 0;
}

// Reads the next header at the current level. Returns 0 for a data chunk, FL_GROUP for a group
// whose type has been read too, FL_END at the end of the level, or an error code. The chunk stays
// open until it is ended.
int FLbgnget(_FLfile* f, uint32_t* id, int32_t* length)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    // A header that was read but not ended is reported again without touching the file.
    // FLbgnrgroup and FLendrgroup rely on this to take up a chunk that the caller has already
    // looked at.
    if (ctx->id && (ctx->node.type & FLF_HEADER) && !(ctx->node.type & FLF_WRITING)) {
        if (id)
            *id = ctx->id;
        if (length)
            *length = ctx->length;
        if (ctx->id == kGEND)
            return FL_END;
        return (ctx->node.type & FLF_TYPED) ? FL_GROUP : 0;
    }
    const long room = GroupRoom(f);
    if (room <= 0)
        return FL_END;
    if (room < 8)
        return Fail(FL_ERR_SHORT);
    unsigned char header[8];
    if (FLread(f, header, 8) < 8)
        return FL_END;
    ctx->node.type |= FLF_HEADER;
    ctx->consumed = 0;
    const uint32_t chunkId = GetBE32(header);
    const int32_t chunkLength = static_cast<int32_t>(GetBE32(header + 4));
    const bool top = ctx->depth == 0;
    if (chunkLength < 0) {
        // Only 0x80000000 to 0x80000003 pass as marks for an unknown length; any other negative
        // value, such as 0xfffffff0, is an error.
        if (static_cast<uint32_t>(chunkLength) > 0x80000003u)
            return Fail(top ? FL_ERR_TOP : FL_ERR_SIZE);
    } else if (static_cast<long>(chunkLength) > FileRoom(f)) {
        // FileRoom is measured after the header just read.
        return Fail(FL_ERR_SIZE);
    }
    if (const int r = FLsetid(f, chunkId, chunkLength))
        return r;
    if (top && !(ctx->node.type & FLF_TOPLEVEL))
        return Fail(FL_ERR_TOP);
    _FLcontext* parent = Parent(ctx);
    // FLbgnput applies the same test to the parent's flags, so a property group refused here
    // cannot be written there either.
    if ((ctx->node.type & FLF_PROPGROUP) && !(parent && (parent->node.type & 0x80000u)))
        return Fail(FL_ERR_PROP);
    if (ctx->node.type & FLF_TYPED) {
        unsigned char type[4];
        // The type is read with FLget so that its four bytes count as consumed; FLnewcontext
        // subtracts them when it works out where the group ends.
        if (FLget(f, type, 4) != 4)
            return flib::flerrno ? flib::flerrno : Fail(FL_ERR_SIZE);
        ctx->type = GetBE32(type);
    } else if ((ctx->node.type & FLF_DATA) && (chunkId == kGRUP || chunkId == kSHAP || chunkId == kFRAM))
        RecomputeLength(f, ctx);
    if (chunkId == kPATH)
        return Fail(FL_ERR_PATH);
    if (chunkId == kGEND) {
        if (parent) {
            // The parent's position still marks the start of the group's contents, and 4 adds the
            // type word. With contents from 12 and this header ending at 40, the length is 40 - 12
            // + 4 = 32, this closing header included. A length that was already known must agree
            // with it.
            const long measured = Pos(f) - parent->position + 4;
            if (Unknown(parent->length))
                parent->length = static_cast<int32_t>(measured);
            else if (parent->length != measured)
                return Fail(FL_ERR_GEND);
        }
        return FL_END;
    }
    if (id)
        *id = chunkId;
    if (length)
        *length = ctx->length;
    return (ctx->node.type & FLF_TYPED) ? FL_GROUP : 0;
}

// Reads from the open chunk and never past its declared length: a larger request is cut to the
// rest and FL_ERR_PAST is set. The result may therefore be smaller than count.
int32_t FLget(_FLfile* f, void* buffer, int32_t count)
{
    FL_LOCK;
    if (!f || !buffer || count <= 0)
        return 0;
    _FLcontext* ctx = f->current;
    // The unsigned arithmetic turns an unknown, negative length into a room of about 2 GiB, so
    // such chunks are in practice bounded by the input.
    const uint32_t room = static_cast<uint32_t>(ctx->length) - ctx->consumed;
    if (static_cast<uint32_t>(count) > room) {
        flib::flerrno = FL_ERR_PAST;
        count = static_cast<int32_t>(room);
        if (count <= 0)
            return 0;
    }
    // The error is cleared to see whether this read fails, and the earlier one is put back when it
    // does not.
    const int saved = flib::flerrno;
    flib::flerrno = 0;
    const long n = FLread(f, buffer, count);
    ctx->consumed += static_cast<uint32_t>(n);
    if (n < count && flib::flerrno == 0)
        flib::flerrno = n == 0 ? FL_ERR_NOREAD : (IsStream(f) ? FL_ERR_STREAM : FL_ERR_PARTIAL);
    else if (flib::flerrno == 0)
        flib::flerrno = saved;
    return static_cast<int32_t>(n);
}

// Ends the open chunk by skipping its unread data and padding. With length 5, mask 1 and 3 bytes
// consumed, the target is 6 and 3 more bytes are skipped.
int FLendget(_FLfile* f)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    if (!ctx->id || (ctx->node.type & FLF_STRUCT)) {
        ClearChunk(ctx);
        return 0;
    }
    long length = ctx->length;
    const bool streamed = ctx->length == FL_UNKNOWN_STREAM;
    if (streamed)
        length = ctx->consumed;
    else if (length < 0) {
        ClearChunk(ctx);
        return Fail(IsStream(f) ? FL_ERR_SIZE : FL_ERR_UNKNOWN);
    }
    long target = RoundUp(length, ctx->align);
    // FLendput pads streamed data to 4 bytes before the end marker, so the search by whole words
    // below must begin on the same boundary.
    if (streamed)
        target = RoundUp(target, 3);
    int result = 0;
    if (target > static_cast<long>(ctx->consumed))
        result = FLseek(f, target - static_cast<long>(ctx->consumed), 1);
    if (result == 0 && streamed) {
        // Words up to the end marker "EOVC" 80 00 00 00.
        unsigned char word[4];
        uint32_t previous = 0;
        for (;;) {
            if (FLread(f, word, 4) < 4) {
                result = Fail(FL_ERR_NOEND);
                break;
            }
            const uint32_t value = GetBE32(word);
            if (previous == kEOVC && value == 0x80000000u)
                break;
            previous = value;
        }
    }
    ClearChunk(ctx);
    return result;
}

// Enters the next group and returns 0. For a data chunk it returns FL_DATA and leaves the header
// open, so the caller can go on with FLbgnget, which reports that chunk again.
int FLbgnrgroup(_FLfile* f, uint32_t* id, uint32_t* type)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    int r;
    if (ctx->id && (ctx->node.type & FLF_HEADER) && !(ctx->node.type & FLF_WRITING))
        r = ctx->id == kGEND ? FL_END : ((ctx->node.type & FLF_TYPED) ? FL_GROUP : 0);
    else
        r = FLbgnget(f, nullptr, nullptr);
    if (r == FL_GROUP) {
        if (id)
            *id = ctx->id;
        if (type)
            *type = ctx->type;
        if (!FLnewcontext(f))
            return flib::flerrno;
        return 0;
    }
    if (r == 0)
        return FL_DATA;
    if (ctx->depth == 0 && r == FL_ERR_NOREAD) {
        flib::flerrno = 0;
        return FL_END;
    }
    return r;
}

// Leaves a group from any point in it. With a known length it moves straight to the end; otherwise
// it has to walk the remaining chunks, calling itself for nested groups, until FLbgnget reports
// the end.
int FLendrgroup(_FLfile* f)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    _FLcontext* parent = Parent(ctx);
    if (!parent) {
        ClearChunk(ctx);
        return 0;
    }
    int result = 0;
    if (!Unknown(parent->length)) {
        const long end = parent->position + static_cast<long>(parent->length) - static_cast<long>(parent->consumed);
        if (end != Pos(f))
            result = FLseek(f, end, 0);
    } else {
        for (;;) {
            const int r = FLbgnget(f, nullptr, nullptr);
            if (r == 0) {
                if (FLendget(f) != 0)
                    result = flib::flerrno ? flib::flerrno : FL_ERR_SIZE;
            } else if (r == FL_GROUP) {
                if (!FLnewcontext(f) || FLendrgroup(f) != 0)
                    result = flib::flerrno ? flib::flerrno : FL_ERR_SIZE;
            } else if (r == FL_END)
                break;
            else
                result = r;
            if (result)
                break;
        }
        if (result == 0) {
            unsigned char marker[8];
            const long n = FLread(f, marker, 8);
            // An end marker behind the group is optional: it is swallowed when present, and other
            // bytes are put back because they belong to what follows.
            if (n > 0 && !(n == 8 && GetBE32(marker) == kEOVC))
                FLunread(f, marker, n);
        }
    }
    // The level is popped even after an error, so the context stack stays balanced for the caller.
    FLfreecontext(f);
    ClearChunk(f->current);
    if (result && !flib::flerrno)
        flib::flerrno = result;
    return result;
}

int FLskipgroup(_FLfile* f)
{
    FL_LOCK;
    const int r = FLbgnrgroup(f, nullptr, nullptr);
    if (r != 0)
        return r;
    return FLendrgroup(f);
}

namespace {
// Reads want bytes of the current chunk in pieces, growing the storage
// with what really arrives, so that a stream claiming a huge length cannot
// make the library allocate it up front. grow(size) gives storage of at
// least size bytes, or null.
template <class Grow>
bool ReadPieces(_FLfile* f, size_t want, Grow grow)
{
    size_t got = 0;
    // The first call also covers an empty chunk: with want 0 the loop does not run, yet the caller
    // gets a valid pointer. Storage may move as it grows, so buffer is taken anew from each call.
    char* buffer = grow(want < kReadPiece ? want : kReadPiece);
    while (buffer && got < want) {
        const size_t piece = want - got < kReadPiece ? want - got : kReadPiece;
        buffer = grow(got + piece);
        if (!buffer)
            return false;
        const int32_t n = FLget(f, buffer + got, static_cast<int32_t>(piece));
        got += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < piece)
            return false;
    }
    return buffer != nullptr;
}

// Reads the next data chunk inside a group whole with read(length), which
// gives its data or null, and ends the chunk.
template <class Read>
void* ReadWholeChunk(_FLfile* f, uint32_t* id, int32_t* length, Read read)
{
    if (!f)
        return nullptr;
    if (f->current->depth == 0) {
        Fail(FL_ERR_NOGROUP);
        return nullptr;
    }
    uint32_t chunkId = 0;
    int32_t chunkLength = 0;
    // A group or an end also gives null here. The header then stays open, and a group can still be
    // entered with FLbgnrgroup.
    if (FLbgnget(f, &chunkId, &chunkLength) != 0)
        return nullptr;
    void* data = read(chunkLength);
    if (!data)
        return nullptr;
    if (id)
        *id = chunkId;
    if (length)
        *length = chunkLength;
    return data;
}
} // namespace

// The data lies in a buffer that belongs to the handle and is used again, so the next FLsget or
// FLgetchunk on the same file may move or overwrite it.
void* FLsget(_FLfile* f, int32_t length)
{
    FL_LOCK;
    if (!f)
        return nullptr;
    if (length < 0) {
        Fail(FL_ERR_SIZE);
        return nullptr;
    }
    const bool read = ReadPieces(f, static_cast<size_t>(length), [f](size_t size) {
        f->chunkbuf = static_cast<char*>(FLrgrow(f->chunkbuf, size ? size : 1, f->memkey));
        return f->chunkbuf;
    });
    return read ? f->chunkbuf : nullptr;
}

void* FLgetchunk(_FLfile* f, uint32_t* id, int32_t* length)
{
    FL_LOCK;
    void* data = ReadWholeChunk(f, id, length, [f](int32_t size) { return FLsget(f, size); });
    return data && FLendget(f) == 0 ? data : nullptr;
}

// Like FLgetchunk, but the block comes from malloc storage and the caller must free it.
void* FLreadchunk(_FLfile* f, uint32_t* id, int32_t* length)
{
    FL_LOCK;
    void* data = ReadWholeChunk(f, id, length, [f](int32_t size) -> void* {
        if (size < 0) {
            Fail(FL_ERR_SIZE);
            return nullptr;
        }
        char* block = nullptr;
        const bool read = ReadPieces(f, static_cast<size_t>(size), [&block](size_t bytes) -> char* {
            // The extra byte keeps the request above zero for an empty chunk. On failure the old
            // block stays valid in block and is freed below.
            char* grown = static_cast<char*>(std::realloc(block, bytes + 1));
            if (!grown) {
                Fail(FL_ERR_NOMEM);
                return nullptr;
            }
            return block = grown;
        });
        if (!read) {
            std::free(block);
            return nullptr;
        }
        return block;
    });
    if (data && FLendget(f) != 0) {
        std::free(data);
        return nullptr;
    }
    return data;
}

// Reads a line of at most size - 1 characters, keeping the line end. A carriage return ends a line
// by itself, so "ab\r\n" comes back as "ab\r" and then "\n". A zero byte is taken from the input
// but not stored; if nothing was stored the result is null.
char* FLgets(_FLfile* f, char* buffer, int size)
{
    FL_LOCK;
    if (!f || !buffer || size < 2)
        return nullptr;
    const bool inChunk = f->current->id != 0;
    int stored = 0;
    while (stored < size - 1) {
        char c;
        const long n = inChunk ? FLget(f, &c, 1) : FLread(f, &c, 1);
        if (n != 1 || c == '\0')
            break;
        buffer[stored++] = c;
        if (c == '\n' || c == '\r')
            break;
    }
    buffer[stored] = '\0';
    return stored ? buffer : nullptr;
}

// Writes a header and opens the chunk for FLput. A negative length means the size is not known
// yet: FLendput patches it in a seekable file or marks the end in a stream.
int FLbgnput(_FLfile* f, uint32_t id, int32_t length)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    const auto refuse = [ctx](int code) {
        ClearChunk(ctx);
        return Fail(code);
    };
    if (const int r = FLsetid(f, id, length))
        return refuse(r);
    if (ctx->depth == 0 && !(ctx->node.type & FLF_TOPLEVEL))
        return refuse(FL_ERR_TOP);
    _FLcontext* parent = Parent(ctx);
    if ((ctx->node.type & FLF_PROPGROUP) && !(parent && (parent->node.type & 0x80000u)))
        return refuse(FL_ERR_PROP);
    // The header needs 8 bytes as well, so with 20 bytes left in the group a length of 12 fits and
    // 13 does not.
    if (length < 0)
        length = IsStream(f) ? FL_UNKNOWN_STREAM : FL_UNKNOWN_SEEKABLE;
    else if (static_cast<long>(length) + 8 > GroupRoom(f))
        return refuse(FL_ERR_PAST);
    ctx->length = length;
    ctx->consumed = 0;
    ctx->node.type = (ctx->node.type & ~FLF_HEADER) | FLF_WRITING;
    unsigned char header[8];
    PutBE32(header, id);
    PutBE32(header + 4, static_cast<uint32_t>(length));
    if (FLwrite(f, header, 8) != 8)
        return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    return 0;
}

// Unlike FLget, this does not shorten a request: if count exceeds the declared rest, nothing is
// written and the result is 0.
int32_t FLput(_FLfile* f, const void* bytes, int32_t count)
{
    FL_LOCK;
    if (!f || !bytes || count <= 0)
        return 0;
    _FLcontext* ctx = f->current;
    const uint32_t room = static_cast<uint32_t>(ctx->length) - ctx->consumed;
    if (!(ctx->node.type & FLF_WRITING) || static_cast<uint32_t>(count) > room) {
        Fail(FL_ERR_PAST);
        return 0;
    }
    const long n = FLwrite(f, bytes, count);
    ctx->consumed += static_cast<uint32_t>(n);
    return static_cast<int32_t>(n);
}

// Inside a chunk the terminating zero is written too; outside one only the characters are.
int FLputs(_FLfile* f, const char* text)
{
    FL_LOCK;
    if (!f || !text)
        return Fail(FL_ERR_MODE);
    const size_t n = std::strlen(text);
    if (f->current->id && (f->current->node.type & FLF_WRITING)) {
        if (n + 1 > 0x7fffffffu)
            return Fail(FL_ERR_SIZE);
        return FLput(f, text, static_cast<int32_t>(n + 1)) == static_cast<int32_t>(n + 1) ? 0 : flib::flerrno;
    }
    return FLwrite(f, text, static_cast<long>(n)) == static_cast<long>(n) ? 0 : flib::flerrno;
}

// Completes the open chunk with padding and, where the length was unknown, the patched length or
// the end marker. A chunk not opened for writing is passed to FLendget.
int FLendput(_FLfile* f)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* ctx = f->current;
    if (!ctx->id || !(ctx->node.type & FLF_WRITING))
        return FLendget(f);
    const int32_t length = ctx->length;
    const long consumed = ctx->consumed;
    // A length given in advance is already in the file, so the data must match it exactly.
    if (length >= 0 && length != consumed) {
        ClearChunk(ctx);
        return Fail(FL_ERR_SIZE);
    }
    // A chunk whose length is patched is padded like one whose length was
    // known, so that readers skip exactly the padding written. A streamed
    // data chunk is padded to 4 bytes ahead of its end marker.
    long padded = RoundUp(consumed, ctx->align);
    if (length == FL_UNKNOWN_STREAM && (ctx->node.type & FLF_DATA))
        padded = RoundUp(padded, 3);
    const long pad = padded - consumed;
    int result = 0;
    if (pad > 0 && FLwrite(f, bgnput_pad, pad) != pad)
        result = flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    if (result == 0 && length == FL_UNKNOWN_SEEKABLE) {
        unsigned char patch[4];
        PutBE32(patch, static_cast<uint32_t>(consumed));
        // The length field lies 4 bytes before the data. With 5 bytes at mask 1, padded is 6: go
        // back 10, write the value 5, then go forward 6 to the end of the padding.
        const long back = padded + 4;
        if (FLbufferedSeek(f, -back, 1) != 0)
            result = Fail(FL_ERR_OS);
        else {
            const uint32_t flags = f->root.node.type;
            f->root.node.type = (flags & ~FLF_LASTREAD) | FLF_LASTWRITE;
            if (FLwrite(f, patch, 4) != 4 || FLbufferedSeek(f, padded, 1) != 0)
                result = Fail(FL_ERR_OS);
        }
    } else if (result == 0 && length == FL_UNKNOWN_STREAM && (ctx->node.type & FLF_DATA)) {
        unsigned char marker[8];
        PutBE32(marker, kEOVC);
        PutBE32(marker + 4, 0x80000000u);
        if (FLwrite(f, marker, 8) != 8)
            result = flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    }
    ClearChunk(ctx);
    return result;
}

// With length 0 nothing is taken from data, so it may be null.
int FLputchunk(_FLfile* f, uint32_t id, int32_t length, const void* data)
{
    FL_LOCK;
    if (length < 0)
        return Fail(FL_ERR_SIZE);
    if (const int r = FLbgnput(f, id, length))
        return r;
    if (length > 0 && FLput(f, data, length) != length)
        return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    return FLendput(f);
}

// The length includes the type word: 12 means the type and 8 bytes from data.
int FLputchunkTyped(_FLfile* f, uint32_t id, int32_t length, const void* data, uint32_t type)
{
    FL_LOCK;
    if (length < 4)
        return Fail(FL_ERR_SIZE);
    if (const int r = FLbgnput(f, id, length))
        return r;
    // The type word is stored in file byte order, like every other number.
    unsigned char word[4];
    PutBE32(word, type);
    if (FLput(f, word, 4) != 4)
        return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    if (length > 4 && FLput(f, data, length - 4) != length - 4)
        return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    return FLendput(f);
}

// Starts a group of unknown length and enters it. Its type goes through FLput, so these 4 bytes
// are part of the length patched in later.
int FLbgnwgroup(_FLfile* f, uint32_t id, int32_t type)
{
    FL_LOCK;
    if (type < 0)
        return Fail(FL_ERR_BADTYPE);
    if (const int r = FLbgnput(f, id, FL_UNKNOWN))
        return r;
    unsigned char word[4];
    PutBE32(word, static_cast<uint32_t>(type));
    if (FLput(f, word, 4) != 4)
        return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    f->current->type = static_cast<uint32_t>(type);
    if (!FLnewcontext(f))
        return flib::flerrno;
    return 0;
}

int FLendwgroup(_FLfile* f)
{
    FL_LOCK;
    if (!f)
        return Fail(FL_ERR_MODE);
    _FLcontext* parent = Parent(f->current);
    if (!parent || !(parent->node.type & FLF_WRITING))
        return FLendrgroup(f);
    if (parent->length == FL_UNKNOWN_STREAM) {
        // The closing mark is written while the inner level is still current, so its 8 bytes reach
        // the parent's count.
        unsigned char marker[8];
        PutBE32(marker, kGEND);
        PutBE32(marker + 4, 0);
        if (FLwrite(f, marker, 8) != 8)
            return flib::flerrno ? flib::flerrno : Fail(FL_ERR_OS);
    }
    // The inner level must be popped first: this adds its bytes to the group's consumed count,
    // which FLendput then writes as the length.
    FLfreecontext(f);
    return FLendput(f);
}
