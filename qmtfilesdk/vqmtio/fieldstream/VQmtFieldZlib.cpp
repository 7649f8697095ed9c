/*
 * Deflates field arrays and inflates stored ones through zlib, passing output to a consumer by way
 * of a 64 KiB window kept beside the z_stream. A start call opens a cookie in the compression or
 * decompression slot, chunk calls push input through it, and an end call closes the stream and
 * empties the slot. The one-shot calls run that sequence themselves. Chunk calls return 0 unless
 * their cookie sits in the matching slot. Compression results count bytes the consumer took,
 * decompression results count input bytes used, and a failure returns the count negated.
 */
#include "vqmtio/fieldstream/VQmtFieldZlib.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const int kWindowSize = 65536;
const int kStagingSize = 4096;

voidpf qmt_alloc_func(voidpf, uInt items, uInt size)
{
    // Widening before the multiplication matters: 65536 items of 65536 bytes give 4294967296 here,
    // but would wrap to 0 in 32-bit arithmetic.
    const unsigned long long bytes = static_cast<unsigned long long>(items) * size;
    return QmtSdkMalloc(static_cast<size_t>(bytes));
}

void qmt_free_func(voidpf, voidpf address)
{
    if (address)
        QmtSdkFree(address);
}
} // namespace

struct VQmtCookie
{
    // zlib's internal state points back at this z_stream, so a cookie must stay at one address
    // from init to end; the slots hold pointers for that reason.
    z_stream stream;
    unsigned char window[kWindowSize];

    VQmtCookie()
    {
        // deflateInit and inflateInit read the allocator fields, and inflateInit also next_in and
        // avail_in, so they need defined values before StartStream runs the initialiser.
        std::memset(&stream, 0, sizeof(stream));
        stream.zalloc = qmt_alloc_func;
        stream.zfree = qmt_free_func;
        stream.opaque = Z_NULL;
    }
};

struct VQmtFieldZlib::Impl
{
    VQmtCookie* compression = nullptr;
    VQmtCookie* decompression = nullptr;
    int level = 3;
};

namespace {
// Runs deflate over the stream's current input; returns the bytes handed to
// the consumer, negated on failure.
int DeflateLoop(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, int flush)
{
    z_stream& s = cookie->stream;
    int total = 0;
    bool windowFilled = false;
    // deflate may keep input inside its own state, so a successful pass can take bytes and still
    // produce nothing until a later chunk or the finish.
    do {
        s.next_out = cookie->window;
        s.avail_out = kWindowSize;
        const int rc = deflate(&s, flush);
        // Z_BUF_ERROR is let through because it only means that no progress was possible, as when
        // the previous pass filled the window exactly and nothing is left to emit.
        if (rc == Z_STREAM_ERROR)
            return -total;
        const int produced = kWindowSize - static_cast<int>(s.avail_out);
        if (produced > 0) {
            const int taken = consumer->Write(cookie->window, produced);
            if (taken > 0)
                total += taken;
            // A short write ends the run: deflate has moved past these bytes and cannot produce
            // them again. Bytes that were taken are counted first, so the negated total includes
            // them.
            if (taken != produced)
                return -total;
        }
        // A full window may hide more pending output, so another pass is made even when the input
        // is used up.
        windowFilled = s.avail_out == 0;
    } while (windowFilled || s.avail_in > 0);
    return total;
}

int DeflatePiece(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, const unsigned char* data, size_t length)
{
    z_stream& s = cookie->stream;
    // zlib declares next_in non-const, but deflate does not write through it. The length must fit
    // zlib's 32-bit uInt.
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = static_cast<uInt>(length);
    return DeflateLoop(cookie, consumer, Z_NO_FLUSH);
}

// Opens a stream in the free slot with the zlib initialiser given; null when
// the slot is taken or the stream cannot be set up.
template <class TInit>
VQmtCookie* StartStream(VQmtCookie*& slot, TInit init)
{
    if (slot)
        return nullptr;
    VQmtCookie* cookie = new (std::nothrow) VQmtCookie();
    if (!cookie) {
        QmtSdkNoteAllocationFailure();
        return nullptr;
    }
    if (init(cookie->stream) != Z_OK) {
        delete cookie;
        return nullptr;
    }
    // The slot is filled last, so a failed setup leaves it free for another attempt.
    slot = cookie;
    return cookie;
}

// Closes the stream with the zlib finisher given, frees it and empties the
// slot when it held this stream.
void EndStream(VQmtCookie* cookie, VQmtCookie** slot, int (*finish)(z_streamp))
{
    if (!cookie)
        return;
    // The finisher must run while the cookie still exists, since it releases zlib's memory through
    // the stream's own allocator fields.
    finish(&cookie->stream);
    if (slot && *slot == cookie)
        *slot = nullptr;
    delete cookie;
}
} // namespace

