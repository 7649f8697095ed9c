#pragma once

#include "base/core/VString.h"

#include <cstddef>

struct VQmtLocalizationData;

// The three texts of one message; pointers into the owning table's pool.
struct VQmtLocalizationTriplet
{
    const char* mId = nullptr;
    const char* mSource = nullptr; // English text
    const char* mTarget = nullptr; // translation
};

// One translation table: message id to English source and translated target,
// for one locale. Ids are case-sensitive and ordered by byte value. Every text
// the table holds is a private copy, kept once.
class VQmtLocalization
{
public:
    explicit VQmtLocalization(const char* locale);
    static VQmtLocalization* Create(const char* locale);
    ~VQmtLocalization();

    VQmtLocalization(const VQmtLocalization&) = delete;
    VQmtLocalization& operator=(const VQmtLocalization&) = delete;

    VString GetLocaleName() const;

    // Adds (or replaces) a message. A null target adds nothing; without an id
    // the source text is the key; with neither nothing is added.
    void AddLocalizedMessage(const char* id, const char* source, const char* target);

    // The target of a non-empty id found in the table; otherwise the default
    // when not null, else the id itself.
    const char* GetLocalizedMessage(const char* id, const char* defaultText) const;
    bool HasLocalizedMessage(const char* id) const;
    int GetLocalizedCount() const;
    // Fills the given strings (null pointers skipped) from the message at that
    // position in id order; false for an index out of range.
    bool GetLocalizedMessageByIndex(int index, VString* id, VString* source, VString* target) const;

private:
    const char* Pool(const char* text);

    VQmtLocalizationData* mData;
};

// Reads an XLIFF 1.2 file into the table (English sources, translations into
// the table's locale). False when the table is null, the file is missing or
// cannot be parsed; true otherwise, even when nothing was added.
bool LoadXLIFF(VQmtLocalization* table, const char* path);
// The same from the bytes of a document in memory, which are only read.
bool LoadXLIFFText(VQmtLocalization* table, const char* text, size_t size);
// A new table for the locale filled from the file, or null on failure.
VQmtLocalization* LoadXLIFF(const char* locale, const char* path);
// Writes the table as an XLIFF 1.2 document (UTF-8, indented).
bool SaveXLIFF(const VQmtLocalization* table, const char* path);
