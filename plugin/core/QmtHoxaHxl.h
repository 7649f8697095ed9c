#pragma once

#include "api/HString.h"

// Every text that the plug-in puts into an HXL command and did not write
// itself (names, paths, labels, messages, server replies) goes through
// here, so that it stays one string literal whatever it holds.
class QmtHoxaHxl
{
public:
    // The text as the inside of an HXL string literal: backslash, double
    // quote, line feed, carriage return and tab escaped.
    static HString Escape(const char* text);
    // The escaped text between double quotes.
    static HString Quote(const char* text);
    static HString Quote(const HString& text) { return Quote(text.asChar()); }
    // Quote for a dialog message, where the two characters backslash and n
    // (as the plug-in's message texts write a line break) become one.
    static HString QuoteMessage(const char* text);
};
