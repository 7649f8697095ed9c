#include "vqmtio/VQmtImageConverter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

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

// The most names NewFileName tries.
const int kMaxNameAttempts = 10000;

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
    if (direction == eWrite) {
        const VString target = NewFileName(file, folder);
        if (target.IsEmpty())
            return false;
        file = target;
    }
    return function(direction, file, buffer) == 0;
}

VString VQmtImageConverter::NewFileName(const VString& file, const char* folder)
{
    const VString name = ExtractFileName(file, true);
    if (name.IsEmpty())
        return VString();
    VString directory = folder != nullptr && *folder != 0 ? VString(folder) : ExtractDirectoryFromFilePath(file);
    if (!directory.IsEmpty())
        directory += "/";
    VString candidate = directory + name;
    if (IsFreeName(candidate))
        return candidate;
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
        if (IsFreeName(candidate))
            return candidate;
    }
    return VString();
}