VQmtFieldZlib::VQmtFieldZlib() : mImpl(nullptr) {}

VQmtFieldZlib::~VQmtFieldZlib()
{
    // Streams still open are closed without a consumer, so compressed data that zlib still holds
    // is dropped. This has to precede deleting mImpl, because the end calls reach the slots
    // through it.
    if (mImpl) {
        if (mImpl->compression)
            EndCompressBuffer(mImpl->compression);
        if (mImpl->decompression)
            EndDecompressBuffer(mImpl->decompression);
        delete mImpl;
    }
}

VQmtFieldZlib::Impl* VQmtFieldZlib::GetImpl()
{
    // Created on first use; after a failed allocation the pointer stays null and the next call
    // tries again.
    if (!mImpl) {
        mImpl = new (std::nothrow) Impl();
        if (!mImpl)
            QmtSdkNoteAllocationFailure();
    }
    return mImpl;
}

void VQmtFieldZlib::CompressionLevel(int level)
{
    Impl* impl = GetImpl();
    // A new level applies from the next StartCompressBuffer, because deflateInit reads it there; a
    // stream already open keeps its own.
    if (impl && level >= 0 && level <= 9)
        impl->level = level;
}

int VQmtFieldZlib::GetCompressionLevel()
{
    Impl* impl = GetImpl();
    return impl ? impl->level : 3;
}

bool VQmtFieldZlib::IsCompressionRecommended(const void*, int itemCount, int componentCount, int,
                                             int componentSize) const
{
    // Judges the packed size alone: 40 items of 3 components of 8 bytes make 960 and are refused,
    // 100 such items make 2400 and pass.
    const unsigned int bytes = static_cast<unsigned int>(itemCount) * static_cast<unsigned int>(componentCount) *
                               static_cast<unsigned int>(componentSize);
    return bytes >= 1024u;
}

VQmtCookie* VQmtFieldZlib::StartCompressBuffer()
{
    Impl* impl = GetImpl();
    if (!impl)
        return nullptr;
    return StartStream(impl->compression, [impl](z_stream& stream) { return deflateInit(&stream, impl->level); });
}

int VQmtFieldZlib::CompressBufferChunk(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, const void* data,
                                       int itemCount, int componentCount, int stride, int componentSize)
{
    Impl* impl = mImpl;
    if (!impl || !data || !cookie || !consumer || cookie != impl->compression || itemCount <= 0)
        return 0;
    // A negative stride would turn into a huge offset once converted to size_t.
    if (componentCount <= 0 || componentSize <= 0 || stride < 0)
        return 0;
    const size_t itemLength = static_cast<size_t>(componentCount) * static_cast<size_t>(componentSize);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    int total = 0;

    // Stride 0 means tightly packed, the same as a stride equal to the item length.
    if (stride == 0 || static_cast<size_t>(stride) == itemLength) {
        const size_t length = itemLength * static_cast<size_t>(itemCount);
        // Feed contiguous data in pieces that zlib's 32-bit counters hold.
        size_t done = 0;
        while (done < length) {
            const size_t piece = std::min<size_t>(length - done, 1u << 30);
            const int rc = DeflatePiece(cookie, consumer, bytes + done, piece);
            // rc is negative here, so subtracting it adds its size: a total of 5000 and an rc of
            // -300 return -5300.
            if (rc < 0)
                return -(total - rc);
            total += rc;
            done += piece;
        }
        return total;
    }

    // Large strided items go to deflate straight from the caller's memory; smaller ones are
    // gathered below to avoid a deflate call per item.
    if (itemLength >= 1024) {
        for (int i = 0; i < itemCount; ++i) {
            const int rc = DeflatePiece(cookie, consumer, bytes + static_cast<size_t>(i) * stride, itemLength);
            if (rc < 0)
                return -(total - rc);
            total += rc;
        }
        return total;
    }

    unsigned char staging[kStagingSize];
    // itemLength is 1 to 1023 here, so a batch holds at least 4 items. Items of 12 bytes give 341
    // per batch, filling 4092 of the 4096 bytes.
    const int batch = static_cast<int>(kStagingSize / itemLength);
    for (int first = 0; first < itemCount; first += batch) {
        const int count = std::min(batch, itemCount - first);
        for (int k = 0; k < count; ++k)
            std::memcpy(staging + static_cast<size_t>(k) * itemLength, bytes + static_cast<size_t>(first + k) * stride,
                        itemLength);
        const int rc = DeflatePiece(cookie, consumer, staging, static_cast<size_t>(count) * itemLength);
        if (rc < 0)
            return -(total - rc);
        total += rc;
    }
    return total;
}

