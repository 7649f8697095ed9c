#pragma once

#include <functional>
#include <string>

// Tells the user whether a newer version of the plug-in is published: the
// version list named by the options is fetched over HTTPS and read by the
// library's product-info builder, the newer records of this product are
// listed in a dialog, and on request the host opens the download page.
// Nothing that the server sends is run.
class QmtHoxaWebUpdate
{
public:
    enum EFetch
    {
        eFetched,      // body holds the list
        eNoConnection, // no network: the check answers quietly
        eFailed,       // any other failure: reported to the user, with body
                       // holding why when it is known
    };
    using Fetcher = std::function<EFetch(const std::string& url, std::string& body)>;

    // True when the list was fetched and read, whether or not a newer
    // version exists. Without a version-list address, or without network,
    // it answers false and shows nothing.
    static bool CheckForWebUpdates(bool import);

    // Callbacks on VQmtProductInfo records for VQmtProductInfoBuilder.
    // 0 when b describes the product of a (name, package version and
    // operating system, any case; a field empty in a matches anything).
    static int CompareProductInfoProducts(const void* a, const void* b);
    // Order of two records behind pointers to record pointers: negative when
    // a is older. Versions and builds compare as numbers, part by part
    // ("2009.10" is newer than "2009.9"); a version "current" is newest.
    static int CompareProductInfoVersions(const void* a, const void* b);

    // Replaces the download (null: the library's HTTP download); tests use it.
    static void SetFetcher(Fetcher fetcher);

    // The running plug-in's record values.
    static const char* const kProductName;
    static const char* const kVersionNumber;
    static const char* const kBuildNumber;
};
