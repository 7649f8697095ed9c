/*
 * Turns bytes into base64 text, either in a caller's buffer or in a VString. Both Encode forms
 * check their input and then call EncodeInto, which does no bounds check of its own, so the room
 * must be settled beforehand. EncodedLength gives the exact size, and one alphabet table serves
 * both the encoding and GetBaseChars.
 */
#include "base/core/VQmtBase64Encoder.h"

#include "base/core/VString.h"

#include <climits>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Writes the encoding of length bytes; out must hold EncodedLength(length).
int EncodeInto(const unsigned char* src, int length, char* out)
{
    int written = 0;
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned int group = (static_cast<unsigned int>(src[i]) << 16) |
                                   (static_cast<unsigned int>(src[i + 1]) << 8) | static_cast<unsigned int>(src[i + 2]);
        out[written++] = kAlphabet[(group >> 18) & 0x3F];
        out[written++] = kAlphabet[(group >> 12) & 0x3F];
        out[written++] = kAlphabet[(group >> 6) & 0x3F];
        out[written++] = kAlphabet[group & 0x3F];
    }
    const int rest = length - i;
    // One leftover byte fills two characters and two leftover bytes fill three, with '='
    // completing the group of four; the missing low bits count as zero. The single byte 0x4D gives
    // indexes 19 and 16, so TQ==.
    if (rest > 0) {
        unsigned int group = static_cast<unsigned int>(src[i]) << 16;
        if (rest == 2) {
            group |= static_cast<unsigned int>(src[i + 1]) << 8;
        }
        out[written++] = kAlphabet[(group >> 18) & 0x3F];
        out[written++] = kAlphabet[(group >> 12) & 0x3F];
        out[written++] = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out[written++] = '=';
    }
    return written;
}

} // namespace

int VQmtBase64Encoder::EncodedLength(int inLength)
{
    if (inLength <= 0) {
        return 0;
    }
    // Worked in 64 bits because the product can pass INT_MAX; 4 bytes take 4 * ((4 + 2) / 3) = 8
    // characters.
    const long long chars = 4LL * ((static_cast<long long>(inLength) + 2) / 3);
    return chars > INT_MAX ? -1 : static_cast<int>(chars);
}

int VQmtBase64Encoder::Encode(const void* in, int inLength, void* out, int outCapacity)
{
    if (inLength <= 0) {
        return 0;
    }
    if (in == nullptr || out == nullptr) {
        return -1;
    }
    // This bound can exceed EncodedLength: 3 bytes ask for 20 / 3 = 6 although 4 are written.
    const long long required = (4LL * inLength + 8) / 3;
    if (outCapacity < 4 || static_cast<long long>(outCapacity) < required) {
        return -1;
    }
    if (EncodedLength(inLength) < 0) {
        return -1;
    }
    return EncodeInto(static_cast<const unsigned char*>(in), inLength, static_cast<char*>(out));
}

int VQmtBase64Encoder::Encode(const void* in, int inLength, VString& out)
{
    const int length = EncodedLength(inLength);
    int written = -1;
    if (inLength <= 0) {
        written = 0;
    } else if (in != nullptr && length > 0) {
        // A string of exactly the encoded length.
        VString text('=', static_cast<size_t>(length));
        if (text.GetLen() == static_cast<size_t>(length)) {
            written = EncodeInto(static_cast<const unsigned char*>(in), inLength, &text[0]);
            out.Swap(text);
        }
    }
    if (written < 1) {
        out.Empty();
    }
    return written;
}

const VString& VQmtBase64Encoder::GetBaseChars()
{
    static const VString sBaseChars(kAlphabet);
    return sBaseChars;
}
