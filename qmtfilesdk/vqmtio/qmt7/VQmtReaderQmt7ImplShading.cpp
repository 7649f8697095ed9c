// Surface materials, shader implementations, binding tables and binding
// operators on reading, and the dispatch of every shading record.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/MaterialCombinedValues.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include <strings.h>

namespace {

// Each name here has a branch in ReadShadingObject, and the two must change together: a name
// listed without a branch would pass as a shading record and then give an empty object.
const char* const kQmt7ShadingRecords[] = {"Material",  "BindingTable", "BindingOperator", "Texture",
                                           "LayeredTexture", "Thumbnail", "Video"};

} // namespace

bool VQmtReaderQmt7Impl::IsShadingRecord(const VString& recordName)
{
    for (const char* kind : kQmt7ShadingRecords) {
        if (recordName == kind)
            return true;
    }
    return false;
}

// Picks the class by record name; an unknown name gives an empty object. Materials leave the
// common path because their class depends on the shading model too. The cast there gives null when
// the referenced object is no surface material, and the material is then created instead of
// cloned.
VQmtMadeObject<VQmtObject> VQmtReaderQmt7Impl::ReadShadingObject(const VString& recordName, const VString& subType,
                                                                 const VString& name, VQmtObject* referenced)
{
    // The object of the kind, made or cloned, read by the kind's member.
    const auto read = [&](auto made, auto member) -> VQmtMadeObject<VQmtObject> {
        // The member's own answer is dropped: an object that was made is returned whatever its
        // reader reports.
        if (made)
            (this->*member)(*made);
        return made;
    };
    if (recordName == "Material")
        return ReadVQmtSurfaceMaterial(name, subType, dynamic_cast<VQmtSurfaceMaterial*>(referenced));
    if (recordName == "BindingTable")
        return read(CreateOrCloneReference<VQmtBindingTable>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtBindingTable);
    if (recordName == "BindingOperator")
        return read(CreateOrCloneReference<VQmtBindingOperator>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtBindingOperator);
    if (recordName == "LayeredTexture")
        return read(CreateOrCloneReference<VQmtLayeredTexture>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtLayeredTexture);
    if (recordName == "Texture")
        return read(CreateOrCloneReference<VQmtTexture>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtTexture);
    if (recordName == "Thumbnail")
        return read(CreateOrCloneReference<VQmtThumbnail>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtThumbnail);
    if (recordName == "Video")
        return read(CreateOrCloneReference<VQmtVideo>(mManager, name, referenced, mTemplates),
                    &VQmtReaderQmt7Impl::ReadVQmtVideo);
    return {};
}

// Settles the shading model first, since it picks the class, then makes or clones the material and
// fills it from the record. A given sub-type wins over the "ShadingModel" field, which is read
// when the sub-type is null or empty; with neither, the model is "Phong".
VQmtMadeObject<VQmtSurfaceMaterial> VQmtReaderQmt7Impl::ReadVQmtSurfaceMaterial(const char* name, const char* subType,
                                                                                VQmtSurfaceMaterial* referenced)
{
    VQmt* stream = Stream();
    // A record without a version counts as 100, so its combined values are read and converted
    // below.
    const int version = stream->FieldReadI("Version", 100);
    VString model(subType != nullptr ? subType : "");
    if (model.IsEmpty()) {
        const char* read = stream->FieldReadC("ShadingModel", "Phong");
        model = read != nullptr ? read : "Phong";
    }
    VQmtMadeObject<VQmtSurfaceMaterial> material;
    // A clone skips the template merge and the model comparison below, which belong to new
    // materials. When cloning gives nothing, a new material is created after all.
    if (referenced != nullptr) {
        material.Keep(referenced->TypedClone(nullptr, VQmtObject::eReferenceClone));
        if (material) {
            material->SetInitialName(name);
            material->SetName(name);
        }
    }
    if (!material) {
        // Case is ignored, so "phong" and "Phong" give the same class. Another model, say "blinn",
        // gives the plain material class.
        if (strcasecmp(model.Buffer(), "phong") == 0)
            material.Keep(VQmtSurfacePhong::Create(&mManager, name));
        else if (strcasecmp(model.Buffer(), "lambert") == 0)
            material.Keep(VQmtSurfaceLambert::Create(&mManager, name));
        else
            material.Keep(VQmtSurfaceMaterial::Create(&mManager, name));
        if (!material)
            return material;
        // The template goes in before ReadProperties runs, so that the record's own values are
        // applied after it.
        mTemplates.MergeWithTemplate(material.Get());
        // The file writes the model in lower case: a Lambert or Phong
        // material keeps its class's own spelling of the same name.
        VString own;
        material->ShadingModel.Get(&own, eQmtString);
        if (strcasecmp(own.Buffer(), model.Buffer()) != 0)
            material->ShadingModel.Set(model);
    }
    material->MultiLayer.Set(stream->FieldReadI("MultiLayer", 0) != 0);
    // From version 102 on the combined values are computed from the colours
    // and factors, for readers that know only them: they are not kept.
    const bool phong = material->Is(VQmtSurfacePhong::ClassId);
    const bool combined = phong || material->Is(VQmtSurfaceLambert::ClassId);
    // For a Phong of version 102 the combined names are passed over; for one of version 101 they
    // are read like the rest, because the conversion below works from them.
    ReadProperties(material.Get(), [&](const char* property) {
        return combined && version >= 102 && MaterialCombinedValues::IsCombinedValueName(property, phong);
    });
    ReadFlags(material.Get());
    if (combined && version < 102)
        MaterialCombinedValues::ConvertToColorsAndFactors(*material);
    return material;
}

// The version is read but decides nothing here, and the answer is true even for a table without
// entries.
bool VQmtReaderQmt7Impl::ReadVQmtBindingTable(VQmtBindingTable& table)
{
    Stream()->FieldReadI("Version", 100);
    ReadPropertiesAndFlags(&table);
    ShadingRecords::ReadBindingEntries(Stream(), table);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtBindingOperator(VQmtBindingOperator& op)
{
    Stream()->FieldReadI("Version", 100);
    ReadPropertiesAndFlags(&op);
    ShadingRecords::ReadBindingEntries(Stream(), op);
    return true;
}

// Passes on the result of ReadPropertiesAndFlags, where the two binding readers above answer true
// regardless.
bool VQmtReaderQmt7Impl::ReadVQmtImplementation(VQmtImplementation& implementation)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&implementation);
}
