#pragma once

// The header gives the types only: the cipher library itself is opened when
// an encrypted file is first read or written (CipherLibrary::Get), so that a
// program that meets no encrypted file does not load it at start-up.
#include <nettle/twofish.h>

#include <string>

// The functions of the cipher library that encrypted files call, with the
// signatures the library gives them.
struct CipherLibrary
{
    decltype(&twofish128_set_key) setKey128 = nullptr;
    decltype(&twofish_encrypt) encrypt = nullptr;
    decltype(&twofish_decrypt) decrypt = nullptr;

    // The library's functions, opening it on the first call; null, with the
    // reason ("the cipher library libnettle.so.8 could not be loaded: ..."),
    // when it cannot be loaded or lacks one of them. A failed load is tried
    // again on the next call; one that succeeded holds for the process.
    static const CipherLibrary* Get(std::string& reason);

    // The file the next load opens (null: the default, libnettle.so.8); for
    // tests that need a library that cannot load.
    static void UseFile(const char* file);
};
