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
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cctype>
#include <cstring>

namespace {
enum class EOlderValue
{
    eColor,        // colour times factor, per component
    eShininess,    // the exponent as it is
    eOpacity,      // 1 - mean(transparent colour) x factor
    eReflectivity, // mean(reflection colour) x factor
};

struct OlderValue
{
    const char* mName;
    EOlderValue mKind;
    const char* mColor;
    const char* mFactor;
    bool mPhongOnly;
};

// In the order they are written.
const OlderValue kOlderValues[] = {
    {"Emissive", EOlderValue::eColor, "EmissiveColor", "EmissiveFactor", false},
    {"Ambient", EOlderValue::eColor, "AmbientColor", "AmbientFactor", false},
    {"Diffuse", EOlderValue::eColor, "DiffuseColor", "DiffuseFactor", false},
    {"Specular", EOlderValue::eColor, "SpecularColor", "SpecularFactor", true},
    {"Shininess", EOlderValue::eShininess, nullptr, "ShininessExponent", true},
    {"Opacity", EOlderValue::eOpacity, "TransparentColor", "TransparencyFactor", false},
    {"Reflectivity", EOlderValue::eReflectivity, "ReflectionColor", "ReflectionFactor", true},
};

struct Channel
{
    double mColor[3] = {0.0, 0.0, 0.0};
    double mFactor = 0.0;
};

Channel ReadChannel(const VQmtObject& material, const OlderValue& value)
{
    Channel channel;
    if (value.mColor != nullptr) {
        const VQmtProperty color = material.FindProperty(value.mColor);
        if (color.IsValid())
            color.Get(channel.mColor, eQmtDouble3);
    }
    const VQmtProperty factor = material.FindProperty(value.mFactor);
    if (factor.IsValid())
        factor.Get(&channel.mFactor, eQmtDouble);
    return channel;
}

bool SameChannel(const Channel& a, const Channel& b, bool factorOnly)
{
    if (a.mFactor != b.mFactor)
        return false;
    return factorOnly || (a.mColor[0] == b.mColor[0] && a.mColor[1] == b.mColor[1] && a.mColor[2] == b.mColor[2]);
}

bool IsOlderValueName(const char* name)
{
    for (const OlderValue& value : kOlderValues) {
        if (name != nullptr && strcmp(name, value.mName) == 0)
            return true;
    }
    return false;
}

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

    // The older-style values of the material's class, computed on a holder
    // of their own, which stands in for the material's properties of the
    // same names.
    const bool phong = material.Is(VQmtSurfacePhong::ClassId);
    const bool lambert = !phong && material.Is(VQmtSurfaceLambert::ClassId);
    const kQmtClassId& sameClass = phong ? VQmtSurfacePhong::ClassId : VQmtSurfaceLambert::ClassId;
    const VQmtObject* sameReference =
        referencedObject != nullptr && referencedObject->Is(sameClass) ? referencedObject : nullptr;
    VQmtObject* holder = nullptr;
    if (phong || lambert) {
        holder = VQmtObject::Create(&mManager, "");
        for (const OlderValue& value : kOlderValues) {
            if (value.mPhongOnly && !phong)
                continue;
            const Channel channel = ReadChannel(material, value);
            if (sameReference != nullptr &&
                SameChannel(channel, ReadChannel(*sameReference, value), value.mKind == EOlderValue::eShininess))
                continue;
            const double mean = (channel.mColor[0] + channel.mColor[1] + channel.mColor[2]) / 3.0;
            if (value.mKind == EOlderValue::eColor) {
                const double product[3] = {channel.mColor[0] * channel.mFactor, channel.mColor[1] * channel.mFactor,
                                           channel.mColor[2] * channel.mFactor};
                VQmtProperty::Create(holder, value.mName, DTDouble3, "", true).Set(product, eQmtDouble3);
            } else {
                const double single = value.mKind == EOlderValue::eShininess ? channel.mFactor
                                      : value.mKind == EOlderValue::eOpacity ? 1.0 - mean * channel.mFactor
                                                                             : mean * channel.mFactor;
                VQmtProperty::Create(holder, value.mName, DTDouble, "", true).Set(&single, eQmtDouble);
            }
        }
    }

    file->FieldWriteBegin(mBlockFlavour ? "Properties70" : "Properties60");
    file->FieldWriteBlockBegin();
    const VQmtProperty root = material.GetRootProperty();
    const auto replaced = [&](const VQmtProperty& property) {
        return holder != nullptr && property.GetParent() == root && IsOlderValueName(property.GetName());
    };
    WritePropertyBlock(root, &material, false, replaced);
    if (holder != nullptr) {
        for (VQmtProperty& property : qmt6::PropertyHierarchy(holder->GetRootProperty()))
            WriteProperty(property, false);
        holder->Destroy();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    WriteVQmtObjectFlags(&material);
    return true;
}
