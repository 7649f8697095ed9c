#include "base/files/InternetDownload.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <new>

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

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Errors that mean the connection itself could not be opened.
bool IsConnectionFailure(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT;
}

} // namespace

char* QMTGet_Internet_Source_File(const char* url)
{
    if (url == nullptr || url[0] == '\0') {
        return nullptr;
    }
    GlobalInit();

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return nullptr;
    }

    DownloadBuffer buffer;
    buffer.data = new (std::nothrow) char[static_cast<size_t>(kQmtInternetBufferStep)];
    if (buffer.data == nullptr) {
        curl_easy_cleanup(curl);
        return nullptr;
    }
    buffer.capacity = kQmtInternetBufferStep;
    buffer.data[0] = '\0';

    bool configured =
        curl_easy_setopt(curl, CURLOPT_URL, url) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kQmtInternetConnectTimeoutSeconds) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kQmtInternetTotalTimeoutSeconds) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kQmtInternetMaxBodySize)) ==
            CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer) == CURLE_OK;
    if (!configured) {
        // The request could not be built (for instance a scheme other than HTTP).
        curl_easy_cleanup(curl);
        delete[] buffer.data;
        return nullptr;
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (result != CURLE_OK) {
        if (IsConnectionFailure(result) && !buffer.failed) {
            buffer.data[0] = '\0';
            return buffer.data;
        }
        delete[] buffer.data;
        return nullptr;
    }
    if (status < 200 || status > 299) {
        delete[] buffer.data;
        return nullptr;
    }
    buffer.data[buffer.size] = '\0';
    return buffer.data;
}

void QMTFree_Internet_Buffer(char* buffer)
{
    delete[] buffer;
}

uint32_t VGetProcessVirtualMemoryAvailSize()
{
    return 0;
}
