/*
 * Keeps a table from file extension to converter function, with each function pointer stored as an
 * integer, and runs the matching function on an image file. Reads call the function directly on
 * the caller's file. Writes pass through WriteInto, which has the function write into a private
 * folder, and Convert then places the result under a free name. Cloning relies on the assignment
 * operator to carry the table over.
 */
#include "vqmtio/VQmtImageConverter.h"

#include <cstdint>

#include "base/files/PathFunctions.h"
#include "base/files/VPrivateFolder.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImageConverter)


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
    // A type other than reference or full creates nothing, so it ends here too.
    if (clone == nullptr)
        return nullptr;
    *clone = *this;
    if (container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone);
    return clone;
}

VQmtImageConverter& VQmtImageConverter::operator=(const VQmtImageConverter& other)
{
    // Without this test, Clear would empty the very table about to be copied.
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
    // The first registration wins: to change an extension's function, unregister the old one
    // first.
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
            // One entry goes per call, so a function registered for two extensions needs two
            // calls.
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
    // The function writes where nobody else does; the finished file then
    // takes a free name, and the private folder goes with whatever the
    // function left there.
    const VString directory = folder != nullptr && *folder != 0 ? VString(folder) : ExtractDirectoryFromFilePath(file);
    VPrivateFolder scratch(directory);
    // Work on a copy, so that the caller's name stays unchanged if writing or placing fails.
    VString written = file;
    if (!WriteInto(scratch, written, buffer))
        return false;
    // The function may have chosen its own name for the file.
    const VString name = ExtractFileName(written, true);
    // With folder "out" and a written a.png this asks for out/a.png. An empty directory takes the
    // bare name, because "/a.png" would point at the root.
    const VString placed = scratch.Place(written, directory.IsEmpty() ? name : directory + "/" + name);
    if (placed.IsEmpty())
        return false;
    file = placed;
    return true;
}

bool VQmtImageConverter::WriteInto(const VPrivateFolder& folder, VString& file, ImageConverterBuffer& buffer)
{
    // Looked up again because WriteInto can also be called without Convert.
    const VCharPtrSet::SCharPtrSet* entry = mConverters.FindEqual(ExtractFileExtension(file));
    if (entry == nullptr || entry->mValue == 0)
        return false;
    VString written = folder.PathOf(file);
    if (written.IsEmpty())
        return false;
    const VQmtImageConverterFunction function = reinterpret_cast<VQmtImageConverterFunction>(entry->mValue);
    // An answer of 0 is not enough: the function may change the path, and the result must still
    // lie in the folder.
    if (function(eWrite, written, buffer) != 0 || !folder.Holds(written))
        return false;
    file = written;
    return true;
}

VString VQmtImageConverter::NewFileName(const VString& file, const char* folder)
{
    if (folder == nullptr || *folder == 0)
        return VPrivateFolder::FreeName(file);
    // Only the name part of file is kept; its own directory gives way to folder.
    return VPrivateFolder::FreeName(VString(folder) + "/" + ExtractFileName(file, true));
}
