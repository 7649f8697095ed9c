/*
 * Implements a media clip whose playback settings are properties, while the mipmap and format
 * flags and two file names are plain members. File names flow to the users of the clip in two
 * ways: ConnecNotify hands them over when a texture or light is connected, and the file name
 * setters pass later changes to the first texture. Cloning and resetting treat the plain members
 * separately, because copying or constructing properties does not reach them. The error object is
 * shared by all videos.
 */
#include "scene/assets/VQmtVideo.h"

#include "object/VQmtConnectEvent.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/shading/VQmtTexture.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtVideo)

namespace {

const char* const kErrorTable[] = {"Error"};

// The property stores the integer of EInterlaceMode, so the labels have to keep the order of the
// enum: "FullEvenOdd" is at index 6, the value of eFullEvenOdd. The access labels follow
// EAccessMode in the same way.
const char* const kInterlaceItems[] = {"None", "Fields", "HalfEven", "HalfOdd", "FullEven", "FullOdd", "FullEvenOdd"};
const char* const kAccessItems[] = {"Disk", "Memory", "DiskAsync"};

// Looks at the first connected texture alone; null means that none uses the video.
VQmtTexture* FirstTexture(const VQmtProperty& root)
{
    return dynamic_cast<VQmtTexture*>(root.GetDstObject(VQmtTexture::ClassId, 0));
}

} // namespace

VError& VQmtVideo::GetError()
{
    // Built on the first call, which may come from a constructor, as that passes the object to the
    // base class.
    static VError error(kErrorTable, 1);
    return error;
}

VQmtVideo::VQmtVideo(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name, &GetError()), mMipMap(false), mOriginalFormat(true), mOriginalFilename(""),
      mRelativeFileName("")
{
}

VQmtVideo::~VQmtVideo() {}

void VQmtVideo::Construct(const VQmtTakeNodeContainer* source)
{
    // The cast gives null for a source that is not a video, and construction then goes on as if
    // without a source.
    Construct(dynamic_cast<const VQmtVideo*>(source));
}

void VQmtVideo::Construct(const VQmtVideo* source)
{
    VQmtTakeNodeContainer::Construct(static_cast<const VQmtTakeNodeContainer*>(source));
    // Runs after the base part, so a video constructed from another begins with default flags;
    // Clone copies the members afterwards.
    Init();
}

void VQmtVideo::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtVideo::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtTakeNodeContainer::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtVideo::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtVideo* clone = QmtMakeClone(*this, type, GetName());
    if (clone == nullptr) {
        return nullptr;
    }
    if (type == eFullClone) {
        // The copy's own properties take the values: it never reads through
        // to this video, which may be destroyed first.
        clone->VQmtTakeNodeContainer::operator=(*this);
        clone->CopyPropertiesFrom(*this);
    }
    // Both kinds need this, since a reference clone derives property values but not plain members.
    // It comes before the connection so that the names are in place if the container is a texture
    // and ConnecNotify passes them on.
    clone->CopyMembersFrom(*this);
    return QmtConnectClone(container, clone);
}

void VQmtVideo::CopyMembersFrom(const VQmtVideo& other)
{
    mMipMap = other.mMipMap;
    mOriginalFormat = other.mOriginalFormat;
    mOriginalFilename = other.mOriginalFilename;
    mRelativeFileName = other.mRelativeFileName;
}

bool VQmtVideo::ConstructProperties(bool forceSet)
{
    VQmtTakeNodeContainer::ConstructProperties(forceSet);
    FrameRate.StaticInit(this, "FrameRate", DTDouble, 0.0, forceSet);
    LastFrame.StaticInit(this, "LastFrame", DTInteger, 0, forceSet);
    Width.StaticInit(this, "Width", DTInteger, 0, forceSet);
    Height.StaticInit(this, "Height", DTInteger, 0, forceSet);
    Path.StaticInit(this, "Path", DTXRefUrl, VString(""), forceSet);
    StartFrame.StaticInit(this, "StartFrame", DTInteger, 0, forceSet);
    StopFrame.StaticInit(this, "StopFrame", DTInteger, 0, forceSet);
    PlaySpeed.StaticInit(this, "PlaySpeed", DTDouble, 0.0, forceSet);
    Offset.StaticInit(this, "Offset", DTTime, VTime(), forceSet);
    InterlaceMode.StaticInit(this, "InterlaceMode", DTEnum, 0, forceSet);
    FreeRunning.StaticInit(this, "FreeRunning", DTBool, false, forceSet);
    Loop.StaticInit(this, "Loop", DTBool, false, forceSet);
    AccessMode.StaticInit(this, "AccessMode", DTEnum, 0, forceSet);
    // Items go in by index, so a value read back as an integer can be cast straight to the enum.
    for (const char* item : kInterlaceItems) {
        InterlaceMode.AddEnumValue(item);
    }
    for (const char* item : kAccessItems) {
        AccessMode.AddEnumValue(item);
    }
    return true;
}

bool VQmtVideo::ConnecNotify(const VQmtConnectEvent& event)
{
    const VQmtProperty* source = event.GetSrc();
    const VQmtProperty* destination = event.GetDst();
    // Acts just on a completed connection from this video's root property to the root property of
    // another object. A connection to a single property of a texture or light changes no names.
    if (event.GetType() == VQmtConnectEvent::eConnected && source != nullptr && destination != nullptr &&
        *source == mRootProperty && destination->IsValid() && destination->IsRoot()) {
        VQmtObject* user = destination->GetQmtObject();
        if (user != nullptr && user->Is(VQmtTexture::ClassId)) {
            VQmtTexture* texture = dynamic_cast<VQmtTexture*>(user);
            if (texture != nullptr) {
                // The texture's own names are replaced by the video's, with the video's object
                // name as the media name.
                texture->SetFileName(GetFileName());
                texture->SetRelativeFileName(mRelativeFileName);
                texture->SetMediaName(GetName());
            }
        } else if (user != nullptr && user->Is(VQmtLight::ClassId)) {
            VQmtLight* light = dynamic_cast<VQmtLight*>(user);
            if (light != nullptr) {
                // A light gets the path alone; the relative name is not passed on.
                light->FileName.Set(GetFileName());
            }
        }
    }
    // The base class sees the event in every case, and its answer is the result.
    return VQmtTakeNodeContainer::ConnecNotify(event);
}

