// "Material", "Texture", "LayeredTexture", "Video", "Thumbnail",
// "BindingTable" and "BindingOperator" objects.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/MaterialCombinedValues.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace {
// Makes a null field value an empty string before it is used to build a VString.
const char* ShadingText(const char* value)
{
    return value != nullptr ? value : "";
}

} // namespace

// ---- Materials -----------------------------------------------------------------------------------

VQmtMadeObject<VQmtSurfaceMaterial> VQmtReaderQmt6::ReadVQmtSurfaceMaterial(const VString& name, const VString& subType,
                                                                            VQmtSurfaceMaterial* reference)
{
    VQmt* stream = Stream();
    // A missing version counts as 100, which puts the material on the path for files before 102
    // further down.
    const int version = stream->FieldReadI("Version", 100);
    // The subtype from the object record wins; the "ShadingModel" field is read only when that is
    // empty, and "Phong" stands in when the field is missing too.
    const VString model =
        !subType.IsEmpty() ? subType : VString(ShadingText(stream->FieldReadC("ShadingModel", "Phong")));

    VQmtMadeObject<VQmtSurfaceMaterial> material;
    // With a reference the material starts as a reference clone of it, under its own name. If
    // cloning gives nothing, the code below creates one from the model name as if there were no
    // reference.
    if (reference != nullptr) {
        material.Keep(reference->TypedClone(nullptr, VQmtObject::eReferenceClone));
        if (material) {
            material->SetInitialName(name);
            material->SetName(name);
        }
    }
    if (!material) {
        // The model name is compared without regard to case. A name other than these two gives a
        // plain surface material, which still keeps the name in ShadingModel.
        if (strcasecmp(model.Buffer(), "Phong") == 0)
            material.Keep(VQmtSurfacePhong::Create(&mManager, name));
        else if (strcasecmp(model.Buffer(), "Lambert") == 0)
            material.Keep(VQmtSurfaceLambert::Create(&mManager, name));
        else
            material.Keep(VQmtSurfaceMaterial::Create(&mManager, name));
        // The holder is empty here, and that is how the caller learns of the failure.
        if (!material)
            return material;
        // Set only on a newly created material; a clone keeps the model it got from its reference.
        material->ShadingModel.Set(model);
    }
    material->MultiLayer.Set(stream->FieldReadI("MultiLayer", 0) != 0);

    // From version 102 on, the older values are computed from the colours
    // and factors for older readers only: they are not read.
    const bool phong = material->Is(VQmtSurfacePhong::ClassId);
    // Asks the object itself and not the model name, because a clone takes its class from the
    // reference whatever the file's model says.
    const bool older = phong || material->Is(VQmtSurfaceLambert::ClassId);
    // The filter answers true for a property to leave out. At version 102 a combined value of a
    // Phong or Lambert material is skipped; at 101 the filter passes everything, since the
    // conversion below needs those values.
    const auto computed = [&](const char* property) {
        return older && version >= 102 && MaterialCombinedValues::IsCombinedValueName(property, phong);
    };
    if (ReadProperties(material.Get(), stream, true, computed))
        ReadFlags(material.Get(), stream);
    // Must come after the properties are read, as it works on the values they left in the
    // material.
    if (older && version < 102)
        MaterialCombinedValues::ConvertToColorsAndFactors(*material);
    return material;
}

// ---- Textures ------------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtTexture(VQmtTexture& texture)
{
    VQmt* stream = Stream();
    // The property read is passed in as a callback so that ReadTexture can place it among the
    // texture's own fields. Its outcome does not reach the caller, who gets true in each case.
    ShadingRecords::ReadTexture(stream, texture, [&] {
        if (ReadProperties(&texture, stream, true))
            ReadFlags(&texture, stream);
    });
    return true;
}

// ---- Duplicate textures -------------------------------------------------------------------------

