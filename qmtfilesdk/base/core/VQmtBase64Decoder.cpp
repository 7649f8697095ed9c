#include "base/core/VQmtBase64Decoder.h"

#include <climits>
#include <cstring>

namespace {

int DecodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

int VQmtBase64Decoder::Decode(const void* in, int inLength, void* out, int outCapacity)
{
    if (inLength <= 0) {
        return 0;
    }
    if (in == nullptr || out == nullptr) {
        return -1;
    }
    if (inLength % 4 != 0) {
        return -1;
    }
    if ((3LL * inLength) / 4 > static_cast<long long>(outCapacity)) {
        return -1;
    }

    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    int written = 0;
    unsigned int group = 0;
    int inGroup = 0;

    for (int i = 0; i < inLength; ++i) {
        const unsigned char c = src[i];
        if (c == '=') {
            break;
        }
        const int value = DecodeChar(c);
        if (value < 0) {
            return -1;
        }
        group = (group << 6) | static_cast<unsigned int>(value);
        if (++inGroup == 4) {
            dst[written++] = static_cast<unsigned char>(group >> 16);
            dst[written++] = static_cast<unsigned char>(group >> 8);
            dst[written++] = static_cast<unsigned char>(group);
            group = 0;
            inGroup = 0;
        }
    }

    // A final group of 2 or 3 characters carries 1 or 2 bytes; a lone
    // character carries too few bits for a byte and gives nothing.
    if (inGroup == 2) {
        dst[written++] = static_cast<unsigned char>(group >> 4);
    } else if (inGroup == 3) {
        dst[written++] = static_cast<unsigned char>(group >> 10);
        dst[written++] = static_cast<unsigned char>(group >> 2);
    }
    return written;
}

int VQmtBase64Decoder::Decode(const char* in, void* out, int outCapacity)
{
    if (in == nullptr) {
        return 0;
    }
    const size_t length = strlen(in);
    if (length > static_cast<size_t>(INT_MAX)) {
        return -1;
    }
    return Decode(in, static_cast<int>(length), out, outCapacity);
}
