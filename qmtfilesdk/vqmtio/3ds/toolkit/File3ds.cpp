/*
 * Opens, reads, writes and closes the files behind the toolkit's chunk trees. Open files are
 * records in a slot table, and one record at a time is the current context: seeks, reads, writes
 * and limits act on it, so a caller selects a file with SetContext3ds first. A file opened for
 * writing goes to a replacement, which CloseFile3ds puts in place only if no error was pushed
 * while it was open. Opening also takes ToolkitGuard3ds, and the record holds that take until it
 * is closed.
 */
#include "vqmtio/3ds/toolkit/File3ds.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "base/core/QmtSdkMemory.h"
#include "base/core/VWorkProgress.h"
#include "base/files/VFileReplacement.h"
#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/ToolkitGuard3ds.h"

int32_t NewFileBufferSize3ds = 8192;

namespace {
file3ds** gFileContextList3ds = nullptr;
// One past the highest slot used so far. Closing a file does not lower it, so slots below it can
// be null and loops over the table must test each entry.
uint8_t gNextFileContext3ds = 0;
uint8_t gCurrentFileContext3ds = 0;
file3ds* gFileContext3ds = nullptr;
FileCloseHook3ds gFileCloseHook3ds = nullptr;

// Keeps "\"name\": reason" as the error detail. A name too long for the
// detail to hold the reason after it is cut in its middle: the reason is
// what the user needs, and the caller names the file in full.
void SetNamedErrDetail3ds(const std::string& name, const std::string& reason)
{
    const size_t kLongestName = 300;
    std::string shown = name;
    if (shown.size() > kLongestName)
        shown = shown.substr(0, 100) + "..." + shown.substr(shown.size() - (kLongestName - 103));
    SetErrDetail3ds(("\"" + shown + "\": " + reason).c_str());
}

// OpenFile3ds under the toolkit's guard.
file3ds* OpenGuardedFile3ds(const char* filename, const char* mode);

// The stream must be closed first, because stdio may still use the buffer, and the record must
// have left the table, or its slot would point to freed memory.
void FreeRecord3ds(file3ds* file)
{
    delete file->replacement;
    sm_free(file->name);
    sm_free(file->buffer);
    sm_free(file);
}

// Closes the stream of a file open for writing and puts the new contents
// in place when nothing failed while it was open. False when it was not
// put in place.
bool FinishWrite3ds(file3ds* file)
{
    // Zeroed because ferror can report an earlier failure without setting errno; the detail then
    // falls back to EIO. A failing fclose counts only when the flush went well, so the first cause
    // is the one reported.
    errno = 0;
    bool good = std::fflush(file->stream) == 0 && !std::ferror(file->stream);
    int error = good ? 0 : errno;
    if (std::fclose(file->stream) != 0 && good) {
        good = false;
        error = errno;
    }
    file->stream = nullptr;
    if (!good)
        NoteWriteFailure3ds(file, error != 0 ? error : EIO);
    if (file->replacement == nullptr)
        return good;
    // The counter covers the whole toolkit, not this file alone: with a mark of 7 and a count of
    // 8, something failed since the open, and the contents are discarded even if all bytes were
    // written.
    const bool clean = ErrPushCount3ds() == file->errorMark;
    if (good && clean && file->replacement->Commit())
        return true;
    if (good && clean)
        SetNamedErrDetail3ds(file->replacement->GetTarget(), file->replacement->GetReason());
    file->replacement->Discard();
    return false;
}
} // namespace

void InitFile3ds(file3ds** file)
{
    if (file == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    file3ds* record = static_cast<file3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(file3ds)));
    if (record == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    // Slot 0 is a real slot, so the zeroed record needs its own mark for having none. Likewise -1
    // means no read limit and an unknown size, where 0 would mean nothing to read.
    record->index = kNoFile3ds;
    record->readLimit = -1;
    record->size = -1;
    *file = record;
}

