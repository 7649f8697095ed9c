#pragma once

#include "vqmtio/fieldstream/VChainedFile.h"

#include <cstdint>
#include <memory>
#include <string>

class VCipherWorkers;
struct VEncryptedFileCipher;

// A layer that enciphers everything from its base offset on with the Twofish
// block cipher (128-bit key, ECB) on 16-byte blocks. Positions stay one to
// one with the storage's: block i covers base + 16i to base + 16i + 15. A
// window of whole blocks (64 KiB, aligned on its size) is held as plaintext
// and goes through the cipher and the storage in one piece: read when a
// position outside it is reached, its written blocks put back before another
// window is read, on Flush and on Close. The window last left stays beside it
// as plaintext, so that going back and forth over a window boundary reads
// and deciphers nothing again. The storage grows by whole blocks, a final
// partial block being completed with zero bytes.
//
// The blocks are independent, so a window goes through the cipher in pieces
// on a few helper threads beside the calling one. The helpers belong to the
// layer, start only once it has put some hundreds of KiB through the cipher
// (a small file never starts a thread) and are joined when it is destroyed.
// A window written and left behind is enciphered on the helpers while the
// caller fills the next one; its blocks go to the storage, from the calling
// thread, before the storage is next touched (another window written or
// read, the end sought, an error asked for, Flush, Close). Only the cipher
// runs on the helpers, so the bytes and the order of the writes are those of
// a single thread, and a failed write is reported by GetError and Flush.
//
// Bytes before the base offset are the storage's own clear bytes: reads there
// pass through unchanged and writes there are refused.
class VEncryptedFile : public VChainedFile
{
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    // Throws std::runtime_error, with CipherReady's reason, when the cipher
    // library cannot be loaded.
    VEncryptedFile(const unsigned char* key, int baseOffset, VChainedFile* next, EMode mode, bool ownsNext);
    ~VEncryptedFile() override;

    // Whether the cipher library is loaded, loading it on the first call
    // (programs do not link it); false with the reason ("the cipher library
    // libnettle.so.8 could not be loaded: ...") when it cannot be.
    static bool CipherReady(std::string& reason);

    using VChainedFile::Open;
    bool Open(const char* path, int openMode, bool text) override;
    bool Open(const char* path, const char* fopenMode) override;
    void Close() override;
    unsigned long Read(void* buffer, unsigned long count) override;
    char* ReadString(char* buffer, int size) override;
    unsigned long Write(const void* data, unsigned long count) override;
    void Seek(int from, long offset) override;
    long GetPosition() override;
    int SetPosition(long position) override;
    bool IsOpened() override;
    int GetError() override;
    void ClearError() override;
    bool EndOfFile() override;
    // Formats into a 16384-byte buffer and writes the text with its
    // terminating NUL; returns the bytes written.
    unsigned long Format(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Cutting an enciphered file is not supported: -1.
    int Truncate(unsigned long length) override;

    // Writes the blocks written and not yet stored; false when the storage
    // took fewer bytes than given, now or for a window left since the last
    // Flush.
    bool Flush() override;
    bool Sync() override;

    // Block arithmetic.
    int GetNearestBlockIndex(long position) const;
    long GetBlockBoundary(int index) const;
    long GetNearestBlockBoundary(long position) const;
    int GetOffsetInBlock(long position) const;
    int FindLastBlockIndex();

    // One 16-byte block through the cipher.
    void Encrypt(const unsigned char* in, unsigned char* out) const;
    void Decrypt(const unsigned char* in, unsigned char* out) const;

    // The helper threads running beside the caller's (0 until started).
    int CipherHelpers() const;

private:
    // Frees the buffers and the cipher state.
    void ReleaseBuffers() noexcept;
    enum EOperation
    {
        eOpNone = 0,
        eOpRead = 1,
        eOpWrite = 2
    };

    static constexpr int kWindowBlocks = 4096;
    // Less than this goes through the cipher on the calling thread.
    static constexpr unsigned long kSplitBytes = 16 * 1024;
    // The pieces a larger run is cut into, taken by whichever thread is
    // free (a helper held up by a busy machine delays one piece, not a
    // share of the window).
    static constexpr unsigned long kPieceBytes = 8 * 1024;
    // The helpers start once this much has gone through the cipher.
    static constexpr unsigned long long kHelpersAfterBytes = 256 * 1024;

    // The blocks of a window left behind, enciphered on the helpers into
    // mCipherText from the plaintext now in mSpare; none when mBytes is 0.
    struct PendingWrite
    {
        int mWindow = -1;
        int mFirst = 0;
        size_t mFrom = 0;
        unsigned long mBytes = 0;
        // The window is being left: blocks the storage does not take are lost.
        bool mLeaving = false;
        // The cipher runs on the helpers.
        bool mHandedOff = false;
    };

    VChainedFile* Below() const { return GetNextLayer(); }
    void ResetState();
    bool InWindow(int block) const
    {
        return mWindowFirst >= 0 && block >= mWindowFirst && block - mWindowFirst < kWindowBlocks;
    }
    // Puts back the written blocks, then holds the window of the block: its
    // blocks present in the storage deciphered, the others zero. The window
    // left is kept as the spare and taken back without a read.
    void LoadWindow(int block);
    // Enciphers the written blocks of the window and writes them; false when
    // the storage took fewer bytes. With handOff (the window is being left)
    // the cipher may run on the helpers and the write wait for Settle.
    bool FlushWindow(bool handOff = false);
    // Writes the pending blocks once their cipher is done; false when the
    // storage took fewer bytes (the window is then not kept as the spare).
    bool Settle();
    // The last block present: in the storage or written in the window.
    int LastPresentBlock() const;
    // Positions the storage at the block's boundary unless the previous
    // operation of the same kind left it there.
    void PlaceStorage(int index, EOperation operation);
    long StorageEnd();
    // Enciphers or deciphers `bytes` (whole blocks) from in to out, split
    // over the helpers when the piece is large enough. With inBackground it
    // may return while the helpers work: true when it did, and the job must
    // then be waited for before in or out is touched.
    bool Cipher(bool encipher, const unsigned char* in, unsigned char* out, unsigned long bytes,
                bool inBackground = false);

    EOperation mLastOperation;
    long mLogicalPosition;
    int mLastBlock;
    // First block of the window held (-1: none) and its written blocks,
    // [mDirtyFirst, mDirtyEnd) (empty when equal).
    int mWindowFirst;
    int mDirtyFirst;
    int mDirtyEnd;
    // First block of the window last left (-1: none), whose plaintext in
    // mSpare is what the storage holds (once the pending write is done).
    int mSpareFirst;
    unsigned char* mPlain;
    unsigned char* mSpare;
    unsigned char* mCipherText;
    VEncryptedFileCipher* mCipher;
    unsigned long long mCipheredBytes;
    PendingWrite mPending;
    // A window left behind was not wholly taken by the storage; the next
    // Flush reports it.
    bool mLostWrite;
    // The helpers could not be made: the cipher runs on the caller.
    bool mNoHelpers;
    std::unique_ptr<VCipherWorkers> mWorkers;
};
