/*
 * Finds, opens, writes and removes the sections of a file: the main one at index 0 and the
 * extensions after it. In a binary file each finished section ends in a footer holding the
 * distance back to its start, so the sections are found by walking from the end of the file to the
 * front. mSectionPositions and mSectionVersions run in step and must change together. One section
 * is open at a time: mCurrentSection is -1 between sections, and mSectionMode is 1 while one is
 * written. Closing a written section adds its footer, then ProjectClearSection resets the reading
 * and writing state.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Section navigation: the main section and the extension sections.

using namespace VQmtFormat;

// ---------------------------------------------------------------------------
// Sections

int VQmt::ProjectGetExtensionSectionCount() const
{
    // Entry 0 is the main section, so three positions mean two extensions. The list is empty while
    // no file is open, which must give 0 and not -1.
    const int count = static_cast<int>(mImpl->mSectionPositions.size());
    return count > 0 ? count - 1 : 0;
}

bool VQmt::ProjectEndsAtSectionFooter() const
{
    // A text file has no footers, so it counts as ending properly; for a binary one the walk in
    // BinaryReadSectionPosition decides.
    return !mImpl->mBinary || mImpl->mEndsAtSectionFooter;
}

// The index counts all sections, the main one being 0, unlike that of ProjectOpenExtensionSection.
// An index out of range gives 0.
int VQmt::ProjectGetSectionVersion(int index) const
{
    if (index < 0 || index >= static_cast<int>(mImpl->mSectionVersions.size()))
        return 0;
    return mImpl->mSectionVersions[static_cast<size_t>(index)];
}

bool VQmt::ASCIIReadSectionPosition()
{
    VQmtImpl& d = *mImpl;
    // Text has just one section, starting where the layer stands now.
    d.mSectionPositions.assign(1, static_cast<int>(d.Layer()->GetPosition()));
    d.mSectionVersions.assign(1, d.mFileVersion);
    return true;
}

// Looks for a footer that ends at `end`. On success `start` is the section's start, or 0 for the
// main section's footer. Once the footer has been looked for, the layer is left at `end`, found or
// not.
bool VQmt::BinaryReadExtensionCode(unsigned int end, unsigned int& start, unsigned int& version)
{
    VQmtImpl& d = *mImpl;
    // Footers start at a multiple of 16, so the end is rounded down first: 1000 becomes 992 before
    // the footer's length is taken off.
    const long block = static_cast<long>(end & ~15u) - kFooterLength;
    if (block < 0)
        return false;
    unsigned char footer[kFooterLength];
    d.Layer()->SetPosition(block);
    const unsigned long got = d.Layer()->Read(footer, sizeof(footer));
    // A short read only means that there is no footer here, so it must not stay behind as an error
    // of the layer.
    d.Layer()->ClearError();
    d.Layer()->SetPosition(static_cast<long>(end));
    if (got != sizeof(footer) || std::memcmp(footer + 128, kExtensionCode, 16) != 0)
        return false;
    uint32_t words[2];
    std::memcpy(words, footer, 8);
    if (d.mSwap) {
        words[0] = __builtin_bswap32(words[0]);
        words[1] = __builtin_bswap32(words[1]);
    }
    // A distance larger than the footer's own position would put the section before the start of
    // the file.
    if (words[0] > static_cast<uint32_t>(block))
        return false;
    // The word is a distance back from the footer: with the footer at 5008 and a distance of 3008,
    // the section starts at 2000.
    start = words[0] == 0 ? 0u : static_cast<unsigned int>(block - static_cast<long>(words[0]));
    version = words[1];
    return true;
}

bool VQmt::BinaryReadSectionPosition()
{
    VQmtImpl& d = *mImpl;
    const long mainStart = d.Layer()->GetPosition();
    d.mSectionPositions.assign(1, static_cast<int>(mainStart));
    d.mSectionVersions.assign(1, d.mFileVersion);
    d.Layer()->Seek(2, 0);
    long end = d.Layer()->GetPosition();
    // Extension sections are found last to first; every step moves at least
    // one footer towards the start, so the walk ends.
    std::vector<int> positions, versions;
    d.mEndsAtSectionFooter = false;
    while (end > mainStart) {
        unsigned int start = 0, version = 0;
        if (!BinaryReadExtensionCode(static_cast<unsigned int>(end), start, version))
            break;
        d.mEndsAtSectionFooter = true;
        // A zero start marks the main section's footer, where the walk is complete. Its version,
        // when not zero, replaces the one taken from the file.
        if (start == 0) {
            if (version != 0)
                d.mSectionVersions[0] = static_cast<int>(version);
            break;
        }
        // A start outside the range between the main section and the current end cannot belong to
        // the chain; the sections found up to here are kept.
        if (static_cast<long>(start) >= end || static_cast<long>(start) <= mainStart)
            break;
        positions.push_back(static_cast<int>(start));
        versions.push_back(version != 0 ? static_cast<int>(version) : 4000);
        // The section before this one ends where this one starts, so its footer is looked for
        // there.
        end = static_cast<long>(start);
    }
    // The walk met the sections last to first: starts found as 9000, then 5000, are appended as
    // 5000, 9000, so that the index follows the file order.
    d.mSectionPositions.insert(d.mSectionPositions.end(), positions.rbegin(), positions.rend());
    d.mSectionVersions.insert(d.mSectionVersions.end(), versions.rbegin(), versions.rend());
    d.Layer()->SetPosition(mainStart);
    return true;
}

// Peeks at the 16 check bytes at the current position and puts the position back. The result is
// the count read, less than 16 when the file ends first.
int VQmt::BinaryReadSectionFooter(char* check)
{
    VQmtImpl& d = *mImpl;
    const long position = d.Layer()->GetPosition();
    const unsigned long got = d.Layer()->Read(check, 16);
    d.Layer()->SetPosition(position);
    return static_cast<int>(got);
}

// Decides whether the list just parsed is a sound section head. It relies on the layer standing
// right behind the list, where the check bytes are.
bool VQmt::BinaryReadSectionHeader()
{
    VQmtImpl& d = *mImpl;
    const long afterList = d.Layer()->GetPosition();
    // Zeroed, so that a shorter stored value leaves the rest of the 16 bytes defined; a longer one
    // is cut to 16.
    char fileId[16] = {};
    bool hasId = false;
    if (FieldReadBegin("FileId") || FieldReadBegin("Source")) {
        int size = 0;
        const void* data = FieldReadR(&size);
        if (data && size > 0)
            std::memcpy(fileId, data, static_cast<size_t>(size < 16 ? size : 16));
        hasId = true;
        FieldReadEnd();
    }
    bool hasTime = false;
    if (FieldReadBegin("CreationTime")) {
        SetCreationTime(FieldReadC());
        hasTime = true;
        FieldReadEnd();
    }
    // The fields were read out of turn here; the next reader must start at the list's beginning
    // again.
    d.mCurrentList->ResetPosition();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    // With both fields present, the check bytes behind the list must match the id. One field
    // without the other is refused below.
    if (hasId && hasTime) {
        char check[16];
        d.Layer()->SetPosition(afterList);
        return BinaryReadSectionFooter(check) == 16 && TestSourceCheck(check, fileId);
    }
    if (hasId != hasTime)
        return false;
    // With neither field there is nothing to compare. In the last section of an unencrypted file,
    // bytes left behind the list then mean that the list ended too early.
    const bool last = d.mCurrentSection == static_cast<int>(d.mSectionPositions.size()) - 1;
    if (last && !d.mEncrypted) {
        d.Layer()->Seek(2, 0);
        const long end = d.Layer()->GetPosition();
        d.Layer()->SetPosition(afterList);
        if (end > afterList)
            return false;
    }
    return true;
}

// Keeps the stored password text for later and compares nothing. The field is optional, so its
// absence is no failure.
bool VQmt::BinaryReadSectionPassword()
{
    VQmtImpl& d = *mImpl;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    if (FieldReadBegin("NodeId") || FieldReadBegin("Param2a")) {
        int size = 0;
        const void* data = FieldReadR(&size);
        d.mStoredPassword = JoinStoredText(static_cast<const char*>(data), size);
        d.mPasswordProtected = true;
    }
    if (d.mCurrentList)
        d.mCurrentList->ResetPosition();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    return true;
}

bool VQmt::ProjectSectionRefused() const
{
    return mImpl->mSectionRefused;
}

bool VQmt::ProjectOpenSection(int index)
{
    VQmtImpl& d = *mImpl;
    d.mSectionRefused = false;
    // A section still open must be closed first; this refusal leaves it untouched and sets no
    // error.
    if (d.mCurrentSection != -1)
        return false;
    if (index < 0 || index >= static_cast<int>(d.mSectionPositions.size()) || !d.Layer()) {
        d.SetError(eSectionDoesNotExist);
        return false;
    }
    d.mCurrentSection = index;
    d.mReadStack.clear();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    // The main section's list is parsed once and reused at later openings; an extension's list is
    // built anew each time.
    if (index != 0 || !d.mMainListCached) {
        VQmtFieldList* list =
            new VQmtFieldList(d.Layer(), d.mSectionPositions[static_cast<size_t>(index)], d.mBinary, d.mSwap, nullptr);
        d.mRootList = list;
        d.mCurrentList = list;
        bool ok = list->Parse();
        if (ok && d.mBinary)
            ok = BinaryReadSectionHeader();
        if (!ok) {
            // The reason goes before the list does.
            std::string reason = list->GetParseError();
            d.mSectionRefused = list->ParseRefused();
            if (reason.empty())
                reason = "File is corrupted: the head of section " + std::to_string(index) + " (at byte " +
                         std::to_string(d.mSectionPositions[static_cast<size_t>(index)]) +
                         ") could not be read: the file is cut short or damaged there";
            ProjectClearSection();
            d.SetError(eFileCorrupted, reason.c_str());
            return false;
        }
        // From here the cache owns the list, and ProjectClearSection rewinds it instead of
        // deleting it. It is cached only after the head was accepted.
        if (index == 0) {
            d.mCachedMainList = list;
            d.mMainListCached = true;
        }
    } else {
        d.mRootList = d.mCachedMainList;
        d.mCurrentList = d.mCachedMainList;
    }
    // Needed for a cached list too, since closing a section clears the password state.
    if (d.mBinary)
        BinaryReadSectionPassword();
    d.mSectionMode = 0;
    return true;
}

bool VQmt::ProjectOpenMainSection()
{
    return ProjectOpenSection(0);
}

bool VQmt::ProjectOpenExtensionSection(int index)
{
    return ProjectOpenSection(index + 1);
}

bool VQmt::ProjectCloseSection()
{
    VQmtImpl& d = *mImpl;
    // Only a section written without an error is finished; after an error it gets no footer. The
    // result is true either way, and a failed flush is left in the error state.
    if (d.mSectionMode == 1 && d.mBinary && d.mCurrentSection >= 0 && d.Layer() && d.mError.GetLastErrorID() == -1) {
        // Nested lists are closed from the innermost outwards, then the section's own at level 0,
        // because the check bytes must follow the complete list.
        while (d.mBinaryLevel > 0) {
            d.BinaryCloseFieldList(d.mBinaryLevel);
            --d.mBinaryLevel;
        }
        d.BinaryCloseFieldList(0);
        BinaryWriteSectionFooter();
        // A finished section is in the file before anything reads it.
        if (!d.Layer()->Flush())
            d.CheckLayerError();
    }
    ProjectClearSection();
    return true;
}

void VQmt::ProjectClearSection()
{
    VQmtImpl& d = *mImpl;
    // The cached main list outlives the section and is only rewound; any other list belongs to the
    // section and is deleted. Both pointers are null when nothing was read, hence the inner test.
    if (d.mRootList == d.mCachedMainList) {
        if (d.mCachedMainList)
            d.mCachedMainList->ResetPosition();
    } else
        delete d.mRootList;
    d.mRootList = nullptr;
    d.mCurrentList = nullptr;
    d.mReadStack.clear();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadValueIndex = 0;
    d.mCurrentSection = -1;
    d.mSectionMode = 0;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    d.ResetWriteState();
}

bool VQmt::ProjectWriteSectionHeader()
{
    VQmtImpl& d = *mImpl;
    if (d.mBinary) {
        char fileId[16];
        char key[16];
        MangledKey(GetMangledCreationTime(), key);
        // The constant is copied because the encryption works in place. The key comes from the
        // creation time, which is therefore written as well.
        std::memcpy(fileId, kSourceCompanyId, 16);
        EncryptSourceCheck(fileId, key);
        FieldWriteBegin("FileId");
        FieldWriteR(fileId, 16);
        FieldWriteEnd();
    }
    FieldWriteC("CreationTime", GetCreationTime());
    FieldWriteC("Creator", kCreatorSection);
    return d.mError.GetLastErrorID() == -1;
}

bool VQmt::BinaryWriteExtensionCode(unsigned int start, unsigned int version)
{
    VQmtImpl& d = *mImpl;
    const long position = d.Layer()->GetPosition();
    // Between 1 and 16 zeros, never none: position 5000 gets 8 and leads to 5008, while 5008 gets
    // 16 and leads to 5024.
    const size_t padding = 16 - static_cast<size_t>(position & 15);
    if (!d.WriteZeros(padding)) {
        d.CheckLayerError();
        return false;
    }
    const long block = position + static_cast<long>(padding);
    // The distance is counted from the padded footer position, as the reader does: start 2000 and
    // footer 5008 store 3008. Zero is stored for the main section.
    const uint32_t first = start != 0 && static_cast<long>(start) < position
                               ? static_cast<uint32_t>(block - static_cast<long>(start))
                               : 0u;
    d.WriteU32(first);
    d.WriteU32(version);
    // Two words of 4 bytes and 120 zeros put the code at offset 128, where BinaryReadExtensionCode
    // compares it.
    d.WriteZeros(120);
    d.WriteBytes(kExtensionCode, 16);
    d.CheckLayerError();
    return d.Layer()->GetError() == 0;
}

bool VQmt::BinaryWriteSectionFooter()
{
    VQmtImpl& d = *mImpl;
    if (d.mCurrentSection < 0)
        return false;
    // The check goes directly behind the list, before any padding, since BinaryReadSectionHeader
    // reads it there.
    char check[16];
    CreateSourceCheck(check);
    d.WriteBytes(check, 16);
    const unsigned int start =
        d.mCurrentSection == 0 ? 0u
                               : static_cast<unsigned int>(d.mSectionPositions[static_cast<size_t>(d.mCurrentSection)]);
    return BinaryWriteExtensionCode(start, static_cast<unsigned int>(d.SectionVersion()));
}

// A change asked of a file that takes none fails with the reason: the
// system's when it refused writing to the file, else how it was opened.
static bool RefuseChange(VQmt::VQmtImpl& d)
{
    const char* why = !d.mReadOnlyReason.empty()        ? d.mReadOnlyReason.c_str()
                      : d.mOpenMode == 2 && d.mEncrypted ? "an encrypted file is only read"
                                                         : "it was opened for reading only";
    // A file opened from a memory block has no path to name.
    const std::string file = d.mOpenedPath.IsEmpty() ? std::string("the file")
                                                     : "file " + std::string(static_cast<const char*>(d.mOpenedPath));
    d.SetError(VQmt::eFileNotOpened, ("Unable to change " + file + ": " + why).c_str());
    return false;
}

bool VQmt::ProjectCreateExtensionSection(bool overwriteLastExtensionSection)
{
    VQmtImpl& d = *mImpl;
    if ((d.Layer() && !d.Layer()->IsOpened()) || !d.Layer() || d.mCurrentSection != -1 || !d.mBinary ||
        d.mError.GetLastErrorID() != -1)
        return false;
    bool reuse = false;
    long start = 0;
    // A file being created simply continues at the write position; an existing one is first
    // switched to its copy.
    if (d.mOpenMode == 1) {
        start = d.Layer()->GetPosition();
    } else if (d.mOpenMode == 2 && !d.mEncrypted) {
        // Must come before the truncation and any writing, so that a file opened by path stays
        // whole until the close.
        if (!BeginStorageReplacement()) {
            d.SetError(eNoSpaceLeft);
            return false;
        }
        d.Layer()->Seek(2, 0);
        const long end = d.Layer()->GetPosition();
        unsigned int footerStart = 0, footerVersion = 0;
        if (BinaryReadExtensionCode(static_cast<unsigned int>(end), footerStart, footerVersion)) {
            const size_t count = d.mSectionPositions.size();
            // The last section is overwritten only if the footer at the end names the same start
            // as the last known position; otherwise a new section is appended.
            if (footerStart != 0 && overwriteLastExtensionSection && count >= 2 &&
                static_cast<int>(footerStart) == d.mSectionPositions.back()) {
                if (d.Layer()->Truncate(footerStart) != 0) {
                    d.Layer()->ClearError();
                    return false;
                }
                d.Layer()->SetPosition(static_cast<long>(footerStart));
                d.mSectionVersions.back() = d.mFileVersion;
                d.mCurrentSection = static_cast<int>(count) - 1;
                reuse = true;
            } else {
                d.Layer()->SetPosition(end);
                start = end;
            }
        } else {
            d.Layer()->SetPosition(end);
            // Without a footer at the end, the main section gets one first, with start 0, so that
            // a later walk can step back over the new section and still recognise the main one.
            if (!BinaryWriteExtensionCode(0, static_cast<unsigned int>(d.mFileVersion)))
                return false;
            start = d.Layer()->GetPosition();
        }
    } else {
        return RefuseChange(d);
    }
    PushWriteBuffer(d);
    if (!reuse) {
        d.mSectionPositions.push_back(static_cast<int>(start));
        d.mSectionVersions.push_back(d.mFileVersion);
        d.mCurrentSection = static_cast<int>(d.mSectionPositions.size()) - 1;
    }
    d.mSectionMode = 1;
    d.ResetWriteState();
    if (!ProjectWriteSectionHeader()) {
        // The entries added above are taken back, so that no section is listed that was not
        // started.
        if (!reuse) {
            d.mSectionPositions.pop_back();
            d.mSectionVersions.pop_back();
        }
        d.mCurrentSection = -1;
        d.mSectionMode = 0;
        return false;
    }
    return true;
}

bool VQmt::ProjectRemoveLastExtensionSection()
{
    VQmtImpl& d = *mImpl;
    // Two entries are the least, as the main section itself is never removed.
    if (d.mCurrentSection != -1 || !d.mBinary || !d.Layer() || d.mSectionPositions.size() < 2)
        return false;
    if (d.mOpenMode != 2 || d.mEncrypted)
        return RefuseChange(d);
    if (!BeginStorageReplacement()) {
        d.SetError(eNoSpaceLeft);
        return false;
    }
    // Cutting at the last section's start leaves the previous section's footer at the end of the
    // file, where the next walk begins.
    if (d.Layer()->Truncate(static_cast<unsigned long>(d.mSectionPositions.back())) != 0) {
        d.Layer()->ClearError();
        return false;
    }
    d.mSectionPositions.pop_back();
    d.mSectionVersions.pop_back();
    return true;
}
