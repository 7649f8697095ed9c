#include "vqmtio/VQmtIOPluginRegistry.h"

#include "legacy/ModuleLoader.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Exported C names of a library plug-in.
const char kCreateReaderName[] = "CreateReader";
const char kInfoReaderName[] = "GetInfoReader";
const char kCreateWriterName[] = "CreateWriter";
const char kInfoWriterName[] = "GetInfoWriter";

bool SameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// The resolved absolute form of an existing path; empty when it cannot be
// resolved.
std::string ResolvedPath(const char* path)
{
    if (path == nullptr || path[0] != '/')
        return std::string();
    char buffer[PATH_MAX];
    if (realpath(path, buffer) == nullptr)
        return std::string();
    return std::string(buffer);
}

// The value an info function's native answer points to; 0 without one.
int NativeFlag(const void* answer)
{
    return answer != nullptr ? *static_cast<const int*>(answer) : 0;
}

// Copies a text into a buffer the module loader may take (it asks for
// non-const texts but does not change them).
std::vector<char> MutableText(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    return buffer;
}

} // namespace

VQmtIOPluginRegistry::VQmtIOPluginRegistry() : mNativeReaderFormat(-1), mNativeWriterFormat(-1)
{
    // A registry that memory ran out for gives back the entries it made.
    try {
        RegisterInternalIOPlugins();
    } catch (...) {
        DeleteEntries();
        throw;
    }
}

VQmtIOPluginRegistry::~VQmtIOPluginRegistry()
{
    DeleteEntries();
}

void VQmtIOPluginRegistry::DeleteEntries()
{
    for (int i = 0; i < mReaders.GetCount(); ++i)
        delete mReaders.GetAt(i);
    for (int i = 0; i < mWriters.GetCount(); ++i)
        delete mWriters.GetAt(i);
    for (int i = 0; i < mPluginFolders.GetCount(); ++i)
        delete mPluginFolders.GetAt(i);
    mReaders.Clear();
    mWriters.Clear();
    mPluginFolders.Clear();
}

// ---- Registration -------------------------------------------------------------------------

template <class TEntry, class TCreate>
void VQmtIOPluginRegistry::AddEntries(VArrayTemplate<TEntry*>& entries, TCreate create, VQmtReaderInfoFunction info,
                                      bool withVersions, VQmtIOSettingsFillFunction fill, int& firstId, int& count)
{
    firstId = -1;
    count = 0;
    if (info == nullptr)
        return;
    const char* const* extensions = static_cast<const char* const*>(info(VQmtReader::eInfoExtension, 0));
    const char* const* descriptions = static_cast<const char* const*>(info(VQmtReader::eInfoDescriptions, 0));
    if (extensions == nullptr || extensions[0] == nullptr || descriptions == nullptr)
        return;
    const int base = entries.GetCount();
    for (int i = 0; extensions[i] != nullptr; ++i) {
        // A description list shorter than the extension list ends the plug-in.
        if (descriptions[i] == nullptr)
            break;
        std::unique_ptr<TEntry> entry(new TEntry());
        entry->mExtension = extensions[i];
        entry->mDescription = descriptions[i];
        entry->mVersions = withVersions ? static_cast<const char* const*>(info(VQmtWriter::eInfoVersions, i)) : nullptr;
        entry->mCreate = create;
        entry->mFill = fill;
        entry->mBaseId = base;
        entry->mNative = NativeFlag(info(VQmtReader::eInfoNative, i));
        const int id = entries.Add(entry.get());
        if (id < 0)
            break;
        entry.release();
        if (firstId == -1)
            firstId = id;
        ++count;
    }
}

void VQmtIOPluginRegistry::RegisterReader(VQmtReaderCreateFunction create, VQmtReaderInfoFunction info, int& firstId,
                                          int& count, VQmtIOSettingsFillFunction fill)
{
    AddEntries(mReaders, create, info, false, fill, firstId, count);
}

void VQmtIOPluginRegistry::RegisterWriter(VQmtWriterCreateFunction create, VQmtWriterInfoFunction info, int& firstId,
                                          int& count, VQmtIOSettingsFillFunction fill)
{
    AddEntries(mWriters, create, info, true, fill, firstId, count);
}