VString VQmtVideo::GetTypeName() const
{
    return VString("Clip");
}

VStringList VQmtVideo::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Clip");
    return flags;
}

bool VQmtVideo::SetFileName(const char* name)
{
    if (name == nullptr || *name == 0) {
        return false;
    }
    // An unchanged name ends here without touching the texture, which stops the exchange if the
    // texture hands the same name back.
    if (std::strcmp(GetFileName().Buffer(), name) == 0) {
        return true;
    }
    // The path is stored before the texture is told; in the other order a call back from the
    // texture would still find the old name and start over.
    Path.Set(VString(name));
    VQmtTexture* texture = FirstTexture(mRootProperty);
    if (texture != nullptr) {
        texture->SetFileName(name);
    }
    return true;
}

VString VQmtVideo::GetFileName() const
{
    return Path.Get();
}

bool VQmtVideo::SetRelativeFileName(const char* name)
{
    if (name == nullptr || *name == 0) {
        return false;
    }
    // The same stop as in SetFileName, here against a plain member, which must also be updated
    // before the texture is called.
    if (std::strcmp(mRelativeFileName.Buffer(), name) == 0) {
        return true;
    }
    mRelativeFileName = name;
    VQmtTexture* texture = FirstTexture(mRootProperty);
    if (texture != nullptr) {
        texture->SetRelativeFileName(name);
    }
    return true;
}

const char* VQmtVideo::GetRelativeFileName() const
{
    return mRelativeFileName;
}

void VQmtVideo::SetOriginalFilename(const char* name)
{
    // Null clears the name, unlike the two setters above, which refuse it.
    mOriginalFilename = name != nullptr ? name : "";
}

const char* VQmtVideo::GetOriginalFilename() const
{
    return mOriginalFilename;
}

void VQmtVideo::SetOriginalFormat(bool original)
{
    mOriginalFormat = original;
}

bool VQmtVideo::GetOriginalFormat() const
{
    return mOriginalFormat;
}

void VQmtVideo::ImageTextureSetMipMap(bool mipMap)
{
    mMipMap = mipMap;
}

bool VQmtVideo::ImageTextureGetMipMap() const
{
    return mMipMap;
}

double VQmtVideo::GetFrameRate() const
{
    return FrameRate.Get();
}

int VQmtVideo::GetLastFrame() const
{
    return LastFrame.Get();
}

int VQmtVideo::GetWidth() const
{
    return Width.Get();
}

int VQmtVideo::GetHeight() const
{
    return Height.Get();
}

bool VQmtVideo::SetStartFrame(int frame)
{
    // The result is the property's own answer to the change; the other playback setters pass it on
    // likewise.
    return StartFrame.Set(frame);
}

int VQmtVideo::GetStartFrame() const
{
    return StartFrame.Get();
}

bool VQmtVideo::SetStopFrame(int frame)
{
    return StopFrame.Set(frame);
}

int VQmtVideo::GetStopFrame() const
{
    return StopFrame.Get();
}

bool VQmtVideo::SetPlaySpeed(double speed)
{
    return PlaySpeed.Set(speed);
}

double VQmtVideo::GetPlaySpeed() const
{
    return PlaySpeed.Get();
}

bool VQmtVideo::SetOffset(const VTime& offset)
{
    return Offset.Set(offset);
}

VTime VQmtVideo::GetOffset() const
{
    return Offset.Get();
}

bool VQmtVideo::SetInterlaceMode(EInterlaceMode mode)
{
    return InterlaceMode.Set(static_cast<int>(mode));
}

VQmtVideo::EInterlaceMode VQmtVideo::GetInterlaceMode() const
{
    return static_cast<EInterlaceMode>(InterlaceMode.Get());
}

bool VQmtVideo::SetFreeRunning(bool freeRunning)
{
    return FreeRunning.Set(freeRunning);
}

bool VQmtVideo::GetFreeRunning() const
{
    return FreeRunning.Get();
}

bool VQmtVideo::SetLoop(bool loop)
{
    return Loop.Set(loop);
}

bool VQmtVideo::GetLoop() const
{
    return Loop.Get();
}

bool VQmtVideo::SetAccessMode(EAccessMode mode)
{
    return AccessMode.Set(static_cast<int>(mode));
}

VQmtVideo::EAccessMode VQmtVideo::GetAccessMode() const
{
    return static_cast<EAccessMode>(AccessMode.Get());
}

void VQmtVideo::Reset()
{
    VQmtTakeNodeContainer::Reset();
    Init();
}

void VQmtVideo::Init()
{
    // mRelativeFileName is not among the values put back, so it outlives a Reset.
    mMipMap = false;
    mOriginalFormat = true;
    mOriginalFilename = "";
}

int VQmtVideo::GetLastErrorID() const
{
    // The error object is common to all videos, so the ID may come from a call on another one.
    return GetError().GetLastErrorID();
}

const char* VQmtVideo::GetLastErrorString() const
{
    return GetError().GetLastErrorString();
}
