/*
 * Writes a text file through a buffer and a replacement file, so that the target changes only on
 * commit. Begin opens the replacement, the text methods fill the buffer, Finish flushes and
 * closes, and Commit puts the result in place. The first error is kept in mError and turns later
 * writes into no-ops, so a caller may write on and check the result at the end. CommitTogether
 * does the last steps for a library and its main file as a pair.
 */
#include "vqmtio/obj/VObjOutputFile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {
const size_t kObjOutputBufferSize = size_t(1) << 20;

VObjOutputFile::CommitHook gCommitHook = nullptr;

void Reached(VObjOutputFile::CommitPoint point)
{
    if (gCommitHook != nullptr)
        gCommitHook(point);
}
} // namespace

void VObjOutputFile::SetCommitHook(CommitHook hook)
{
    gCommitHook = hook;
}

VObjOutputFile::~VObjOutputFile()
{
    Discard();
}

// Keeps the first error only, since later ones tend to follow from it. Without a reason the text
// comes from errno, so call this straight after the failed call.
void VObjOutputFile::SetError(const std::string& what, const std::string& reason)
{
    if (mError.empty())
        mError = what + " \"" + mTarget + "\": " + (reason.empty() ? std::strerror(errno) : reason.c_str());
}

bool VObjOutputFile::Begin(const std::string& target)
{
    // Drops what an earlier Begin left open, so the object can be used again.
    Discard();
    mError.clear();
    mTarget = target;
    // The replaced file's permissions, else those of a new file under the
    // creation mask, as every writer gives.
    mDescriptor = mReplacement.Begin(target.c_str(), VFileReplacement::NewFileMode(target.c_str()));
    if (mDescriptor < 0) {
        SetError("could not create", mReplacement.GetReason());
        return false;
    }
    // The extra bytes let a short piece that crosses the flush limit fit without a reallocation.
    mBuffer.reserve(kObjOutputBufferSize + 64);
    return true;
}

void VObjOutputFile::Flush()
{
    size_t done = 0;
    while (done < mBuffer.size() && mDescriptor >= 0 && mError.empty()) {
        // One call may take only part of the buffer; the loop goes on from done.
        const ssize_t written = ::write(mDescriptor, mBuffer.data() + done, mBuffer.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is set here for the message to have a
            // reason.
            if (written == 0)
                errno = ENOSPC;
            SetError("could not write");
            break;
        }
        done += static_cast<size_t>(written);
    }
    // Also emptied after a failure: the bytes are lost, but mError makes Finish return false.
    mBuffer.clear();
}

void VObjOutputFile::Write(const char* text, size_t size)
{
    if (mDescriptor < 0 || !mError.empty())
        return;
    mBuffer.append(text, size);
    if (mBuffer.size() >= kObjOutputBufferSize)
        Flush();
}

void VObjOutputFile::Text(const char* text)
{
    Write(text, std::strlen(text));
}

// Returns the length without the closing zero; out needs room for kFixedTextSize characters.
int VObjOutputFile::FormatFixed(double value, char* out)
{
    // Values of moderate size are rounded to micro-units in integers, which
    // gives the digits "%lf" gives unless the value lies next to a rounding
    // tie; those, and large values, go through the C library.
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude < 1e6) {
        const double scaled = magnitude * 1e6;
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-3) {
            // 1.25 gives 1250000 units, split into 1 and 250000. The digits are gathered from the
            // last to the first and then turned round, giving "1.250000". Rounding happens before
            // the split, so a carry reaches the integer part: 0.9999999 becomes "1.000000".
            const uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[32];
            int length = 0;
            uint64_t integer = units / 1000000;
            uint64_t decimals = units % 1000000;
            for (int i = 0; i < 6; ++i) {
                digits[length++] = static_cast<char>('0' + decimals % 10);
                decimals /= 10;
            }
            digits[length++] = '.';
            do {
                digits[length++] = static_cast<char>('0' + integer % 10);
                integer /= 10;
            } while (integer != 0);
            int at = 0;
            // The sign bit, not value < 0, keeps the minus of -0.0, as the C library does.
            if (std::signbit(value))
                out[at++] = '-';
            while (length > 0)
                out[at++] = digits[--length];
            out[at] = '\0';
            return at;
        }
    }
    const int length = std::snprintf(out, kFixedTextSize, "%lf", value);
    // snprintf returns the length the full text would have, so it is capped to what the buffer
    // holds.
    return length < 0 ? 0 : (length < static_cast<int>(kFixedTextSize) ? length : kFixedTextSize - 1);
}

