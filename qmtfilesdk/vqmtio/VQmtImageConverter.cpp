#include "vqmtio/VQmtImageConverter.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImageConverter)

namespace {

// No file, directory or link (dangling or not) has the name.
bool IsFreeName(const VString& path)
{
    struct stat status;
    return lstat(path, &status) != 0 && errno == ENOENT;
}

// What a try of one name gives.
enum ENameTry
{
    eNameTaken, // try the next name
    eNameGot,
    eNameStop // no name will do
};

// Gives the written file the name unless something has it; a rename told
// not to replace serves where hard links are not made.
ENameTry LinkExclusively(const VString& written, const VString& path)
{
    if (link(written, path) == 0)
        return eNameGot;
    if (errno == EEXIST)
        return eNameTaken;
    if (renameat2(AT_FDCWD, written, AT_FDCWD, path, RENAME_NOREPLACE) == 0)
        return eNameGot;
    return errno == EEXIST ? eNameTaken : eNameStop;
}

// Removes the folder and the files in it.
void RemoveFolder(const std::string& folder)
{
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        }
        closedir(listing);
    }
    rmdir(folder.c_str());
}

// The most names NewFileName tries.
const int kMaxNameAttempts = 10000;

// The first name of the sequence (the file's name in folder, then "_1",
// "_2"... before its extension) that the try takes; empty when none.
template <class Try>
VString FirstName(const VString& file, const char* folder, Try take)
{
    const VString name = ExtractFileName(file, true);
    if (name.IsEmpty())
        return VString();
    VString directory = folder != nullptr && *folder != 0 ? VString(folder) : ExtractDirectoryFromFilePath(file);
    if (!directory.IsEmpty())
        directory += "/";
    VString candidate = directory + name;
    ENameTry result = take(candidate);
    if (result != eNameTaken)
        return result == eNameGot ? candidate : VString();
    const VString stem = ExtractFileName(file, false);
    const VString extension = ExtractFileExtension(file);
    for (int i = 1; i < kMaxNameAttempts; ++i) {
        candidate = directory + stem;
        candidate += "_";
        candidate += i;
        if (!extension.IsEmpty()) {
            candidate += ".";
            candidate += extension;
        }
        result = take(candidate);
        if (result != eNameTaken)
            return result == eNameGot ? candidate : VString();
    }
    return VString();
}

} // namespace

VQmtImageConverter::VQmtImageConverter(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mConverters(20)
{
}

VQmtImageConverter::~VQmtImageConverter() {}

int VQmtImageConverter::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtImageConverter::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtImageConverter* clone = nullptr;
    if (type == eReferenceClone)
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
    else if (type == eFullClone)
        clone = Create(GetQmtSdkManager(), GetName());
    if (clone == nullptr)
        return nullptr;
    *clone = *this;
    if (container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone);
    return clone;
}

VQmtImageConverter& VQmtImageConverter::operator=(const VQmtImageConverter& other)
{
    if (&other == this)
        return *this;
    mConverters.Clear();
    VCharPtrSet& entries = const_cast<VCharPtrSet&>(other.mConverters);
    for (int i = 0; i < entries.GetCount(); ++i) {
        const char* key = nullptr;
        const uintptr_t value = entries.GetFromIndex(i, &key);
        mConverters.Add(key, value);
    }
    return *this;
}

void VQmtImageConverter::RegisterConverterFunction(VString extension, VQmtImageConverterFunction function)
{
    if (function == nullptr || mConverters.FindEqual(extension) != nullptr)
        return;
    mConverters.Add(extension, reinterpret_cast<uintptr_t>(function));
}

void VQmtImageConverter::UnregisterConverterFunction(VQmtImageConverterFunction function)
{
    if (function == nullptr)
        return;
    for (int i = 0; i < mConverters.GetCount(); ++i) {
        if (mConverters.GetFromIndex(i) == reinterpret_cast<uintptr_t>(function)) {
            mConverters.RemoveFromIndex(i);
            return;
        }
    }
}

bool VQmtImageConverter::Convert(int direction, VString& file, ImageConverterBuffer& buffer, const char* folder)
{
    const VString extension = ExtractFileExtension(file);
    const VCharPtrSet::SCharPtrSet* entry = mConverters.FindEqual(extension);
    if (entry == nullptr || entry->mValue == 0)
        return false;
    const VQmtImageConverterFunction function = reinterpret_cast<VQmtImageConverterFunction>(entry->mValue);
    if (direction != eWrite)
        return function(direction, file, buffer) == 0;
    // The function writes where nobody else does; the finished file is
    // linked under a free name, and the private folder goes with whatever
    // the function left there.
    const VString directory = folder != nullptr && *folder != 0 ? VString(folder) : ExtractDirectoryFromFilePath(file);
    std::string scratch = (directory.IsEmpty() ? std::string(".") : std::string(directory.Buffer())) + "/.qmtimageXXXXXX";
    if (mkdtemp(&scratch[0]) == nullptr)
        return false;
    VString written = VString(scratch.c_str()) + "/" + ExtractFileName(file, true);
    VString placed;
    if (function(direction, written, buffer) == 0 && !written.IsEmpty()) {
        // The function may have chosen its own name for the file.
        const VString name = ExtractFileName(written, true);
        placed = LinkUnderNewFileName(written, directory.IsEmpty() ? name : directory + "/" + name, nullptr);
    }
    RemoveFolder(scratch);
    if (placed.IsEmpty())
        return false;
    file = placed;
    return true;
}

VString VQmtImageConverter::NewFileName(const VString& file, const char* folder)
{
    return FirstName(file, folder, [](const VString& path) { return IsFreeName(path) ? eNameGot : eNameTaken; });
}

VString VQmtImageConverter::LinkUnderNewFileName(const VString& written, const VString& file, const char* folder)
{
    return FirstName(file, folder, [&written](const VString& path) { return LinkExclusively(written, path); });
}
