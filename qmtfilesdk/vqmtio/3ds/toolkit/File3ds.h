#pragma once

// The open files of the 3DS chunk toolkit.
//
// Every open file is a file3ds record in one slot of a process-wide table
// of 252 slots; a chunk names the slot of the file its payload is read from
// (chunk3ds::readindex). One record is the current context: the byte-level
// transfers (ReadBytes3ds, WriteBytes3ds and the primitives above them)
// work on its stream.
//
// Safety of the files:
// - A file opened for writing is written to a temporary file beside it
//   that replaces it when the record is closed, and only when no toolkit
//   error was recorded while it was open; otherwise the old file stays as
//   it was. A file still open for reading under the same name keeps
//   reading the old contents.
// - A file opened for reading knows its size; reads never go past it, and
//   a read limit (SetReadLimit3ds) keeps the reads of a chunk inside the
//   chunk.
// - A failed open leaves nothing in the table. Opening clears the error
//   list, so the errors of one transfer never stop the next.
// - An open file holds the toolkit's guard (ToolkitGuard3ds) until it is
//   closed: an open on another thread waits until then.

#include <cstdint>
#include <cstdio>

class VFileReplacement;

// Bits of file3ds::mode.
const uint32_t kFileRead3ds = 1;
const uint32_t kFileWrite3ds = 2;

// The number of slots of the open-file table.
const int kMaxFiles3ds = 252;

struct file3ds
{
    FILE* stream;                  // null when not open
    char* name;                    // owned: the path given to OpenFile3ds
    uint32_t mode;                 // kFileRead3ds or kFileWrite3ds; 0 when not set
    uint8_t index;                 // slot in the table; 255 when none
    uint8_t* buffer;               // owned stream buffer, or null
    int32_t bufferSize;            // size of buffer
    uint8_t isTemp;                // the file is removed from disk when the record is closed
    long position;                 // where the next transfer starts
    long readLimit;                // reads stop here; -1 for none besides the file's size
    long size;                     // of a file open for reading; -1 when unknown
    uint64_t errorMark;            // ErrPushCount3ds() when the file was opened
    VFileReplacement* replacement; // the new contents of a file open for writing
    bool guarded;                  // the record holds a take of ToolkitGuard3ds
};

// Size of the stream buffer of each file that OpenFile3ds opens; 0 or
// less gives none.
extern int32_t NewFileBufferSize3ds;

// Opens a file: the first 'r' or 'w' of mode decides (at most 30
// characters are examined). A name open in the same mode gives the same
// record. A name open for writing is closed (and so put in place) before
// it is opened for reading. Null on failure (ERR_INVALID_ARG,
// ERR_STRING_TOO_LONG, ERR_INIT_FAILED, ERR_OPENING_FILE,
// ERR_TOO_MANY_FILES, ERR_NO_MEM). The current context is not changed.
file3ds* OpenFile3ds(const char* filename, const char* mode);
// Called by CloseFile3ds with a file that is still open, before it is
// closed: the database layer loads there the payloads that its chunks would
// otherwise read later from the file's slot. Null for none.
typedef void (*FileCloseHook3ds)(file3ds* file);
void SetFileCloseHook3ds(FileCloseHook3ds hook);

// Closes the stream (a file written is put in place, see above), removes
// a temporary file, empties the slot and frees the record. Null does
// nothing.
void CloseFile3ds(file3ds* file);
// Closes every file of the table, then frees the table.
void CloseAllFiles3ds();
// Keeps the system's reason `error` for a failed write of the file, with
// its name, as the error detail, unless a detail was kept already.
void NoteWriteFailure3ds(const file3ds* file, int error);

void InitFile3ds(file3ds** file);
void InitContextList3ds();
// Frees the table; the records are not closed.
void ReleaseContextList3ds();
void AddContext3ds(file3ds* file);
void DelContext3ds(file3ds* file);
void SetContext3ds(file3ds* file);
// A slot at or above the next free one, or an empty slot, changes nothing.
void SetContextByIndex3ds(uint8_t index);
file3ds* GetContextByIndex3ds(uint8_t index);
file3ds* GetContextByName3ds(const char* filename);
bool IsValidFileIndex3ds(uint8_t index);
file3ds* GetContext3ds();
uint8_t GetContextIndex3ds();
// One more than the highest slot in use since the table was made.
uint8_t GetNextFileContext3ds();

void SetFileName3ds(const char* filename);
const char* GetFileName3ds();
void SetFile3ds(FILE* stream);
FILE* GetFile3ds();
// Position of the current stream; -1 without one.
long GetFilePosition3ds();
// Seeks the current stream from its start; 0 on success.
int16_t FileSeek3ds(long position);

// Reads n bytes from the current context. False when they could not all
// be read (what was not read is zero): ERR_INVALID_CHUNK when they lie past
// the read limit (nothing is read then), else ERR_READING_FILE.
bool ReadBytes3ds(void* out, long n);
// Writes n bytes to the current context; false, with ERR_WRITING_FILE,
// when they could not be written.
bool WriteBytes3ds(const void* bytes, long n);
// The end of the bytes the current context may read (-1: its size alone)
// and the number of bytes from the current position to it.
void SetReadLimit3ds(long end);
long GetReadLimit3ds();
long RemainingBytes3ds();
