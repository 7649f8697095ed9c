/*
 * Keeps the toolkit's pending errors in a fixed array, so that recording a failed allocation needs
 * no memory itself. PushErrList3ds fills the slots in order, and errors beyond the visible list
 * share the one record behind it. The push counter sits apart from both: clearing the list for a
 * new transfer does not hide an earlier failure from a file still open for writing.
 */
#include "vqmtio/3ds/toolkit/ErrList3ds.h"

#include <cstring>

uint8_t ftkerr3ds = 0;
uint8_t ignoreftkerr3ds = 0;

namespace {
// The visible entries and the overflow record (the last one).
errentry3ds gErrStack3ds[kErrListSize3ds + 1];
uint64_t gErrPushCount3ds = 0;
char gErrDetail3ds[512] = "";

// Indexed by the numeric value of errorid3ds, so the order must follow the enum: entry 4 is the
// text of ERR_INVALID_CHUNK.
const char* const kErrTexts3ds[] = {
    "NO_FTK_ERRORS: No errors are pending",
    "ERR_NO_MEM: Not enough memory to complete operation",
    "ERR_INVALID_ARG: The argument passed to the function is invalid.  Usually caused by a NULL pointer or an out of "
    "range numeric argument.",
    "ERR_INVALID_DATA: The structure passed as an argument to the function has invalid or out of range data in its "
    "fields.",
    "ERR_INVALID_CHUNK: An invalid chunk structure was encountered while reading the database. Usually caused by a "
    "corrupt database or file",
    "ERR_INVALID_DATABASE: The database passed as an argument has not be created yet.",
    "ERR_WRONG_DATABASE: The database passed as an argument is the wrong kind of database for this function.",
    "ERR_UNFOUND_CHUNK: The database is missing important file chunks needed to fill out the requested structure.  "
    "Usually caused by a corrupt database or file",
    "ERR_WRONG_OBJECT: The name passed to the functions exists, but is not the type of object asked for.  For "
    "example, asking for a mesh object with the GetCameraByName3ds function.",
    "ERR_NO_SUCH_FILE: The filename passed as an argument for reading does not exist",
    "ERR_INIT_FAILED: Failed to initialize structure passed as an argument",
    "ERR_OPENING_FILE: Could not open requested file",
    "ERR_CLOSING_FILE: Could not close requested file",
    "ERR_READING_FILE: Error occured while reading file",
    "ERR_CREATING_DATABASE: Error occured while creating database",
    "ERR_READING_DATABASE: Error occured while reading database",
    "ERR_WRITING_DATABASE: Error occured while writing database",
    "ERR_WRITING_FILE: Error occured while writing file",
    "ERR_STRING_TOO_LONG: String encountered in file, structure, or as an argument was longer than expected.  "
    "Possibly caused by an uninitialed pointer, corrupt file or database",
    "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 files.",
};
const int kErrTextCount3ds = static_cast<int>(sizeof(kErrTexts3ds) / sizeof(kErrTexts3ds[0]));
const char kUnknownErr3ds[] = "Unknown error code was encountered";
const char kTooManyErrs3ds[] = "N_ERRORS: More errors were reported then could be recorded.";
} // namespace

const char* ErrCodeToString3ds(errorid3ds id)
{
    // Codes 0 to 19 have a text in the array. N_ERRORS is 22 and handled on its own; 20, 21 and
    // negative values get the unknown text.
    if (id >= 0 && id < kErrTextCount3ds)
        return kErrTexts3ds[id];
    if (id == N_ERRORS)
        return kTooManyErrs3ds;
    return kUnknownErr3ds;
}

void PushErrList3ds(errorid3ds id)
{
    if (id == NO_FTK_ERRORS)
        return;
    ftkerr3ds = 1;
    ++gErrPushCount3ds;
    // The loop ends at slot 18 because a push also writes the terminator one slot further on. The
    // 19th error lands in slot 18 and ends the list in slot 19; the 20th finds no free slot and
    // falls through.
    for (int i = 0; i < kErrListSize3ds - 1; ++i) {
        if (gErrStack3ds[i].id == NO_FTK_ERRORS) {
            gErrStack3ds[i].id = id;
            gErrStack3ds[i].text = ErrCodeToString3ds(id);
            gErrStack3ds[i + 1].id = NO_FTK_ERRORS;
            return;
        }
    }
    // The first error beyond the list keeps its own code here; the next one turns the record into
    // N_ERRORS, since it then stands for more than one.
    errentry3ds& overflow = gErrStack3ds[kErrListSize3ds];
    if (overflow.id == NO_FTK_ERRORS) {
        overflow.id = id;
        overflow.text = ErrCodeToString3ds(id);
    } else {
        overflow.id = N_ERRORS;
        overflow.text = kTooManyErrs3ds;
    }
}

void SetErrDetail3ds(const char* text)
{
    if (text == nullptr)
        text = "";
    // strncpy adds no terminator when the text fills the room, so the last byte is set by hand; at
    // most 511 characters are kept.
    std::strncpy(gErrDetail3ds, text, sizeof(gErrDetail3ds) - 1);
    gErrDetail3ds[sizeof(gErrDetail3ds) - 1] = '\0';
}

const char* ErrDetail3ds()
{
    return gErrDetail3ds;
}

void ClearErrList3ds()
{
    ftkerr3ds = 0;
    gErrDetail3ds[0] = '\0';
    for (errentry3ds& entry : gErrStack3ds) {
        entry.id = NO_FTK_ERRORS;
        entry.text = nullptr;
    }
}

const errentry3ds* ReturnErrorList3ds()
{
    return gErrStack3ds;
}

void DumpErrList3ds(FILE* stream)
{
    if (stream == nullptr)
        return;
    // This record is set only once the slots are full, so printing it first keeps the newest-first
    // order.
    if (gErrStack3ds[kErrListSize3ds].id != NO_FTK_ERRORS)
        std::fprintf(stream, "%s\n", gErrStack3ds[kErrListSize3ds].text);
    for (int i = kErrListSize3ds - 1; i >= 0; --i)
        if (gErrStack3ds[i].id != NO_FTK_ERRORS)
            std::fprintf(stream, "%s\n", gErrStack3ds[i].text);
}

uint64_t ErrPushCount3ds()
{
    return gErrPushCount3ds;
}
