#pragma once

// The host API version a plug-in is built against. A plug-in carries it as
// the exported global HApiVersion; the host reads it when it loads the
// plug-in and refuses a plug-in without it.
#define HOXA_API_VERSION 200901

// Put once in a plug-in source to export the version.
#define HOXA_DECLARE_API_VERSION()                                                                                     \
    extern "C"                                                                                                         \
    {                                                                                                                  \
        __attribute__((visibility("default"))) extern const int HApiVersion;                                           \
        const int HApiVersion = HOXA_API_VERSION;                                                                      \
    }

// The version the running host provides.
int hoxaHostApiVersion();