int VQmtFieldZlib::EndCompressBuffer(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer)
{
    Impl* impl = mImpl;
    if (!impl || !cookie || cookie != impl->compression)
        return 0;
    int total = 0;
    bool failed = !consumer;
    if (consumer) {
        z_stream& s = cookie->stream;
        // The chunk calls have consumed their input, so Z_FINISH has just zlib's held-back data
        // and the stream's trailer to write.
        s.next_in = Z_NULL;
        s.avail_in = 0;
        for (;;) {
            s.next_out = cookie->window;
            s.avail_out = kWindowSize;
            const int rc = deflate(&s, Z_FINISH);
            if (rc == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            const int produced = kWindowSize - static_cast<int>(s.avail_out);
            if (produced > 0) {
                const int taken = consumer->Write(cookie->window, produced);
                if (taken > 0)
                    total += taken;
                if (taken != produced) {
                    failed = true;
                    break;
                }
            }
            // Room left in the window after Z_FINISH means the stream is complete; a full window
            // calls for another pass.
            if (s.avail_out != 0)
                break;
        }
    }
    // Runs after success and failure alike, so the cookie is gone once this method returns.
    EndCompressBuffer(cookie);
    return failed ? -total : total;
}

void VQmtFieldZlib::EndCompressBuffer(VQmtCookie* cookie)
{
    EndStream(cookie, mImpl ? &mImpl->compression : nullptr, deflateEnd);
}

int VQmtFieldZlib::CompressBuffer(VQmtFieldZlibConsumer* consumer, const void* data, int itemCount, int componentCount,
                                  int stride, int componentSize)
{
    if (!data || itemCount <= 0)
        return 0;
    VQmtCookie* cookie = StartCompressBuffer();
    if (!cookie)
        return 0;
    const int chunk = CompressBufferChunk(cookie, consumer, data, itemCount, componentCount, stride, componentSize);
    // zlib emits its two-byte header on the first deflate call, so 0 means that nothing reached
    // the consumer and there is no stream worth finishing.
    if (chunk <= 0) {
        EndCompressBuffer(cookie);
        return chunk;
    }
    const int finish = EndCompressBuffer(cookie, consumer);
    // A chunk of 2 and a finish of 500 give 502; a finish of -40 gives -42, keeping the sign of
    // the failure.
    return finish > 0 ? chunk + finish : finish - chunk;
}

VQmtCookie* VQmtFieldZlib::StartDecompressBuffer()
{
    Impl* impl = GetImpl();
    if (!impl)
        return nullptr;
    return StartStream(impl->decompression, [](z_stream& stream) { return inflateInit(&stream); });
}

int VQmtFieldZlib::DecompressBufferChunk(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, const void* data,
                                         int length, bool mustEnd)
{
    if (!mImpl || !data || length <= 0 || !cookie || !consumer || cookie != mImpl->decompression)
        return 0;
    z_stream& s = cookie->stream;
    s.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    s.avail_in = static_cast<uInt>(length);
    // total_in runs over the whole stream, so the count for this chunk is the difference: from
    // 1000 to 1300 is 300.
    const uLong startIn = s.total_in;
    for (;;) {
        s.next_out = cookie->window;
        s.avail_out = kWindowSize;
        const int rc = inflate(&s, Z_NO_FLUSH);
        const int consumed = static_cast<int>(s.total_in - startIn);
        // Z_BUF_ERROR is absent on purpose of control flow: it falls through to the window test
        // below, which ends the loop.
        if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR)
            return -consumed;
        const int produced = kWindowSize - static_cast<int>(s.avail_out);
        if (produced > 0 && consumer->Write(cookie->window, produced) != produced)
            return -consumed;
        // Input behind the end of the stream stays unread, and the result tells how far the stream
        // reached.
        if (rc == Z_STREAM_END)
            return consumed;
        if (s.avail_out != 0) {
            // No more output for now: the input is used up (or the stream
            // cannot progress).
            if (mustEnd)
                return -consumed;
            return consumed;
        }
    }
}

int VQmtFieldZlib::DecompressBuffer(VQmtFieldZlibConsumer* consumer, const void* data, int length)
{
    if (!data || length <= 0)
        return 0;
    VQmtCookie* cookie = StartDecompressBuffer();
    if (!cookie)
        return 0;
    // The whole stream is expected in this one call, so a truncated one returns a negative count.
    const int result = DecompressBufferChunk(cookie, consumer, data, length, true);
    EndDecompressBuffer(cookie);
    return result;
}

void VQmtFieldZlib::EndDecompressBuffer(VQmtCookie* cookie)
{
    EndStream(cookie, mImpl ? &mImpl->decompression : nullptr, inflateEnd);
}
