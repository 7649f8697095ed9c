#pragma once

// The constants of the file format and the small helpers that the parts of
// VQmt share (opening, header, sections, keys, fields, embedded media).

#include "base/core/VString.h"
#include "base/files/PathFunctions.h"
#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VBufferedWriteFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace VQmtFormat {
// Constants of the file format: the same for every file and every build.
// They protect against accidental damage and casual editing, not against an
// attacker (the cipher key travels in the file).
inline constexpr char kMagic[] = "Velstro QMT Binary  ";
inline constexpr size_t kMagicLength = 20;
inline constexpr size_t kBinaryHeaderLength = 27;
inline constexpr unsigned char kExtensionCode[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                                     0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
inline constexpr char kScrambleKey[5] = {'V', 'q', '7', '#', 'k'};
inline constexpr unsigned char kChainSeed = 0x5C;
inline constexpr unsigned char kSourceCompanyId[16] = {0x43, 0x6f, 0x72, 0x76, 0x61, 0x6e, 0x74, 0x61,
                                                       0x2d, 0x51, 0x4d, 0x54, 0x2d, 0x53, 0x44, 0x4b};
inline constexpr unsigned char kEncryptionCode[16] = {0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15,
                                                      0xf3, 0x9c, 0xc0, 0x60, 0x5c, 0xed, 0xc8, 0x34};
inline constexpr int kKeyBlockLength = 160;
inline constexpr int kKeyOffsetInBlock = 72;
inline constexpr int kFooterLength = 144;

inline constexpr char kCreatorHeader[] = "QMT SDK/QMT Plugins version 2009.1";
inline constexpr char kCreatorSection[] = "QMT SDK/QMT Plugins build 20080516";

inline constexpr char kExtensionName[] = "QMTHeaderExtension";

inline std::string Format(const char* format, const char* argument)
{
    const int length = std::snprintf(nullptr, 0, format, argument ? argument : "");
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, argument ? argument : "");
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

inline VString FolderOf(const char* path)
{
    if (!path || !std::strchr(path, '/'))
        return VString("");
    return ExtractDirectory(path);
}

inline VString WithSlash(const VString& folder)
{
    const size_t length = folder.GetLen();
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\'))
        return folder;
    return folder + "/";
}

inline bool ExtensionIs(const char* path, const char* extension)
{
    return strcasecmp(ExtractFileExtension(path), extension) == 0;
}

// The password scramble over bytes: each byte chains on the previous
// scrambled one.
inline std::string Scramble(const std::string& in)
{
    const std::string source = in.empty() ? std::string(1, '\0') : in;
    std::string out(source.size(), '\0');
    unsigned char previous = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const unsigned char p = static_cast<unsigned char>(source[i]);
        const unsigned char c = i == 0 ? static_cast<unsigned char>(p ^ kChainSeed)
                                       : static_cast<unsigned char>(kScrambleKey[i % 5] ^ p ^ previous);
        out[i] = static_cast<char>(c);
        previous = c;
    }
    return out;
}

inline std::string Unscramble(const std::string& in)
{
    std::string out;
    unsigned char previous = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        const unsigned char p = i == 0 ? static_cast<unsigned char>(c ^ kChainSeed)
                                       : static_cast<unsigned char>(kScrambleKey[i % 5] ^ c ^ previous);
        if (p == 0)
            break;
        out += static_cast<char>(p);
        previous = c;
    }
    return out;
}

// A text value stored as B, NUL, 0x01, A stands for A::B.
inline std::string JoinStoredText(const char* data, int size)
{
    if (!data || size <= 0)
        return std::string();
    const std::string stored(data, static_cast<size_t>(size));
    const size_t nul = stored.find('\0');
    if (nul != std::string::npos && nul + 1 < stored.size() && stored[nul + 1] == '\x01')
        return stored.substr(nul + 2) + "::" + stored.substr(0, nul);
    return stored;
}

// The first 16 characters of the reordered creation time, padded with zeros.
inline void MangledKey(const VString& mangled, char* key)
{
    std::memset(key, '0', 16);
    std::memcpy(key, mangled.Buffer(), mangled.GetLen() < 16 ? mangled.GetLen() : 16);
}

inline mode_t NewFileMode(const char* target)
{
    return VFileReplacement::NewFileMode(target);
}

// Makes a layer, made over the current one without owning it, the current
// layer and the owner of the one below.
inline void PutLayerOver(VQmt::VQmtImpl& d, VChainedFile* layer)
{
    layer->OwnNext();
    d.SetLayer(layer);
}

// Puts an encrypting layer with the key over the current layer, starting at
// its present position; false, with the file's error set to `error` and the
// reason, when the cipher library cannot be loaded.
inline bool PushEncryptedLayer(VQmt::VQmtImpl& d, const char* key, VChainedFile::EMode mode, int error)
{
    std::string reason;
    if (!VEncryptedFile::CipherReady(reason)) {
        d.SetError(error, ("the file is encrypted, and " + reason).c_str());
        return false;
    }
    VChainedFile* below = d.Layer();
    PutLayerOver(d, new VEncryptedFile(reinterpret_cast<const unsigned char*>(key),
                                       static_cast<int>(below->GetPosition()), below, mode, false));
    return true;
}
// Puts a write buffer over the current layer of a binary file being written,
// so that record headers are completed in memory, and stages the writes in
// front of it.
inline void PushWriteBuffer(VQmt::VQmtImpl& d)
{
    if (!d.mBinary)
        return;
    VChainedFile* below = d.Layer();
    if (!dynamic_cast<VBufferedWriteFile*>(below))
        PutLayerOver(d, new VBufferedWriteFile(below, false));
    d.StartStaging();
}
// Puts a read buffer over the current layer of a file being read, so that
// walking a binary file's records or an ASCII file's lines does not go to the
// storage for each record or character.
inline void PushReadBuffer(VQmt::VQmtImpl& d)
{
    VChainedFile* below = d.Layer();
    if (!dynamic_cast<VBufferedReadFile*>(below))
        PutLayerOver(d, new VBufferedReadFile(below, false));
}
} // namespace VQmtFormat
