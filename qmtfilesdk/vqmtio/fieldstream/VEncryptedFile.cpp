#include "vqmtio/fieldstream/VEncryptedFile.h"

#include "base/files/FormatText.h"

#include <nettle/twofish.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

struct VEncryptedFileCipher
{
    twofish_ctx mContext;
};

VEncryptedFile::VEncryptedFile(const unsigned char* key, int baseOffset, VChainedFile* next, EMode mode, bool ownsNext)
    : VChainedFile(baseOffset, next, mode, ownsNext), mLastOperation(eOpNone), mLogicalPosition(baseOffset),
      mCachedBlock(-1), mCachedDirty(false), mLastBlock(-1), mCipher(new VEncryptedFileCipher())
{
    unsigned char material[kKeySize] = {};
    if (key)
        std::memcpy(material, key, kKeySize);
    twofish128_set_key(&mCipher->mContext, material);
    std::memset(mPlain, 0, sizeof(mPlain));
    std::memset(mCipherText, 0, sizeof(mCipherText));
    if (mode != eClosed && next && next->IsOpened()) {
        mLogicalPosition = next->GetPosition();
        mLastBlock = FindLastBlockIndex();
    }
}

VEncryptedFile::~VEncryptedFile()
{
    if (GetMode() == eWrite)
        Flush();
    delete mCipher;
}

void VEncryptedFile::Encrypt(const unsigned char* in, unsigned char* out) const
{
    twofish_encrypt(&mCipher->mContext, kBlockSize, out, in);
}

void VEncryptedFile::Decrypt(const unsigned char* in, unsigned char* out) const
{
    twofish_decrypt(&mCipher->mContext, kBlockSize, out, in);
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
    mCachedBlock = -1;
    mCachedDirty = false;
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

void VEncryptedFile::FetchBlock(int index)
{
    VChainedFile* below = Below();
    if (!below || index > mLastBlock) {
        std::memset(mPlain, 0, sizeof(mPlain));
        return;
    }
    PlaceStorage(index, eOpRead);
    std::memset(mCipherText, 0, sizeof(mCipherText));
    below->Read(mCipherText, kBlockSize);
    mLastOperation = eOpRead;
    Decrypt(mCipherText, mPlain);
}

int VEncryptedFile::FlushBlock(int index)
{
    VChainedFile* below = Below();
    if (!below || index < 0)
        return 0;
    Encrypt(mPlain, mCipherText);
    PlaceStorage(index, eOpWrite);
    const unsigned long written = below->Write(mCipherText, kBlockSize);
    mLastOperation = eOpWrite;
    if (written == static_cast<unsigned long>(kBlockSize)) {
        mLastBlock = std::max(mLastBlock, index);
        mCachedDirty = false;
        return index;
    }
    return static_cast<int>(written);
}

bool VEncryptedFile::Flush()
{
    if (!mCachedDirty || mCachedBlock < 0)
        return VChainedFile::Flush();
    const int result = FlushBlock(mCachedBlock);
    return !mCachedDirty && result == mCachedBlock && VChainedFile::Flush();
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
    mCachedBlock = -1;
    mCachedDirty = false;
    mLastOperation = eOpNone;
    VChainedFile::Close();
}

bool VEncryptedFile::IsOpened()
{
    return Below() && Below()->IsOpened();
}

int VEncryptedFile::GetError()
{
    return Below() ? Below()->GetError() : 0;
}

void VEncryptedFile::ClearError()
{
    if (Below())
        Below()->ClearError();
}

bool VEncryptedFile::EndOfFile()
{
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
        if (mCachedDirty && mCachedBlock >= 0)
            end = std::max(end, GetBlockBoundary(mCachedBlock + 1));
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
        const int lastPresent = mCachedDirty ? std::max(mLastBlock, mCachedBlock) : mLastBlock;
        if (block > lastPresent)
            break;
        if (block != mCachedBlock) {
            Flush();
            FetchBlock(block);
            mCachedBlock = block;
            mCachedDirty = false;
        }
        const int offset = GetOffsetInBlock(mLogicalPosition);
        const unsigned long piece = std::min(count - done, static_cast<unsigned long>(kBlockSize - offset));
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
        const int offset = GetOffsetInBlock(mLogicalPosition);
        const unsigned long piece = std::min(count - done, static_cast<unsigned long>(kBlockSize - offset));
        if (block != mCachedBlock) {
            Flush();
            if (offset == 0 && piece == static_cast<unsigned long>(kBlockSize))
                std::memset(mPlain, 0, sizeof(mPlain));
            else
                FetchBlock(block);
            mCachedBlock = block;
        }
        std::memcpy(mPlain + offset, in + done, piece);
        mCachedDirty = true;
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
