// "Material" objects. Lambert and Phong materials also carry the channel
// values of older files ("Emissive", "Opacity" and the like) among their
// properties; they are computed from the material's values for the write
// only, and the material itself is left as it is.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/MaterialCombinedValues.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cctype>
#include <cstring>

namespace {
VString Lower(const VString& text)
{
    std::string lower(text.Buffer() != nullptr ? text.Buffer() : "");
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return VString(lower.c_str());
}
} // namespace

bool VQmtWriterQmt6::WriteMaterials(VQmtDocument* document)
{
    for (VQmtSurfaceMaterial* material :
         qmt6::SortedByReferenceDepth(qmt6::SourceObjectsOf<VQmtSurfaceMaterial>(*document)))
        WriteObjectRecord(material, "Material", [&] { WriteVQmtSurfaceMaterial(*material); });
    return true;
}

bool VQmtWriterQmt6::WriteVQmtSurfaceMaterial(VQmtSurfaceMaterial& material)
{
    VQmt* file = File();
    file->FieldWriteI("Version", 102);
    VQmtObject* const referencedObject = material.GetReferenceTo();
    const VQmtSurfaceMaterial* referenced = dynamic_cast<const VQmtSurfaceMaterial*>(referencedObject);

    // "ShadingModel" and "MultiLayer", unless the referenced material says
    // the same.
    if (referenced == nullptr || !referenced->ShadingModel.CompareValue(material.ShadingModel)) {
        VString model;
        material.ShadingModel.Get(&model, eQmtString);
        file->FieldWriteC("ShadingModel", Lower(model));
    }
    if (referenced == nullptr || !referenced->MultiLayer.CompareValue(material.MultiLayer)) {
        bool multiLayer = false;
        material.MultiLayer.Get(&multiLayer, eQmtBool);
        file->FieldWriteI("MultiLayer", multiLayer ? 1 : 0);
    }

    // The combined values of the material's class, computed on a holder of
    // their own, which stands in for the material's properties of the same
    // names.
    const bool phong = material.Is(VQmtSurfacePhong::ClassId);
    const VQmtMadeObject<VQmtObject> holder = MaterialCombinedValues::MakeHolder(mManager, material);

    file->FieldWriteBegin(mBlockFlavour ? "Properties70" : "Properties60");
    file->FieldWriteBlockBegin();
    const VQmtProperty root = material.GetRootProperty();
    const auto replaced = [&](const VQmtProperty& property) {
        return holder && property.GetParent() == root &&
               MaterialCombinedValues::IsCombinedValueName(property.GetName(), phong);
    };
    WritePropertyBlock(root, &material, false, replaced);
    if (holder) {
        for (VQmtProperty& property : qmt6::PropertyHierarchy(holder->GetRootProperty()))
            WriteProperty(property, false);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    WriteVQmtObjectFlags(&material);
    return true;
}
