#pragma once

// The primitive values of a 3DS file, read and written at the current
// position of the current file context (File3ds.h), little-endian.
//
// Nothing returns an error: a failed read pushes ERR_READING_FILE (or
// ERR_INVALID_CHUNK past the read limit) and gives 0, a failed write
// pushes ERR_WRITING_FILE. Composite values apply the stop rule
// (FtkStop3ds) after every field, so the fields not yet read keep their
// defaults.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Types3ds.h"

void WriteByte3ds(int8_t value);
void WriteUByte3ds(uint8_t value);
void WriteShort3ds(int16_t value);
void WriteUShort3ds(uint16_t value);
void WriteLong3ds(int32_t value);
void WriteULong3ds(uint32_t value);
// An infinity (what a double beyond single precision becomes) is written
// as the largest float of its sign and a NaN as 0: a 3DS file holds finite
// floats only. Each is counted until TakeUnwritableFloats3ds.
void WriteFloat3ds(float value);
struct UnwritableFloats3ds
{
    long count = 0;
    float first = 0.0f; // the first of them, as it was given
};
UnwritableFloats3ds TakeUnwritableFloats3ds();
void WriteDouble3ds(double value);
void WritePoint3ds(const point3ds* point);
void WriteTextVert3ds(const textvert3ds* vertex);
void WriteFace3ds(const face3ds* face);
// The characters and a zero byte (a null string writes the zero byte alone).
void WriteString3ds(const char* s);
// The characters, then zero bytes up to n bytes in all; a string of n or
// more characters is cut to n - 1 characters and its zero byte.
void WriteFixedString3ds(const char* s, uint32_t n);
void WriteVoid3ds(uint32_t n, const void* block);
void WriteHeader3ds(chunktag3ds tag, uint32_t length);
// Rewrites the length field of the header written at start with end -
// start and returns to end.
void FinishHeader3ds(long start, long end);
void WriteTrackHeader3ds(const trackheader3ds* header);
void WriteKeyHeader3ds(const keyheader3ds* key);

int8_t ReadByte3ds();
uint8_t ReadUByte3ds();
int16_t ReadShort3ds();
uint16_t ReadUShort3ds();
int32_t ReadLong3ds();
uint32_t ReadULong3ds();
float ReadFloat3ds();
double ReadDouble3ds();
void ReadPoint3ds(point3ds* point);
void ReadTextVert3ds(textvert3ds* vertex);
void ReadFace3ds(face3ds* face);
// Reads bytes into buffer until a zero byte is stored or n bytes are;
// n bytes without a zero byte is ERR_READING_FILE.
void ReadString3ds(char* buffer, uint32_t n);
// A string of at most n characters (at most n + 1 bytes of the file) in a
// new exact-length allocation stored in *out; *out is unchanged when the
// string is longer or cannot be read.
void ReadAndAllocString3ds(char** out, uint32_t n);
// A field of exactly n bytes: the string, its zero byte and filler bytes.
void ReadFixedString3ds(char* buffer, uint32_t n);
// A fixed field of n + 1 bytes into a new exact-length allocation.
void ReadAndAllocFixedString3ds(char** out, uint32_t n);
void ReadVoid3ds(uint32_t n, void* buffer);
void SkipVoid3ds(uint32_t n);
void ReadHeader3ds(chunktag3ds* tag, uint32_t* length);
void ReadTrackHeader3ds(trackheader3ds* header);
void ReadKeyHeader3ds(keyheader3ds* key);
