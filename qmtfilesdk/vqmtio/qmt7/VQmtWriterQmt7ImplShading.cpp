// The records of surface materials, shader implementations, binding tables
// and binding operators.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/MaterialCombinedValues.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include <cctype>
#include <string>

namespace {

VString Qmt7LowerCase(const VString& text)
{
    // A null buffer becomes an empty text, as std::string cannot be built from a null pointer.
    std::string lower(text.Buffer() != nullptr ? text.Buffer() : "");
    // std::tolower is defined for values of unsigned char, so a character with a negative value
    // has to be converted first. "Phong" becomes "phong".
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return VString(lower.c_str());
}

} // namespace

// Writes the shading objects kind by kind, in the order materials, implementations, binding
// tables, binding operators, textures, thumbnails, videos. The results of the single records are
// not passed on: false means a null document and nothing else.
bool VQmtWriterQmt7Impl::WriteShadingObjects(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    // Hidden objects get no record. The test is applied to each kind here except the videos, which
    // WriteVideos handles itself.
    const auto visible = [](VQmtObject* object) { return !object->GetObjectFlags(VQmtObject::eHidden); };
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtSurfaceMaterial::ClassId)) {
        if (visible(object))
            WriteQmtObject(*static_cast<VQmtSurfaceMaterial*>(object));
    }
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtImplementation::ClassId)) {
        if (visible(object))
            WriteQmtObject(*static_cast<VQmtImplementation*>(object));
    }
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtBindingTable::ClassId)) {
        if (visible(object))
            WriteQmtObject(*static_cast<VQmtBindingTable*>(object));
    }
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtBindingOperator::ClassId)) {
        if (visible(object))
            WriteQmtObject(*static_cast<VQmtBindingOperator*>(object));
    }
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtTexture::ClassId)) {
        if (!visible(object))
            continue;
        // The static type of the argument picks the overload, so a layered texture has to be
        // recognised before the cast; as a plain VQmtTexture it would go to the other one.
        if (object->Is(VQmtLayeredTexture::ClassId))
            WriteQmtObject(*static_cast<VQmtLayeredTexture*>(object));
        else
            WriteQmtObject(*static_cast<VQmtTexture*>(object));
    }
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtThumbnail::ClassId)) {
        if (visible(object))
            WriteQmtObject(*static_cast<VQmtThumbnail*>(object));
    }
    WriteVideos(document);
    return true;
}

// Writes version, shading model, layer flag, properties and flags. The result of WriteObjectRecord
// is not used, so a reference without a name does not turn into a failure here.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtSurfaceMaterial& material)
{
    const VString type = material.GetTypeName();
    // A material is given its block even when its header reports a
    // reference the file does not name.
    WriteObjectRecord(&material, "Material", type.Buffer(), [&]() {
        VQmt* file = File();
        file->FieldWriteI("Version", 102);
        // Null both for a material without a reference and for a reference that is not a surface
        // material; in either case there is nothing to compare with and both fields below are
        // written.
        const VQmtSurfaceMaterial* referenced = dynamic_cast<const VQmtSurfaceMaterial*>(material.GetReferenceTo());
        // When the referenced material has the same value the field is left out, in line with the
        // property block, which skips what the referenced object already holds.
        if (referenced == nullptr || !referenced->ShadingModel.CompareValue(material.ShadingModel)) {
            VString model;
            material.ShadingModel.Get(&model, eQmtString);
            file->FieldWriteC("ShadingModel", Qmt7LowerCase(model));
        }
        if (referenced == nullptr || !referenced->MultiLayer.CompareValue(material.MultiLayer)) {
            bool multiLayer = false;
            material.MultiLayer.Get(&multiLayer, eQmtBool);
            file->FieldWriteI("MultiLayer", multiLayer ? 1 : 0);
        }
        // The combined values are computed on an object of their own: the
        // material itself is not changed by the write.
        const VQmtMadeObject<VQmtObject> combined = MaterialCombinedValues::MakeHolder(mManager, material);
        // The holder goes in as the extra object: a top-level property of the material that the
        // holder has too is skipped there and written from the holder, so it appears once. The
        // holder has to live until this call returns.
        WriteVQmtObjectProperties(&material, combined.Get());
        WriteVQmtObjectFlags(&material);
    });
    return true;
}

// Unlike the material's record, this one passes the result of WriteObjectRecord on to its caller.
// What the properties and flags return inside the block is not looked at.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtImplementation& implementation)
{
    const VString type = implementation.GetTypeName();
    return WriteObjectRecord(&implementation, "Implementation", type.Buffer(), [&]() {
        File()->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(&implementation);
    });
}

// The entries of the table follow its properties and flags inside the same block.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtBindingTable& table)
{
    const VString type = table.GetTypeName();
    return WriteObjectRecord(&table, "BindingTable", type.Buffer(), [&]() {
        File()->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(&table);
        ShadingRecords::WriteBindingEntries(File(), table);
    });
}

// Has the layout of the binding table's record and shares its entry writer; the record name and
// the type tell the two apart.
bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtBindingOperator& op)
{
    const VString type = op.GetTypeName();
    return WriteObjectRecord(&op, "BindingOperator", type.Buffer(), [&]() {
        File()->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(&op);
        ShadingRecords::WriteBindingEntries(File(), op);
    });
}
