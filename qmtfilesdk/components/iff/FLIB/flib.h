#pragma once

// The IFF chunk-file library: free functions that read and write files made
// of nested chunks. Every chunk is a four-character id, a big-endian 32-bit
// length and its data; group chunks (FORM, CAT, LIST, PROP and their 4- and
// 8-byte aligned variants) start their data with a four-character type and
// hold further chunks. Ids and types are 32-bit values with the first
// character in the most significant byte.
//
// Errors are integer codes kept in one process-wide slot (FLerror); the
// library's process-wide state (error code, configuration, open files, the
// pool of chunk contexts, search lists) is guarded by one internal lock, so
// calls from several threads do not corrupt it. A handle is used by one
// thread at a time.
//
// Everything read is treated as outside input: a chunk length is checked
// against the room left in its group and in the file before anything is
// read or allocated, and groups nest at most FL_MAX_DEPTH deep.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Error codes and results.
enum
{
    FL_END = 1,          // result: end of the current group or file
    FL_ERR_BADTYPE = 3,  // negative group type
    FL_ERR_SHORT = 5,    // fewer than 8 bytes left for a header
    FL_ERR_STREAM = 7,   // short read on a stream
    FL_ERR_NOREAD = 8,   // nothing read
    FL_ERR_PARTIAL = 9,  // short read on a seekable file
    FL_ERR_PATH = 10,    // structural chunk not supported
    FL_ERR_FOLDER = 11,  // opened object is a folder or of unknown type
    FL_ERR_TOP = 12,     // not allowed at the top level
    FL_ERR_PAST = 13,    // past the declared length
    FL_ERR_PROP = 14,    // property group outside a list
    FL_ERR_NOEND = 15,   // missing end marker
    FL_ERR_SIZE = 16,    // length does not fit or is invalid
    FL_ERR_GEND = 19,    // group end disagrees with the declared length
    FL_ERR_BACK = 20,    // backward seek on a stream
    FL_ERR_NONAME = 21,  // null or empty name
    FL_ERR_MODE = 24,    // null or invalid name or mode
    FL_ERR_NOGROUP = 25, // whole-chunk read at the top level
    FL_ERR_UNKNOWN = 27, // unknown length on a seekable file
    FL_ERR_NOSIZE = 28,  // seek from the end with an unknown size
    FL_GROUP = 31,       // result: a group was begun
    FL_DATA = 32,        // result of FLbgnrgroup: next item is a data chunk
    FL_ERR_NOMEM = 33,   // out of memory
    FL_ERR_VARIANT = 34, // group family id with an unknown digit
    FL_ERR_NOMARK = 35,  // no such mark
    FL_ERR_DEPTH = 36,   // groups nested deeper than FL_MAX_DEPTH
    FL_ERR_OS = 40       // a system call failed
};

enum
{
    FL_MAX_DEPTH = 64,
    FL_WRITE_BUFFER_SIZE = 0x500000,
    FL_UNKNOWN_SEEKABLE = static_cast<int32_t>(0x80000001u),
    FL_UNKNOWN_STREAM = static_cast<int32_t>(0x80000002u),
    FL_UNKNOWN = static_cast<int32_t>(0x80000000u)
};

// Flag bits of a file (its root context) and of each context.
enum : uint32_t
{
    FLF_READ = 0x1,
    FLF_WRITE = 0x2,
    FLF_STREAM = 0x10,
    FLF_SOCKET = 0x20,
    FLF_COPIED = 0x200,
    FLF_TERMINAL = 0x400,
    FLF_STDSTREAM = 0x800,
    FLF_DATA = 0x10000,
    FLF_STRUCT = 0x20000,
    FLF_TOPLEVEL = 0x40000,
    FLF_LIST = 0x80000 | 0x400000,
    FLF_FORM = 0x100000,
    FLF_CAT = 0x200000,
    FLF_PROPGROUP = 0x800000,
    FLF_TYPED = 0x1000000,
    FLF_KINDMASK = 0x1ff0000,
    FLF_LASTWRITE = 0x4000000,
    FLF_LASTREAD = 0x8000000,
    FLF_WRITING = 0x20000000,
    FLF_HEADER = 0x40000000
};

// Nodes and lists (FLlist.cpp). An empty list has head = address of its
// tail field and tail-predecessor = the list itself; a node is the sentinel
// when its next pointer is null; a list whose head is null was never started.
struct _FLnode
{
    _FLnode* next;
    _FLnode* prev;
    uint32_t type;
    char* name;
};

