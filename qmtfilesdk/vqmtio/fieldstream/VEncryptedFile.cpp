#include "vqmtio/fieldstream/VEncryptedFile.h"

#include "base/files/FormatText.h"
#include "vqmtio/fieldstream/VCipherWorkers.h"

#include "vqmtio/fieldstream/CipherLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

struct VEncryptedFileCipher
{
    twofish_ctx mContext;
    const CipherLibrary* mLibrary;
};

VEncryptedFile::VEncryptedFile(const unsigned char* key, int baseOffset, VChainedFile* next, EMode mode, bool ownsNext)
    : VChainedFile(baseOffset, next, mode, ownsNext), mLastOperation(eOpNone), mLogicalPosition(baseOffset),
      mLastBlock(-1), mWindowFirst(-1), mDirtyFirst(0), mDirtyEnd(0), mSpareFirst(-1), mPlain(nullptr), mSpare(nullptr),
      mCipherText(nullptr), mCipher(nullptr), mCipheredBytes(0), mLostWrite(false), mNoHelpers(false)
{
    // A construction that fails part-way gives back the buffers it made: the
    // destructor does not run for it.
    try {
        mPlain = new unsigned char[kWindowBlocks * kBlockSize]();
        mSpare = new unsigned char[kWindowBlocks * kBlockSize]();
        mCipherText = new unsigned char[kWindowBlocks * kBlockSize]();
        // The cipher library is opened with the first encrypted file; the
        // file formats ask for it (CipherReady) before they make a layer.
        std::string reason;
        const CipherLibrary* library = CipherLibrary::Get(reason);
        if (library == nullptr)
            throw std::runtime_error(reason);
        mCipher = new VEncryptedFileCipher();
        mCipher->mLibrary = library;
        unsigned char material[kKeySize] = {};
        if (key)
            std::memcpy(material, key, kKeySize);
        library->setKey128(&mCipher->mContext, material);
        if (mode != eClosed && next && next->IsOpened()) {
            mLogicalPosition = next->GetPosition();
            mLastBlock = FindLastBlockIndex();
        }
    } catch (...) {
        ReleaseBuffers();
        throw;
    }
}

void VEncryptedFile::ReleaseBuffers() noexcept
{
    delete mCipher;
    delete[] mPlain;
    delete[] mSpare;
    delete[] mCipherText;
    mCipher = nullptr;
    mPlain = nullptr;
    mSpare = nullptr;
    mCipherText = nullptr;
}

// A window never flushed, and a write the cipher helpers were still
// preparing, are dropped, not written: Flush and Close write them and report
// how that went, and a layer deleted without them belongs to a file being
// given up. The helpers are waited for, as they use the buffers.
VEncryptedFile::~VEncryptedFile()
{
    if (mPending.mBytes != 0 && mPending.mHandedOff)
        mWorkers->Wait();
    mPending = PendingWrite();
    mWorkers.reset();
    ReleaseBuffers();
}

bool VEncryptedFile::CipherReady(std::string& reason)
{
    return CipherLibrary::Get(reason) != nullptr;
}

void VEncryptedFile::Encrypt(const unsigned char* in, unsigned char* out) const
{
    mCipher->mLibrary->encrypt(&mCipher->mContext, kBlockSize, out, in);
}

void VEncryptedFile::Decrypt(const unsigned char* in, unsigned char* out) const
{
    mCipher->mLibrary->decrypt(&mCipher->mContext, kBlockSize, out, in);
}

int VEncryptedFile::CipherHelpers() const
{
    return mWorkers ? mWorkers->Helpers() : 0;
}

bool VEncryptedFile::Cipher(bool encipher, const unsigned char* in, unsigned char* out, unsigned long bytes,
                            bool inBackground)
{
    const twofish_ctx* context = &mCipher->mContext;
    const CipherLibrary* library = mCipher->mLibrary;
    const bool worthSplitting = bytes >= kSplitBytes;
    if (worthSplitting && !mWorkers && !mNoHelpers && mCipheredBytes >= kHelpersAfterBytes) {
        // Without the memory for the helpers the cipher runs here, as it
        // does on a single processor; it is not tried again for this file.
        try {
            mWorkers.reset(new VCipherWorkers(VCipherWorkers::HelpersForThisMachine()));
        } catch (const std::bad_alloc&) {
            mNoHelpers = true;
        }
    }
    mCipheredBytes += bytes;
    // The context is only read by the cipher, so the pieces share it.
    auto run = [context, library, encipher, in, out](unsigned long from, unsigned long length) {
        if (encipher)
            library->encrypt(context, length, out + from, in + from);
        else
            library->decrypt(context, length, out + from, in + from);
    };
    if (!worthSplitting || !mWorkers || mWorkers->Helpers() == 0) {
        run(0, bytes);
        return false;
    }
    const int pieces = static_cast<int>((bytes + kPieceBytes - 1) / kPieceBytes);
    // Whole blocks per piece, the last piece taking what is left.
    const unsigned long blocks = bytes / kBlockSize;
    const unsigned long share = (blocks + static_cast<unsigned long>(pieces) - 1) / static_cast<unsigned long>(pieces);
    std::function<void(int)> piece;
    try {
        piece = [run, share, bytes](int index) {
            const unsigned long from = share * static_cast<unsigned long>(index) * kBlockSize;
            if (from < bytes)
                run(from, std::min(share * kBlockSize, bytes - from));
        };
    } catch (const std::bad_alloc&) {
        run(0, bytes);
        return false;
    }
    // In the background the helpers take the pieces while the caller goes
    // on; it takes those left when it needs the result.
    if (inBackground) {
        mWorkers->Start(pieces, std::move(piece));
        return true;
    }
    mWorkers->Run(pieces, std::move(piece));
    return false;
}

