/*
 * Keeps one text file open on behalf of a derived reader and checks the arguments a read begins
 * with. The pointer to the file object is itself the open state: FileOpen leaves it set only after
 * a successful open, and FileClose deletes and clears it. Failures are recorded in mError and
 * signalled by the return value.
 */
#include "vqmtio/motion/common/VQmtReaderTextMotion.h"

#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VTextFile.h"

VQmtReaderTextMotion::VQmtReaderTextMotion(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReaderTextMotion::~VQmtReaderTextMotion()
{
    // Not FileClose, which would record an error when nothing is open; deleting null does nothing.
    delete mFileObject;
}

bool VQmtReaderTextMotion::FileOpen(const char* fileName)
{
    if (mFileObject != nullptr)
        FileClose();
    mFileObject = CreateFileObject();
    // A null name takes the same path as a failed open, so the object just created is freed by
    // FileClose.
    if (fileName == nullptr || !mFileObject->Open(fileName, "r")) {
        FileClose();
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtReaderTextMotion::FileClose()
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFileObject;
    mFileObject = nullptr;
    mFileName = "";
    return true;
}

bool VQmtReaderTextMotion::IsFileOpen()
{
    return mFileObject != nullptr;
}

bool VQmtReaderTextMotion::Corrupted(const VString& reason)
{
    if (reason.GetLen() == 0)
        mError.SetLastErrorID(eFileCorrupted);
    else
        mError.SetLastError(eFileCorrupted, (VString("File is corrupted: ") + reason).Buffer());
    return false;
}

VQmtStreamOptionsMotionReader* VQmtReaderTextMotion::BeginRead(VQmtDocument* document, VQmtStreamOptions* options,
                                                               VQmtScene*& scene)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return nullptr;
    }
    // The scene is handed back before the later checks, so it can be set although null is
    // returned: callers must go by the return value.
    scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return nullptr;
    }
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* motion = dynamic_cast<VQmtStreamOptionsMotionReader*>(options);
    if (motion == nullptr)
        mError.SetLastErrorID(eStreamOptionsNotSet);
    return motion;
}
