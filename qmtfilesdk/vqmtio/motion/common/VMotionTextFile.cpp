/*
 * Answers interface queries for a text marker file, with id 0 standing for the marker-file
 * interface too, deletes the object on request and checks expected words.
 */
#include "vqmtio/motion/common/VMotionTextFile.h"

IVObject* VMotionTextFile::IQuery(unsigned long id, int)
{
    if (id == 0 || id == IQmtFileMotionBase::kInterfaceId)
        return static_cast<IQmtFileMotionBase*>(this);
    return nullptr;
}

void VMotionTextFile::Destroy(int)
{
    delete this;
}

bool VMotionTextFile::Expect(const char* text)
{
    VString read;
    return GetString(read) && read.CompareNoCase(text) == 0;
}
