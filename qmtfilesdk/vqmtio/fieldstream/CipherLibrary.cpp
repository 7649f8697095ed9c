/*
 * Fills a table of three Twofish functions from the library at run time, through one loader shared
 * by the process.
 */
#include "vqmtio/fieldstream/CipherLibrary.h"

#include "base/files/LazyLibrary.h"

namespace {

bool Bind(const LazyLibrary<CipherLibrary>& library, void* handle, CipherLibrary& f, std::string& reason)
{
    // The nettle headers rename the short names used in CipherLibrary.h to these by macro, so the
    // lookup needs the prefixed strings.
    return library.Find(handle, "nettle_twofish128_set_key", f.setKey128, reason) &&
           library.Find(handle, "nettle_twofish_encrypt", f.encrypt, reason) &&
           library.Find(handle, "nettle_twofish_decrypt", f.decrypt, reason);
}

LazyLibrary<CipherLibrary>& TheLibrary()
{
    static LazyLibrary<CipherLibrary> library("the cipher library", "libnettle.so.8", &Bind);
    return library;
}

} // namespace

const CipherLibrary* CipherLibrary::Get(std::string& reason)
{
    return TheLibrary().Get(reason);
}

void CipherLibrary::UseFile(const char* file)
{
    TheLibrary().UseFile(file);
}
