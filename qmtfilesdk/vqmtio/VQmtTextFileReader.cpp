/*
 * Opens and closes the C stream that text format readers share and checks the document they read
 * into. FileOpen drops the state of an earlier file first, so after a failure no stream, path or
 * stamp is left over.
 */
#include "vqmtio/VQmtTextFileReader.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"

VQmtTextFileReader::VQmtTextFileReader(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtTextFileReader::~VQmtTextFileReader()
{
    if (mFile != nullptr)
        std::fclose(mFile);
}

bool VQmtTextFileReader::FileOpen(const char* fileName)
{
    // Not FileClose: the name may be the temporary copy that the base's
    // FileOpen(VFile*) just made for this reader.
    if (mFile != nullptr)
        std::fclose(mFile);
    mFile = nullptr;
    mFilePath.clear();
    mOpenStamp = VFileStamp();
    if (fileName != nullptr)
        mFile = std::fopen(fileName, "rb");
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // Safe for a null name, as a null never gets past the check above.
    mFilePath = fileName;
    mOpenStamp.Take(fileno(mFile));
    return true;
}

bool VQmtTextFileReader::FileClose()
{
    bool closed = true;
    if (mFile != nullptr)
        closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    mFilePath.clear();
    // Comes after the close, since Windows by default does not remove a file that is still open.
    RemoveTemporaryCopy();
    return closed;
}

bool VQmtTextFileReader::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtScene* VQmtTextFileReader::SceneToRead(VQmtDocument* document)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return nullptr;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return nullptr;
    }
    return scene;
}
