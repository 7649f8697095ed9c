#pragma once

class VQmtFieldZlibConsumer;
struct VQmtCookie;

// Deflates arrays (contiguous or strided) into a sink and inflates stored
// arrays into a sink, as standard zlib streams. One compression and one
// decompression may be in progress at a time.
class VQmtFieldZlib
{
public:
    VQmtFieldZlib();
    ~VQmtFieldZlib();

    VQmtFieldZlib(const VQmtFieldZlib&) = delete;
    VQmtFieldZlib& operator=(const VQmtFieldZlib&) = delete;

    // Levels 0 to 9; other values are ignored. The default level is 3.
    void CompressionLevel(int level);
    int GetCompressionLevel();
    bool IsCompressionRecommended(const void* data, int itemCount, int componentCount, int stride,
                                  int componentSize) const;

    VQmtCookie* StartCompressBuffer();
    int CompressBufferChunk(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, const void* data, int itemCount,
                            int componentCount, int stride, int componentSize);
    int EndCompressBuffer(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer);
    void EndCompressBuffer(VQmtCookie* cookie);
    int CompressBuffer(VQmtFieldZlibConsumer* consumer, const void* data, int itemCount, int componentCount, int stride,
                       int componentSize);

    VQmtCookie* StartDecompressBuffer();
    int DecompressBuffer(VQmtFieldZlibConsumer* consumer, const void* data, int length);
    int DecompressBufferChunk(VQmtCookie* cookie, VQmtFieldZlibConsumer* consumer, const void* data, int length,
                              bool mustEnd);
    void EndDecompressBuffer(VQmtCookie* cookie);

private:
    struct Impl;
    Impl* GetImpl();
    Impl* mImpl;
};
