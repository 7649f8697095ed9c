#pragma once

// The error list of the 3DS chunk toolkit.
//
// Toolkit functions return no status: a failure pushes a code onto this
// list, which raises the flag ftkerr3ds; callers test the flag after each
// call. While ignoreftkerr3ds is set, a multi-step function goes on after a
// failed step instead of returning. The list holds at most 19 visible
// entries (walked until an entry with id 0) and one overflow record.
//
// The list is cleared when a file context opens (OpenFile3ds), so an error
// of one transfer never stops the next one.

#include <cstdint>
#include <cstdio>

enum errorid3ds : int32_t
{
    NO_FTK_ERRORS = 0,
    ERR_NO_MEM = 1,
    ERR_INVALID_ARG = 2,
    ERR_INVALID_DATA = 3,
    ERR_INVALID_CHUNK = 4,
    ERR_INVALID_DATABASE = 5,
    ERR_WRONG_DATABASE = 6,
    ERR_UNFOUND_CHUNK = 7,
    ERR_WRONG_OBJECT = 8,
    ERR_NO_SUCH_FILE = 9,
    ERR_INIT_FAILED = 10,
    ERR_OPENING_FILE = 11,
    ERR_CLOSING_FILE = 12,
    ERR_READING_FILE = 13,
    ERR_CREATING_DATABASE = 14,
    ERR_READING_DATABASE = 15,
    ERR_WRITING_DATABASE = 16,
    ERR_WRITING_FILE = 17,
    ERR_STRING_TOO_LONG = 18,
    ERR_TOO_MANY_FILES = 19,
    N_ERRORS = 22
};

struct errentry3ds
{
    errorid3ds id;    // 0 ends the list
    const char* text; // the code's constant text
};

// Visible entries of the list (the last one always has id 0) and the
// overflow record behind them.
const int kErrListSize3ds = 20;

// Set by every push of a non-zero code; cleared only by ClearErrList3ds.
extern uint8_t ftkerr3ds;
// When set, toolkit functions go on after a failed step.
extern uint8_t ignoreftkerr3ds;

// Records a code (0 does nothing, the flag stays as it is).
void PushErrList3ds(errorid3ds id);
// Clears the flag, the visible entries and the overflow record.
void ClearErrList3ds();
// The list itself, terminated by an entry with id 0.
const errentry3ds* ReturnErrorList3ds();
// Prints the overflow record, when set, then the texts of entries 19 down
// to 0 that hold a code, one per line: the most recent error first.
void DumpErrList3ds(FILE* stream);
// The text of a code; "Unknown error code was encountered" for codes
// without one.
const char* ErrCodeToString3ds(errorid3ds id);

// A sentence that says more about the last error than its code's text
// (which record, which name, which count). The put calls of the database
// layer set it when they refuse a record; ClearErrList3ds empties it. Never
// null.
void SetErrDetail3ds(const char* text);
const char* ErrDetail3ds();

// The number of codes pushed since the program started (never reset):
// a file context compares it to know whether anything failed while it was
// open.
uint64_t ErrPushCount3ds();

// The stop rule of every multi-step function: an error is recorded and
// errors are not ignored.
inline bool FtkStop3ds()
{
    return ftkerr3ds != 0 && ignoreftkerr3ds == 0;
}