struct _FLlist
{
    _FLnode* head;
    _FLnode* tail;
    _FLnode* tailpred;
};

// A search list of folders, each ending in '/'. FLPATH_CALLER: the list
// belongs to its caller and is never released by the library.
struct FLpath
{
    _FLlist list;
    uint32_t flags;
};
enum : uint32_t
{
    FLPATH_CALLER = 0x1
};

// One nesting level of a file.
struct _FLcontext
{
    _FLnode node;      // type word: the context's flags; prev: the parent context
    uint32_t id;       // chunk begun at this level (0: none)
    int32_t length;    // its declared length
    uint32_t type;     // group type of a group begun at this level
    uint32_t consumed; // data bytes read or written so far
    long position;     // current byte position in the file
    uint32_t align;    // alignment mask: 1, 3 or 7
    int depth;         // 0 at the root
    long end;          // where the data of the group holding this level ends (-1: unknown)
};

struct _FLfile
{
    _FLnode node; // type: 1 read, 2 write; name: the name as opened
    FILE* stream;
    long length;
    long size;
    _FLcontext* current;
    _FLcontext root;
    char* foundin;
    char* path;
    char* chunkbuf;
    _FLlist* memkey;
    _FLlist marks;
    FILE* destination;
    char* unreadbuf;
    uint32_t unreadlen;
    size_t extrasize;
    char* writebuf;
    long buffered;
    long bufpos;
    long bufcap;
    // The size the buffer may grow to: it starts small and doubles while
    // writes need room, so that a small file never takes the whole size.
    long bufmax;
};

using FLscanfunc = int (*)(_FLnode*, void*);

// Opening and closing.
_FLfile* FLopen(const char* name, const char* mode);
_FLfile* FLsopen(const char* name, const char* mode, size_t size);
_FLfile* FLopenCreatorType(const char* name, const char* mode, uint32_t creator, uint32_t type);
_FLfile* FLreopen(const char* name, const char* mode, _FLfile* file);
int FLclose(_FLfile* file);
int FLqclose(_FLfile* file);
int FLcreateIFFFile(const char* name);
void FLinitializeBuffer(_FLfile* file, long size);

// Reading.
int FLbgnget(_FLfile* file, uint32_t* id, int32_t* length);
int32_t FLget(_FLfile* file, void* buffer, int32_t count);
int FLendget(_FLfile* file);
int FLbgnrgroup(_FLfile* file, uint32_t* id, uint32_t* type);
int FLendrgroup(_FLfile* file);
int FLskipgroup(_FLfile* file);
void* FLgetchunk(_FLfile* file, uint32_t* id, int32_t* length);
void* FLreadchunk(_FLfile* file, uint32_t* id, int32_t* length);
void* FLsget(_FLfile* file, int32_t length);
char* FLgets(_FLfile* file, char* buffer, int size);
long FLread(_FLfile* file, void* buffer, long count);
long FLunread(_FLfile* file, const void* bytes, long count);
long FLunget(_FLfile* file, const void* bytes, long count);

// Writing.
int FLbgnput(_FLfile* file, uint32_t id, int32_t length);
int32_t FLput(_FLfile* file, const void* bytes, int32_t count);
int FLputs(_FLfile* file, const char* text);
int FLendput(_FLfile* file);
int FLputchunk(_FLfile* file, uint32_t id, int32_t length, const void* data);
int FLputchunkTyped(_FLfile* file, uint32_t id, int32_t length, const void* data, uint32_t type);
int FLbgnwgroup(_FLfile* file, uint32_t id, int32_t type);
int FLendwgroup(_FLfile* file);
long FLwrite(_FLfile* file, const void* bytes, long count);

// Positioning and state.
int FLseek(_FLfile* file, long offset, int whence);
int FLbufferedSeek(_FLfile* file, long offset, int whence);
long FLtell(_FLfile* file);
int FLflush(_FLfile* file);
void FLflushBuffer(_FLfile* file);
int FLerror();
void FLseterror(int code);
void FLconfig(int what, int value);
int FLsetid(_FLfile* file, uint32_t id, int32_t length);
_FLcontext* FLnewcontext(_FLfile* file);
void FLfreecontext(_FLfile* file);
_FLcontext* FLgetcontext();
void FLputcontext(_FLcontext* context);

