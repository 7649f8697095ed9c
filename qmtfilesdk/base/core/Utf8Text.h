#pragma once

// Reading UTF-8 text a character at a time, for names that go to files
// whose text is UTF-8 or a single-byte code.

#include <cstddef>
#include <cstdint>

// The well-formed UTF-8 sequence of a character beyond ASCII that begins
// pText (of pLength bytes): its length (2 to 4) and its code point; 0 for
// an ASCII byte and for a byte that begins no such sequence (a stray or cut
// sequence, an overlong form, a surrogate, past U+10FFFF).
size_t UTF8_Sequence(const char* pText, size_t pLength, uint32_t& pCodePoint);
// The length of the longest start of pText (of pLength bytes) of at most
// pMost bytes that ends between two characters: a well-formed sequence is
// one character, any other byte one character of its own.
size_t UTF8_Boundary(const char* pText, size_t pLength, size_t pMost);
// Whether every byte of pText (of pLength bytes) beyond ASCII is part of a
// well-formed sequence: the text is UTF-8 as it stands.
bool UTF8_IsWellFormed(const char* pText, size_t pLength);