void InitContextList3ds()
{
    // Allocated before the old table is freed, so a failed call leaves the old one in use. Records
    // in the old table are not closed here.
    file3ds** table = static_cast<file3ds**>(sm_calloc(__FILE__, __LINE__, kMaxFiles3ds, sizeof(file3ds*)));
    if (table == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    sm_free(gFileContextList3ds);
    gFileContextList3ds = table;
    gNextFileContext3ds = 0;
    gCurrentFileContext3ds = 0;
    gFileContext3ds = nullptr;
}

void ReleaseContextList3ds()
{
    sm_free(gFileContextList3ds);
    gFileContextList3ds = nullptr;
    gNextFileContext3ds = 0;
    gCurrentFileContext3ds = 0;
    gFileContext3ds = nullptr;
}

void AddContext3ds(file3ds* file)
{
    if (file == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (gFileContextList3ds == nullptr) {
        InitContextList3ds();
        if (gFileContextList3ds == nullptr)
            return;
    }
    int slot = gNextFileContext3ds;
    // A closed file's slot is used again before the table grows: with slots 0 to 2 taken and 1
    // closed, the next file gets 1 and the mark stays at 3. The limit can be reached only when
    // there is no gap.
    for (int i = 0; i < gNextFileContext3ds; ++i) {
        if (gFileContextList3ds[i] == nullptr) {
            slot = i;
            break;
        }
    }
    if (slot >= kMaxFiles3ds) {
        PushErrList3ds(ERR_TOO_MANY_FILES);
        return;
    }
    gFileContextList3ds[slot] = file;
    file->index = static_cast<uint8_t>(slot);
    if (slot == gNextFileContext3ds)
        ++gNextFileContext3ds;
}

void DelContext3ds(file3ds* file)
{
    if (file == nullptr || file->index == kNoFile3ds || gFileContextList3ds == nullptr)
        return;
    // The slot is emptied only while it holds this very record, so another file's entry is never
    // removed.
    if (file->index < gNextFileContext3ds && gFileContextList3ds[file->index] == file)
        gFileContextList3ds[file->index] = nullptr;
    if (gFileContext3ds == file)
        gFileContext3ds = nullptr;
    file->index = kNoFile3ds;
}

file3ds* GetContextByIndex3ds(uint8_t index)
{
    if (gFileContextList3ds == nullptr || index >= gNextFileContext3ds)
        return nullptr;
    return gFileContextList3ds[index];
}

file3ds* GetContextByName3ds(const char* filename)
{
    if (filename == nullptr || gFileContextList3ds == nullptr)
        return nullptr;
    for (int i = 0; i < gNextFileContext3ds; ++i) {
        file3ds* file = gFileContextList3ds[i];
        // Names are compared byte for byte, so two spellings of one path count as two files.
        if (file != nullptr && file->name != nullptr && std::strcmp(file->name, filename) == 0)
            return file;
    }
    return nullptr;
}

bool IsValidFileIndex3ds(uint8_t index)
{
    return index != kNoFile3ds && GetContextByIndex3ds(index) != nullptr;
}

void SetContext3ds(file3ds* file)
{
    gFileContext3ds = file;
    gCurrentFileContext3ds = file != nullptr ? file->index : 0;
}

void SetContextByIndex3ds(uint8_t index)
{
    file3ds* file = GetContextByIndex3ds(index);
    if (file != nullptr)
        SetContext3ds(file);
}

file3ds* GetContext3ds()
{
    return gFileContext3ds;
}

uint8_t GetContextIndex3ds()
{
    return gFileContext3ds != nullptr ? gFileContext3ds->index : kNoFile3ds;
}

uint8_t GetNextFileContext3ds()
{
    return gNextFileContext3ds;
}

// Opens are not counted per file: asking again for a file found open in the same mode returns the
// same record, and one CloseFile3ds ends it for all holders. The returned record is not made the
// current context.
file3ds* OpenFile3ds(const char* filename, const char* mode)
{
    ToolkitGuard3ds::Acquire();
    file3ds* file = OpenGuardedFile3ds(filename, mode);
    // A new record keeps the take until it is closed; a record that was open
    // already holds one.
    if (file != nullptr && !file->guarded)
        file->guarded = true;
    else
        ToolkitGuard3ds::Release();
    return file;
}

namespace {
file3ds* OpenGuardedFile3ds(const char* filename, const char* mode)
{
    if (filename == nullptr || mode == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    // A new transfer starts with an empty error list.
    ClearErrList3ds();
    const uint32_t modeLength = strlenf3ds(mode, 30);
    if (ftkerr3ds != 0)
        return nullptr;
    uint32_t wanted = 0;
    // The first r or w decides and other letters are skipped: "rb" reads, "wb+" writes, and "a"
    // alone ends in ERR_INIT_FAILED.
    for (uint32_t i = 0; i < modeLength && wanted == 0; ++i) {
        if (mode[i] == 'r')
            wanted = kFileRead3ds;
        else if (mode[i] == 'w')
            wanted = kFileWrite3ds;
    }
    if (wanted == 0) {
        PushErrList3ds(ERR_INIT_FAILED);
        return nullptr;
    }

    if (file3ds* existing = GetContextByName3ds(filename)) {
        if (existing->mode == wanted)
            return existing;
        // A file being written is put in place before it is read. A file
        // being read stays open: the new contents replace it only when they
        // are complete, and its stream keeps the old ones.
        if ((existing->mode & kFileRead3ds) == 0) {
            CloseFile3ds(existing);
            if (ftkerr3ds != 0)
                return nullptr;
        }
    }

    file3ds* file = nullptr;
    InitFile3ds(&file);
    if (file == nullptr) {
        PushErrList3ds(ERR_INIT_FAILED);
        return nullptr;
    }
    file->mode = wanted;
    file->name = strdup3ds(filename);
    if (file->name == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        FreeRecord3ds(file);
        return nullptr;
    }
    // The slot is taken before the stream is opened, so a full table fails without creating
    // anything. AddContext3ds returns no status; an index still at kNoFile3ds shows the failure.
    AddContext3ds(file);
    if (file->index == kNoFile3ds) {
        FreeRecord3ds(file);
        return nullptr;
    }

    if (wanted == kFileRead3ds) {
        file->stream = std::fopen(filename, "rb");
        // The size is found by seeking to the end and back. A stream that cannot seek to its end
        // stays open with size -1, and RemainingBytes3ds then relies on the read limit alone.
        if (file->stream != nullptr && std::fseek(file->stream, 0, SEEK_END) == 0) {
            file->size = std::ftell(file->stream);
            if (file->size < 0 || std::fseek(file->stream, 0, SEEK_SET) != 0) {
                std::fclose(file->stream);
                file->stream = nullptr;
            }
        }
    } else {
        // Memory that runs short here fails the open; the toolkit throws
        // nothing, so the failure is noted for the caller to report.
        int descriptor = -1;
        file->replacement = new (std::nothrow) VFileReplacement();
        if (file->replacement == nullptr) {
            QmtSdkNoteAllocationFailure();
        } else {
            try {
                descriptor = file->replacement->Begin(filename, VFileReplacement::NewFileMode(filename));
            } catch (const std::bad_alloc&) {
                QmtSdkNoteAllocationFailure();
                file->replacement->Discard();
                descriptor = -1;
            }
        }
        if (descriptor >= 0) {
            // On success the stream owns the descriptor and fclose closes it; only after a failed
            // fdopen must it be closed by hand.
            file->stream = fdopen(descriptor, "wb");
            if (file->stream == nullptr) {
                ::close(descriptor);
                file->replacement->Discard();
            }
        } else if (file->replacement != nullptr && !file->replacement->GetReason().empty()) {
            SetNamedErrDetail3ds(filename, file->replacement->GetReason());
        }
    }
    if (file->stream == nullptr) {
        PushErrList3ds(ERR_OPENING_FILE);
        DelContext3ds(file);
        FreeRecord3ds(file);
        return nullptr;
    }
    if (NewFileBufferSize3ds > 0) {
        file->buffer = static_cast<uint8_t*>(sm_malloc(__FILE__, __LINE__, static_cast<size_t>(NewFileBufferSize3ds)));
        // A missing buffer is no error: the stream then keeps the C library's own buffering.
        if (file->buffer != nullptr) {
            file->bufferSize = NewFileBufferSize3ds;
            std::setvbuf(file->stream, reinterpret_cast<char*>(file->buffer), _IOFBF,
                         static_cast<size_t>(file->bufferSize));
        }
    }
    // Taken last, so errors from before this point do not keep the file from being put in place.
    file->errorMark = ErrPushCount3ds();
    return file;
}
} // namespace

void SetFileCloseHook3ds(FileCloseHook3ds hook)
{
    gFileCloseHook3ds = hook;
}

void CloseFile3ds(file3ds* file)
{
    if (file == nullptr)
        return;
    // The hook runs while the stream is open and the record still has its slot, so that it can
    // load what is still to be read from this file.
    if (gFileCloseHook3ds != nullptr && file->stream != nullptr && (file->mode & kFileRead3ds) != 0 &&
        file->index != kNoFile3ds)
        gFileCloseHook3ds(file);
    bool closed = true;
    if (file->stream != nullptr) {
        if (file->mode & kFileWrite3ds) {
            closed = FinishWrite3ds(file);
        } else {
            closed = std::fclose(file->stream) == 0;
            file->stream = nullptr;
        }
        if (file->isTemp)
            std::remove(file->name);
    }
    DelContext3ds(file);
    const bool wasWrite = (file->mode & kFileWrite3ds) != 0;
    const bool guarded = file->guarded;
    FreeRecord3ds(file);
    // This push also raises the counter, so other files open for writing at that moment will not
    // be put in place either.
    if (!closed)
        PushErrList3ds(wasWrite ? ERR_WRITING_FILE : ERR_CLOSING_FILE);
    if (guarded)
        ToolkitGuard3ds::Release();
}

void NoteWriteFailure3ds(const file3ds* file, int error)
{
    // The first detail wins: a full disk noted by a write is not replaced by the failures that
    // follow when the stream is flushed and closed. No code is pushed here; that is left to the
    // callers.
    if (ErrDetail3ds()[0] != '\0')
        return;
    const char* name = file != nullptr && file->name != nullptr ? file->name : "";
    SetNamedErrDetail3ds(name, std::strerror(error));
}

void CloseAllFiles3ds()
{
    // Every file is closed, also after a failure, so that no stream stays
    // open and no half-written file is put in place.
    for (int i = 0; i < gNextFileContext3ds; ++i)
        if (gFileContextList3ds != nullptr && gFileContextList3ds[i] != nullptr)
            CloseFile3ds(gFileContextList3ds[i]);
    ReleaseContextList3ds();
}

void SetFileName3ds(const char* filename)
{
    if (gFileContext3ds == nullptr || filename == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (strlenf3ds(filename, 512) > 512 || ftkerr3ds != 0) {
        if (ftkerr3ds == 0)
            PushErrList3ds(ERR_STRING_TOO_LONG);
        return;
    }
    // Copied before the old name is freed, so a failed copy keeps the old name, and filename may
    // even be the pointer GetFileName3ds gave out.
    char* copy = strdup3ds(filename);
    if (copy == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    sm_free(gFileContext3ds->name);
    gFileContext3ds->name = copy;
}

const char* GetFileName3ds()
{
    return gFileContext3ds != nullptr ? gFileContext3ds->name : nullptr;
}

void SetFile3ds(FILE* stream)
{
    if (stream == nullptr || gFileContext3ds == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    gFileContext3ds->stream = stream;
    gFileContext3ds->position = std::ftell(stream);
}

FILE* GetFile3ds()
{
    return gFileContext3ds != nullptr ? gFileContext3ds->stream : nullptr;
}

long GetFilePosition3ds()
{
    if (gFileContext3ds == nullptr || gFileContext3ds->stream == nullptr)
        return -1;
    // The tracked offset, not ftell: reads or writes made directly on the stream from GetFile3ds
    // do not move it.
    return gFileContext3ds->position;
}

// A failure pushes no error code, so callers must test the result. Neither the read limit nor the
// size is checked, and a failed seek leaves position as it was.
int16_t FileSeek3ds(long position)
{
    if (gFileContext3ds == nullptr || gFileContext3ds->stream == nullptr || position < 0)
        return -1;
    errno = 0;
    if (std::fseek(gFileContext3ds->stream, position, SEEK_SET) != 0) {
        // A seek writes what the stream holds first: a full disk shows here.
        if ((gFileContext3ds->mode & kFileWrite3ds) != 0 && errno != 0)
            NoteWriteFailure3ds(gFileContext3ds, errno);
        return -1;
    }
    gFileContext3ds->position = position;
    return 0;
}

// The end is an absolute file offset, not a length; a negative value removes the limit.
void SetReadLimit3ds(long end)
{
    if (gFileContext3ds != nullptr)
        gFileContext3ds->readLimit = end;
}

long GetReadLimit3ds()
{
    return gFileContext3ds != nullptr ? gFileContext3ds->readLimit : -1;
}

long RemainingBytes3ds()
{
    file3ds* file = gFileContext3ds;
    if (file == nullptr || file->stream == nullptr)
        return 0;
    // The nearer of the two ends counts: with size 1000, limit 1200 and position 900, 100 bytes
    // remain. With neither known, as in a file being written without a limit, the answer is
    // 0x7FFFFFFF.
    long end = file->readLimit;
    if (file->size >= 0 && (end < 0 || file->size < end))
        end = file->size;
    if (end < 0)
        return 0x7FFFFFFF;
    return end > file->position ? end - file->position : 0;
}

bool ReadBytes3ds(void* out, long n)
{
    file3ds* file = gFileContext3ds;
    if (n <= 0)
        return true;
    // Zeroed first, so bytes that a failed or short read did not deliver are zero instead of old
    // memory.
    std::memset(out, 0, static_cast<size_t>(n));
    if (file == nullptr || file->stream == nullptr || (file->mode & kFileRead3ds) == 0) {
        PushErrList3ds(ERR_READING_FILE);
        return false;
    }
    // A read that would cross the limit is refused whole, with position unmoved: limit 100,
    // position 96 and 8 bytes asked gives 8 > 4. Subtracting avoids the overflow that position + n
    // could have.
    if (file->readLimit >= 0 && n > file->readLimit - file->position) {
        PushErrList3ds(ERR_INVALID_CHUNK);
        return false;
    }
    const size_t got = std::fread(out, 1, static_cast<size_t>(n), file->stream);
    file->position += static_cast<long>(got);
    VWorkProgress::Read(got);
    if (got != static_cast<size_t>(n)) {
        PushErrList3ds(ERR_READING_FILE);
        return false;
    }
    return true;
}

bool WriteBytes3ds(const void* bytes, long n)
{
    file3ds* file = gFileContext3ds;
    if (n <= 0)
        return true;
    if (file == nullptr || file->stream == nullptr || (file->mode & kFileWrite3ds) == 0) {
        PushErrList3ds(ERR_WRITING_FILE);
        return false;
    }
    errno = 0;
    const size_t put = std::fwrite(bytes, 1, static_cast<size_t>(n), file->stream);
    file->position += static_cast<long>(put);
    // A full count only means that the stream took the bytes. As stdio buffers them, a full disk
    // may show only in a later write, a seek or FinishWrite3ds.
    if (put != static_cast<size_t>(n)) {
        NoteWriteFailure3ds(file, errno != 0 ? errno : EIO);
        PushErrList3ds(ERR_WRITING_FILE);
        return false;
    }
    return true;
}
