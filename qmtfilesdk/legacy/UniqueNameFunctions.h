#pragma once

// Text helpers of the unique-name lists.

#include <string>

// Removes the blanks at both ends of source into target ("Default" when
// nothing is left) and finds where the trailing run of digits begins
// (digitStart; the length when there is none). After ".mpg", ".mp" and ".sd"
// the first digit stays with the name. Returns the length of target.
int UnSpaceBeginEndStringAndFindDigit(const char* pSource, std::string& pTarget, int& pDigitStart);

// Writes the decimal number at buffer + position (the buffer holds at least
// position + 12 bytes); returns that address.
char* PutEndDigitString(char* pBuffer, int pPosition, int pNumber);

// Writes the value in decimal into a non-null buffer of at least 12 bytes.
char* itoa(int pValue, char* pBuffer, int pBase);
