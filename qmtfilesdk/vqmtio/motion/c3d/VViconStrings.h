#pragma once

class VViconArray;

// Helpers for the fixed-width names and labels of C3D files.
namespace VViconStrings {

// Copies src[0..n) without its trailing blanks into dst (n + 1 bytes) and
// terminates it; returns dst.
char* Strip(char* dst, const char* src, int n);
// Copies the text after the first ":" of src (all of src without one).
char* RemovePrefix(char* dst, const char* src);
// Replaces every from by to in s.
void ReplaceChar(char* s, char from, char to);
// Copies text into the character row until n characters or a byte at or
// below 1 taken as signed (the end, 0x01 and every byte from 0x80 up), and
// fills the rest of the n characters with blanks. A row that is not text,
// or shorter than n, receives only what fits.
void StrNCpy(VViconArray row, const char* text, int n);

} // namespace VViconStrings