void VObjOutputFile::Fixed(double value)
{
    char text[kFixedTextSize];
    Write(text, static_cast<size_t>(FormatFixed(value, text)));
}

void VObjOutputFile::Integer(long long value)
{
    char digits[24];
    int length = 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart and negating
    // it as signed would overflow.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[length++] = '-';
    char text[24];
    for (int i = 0; i < length; ++i)
        text[i] = digits[length - 1 - i];
    Write(text, static_cast<size_t>(length));
}

bool VObjOutputFile::Finish()
{
    if (mDescriptor < 0) {
        if (mError.empty())
            mError = "the file \"" + mTarget + "\" was not created";
        return false;
    }
    Flush();
    // The descriptor is closed on both paths, once. A failed close counts as an error, since the
    // system may report a late write failure there.
    if (mError.empty() && ::close(mDescriptor) != 0)
        SetError("could not close");
    else if (!mError.empty())
        ::close(mDescriptor);
    mDescriptor = -1;
    if (mError.empty() && !mReplacement.Prepare())
        SetError("could not write");
    if (!mError.empty()) {
        mReplacement.Discard();
        return false;
    }
    return true;
}

bool VObjOutputFile::Commit(bool syncFolder)
{
    // A file finished already is only put in place.
    const bool finished = mDescriptor < 0 && mReplacement.IsActive() && mError.empty();
    // Finish returns false once the descriptor is closed, so a second call for a finished file
    // would fail the commit.
    if (!finished && !Finish())
        return false;
    if (!mReplacement.Commit(syncFolder)) {
        SetError("could not put in place", mReplacement.GetReason());
        mReplacement.Discard();
        return false;
    }
    return true;
}

bool VObjOutputFile::CommitTogether(VObjOutputFile& library, VObjOutputFile& main)
{
    // Both files are finished before either target is touched, so a full disk at this stage leaves
    // the former pair as it was.
    if (!library.Finish() || !main.Finish()) {
        library.Discard();
        main.Discard();
        return false;
    }
    Reached(eBothOnDisk);
    // Must come before main's Commit, which replaces the former file; RestorePrevious below
    // depends on it.
    if (!main.mReplacement.KeepPrevious()) {
        main.SetError("could not keep the former file of");
        library.Discard();
        main.Discard();
        return false;
    }
    Reached(eFormerObjKept);
    // The folder sync is put off until both files are in place.
    if (!main.Commit(false)) {
        main.mReplacement.DropPrevious();
        library.Discard();
        return false;
    }
    Reached(eObjInPlace);
    // A failed Commit has already discarded the library's replacement, so only the main file has
    // to be put back.
    if (!library.Commit(false)) {
        main.mReplacement.RestorePrevious();
        main.mReplacement.DropPrevious();
        return false;
    }
    Reached(eBothInPlace);
    main.mReplacement.DropPrevious();
    // Both files are in place whole: putting the folder entries on disk is
    // as far as the system lets it go, and memory short for it takes
    // nothing from the files (the write succeeded, so it is not counted).
    try {
        VFileReplacement::SyncFolderOf(main.mReplacement.GetTarget());
        if (library.mReplacement.GetTarget() != main.mReplacement.GetTarget())
            VFileReplacement::SyncFolderOf(library.mReplacement.GetTarget());
    } catch (const std::bad_alloc&) {
    }
    return true;
}

// May be called repeatedly and in any state. mError is left alone, so the reason for a failure
// outlives the clean-up until the next Begin.
void VObjOutputFile::Discard()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    mBuffer.clear();
    if (mReplacement.IsActive())
        mReplacement.Discard();
}
