/*
 * Runs the update check from the configured address to the closing dialog. CheckForWebUpdates has
 * the current fetcher load the list, passes the text to the builder with a record of the running
 * plug-in and the two comparison callbacks, and turns the outcome into a message or a question.
 * The fetcher is one object shared by the whole process, so a replacement set through SetFetcher
 * stays in force for later checks until it is set again.
 */
#include "update/QmtHoxaWebUpdate.h"

#include "api/HGlobal.h"
#include "base/files/InternetDownload.h"
#include "core/QmtHoxaHxl.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "ui/VQmtProductInfo.h"
#include "ui/VQmtProductInfoBuilder.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstring>
#include <set>
#include <strings.h>
#include <utility>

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
    if (buffer == nullptr) {
        // On failure body carries the error text in place of a list, and CheckForWebUpdates shows
        // it as the reason. A null error text becomes an empty one.
        const char* reason = QMTGet_Internet_Error();
        body = reason != nullptr ? reason : "";
        return QmtHoxaWebUpdate::eFailed;
    }
    // The text is copied before the library's buffer is released.
    body = buffer;
    QMTFree_Internet_Buffer(buffer);
    // An empty answer counts as no connection, so the check ends without a dialog.
    return body.empty() ? QmtHoxaWebUpdate::eNoConnection : QmtHoxaWebUpdate::eFetched;
}

QmtHoxaWebUpdate::Fetcher& CurrentFetcher()
{
    // Created on first use with the built-in download. It is returned by reference so that
    // SetFetcher can assign to it.
    static QmtHoxaWebUpdate::Fetcher fetcher = Download;
    return fetcher;
}

// The message to show with a record: the first in "English", else the last
// without a language; empty when none.
std::string ChosenMessage(const VQmtProductInfo& record)
{
    std::string chosen;
    for (int i = 0; i < record.GetMessageCount(); ++i) {
        const VString language = record.GetMessageLanguage(i);
        if (strcmp(language, "English") == 0)
            return record.GetMessage(i).Buffer();
        if (language.IsEmpty())
            chosen = record.GetMessage(i).Buffer();
    }
    return chosen;
}

// Frees the records that the builder handed out.
struct OwnedRecords
{
    VArrayTemplate<VQmtProductInfo*> mRecords;
    ~OwnedRecords()
    {
        // The set drops repeated pointers, since a record listed twice would otherwise be deleted
        // twice.
        std::set<VQmtProductInfo*> unique;
        for (int i = 0; i < mRecords.GetCount(); ++i)
            unique.insert(mRecords[i]);
        for (VQmtProductInfo* record : unique)
            delete record;
    }
};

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
    // An empty std::function throws when called, so a null argument restores the built-in
    // download.
    CurrentFetcher() = fetcher ? std::move(fetcher) : Fetcher(Download);
}

// The match is one-sided: only an empty field in a is skipped. With "Macos" in a and an empty
// system in b the records differ, while the reverse pair agrees on that field.
int QmtHoxaWebUpdate::CompareProductInfoProducts(const void* a, const void* b)
{
    const VQmtProductInfo& left = *static_cast<const VQmtProductInfo*>(a);
    const VQmtProductInfo& right = *static_cast<const VQmtProductInfo*>(b);
    const std::pair<const VString*, const VString*> fields[] = {
        {&left.mName, &right.mName},
        {&left.mPackageVersion, &right.mPackageVersion},
        {&left.mOS, &right.mOS},
    };
    for (const auto& field : fields) {
        if (field.first->IsEmpty())
            continue;
        const int order = strcasecmp(*field.first, *field.second);
        if (order != 0)
            return order;
    }
    return 0;
}

int QmtHoxaWebUpdate::CompareProductInfoVersions(const void* a, const void* b)
{
    // The arguments point to array elements that are themselves record pointers, hence the double
    // dereference. CompareProductInfoProducts receives the records directly, so the two callbacks
    // are not interchangeable.
    const VQmtProductInfo& left = **static_cast<const VQmtProductInfo* const*>(a);
    const VQmtProductInfo& right = **static_cast<const VQmtProductInfo* const*>(b);
    if (strcasecmp(left.mVersionNumber, "current") == 0)
        return 1;
    const int order = VQmtProductInfo::CompareVersionNumbers(left.mVersionNumber, right.mVersionNumber);
    // The build decides only between equal versions: 2009.1 build 20080516 is older than 2009.1
    // build 20080601.
    return order != 0 ? order : VQmtProductInfo::CompareVersionNumbers(left.mBuildNumber, right.mBuildNumber);
}

