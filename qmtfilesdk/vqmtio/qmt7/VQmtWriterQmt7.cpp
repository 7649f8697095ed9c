/*
 * Forwards file handling and writing to the implementation object and adds what surrounds an
 * export: default options, plug-in events, scene hooks, warnings and the discarding of a failed
 * file. The facade and the implementation share one error object, so a failed FileCreate makes the
 * later Write refuse to start. FileCreate clears that error, Write fills the file, and FileClose
 * completes it. A writer destroyed before FileClose discards what it wrote.
 */
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtEventPostExport.h"
#include "vqmtio/VQmtEventPreExport.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include <cstdio>
#include <string>

namespace {

// An option that is absent or not a boolean is left alone, without an error.
void Qmt7SetBoolOption(VQmtStreamOptions& options, const char* name, bool value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
        option.Set(&value, eQmtBool);
}

} // namespace

// The base class owns mError and is built first, so the reference handed to the implementation is
// valid for the implementation's whole life.
VQmtWriterQmt7::VQmtWriterQmt7(VQmtSdkManager& manager, VQmtExporter* exporter)
    : VQmtWriter(manager), mImpl(new VQmtWriterQmt7Impl(manager, exporter, mError))
{
}

VQmtWriterQmt7::VQmtWriterQmt7(VQmtSdkManager& manager, VQmtExporter* exporter, EExportMode mode)
    : VQmtWriterQmt7(manager, exporter)
{
    SetExportMode(mode);
}

VQmtWriterQmt7::~VQmtWriterQmt7()
{
    // A file never closed was never finished: the target keeps its old one.
    AbandonFile();
}

void VQmtWriterQmt7::SetExportMode(EExportMode mode)
{
    mImpl->SetExportMode(static_cast<int>(mode));
}

// Without this clearing, an error left by an earlier export would make Write refuse the new file.
bool VQmtWriterQmt7::FileCreate(const char* fileName)
{
    mError.ClearLastError();
    return mImpl->FileCreate(fileName);
}

bool VQmtWriterQmt7::FileClose()
{
    return mImpl->FileClose();
}

bool VQmtWriterQmt7::IsFileOpen()
{
    return mImpl->IsFileOpen();
}

VQmtStreamOptions* VQmtWriterQmt7::GetWriteOptions(VQmt*)
{
    return VQmtStreamOptionsQmtWriter::Create(&mManager, "");
}

// The three skipped names become child entries "#0", "#1" and "#2" of "EMBEDDED SKIP"; the
// embedding code collects the values of an option together with those of its descendants.
VQmtStreamOptions* VQmtWriterQmt7::GetWriteOptions()
{
    VQmtStreamOptions* options = GetWriteOptions(nullptr);
    if (options == nullptr)
        return nullptr;
    Qmt7SetBoolOption(*options, "COLLAPSE EXTERNALS", true);
    Qmt7SetBoolOption(*options, "COMPRESS ARRAYS", true);
    Qmt7SetBoolOption(*options, "EMBEDDED", true);
    // The properties whose files are never embedded.
    VQmtProperty skip = options->GetOption("EMBEDDED SKIP");
    if (skip.IsValid()) {
        static const char* const kSkipped[] = {"thumbnail", "DescAbsoluteURL", "DescRelativeURL"};
        for (int i = 0; i < 3; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "#%d", i);
            VQmtProperty entry = VQmtProperty::Create(skip, name, DTString, "");
            const VString value(kSkipped[i]);
            if (entry.IsValid())
                entry.Set(&value, eQmtString);
        }
    }
    return options;
}

bool VQmtWriterQmt7::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterQmt7::PostprocessScene(VQmtScene&)
{
    return false;
}

// A document that is no scene is written too, with the events but without the two scene hooks. The
// hooks' answers are not used.
bool VQmtWriterQmt7::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    // A writer whose file could not be created, or whose last write
    // failed, keeps its error: there is nothing to write into.
    if (mError.GetLastErrorID() >= 0)
        return false;
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    VQmtEventPreExport before(document);
    mManager.EmitPluginsEvent(before);
    if (scene != nullptr)
        PreprocessScene(*scene);
    bool written = false;
    try {
        written = mImpl->Write(document, options, nullptr);
    } catch (...) {
        // Stopped half-way (out of memory): the scene is given back as it was.
        if (scene != nullptr)
            PostprocessScene(*scene);
        throw;
    }
    // Warnings are reported for a failed write as well, and the post-export event follows in both
    // cases; an exception skips both.
    ReportWarnings();
    if (scene != nullptr)
        PostprocessScene(*scene);
    VQmtEventPostExport after(document);
    mManager.EmitPluginsEvent(after);
    // A failed write never replaces an earlier file of that name.
    if (!written)
        AbandonFile();
    return written;
}

void VQmtWriterQmt7::AbandonFile()
{
    mImpl->DiscardFile();
}

// This form sends no events, runs no hooks, reports no warnings and discards nothing on failure. A
// null stream means the writer's own file.
bool VQmtWriterQmt7::Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    return mImpl->Write(document, options, stream);
}

void VQmtWriterQmt7::ReportWarnings()
{
    for (const std::string& text : mImpl->GetWarnings()) {
        AddWarning(text.c_str());
        mMessage += "Warning: ";
        mMessage += text.c_str();
        mMessage += "\n";
    }
}
