#pragma once

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// One media file, a still image or a movie, that textures and light gobos
// draw from. A texture takes the video as a source object, and from then on
// the two keep their file names in step: a name set on one side is passed to
// the other once.
class VQmtVideo : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtVideo, VQmtTakeNodeContainer)

public:
    enum EInterlaceMode : int
    {
        eNone = 0,
        eFields = 1,
        eHalfEven = 2,
        eHalfOdd = 3,
        eFullEven = 4,
        eFullOdd = 5,
        eFullEvenOdd = 6,
    };

    enum EAccessMode : int
    {
        eDisk = 0,
        eMemory = 1,
        eDiskAsync = 2,
    };

    void Destruct(bool recursive, bool dependents) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives its properties from this video; kind 2 is a new video of
    // the same name with its takes and its property values. Both take the
    // flags and the original and relative file names.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    // A connection to a texture gives it the video's names; one to a light
    // gives the light the video's path.
    bool ConnecNotify(const VQmtConnectEvent& event) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    using VQmtTakeNodeContainer::Construct;
    void Construct(const VQmtTakeNodeContainer* source) override;
    virtual void Construct(const VQmtVideo* source);

    // Both refuse a null or empty name with false; a new name is passed to
    // the first texture that uses the video.
    bool SetFileName(const char* name);
    VString GetFileName() const;
    bool SetRelativeFileName(const char* name);
    const char* GetRelativeFileName() const;
    // The name of the media before it was converted for embedding.
    void SetOriginalFilename(const char* name);
    const char* GetOriginalFilename() const;
    // Whether embedded media keep their original format.
    void SetOriginalFormat(bool original);
    bool GetOriginalFormat() const;
    void ImageTextureSetMipMap(bool mipMap);
    bool ImageTextureGetMipMap() const;

    double GetFrameRate() const;
    int GetLastFrame() const;
    int GetWidth() const;
    int GetHeight() const;
    bool SetStartFrame(int frame);
    int GetStartFrame() const;
    bool SetStopFrame(int frame);
    int GetStopFrame() const;
    bool SetPlaySpeed(double speed);
    double GetPlaySpeed() const;
    bool SetOffset(const VTime& offset);
    VTime GetOffset() const;
    bool SetInterlaceMode(EInterlaceMode mode);
    EInterlaceMode GetInterlaceMode() const;
    bool SetFreeRunning(bool freeRunning);
    bool GetFreeRunning() const;
    bool SetLoop(bool loop);
    bool GetLoop() const;
    bool SetAccessMode(EAccessMode mode);
    EAccessMode GetAccessMode() const;

    // Takes back to "Default", then the flags and the original file name
    // their construction values.
    void Reset();
    // The flags and the original file name their construction values.
    void Init();

    // The error object shared by every video.
    static VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    VQmtTypedProperty<double> FrameRate;
    VQmtTypedProperty<int> LastFrame;
    VQmtTypedProperty<int> Width;
    VQmtTypedProperty<int> Height;
    VQmtTypedProperty<VString> Path;
    VQmtTypedProperty<int> StartFrame;
    VQmtTypedProperty<int> StopFrame;
    VQmtTypedProperty<double> PlaySpeed;
    VQmtTypedProperty<VTime> Offset;
    VQmtTypedProperty<int> InterlaceMode;
    VQmtTypedProperty<bool> FreeRunning;
    VQmtTypedProperty<bool> Loop;
    VQmtTypedProperty<int> AccessMode;

protected:
    VQmtVideo(VQmtSdkManager& manager, const char* name);
    ~VQmtVideo() override;

private:
    void CopyMembersFrom(const VQmtVideo& other);

    bool mMipMap;
    bool mOriginalFormat;
    VString mOriginalFilename;
    VString mRelativeFileName;
};
