/*
 * Puts a thin front on the implementation object behind mImpl: the short methods read or set one
 * of its fields or hand the call on to it, so the state lives there and not in VQmt. The path
 * methods work from two of its strings, mFullName for the folder named after the file and mFolder
 * for resolving other names. Those that return const char* all store their answer in the one
 * string mResult. A caller must therefore copy such a result before asking for another path, since
 * the next call replaces the text.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

using namespace VQmtFormat;

// ---------------------------------------------------------------------------
// Construction

VQmt::VQmt() : mImpl(new VQmtImpl()) {}

// A file still open is closed (a file being written replaces its target);
// when memory runs out doing so, it is given up instead, the target keeping
// its old file, as nothing may leave a destructor.
VQmt::~VQmt()
{
    try {
        ProjectClose(nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        ProjectClear();
    }
    delete mImpl;
}

// ---------------------------------------------------------------------------
// Queries and settings

bool VQmt::IsBinary() const
{
    return mImpl->mBinary;
}
bool VQmt::IsEncrypted() const
{
    return mImpl->mEncrypted;
}
bool VQmt::IsEmbedded() const
{
    return mImpl->mEmbedded;
}
void VQmt::SetEmbedded(bool embedded)
{
    mImpl->mEmbedded = embedded;
}
int VQmt::GetFileVersionNumber() const
{
    return mImpl->mFileVersion;
}
bool VQmt::IsBeforeVersion6() const
{
    return mImpl->mBeforeVersion6;
}
void VQmt::SetIsBeforeVersion6(bool before)
{
    mImpl->mBeforeVersion6 = before;
}
bool VQmt::GetHaveLoadedEmbededFile() const
{
    return mImpl->mHaveLoadedEmbeddedFile;
}
bool VQmt::Qmt7Support() const
{
    return mImpl->mQmt7Support;
}

// The line width changes together with the switch, so both have to be set through here; setting
// mQmt7Support alone would leave lines at the other format's width.
void VQmt::Qmt7Support(bool support)
{
    mImpl->mQmt7Support = support;
    mImpl->mLineWidth = support ? VQmtImpl::kAsciiWidth7 : VQmtImpl::kAsciiWidth;
}

// Reports the effective setting, not the stored one: after CompressArrays(true) this still returns
// false until Qmt7Support(true) is called. The stored wish survives the switch going off and on,
// so the two setters may be called in either order.
bool VQmt::CompressArrays() const
{
    return mImpl->mQmt7Support && mImpl->mCompressArrays;
}
void VQmt::CompressArrays(bool compress)
{
    mImpl->mCompressArrays = compress;
}
int VQmt::CompressMinimumSize() const
{
    return mImpl->mCompressMinimumSize;
}
void VQmt::CompressMinimumSize(int bytes)
{
    mImpl->mCompressMinimumSize = bytes;
}
int VQmt::CompressLevel() const
{
    return mImpl->mCompressLevel;
}
void VQmt::CompressLevel(int level)
{
    mImpl->mCompressLevel = level;
}

// The binary test comes first, so Qmt7Support affects the limit for ASCII files only. For binary
// files the limit is the largest 32-bit signed int, in effect none.
int VQmt::GetFieldRMaxChunkSize() const
{
    if (mImpl->mBinary)
        return 2147483647;
    return mImpl->mQmt7Support ? VQmtImpl::kMaxRawAscii7 : VQmtImpl::kMaxRawAscii;
}

int VQmt::ProjectGetCurrentSection() const
{
    return mImpl->mCurrentSection;
}
int VQmt::ProjectGetCurrentSectionMode() const
{
    return mImpl->mSectionMode;
}
VError& VQmt::GetError()
{
    return mImpl->mError;
}
int VQmt::GetLastErrorID() const
{
    return mImpl->mError.GetLastErrorID();
}

bool VQmt::FieldReadValueBytes(FieldValueBytes& bytes) const
{
    return mImpl->FieldReadValueBytes(bytes);
}

bool VQmt::FieldReadBeginAgain(int instance)
{
    return mImpl->FieldReadBeginAgain(instance);
}

bool VQmt::FieldKeepBlock(VQmtKeptBlock& kept)
{
    return mImpl->FieldKeepBlock(kept);
}

bool VQmt::FieldReadBlockIsKept(const VQmtKeptBlock& kept)
{
    return mImpl->FieldReadBlockIsKept(kept);
}

void VQmt::FieldReadBlockPass()
{
    mImpl->FieldReadBlockPass();
}

void VQmt::FieldReadBlockHold()
{
    mImpl->FieldReadBlockHold();
}

long VQmt::GetNonFiniteCount() const
{
    return mImpl->mNonFinite;
}
const char* VQmt::GetLastErrorString() const
{
    return mImpl->mError.GetLastErrorString();
}

// Without a base layer the size is set to 0 as well, so the caller never reads an uninitialised
// count beside the null pointer.
void* VQmt::GetMemoryFileInfo(unsigned long& size)
{
    if (!mImpl->BaseLayer()) {
        size = 0;
        return nullptr;
    }
    return mImpl->BaseLayer()->GetMemoryFileInfo(size);
}

const char* VQmt::GetFilename() const
{
    return mImpl->mFileName;
}
const IQmtXRefProjects* VQmt::ProjectGetXRefManager() const
{
    return mImpl->mXRefManager;
}
// Keeps the pointer alone and makes no copy, so the manager has to outlive its use here.
void VQmt::ProjectSetXRefManager(const IQmtXRefProjects* manager)
{
    mImpl->mXRefManager = manager;
}

void VQmt::SetCreationTime(VString text)
{
    kLocalTime& time = mImpl->mCreationTime;
    int values[7] = {};
    // sscanf stops at the first part that does not match, and the parts not reached keep their 0:
    // "2024-3-5 10:30" gives hour 10, minute 30, second 0 and millisecond 0. Text that does not
    // start with a number, or is empty, leaves the stored time as it was.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3], &values[4],
                    &values[5], &values[6]) < 1)
        return;
    time.mYear = values[0];
    time.mMonth = values[1];
    time.mDay = values[2];
    time.mHour = values[3];
    time.mMinute = values[4];
    time.mSecond = values[5];
    time.mMillisecond = values[6];
}

// Splits a decimal-coded number into thousands, hundreds and the last two digits: 7415 gives major
// 7, minor 4, revision 15. The minor part is thus a single digit.
void VQmt::ProjectConvertVersionNumber(int version, int& major, int& minor, int& revision)
{
    major = version / 1000;
    minor = (version % 1000) / 100;
    revision = version % 100;
}

// ---------------------------------------------------------------------------
// Paths

const char* VQmt::GetDirectory(bool create, const char* extension)
{
    VQmtImpl& d = *mImpl;
    if (d.mFullName.IsEmpty()) {
        // A file without a name (a memory block) has no folders beside it.
        d.mResult = "";
        return d.mResult;
    }
    // The folder sits beside the file and shares its base name: with ".qmp", /data/run.qmt leads
    // to /data/run.qmp/.
    const VString folder = WithSlash(ChangeFileExtension(d.mFullName, extension));
    if (VDirectoryExist(folder)) {
        d.mResult = folder;
        return d.mResult;
    }
    // An empty string, not null, tells the caller that the folder does not exist and was not asked
    // for.
    if (!create) {
        d.mResult = "";
        return d.mResult;
    }
    VDir dir;
    if (!dir.Create(folder))
        d.SetError(eDirectoryNotCreated, Format("Unable to create directory %s", folder).c_str());
    // The name is returned even when creation failed; only the recorded eDirectoryNotCreated error
    // tells the two cases apart.
    d.mResult = folder;
    return d.mResult;
}

const char* VQmt::GetDataDirectory(bool create)
{
    return GetDirectory(create, ".qmp");
}

const char* VQmt::GetRelativePath(const char* path)
{
    VQmtImpl& d = *mImpl;
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    // With no folder known, the path is taken relative to the current directory.
    d.mResult = ::GetRelativePath(WithSlash(d.mFolder.IsEmpty() ? VGetCurrentDirectory() : d.mFolder), path);
    return d.mResult;
}

const char* VQmt::GetRelativeFilePath(const char* path)
{
    VQmtImpl& d = *mImpl;
    d.mResult = ::GetRelativeFilePath(WithSlash(d.mFolder.IsEmpty() ? VGetCurrentDirectory() : d.mFolder), path);
    return d.mResult;
}

const char* VQmt::GetFullPath(const char* path)
{
    VQmtImpl& d = *mImpl;
    d.mResult = MakeFullPath(d.mFolder, path);
    return d.mResult;
}

const char* VQmt::GetFullFilePath(const char* path)
{
    return GetFullPath(path);
}

VString VQmt::FindFile(const char* fileName, const char* relativeFileName, bool fileNameFromCurrentFolder)
{
    // A file opened by a relative name lies in the current folder.
    const VString folder = VFullPath(mImpl->mFolder);
    // The flag changes only the folder paired with fileName; relativeFileName is always paired
    // with the file's own folder. The result is returned by value, so it leaves mResult untouched.
    return VFindFile(fileName, fileNameFromCurrentFolder ? VGetCurrentDirectory() : folder, relativeFileName, folder);
}
