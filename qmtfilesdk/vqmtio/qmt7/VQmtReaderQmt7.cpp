/*
 * Forwards the reader interface to the implementation and adds little of its own: it passes on the
 * parse flags before an open, refuses a null document, turns the implementation's notes into
 * warnings after a successful read, and closes a file left open on destruction. Both sides report
 * into the same error object.
 */
#include "vqmtio/qmt7/VQmtReaderQmt7.h"

#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

// mError belongs to the base class, so it is already constructed when the implementation takes its
// reference.
VQmtReaderQmt7::VQmtReaderQmt7(VQmtSdkManager& manager, VQmtImporter* importer)
    : VQmtReader(manager), mImpl(new VQmtReaderQmt7Impl(manager, importer, mError))
{
}

VQmtReaderQmt7::~VQmtReaderQmt7()
{
    // Closing with no file open would record an error, hence the test.
    if (mImpl->IsFileOpen())
        mImpl->FileClose();
}

void VQmtReaderQmt7::GetVersion(int& major, int& minor, int& revision) const
{
    mImpl->GetVersion(major, minor, revision);
}

bool VQmtReaderQmt7::FileOpen(const char* fileName, EFileOpenSpecialFlags flags)
{
    // The flags must be set before the open, because the implementation reads global settings and
    // statistics while it opens the file. The other overloads leave the flags as they stand.
    mImpl->SetParseFlags((flags & eParseForGlobalSettings) != 0, (flags & eParseForStatistics) != 0);
    return FileOpen(fileName);
}

bool VQmtReaderQmt7::FileOpen(const char* fileName)
{
    return mImpl->FileOpen(fileName);
}

bool VQmtReaderQmt7::FileOpen(VFile* file)
{
    return mImpl->FileOpen(file);
}

bool VQmtReaderQmt7::FileClose()
{
    return mImpl->FileClose();
}

bool VQmtReaderQmt7::IsFileOpen()
{
    return mImpl->IsFileOpen();
}

int VQmtReaderQmt7::GetImportMode() const
{
    return mImpl->GetImportMode();
}

bool VQmtReaderQmt7::GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const
{
    return mImpl->GetDefaultRenderResolution(camera, mode, width, height);
}

bool VQmtReaderQmt7::GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit)
{
    return mImpl->GetAxisInfo(axisSystem, systemUnit);
}

bool VQmtReaderQmt7::GetStatistics(VQmtStatistics* statistics)
{
    return mImpl->GetStatistics(statistics);
}

VQmtStreamOptions* VQmtReaderQmt7::GetReadOptions(bool parseMainSection)
{
    return GetReadOptions(nullptr, parseMainSection);
}

VQmtStreamOptions* VQmtReaderQmt7::GetReadOptions(VQmt* stream, bool parseMainSection)
{
    return mImpl->GetReadOptions(stream, parseMainSection);
}

bool VQmtReaderQmt7::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    // The null stream selects the reader's own file, with its password check.
    const bool read = Read(document, options, nullptr);
    if (read) {
        // These warnings are raised only here and only after success; the overload taking a stream
        // adds none.
        AddNonFiniteWarning(mImpl->GetNonFiniteNote());
        if (!mImpl->GetRateWarning().empty())
            Warn(mImpl->GetRateWarning());
    }
    return read;
}

bool VQmtReaderQmt7::Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    // For a caller's stream the implementation skips the password check and the tests for a file
    // cut short.
    return mImpl->Read(document, options, stream);
}
