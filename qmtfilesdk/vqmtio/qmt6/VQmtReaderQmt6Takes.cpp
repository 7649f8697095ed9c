// Reading the "Takes" section: the take descriptions for the reader's
// options, then, through the reader that version-7 files share, the
// animation of every selected take. A take's "FileName" is never opened, so
// the animation always comes from the file being read.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "object/VQmtTakeInfo.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <cstddef>
#include <memory>

// ---- Take descriptions ---------------------------------------------------------------------

void VQmtReaderQmt6::ReadTakeOptions(VQmtStreamOptionsQmtReader& options)
{
    VQmtFileSummaryInfo& summary = options.GetSummaryInfo();
    summary.ClearTakeInfo();
    VString current;
    // Fetched before parsing, since the caller's option is written only at the end, once it is
    // known whether the file's current take exists.
    VQmtProperty currentOption = options.GetOption("CURRENT TAKE NAME");
    VQmt* stream = Stream();
    bool found = false;
    if (stream->FieldReadBegin("Takes")) {
        if (stream->FieldReadBlockBegin()) {
            current = stream->FieldReadC("Current", "");
            const int count = stream->FieldGetInstanceCount("Take");
            for (int i = 0; i < count; ++i) {
                // A take that cannot be opened ends the loop; the takes read so far stay in the
                // summary.
                if (!stream->FieldReadBegin("Take", i))
                    break;
                const char* name = stream->FieldReadC();
                // Held until the summary takes it: a read that fails
                // part-way gives it back.
                std::unique_ptr<VQmtTakeInfo> owned(new VQmtTakeInfo());
                VQmtTakeInfo* info = owned.get();
                // A take without a name gets an empty one and still counts as a take.
                info->mName = name != nullptr ? name : "";
                if (stream->FieldReadBlockBegin()) {
                    info->mDescription = stream->FieldReadC("Comments", "");
                    if (stream->FieldReadBegin("LocalTime")) {
                        info->mLocalTimeSpan = stream->FieldReadTS();
                        // Only "LocalTime" sets this flag; a take that has just a "ReferenceTime"
                        // leaves it as constructed.
                        info->mSpansGiven = true;
                        stream->FieldReadEnd();
                    }
                    if (stream->FieldReadBegin("ReferenceTime")) {
                        info->mReferenceTimeSpan = stream->FieldReadTS();
                        stream->FieldReadEnd();
                    }
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
                info->mImportName = info->mName;
                // With "Current" as "Walk" and takes "Run" and "Walk", the second pass sets found,
                // and later takes cannot clear it.
                found = found || info->mName == current;
                summary.AddTakeInfo(owned.release());
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    // A "Current" that names no listed take gives way to the first one: "Jump" with takes "Run"
    // and "Walk" becomes "Run". With no takes at all the name becomes empty.
    if (!found)
        current = summary.GetTakeInfoCount() > 0 ? summary.GetTakeInfo(0)->mName : VString("");
    if (currentOption.IsValid())
        currentOption.Set(&current, eQmtString);
}

// ---- Animation -------------------------------------------------------------------------------

TakesSectionReader VQmtReaderQmt6::TakesReader()
{
    // The shared reader gets this reader's ways of finding an object by name and of reading a
    // thumbnail. Both callbacks capture this, so the result must not outlive the reader.
    return TakesSectionReader(
        mManager,
        [this](VQmt& stream, VString& name) {
            const char* text = stream.FieldReadC();
            name = text != nullptr ? text : "";
            return FindObject(name.Buffer());
        },
        [this]() { return ReadThumbnail(); }, GetOptionBool("MERGE LAYER AND TIMEWARP", false));
}

// A null document or one that is not a scene has no animation to read, which counts as success.
// For a scene, the shared section reader calls back into ReadTakeAnimation with a take's
// description.
bool VQmtReaderQmt6::ReadDocumentAnimation(VQmtDocument* document)
{
    if (document == nullptr || !document->Is(VQmtScene::ClassId))
        return true;
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    return TakesSectionReader::ReadSection(
        *stream, *static_cast<VQmtScene*>(document), mOptions->GetSummaryInfo(), GetOptionString("CURRENT TAKE NAME"),
        [this](VQmtScene& scene, VQmtTakeInfo& info) { return ReadTakeAnimation(scene, info); });
}

bool VQmtReaderQmt6::ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    // The time shift works on the animation just read, so a failed read returns before it.
    if (!TakesReader().ReadNodeAnimation(*Stream(), scene, info))
        return false;
    return TakesSectionReader::TimeShiftNodeAnimation(scene, info);
}

// Returns a thumbnail that the caller then owns, or null when the field is absent, has no block,
// or has an encoding or size that is not accepted.
VQmtThumbnail* VQmtReaderQmt6::ReadThumbnail()
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("Thumbnail"))
        return nullptr;
    // Held until it is returned whole; one that is not goes.
    VQmtMadeObject<VQmtThumbnail> thumbnail;
    bool valid = false;
    if (stream->FieldReadBlockBegin()) {
        thumbnail.Keep(VQmtThumbnail::Create(&mManager, ""));
        stream->FieldReadI("Version", 100);
        const int format = stream->FieldReadI("Format", 0);
        // Format 0 means 24-bit RGB; every other number is taken as 32-bit RGBA.
        thumbnail->SetDataFormat(format == 0 ? VQmtThumbnail::eRGB_24 : VQmtThumbnail::eRGBA_32);
        const int size = stream->FieldReadI("Size", 0);
        // The number is checked before the cast to the enumeration. An unknown size becomes
        // eNotSet, which skips the image below and makes the result null.
        const bool known =
            size == VQmtThumbnail::e64x64 || size == VQmtThumbnail::e128x128 || size == VQmtThumbnail::eCustomSize;
        thumbnail->SetSize(known ? static_cast<VQmtThumbnail::EImageSize>(size) : VQmtThumbnail::eNotSet);
        if (stream->FieldReadI("ImageEncoding", 0) == 0 && thumbnail->GetSize() != VQmtThumbnail::eNotSet) {
            unsigned char* image = thumbnail->GetThumbnailImage();
            // Without an image buffer the byte count is 0, so the copy loop does not run.
            const size_t bytes = image != nullptr ? thumbnail->GetSizeInBytes() : 0;
            if (stream->FieldReadBegin("ImageData")) {
                // A negative count is raised to 0 first; cast directly to size_t it would become a
                // huge number.
                const size_t stored = static_cast<size_t>(std::max(0, stream->FieldReadGetCount()));
                // Bounded by both the buffer and the file: with 12288 bytes of buffer and 12000
                // stored values, 12000 are copied; with 20000 stored, the copy stops at 12288.
                for (size_t i = 0; i < bytes && i < stored; ++i)
                    image[i] = static_cast<unsigned char>(stream->FieldReadI() & 0xFF);
                stream->FieldReadEnd();
            }
            valid = true;
        }
        ReadPropertiesAndFlags(thumbnail.Get(), stream, true);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    // Release hands the object over; otherwise the holder disposes of it on return.
    return valid ? thumbnail.Release() : nullptr;
}

void VQmtReaderQmt6::ReadVQmtNodeAnimationSettings(VQmtNode& node)
{
    VQmt* stream = Stream();
    // A node without "MultiLayer" reads as 1, so it is set to multi-layer.
    node.SetMultiLayer(stream->FieldReadI("MultiLayer", 1) != 0);
    const int mode = stream->FieldReadI("MultiTake", VQmtNode::eOldMultiTake);
    // A mode outside the enumeration's range is ignored and the node keeps the one it has.
    if (mode >= VQmtNode::eOldMultiTake && mode <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(mode));
}