bool VQmtIOPluginRegistry::LoadPluginFunctions(const char* libraryPath, const char* createName, const char* infoName,
                                               void*& create, void*& info) const
{
    create = nullptr;
    info = nullptr;
    if (!IsInPluginFolder(libraryPath))
        return false;
    std::vector<char> path = MutableText(ResolvedPath(libraryPath));
    if (!Object_LibraryLoad(path.data()))
        return false;
    std::vector<char> createText = MutableText(createName);
    std::vector<char> infoText = MutableText(infoName);
    create = Object_LibraryGetProcAddress(path.data(), createText.data());
    info = Object_LibraryGetProcAddress(path.data(), infoText.data());
    if (create != nullptr && info != nullptr)
        return true;
    Object_LibraryFree(path.data());
    create = nullptr;
    info = nullptr;
    return false;
}

void VQmtIOPluginRegistry::RegisterReader(const char* libraryPath, int& firstId, int& count)
{
    firstId = -1;
    count = 0;
    void* create = nullptr;
    void* info = nullptr;
    if (LoadPluginFunctions(libraryPath, kCreateReaderName, kInfoReaderName, create, info)) {
        RegisterReader(reinterpret_cast<VQmtReaderCreateFunction>(create),
                       reinterpret_cast<VQmtReaderInfoFunction>(info), firstId, count, nullptr);
    }
}

void VQmtIOPluginRegistry::RegisterWriter(const char* libraryPath, int& firstId, int& count)
{
    firstId = -1;
    count = 0;
    void* create = nullptr;
    void* info = nullptr;
    if (LoadPluginFunctions(libraryPath, kCreateWriterName, kInfoWriterName, create, info)) {
        RegisterWriter(reinterpret_cast<VQmtWriterCreateFunction>(create),
                       reinterpret_cast<VQmtWriterInfoFunction>(info), firstId, count, nullptr);
    }
}

