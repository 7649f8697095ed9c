#include "update/QmtHoxaWebUpdate.h"

#include "api/HGlobal.h"
#include "base/files/InternetDownload.h"
#include "core/QmtHoxaHxl.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "update/QmtHoxaProductInfo.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

const char* const QmtHoxaWebUpdate::kProductName = "QMT Plug-in Hoxa";
const char* const QmtHoxaWebUpdate::kVersionNumber = "2009.1";
const char* const QmtHoxaWebUpdate::kBuildNumber = "20080516";

namespace {

const char kPackageVersion[] = "8.5";
const char kOperatingSystem[] = "Macos";
// The product's web site and download page are those of the server that
// publishes the version list: the user configures that address, and no other
// address is built into the plug-in.
std::string SiteOf(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url + "/" : url.substr(0, path + 1);
}

QmtHoxaWebUpdate::EFetch Download(const std::string& url, std::string& body)
{
    char* buffer = QMTGet_Internet_Source_File(url.c_str());
    if (buffer == nullptr)
        return QmtHoxaWebUpdate::eFailed;
    body = buffer;
    QMTFree_Internet_Buffer(buffer);
    return body.empty() ? QmtHoxaWebUpdate::eNoConnection : QmtHoxaWebUpdate::eFetched;
}

QmtHoxaWebUpdate::Fetcher& CurrentFetcher()
{
    static QmtHoxaWebUpdate::Fetcher fetcher = Download;
    return fetcher;
}

// Compares two digit runs as numbers of any length.
int CompareNumbers(const std::string& a, const std::string& b)
{
    const size_t aStart = std::min(a.find_first_not_of('0'), a.size());
    const size_t bStart = std::min(b.find_first_not_of('0'), b.size());
    const size_t aLength = a.size() - aStart;
    const size_t bLength = b.size() - bStart;
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    const int order = a.compare(aStart, aLength, b, bStart, bLength);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Part by part at '.': the leading digits of a part as a number, the rest
// of it as text (any case); a missing part counts as 0.
int CompareVersionTexts(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        const size_t aEnd = std::min(a.find('.', i), a.size());
        const size_t bEnd = std::min(b.find('.', j), b.size());
        const std::string aPart = i < a.size() ? a.substr(i, aEnd - i) : "0";
        const std::string bPart = j < b.size() ? b.substr(j, bEnd - j) : "0";
        size_t aDigits = 0;
        while (aDigits < aPart.size() && isdigit(static_cast<unsigned char>(aPart[aDigits])))
            ++aDigits;
        size_t bDigits = 0;
        while (bDigits < bPart.size() && isdigit(static_cast<unsigned char>(bPart[bDigits])))
            ++bDigits;
        int order = CompareNumbers(aPart.substr(0, aDigits), bPart.substr(0, bDigits));
        if (order == 0)
            order = strcasecmp(aPart.c_str() + aDigits, bPart.c_str() + bDigits);
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = aEnd < a.size() ? aEnd + 1 : a.size();
        j = bEnd < b.size() ? bEnd + 1 : b.size();
    }
    return 0;
}

void ShowMessage(const char* title, const std::string& message, const char* button)
{
    QmtHoxaConfirmDialog dialog;
    dialog.Title(title);
    dialog.Message(message.c_str());
    dialog.Button(0, button);
    dialog.Pop();
}

} // namespace

void QmtHoxaWebUpdate::SetFetcher(Fetcher fetcher)
{
    CurrentFetcher() = fetcher ? std::move(fetcher) : Fetcher(Download);
}

int QmtHoxaWebUpdate::CompareProductInfoProducts(const void* a, const void* b)
{
    const QmtHoxaProductInfo& left = *static_cast<const QmtHoxaProductInfo*>(a);
    const QmtHoxaProductInfo& right = *static_cast<const QmtHoxaProductInfo*>(b);
    const std::pair<const std::string*, const std::string*> fields[] = {
        {&left.mName, &right.mName},
        {&left.mPackageVersion, &right.mPackageVersion},
        {&left.mOperatingSystem, &right.mOperatingSystem},
    };
    for (const auto& field : fields) {
        if (field.first->empty())
            continue;
        const int order = strcasecmp(field.first->c_str(), field.second->c_str());
        if (order != 0)
            return order;
    }
    return 0;
}