bool QmtHoxaWebUpdate::CheckForWebUpdates(bool import)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // Import and export each have their own address option. Missing settings are treated like an
    // empty address.
    const std::string url = settings != nullptr ? settings
                                                      ->GetStringProp(import ? "Import|AdvOptGrp|UI|kPluginVersionsURL"
                                                                             : "Export|AdvOptGrp|UI|kPluginVersionsURL",
                                                                      VString(""))
                                                      .Buffer()
                                                : std::string();
    if (url.empty())
        return false;

    std::string body;
    // Starting as failed sends an address that is refused below to the error dialog without any
    // fetch.
    EFetch fetched = eFailed;
    // Why the check failed, shown to the user with the failure.
    std::string reason;
    if (strncasecmp(url.c_str(), "https://", 8) == 0) {
        fetched = CurrentFetcher()(url, body);
        if (fetched == eFailed)
            reason = body;
    } else {
        reason = "the version list address does not start with https://";
    }
    if (fetched == eNoConnection)
        return false;
    // Stands for the running plug-in, as the record that the listed ones are compared with.
    VQmtProductInfo reference(kProductName, kPackageVersion, kOperatingSystem, kVersionNumber, kBuildNumber,
                              url.c_str(), "English", "");
    // Declared outside the builder's block because the records are read after the builder is gone.
    // The destructor frees them on each return below.
    OwnedRecords newer;
    bool read = false;
    if (fetched == eFetched) {
        VQmtProductInfoBuilder builder;
        read = builder.FillArrayFromText(body.c_str(), newer.mRecords, &reference, CompareProductInfoProducts,
                                         CompareProductInfoVersions);
        if (!read)
            reason = "the server's answer is not a version list";
    }
    // A refused address, a failed fetch and an unreadable list all end here. The reason line is
    // left out when no reason is known.
    if (!read) {
        ShowMessage("Web Update Error",
                    std::string("Cannot connect to the web update server.\n") +
                        (reason.empty() ? std::string() : "Reason: " + reason + "\n") + "Visit " + SiteOf(url) +
                        " for more information on the latest QMT plug-ins.",
                    "Ok");
        return false;
    }

    const std::string running = std::string("Version ") + kVersionNumber + ", Build Number " + kBuildNumber + "\n";
    const int count = newer.mRecords.GetCount();
    // No newer record is a successful check, so the answer is true, as it is after the question
    // below.
    if (count == 0) {
        ShowMessage("Qmt Plug-in up to date",
                    "Your QMT Plug-in is up to date!\nBe sure to check for updates regularly.\n" + running, "Ok");
        return true;
    }
    std::string message = "You are currently using:\n" + running + "\n";
    message += count == 1 ? std::string("A new version of the QMT Plug-in is available:")
                          : std::to_string(count) + " new versions of the QMT Plug-in are available:";
    message += "\n";
    for (int i = 0; i < count; ++i) {
        const VQmtProductInfo& record = *newer.mRecords[i];
        message += std::string("Version ") + record.mVersionNumber.Buffer() + ", Build Number " +
                   record.mBuildNumber.Buffer() + "\n";
        const std::string text = ChosenMessage(record);
        if (!text.empty())
            message += text + "\n";
    }
    message += "\nWould you like to visit the download site now?\n";

    QmtHoxaConfirmDialog ask;
    ask.Title(count == 1 ? "New QMT Plug-in Version Available" : "New QMT Plug-in Versions Available");
    ask.Message(message.c_str());
    ask.Button(0, " Yes ");
    ask.Button(1, " No ");
    // Pop answers with a button's number, and 1 is " No ". Any other answer leads to the warning
    // and then to the web page.
    if (ask.Pop() != 1) {
        ShowMessage("Warning",
                    "If you download the newer version, make sure to close any occurrence of Hoxa before you "
                    "install.",
                    "Ok");
        // The address becomes part of a host command, so it is quoted as one argument. SiteOf cuts
        // it down to the server's root, so the browser opens the site and not the list.
        HGlobal::executeCommand(HString("launch -webPage ") + QmtHoxaHxl::Quote(SiteOf(url).c_str()), false, false);
    }
    return true;
}
