#pragma once

class VString;

// Standard base64 encoder (RFC 4648 alphabet, '=' padding, no line breaks).
// Stateless: every operation is static.
class VQmtBase64Encoder
{
public:
    // Encodes inLength bytes into out (no terminator is written).
    // Returns the number of characters written; 0 when inLength <= 0;
    // -1 for a null input of non-zero length, a null output, or when
    // outCapacity < 4 or outCapacity < (4 * inLength + 8) / 3.
    static int Encode(const void* in, int inLength, void* out, int outCapacity);

    // Encodes into a string that holds exactly the encoded text. The string
    // is emptied when the result is below 1. Returns the same count as the
    // buffer form.
    static int Encode(const void* in, int inLength, VString& out);

    // Number of characters that the encoding of inLength bytes takes
    // (4 per started group of 3 bytes); -1 when that does not fit an int.
    static int EncodedLength(int inLength);

    // The alphabet, made once on first use.
    static const VString& GetBaseChars();
};
