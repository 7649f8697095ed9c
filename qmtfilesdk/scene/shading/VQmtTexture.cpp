/*
 * Implements a texture whose state sits in two places: properties, some of them animatable, and
 * plain members such as file names, cropping and mapping type. ConstructProperties creates the
 * properties, Init resets the plain members, and assignment copies the two groups separately.
 * SetMappingType and SetPlanarMappingNormal carry their members over to the stored
 * CurrentMappingType through StoreMappingType. File names set here are also passed to the first
 * connected VQmtVideo.
 */
#include "scene/shading/VQmtTexture.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/QmtCloneHelpers.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtTexture)

namespace {

const QmtPropertyFlags::eQmtPropertyFlags kTextureNoFlags = QmtPropertyFlags::eNone;
const QmtPropertyFlags::eQmtPropertyFlags kTextureAnimated =
    static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);

const char* const kTextureUseItems[] = {"Color",     "Spherical Reflection Map", "Sphere Map", "Shadow Map",
                                        "Light Map", "Bump Map (NormalMap)"};
const char* const kMappingItems[] = {"None",        "UV",          "Z",          "X",   "Y",   "Spherical",
                                     "Cylindrical", "Environment", "Projection", "Box", "Face"};
// SetWrapMode stores the EWrapMode number as it is, so these labels and the enum must keep the
// same order.
const char* const kWrapItems[] = {"Repeat", "Clamp"};
const char* const kBlendItems[] = {"Translucent", "Additive", "Modulate", "Modulate2"};

// Stored value of "TextureTypeUse" for each ETextureUse.
const int kStoredTextureUse[] = {0, 3, 4, 1, 2, 5};

// Stored values of "CurrentMappingType".
const int kStoredNoMapping = 10;
const int kStoredPlanarX = 2;
const int kStoredPlanarY = 3;
const int kStoredPlanarZ = 1;

// Deduces N from the array, so a list can grow without a count to update. Labels are added in
// array order, after StaticInit has set up the property.
template <size_t N>
void TextureAddItems(VQmtProperty& property, const char* const (&items)[N])
{
    for (const char* item : items) {
        property.AddEnumValue(item);
    }
}

// The stored value for planar mapping with the normal, or -1 for a normal
// outside the table (the property is then left as it is).
int StoredPlanar(VQmtTexture::EPlanarMappingNormal normal)
{
    switch (normal) {
    case VQmtTexture::ePlanarNormalX:
        return kStoredPlanarX;
    case VQmtTexture::ePlanarNormalY:
        return kStoredPlanarY;
    case VQmtTexture::ePlanarNormalZ:
        return kStoredPlanarZ;
    }
    return -1;
}

// Tests the six ASCII whitespace characters directly, which keeps the result independent of the C
// locale.
bool IsTrailingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Length without trailing whitespace: "wood  " gives 4, and null or blank text gives 0. Leading
// spaces still count.
size_t TrimmedLength(const char* text)
{
    size_t length = text != nullptr ? std::strlen(text) : 0;
    while (length > 0 && IsTrailingSpace(text[length - 1])) {
        --length;
    }
    return length;
}

// Tests the length first so memcmp gets equal lengths, and skips it at length 0, where either
// pointer may be null. "wood " equals "wood", but " wood" does not.
bool SameTrimmed(const char* a, const char* b)
{
    const size_t la = TrimmedLength(a);
    return la == TrimmedLength(b) && (la == 0 || std::memcmp(a, b, la) == 0);
}

// May be null, as when the connected object is not a VQmtVideo, so callers test the result before
// using it.
VQmtVideo* FirstVideo(const VQmtProperty& root)
{
    return dynamic_cast<VQmtVideo*>(root.GetSrcObject(VQmtVideo::ClassId, 0));
}

} // namespace

VQmtTexture::VQmtTexture(VQmtSdkManager& manager, const char* name)
    : VQmtShadingNode(manager, name), mFileName(""), mRelativeFileName(""), mMediaName("")
{
    // Init touches plain members, not properties, so it does not depend on ConstructProperties
    // having run.
    Init();
}

VQmtTexture::~VQmtTexture() {}

