#include "vqmtio/VQmtIOPluginRegistry.h"

#include "object/legacy/ModuleLoader.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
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

VQmtIOPluginRegistry::VQmtIOPluginRegistry()
    : mNativeReaderFormat(-1)
    , mNativeWriterFormat(-1)
{
    RegisterInternalIOPlugins();
}

VQmtIOPluginRegistry::~VQmtIOPluginRegistry()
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

void VQmtIOPluginRegistry::RegisterReader(VQmtReaderCreateFunction create, VQmtReaderInfoFunction info,
                                          int& firstId, int& count, VQmtIOSettingsFillFunction fill)
{
    firstId = -1;
    count = 0;
    if (info == nullptr)
        return;
    const char* const* extensions = static_cast<const char* const*>(info(VQmtReader::eInfoExtension, 0));
    const char* const* descriptions = static_cast<const char* const*>(info(VQmtReader::eInfoDescriptions, 0));
    if (extensions == nullptr || extensions[0] == nullptr || descriptions == nullptr)
        return;
    const int base = mReaders.GetCount();
    for (int i = 0; extensions[i] != nullptr; ++i)
    {
        // A description list shorter than the extension list ends the plug-in.
        if (descriptions[i] == nullptr)
            break;
        ReaderEntry* entry = new ReaderEntry();
        entry->mExtension = extensions[i];
        entry->mDescription = descriptions[i];
        entry->mCreate = create;
        entry->mFill = fill;
        entry->mBaseId = base;
        entry->mNative = NativeFlag(info(VQmtReader::eInfoNative, i));
        const int id = mReaders.Add(entry);
        if (firstId == -1)
            firstId = id;
        ++count;
    }
}

void VQmtIOPluginRegistry::RegisterWriter(VQmtWriterCreateFunction create, VQmtWriterInfoFunction info,
                                          int& firstId, int& count, VQmtIOSettingsFillFunction fill)
{
    firstId = -1;
    count = 0;
    if (info == nullptr)
        return;
    const char* const* extensions = static_cast<const char* const*>(info(VQmtWriter::eInfoExtension, 0));
    const char* const* descriptions = static_cast<const char* const*>(info(VQmtWriter::eInfoDescriptions, 0));
    if (extensions == nullptr || extensions[0] == nullptr || descriptions == nullptr)
        return;
    const int base = mWriters.GetCount();
    for (int i = 0; extensions[i] != nullptr; ++i)
    {
        if (descriptions[i] == nullptr)
            break;
        WriterEntry* entry = new WriterEntry();
        entry->mExtension = extensions[i];
        entry->mDescription = descriptions[i];
        entry->mVersions = static_cast<const char* const*>(info(VQmtWriter::eInfoVersions, i));
        entry->mCreate = create;
        entry->mFill = fill;
        entry->mBaseId = base;
        entry->mNative = NativeFlag(info(VQmtWriter::eInfoNative, i));
        const int id = mWriters.Add(entry);
        if (firstId == -1)
            firstId = id;
        ++count;
    }
}

void VQmtIOPluginRegistry::RegisterReader(const char* libraryPath, int& firstId, int& count)
{
    firstId = -1;
    count = 0;
    void* create = LoadPluginFunction(libraryPath, kCreateReaderName);
    void* info = LoadPluginFunction(libraryPath, kInfoReaderName);
    if (create != nullptr && info != nullptr)
    {
        RegisterReader(reinterpret_cast<VQmtReaderCreateFunction>(create),
                       reinterpret_cast<VQmtReaderInfoFunction>(info), firstId, count, nullptr);
    }
    if (count == 0 && IsInPluginFolder(libraryPath))
    {
        std::vector<char> path = MutableText(ResolvedPath(libraryPath));
        Object_LibraryFree(path.data());
    }
}

void VQmtIOPluginRegistry::RegisterWriter(const char* libraryPath, int& firstId, int& count)
{
    firstId = -1;
    count = 0;
    void* create = LoadPluginFunction(libraryPath, kCreateWriterName);
    void* info = LoadPluginFunction(libraryPath, kInfoWriterName);
    if (create != nullptr && info != nullptr)
    {
        RegisterWriter(reinterpret_cast<VQmtWriterCreateFunction>(create),
                       reinterpret_cast<VQmtWriterInfoFunction>(info), firstId, count, nullptr);
    }
    if (count == 0 && IsInPluginFolder(libraryPath))
    {
        std::vector<char> path = MutableText(ResolvedPath(libraryPath));
        Object_LibraryFree(path.data());
    }
}

bool VQmtIOPluginRegistry::AddPluginFolder(const char* folder)
{
    const std::string resolved = ResolvedPath(folder);
    struct stat status;
    if (resolved.empty() || stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    for (int i = 0; i < mPluginFolders.GetCount(); ++i)
    {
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
    for (int i = 0; i < mPluginFolders.GetCount(); ++i)
    {
        if (folder == static_cast<const char*>(*mPluginFolders.GetAt(i)))
            return true;
    }
    return false;
}

void* VQmtIOPluginRegistry::LoadPluginFunction(const char* libraryPath, const char* name) const
{
    if (!IsInPluginFolder(libraryPath))
        return nullptr;
    std::vector<char> path = MutableText(ResolvedPath(libraryPath));
    std::vector<char> function = MutableText(name);
    if (!Object_LibraryLoad(path.data()))
        return nullptr;
    return Object_LibraryGetProcAddress(path.data(), function.data());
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

int VQmtIOPluginRegistry::FindReaderIDByExtension(const char* extension) const
{
    for (int i = 0; i < mReaders.GetCount(); ++i)
    {
        if (SameText(mReaders.GetAt(i)->mExtension, extension))
            return i;
    }
    return -1;
}

int VQmtIOPluginRegistry::FindWriterIDByExtension(const char* extension) const
{
    for (int i = 0; i < mWriters.GetCount(); ++i)
    {
        if (SameText(mWriters.GetAt(i)->mExtension, extension))
            return i;
    }
    return -1;
}

int VQmtIOPluginRegistry::FindReaderIDByDescription(const char* description) const
{
    for (int i = 0; i < mReaders.GetCount(); ++i)
    {
        if (SameText(mReaders.GetAt(i)->mDescription, description))
            return i;
    }
    return -1;
}

int VQmtIOPluginRegistry::FindWriterIDByDescription(const char* description) const
{
    for (int i = 0; i < mWriters.GetCount(); ++i)
    {
        if (SameText(mWriters.GetAt(i)->mDescription, description))
            return i;
    }
    return -1;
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

int VQmtIOPluginRegistry::FillIOSettingsForReadersRegistered(VQmtIOSettings& settings) const
{
    for (int i = 0; i < mReaders.GetCount(); ++i)
    {
        if (mReaders.GetAt(i)->mFill != nullptr)
            mReaders.GetAt(i)->mFill(settings);
    }
    return mReaders.GetCount();
}

int VQmtIOPluginRegistry::FillIOSettingsForWritersRegistered(VQmtIOSettings& settings) const
{
    for (int i = 0; i < mWriters.GetCount(); ++i)
    {
        if (mWriters.GetAt(i)->mFill != nullptr)
            mWriters.GetAt(i)->mFill(settings);
    }
    return mWriters.GetCount();
}
