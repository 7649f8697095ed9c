/*
 * Finds the translation files of a folder, loads their tables on demand and keeps one of them as
 * the current localization. The first query scans the folder for names made of prefix, locale and
 * extension, and records each locale without loading it; GetLocalization loads a table when it is
 * first asked for. One mutex guards all shared state, and locked methods call each other, so it
 * must let the thread that holds it acquire it again. Folder and prefix should be set before the
 * first query, or be followed by ResetKnownLocales, since the scan is not repeated otherwise.
 */
#include "base/files/VQmtLocalizationManager.h"

#include "base/containers/VMap.h"
#include "base/core/VQmtMutex.h"
#include "base/files/PathFunctions.h"
#include "base/files/VDir.h"
#include "base/files/VQmtLocalization.h"

#include <atomic>
#include <cstring>
#include <strings.h>

namespace {

// Locale names that differ only in case, such as en-US and en-us, share one entry.
struct CaseInsensitiveCompare
{
    int operator()(const VString& recordKey, const VString& key) const { return strcasecmp(recordKey, key); }
};

typedef VMap<VString, VQmtLocalization*, CaseInsensitiveCompare> LocaleMap;

class Lock
{
public:
    explicit Lock(vqmtmp::VQmtMutex& mutex) : mMutex(mutex) { mMutex.Acquire(); }
    ~Lock() { mMutex.Release(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    vqmtmp::VQmtMutex& mMutex;
};

bool LocalizationManagerIsEmptyText(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// A locale is a plain name: it must not lead the file name out of the folder.
bool IsUsableLocale(const char* locale)
{
    return !LocalizationManagerIsEmptyText(locale) && strchr(locale, '/') == nullptr &&
           strchr(locale, '\\') == nullptr && strstr(locale, "..") == nullptr;
}

} // namespace

// A null table in mLocales marks a locale that is known but not loaded. The map owns the tables;
// mCurrent only points at one of them.
struct VQmtLocalizationManagerData
{
    vqmtmp::VQmtMutex mMutex;
    VString mFolder;
    VString mPrefix;
    VString mExtension{"xlf"};
    std::atomic<bool> mInitialized{false};
    LocaleMap mLocales;
    VQmtLocalization* mCurrent = nullptr;
};

VQmtLocalizationManager::VQmtLocalizationManager() : mData(new VQmtLocalizationManagerData) {}

VQmtLocalizationManager::~VQmtLocalizationManager()
{
    ResetKnownLocales();
    delete mData;
}

void VQmtLocalizationManager::SetLocalizationRepositoryFolder(const char* folder)
{
    if (LocalizationManagerIsEmptyText(folder)) {
        return;
    }
    Lock lock(mData->mMutex);
    mData->mFolder = folder;
}

void VQmtLocalizationManager::SetLocalizationBaseNamePrefix(const char* prefix)
{
    if (LocalizationManagerIsEmptyText(prefix)) {
        return;
    }
    Lock lock(mData->mMutex);
    mData->mPrefix = prefix;
}

VString VQmtLocalizationManager::GetLocalizationRepositoryFolder() const
{
    Lock lock(mData->mMutex);
    return mData->mFolder;
}

VString VQmtLocalizationManager::GetLocalizationBaseNamePrefix() const
{
    Lock lock(mData->mMutex);
    return mData->mPrefix;
}

// Builds the name without checking that the file exists: prefix "app" and locale "de" give
// app-de.xlf. The lock is held to the end because folder may point into mFolder.
VString VQmtLocalizationManager::GetLocalizationFileName(const char* locale) const
{
    Lock lock(mData->mMutex);
    VString name = mData->mPrefix;
    name += "-";
    name += locale != nullptr ? locale : "";
    name += ".";
    name += mData->mExtension;
    const char* folder = mData->mFolder.IsEmpty() ? "./" : static_cast<const char*>(mData->mFolder);
    return MakeFullPath(folder, name);
}

void VQmtLocalizationManager::InitializeKnownLocales() const
{
    if (mData->mInitialized.load()) {
        return;
    }
    Lock lock(mData->mMutex);
    // Another thread may have finished the scan while this one waited for the lock.
    if (mData->mInitialized.load()) {
        return;
    }

    const char* folder = mData->mFolder.IsEmpty() ? "./" : static_cast<const char*>(mData->mFolder);
    const size_t prefixLength = mData->mPrefix.GetLen();
    const size_t extensionLength = mData->mExtension.GetLen();
    if (prefixLength > 0) {
        VDir dir;
        if (dir.Open(folder)) {
            do {
                const char* name = dir.Name();
                if (name == nullptr || dir.GetType()) {
                    continue;
                }
                const size_t length = strlen(name);
                // This length test keeps the unsigned subtraction below from wrapping. With prefix
                // "app" and extension "xlf", app-de.xlf has 10 characters, and 10 - 4 - 4 leaves 2
                // for "de". In this do-while loop, continue still runs dir.Next().
                if (length < prefixLength + 1 + extensionLength + 1 ||
                    strncasecmp(name, mData->mPrefix, prefixLength) != 0 ||
                    strcmp(ExtractFileExtension(name), mData->mExtension) != 0) {
                    continue;
                }
                const size_t localeLength = length - (prefixLength + 1) - (extensionLength + 1);
                if (localeLength == 0) {
                    continue;
                }
                mData->mLocales.Insert(VString(name + prefixLength + 1, localeLength), nullptr);
            } while (dir.Next());
        }
    }

    // Must be set before GetLocalization is called, which calls back into this method and would
    // otherwise scan again without end. Other threads that see the flag early still wait for the
    // lock, so they find mCurrent settled.
    mData->mInitialized.store(true);
    if (mData->mCurrent == nullptr) {
        mData->mCurrent = GetLocalization("en");
    }
}

int VQmtLocalizationManager::GetKnownLocaleCount() const
{
    InitializeKnownLocales();
    Lock lock(mData->mMutex);
    return mData->mLocales.GetSize();
}

VString VQmtLocalizationManager::GetKnownLocale(int index) const
{
    InitializeKnownLocales();
    Lock lock(mData->mMutex);
    if (index < 0 || index >= mData->mLocales.GetSize()) {
        return VString();
    }
    auto it = mData->mLocales.Begin();
    for (int i = 0; i < index; ++i) {
        ++it;
    }
    return it->GetData().GetKey();
}

// The manager owns the returned table, which lasts until ResetKnownLocales or destruction. A
// locale that the scan did not find is still tried on disk and joins the map if it loads, which
// can shift the positions used by GetKnownLocale.
VQmtLocalization* VQmtLocalizationManager::GetLocalization(const char* locale) const
{
    if (!IsUsableLocale(locale)) {
        return nullptr;
    }
    InitializeKnownLocales();
    Lock lock(mData->mMutex);

    auto* record = mData->mLocales.Find(VString(locale));
    if (record == nullptr) {
        VQmtLocalization* table = LoadXLIFF(locale, GetLocalizationFileName(locale));
        if (table != nullptr && mData->mLocales.Insert(VString(locale), table).mFirst == nullptr) {
            delete table;
            table = nullptr;
        }
        return table;
    }
    VQmtLocalization*& stored = record->GetData().GetValue();
    if (stored == nullptr) {
        // The file name is built from the recorded spelling, not the requested one, so asking for
        // "DE" still opens app-de.xlf. A failed load leaves null here and is tried again next
        // time.
        const VString name = record->GetData().GetKey();
        stored = LoadXLIFF(name, GetLocalizationFileName(name));
    }
    return stored;
}

VQmtLocalization* VQmtLocalizationManager::GetCurrentLocalization() const
{
    InitializeKnownLocales();
    Lock lock(mData->mMutex);
    return mData->mCurrent;
}

// On failure the current localization stays as it was. A null locale skips the comparison and is
// refused by GetLocalization.
bool VQmtLocalizationManager::SetCurrentLocalization(const char* locale)
{
    InitializeKnownLocales();
    Lock lock(mData->mMutex);
    if (mData->mCurrent != nullptr && locale != nullptr &&
        mData->mCurrent->GetLocaleName().CompareNoCase(locale) == 0) {
        return true;
    }
    VQmtLocalization* table = GetLocalization(locale);
    if (table == nullptr) {
        return false;
    }
    mData->mCurrent = table;
    return true;
}

// Deletes every loaded table, so pointers obtained earlier become invalid, mCurrent included.
// Folder and prefix are kept, and the next query scans again.
void VQmtLocalizationManager::ResetKnownLocales()
{
    Lock lock(mData->mMutex);
    for (auto it = mData->mLocales.Begin(); it != mData->mLocales.End(); ++it) {
        delete it->GetData().GetValue();
    }
    mData->mLocales.Clear();
    mData->mCurrent = nullptr;
    mData->mInitialized.store(false);
}
