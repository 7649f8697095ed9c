#pragma once

#include "base/math/VQmtColor.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNodeAttribute.h"

class VQmtTexture;

// A camera: where it stands and looks, its lens and film back, its output
// resolution, clip planes, background and front plates, safe area,
// projection, depth of field, antialiasing and frame sampling. Every value is
// a property, stored and restored by name.
//
// Units: lengths in scene units, angles in degrees, film sizes in inches,
// focal lengths in millimetres.
class VQmtCamera : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtCamera, VQmtNodeAttribute)

public:
    enum ECameraAspectRatioMode : int
    {
        eWindowSize = 0,
        eFixedRatio = 1,
        eFixedResolution = 2,
        eFixedWidth = 3,
        eFixedHeight = 4,
    };

    // Film-back presets; 0 is a custom film back.
    enum ECameraApertureFormat : int
    {
        eCustomAperture = 0,
        e16mmTheatrical = 1,
        eSuper16mm = 2,
        e35mmAcademy = 3,
        e35mmTVProjection = 4,
        e35mmFullAperture = 5,
        e35mm185Projection = 6,
        e35mmAnamorphic = 7,
        e70mmProjection = 8,
        eVistaVision = 9,
        eDynaVision = 10,
        eIMAX = 11,
    };

    enum ECameraApertureMode : int
    {
        eHorizAndVert = 0,
        eHorizontal = 1,
        eVertical = 2,
        eFocalLength = 3,
    };

    enum ECameraGateFit : int
    {
        eNoFit = 0,
        eVerticalFit = 1,
        eHorizontalFit = 2,
        eFillFit = 3,
        eOverscanFit = 4,
        eStretchFit = 5,
    };

    // Resolution presets; 0 is a custom resolution.
    enum ECameraFormat : int
    {
        eCustomFormat = 0,
        eD1NTSC = 1,
        eNTSC = 2,
        ePAL = 3,
        eD1PAL = 4,
        eHD = 5,
        e640x480 = 6,
        e320x200 = 7,
        e320x240 = 8,
        e128x128 = 9,
        eFullScreen = 10,
    };

    enum ECameraBackgroundDisplayMode : int
    {
        eDisabled = 0,
        eAlways = 1,
        eWhenMedia = 2,
    };

    enum ECameraBackgroundDistanceMode : int
    {
        eRelativeToInterest = 0,
        eAbsoluteFromCamera = 1,
    };

    enum ECameraBackgroundDrawingMode : int
    {
        eBackground = 0,
        eForeground = 1,
        eBackgroundAndForeground = 2,
    };

    enum ECameraSafeAreaStyle : int
    {
        eRound = 0,
        eSquare = 1,
    };

    enum ECameraProjectionType : int
    {
        ePerspective = 0,
        eOrthogonal = 1,
    };

    enum ECameraFocusDistanceSource : int
    {
        eCameraInterest = 0,
        eSpecificDistance = 1,
    };

    // Stored as "AntialiasingMethod"; its item texts are those of the focus
    // source, which the scene files carry.
    enum ECameraAntialiasingMethod : int
    {
        eAntialiasingCameraInterest = 0,
        eAntialiasingSpecificDistance = 1,
    };

    enum ECameraSamplingType : int
    {
        eUniform = 0,
        eStochastic = 1,
    };

    enum ECameraRenderOptionsUsageTime : int
    {
        eInteractive = 0,
        eAtRender = 1,
    };

    // Bits of the background placement options.
    enum EBackgroundPlacement : int
    {
        eFitImage = 1,
        eCenter = 2,
        eKeepRatio = 4,
        eCrop = 8,
    };

    // ---- Object ----------------------------------------------------------------------
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 a camera deriving from this one, kind 2 a copy; both under this
    // camera's name and connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // Every camera property back to its class default.
    void Reset();
    // Copies every camera property value and the background names.
    VQmtCamera& operator=(const VQmtCamera& other);

    // ---- Position and orientation -------------------------------------------------------
    // "Position", and the attached node's "Lcl Translation" as well.
    void SetPosition(const VQmtVector4& position);
    // The attached node's "Lcl Translation", else "Position"; w is 1.
    VQmtVector4 GetPosition() const;
    void SetUpVector(const VQmtVector4& up);
    VQmtVector4 GetUpVector() const;
    void SetDefaultCameraInterestPosition(const VQmtVector4& position);
    VQmtVector4 GetDefaultCameraInterestPosition() const;
    void SetRoll(double roll);
    void SetDefaultRoll(double roll);
    double GetRoll() const;
    double GetDefaultRoll() const;
    void SetTurnTable(double value);
    void SetDefaultTurnTable(double value);
    double GetTurnTable() const;
    double GetDefaultTurnTable() const;
    void SetDefaultOpticalCenterX(double value);
    double GetDefaultOpticalCenterX() const;
    void SetDefaultOpticalCenterY(double value);
    double GetDefaultOpticalCenterY() const;

    // ---- Colours ------------------------------------------------------------------------
    void SetBackgroundColor(const VQmtColor& color);
    void SetDefaultBackgroundColor(const VQmtColor& color);
    // Clamped to [0, 1], alpha 1.
    VQmtColor GetBackgroundColor() const;
    // As stored, alpha 1.
    VQmtColor GetDefaultBackgroundColor() const;
    void SetAudioColor(const VQmtColor& color);
    VQmtColor GetAudioColor() const;
    void SetFrameColor(const VQmtColor& color);
    VQmtColor GetFrameColor() const;

    // ---- Background media and plates -------------------------------------------------------
    void SetBackgroundFileName(const char* name);
    // Null when empty.
    const char* GetBackgroundFileName() const;
    void SetBackgroundMediaName(const char* name);
    // Null when empty.
    const char* GetBackgroundMediaName() const;
    // Connects the texture, once, to the camera's "BackgroundTexture"
    // property, an object reference made on the first call (a camera that
    // never had a background texture has no such property); none does
    // nothing. Files before version 6 link a camera's background this way.
    void SetBackgroundTexture(VQmtTexture* texture);
    // The first texture connected there, or none.
    VQmtTexture* GetBackgroundTexture() const;
    void SetBackgroundPlacementOptions(unsigned int options);
    unsigned int GetBackgroundPlacementOptions() const;

    void SetBackgroundDisplayMode(ECameraBackgroundDisplayMode mode);
    ECameraBackgroundDisplayMode GetBackgroundDisplayMode() const;
    void SetBackgroundDistanceMode(ECameraBackgroundDistanceMode mode);
    ECameraBackgroundDistanceMode GetBackgroundDistanceMode() const;
    void SetBackgroundDistance(double distance);
    double GetBackgroundDistance() const;
    void SetBackgroundDrawingMode(ECameraBackgroundDrawingMode mode);
    ECameraBackgroundDrawingMode GetBackgroundDrawingMode() const;
    void SetForegroundMatteThreshold(double threshold);
    double GetForegroundMatteThreshold() const;
    void SetForegroundMatteThresholdEnable(bool enable);
    bool GetForegroundMatteThresholdEnable() const;

    // ---- Display switches -------------------------------------------------------------
    void SetViewCameraInterest(bool value);
    bool GetViewCameraInterest() const;
    void SetViewNearFarPlanes(bool value);
    bool GetViewNearFarPlanes() const;
    void SetShowGrid(bool value);
    bool GetShowGrid() const;
    void SetShowAxis(bool value);
    bool GetShowAxis() const;
    void SetShowName(bool value);
    bool GetShowName() const;
    void SetShowInfoOnMoving(bool value);
    bool GetShowInfoOnMoving() const;
    void SetShowTimeCode(bool value);
    bool GetShowTimeCode() const;
    void SetShowAudio(bool value);
    bool GetShowAudio() const;
    void SetDisplaySafeArea(bool value);
    bool GetDisplaySafeArea() const;
    void SetDisplaySafeAreaOnRender(bool value);
    bool GetDisplaySafeAreaOnRender() const;
    void SetSafeAreaStyle(ECameraSafeAreaStyle style);
    ECameraSafeAreaStyle GetSafeAreaStyle() const;
    void SetUseFrameColor(bool value);
    bool GetUseFrameColor() const;
    void SetMouseLock(bool value);
    bool GetMouseLock() const;

    // ---- Projection, lens and film ------------------------------------------------------------
    void SetProjectionType(ECameraProjectionType type);
    ECameraProjectionType GetProjectionType() const;
    void SetOrthoZoom(const double& zoom);
    double GetOrthoZoom() const;
    void SetGateFit(ECameraGateFit fit);
    ECameraGateFit GetGateFit() const;
    void SetApertureMode(ECameraApertureMode mode);
    ECameraApertureMode GetApertureMode() const;
    ECameraApertureFormat GetApertureFormat() const;
    ECameraFormat GetFormat() const;
    ECameraAspectRatioMode GetAspectRatioMode() const;
    double GetAspectWidth() const;
    double GetAspectHeight() const;
    double GetPixelRatio() const;
    // Focal length, stored unclamped.
    void SetFocalLength(double focalLength);
    void SetDefaultFocalLength(double focalLength);
    double GetFocalLength() const;
    double GetDefaultFocalLength() const;
    double GetDefaultFieldOfView() const;
    double GetDefaultFieldOfViewX() const;
    double GetDefaultFieldOfViewY() const;
    double GetApertureWidth() const;
    double GetApertureHeight() const;
    double GetSqueezeRatio() const;

    // ---- Depth of field, antialiasing, sampling -----------------------------------------------
    void SetUseDepthOfField(bool value);
    bool GetUseDepthOfField() const;
    void SetFocusDistanceSource(ECameraFocusDistanceSource source);
    ECameraFocusDistanceSource GetFocusDistanceSource() const;
    void SetSpecificDistance(double distance);
    double GetSpecificDistance() const;
    void SetFocusAngle(double angle);
    double GetFocusAngle() const;
    void SetUseAntialiasing(bool value);
    bool GetUseAntialiasing() const;
    void SetAntialiasingIntensity(double intensity);
    double GetAntialiasingIntensity() const;
    void SetAntialiasingMethod(ECameraAntialiasingMethod method);
    ECameraAntialiasingMethod GetAntialiasingMethod() const;
    void SetUseAccumulationBuffer(bool value);
    bool GetUseAccumulationBuffer() const;
    void SetNumberOfSamples(int count);
    int GetNumberOfSamples() const;
    void SetSamplingType(ECameraSamplingType type);
    ECameraSamplingType GetSamplingType() const;
    // 0 switches "UseRealTimeDOFAndAA" on, 1 off; other values change nothing.
    void SetRenderOptionsUsageTime(ECameraRenderOptionsUsageTime usage);
    ECameraRenderOptionsUsageTime GetRenderOptionsUsageTime() const;

    // ---- Formats -------------------------------------------------------------------------------
    // A film-back preset; any other value marks the film back custom and
    // keeps the film values. "FilmAspectRatio" follows in every case.
    void SetApertureFormat(ECameraApertureFormat format);
    // One film value (at least 0.0001), which makes the film back custom.
    void SetApertureWidth(double width);
    void SetApertureHeight(double height);
    void SetSqueezeRatio(double ratio);
    // A resolution preset; 0, 9 and unknown values only mark it custom.
    void SetFormat(ECameraFormat format);
    // The aspect-ratio mode with its two values (in "Fixed Ratio" the width holds
    // width/height, in "Fixed Width" the height holds height/width, in "Fixed
    // Height" the width holds width/height); makes the resolution custom.
    void SetAspect(ECameraAspectRatioMode mode, double width, double height);
    void SetPixelRatio(double ratio);
    // screenRatio / (width / height), a zero width or height counting as 1.
    static double ComputePixelRatio(unsigned int width, unsigned int height, double screenRatio = 1.3333333333);

    // Clip planes, clamped to [0.001, 600000]; the other plane follows so
    // that near <= far.
    void SetNearPlane(double distance);
    double GetNearPlane() const;
    void SetFarPlane(double distance);
    double GetFarPlane() const;

    // ---- Field of view and focal length ----------------------------------------------------------
    // Stored clamped to [1, 179].
    void SetDefaultFieldOfView(double angle);
    void SetDefaultFieldOfViewX(double angle);
    void SetDefaultFieldOfViewY(double angle);
    // Field of view in degrees of a focal length over the film back: the film
    // height in vertical aperture mode, the squeezed film width otherwise.
    // 0 for a focal length, film size or squeeze that is not above 0.
    double ComputeFieldOfView(double focalLength) const;
    // Focal length in millimetres for a field of view; 0 for an angle outside
    // (0, 180) or a film size or squeeze that is not above 0.
    double ComputeFocalLength(double angle) const;
    // ComputeFieldOfView("FocalLength") clamped to [1, 179].
    double GetAngleOfView() const;
    // "FocalLength" for the angle clamped to [1, 179].
    void SetAngleOfView(double angle);

    // ---- Frustum ------------------------------------------------------------------------------
    // The projection matrix for a print size; the identity for a camera or
    // print size that gives no projection.
    VQmtMatrix ComputePerspective(int printWidth, int printHeight, bool includePostPerspective) const;
    // Projection x camera axes x worldToCamera; the identity when there is no
    // projection.
    VQmtMatrix ComputeWorldToScreen(int printWidth, int printHeight, const VQmtXMatrix& worldToCamera) const;
    // Whether the point lies between the clip planes (camera-space X) and on
    // screen (-1..1, inclusive).
    bool IsPointInView(const VQmtMatrix& worldToScreen, const VQmtMatrix& worldToCamera,
                       const VQmtVector4& point) const;
    // A conservative test of the eight corners of a box.
    bool IsBoundingBoxInView(const VQmtMatrix& worldToScreen, const VQmtMatrix& worldToCamera,
                             const VQmtVector4* corners) const;

    // ---- Properties, in creation order ------------------------------------------------------------
    typedef qmtVectorTemplate2<double> Double2;
    typedef qmtVectorTemplate3<double> Double3;

    VQmtTypedProperty<Double3> Position;
    VQmtTypedProperty<Double3> UpVector;
    VQmtTypedProperty<Double3> InterestPosition;
    VQmtTypedProperty<double> Roll;
    VQmtTypedProperty<double> OpticalCenterX;
    VQmtTypedProperty<double> OpticalCenterY;
    VQmtTypedProperty<Double3> BackgroundColor;
    VQmtTypedProperty<double> TurnTable;
    VQmtTypedProperty<bool> DisplayTurnTableIcon;
    VQmtTypedProperty<bool> UseMotionBlur;
    VQmtTypedProperty<bool> UseRealTimeMotionBlur;
    VQmtTypedProperty<double> MotionBlurIntensity;
    VQmtTypedProperty<int> AspectRatioMode;
    VQmtTypedProperty<double> AspectWidth;
    VQmtTypedProperty<double> AspectHeight;
    VQmtTypedProperty<double> PixelAspectRatio;
    VQmtTypedProperty<Double2> FilmOffset;
    VQmtTypedProperty<double> FilmWidth;
    VQmtTypedProperty<double> FilmHeight;
    VQmtTypedProperty<double> FilmAspectRatio;
    VQmtTypedProperty<double> FilmSqueezeRatio;
    VQmtTypedProperty<int> FilmFormatIndex;
    VQmtTypedProperty<int> ApertureMode;
    VQmtTypedProperty<int> GateFit;
    VQmtTypedProperty<double> FieldOfView;
    VQmtTypedProperty<double> FieldOfViewX;
    VQmtTypedProperty<double> FieldOfViewY;
    VQmtTypedProperty<double> FocalLength;
    VQmtTypedProperty<int> CameraFormat;
    VQmtTypedProperty<bool> UseFrameColor;
    VQmtTypedProperty<Double3> FrameColor;
    VQmtTypedProperty<bool> ShowName;
    VQmtTypedProperty<bool> ShowInfoOnMoving;
    VQmtTypedProperty<bool> ShowGrid;
    VQmtTypedProperty<bool> ShowOpticalCenter;
    VQmtTypedProperty<bool> ShowAzimut;
    VQmtTypedProperty<bool> ShowTimeCode;
    VQmtTypedProperty<bool> ShowAudio;
    VQmtTypedProperty<Double3> AudioColor;
    VQmtTypedProperty<double> NearPlane;
    VQmtTypedProperty<double> FarPlane;
    VQmtTypedProperty<bool> AutoComputeClipPanes;
    VQmtTypedProperty<bool> ViewFrustum;
    VQmtTypedProperty<bool> ViewFrustumNearFarPlane;
    VQmtTypedProperty<int> ViewFrustumBackPlaneMode;
    VQmtTypedProperty<double> BackPlaneDistance;
    VQmtTypedProperty<int> BackPlaneDistanceMode;
    VQmtTypedProperty<bool> ViewCameraToLookAt;
    VQmtTypedProperty<bool> LockMode;
    VQmtTypedProperty<bool> LockInterestNavigation;
    VQmtTypedProperty<bool> FitImage;
    VQmtTypedProperty<bool> Crop;
    VQmtTypedProperty<bool> Center;
    VQmtTypedProperty<bool> KeepRatio;
    VQmtTypedProperty<int> BackgroundMode;
    VQmtTypedProperty<double> BackgroundAlphaTreshold;
    VQmtTypedProperty<bool> FrontPlateFitImage;
    VQmtTypedProperty<bool> FrontPlateCrop;
    VQmtTypedProperty<bool> FrontPlateCenter;
    VQmtTypedProperty<bool> FrontPlateKeepRatio;
    VQmtTypedProperty<bool> ShowFrontPlate;
    VQmtTypedProperty<int> ViewFrustumFrontPlaneMode;
    VQmtTypedProperty<double> FrontPlaneDistance;
    VQmtTypedProperty<double> ForegroundAlpha;
    VQmtTypedProperty<bool> DisplaySafeArea;
    VQmtTypedProperty<bool> DisplaySafeAreaOnRender;
    VQmtTypedProperty<int> SafeAreaDisplayStyle;
    VQmtTypedProperty<double> SafeAreaAspectRatio;
    VQmtTypedProperty<bool> Use2DMagnifierZoom;
    VQmtTypedProperty<double> Magnifier2DZoom;
    VQmtTypedProperty<double> Magnifier2DX;
    VQmtTypedProperty<double> Magnifier2DY;
    VQmtTypedProperty<int> ProjectionType;
    VQmtTypedProperty<double> OrthoZoom;
    VQmtTypedProperty<bool> UseRealTimeDOFAndAA;
    VQmtTypedProperty<bool> UseDepthOfField;
    VQmtTypedProperty<int> FocusSource;
    VQmtTypedProperty<double> FocusAngle;
    VQmtTypedProperty<double> FocusDistance;
    VQmtTypedProperty<bool> UseAntialiasing;
    VQmtTypedProperty<double> AntialiasingIntensity;
    VQmtTypedProperty<int> AntialiasingMethod;
    VQmtTypedProperty<bool> UseAccumulationBuffer;
    VQmtTypedProperty<int> FrameSamplingCount;
    VQmtTypedProperty<int> FrameSamplingType;

    VString mBackgroundMediaName;
    VString mBackgroundFileName;

protected:
    VQmtCamera(VQmtSdkManager& manager, const char* name);
    ~VQmtCamera() override;

private:
    // Sets a film value when it changes and marks the film back custom.
    void SetFilmValue(VQmtTypedProperty<double>& property, double value);
};
