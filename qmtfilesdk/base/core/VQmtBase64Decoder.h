#pragma once

// Standard base64 decoder (RFC 4648 alphabet). Stateless.
class VQmtBase64Decoder
{
public:
    // Decodes inLength characters into out. Decoding stops at the first '='.
    // Returns the number of bytes written; 0 when inLength <= 0; -1 when
    // inLength is not a multiple of 4, when (3 * inLength) / 4 > outCapacity,
    // on a character outside the alphabet, or for a null input or output.
    static int Decode(const void* in, int inLength, void* out, int outCapacity);

    // Decode over the length of a zero-terminated text (a null text counts
    // as the empty text).
    static int Decode(const char* in, void* out, int outCapacity);
};