// ---------------------------------------------------------------------------
// Block arithmetic

int VEncryptedFile::GetNearestBlockIndex(long position) const
{
    return static_cast<int>((position - GetBaseOffset()) >> 4);
}

long VEncryptedFile::GetBlockBoundary(int index) const
{
    return GetBaseOffset() + static_cast<long>(kBlockSize) * index;
}

long VEncryptedFile::GetNearestBlockBoundary(long position) const
{
    return GetBaseOffset() + ((position - GetBaseOffset()) & ~static_cast<long>(kBlockSize - 1));
}

int VEncryptedFile::GetOffsetInBlock(long position) const
{
    return static_cast<int>((position - GetBaseOffset()) & (kBlockSize - 1));
}

long VEncryptedFile::StorageEnd()
{
    Settle();
    VChainedFile* below = Below();
    if (!below)
        return 0;
    const long saved = below->GetPosition();
    below->Seek(2, 0);
    const long end = below->GetPosition();
    below->SetPosition(saved);
    mLastOperation = eOpNone;
    return end;
}

int VEncryptedFile::FindLastBlockIndex()
{
    const long size = StorageEnd();
    if (size <= GetBaseOffset())
        return -1;
    return static_cast<int>((size - GetBaseOffset() - 1) >> 4);
}

void VEncryptedFile::ResetState()
{
    mLogicalPosition = GetBaseOffset();
    mWindowFirst = -1;
    mSpareFirst = -1;
    mDirtyFirst = mDirtyEnd = 0;
    mLastOperation = eOpNone;
}

// ---------------------------------------------------------------------------
// Storage

void VEncryptedFile::PlaceStorage(int index, EOperation operation)
{
    VChainedFile* below = Below();
    const long boundary = GetBlockBoundary(index);
    // Reading and writing one stream may only switch after a seek.
    if (mLastOperation != operation || below->GetPosition() != boundary)
        below->SetPosition(boundary);
}

int VEncryptedFile::LastPresentBlock() const
{
    return mDirtyEnd > mDirtyFirst ? std::max(mLastBlock, mDirtyEnd - 1) : mLastBlock;
}

void VEncryptedFile::LoadWindow(int block)
{
    // The window left becomes the spare when the storage took all its
    // blocks, so that going back to it (a size completed just behind a
    // window boundary, then on at the end) needs no read and no cipher. Its
    // cipher may still run (mSpare is then left alone until Settle), and
    // when its write fails Settle takes it back from the spare.
    const int left = FlushWindow(true) ? mWindowFirst : -1;
    const int first = block - block % kWindowBlocks;
    std::swap(mPlain, mSpare);
    const bool spareHeld = mSpareFirst == first;
    mSpareFirst = left;
    mWindowFirst = first;
    mDirtyFirst = mDirtyEnd = 0;
    if (spareHeld)
        return;
    std::memset(mPlain, 0, static_cast<size_t>(kWindowBlocks) * kBlockSize);
    VChainedFile* below = Below();
    // The window left, once written, ends the storage at its last block at
    // the most: a window past both holds nothing to read, and its cipher
    // goes on. Otherwise the storage is brought up to date first.
    const int pendingLast =
        mPending.mBytes > 0 ? mPending.mFirst + static_cast<int>(mPending.mBytes / kBlockSize) - 1 : -1;
    if (!below || std::max(mLastBlock, pendingLast) < first)
        return;
    Settle();
    // Blocks the storage holds are read and deciphered in one piece; a
    // partial block at its end reads as completed with zero bytes.
    const long present = std::min<long>(kWindowBlocks, static_cast<long>(mLastBlock) - first + 1);
    if (present > 0) {
        const unsigned long bytes = static_cast<unsigned long>(present) * kBlockSize;
        PlaceStorage(first, eOpRead);
        std::memset(mCipherText, 0, bytes);
        below->Read(mCipherText, bytes);
        mLastOperation = eOpRead;
        Cipher(false, mCipherText, mPlain, bytes);
    }
}

