#include "base/files/InternetDownload.h"

#include "base/files/LazyLibrary.h"

// The header gives the types and constants only: the library itself is
// opened on the first download (see LoadHttpLibrary), so that a program that
// never downloads does not load it and the many libraries it needs.
#include <curl/curl.h>

#include <cstring>
#include <new>
#include <string>

namespace {

struct DownloadBuffer
{
    char* data = nullptr;
    long long size = 0;     // bytes received
    long long capacity = 0; // bytes allocated
    bool failed = false;    // allocation failure or size limit
};

// Appends a chunk, growing the buffer in steps so that the received bytes and
// the terminating NUL always fit.
bool Append(DownloadBuffer& buffer, const char* chunk, long long length)
{
    if (length <= 0) {
        return true;
    }
    if (buffer.size + length > kQmtInternetMaxBodySize) {
        return false;
    }
    if (buffer.size + length >= buffer.capacity) {
        long long newCapacity = buffer.capacity;
        while (buffer.size + length >= newCapacity) {
            newCapacity += kQmtInternetBufferStep;
        }
        char* grown = new (std::nothrow) char[static_cast<size_t>(newCapacity)];
        if (grown == nullptr) {
            return false;
        }
        memcpy(grown, buffer.data, static_cast<size_t>(buffer.size));
        delete[] buffer.data;
        buffer.data = grown;
        buffer.capacity = newCapacity;
    }
    memcpy(buffer.data + buffer.size, chunk, static_cast<size_t>(length));
    buffer.size += length;
    return true;
}

size_t WriteBody(char* chunk, size_t size, size_t count, void* userData)
{
    DownloadBuffer& buffer = *static_cast<DownloadBuffer*>(userData);
    const size_t length = size * count;
    if (!Append(buffer, chunk, static_cast<long long>(length))) {
        buffer.failed = true;
        return 0; // makes libcurl abort the transfer
    }
    return length;
}

// The few functions of the HTTP library a download calls, resolved when it
// is first opened; the library stays loaded from then on.
struct HttpFunctions
{
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* curl) = nullptr;
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    void (*easyCleanup)(CURL* curl) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
};

// Takes the functions of the newly opened HTTP library and initialises it.
bool BindHttpLibrary(const LazyLibrary<HttpFunctions>& library, void* handle, HttpFunctions& f, std::string& reason)
{
    const bool found = library.Find(handle, "curl_global_init", f.globalInit, reason) &&
                       library.Find(handle, "curl_easy_init", f.easyInit, reason) &&
                       library.Find(handle, "curl_easy_setopt", f.easySetopt, reason) &&
                       library.Find(handle, "curl_easy_perform", f.easyPerform, reason) &&
                       library.Find(handle, "curl_easy_getinfo", f.easyGetinfo, reason) &&
                       library.Find(handle, "curl_easy_cleanup", f.easyCleanup, reason) &&
                       library.Find(handle, "curl_easy_strerror", f.easyStrerror, reason);
    if (!found)
        return false;
    // Once per process, before any transfer and under the library's lock,
    // as the library asks of its global set-up.
    const CURLcode initialised = f.globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        reason = library.Describe() + " could not start: " + f.easyStrerror(initialised);
        return false;
    }
    return true;
}

LazyLibrary<HttpFunctions>& TheHttpLibrary()
{
    static LazyLibrary<HttpFunctions> library("the HTTP library", "libcurl.so.4", &BindHttpLibrary);
    return library;
}

thread_local std::string tLastError;

// The HTTP library's functions, opening and initialising it on the first
// call; null, with the reason in the thread's last error, when it cannot be
// loaded or lacks one of them. A failed load is tried again on the next
// download.
const HttpFunctions* LoadHttpLibrary()
{
    return TheHttpLibrary().Get(tLastError);
}

// Errors that mean the connection itself could not be opened.
bool IsConnectionFailure(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT;
}

} // namespace

char* QMTGet_Internet_Source_File(const char* url)
{
    tLastError.clear();
    if (url == nullptr || url[0] == '\0') {
        tLastError = "no URL given";
        return nullptr;
    }
    const HttpFunctions* http = LoadHttpLibrary();
    if (http == nullptr)
        return nullptr;

    CURL* curl = http->easyInit();
    if (curl == nullptr) {
        tLastError = "the HTTP library could not start a transfer";
        return nullptr;
    }

    DownloadBuffer buffer;
    buffer.data = new (std::nothrow) char[static_cast<size_t>(kQmtInternetBufferStep)];
    if (buffer.data == nullptr) {
        http->easyCleanup(curl);
        tLastError = "out of memory";
        return nullptr;
    }
    buffer.capacity = kQmtInternetBufferStep;
    buffer.data[0] = '\0';

    const auto set = http->easySetopt;
    bool configured =
        set(curl, CURLOPT_URL, url) == CURLE_OK && set(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
        set(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        set(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK && set(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        set(curl, CURLOPT_CONNECTTIMEOUT, kQmtInternetConnectTimeoutSeconds) == CURLE_OK &&
        set(curl, CURLOPT_TIMEOUT, kQmtInternetTotalTimeoutSeconds) == CURLE_OK &&
        set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kQmtInternetMaxBodySize)) == CURLE_OK &&
        set(curl, CURLOPT_WRITEFUNCTION, &WriteBody) == CURLE_OK && set(curl, CURLOPT_WRITEDATA, &buffer) == CURLE_OK;
    if (!configured) {
        // The request could not be built (for instance a scheme other than HTTP).
        http->easyCleanup(curl);
        delete[] buffer.data;
        tLastError = std::string("the request for ") + url + " could not be made";
        return nullptr;
    }

    const CURLcode result = http->easyPerform(curl);
    long status = 0;
    http->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    http->easyCleanup(curl);

    if (result != CURLE_OK) {
        if (IsConnectionFailure(result) && !buffer.failed) {
            buffer.data[0] = '\0';
            return buffer.data;
        }
        delete[] buffer.data;
        tLastError = buffer.failed ? "the reply is larger than the download allows or memory ran short"
                                   : http->easyStrerror(result);
        return nullptr;
    }
    if (status < 200 || status > 299) {
        delete[] buffer.data;
        tLastError = "the server answered with status " + std::to_string(status);
        return nullptr;
    }
    buffer.data[buffer.size] = '\0';
    return buffer.data;
}

const char* QMTGet_Internet_Error()
{
    return tLastError.c_str();
}

void QmtInternetUseHttpLibrary(const char* name)
{
    TheHttpLibrary().UseFile(name);
}

void QMTFree_Internet_Buffer(char* buffer)
{
    delete[] buffer;
}

uint32_t VGetProcessVirtualMemoryAvailSize()
{
    return 0;
}