void VQmtReaderQmt6::RemoveDuplicateTextures(VQmtScene& scene,
                                             const std::function<void(const std::set<const VQmtObject*>&)>& forget)
{
    // Two parallel lists: the texture at index i of the first is replaced by the one at index i of
    // the second. The same kept texture may stand in the second list several times.
    VArrayTemplate<VQmtTexture*> old;
    VArrayTemplate<VQmtTexture*> replacement;
    for (int i = 0; i < scene.GetTextureCount(); ++i) {
        VQmtTexture* kept = scene.GetTexture(i);
        // Runs from the end down, so a removal shifts only textures that were already compared.
        // For A, B, A, A with i = 0, the ones at 3 and 2 go and B at 1 is still met. The first of
        // equal textures is the one that stays.
        for (int j = scene.GetTextureCount() - 1; kept != nullptr && j > i; --j) {
            VQmtTexture* other = scene.GetTexture(j);
            if (other == nullptr || !(*other == *kept))
                continue;
            // Only taken out of the scene at this point. The object itself lives on until the end
            // of the method, as layer elements and the object map may still point at it.
            scene.RemoveTexture(other);
            old.Add(other);
            replacement.Add(kept);
        }
    }
    if (old.GetCount() == 0)
        return;
    // The elements point at the kept textures before the others go.
    static const int kChannels[] = {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 16, 20, 21, 22, 23};
    // Each geometry is checked for each listed channel; ReplaceTextures passes over the ones that
    // have no texture element there.
    for (int g = 0; g < scene.GetGeometryCount(); ++g) {
        for (int channel : kChannels)
            ReplaceTextures(old, replacement, scene.GetGeometry(g),
                            static_cast<VQmtLayerElement::ELayerElementType>(channel));
    }
    // One pass over the object map for all textures that go.
    const std::set<const VQmtObject*> gone(old.GetArray(), old.GetArray() + old.GetCount());
    // The map drops its entries while the textures still exist. The caller's forget function then
    // gets the same set, so that it can let go of its own pointers before the objects are
    // destroyed.
    mObjectMap.EraseIf([&gone](const VQmtObject* value) { return gone.count(value) > 0; });
    if (forget)
        forget(gone);
    // Comes last, once the elements, the object map and the caller have been dealt with.
    for (int i = 0; i < old.GetCount(); ++i)
        old[i]->Destroy();
}

// Redirects the direct entries of one geometry in one channel from removed textures to the kept
// ones. Entries that are not in the old list stay as they are.
void VQmtReaderQmt6::ReplaceTextures(const VArrayTemplate<VQmtTexture*>& old,
                                     const VArrayTemplate<VQmtTexture*>& replacement, VQmtGeometry* geometry,
                                     VQmtLayerElement::ELayerElementType channel)
{
    if (geometry == nullptr)
        return;
    const int layers = geometry->GetLayerCount(channel);
    for (int i = 0; i < layers; ++i) {
        VQmtLayer* layer = geometry->GetLayer(i, channel);
        // A layer may be missing or may hold no textures for this channel; both end up as a null
        // element and are passed over.
        VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(channel) : nullptr;
        if (element == nullptr || element->GetReferenceMode() == VQmtLayerElement::eIndex)
            continue;
        VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
        for (int d = 0; d < direct.GetCount(); ++d) {
            // The position in the old list is also the position of its replacement. With old {B,
            // C} and replacement {A, A}, an entry C is found at 1 and becomes A; a negative result
            // means the texture was not removed.
            const int found = old.Find(direct.GetAt(d));
            if (found >= 0 && found < replacement.GetCount())
                direct.SetAt(d, replacement[found]);
        }
    }
}

bool VQmtReaderQmt6::ReadVQmtLayeredTexture(VQmtLayeredTexture& texture)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    // Blend modes are fields of the object itself, outside the property block, so they are read
    // even when that block is missing and the method returns false.
    ShadingRecords::ReadBlendModes(stream, texture);
    return ReadProperties(&texture, stream, true) && ReadFlags(&texture, stream);
}

// ---- Videos and thumbnails ----------------------------------------------------------------------