bool VQmtIOPluginRegistry::AddPluginFolder(const char* folder)
{
    const std::string resolved = ResolvedPath(folder);
    struct stat status;
    if (resolved.empty() || stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    for (int i = 0; i < mPluginFolders.GetCount(); ++i) {
        if (resolved == static_cast<const char*>(*mPluginFolders.GetAt(i)))
            return true;
    }
    mPluginFolders.Add(new VString(resolved.c_str()));
    return true;
}

int VQmtIOPluginRegistry::GetPluginFolderCount() const
{
    return mPluginFolders.GetCount();
}

const char* VQmtIOPluginRegistry::GetPluginFolder(int index) const
{
    if (index < 0 || index >= mPluginFolders.GetCount())
        return nullptr;
    return *mPluginFolders.GetAt(index);
}

bool VQmtIOPluginRegistry::IsInPluginFolder(const char* libraryPath) const
{
    const std::string resolved = ResolvedPath(libraryPath);
    if (resolved.empty())
        return false;
    struct stat status;
    if (stat(resolved.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const std::string::size_type slash = resolved.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : resolved.substr(0, slash);
    for (int i = 0; i < mPluginFolders.GetCount(); ++i) {
        if (folder == static_cast<const char*>(*mPluginFolders.GetAt(i)))
            return true;
    }
    return false;
}

// ---- Creation -----------------------------------------------------------------------------

VQmtReader* VQmtIOPluginRegistry::CreateReader(VQmtSdkManager& manager, VQmtImporter& importer, int id) const
{
    const ReaderEntry* entry = GetReaderEntry(id);
    if (entry == nullptr || entry->mCreate == nullptr)
        return nullptr;
    return entry->mCreate(manager, importer, id - entry->mBaseId);
}

VQmtWriter* VQmtIOPluginRegistry::CreateWriter(VQmtSdkManager& manager, VQmtExporter& exporter, int id) const
{
    const WriterEntry* entry = GetWriterEntry(id);
    if (entry == nullptr || entry->mCreate == nullptr)
        return nullptr;
    return entry->mCreate(manager, exporter, id - entry->mBaseId);
}

// ---- Lookups ------------------------------------------------------------------------------

template <class TEntry>
int VQmtIOPluginRegistry::FindByText(const VArrayTemplate<TEntry*>& entries, const char* Entry::*text,
                                     const char* value)
{
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (SameText(entries.GetAt(i)->*text, value))
            return i;
    }
    return -1;
}

int VQmtIOPluginRegistry::FindReaderIDByExtension(const char* extension) const
{
    return FindByText(mReaders, &Entry::mExtension, extension);
}

int VQmtIOPluginRegistry::FindWriterIDByExtension(const char* extension) const
{
    return FindByText(mWriters, &Entry::mExtension, extension);
}

int VQmtIOPluginRegistry::FindReaderIDByDescription(const char* description) const
{
    return FindByText(mReaders, &Entry::mDescription, description);
}

int VQmtIOPluginRegistry::FindWriterIDByDescription(const char* description) const
{
    return FindByText(mWriters, &Entry::mDescription, description);
}

bool VQmtIOPluginRegistry::DetectFileFormat(const char* fileName, int& id) const
{
    if (fileName == nullptr)
        return false;
    const char* dot = strrchr(fileName, '.');
    if (dot == nullptr)
        return false;
    VString extension(dot + 1);
    id = FindReaderIDByExtension(extension.Lower());
    return id != -1;
}

// ---- Queries ------------------------------------------------------------------------------

const VQmtIOPluginRegistry::ReaderEntry* VQmtIOPluginRegistry::GetReaderEntry(int id) const
{
    return id >= 0 && id < mReaders.GetCount() ? mReaders.GetAt(id) : nullptr;
}

const VQmtIOPluginRegistry::WriterEntry* VQmtIOPluginRegistry::GetWriterEntry(int id) const
{
    return id >= 0 && id < mWriters.GetCount() ? mWriters.GetAt(id) : nullptr;
}

int VQmtIOPluginRegistry::GetReaderFormatCount() const
{
    return mReaders.GetCount();
}

int VQmtIOPluginRegistry::GetWriterFormatCount() const
{
    return mWriters.GetCount();
}

const char* VQmtIOPluginRegistry::GetReaderFormatDescription(int id) const
{
    const ReaderEntry* entry = GetReaderEntry(id);
    return entry != nullptr ? entry->mDescription : nullptr;
}

const char* VQmtIOPluginRegistry::GetReaderFormatExtension(int id) const
{
    const ReaderEntry* entry = GetReaderEntry(id);
    return entry != nullptr ? entry->mExtension : nullptr;
}

const char* VQmtIOPluginRegistry::GetWriterFormatDescription(int id) const
{
    const WriterEntry* entry = GetWriterEntry(id);
    return entry != nullptr ? entry->mDescription : nullptr;
}

const char* VQmtIOPluginRegistry::GetWriterFormatExtension(int id) const
{
    const WriterEntry* entry = GetWriterEntry(id);
    return entry != nullptr ? entry->mExtension : nullptr;
}

const char* const* VQmtIOPluginRegistry::GetWritableVersions(int id) const
{
    const WriterEntry* entry = GetWriterEntry(id);
    return entry != nullptr ? entry->mVersions : nullptr;
}

bool VQmtIOPluginRegistry::ReaderIsQMT(int id) const
{
    const ReaderEntry* entry = GetReaderEntry(id);
    return entry != nullptr && entry->mNative != 0;
}

bool VQmtIOPluginRegistry::WriterIsQMT(int id) const
{
    const WriterEntry* entry = GetWriterEntry(id);
    return entry != nullptr && entry->mNative != 0;
}

// ---- Option tree --------------------------------------------------------------------------

template <class TEntry>
int VQmtIOPluginRegistry::FillAll(const VArrayTemplate<TEntry*>& entries, VQmtIOSettings& settings)
{
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (entries.GetAt(i)->mFill != nullptr)
            entries.GetAt(i)->mFill(settings);
    }
    return entries.GetCount();
}

int VQmtIOPluginRegistry::FillIOSettingsForReadersRegistered(VQmtIOSettings& settings) const
{
    return FillAll(mReaders, settings);
}

int VQmtIOPluginRegistry::FillIOSettingsForWritersRegistered(VQmtIOSettings& settings) const
{
    return FillAll(mWriters, settings);
}