int QmtHoxaWebUpdate::CompareProductInfoVersions(const void* a, const void* b)
{
    const QmtHoxaProductInfo& left = **static_cast<const QmtHoxaProductInfo* const*>(a);
    const QmtHoxaProductInfo& right = **static_cast<const QmtHoxaProductInfo* const*>(b);
    if (strcasecmp(left.mVersionNumber.c_str(), "current") == 0)
        return 1;
    const int order = CompareVersionTexts(left.mVersionNumber, right.mVersionNumber);
    return order != 0 ? order : CompareVersionTexts(left.mBuildNumber, right.mBuildNumber);
}

bool QmtHoxaWebUpdate::CheckForWebUpdates(bool import)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const std::string url =
        settings != nullptr
            ? settings->GetStringProp(import ? "Import|AdvOptGrp|UI|kPluginVersionsURL"
                                             : "Export|AdvOptGrp|UI|kPluginVersionsURL",
                                      VString(""))
                  .Buffer()
            : std::string();
    if (url.empty())
        return false;

    std::string body;
    EFetch fetched = eFailed;
    if (strncasecmp(url.c_str(), "https://", 8) == 0)
        fetched = CurrentFetcher()(url, body);
    if (fetched == eNoConnection)
        return false;
    std::vector<QmtHoxaProductInfo> records;
    if (fetched != eFetched || !QmtHoxaProductInfo::ParseList(body.data(), body.size(), records)) {
        ShowMessage("Web Update Error",
                    std::string("Cannot connect to the web update server.\n") + "Visit " + SiteOf(url) +
                        " for more information on the latest QMT plug-ins.",
                    "Ok");
        return false;
    }

    QmtHoxaProductInfo reference;
    reference.mName = kProductName;
    reference.mPackageVersion = kPackageVersion;
    reference.mOperatingSystem = kOperatingSystem;
    reference.mVersionNumber = kVersionNumber;
    reference.mBuildNumber = kBuildNumber;
    reference.mUrl = url;
    reference.mMessages.push_back({"English", ""});

    std::vector<const QmtHoxaProductInfo*> newer;
    const QmtHoxaProductInfo* referencePointer = &reference;
    for (const QmtHoxaProductInfo& record : records) {
        const QmtHoxaProductInfo* recordPointer = &record;
        if (CompareProductInfoProducts(&reference, &record) == 0 && record.mShown &&
            CompareProductInfoVersions(&referencePointer, &recordPointer) < 0)
            newer.push_back(&record);
    }
    std::stable_sort(newer.begin(), newer.end(), [](const QmtHoxaProductInfo* a, const QmtHoxaProductInfo* b) {
        return CompareProductInfoVersions(&a, &b) < 0;
    });

    const std::string running = std::string("Version ") + kVersionNumber + ", Build Number " + kBuildNumber + "\n";
    if (newer.empty()) {
        ShowMessage("Qmt Plug-in up to date",
                    "Your QMT Plug-in is up to date!\nBe sure to check for updates regularly.\n" + running, "Ok");
        return true;
    }
    std::string message = "You are currently using:\n" + running + "\n";
    message += newer.size() == 1 ? std::string("A new version of the QMT Plug-in is available:")
                                 : std::to_string(newer.size()) + " new versions of the QMT Plug-in are available:";
    message += "\n";
    for (const QmtHoxaProductInfo* record : newer) {
        message += "Version " + record->mVersionNumber + ", Build Number " + record->mBuildNumber + "\n";
        const std::string text = record->ChosenMessage();
        if (!text.empty())
            message += text + "\n";
    }
    message += "\nWould you like to visit the download site now?\n";

    QmtHoxaConfirmDialog ask;
    ask.Title(newer.size() == 1 ? "New QMT Plug-in Version Available" : "New QMT Plug-in Versions Available");
    ask.Message(message.c_str());
    ask.Button(0, " Yes ");
    ask.Button(1, " No ");
    if (ask.Pop() != 1) {
        ShowMessage("Warning",
                    "If you download the newer version, make sure to close any occurrence of Hoxa before you "
                    "install.",
                    "Ok");
        HGlobal::executeCommand(HString("launch -webPage ") + QmtHoxaHxl::Quote(SiteOf(url).c_str()), false, false);
    }
    return true;
}
