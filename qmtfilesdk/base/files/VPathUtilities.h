#pragma once

#include "base/core/VString.h"
#include "base/files/FileServices.h"

// Conversion of file paths between the POSIX style (/Users/name/file.qmt),
// the HFS style (Disk:Users:name:file.qmt) and the Windows style
// (C:\dir\file.qmt), and between path texts and file references. HFS texts
// are Mac OS Roman, POSIX and Windows texts Windows Latin 1, unless a
// function takes the encodings as arguments. Every path is taken as a file,
// not a directory. Results are written only when the whole conversion works.
class VPathUtilities
{
public:
    // Text to URL; the caller releases the URL (FileServices::Release). True
    // once the text was read in the style's encoding; the URL is null when
    // the path was refused.
    static bool ConvertFromHFS(const char* path, const __CFURL** url);
    static bool ConvertFromPOSIX(const char* path, const __CFURL** url);
    static bool ConvertFromWindows(const char* path, const __CFURL** url);

    // Text to a reference of an existing file.
    static bool ConvertFromHFS(const char* path, FSRef& ref);
    static bool ConvertFromPOSIX(const char* path, FSRef& ref);
    static bool ConvertFromWindows(const char* path, FSRef& ref);
    static bool ConvertFromHFS(const char* path, FSSpec& spec);
    static bool ConvertFromPOSIX(const char* path, FSSpec& spec);
    static bool ConvertFromWindows(const char* path, FSSpec& spec);

    // URL or reference to text.
    static bool ConvertToPOSIX(const __CFURL* url, VString& path);
    static bool ConvertToWindows(const __CFURL* url, VString& path);
    static bool ConvertToHFS(const __CFURL* url, VString& path);
    static bool ConvertToPOSIX(const FSRef& ref, VString& path);
    static bool ConvertToWindows(const FSRef& ref, VString& path);
    static bool ConvertToHFS(const FSRef& ref, VString& path);
    static bool ConvertToPOSIX(const FSSpec& spec, VString& path);
    static bool ConvertToWindows(const FSSpec& spec, VString& path);
    static bool ConvertToHFS(const FSSpec& spec, VString& path);

    // Text to text.
    static bool ConvertStyle(const char* path, unsigned long inEncoding, CFURLPathStyle inStyle,
                             unsigned long outEncoding, CFURLPathStyle outStyle, VString& result);
    static bool ConvertFromCFStringToVString(const __CFString* text, unsigned long encoding, VString& result);

    static bool ConvertFromWindowsToPOSIX(const char* path, VString& result);
    static bool ConvertFromWindowsToHFS(const char* path, VString& result);
    static bool ConvertFromPOSIXToWindows(const char* path, VString& result);
    static bool ConvertFromPOSIXToHFS(const char* path, VString& result);
    static bool ConvertFromHFSToPOSIX(const char* path, VString& result);
    static bool ConvertFromHFSToWindows(const char* path, VString& result);

    static bool ConvertFromWindowsToPOSIXUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                       unsigned long outEncoding);
    static bool ConvertFromWindowsToHFSUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                     unsigned long outEncoding);
    static bool ConvertFromPOSIXToWindowsUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                       unsigned long outEncoding);
    static bool ConvertFromPOSIXToHFSUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                   unsigned long outEncoding);
    static bool ConvertFromHFSToPOSIXUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                   unsigned long outEncoding);
    static bool ConvertFromHFSToWindowsUsingEncoding(const char* path, VString& result, unsigned long inEncoding,
                                                     unsigned long outEncoding);

private:
    static bool ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, const __CFURL** url);
    static bool ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, FSRef& ref);
    static bool ConvertFrom(const char* path, unsigned long encoding, CFURLPathStyle style, FSSpec& spec);
    static bool ConvertTo(const __CFURL* url, unsigned long encoding, CFURLPathStyle style, VString& path);
    static bool ConvertTo(const FSRef& ref, unsigned long encoding, CFURLPathStyle style, VString& path);
    static bool ConvertTo(const FSSpec& spec, unsigned long encoding, CFURLPathStyle style, VString& path);
    static bool ConvertFromHFSTo(const char* path, unsigned long inEncoding, unsigned long outEncoding,
                                 CFURLPathStyle outStyle, VString& result);
};
