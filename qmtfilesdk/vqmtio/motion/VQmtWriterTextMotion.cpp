/*
 * Holds the steps shared by writers that export through a text file object. FileCreate gets the
 * object from the derived class through CreateFileObject and opens it. A derived Write calls
 * BeginWrite for the common checks, the root and the typed options, writes its content, and ends
 * with FinishFile, which closes the file and turns a failure into the last error. Closing does not
 * delete the object; that is left to FileClose, a further FileCreate or the destructor.
 */
#include "vqmtio/motion/VQmtWriterTextMotion.h"

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VTextFile.h"

VQmtWriterTextMotion::VQmtWriterTextMotion(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterTextMotion::~VQmtWriterTextMotion()
{
    delete mFileObject;
}

bool VQmtWriterTextMotion::FileCreate(const char* fileName)
{
    if (mFileObject != nullptr)
        FileClose();
    mFileObject = CreateFileObject();
    if (fileName == nullptr || !mFileObject->Open(fileName, "w")) {
        const std::string reason = mFileObject->GetWriteError();
        // With a reason the message reads like: Cannot open file "a.asf" for writing: reason.
        // Without one it ends in a full stop after "writing".
        VString text = VString("Cannot open file \"") + (fileName != nullptr ? fileName : "") +
                       (reason.empty() ? "\" for writing." : ("\" for writing: " + reason).c_str());
        mError.SetLastError(eFileNotOpened, text.Buffer());
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtWriterTextMotion::FileClose()
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFileObject;
    mFileObject = nullptr;
    return true;
}

bool VQmtWriterTextMotion::IsFileOpen()
{
    // This tells whether a file object exists, not whether its stream is open, so it stays true
    // after FinishFile until FileClose is called.
    return mFileObject != nullptr;
}

VQmtStreamOptions* VQmtWriterTextMotion::GetWriteOptions()
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr) {
        VMotionOptions::SetBool(*options, "TRANSLATION", false);
        VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
        VMotionOptions::SetBool(*options, "REQUIRE SINGLE ROOT NODE", true);
        VMotionOptions::SetBool(*options, "FRAME RATE USED", true);
        VMotionOptions::SetBool(*options, "FRAME RANGE", false);
    }
    return options;
}

bool VQmtWriterTextMotion::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterTextMotion::PostprocessScene(VQmtScene&)
{
    return false;
}

// Returns the options as motion writer options, or null with the last error set. The first check
// that fails decides the error, and root is non-null just when the result is.
VQmtStreamOptionsMotionWriter* VQmtWriterTextMotion::BeginWrite(VQmtDocument* document, VQmtStreamOptions* options,
                                                                const char* noRoot, VQmtNode*& root)
{
    root = nullptr;
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return nullptr;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return nullptr;
    }
    // An object whose file was already closed by FinishFile is refused here, so a second write
    // needs a new FileCreate.
    if (mFileObject == nullptr || !mFileObject->IsOpen()) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    root = FindRootNode(*scene);
    if (root == nullptr) {
        // The caller supplies this text, so that each format can word its own demand for a root.
        mError.SetLastError(eFileNotCreated, noRoot);
        return nullptr;
    }
    VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options);
    if (motion == nullptr) {
        // The root was already found, so it is cleared again to keep it in step with the null
        // result.
        root = nullptr;
        mError.SetLastErrorID(eStreamOptionsNotSet);
    }
    return motion;
}

bool VQmtWriterTextMotion::FinishFile()
{
    // Errors from earlier writes can surface here, so a derived Write must not report success
    // before this returns true.
    if (mFileObject->Close())
        return true;
    const char* reason = mFileObject->GetWriteError();
    VString text("File not created: ");
    // The file's own reason wins; a null or empty one is replaced by a general text with the file
    // name. The temporary behind that text lives until the statement ends.
    text += reason != nullptr && reason[0] != '\0' ? reason : (VString("could not write \"") + mFileName + "\"").Buffer();
    mError.SetLastError(eFileNotCreated, text.Buffer());
    return false;
}