bool VEncryptedFile::FlushWindow(bool handOff)
{
    const bool settled = Settle();
    VChainedFile* below = Below();
    if (!below || mWindowFirst < 0 || mDirtyEnd <= mDirtyFirst)
        return settled;
    mPending.mWindow = mWindowFirst;
    mPending.mFirst = mDirtyFirst;
    mPending.mFrom = static_cast<size_t>(mDirtyFirst - mWindowFirst) * kBlockSize;
    mPending.mBytes = static_cast<unsigned long>(mDirtyEnd - mDirtyFirst) * kBlockSize;
    mPending.mLeaving = handOff;
    mPending.mHandedOff = Cipher(true, mPlain + mPending.mFrom, mCipherText + mPending.mFrom, mPending.mBytes, handOff);
    if (mPending.mHandedOff)
        return settled;
    return Settle() && settled;
}

bool VEncryptedFile::Settle()
{
    if (mPending.mBytes == 0)
        return true;
    const PendingWrite job = mPending;
    mPending = PendingWrite();
    if (job.mHandedOff)
        mWorkers->Wait();
    VChainedFile* below = Below();
    PlaceStorage(job.mFirst, eOpWrite);
    const unsigned long written = below->Write(mCipherText + job.mFrom, job.mBytes);
    mLastOperation = eOpWrite;
    // Whole blocks the storage took are in place; the rest of a window still
    // held stays to write.
    const int whole = static_cast<int>(written / kBlockSize);
    if (whole > 0)
        mLastBlock = std::max(mLastBlock, job.mFirst + whole - 1);
    if (!job.mLeaving)
        mDirtyFirst += whole;
    const bool complete = written == job.mBytes;
    if (!complete && job.mLeaving)
        mLostWrite = true;
    if (!complete && mSpareFirst == job.mWindow)
        mSpareFirst = -1;
    return complete;
}

bool VEncryptedFile::Flush()
{
    const bool written = FlushWindow();
    const bool lost = mLostWrite;
    mLostWrite = false;
    return written && VChainedFile::Flush() && !lost;
}

// ---------------------------------------------------------------------------
// Opening and closing

bool VEncryptedFile::Open(const char* path, int openMode, bool text)
{
    Flush();
    ResetState();
    VChainedFile* below = Below();
    bool ok = false;
    if (below) {
        if (openMode == 0)
            ok = below->Open(path, text ? "rt" : "rb");
        else
            ok = below->Open(path, text ? "w+t" : "w+b");
    }
    SetMode(ok ? (openMode == 0 ? eRead : eWrite) : eClosed);
    if (!ok) {
        mLastBlock = -1;
        return false;
    }
    mLastBlock = FindLastBlockIndex();
    below->SetPosition(GetBaseOffset());
    return true;
}

bool VEncryptedFile::Open(const char* path, const char* fopenMode)
{
    const bool reading = fopenMode && std::strchr(fopenMode, 'r') && !std::strchr(fopenMode, '+');
    const bool text = fopenMode && std::strchr(fopenMode, 't');
    if (fopenMode && std::strchr(fopenMode, 'r') && std::strchr(fopenMode, '+')) {
        // An existing file opened for reading and writing.
        Flush();
        ResetState();
        VChainedFile* below = Below();
        const bool ok = below && below->Open(path, text ? "r+t" : "r+b");
        SetMode(ok ? eWrite : eClosed);
        mLastBlock = ok ? FindLastBlockIndex() : -1;
        if (ok)
            below->SetPosition(GetBaseOffset());
        return ok;
    }
    return Open(path, reading ? 0 : 2, text);
}

void VEncryptedFile::Close()
{
    if (GetMode() == eWrite)
        Flush();
    Settle();
    mWindowFirst = -1;
    mSpareFirst = -1;
    mDirtyFirst = mDirtyEnd = 0;
    mLastOperation = eOpNone;
    VChainedFile::Close();
}

bool VEncryptedFile::IsOpened()
{
    return Below() && Below()->IsOpened();
}

int VEncryptedFile::GetError()
{
    Settle();
    return Below() ? Below()->GetError() : 0;
}

void VEncryptedFile::ClearError()
{
    Settle();
    if (Below())
        Below()->ClearError();
}

bool VEncryptedFile::EndOfFile()
{
    Settle();
    return Below() ? Below()->EndOfFile() : true;
}

int VEncryptedFile::Truncate(unsigned long)
{
    return -1;
}