// Makes a placeholder named "_empty_" with alpha 0; the alpha is set only if Create returned an
// object, and a null is passed on to the caller.
VQmtTexture* VQmtTexture::CreateStandIn(VQmtObject* container)
{
    VQmtTexture* texture = Create(container, "_empty_");
    if (texture != nullptr)
        texture->SetDefaultAlpha(0.0);
    return texture;
}

void VQmtTexture::Construct(const VQmtTakeNodeContainer* source)
{
    Construct(dynamic_cast<const VQmtTexture*>(source));
}

void VQmtTexture::Construct(const VQmtTexture* source)
{
    // The cast picks the container overload of the base. Init then starts the plain members from
    // their defaults even with a source; copying them is left to operator=.
    VQmtShadingNode::Construct(static_cast<const VQmtTakeNodeContainer*>(source));
    Init();
}

void VQmtTexture::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtTexture::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtShadingNode::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtTexture::Clone(VQmtObject* container, ECloneType type) const
{
    // A full clone takes the property values and plain members through operator=. Unlike CloneAs
    // of the materials, this function makes no call to copy connections.
    VQmtTexture* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

bool VQmtTexture::ConstructProperties(bool forceSet)
{
    VQmtShadingNode::ConstructProperties(forceSet);
    TextureTypeUse.StaticInit(this, "TextureTypeUse", DTEnum, 0, forceSet, kTextureNoFlags);
    TextureAddItems(TextureTypeUse, kTextureUseItems);
    // Alpha, translation, rotation and scaling are the ones created with the animation flags; the
    // other properties here get none.
    Alpha.StaticInit(this, "Texture alpha", DTDouble, 1.0, forceSet, kTextureAnimated);
    // The default 0 is what StoreMappingType writes for eMappingUV, the mapping type Init sets, so
    // property and member agree at the start.
    CurrentMappingType.StaticInit(this, "CurrentMappingType", DTEnum, 0, forceSet, kTextureNoFlags);
    TextureAddItems(CurrentMappingType, kMappingItems);
    WrapModeU.StaticInit(this, "WrapModeU", DTEnum, 0, forceSet, kTextureNoFlags);
    TextureAddItems(WrapModeU, kWrapItems);
    WrapModeV.StaticInit(this, "WrapModeV", DTEnum, 0, forceSet, kTextureNoFlags);
    TextureAddItems(WrapModeV, kWrapItems);
    UVSwap.StaticInit(this, "UVSwap", DTBool, false, forceSet, kTextureNoFlags);
    Translation.StaticInit(this, "Translation", DTDouble3, Double3(0, 0, 0), forceSet, kTextureAnimated);
    Rotation.StaticInit(this, "Rotation", DTDouble3, Double3(0, 0, 0), forceSet, kTextureAnimated);
    Scaling.StaticInit(this, "Scaling", DTDouble3, Double3(1, 1, 1), forceSet, kTextureAnimated);
    TextureRotationPivot.StaticInit(this, "TextureRotationPivot", DTDouble3, Double3(0, 0, 0), forceSet,
                                    kTextureNoFlags);
    TextureScalingPivot.StaticInit(this, "TextureScalingPivot", DTDouble3, Double3(0, 0, 0), forceSet, kTextureNoFlags);
    UseMaterial.StaticInit(this, "UseMaterial", DTBool, false, forceSet, kTextureNoFlags);
    UseMipMap.StaticInit(this, "UseMipMap", DTBool, false, forceSet, kTextureNoFlags);
    CurrentTextureBlendMode.StaticInit(this, "CurrentTextureBlendMode", DTEnum, static_cast<int>(eBlendAdditive),
                                       forceSet, kTextureNoFlags);
    TextureAddItems(CurrentTextureBlendMode, kBlendItems);
    UVSet.StaticInit(this, "UVSet", DTString, VString("default"), forceSet, kTextureNoFlags);
    return true;
}

VStringList VQmtTexture::GetTypeFlags() const
{
    return VStringList();
}

// ---- Copies -------------------------------------------------------------------------

void VQmtTexture::CopyMembersFrom(const VQmtTexture& other)
{
    // Copies the members that are not properties, which CopyPropertiesFrom cannot reach. A new
    // plain member needs a line here and one in Init.
    mAlphaSource = other.mAlphaSource;
    mMappingType = other.mMappingType;
    mPlanarNormal = other.mPlanarNormal;
    mFileName = other.mFileName;
    mRelativeFileName = other.mRelativeFileName;
    mMediaName = other.mMediaName;
    mCroppingLeft = other.mCroppingLeft;
    mCroppingRight = other.mCroppingRight;
    mCroppingTop = other.mCroppingTop;
    mCroppingBottom = other.mCroppingBottom;
    mUVScaling = other.mUVScaling;
    mUVTranslation = other.mUVTranslation;
}

VQmtTexture& VQmtTexture::operator=(const VQmtTexture& other)
{
    if (&other == this) {
        return *this;
    }
    // Takes first, then property values, then plain members. The file names are assigned directly,
    // so unlike SetFileName this does not pass them to a connected video.
    VQmtTakeNodeContainer::operator=(other);
    CopyPropertiesFrom(other);
    CopyMembersFrom(other);
    return *this;
}

bool VQmtTexture::operator==(const VQmtTexture& other) const
{
    // Numbers are compared exactly, with no tolerance. The third parts of translation and scaling
    // are left out, which SetTranslation and SetScale fix at 0 and 1, while rotation is compared
    // in full. Relative file name, wrap modes, blend mode, pivots and UV set play no part, so
    // textures differing just there count as equal.
    const Double3 t = Translation.Get();
    const Double3 ot = other.Translation.Get();
    const Double3 r = Rotation.Get();
    const Double3 orr = other.Rotation.Get();
    const Double3 s = Scaling.Get();
    const Double3 os = other.Scaling.Get();
    return SameTrimmed(GetName(), other.GetName()) && t[0] == ot[0] && t[1] == ot[1] && r[0] == orr[0] &&
           r[1] == orr[1] && r[2] == orr[2] && s[0] == os[0] && s[1] == os[1] && Alpha.Get() == other.Alpha.Get() &&
           mCroppingLeft == other.mCroppingLeft && mCroppingRight == other.mCroppingRight &&
           mCroppingTop == other.mCroppingTop && mCroppingBottom == other.mCroppingBottom &&
           mAlphaSource == other.mAlphaSource && mMappingType == other.mMappingType &&
           mPlanarNormal == other.mPlanarNormal && UseMaterial.Get() == other.UseMaterial.Get() &&
           TextureTypeUse.Get() == other.TextureTypeUse.Get() && UVSwap.Get() == other.UVSwap.Get() &&
           std::strcmp(mFileName, other.mFileName) == 0 && std::strcmp(mMediaName, other.mMediaName) == 0 &&
           mUVScaling[0] == other.mUVScaling[0] && mUVScaling[1] == other.mUVScaling[1] &&
           mUVTranslation[0] == other.mUVTranslation[0] && mUVTranslation[1] == other.mUVTranslation[1];
}

void VQmtTexture::Reset()
{
    VQmtTakeNodeContainer::Reset();
    // Restores the plain members; Init itself leaves property values such as Alpha and Translation
    // alone.
    Init();
}

void VQmtTexture::Init()
{
    mCroppingLeft = 0;
    mCroppingRight = 0;
    mCroppingTop = 0;
    mCroppingBottom = 0;
    mAlphaSource = eAlphaNone;
    mMappingType = eMappingUV;
    mPlanarNormal = ePlanarNormalX;
    mFileName = "";
    mRelativeFileName = "";
    mMediaName = "";
    mUVScaling = VQmtVector2(1.0, 1.0);
    mUVTranslation = VQmtVector2(0.0, 0.0);
}

// ---- Names --------------------------------------------------------------------------

bool VQmtTexture::SetFileName(const char* name)
{
    // A null or empty name is refused and the old one stays, so this setter cannot clear the name.
    if (name == nullptr || *name == 0) {
        return false;
    }
    // Stored before the video is told, so that a call back from it finds the new name already in
    // place.
    mFileName = name;
    VQmtVideo* video = FirstVideo(mRootProperty);
    // The video passes a new name back only when it differs, so the exchange
    // stops after one round.
    if (video != nullptr && std::strcmp(video->GetFileName().Buffer(), name) != 0) {
        video->SetFileName(name);
    }
    return true;
}

const char* VQmtTexture::GetFileName() const
{
    return mFileName;
}

bool VQmtTexture::SetRelativeFileName(const char* name)
{
    if (name == nullptr || *name == 0) {
        return false;
    }
    mRelativeFileName = name;
    VQmtVideo* video = FirstVideo(mRootProperty);
    if (video != nullptr && std::strcmp(video->GetRelativeFileName(), name) != 0) {
        video->SetRelativeFileName(name);
    }
    return true;
}

const char* VQmtTexture::GetRelativeFileName() const
{
    return mRelativeFileName;
}

void VQmtTexture::SetMediaName(const char* name)
{
    // Null is stored as an empty name, so unlike the file names this one can be cleared by its
    // setter.
    mMediaName = name != nullptr ? name : "";
}

VString& VQmtTexture::GetMediaName()
{
    return mMediaName;
}

const VString& VQmtTexture::GetMediaName() const
{
    return mMediaName;
}

VString VQmtTexture::GetTextureType() const
{
    return VString("TextureVideoClip");
}

// ---- Placement ----------------------------------------------------------------------

void VQmtTexture::SetTranslation(double u, double v)
{
    // Sets the third component to 0, replacing whatever the property held there; SetScale does the
    // same with 1.
    Translation.Set(Double3(u, v, 0.0));
}

void VQmtTexture::SetRotation(double u, double v, double w)
{
    Rotation.Set(Double3(u, v, w));
}

void VQmtTexture::SetScale(double u, double v)
{
    Scaling.Set(Double3(u, v, 1.0));
}

namespace {

// Widens three components to four with 1.0 in the last place. The returned reference is the
// caller's own object, so it lives as long as that does.
VQmtVector4& Fill(VQmtVector4& out, const qmtVectorTemplate3<double>& value)
{
    out = VQmtVector4(value[0], value[1], value[2], 1.0);
    return out;
}

} // namespace

VQmtVector4& VQmtTexture::GetDefaultT(VQmtVector4& out) const
{
    return Fill(out, Translation.Get());
}

VQmtVector4& VQmtTexture::GetDefaultR(VQmtVector4& out) const
{
    return Fill(out, Rotation.Get());
}

VQmtVector4& VQmtTexture::GetDefaultS(VQmtVector4& out) const
{
    return Fill(out, Scaling.Get());
}

double VQmtTexture::GetTranslationU() const
{
    return Translation.Get()[0];
}

double VQmtTexture::GetTranslationV() const
{
    return Translation.Get()[1];
}

double VQmtTexture::GetRotationU() const
{
    return Rotation.Get()[0];
}

double VQmtTexture::GetRotationV() const
{
    return Rotation.Get()[1];
}

double VQmtTexture::GetRotationW() const
{
    return Rotation.Get()[2];
}

double VQmtTexture::GetScaleU() const
{
    return Scaling.Get()[0];
}

double VQmtTexture::GetScaleV() const
{
    return Scaling.Get()[1];
}

// Writes the plain member, not the Translation property; the two are independent values.
void VQmtTexture::SetUVTranslation(const VQmtVector2& translation)
{
    mUVTranslation = translation;
}

VQmtVector2& VQmtTexture::GetUVTranslation()
{
    return mUVTranslation;
}

void VQmtTexture::SetUVScaling(const VQmtVector2& scaling)
{
    mUVScaling = scaling;
}

VQmtVector2& VQmtTexture::GetUVScaling()
{
    return mUVScaling;
}

void VQmtTexture::SetSwapUV(bool swap)
{
    UVSwap.Set(swap);
}

bool VQmtTexture::GetSwapUV() const
{
    return UVSwap.Get();
}

void VQmtTexture::SetDefaultAlpha(double alpha)
{
    Alpha.Set(alpha);
}

double VQmtTexture::GetDefaultAlpha() const
{
    return Alpha.Get();
}

// ---- Settings -----------------------------------------------------------------------

void VQmtTexture::SetAlphaSource(EAlphaSource source)
{
    mAlphaSource = source;
}

VQmtTexture::EAlphaSource VQmtTexture::GetAlphaSource() const
{
    return mAlphaSource;
}

void VQmtTexture::SetCropping(int left, int top, int right, int bottom)
{
    mCroppingLeft = left;
    mCroppingTop = top;
    mCroppingRight = right;
    mCroppingBottom = bottom;
}

int VQmtTexture::GetCroppingLeft() const
{
    return mCroppingLeft;
}

int VQmtTexture::GetCroppingRight() const
{
    return mCroppingRight;
}

int VQmtTexture::GetCroppingTop() const
{
    return mCroppingTop;
}

int VQmtTexture::GetCroppingBottom() const
{
    return mCroppingBottom;
}

// Translates the mapping type, and for planar mapping its normal too, into the number kept in
// CurrentMappingType. Planar with normal Y stores 3, box stores 8. It has to run after a change
// that affects this number, or the property would keep the old choice.
void VQmtTexture::StoreMappingType()
{
    // Stays in effect for eMappingNone and for a value the switch does not list.
    int stored = kStoredNoMapping;
    switch (mMappingType) {
    case eMappingUV:
        stored = 0;
        break;
    case eMappingPlanar:
        stored = StoredPlanar(mPlanarNormal);
        break;
    case eMappingSpherical:
        stored = 4;
        break;
    case eMappingCylindrical:
        stored = 5;
        break;
    case eMappingEnvironment:
        stored = 6;
        break;
    case eMappingBox:
        stored = 8;
        break;
    case eMappingFace:
        stored = 9;
        break;
    case eMappingNone:
        break;
    }
    if (stored >= 0) {
        CurrentMappingType.Set(stored);
    }
}

void VQmtTexture::SetMappingType(EMappingType type)
{
    mMappingType = type;
    StoreMappingType();
}

// Reads the member, so a number written straight into CurrentMappingType does not show up here.
VQmtTexture::EMappingType VQmtTexture::GetMappingType() const
{
    return mMappingType;
}

void VQmtTexture::SetPlanarMappingNormal(EPlanarMappingNormal normal)
{
    mPlanarNormal = normal;
    // With another mapping the normal is just remembered. Choosing Y under UV mapping leaves 0
    // stored; a later SetMappingType(eMappingPlanar) then stores 3.
    if (mMappingType == eMappingPlanar) {
        StoreMappingType();
    }
}

VQmtTexture::EPlanarMappingNormal VQmtTexture::GetPlanarMappingNormal() const
{
    return mPlanarNormal;
}

void VQmtTexture::SetTextureUse(ETextureUse use)
{
    const int index = static_cast<int>(use);
    // The range test guards the table lookup: use 1 stores 3, while 6 or -1 stores 0.
    TextureTypeUse.Set(index >= 0 && index <= 5 ? kStoredTextureUse[index] : 0);
}

VQmtTexture::ETextureUse VQmtTexture::GetTextureUse() const
{
    // Inverts the table by searching it for the stored number: 3 is found at index 1. The table
    // holds 0 to 5 once each, so at most one entry matches; a number outside that range reads as
    // eUseStandard.
    const int stored = TextureTypeUse.Get();
    for (int use = 0; use <= 5; ++use) {
        if (kStoredTextureUse[use] == stored) {
            return static_cast<ETextureUse>(use);
        }
    }
    return eUseStandard;
}

void VQmtTexture::SetWrapMode(EWrapMode u, EWrapMode v)
{
    // Stored without translation, so the getters can cast the numbers straight back.
    WrapModeU.Set(static_cast<int>(u));
    WrapModeV.Set(static_cast<int>(v));
}

VQmtTexture::EWrapMode VQmtTexture::GetWrapModeU() const
{
    return static_cast<EWrapMode>(WrapModeU.Get());
}

VQmtTexture::EWrapMode VQmtTexture::GetWrapModeV() const
{
    return static_cast<EWrapMode>(WrapModeV.Get());
}

void VQmtTexture::SetBlendMode(EBlendMode mode)
{
    CurrentTextureBlendMode.Set(static_cast<int>(mode));
}

VQmtTexture::EBlendMode VQmtTexture::GetBlendMode() const
{
    return static_cast<EBlendMode>(CurrentTextureBlendMode.Get());
}

void VQmtTexture::SetMaterialUse(EMaterialUse use)
{
    // One bool holds the choice, so a use other than eMaterialUseModel reads back as
    // eMaterialUseDefault.
    UseMaterial.Set(use == eMaterialUseModel);
}

VQmtTexture::EMaterialUse VQmtTexture::GetMaterialUse() const
{
    return UseMaterial.Get() ? eMaterialUseModel : eMaterialUseDefault;
}