// Version-6 files keep their media in the video records: no section of
// their own to read.
bool VQmtReaderQmt6::ReadMedia(VQmtDocument*, const char*)
{
    return true;
}

bool VQmtReaderQmt6::ReadVQmtVideo(VQmtVideo& video)
{
    VQmt* stream = Stream();
    const bool read = ReadProperties(&video, stream, true) && ReadFlags(&video, stream);
    // Asked after the properties are read. A video that references another video stops here,
    // without reading video fields of its own, and returns the outcome of its properties; for the
    // rest ReadVideo gives the result.
    const VQmtObject* referenced = video.GetReferenceTo();
    if (referenced != nullptr && referenced->Is(VQmtVideo::ClassId))
        return read;
    return ShadingRecords::ReadVideo(stream, mManager, video);
}

bool VQmtReaderQmt6::RestoreEmbeddedImage(VString& fileName, const VString& originalName)
{
    return ShadingRecords::RestoreEmbeddedImage(mManager, fileName, originalName);
}

bool VQmtReaderQmt6::ReadVQmtThumbnail(VQmtThumbnail& thumbnail)
{
    VQmt* stream = Stream();
    // Set from inside the callback, and it stays true if ReadThumbnail never runs it. It must
    // therefore be looked at only after that call, as the return line does.
    bool read = true;
    const bool sized = ShadingRecords::ReadThumbnail(
        stream, thumbnail, [&] { read = ReadProperties(&thumbnail, stream, true) && ReadFlags(&thumbnail, stream); });
    return sized && read;
}

// ---- Implementations and bindings ----------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtImplementation(VQmtImplementation& implementation)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&implementation, Stream(), true);
}

// Shared by binding operators and binding tables. The entries are read even when there is no
// property block; the result speaks for the properties and flags alone.
bool VQmtReaderQmt6::ReadBindingEntries(VQmtBindingTableBase& table)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 100);
    const bool read = ReadProperties(&table, stream, true) && ReadFlags(&table, stream);
    ShadingRecords::ReadBindingEntries(stream, table);
    return read;
}

bool VQmtReaderQmt6::ReadVQmtBindingOperator(VQmtBindingOperator& op)
{
    return ReadBindingEntries(op);
}

bool VQmtReaderQmt6::ReadVQmtBindingTable(VQmtBindingTable& table)
{
    VQmt* stream = Stream();
    // Has to come before the files: it reads the table's properties, among them possibly the two
    // URLs that are replaced at the end.
    const bool read = ReadBindingEntries(table);
    VString absolute;
    VString relative;
    bool extracted = false;
    // The "File" records are opened by index, so the count is taken first; the loop ends early if
    // one of them does not open.
    const int files = stream->FieldGetInstanceCount("File");
    for (int i = 0; i < files; ++i) {
        if (!stream->FieldReadBegin("File", i))
            break;
        if (stream->FieldReadBlockBegin()) {
            VString fileName(ShadingText(stream->FieldReadC("Filename", "")));
            VString relativeName(ShadingText(stream->FieldReadC("RelativeFilename", "")));
            // Only files whose content was extracted are listed. The names are joined with "|" in
            // step, so the n-th absolute name and the n-th relative name belong to the same file:
            // "a" and "b" give "a|b". A file that was not extracted leaves no gap or extra bar.
            if (ShadingRecords::ExtractContent(stream, fileName, relativeName)) {
                absolute = extracted ? absolute + "|" + fileName : fileName;
                relative = extracted ? relative + "|" + relativeName : relativeName;
                extracted = true;
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    // With nothing extracted, both URLs keep the values read from the property block. Otherwise
    // each is overwritten if the table has that property.
    if (extracted) {
        VQmtProperty absoluteUrl = table.FindProperty("DescAbsoluteURL");
        VQmtProperty relativeUrl = table.FindProperty("DescRelativeURL");
        if (absoluteUrl.IsValid())
            absoluteUrl.Set(&absolute, eQmtString);
        if (relativeUrl.IsValid())
            relativeUrl.Set(&relative, eQmtString);
    }
    return read;
}