// Marks are not supported.
int FLsetmark(_FLfile* file, int mark);
int FLjmpmark(_FLfile* file, int mark);
int FLdelmark(_FLfile* file, int mark);
void FLclearmarks(_FLfile* file);

// Filters and pipes run no command: they yield no file.
_FLfile* FLfilter(_FLfile* file, const char* command);
_FLfile* FLpfilter(_FLfile* file, const char* command);
FILE* FLpopen(const char* command, const char* mode);

// Nodes and lists.
void FLinitnode(_FLnode* node, const char* name, uint32_t type);
_FLnode* FLnewnode(const char* name, uint32_t type, size_t size);
_FLnode* FLnewcnode(const char* name, uint32_t type, size_t size);
int FLfreenode(_FLnode* node);
int FLdelnode(_FLnode* node);
int FLclearnode(_FLnode* node);
void FLrenamenode(_FLnode* node, const char* name);
void FLinsnode(_FLnode* after, _FLnode* node);
void FLheadnode(_FLlist* list, _FLnode* node);
void FLtailnode(_FLlist* list, _FLnode* node);
void FLinitlist(_FLlist* list);
_FLlist* FLnewlist();
void FLclearlist(_FLlist* list);
void FLfreelist(_FLlist* list);
_FLnode* FLgethead(_FLlist* list);
_FLnode* FLgettail(_FLlist* list);
void FLmergelist(_FLlist* destination, _FLlist* source);
_FLnode* FLscanlist(_FLlist* list, FLscanfunc function, void* argument);
_FLnode* FLrscanlist(_FLlist* list, FLscanfunc function, void* argument);
_FLnode* FLfscanlist(_FLlist* list, FLscanfunc function, void* argument);
_FLnode* FLfrscanlist(_FLlist* list, FLscanfunc function, void* argument);
_FLnode* FLgetnodebytype(_FLlist* list, uint32_t type);
_FLnode* FLrgetnodebytype(_FLlist* list, uint32_t type);

// Memory tied to allocation lists (memory keys); null list: none.
void* FLmalloc(size_t size, _FLlist* list);
void* FLcalloc(size_t size, _FLlist* list);
void* FLnodealloc(const char* name, uint32_t type, size_t size, _FLlist* list);
void* FLrealloc(void* block, size_t size, _FLlist* list);
void* FLrgrow(void* block, size_t size, _FLlist* list);
void* FLgrow(void* block, size_t size, _FLlist* list);
int FLfree(void* block);
_FLlist* FLnewmkey();
void FLinitmkey(_FLlist* list);
void FLclean(_FLlist* list);
void FLfreemkey(_FLlist* list);
void FLmrelink(void* block, _FLlist* list);
void FLmergemkey(_FLlist* destination, _FLlist* source);

// Search lists and finding files.
FLpath* FLbuildpath(const char* text);
void FLsetpath(const char* text);
void FLaddpath(const char* text);
void FLswitchpath(FLpath* list);
FLpath* FLswappath(FLpath* list);
void FLfreepath(FLpath* list);
FLpath* FLgetpath();
void ff_addpath(FLpath* list, const char* text);
const char* FLfindfile(const char* name, const char* mode);
const char* FLfindcmd(const char* command);
const char* FLfinddriver(const char* name);
// Writes the standard search text for name; returns 0, or -1 (buffer left
// empty) when it does not fit in size bytes.
int FLmakepath(char* buffer, size_t size, const char* name);

// Environment and names.
const char* FLgetwork(const char** project);
void FLsetwork(const char* work, const char* project);
// Creates a new empty temporary file (exclusively, owner-only) in the
// library's temporary folder and writes its name into buffer; returns 0, or
// -1 with nothing created when it cannot be made or the name does not fit.
int FLtmpname(char* buffer, size_t size, const char* prefix);
int FLcheckext(const char* name, const char* extension);
// Splits the last name of path into base, extension and version (each
// output optional); no output is longer than path, so buffers of
// strlen(path) + 1 bytes always suffice.
void FLgetext(const char* path, char* base, char* extension, char* version);

// OS errors and waiting.
int FLoserror();
void FLsetoserror(int number);
void FLpushoserror();
void FLpoposerror();
int FLwait(int seconds);
void FLsetdelay(int count);
void FLsetreorder(int on);

// Tag of four characters, first character most significant.
constexpr uint32_t FLmaketag(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}