// ---------------------------------------------------------------------------
// Positions

long VEncryptedFile::GetPosition()
{
    if (!IsOpened())
        return 0;
    if (Below()->GetPosition() == -1)
        return -1;
    return mLogicalPosition;
}

int VEncryptedFile::SetPosition(long position)
{
    if (!IsOpened())
        return 0;
    VChainedFile* below = Below();
    below->ClearError();
    below->SetPosition(position);
    mLastOperation = eOpNone;
    const int error = below->GetError();
    if (error == 0)
        mLogicalPosition = position;
    return error;
}

void VEncryptedFile::Seek(int from, long offset)
{
    if (!IsOpened())
        return;
    long target = offset;
    if (from == 1)
        target = mLogicalPosition + offset;
    else if (from == 2) {
        long end = StorageEnd();
        if (mDirtyEnd > mDirtyFirst)
            end = std::max(end, GetBlockBoundary(mDirtyEnd));
        target = end + offset;
    }
    SetPosition(target < 0 ? 0 : target);
}

// ---------------------------------------------------------------------------
// Reading and writing

unsigned long VEncryptedFile::Read(void* buffer, unsigned long count)
{
    if (count == 0 || !buffer || !Below())
        return 0;
    Settle();
    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned long done = 0;

    // Clear bytes before the enciphered region.
    if (mLogicalPosition < GetBaseOffset()) {
        const unsigned long clear = std::min(count, static_cast<unsigned long>(GetBaseOffset() - mLogicalPosition));
        Below()->SetPosition(mLogicalPosition);
        mLastOperation = eOpNone;
        const unsigned long got = Below()->Read(out, clear);
        mLogicalPosition += static_cast<long>(got);
        done += got;
        if (got < clear)
            return done;
    }

    while (done < count) {
        const int block = GetNearestBlockIndex(mLogicalPosition);
        const int lastPresent = LastPresentBlock();
        if (block > lastPresent)
            break;
        if (!InWindow(block))
            LoadWindow(block);
        // Up to the end of the window or of the last block present.
        const int lastHere = std::min(lastPresent, mWindowFirst + kWindowBlocks - 1);
        const long offset = mLogicalPosition - GetBlockBoundary(mWindowFirst);
        const long available = GetBlockBoundary(lastHere + 1) - mLogicalPosition;
        const unsigned long piece = std::min(count - done, static_cast<unsigned long>(available));
        std::memcpy(out + done, mPlain + offset, piece);
        done += piece;
        mLogicalPosition += static_cast<long>(piece);
    }
    return done;
}

unsigned long VEncryptedFile::Write(const void* data, unsigned long count)
{
    if (count == 0 || !data || !Below() || mLogicalPosition < GetBaseOffset())
        return 0;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    unsigned long done = 0;
    while (done < count) {
        const int block = GetNearestBlockIndex(mLogicalPosition);
        if (!InWindow(block))
            LoadWindow(block);
        else if (mDirtyEnd > mDirtyFirst && block > mDirtyEnd)
            // Blocks skipped over are left to the storage as they are (a gap
            // past its end stays as the storage fills it).
            FlushWindow();
        const long offset = mLogicalPosition - GetBlockBoundary(mWindowFirst);
        const unsigned long piece =
            std::min(count - done, static_cast<unsigned long>(static_cast<long>(kWindowBlocks) * kBlockSize - offset));
        std::memcpy(mPlain + offset, in + done, piece);
        const int end = GetNearestBlockIndex(mLogicalPosition + static_cast<long>(piece) - 1) + 1;
        if (mDirtyEnd > mDirtyFirst && end < mDirtyFirst)
            FlushWindow();
        if (mDirtyEnd <= mDirtyFirst) {
            mDirtyFirst = block;
            mDirtyEnd = end;
        } else {
            mDirtyFirst = std::min(mDirtyFirst, block);
            mDirtyEnd = std::max(mDirtyEnd, end);
        }
        done += piece;
        mLogicalPosition += static_cast<long>(piece);
    }
    return count;
}

char* VEncryptedFile::ReadString(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    int length = 0;
    while (length < size - 1) {
        char c = 0;
        if (Read(&c, 1) != 1) {
            if (length == 0)
                return nullptr;
            break;
        }
        buffer[length++] = c;
        if (c == '\n')
            break;
    }
    buffer[length] = 0;
    return buffer;
}

unsigned long VEncryptedFile::Format(const char* format, ...)
{
    if (!format)
        return 0;
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int length = FormatText(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0)
        return 0;
    return Write(text, static_cast<unsigned long>(length) + 1);
}

bool VEncryptedFile::Sync()
{
    const bool flushed = GetMode() != eWrite || Flush();
    return VChainedFile::Sync() && flushed;
}
