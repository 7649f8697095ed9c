#pragma once

#include <cstdint>

// Blocking HTTP GET of a URL into memory.
//
// Returns the body of a successful (2xx) response as a NUL-terminated buffer
// that the caller owns and releases with QMTFree_Internet_Buffer; an empty
// buffer when no connection could be made (no network, host not found,
// connection refused); null on any other failure: malformed or non-HTTP URL,
// read error, time-out, a status other than 2xx, or a body above
// kQmtInternetMaxBodySize. The proxy settings of the environment
// (http_proxy, https_proxy, all_proxy, no_proxy) are honoured.
char* QMTGet_Internet_Source_File(const char* url);

// Why the calling thread's last download returned null: for instance "the
// HTTP library libcurl.so.4 could not be loaded: <reason>" when the HTTP
// library is missing. Empty after a download that returned text. The HTTP
// library is opened on the first download, never at start-up.
const char* QMTGet_Internet_Error();

// The file name of the HTTP library the next download opens (null: the
// default, libcurl.so.4); for tests that need a library that cannot load.
void QmtInternetUseHttpLibrary(const char* name);

// Frees a buffer returned by QMTGet_Internet_Source_File; null is ignored.
void QMTFree_Internet_Buffer(char* buffer);

// Not supported on this platform: always 0.
uint32_t VGetProcessVirtualMemoryAvailSize();

// Limits of the download.
constexpr long kQmtInternetConnectTimeoutSeconds = 30;
constexpr long kQmtInternetTotalTimeoutSeconds = 300;
constexpr long long kQmtInternetMaxBodySize = 256LL * 1024 * 1024;
// The body buffer starts at this size and grows by it.
constexpr long long kQmtInternetBufferStep = 1048576;
