/*
 * Implements a camera whose accessors mostly read and write typed properties. Some setters keep
 * related values in step: film preset with film size, picture format with aspect and pixel ratio,
 * near with far plane. The lens code converts between focal length and angle of view through the
 * film size. ComputeWorldToScreen builds on ComputePerspective, and its matrix goes with the
 * world-to-camera matrix into the two view tests. An identity matrix stands for a camera that
 * gives no projection.
 */
#include "scene/attributes/VQmtCamera.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <cmath>

QMT_OBJECT_IMPLEMENT(VQmtCamera)

namespace {

typedef VQmtCamera::Double2 Double2;
typedef VQmtCamera::Double3 CameraDouble3;

// Lower bound used by SetNearPlane and SetFarPlane. It is stricter than the limit of 0.0001 that
// the properties themselves get in ConstructProperties.
const double kMinPlane = 0.001;
const double kMaxPlane = 600000.0;
// The range keeps half the angle between 0.5 and 89.5 degrees, where the tangent is positive and
// finite, so ComputeFocalLength can divide by it.
const double kMinFieldOfView = 1.0;
const double kMaxFieldOfView = 179.0;
// Floor for film width, height and squeeze. It keeps them above zero, as the aspect ratio, lens
// and projection formulas need.
const double kMinFilmValue = 0.0001;
const double kMinPixelRatio = 0.05;
const double kMaxPixelRatio = 20.0;
const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;
// Film sizes are held in inches and focal lengths in millimetres. The lens formulas work in
// millimetres, ComputePerspective in centimetres.
const double kMillimetresPerInch = 25.4;
const double kCentimetresPerInch = 2.54;
const double kScreenRatio = 1.3333333333;
const double kWideScreenRatio = 1.7777777777;

const QmtPropertyFlags::eQmtPropertyFlags kNoFlags = QmtPropertyFlags::eNone;
const QmtPropertyFlags::eQmtPropertyFlags kAnimated =
    static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);

// Film width and height in inches, and the factor by which the lens squeezes the picture
// horizontally; it is 2.0 for the anamorphic entry and 1.0 for the other real formats.
struct FilmPreset
{
    double mWidth;
    double mHeight;
    double mSqueeze;
};

// Indexed by ECameraApertureFormat; entry 0 (custom) is unused.
const FilmPreset kFilmPresets[] = {
    {0.0, 0.0, 0.0},     {0.404, 0.295, 1.0}, {0.493, 0.292, 1.0}, {0.864, 0.63, 1.0},
    {0.816, 0.612, 1.0}, {0.98, 0.735, 1.0},  {0.825, 0.446, 1.0}, {0.864, 0.732, 2.0},
    {2.066, 0.906, 1.0}, {1.485, 0.991, 1.0}, {2.08, 1.48, 1.0},   {2.772, 2.072, 1.0},
};

struct ResolutionPreset
{
    unsigned int mWidth; // 0: no preset
    unsigned int mHeight;
    // Width to height of the picture as displayed. Together with the pixel counts it gives the
    // pixel ratio, which differs from 1 where the pixels are not square.
    double mScreenRatio;
};

// Indexed by ECameraFormat; 0 (custom) and 9 (128 x 128) have no preset.
const ResolutionPreset kResolutionPresets[] = {
    {0, 0, 0.0},
    {720, 486, kScreenRatio},
    {640, 480, kScreenRatio},
    {570, 486, kScreenRatio},
    {720, 576, kScreenRatio},
    {1920, 1080, kWideScreenRatio},
    {640, 480, kScreenRatio},
    {320, 200, kScreenRatio},
    {320, 240, kScreenRatio},
    {0, 0, 0.0},
    {1280, 1024, kScreenRatio},
};

// The properties hold enum values as integers, so in each of these tables the label at index i has
// to belong to value i. Inserting an item in the middle would shift the meaning of stored values.
const char* const kAspectRatioModeItems[] = {"Window Size", "Fixed Ratio", "Fixed Resolution", "Fixed Width",
                                             "Fixed Height"};
const char* const kApertureFormatItems[] = {"Aperture Format",     "16mm Theatrical",    "Super 16mm",
                                            "35mm Academy",        "35mm TV Projection", "35mm Full Aperture",
                                            "35mm 185 Projection", "35mm Anamorphic",    "70mm Projection",
                                            "VistaVision",         "DynaVision",         "IMax"};
const char* const kApertureModeItems[] = {"Horizontal And Vertical", "Horizontal", "Vertical", "Focal Length"};
const char* const kGateFitItems[] = {"No Fit",   "Vertical Fit", "Horizontal Fit",
                                     "Fill Fit", "Overscan Fit", "Stretch Fit"};
const char* const kFormatItems[] = {"Custom Format", "D1 NTSC",   "NTSC",      "PAL",       "D1 PAL",     "HD",
                                    "640 x 480",     "320 x 200", "320 x 240", "128 x 128", "Full Screen"};
const char* const kBackgroundDisplayModeItems[] = {"Disabled", "Always", "When Media"};
const char* const kBackgroundDistanceModeItems[] = {"Relative To Interest", "Absolute From Camera"};
const char* const kBackgroundDrawingModeItems[] = {"Background", "Foreground", "Background And Foreground"};
const char* const kSafeAreaStyleItems[] = {"Round", "Square"};
const char* const kProjectionTypeItems[] = {"Perspective", "Orthogonal"};
const char* const kFocusSourceItems[] = {"Camera Interest", "Specific Distance"};
const char* const kAntialiasingMethodItems[] = {"Camera Interest", "Specific Distance"};
const char* const kSamplingTypeItems[] = {"Uniform", "Stochastic"};

// The item count is deduced from the array, so a label added to a table is picked up here without
// a separate length.
template <size_t N>
void AddItems(VQmtProperty& property, const char* const (&items)[N])
{
    for (const char* item : items) {
        property.AddEnumValue(item);
    }
}

double Clamp(double value, double low, double high)
{
    // A value that is not a number passes through both comparisons unchanged, which is why the
    // setters test for it before they call this.
    return std::min(std::max(value, low), high);
}

CameraDouble3 ToDouble3(const VQmtVector4& v)
{
    // The fourth component is dropped; ToVector puts 1.0 in its place on the way back, so a
    // caller's own w does not survive a round trip.
    return CameraDouble3(v[0], v[1], v[2]);
}

CameraDouble3 ToDouble3(const VQmtColor& c)
{
    // Alpha is not stored: colours read back from the properties carry an alpha of 1.0.
    return CameraDouble3(c.mRed, c.mGreen, c.mBlue);
}

VQmtVector4 ToVector(const CameraDouble3& v)
{
    return VQmtVector4(v[0], v[1], v[2], 1.0);
}

// The colour class clamps on construction; these values are reported as
// stored.
VQmtColor UnclampedColor(const CameraDouble3& v)
{
    // The components are assigned one by one after default construction to get past the clamping
    // constructor.
    VQmtColor color;
    color.mRed = v[0];
    color.mGreen = v[1];
    color.mBlue = v[2];
    color.mAlpha = 1.0;
    return color;
}

bool IsFinite(const VQmtMatrix& m)
{
    // One overflowing or undefined entry is enough to reject the matrix.
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.Raw()[i])) {
            return false;
        }
    }
    return true;
}

// p (w = 1) through m with the division by w; false when w is 0 or the result
// is not a finite point.
bool Project(const VQmtMatrix& m, const VQmtVector4& p, VQmtVector4& result)
{
    const double* a = m.Raw();
    double r[4];
    for (int j = 0; j < 4; ++j) {
        // The point is a row vector, with the translation in elements 12 to 14: a matrix that is
        // the identity but for a[12] = 5 takes (1, 2, 3) to (6, 2, 3).
        r[j] = p[0] * a[j] + p[1] * a[4 + j] + p[2] * a[8 + j] + a[12 + j];
    }
    // A negative w is accepted and mirrors the point, so a point behind the viewer can land inside
    // the picture. IsPointInView checks the depth separately for that reason.
    if (r[3] == 0.0) {
        return false;
    }
    result = VQmtVector4(r[0] / r[3], r[1] / r[3], r[2] / r[3], 1.0);
    return std::isfinite(result[0]) && std::isfinite(result[1]) && std::isfinite(result[2]);
}

} // namespace

VQmtCamera::VQmtCamera(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name) {}

VQmtCamera::~VQmtCamera() {}

// ---- Object ----------------------------------------------------------------------------------

bool VQmtCamera::ConstructProperties(bool forceSet)
{
    const bool force = forceSet;
    // The order of these calls matters where a default is computed from earlier properties, as
    // with FilmAspectRatio and FocalLength further down.
    Position.StaticInit(this, "Position", DTDouble3, CameraDouble3(0.0, 0.0, -50.0), force, kAnimated);
    UpVector.StaticInit(this, "UpVector", DTDouble3, CameraDouble3(0.0, 1.0, 0.0), force, kAnimated);
    InterestPosition.StaticInit(this, "InterestPosition", DTDouble3, CameraDouble3(0.0, 0.0, 0.0), force, kAnimated);
    Roll.StaticInit(this, "Roll", DTRoll, 0.0, force, kAnimated);
    OpticalCenterX.StaticInit(this, "OpticalCenterX", DTOpticalCenterX, 0.0, force, kAnimated);
    OpticalCenterY.StaticInit(this, "OpticalCenterY", DTOpticalCenterY, 0.0, force, kAnimated);
    BackgroundColor.StaticInit(this, "BackgroundColor", DTColor3, CameraDouble3(0.63, 0.63, 0.63), force, kAnimated);
    TurnTable.StaticInit(this, "TurnTable", DTDouble, 0.0, force, kAnimated);
    DisplayTurnTableIcon.StaticInit(this, "DisplayTurnTableIcon", DTBool, false, force, kNoFlags);
    UseMotionBlur.StaticInit(this, "UseMotionBlur", DTBool, false, force, kNoFlags);
    UseRealTimeMotionBlur.StaticInit(this, "UseRealTimeMotionBlur", DTBool, true, force, kNoFlags);
    MotionBlurIntensity.StaticInit(this, "Motion Blur Intensity", DTDouble, 1.0, force, kAnimated);
    AspectRatioMode.StaticInit(this, "AspectRatioMode", DTEnum, static_cast<int>(eWindowSize), force, kNoFlags);
    AddItems(AspectRatioMode, kAspectRatioModeItems);
    AspectWidth.StaticInit(this, "AspectWidth", DTDouble, 320.0, force, kNoFlags);
    AspectHeight.StaticInit(this, "AspectHeight", DTDouble, 200.0, force, kNoFlags);
    PixelAspectRatio.StaticInit(this, "PixelAspectRatio", DTDouble, 1.0, force, kNoFlags);
    PixelAspectRatio.SetLimits(kMinPixelRatio, kMaxPixelRatio);
    FilmOffset.StaticInit(this, "FilmOffset", DTDouble2, Double2(0.0, 0.0), force, kNoFlags);
    FilmWidth.StaticInit(this, "FilmWidth", DTDouble, 0.816, force, kNoFlags);
    FilmHeight.StaticInit(this, "FilmHeight", DTDouble, 0.612, force, kNoFlags);
    // Width and height are read back instead of repeating the literals, so the ratio fits whatever
    // the properties hold now. The defaults give 0.816 / 0.612, about 1.3333; a height of 0 gives
    // 0 instead of a division by zero.
    const double filmHeight = FilmHeight.Get();
    FilmAspectRatio.StaticInit(this, "FilmAspectRatio", DTDouble, filmHeight > 0.0 ? FilmWidth.Get() / filmHeight : 0.0,
                               force, kNoFlags);
    FilmSqueezeRatio.StaticInit(this, "FilmSqueezeRatio", DTDouble, 1.0, force, kNoFlags);
    FilmFormatIndex.StaticInit(this, "FilmFormatIndex", DTEnum, static_cast<int>(eCustomAperture), force, kNoFlags);
    AddItems(FilmFormatIndex, kApertureFormatItems);
    ApertureMode.StaticInit(this, "ApertureMode", DTEnum, static_cast<int>(eVertical), force, kNoFlags);
    AddItems(ApertureMode, kApertureModeItems);
    GateFit.StaticInit(this, "GateFit", DTEnum, static_cast<int>(eNoFit), force, kNoFlags);
    AddItems(GateFit, kGateFitItems);
    FieldOfView.StaticInit(this, "FieldOfView", DTFieldOfView, 40.0, force, kAnimated);
    FieldOfView.SetLimits(kMinFieldOfView, kMaxFieldOfView);
    FieldOfViewX.StaticInit(this, "FieldOfViewX", DTFieldOfViewX, 1.0, force, kAnimated);
    FieldOfViewX.SetLimits(kMinFieldOfView, kMaxFieldOfView);
    FieldOfViewY.StaticInit(this, "FieldOfViewY", DTFieldOfViewY, 1.0, force, kAnimated);
    FieldOfViewY.SetLimits(kMinFieldOfView, kMaxFieldOfView);
    // ComputeFocalLength reads ApertureMode, FilmWidth, FilmHeight and FilmSqueezeRatio, so those
    // have to be initialised above this line. With the default film, 40 degrees give 15.5448 mm /
    // tan(20) / 2, about 21.35 mm.
    FocalLength.StaticInit(this, "FocalLength", DTDouble, ComputeFocalLength(40.0), force, kAnimated);
    CameraFormat.StaticInit(this, "CameraFormat", DTEnum, static_cast<int>(eCustomFormat), force, kNoFlags);
    AddItems(CameraFormat, kFormatItems);
    UseFrameColor.StaticInit(this, "UseFrameColor", DTBool, false, force, kNoFlags);
    FrameColor.StaticInit(this, "FrameColor", DTColor3, CameraDouble3(0.3, 0.3, 0.3), force, kNoFlags);
    ShowName.StaticInit(this, "ShowName", DTBool, true, force, kNoFlags);
    ShowInfoOnMoving.StaticInit(this, "ShowInfoOnMoving", DTBool, true, force, kNoFlags);
    ShowGrid.StaticInit(this, "ShowGrid", DTBool, true, force, kNoFlags);
    ShowOpticalCenter.StaticInit(this, "ShowOpticalCenter", DTBool, false, force, kNoFlags);
    ShowAzimut.StaticInit(this, "ShowAzimut", DTBool, true, force, kNoFlags);
    ShowTimeCode.StaticInit(this, "ShowTimeCode", DTBool, false, force, kNoFlags);
    ShowAudio.StaticInit(this, "ShowAudio", DTBool, false, force, kNoFlags);
    AudioColor.StaticInit(this, "AudioColor", DTVector3D, CameraDouble3(0.0, 1.0, 0.0), force, kNoFlags);
    NearPlane.StaticInit(this, "NearPlane", DTDouble, 10.0, force, kNoFlags);
    NearPlane.SetLimits(0.0001, kMaxPlane);
    FarPlane.StaticInit(this, "FarPlane", DTDouble, 4000.0, force, kNoFlags);
    FarPlane.SetLimits(0.0001, kMaxPlane);
    AutoComputeClipPanes.StaticInit(this, "AutoComputeClipPanes", DTBool, false, force, kNoFlags);
    ViewFrustum.StaticInit(this, "ViewFrustum", DTBool, true, force, kNoFlags);
    ViewFrustumNearFarPlane.StaticInit(this, "ViewFrustumNearFarPlane", DTBool, false, force, kNoFlags);
    ViewFrustumBackPlaneMode.StaticInit(this, "ViewFrustumBackPlaneMode", DTEnum, static_cast<int>(eWhenMedia), force,
                                        kNoFlags);
    AddItems(ViewFrustumBackPlaneMode, kBackgroundDisplayModeItems);
    BackPlaneDistance.StaticInit(this, "BackPlaneDistance", DTDouble, 100.0, force, kNoFlags);
    BackPlaneDistanceMode.StaticInit(this, "BackPlaneDistanceMode", DTEnum, static_cast<int>(eRelativeToInterest),
                                     force, kNoFlags);
    AddItems(BackPlaneDistanceMode, kBackgroundDistanceModeItems);
    ViewCameraToLookAt.StaticInit(this, "ViewCameraToLookAt", DTBool, true, force, kNoFlags);
    LockMode.StaticInit(this, "LockMode", DTBool, false, force, kNoFlags);
    LockInterestNavigation.StaticInit(this, "LockInterestNavigation", DTBool, false, force, kNoFlags);
    FitImage.StaticInit(this, "FitImage", DTBool, false, force, kNoFlags);
    Crop.StaticInit(this, "Crop", DTBool, false, force, kNoFlags);
    Center.StaticInit(this, "Center", DTBool, true, force, kNoFlags);
    KeepRatio.StaticInit(this, "KeepRatio", DTBool, true, force, kNoFlags);
    BackgroundMode.StaticInit(this, "BackgroundMode", DTEnum, static_cast<int>(eBackground), force, kNoFlags);
    AddItems(BackgroundMode, kBackgroundDrawingModeItems);
    // The spelling is part of the property's name. Correcting it would make a different property,
    // and a lookup by the present name would no longer find it.
    BackgroundAlphaTreshold.StaticInit(this, "BackgroundAlphaTreshold", DTDouble, 0.5, force, kNoFlags);
    FrontPlateFitImage.StaticInit(this, "FrontPlateFitImage", DTBool, false, force, kNoFlags);
    FrontPlateCrop.StaticInit(this, "FrontPlateCrop", DTBool, false, force, kNoFlags);
    FrontPlateCenter.StaticInit(this, "FrontPlateCenter", DTBool, true, force, kNoFlags);
    FrontPlateKeepRatio.StaticInit(this, "FrontPlateKeepRatio", DTBool, true, force, kNoFlags);
    ShowFrontPlate.StaticInit(this, "ShowFrontPlate", DTBool, false, force, kNoFlags);
    ViewFrustumFrontPlaneMode.StaticInit(this, "ViewFrustumFrontPlaneMode", DTEnum, static_cast<int>(eWhenMedia), force,
                                         kNoFlags);
    AddItems(ViewFrustumFrontPlaneMode, kBackgroundDisplayModeItems);
    FrontPlaneDistance.StaticInit(this, "FrontPlaneDistance", DTDouble, 100.0, force, kNoFlags);
    ForegroundAlpha.StaticInit(this, "ForegroundAlpha", DTDouble, 0.5, force, kNoFlags);
    DisplaySafeArea.StaticInit(this, "DisplaySafeArea", DTBool, false, force, kNoFlags);
    DisplaySafeAreaOnRender.StaticInit(this, "DisplaySafeAreaOnRender", DTBool, false, force, kNoFlags);
    SafeAreaDisplayStyle.StaticInit(this, "SafeAreaDisplayStyle", DTEnum, static_cast<int>(eSquare), force, kNoFlags);
    AddItems(SafeAreaDisplayStyle, kSafeAreaStyleItems);
    // The decimal with fourteen threes, as the files have always carried it.
    SafeAreaAspectRatio.StaticInit(this, "SafeAreaAspectRatio", DTDouble, 1.33333333333333, force, kNoFlags);
    Use2DMagnifierZoom.StaticInit(this, "Use2DMagnifierZoom", DTBool, false, force, kNoFlags);
    // The names of these three properties begin with a digit and contain spaces, so the members
    // are called differently. A lookup by name needs the quoted form; the same goes for
    // "CameraProjectionType" below.
    Magnifier2DZoom.StaticInit(this, "2D Magnifier Zoom", DTDouble, 100.0, force, kAnimated);
    Magnifier2DX.StaticInit(this, "2D Magnifier X", DTDouble, 50.0, force, kAnimated);
    Magnifier2DY.StaticInit(this, "2D Magnifier Y", DTDouble, 50.0, force, kAnimated);
    ProjectionType.StaticInit(this, "CameraProjectionType", DTEnum, static_cast<int>(ePerspective), force, kNoFlags);
    AddItems(ProjectionType, kProjectionTypeItems);
    OrthoZoom.StaticInit(this, "OrthoZoom", DTDouble, 1.0, force, kNoFlags);
    UseRealTimeDOFAndAA.StaticInit(this, "UseRealTimeDOFAndAA", DTBool, false, force, kNoFlags);
    UseDepthOfField.StaticInit(this, "UseDepthOfField", DTBool, false, force, kNoFlags);
    FocusSource.StaticInit(this, "FocusSource", DTEnum, static_cast<int>(eCameraInterest), force, kNoFlags);
    AddItems(FocusSource, kFocusSourceItems);
    FocusAngle.StaticInit(this, "FocusAngle", DTDouble, 3.5, force, kNoFlags);
    FocusDistance.StaticInit(this, "FocusDistance", DTDouble, 200.0, force, kNoFlags);
    UseAntialiasing.StaticInit(this, "UseAntialiasing", DTBool, false, force, kNoFlags);
    AntialiasingIntensity.StaticInit(this, "AntialiasingIntensity", DTDouble, 0.77777, force, kNoFlags);
    AntialiasingMethod.StaticInit(this, "AntialiasingMethod", DTEnum, static_cast<int>(eAntialiasingCameraInterest),
                                  force, kNoFlags);
    AddItems(AntialiasingMethod, kAntialiasingMethodItems);
    UseAccumulationBuffer.StaticInit(this, "UseAccumulationBuffer", DTBool, false, force, kNoFlags);
    FrameSamplingCount.StaticInit(this, "FrameSamplingCount", DTInteger, 7, force, kNoFlags);
    FrameSamplingType.StaticInit(this, "FrameSamplingType", DTEnum, static_cast<int>(eStochastic), force, kNoFlags);
    AddItems(FrameSamplingType, kSamplingTypeItems);

    if (forceSet) {
        // The view angle that every camera starts with, as the files have
        // always stored it (a single-precision 25.115).
        FieldOfView.Set(static_cast<double>(25.115f));
        // These replace the defaults set above, but only in a forced construction, which is also
        // what Reset asks for. The focal length is computed from 25.115 degrees, about 34.89 mm on
        // the default film, while the separate X and Y angles become 40.
        FieldOfViewX.Set(40.0);
        FieldOfViewY.Set(40.0);
        FocalLength.Set(ComputeFocalLength(25.115));
    }
    return VQmtNodeAttribute::ConstructProperties(forceSet);
}

int VQmtCamera::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtCamera::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtCamera* clone = QmtMakeClone(*this, type, GetName());
    // The name was already given by QmtMakeClone; the assignment adds the property values and the
    // two background names.
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

void VQmtCamera::Reset()
{
    // Forced construction puts the properties back. The background file and media names are plain
    // members and keep their values.
    ConstructProperties(true);
}

VQmtCamera& VQmtCamera::operator=(const VQmtCamera& other)
{
    if (&other == this) {
        return *this;
    }
    // Every property of the camera, so that a copy shows the same view
    // (field of view and focal length included) and the same display.
    CopyPropertiesFrom(other);
    // Two-component values have no value comparison, which that copy needs.
    FilmOffset.Set(other.FilmOffset.Get());
    // These two are not properties, so CopyPropertiesFrom does not reach them.
    mBackgroundMediaName = other.mBackgroundMediaName;
    mBackgroundFileName = other.mBackgroundFileName;
    return *this;
}

VQmtNodeAttribute::EAttributeType VQmtCamera::GetAttributeType() const
{
    return eCamera;
}

VString VQmtCamera::GetTypeName() const
{
    return VString("Camera");
}

VStringList VQmtCamera::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Camera");
    return flags;
}

// ---- Position and orientation -------------------------------------------------------------------

void VQmtCamera::SetPosition(const VQmtVector4& position)
{
    Position.Set(ToDouble3(position));
    // With a node the position is written twice, to the property and to the node's local
    // translation, because GetPosition reads from the node whenever there is one.
    if (VQmtNode* node = GetNode()) {
        node->LclTranslation.Set(ToDouble3(position));
    }
}

VQmtVector4 VQmtCamera::GetPosition() const
{
    // The node's translation wins over the property. A position set while the camera had no node
    // is therefore not the one reported once it is attached to a node.
    if (VQmtNode* node = GetNode()) {
        return ToVector(node->LclTranslation.Get());
    }
    return ToVector(Position.Get());
}

void VQmtCamera::SetUpVector(const VQmtVector4& up)
{
    UpVector.Set(ToDouble3(up));
}

VQmtVector4 VQmtCamera::GetUpVector() const
{
    return ToVector(UpVector.Get());
}

void VQmtCamera::SetDefaultCameraInterestPosition(const VQmtVector4& position)
{
    InterestPosition.Set(ToDouble3(position));
}

VQmtVector4 VQmtCamera::GetDefaultCameraInterestPosition() const
{
    return ToVector(InterestPosition.Get());
}

void VQmtCamera::SetRoll(double roll)
{
    Roll.Set(roll);
}

void VQmtCamera::SetDefaultRoll(double roll)
{
    // The default and the current roll are one property, so this call and SetRoll overwrite each
    // other. The turntable pair below works the same way.
    Roll.Set(roll);
}

double VQmtCamera::GetRoll() const
{
    return Roll.Get();
}

double VQmtCamera::GetDefaultRoll() const
{
    return Roll.Get();
}

void VQmtCamera::SetTurnTable(double value)
{
    TurnTable.Set(value);
}

void VQmtCamera::SetDefaultTurnTable(double value)
{
    TurnTable.Set(value);
}

double VQmtCamera::GetTurnTable() const
{
    return TurnTable.Get();
}

double VQmtCamera::GetDefaultTurnTable() const
{
    return TurnTable.Get();
}

void VQmtCamera::SetDefaultOpticalCenterX(double value)
{
    // Goes into the animatable OpticalCenterX property. None of the matrix methods here read it:
    // their shift of the picture comes from FilmOffset.
    OpticalCenterX.Set(value);
}

double VQmtCamera::GetDefaultOpticalCenterX() const
{
    return OpticalCenterX.Get();
}

void VQmtCamera::SetDefaultOpticalCenterY(double value)
{
    OpticalCenterY.Set(value);
}

double VQmtCamera::GetDefaultOpticalCenterY() const
{
    return OpticalCenterY.Get();
}

// ---- Colours ----------------------------------------------------------------------------------

void VQmtCamera::SetBackgroundColor(const VQmtColor& color)
{
    BackgroundColor.Set(ToDouble3(color));
}

void VQmtCamera::SetDefaultBackgroundColor(const VQmtColor& color)
{
    BackgroundColor.Set(ToDouble3(color));
}

VQmtColor VQmtCamera::GetBackgroundColor() const
{
    const CameraDouble3 value = BackgroundColor.Get();
    // Built by the clamping constructor, whereas GetDefaultBackgroundColor reports the same
    // property as stored. The two differ when a component lies outside the range that the colour
    // class accepts.
    return VQmtColor(value[0], value[1], value[2], 1.0);
}

VQmtColor VQmtCamera::GetDefaultBackgroundColor() const
{
    return UnclampedColor(BackgroundColor.Get());
}

void VQmtCamera::SetAudioColor(const VQmtColor& color)
{
    AudioColor.Set(ToDouble3(color));
}

VQmtColor VQmtCamera::GetAudioColor() const
{
    return UnclampedColor(AudioColor.Get());
}

void VQmtCamera::SetFrameColor(const VQmtColor& color)
{
    FrameColor.Set(ToDouble3(color));
}

VQmtColor VQmtCamera::GetFrameColor() const
{
    return UnclampedColor(FrameColor.Get());
}

// ---- Background media and plates ---------------------------------------------------------------

void VQmtCamera::SetBackgroundFileName(const char* name)
{
    mBackgroundFileName = VString(name);
}

const char* VQmtCamera::GetBackgroundFileName() const
{
    // An unset or empty name is reported as null, not as an empty string, so callers have to test
    // the pointer before they use it.
    return mBackgroundFileName.GetLen() > 0 ? mBackgroundFileName.Buffer() : nullptr;
}

void VQmtCamera::SetBackgroundMediaName(const char* name)
{
    mBackgroundMediaName = VString(name);
}

const char* VQmtCamera::GetBackgroundMediaName() const
{
    return mBackgroundMediaName.GetLen() > 0 ? mBackgroundMediaName.Buffer() : nullptr;
}

namespace {
const char kBackgroundTexture[] = "BackgroundTexture";
} // namespace

void VQmtCamera::SetBackgroundTexture(VQmtTexture* texture)
{
    // Null is ignored, so this method cannot be used to take a texture away.
    if (texture == nullptr)
        return;
    VQmtProperty slot = VQmtProperty::Create(this, kBackgroundTexture, DTReferenceObject, kBackgroundTexture);
    // The test avoids connecting the same texture a second time when the setter is repeated.
    if (slot.IsValid() && !slot.IsConnectedSrcObject(texture))
        slot.ConnectSrcObject(texture);
}

VQmtTexture* VQmtCamera::GetBackgroundTexture() const
{
    const VQmtProperty slot = FindProperty(kBackgroundTexture);
    // A camera that has not been given the property answers null.
    return slot.IsValid() ? static_cast<VQmtTexture*>(slot.GetSrcObject(VQmtTexture::ClassId)) : nullptr;
}

void VQmtCamera::SetBackgroundPlacementOptions(unsigned int options)
{
    // The options replace all four switches at once: a bit that is not set turns its switch off,
    // so passing 0 clears them all. The FrontPlate switches have the same kinds of setting but are
    // not touched.
    FitImage.Set((options & eFitImage) != 0);
    Center.Set((options & eCenter) != 0);
    KeepRatio.Set((options & eKeepRatio) != 0);
    Crop.Set((options & eCrop) != 0);
}

unsigned int VQmtCamera::GetBackgroundPlacementOptions() const
{
    unsigned int options = 0;
    // Rebuilds the bit set from the same four switches, so it gives back what the setter was
    // handed, apart from bits that stand for none of them.
    options |= FitImage.Get() ? eFitImage : 0;
    options |= Center.Get() ? eCenter : 0;
    options |= KeepRatio.Get() ? eKeepRatio : 0;
    options |= Crop.Get() ? eCrop : 0;
    return options;
}

void VQmtCamera::SetBackgroundDisplayMode(ECameraBackgroundDisplayMode mode)
{
    // The display mode is kept under the name of the frustum's back plane; the front plane has its
    // own mode property, which this does not change.
    ViewFrustumBackPlaneMode.Set(static_cast<int>(mode));
}

VQmtCamera::ECameraBackgroundDisplayMode VQmtCamera::GetBackgroundDisplayMode() const
{
    return static_cast<ECameraBackgroundDisplayMode>(ViewFrustumBackPlaneMode.Get());
}

void VQmtCamera::SetBackgroundDistanceMode(ECameraBackgroundDistanceMode mode)
{
    BackPlaneDistanceMode.Set(static_cast<int>(mode));
}

VQmtCamera::ECameraBackgroundDistanceMode VQmtCamera::GetBackgroundDistanceMode() const
{
    return static_cast<ECameraBackgroundDistanceMode>(BackPlaneDistanceMode.Get());
}

void VQmtCamera::SetBackgroundDistance(double distance)
{
    BackPlaneDistance.Set(distance);
}

double VQmtCamera::GetBackgroundDistance() const
{
    return BackPlaneDistance.Get();
}

void VQmtCamera::SetBackgroundDrawingMode(ECameraBackgroundDrawingMode mode)
{
    BackgroundMode.Set(static_cast<int>(mode));
}

VQmtCamera::ECameraBackgroundDrawingMode VQmtCamera::GetBackgroundDrawingMode() const
{
    return static_cast<ECameraBackgroundDrawingMode>(BackgroundMode.Get());
}

void VQmtCamera::SetForegroundMatteThreshold(double threshold)
{
    // The foreground threshold is kept in the background alpha property, and the switch that
    // enables it in ShowFrontPlate.
    BackgroundAlphaTreshold.Set(threshold);
}

double VQmtCamera::GetForegroundMatteThreshold() const
{
    return BackgroundAlphaTreshold.Get();
}

void VQmtCamera::SetForegroundMatteThresholdEnable(bool enable)
{
    ShowFrontPlate.Set(enable);
}

bool VQmtCamera::GetForegroundMatteThresholdEnable() const
{
    return ShowFrontPlate.Get();
}

// ---- Display switches ---------------------------------------------------------------------------

void VQmtCamera::SetViewCameraInterest(bool value)
{
    ViewCameraToLookAt.Set(value);
}

bool VQmtCamera::GetViewCameraInterest() const
{
    return ViewCameraToLookAt.Get();
}

void VQmtCamera::SetViewNearFarPlanes(bool value)
{
    ViewFrustumNearFarPlane.Set(value);
}

bool VQmtCamera::GetViewNearFarPlanes() const
{
    return ViewFrustumNearFarPlane.Get();
}

void VQmtCamera::SetShowGrid(bool value)
{
    ShowGrid.Set(value);
}

bool VQmtCamera::GetShowGrid() const
{
    return ShowGrid.Get();
}

void VQmtCamera::SetShowAxis(bool value)
{
    // The axis switch of the interface is the ShowAzimut property.
    ShowAzimut.Set(value);
}

bool VQmtCamera::GetShowAxis() const
{
    return ShowAzimut.Get();
}

void VQmtCamera::SetShowName(bool value)
{
    ShowName.Set(value);
}

bool VQmtCamera::GetShowName() const
{
    return ShowName.Get();
}

void VQmtCamera::SetShowInfoOnMoving(bool value)
{
    ShowInfoOnMoving.Set(value);
}

bool VQmtCamera::GetShowInfoOnMoving() const
{
    return ShowInfoOnMoving.Get();
}

void VQmtCamera::SetShowTimeCode(bool value)
{
    ShowTimeCode.Set(value);
}

bool VQmtCamera::GetShowTimeCode() const
{
    return ShowTimeCode.Get();
}

void VQmtCamera::SetShowAudio(bool value)
{
    ShowAudio.Set(value);
}

bool VQmtCamera::GetShowAudio() const
{
    return ShowAudio.Get();
}

void VQmtCamera::SetDisplaySafeArea(bool value)
{
    DisplaySafeArea.Set(value);
}

bool VQmtCamera::GetDisplaySafeArea() const
{
    return DisplaySafeArea.Get();
}

void VQmtCamera::SetDisplaySafeAreaOnRender(bool value)
{
    DisplaySafeAreaOnRender.Set(value);
}

bool VQmtCamera::GetDisplaySafeAreaOnRender() const
{
    return DisplaySafeAreaOnRender.Get();
}

void VQmtCamera::SetSafeAreaStyle(ECameraSafeAreaStyle style)
{
    SafeAreaDisplayStyle.Set(static_cast<int>(style));
}

VQmtCamera::ECameraSafeAreaStyle VQmtCamera::GetSafeAreaStyle() const
{
    return static_cast<ECameraSafeAreaStyle>(SafeAreaDisplayStyle.Get());
}

void VQmtCamera::SetUseFrameColor(bool value)
{
    UseFrameColor.Set(value);
}

bool VQmtCamera::GetUseFrameColor() const
{
    return UseFrameColor.Get();
}

void VQmtCamera::SetMouseLock(bool value)
{
    // Stored in LockMode; LockInterestNavigation is a separate lock that stays as it is.
    LockMode.Set(value);
}

bool VQmtCamera::GetMouseLock() const
{
    return LockMode.Get();
}

// ---- Projection, lens and film --------------------------------------------------------------------

void VQmtCamera::SetProjectionType(ECameraProjectionType type)
{
    ProjectionType.Set(static_cast<int>(type));
}

VQmtCamera::ECameraProjectionType VQmtCamera::GetProjectionType() const
{
    return static_cast<ECameraProjectionType>(ProjectionType.Get());
}

void VQmtCamera::SetOrthoZoom(const double& zoom)
{
    // No range test here: ComputePerspective answers the identity for an orthogonal camera whose
    // zoom is not above 0.
    OrthoZoom.Set(zoom);
}

double VQmtCamera::GetOrthoZoom() const
{
    return OrthoZoom.Get();
}

void VQmtCamera::SetGateFit(ECameraGateFit fit)
{
    GateFit.Set(static_cast<int>(fit));
}

VQmtCamera::ECameraGateFit VQmtCamera::GetGateFit() const
{
    return static_cast<ECameraGateFit>(GateFit.Get());
}

void VQmtCamera::SetApertureMode(ECameraApertureMode mode)
{
    // The mode selects the film dimension used by the lens formulas, while the stored focal length
    // stays. On the default film at 21.35 mm, GetAngleOfView gives about 40 degrees in vertical
    // mode and about 51.8 in horizontal mode.
    ApertureMode.Set(static_cast<int>(mode));
}

VQmtCamera::ECameraApertureMode VQmtCamera::GetApertureMode() const
{
    return static_cast<ECameraApertureMode>(ApertureMode.Get());
}

VQmtCamera::ECameraApertureFormat VQmtCamera::GetApertureFormat() const
{
    return static_cast<ECameraApertureFormat>(FilmFormatIndex.Get());
}

VQmtCamera::ECameraFormat VQmtCamera::GetFormat() const
{
    return static_cast<ECameraFormat>(CameraFormat.Get());
}

VQmtCamera::ECameraAspectRatioMode VQmtCamera::GetAspectRatioMode() const
{
    return static_cast<ECameraAspectRatioMode>(AspectRatioMode.Get());
}

double VQmtCamera::GetAspectWidth() const
{
    return AspectWidth.Get();
}

double VQmtCamera::GetAspectHeight() const
{
    return AspectHeight.Get();
}

double VQmtCamera::GetPixelRatio() const
{
    return PixelAspectRatio.Get();
}

void VQmtCamera::SetFocalLength(double focalLength)
{
    // The FieldOfView properties are not updated from this. GetAngleOfView is the method that
    // derives its angle from the focal length.
    FocalLength.Set(focalLength);
}

void VQmtCamera::SetDefaultFocalLength(double focalLength)
{
    FocalLength.Set(focalLength);
}

double VQmtCamera::GetFocalLength() const
{
    return FocalLength.Get();
}

double VQmtCamera::GetDefaultFocalLength() const
{
    return FocalLength.Get();
}

double VQmtCamera::GetDefaultFieldOfView() const
{
    // The stored angle, which can differ from GetAngleOfView, since neither the focal length nor
    // the film setters write to it.
    return FieldOfView.Get();
}

double VQmtCamera::GetDefaultFieldOfViewX() const
{
    return FieldOfViewX.Get();
}

double VQmtCamera::GetDefaultFieldOfViewY() const
{
    return FieldOfViewY.Get();
}

double VQmtCamera::GetApertureWidth() const
{
    return FilmWidth.Get();
}

double VQmtCamera::GetApertureHeight() const
{
    return FilmHeight.Get();
}

double VQmtCamera::GetSqueezeRatio() const
{
    return FilmSqueezeRatio.Get();
}

// ---- Depth of field, antialiasing, sampling --------------------------------------------------------

void VQmtCamera::SetUseDepthOfField(bool value)
{
    UseDepthOfField.Set(value);
}

bool VQmtCamera::GetUseDepthOfField() const
{
    return UseDepthOfField.Get();
}

void VQmtCamera::SetFocusDistanceSource(ECameraFocusDistanceSource source)
{
    FocusSource.Set(static_cast<int>(source));
}

VQmtCamera::ECameraFocusDistanceSource VQmtCamera::GetFocusDistanceSource() const
{
    return static_cast<ECameraFocusDistanceSource>(FocusSource.Get());
}

void VQmtCamera::SetSpecificDistance(double distance)
{
    FocusDistance.Set(distance);
}

double VQmtCamera::GetSpecificDistance() const
{
    return FocusDistance.Get();
}

void VQmtCamera::SetFocusAngle(double angle)
{
    FocusAngle.Set(angle);
}

double VQmtCamera::GetFocusAngle() const
{
    return FocusAngle.Get();
}

void VQmtCamera::SetUseAntialiasing(bool value)
{
    UseAntialiasing.Set(value);
}

bool VQmtCamera::GetUseAntialiasing() const
{
    return UseAntialiasing.Get();
}

void VQmtCamera::SetAntialiasingIntensity(double intensity)
{
    AntialiasingIntensity.Set(intensity);
}

double VQmtCamera::GetAntialiasingIntensity() const
{
    return AntialiasingIntensity.Get();
}

void VQmtCamera::SetAntialiasingMethod(ECameraAntialiasingMethod method)
{
    AntialiasingMethod.Set(static_cast<int>(method));
}

VQmtCamera::ECameraAntialiasingMethod VQmtCamera::GetAntialiasingMethod() const
{
    return static_cast<ECameraAntialiasingMethod>(AntialiasingMethod.Get());
}

void VQmtCamera::SetUseAccumulationBuffer(bool value)
{
    UseAccumulationBuffer.Set(value);
}

bool VQmtCamera::GetUseAccumulationBuffer() const
{
    return UseAccumulationBuffer.Get();
}

void VQmtCamera::SetNumberOfSamples(int count)
{
    FrameSamplingCount.Set(count);
}

int VQmtCamera::GetNumberOfSamples() const
{
    return FrameSamplingCount.Get();
}

void VQmtCamera::SetSamplingType(ECameraSamplingType type)
{
    FrameSamplingType.Set(static_cast<int>(type));
}

VQmtCamera::ECameraSamplingType VQmtCamera::GetSamplingType() const
{
    return static_cast<ECameraSamplingType>(FrameSamplingType.Get());
}

void VQmtCamera::SetRenderOptionsUsageTime(ECameraRenderOptionsUsageTime usage)
{
    // A value that is neither of the two leaves the current setting alone.
    if (usage == eInteractive) {
        UseRealTimeDOFAndAA.Set(true);
    } else if (usage == eAtRender) {
        UseRealTimeDOFAndAA.Set(false);
    }
}

VQmtCamera::ECameraRenderOptionsUsageTime VQmtCamera::GetRenderOptionsUsageTime() const
{
    return UseRealTimeDOFAndAA.Get() ? eInteractive : eAtRender;
}

// ---- Formats -------------------------------------------------------------------------------------

void VQmtCamera::SetApertureFormat(ECameraApertureFormat format)
{
    const int value = static_cast<int>(format);
    // The tested range covers the presets and leaves out entry 0, whose zero sizes must not reach
    // the film properties.
    if (value >= e16mmTheatrical && value <= eIMAX) {
        const FilmPreset& preset = kFilmPresets[value];
        FilmFormatIndex.Set(value);
        FilmWidth.Set(preset.mWidth);
        FilmHeight.Set(preset.mHeight);
        FilmSqueezeRatio.Set(preset.mSqueeze);
    } else {
        // A custom format changes the index alone: width, height and squeeze stay, which lets
        // SetFilmValue store its value first and then call this.
        FilmFormatIndex.Set(static_cast<int>(eCustomAperture));
    }
    const double height = FilmHeight.Get();
    // The aspect ratio follows from the film size on both paths, for example 0.404 / 0.295, about
    // 1.37, for the 16mm entry. With a height of 0 the previous ratio remains.
    if (height > 0.0) {
        FilmAspectRatio.Set(FilmWidth.Get() / height);
    }
}

void VQmtCamera::SetFilmValue(VQmtTypedProperty<double>& property, double value)
{
    // Setting the value that is already there keeps the preset: a width of 0.404 on the 16mm
    // format does not turn it into a custom one.
    if (property.Get() == value) {
        return;
    }
    // The test for a value that is not a number is needed because std::max would return it here;
    // it is stored as the minimum instead.
    property.Set(std::isnan(value) ? kMinFilmValue : std::max(value, kMinFilmValue));
    // A changed dimension no longer matches a preset, so the index goes to custom, and the same
    // call refreshes the aspect ratio.
    SetApertureFormat(eCustomAperture);
}

void VQmtCamera::SetApertureWidth(double width)
{
    SetFilmValue(FilmWidth, width);
}

void VQmtCamera::SetApertureHeight(double height)
{
    SetFilmValue(FilmHeight, height);
}

void VQmtCamera::SetSqueezeRatio(double ratio)
{
    SetFilmValue(FilmSqueezeRatio, ratio);
}

void VQmtCamera::SetAspect(ECameraAspectRatioMode mode, double width, double height)
{
    // The mode decides what the two numbers mean. They are pixels for a fixed resolution; in the
    // other fixed modes one or both are relative sizes, which explains the two different minimums,
    // 1.0 for pixels and 0.001 for ratios.
    switch (mode) {
    case eWindowSize:
        AspectWidth.Set(width);
        AspectHeight.Set(height);
        break;
    case eFixedRatio:
        AspectWidth.Set(std::max(width, 0.001));
        // The width carries the whole ratio, so the height that was passed is not used.
        AspectHeight.Set(1.0);
        break;
    case eFixedResolution:
        AspectWidth.Set(std::max(width, 1.0));
        AspectHeight.Set(std::max(height, 1.0));
        break;
    case eFixedWidth:
        AspectWidth.Set(std::max(width, 1.0));
        // Here the height is a fraction of the width, as SetFormat computes it: 486 / 720 = 0.675.
        AspectHeight.Set(std::max(height, 0.001));
        break;
    case eFixedHeight:
        AspectWidth.Set(std::max(width, 0.001));
        AspectHeight.Set(std::max(height, 1.0));
        break;
    }
    // Sizes given by hand do not belong to a named format. With the custom value SetFormat returns
    // early, so the two methods do not keep calling each other.
    SetFormat(eCustomFormat);
    AspectRatioMode.Set(static_cast<int>(mode));
}

void VQmtCamera::SetFormat(ECameraFormat format)
{
    // Read before SetAspect below, which switches the camera to fixed resolution; the branches at
    // the end need the original mode.
    const int mode = AspectRatioMode.Get();
    const int value = static_cast<int>(format);
    const int presetCount = static_cast<int>(sizeof(kResolutionPresets) / sizeof(kResolutionPresets[0]));
    // Custom, values outside the table and entry 9 end here: the format is marked as custom, and
    // sizes, pixel ratio and mode stay as they are.
    if (value < 0 || value >= presetCount || kResolutionPresets[value].mWidth == 0) {
        CameraFormat.Set(static_cast<int>(eCustomFormat));
        return;
    }
    const ResolutionPreset& preset = kResolutionPresets[value];
    SetAspect(eFixedResolution, preset.mWidth, preset.mHeight);
    // For 720 x 486 on a 4:3 screen this is 1.3333 / 1.4815, about 0.9: the pixels are narrower
    // than they are high.
    const double ratio = ComputePixelRatio(preset.mWidth, preset.mHeight, preset.mScreenRatio);
    if (PixelAspectRatio.Get() != ratio) {
        PixelAspectRatio.Set(ratio);
        SetFormat(eCustomFormat);
    }
    // Must follow SetAspect and the pixel ratio step, as both leave the format marked as custom.
    CameraFormat.Set(value);
    // Back to the representation of the mode the camera was in; the preset
    // sizes are at least 1, so the quotients are defined.
    const double width = AspectWidth.Get();
    const double height = AspectHeight.Get();
    // For 720 x 486 the fixed ratio becomes 720 / 486 x 0.9, about 1.333, the fixed width mode
    // gets a height of 0.675, and the fixed height mode a width of about 1.481. A camera that was
    // in window size mode matches no branch and stays in fixed resolution.
    if (mode == eFixedRatio) {
        AspectWidth.Set(width / height * PixelAspectRatio.Get());
        AspectHeight.Set(1.0);
        AspectRatioMode.Set(mode);
    } else if (mode == eFixedWidth) {
        AspectHeight.Set(height / width);
        AspectRatioMode.Set(mode);
    } else if (mode == eFixedHeight) {
        AspectWidth.Set(width / height);
        AspectRatioMode.Set(mode);
    }
}

void VQmtCamera::SetPixelRatio(double ratio)
{
    if (std::isnan(ratio)) {
        return;
    }
    // The comparison uses the clamped value: asking for 50 twice stores 20 the first time and
    // changes nothing the second, so a format chosen in between is kept.
    const double clamped = Clamp(ratio, kMinPixelRatio, kMaxPixelRatio);
    if (PixelAspectRatio.Get() != clamped) {
        PixelAspectRatio.Set(clamped);
        // The named formats imply their own pixel ratio, so a different one makes the format
        // custom.
        SetFormat(eCustomFormat);
    }
}

double VQmtCamera::ComputePixelRatio(unsigned int width, unsigned int height, double screenRatio)
{
    // A count of 0 is taken as 1, which keeps both divisions defined.
    const double w = width == 0 ? 1.0 : static_cast<double>(width);
    const double h = height == 0 ? 1.0 : static_cast<double>(height);
    return screenRatio / (w / h);
}

void VQmtCamera::SetNearPlane(double distance)
{
    if (std::isnan(distance)) {
        return;
    }
    NearPlane.Set(Clamp(distance, kMinPlane, kMaxPlane));
    // The far plane is pushed along so that near does not exceed far: near 5000 with far 4000
    // moves far to 5000. The two are then equal, and ComputePerspective, which needs near below
    // far, answers the identity until one of them is changed.
    FarPlane.Set(std::max(FarPlane.Get(), NearPlane.Get()));
}

double VQmtCamera::GetNearPlane() const
{
    return NearPlane.Get();
}

void VQmtCamera::SetFarPlane(double distance)
{
    if (std::isnan(distance)) {
        return;
    }
    FarPlane.Set(Clamp(distance, kMinPlane, kMaxPlane));
    // The counterpart of SetNearPlane: a far plane of 5 with the near plane at 10 pulls near down
    // to 5. Far is set first because the new near value is taken from it.
    NearPlane.Set(std::min(FarPlane.Get(), NearPlane.Get()));
}

double VQmtCamera::GetFarPlane() const
{
    return FarPlane.Get();
}

// ---- Field of view and focal length ------------------------------------------------------------------

void VQmtCamera::SetDefaultFieldOfView(double angle)
{
    if (!std::isnan(angle)) {
        // Changes this property alone; the focal length, from which the projection is computed,
        // stays. SetAngleOfView is the call that alters the picture.
        FieldOfView.Set(Clamp(angle, kMinFieldOfView, kMaxFieldOfView));
    }
}

void VQmtCamera::SetDefaultFieldOfViewX(double angle)
{
    if (!std::isnan(angle)) {
        FieldOfViewX.Set(Clamp(angle, kMinFieldOfView, kMaxFieldOfView));
    }
}

void VQmtCamera::SetDefaultFieldOfViewY(double angle)
{
    if (!std::isnan(angle)) {
        FieldOfViewY.Set(Clamp(angle, kMinFieldOfView, kMaxFieldOfView));
    }
}

double VQmtCamera::ComputeFieldOfView(double focalLength) const
{
    // Written so that a value that is not a number also gives 0.
    if (!(focalLength > 0.0) || !std::isfinite(focalLength)) {
        return 0.0;
    }
    // Vertical mode measures the film height; every other mode measures the width times the
    // squeeze ratio. The 35mm anamorphic entry thus counts as 0.864 x 2 x 25.4, about 43.9 mm
    // wide.
    const double film = ApertureMode.Get() == eVertical
                            ? kMillimetresPerInch * FilmHeight.Get()
                            : kMillimetresPerInch * FilmWidth.Get() * FilmSqueezeRatio.Get();
    if (!(film > 0.0) || !std::isfinite(film)) {
        return 0.0;
    }
    // Half the film over the focal length is the tangent of half the angle: 15.5448 mm of film at
    // 34.89 mm gives about 25.1 degrees.
    return 2.0 * std::atan((film / focalLength) * 0.5) * kRadiansToDegrees;
}

double VQmtCamera::ComputeFocalLength(double angle) const
{
    // At 0 the tangent below would be 0, and at 180 degrees the half angle has no finite tangent.
    // The bounds are exclusive, and a value that is not a number fails as well.
    if (!(angle > 0.0 && angle < 180.0)) {
        return 0.0;
    }
    const double film = ApertureMode.Get() == eVertical
                            ? kMillimetresPerInch * FilmHeight.Get()
                            : kMillimetresPerInch * FilmWidth.Get() * FilmSqueezeRatio.Get();
    if (!(film > 0.0) || !std::isfinite(film)) {
        return 0.0;
    }
    // The inverse of ComputeFieldOfView. Both must pick the film dimension by the same rule, or an
    // angle set through SetAngleOfView would not be read back.
    const double t = std::tan(0.5 * (angle * kDegreesToRadians));
    return (film / t) * 0.5;
}

double VQmtCamera::GetAngleOfView() const
{
    // ComputeFieldOfView answers 0 for an unusable focal length or film, which the clamp turns
    // into 1 degree.
    return Clamp(ComputeFieldOfView(FocalLength.Get()), kMinFieldOfView, kMaxFieldOfView);
}

void VQmtCamera::SetAngleOfView(double angle)
{
    if (!std::isnan(angle)) {
        // The angle is not stored as such: it becomes a focal length for the present film and
        // aperture mode, so a later change of either alters the angle that is read back.
        FocalLength.Set(ComputeFocalLength(Clamp(angle, kMinFieldOfView, kMaxFieldOfView)));
    }
}

// ---- Frustum --------------------------------------------------------------------------------------------

VQmtMatrix VQmtCamera::ComputePerspective(int printWidth, int printHeight, bool includePostPerspective) const
{
    const VQmtMatrix identity;
    VQmtMatrix A;
    const double filmWidth = FilmWidth.Get();
    const double filmHeight = FilmHeight.Get();
    const double focal = FocalLength.Get();
    const double n = NearPlane.Get();
    const double f = FarPlane.Get();
    // A print, film or lens that gives no projection answers the identity;
    // the tests are written so that values that are not numbers fail them.
    if (!(printHeight > 0 && printWidth > 0 && filmWidth > 0.0 && filmHeight > 0.0 && focal > 0.0 && n > 0.0 && n < f &&
          std::isfinite(f))) {
        return identity;
    }
    const double W = printWidth;
    const double H = printHeight;
    double wcm = kCentimetresPerInch * filmWidth;
    double hcm = kCentimetresPerInch * filmHeight;
    const int projection = ProjectionType.Get();
    double zoom = 1.0;
    if (projection == ePerspective) {
        const double aspect = W / H;
        // Tangent of half the vertical angle. The print width over the film width gives pixels per
        // centimetre, and focal / 10 is the focal length in centimetres. For 640 x 480, the
        // default film and 34.89 mm, t is about 0.2228 and c about 4.489. The vertical angle thus
        // follows from film width and print shape, not from film height.
        const double t = H / (2.0 * (focal / 10.0) * (W / wcm));
        const double c = 1.0 / std::tan(std::atan(t));
        A.Set(0, 0, c / aspect);
        A.Set(1, 1, c);
        // With the -1 in the next entry w becomes the distance in front of the viewer, -z. After
        // the division z = -n lands on -1 and z = -f on +1.
        A.Set(2, 2, (n + f) / (n - f));
        A.Set(2, 3, -1.0);
        A.Set(3, 2, (2.0 * f * n) / (n - f));
        // The matrix starts as the identity, so the 1 in this corner has to be cleared or it would
        // be added to w.
        A.Set(3, 3, 0.0);
    } else if (projection == eOrthogonal) {
        zoom = OrthoZoom.Get();
        // Also true for a zoom that is not a number; dividing by the scaled film size below needs
        // a positive one.
        if (!(zoom > 0.0)) {
            return identity;
        }
        // A larger zoom widens the visible area and so makes things smaller: at 2 both scales
        // below are halved. The print size plays no part in this branch beyond the validity test
        // above.
        wcm = kCentimetresPerInch * (filmWidth * zoom);
        hcm = kCentimetresPerInch * (filmHeight * zoom);
        const double d = f - n;
        A.Set(0, 0, 2.0 / wcm);
        A.Set(1, 1, 2.0 / hcm);
        // Depth maps linearly, with w staying 1: z = -n gives -1 and z = -f gives +1, the same
        // range as in the perspective branch.
        A.Set(2, 2, -2.0 / d);
        A.Set(3, 2, -(n + f) / d);
    } else {
        return identity;
    }
    if (includePostPerspective) {
        const Double2 offset = FilmOffset.Get();
        double ox = offset[0] * kCentimetresPerInch;
        double oy = offset[1] * kCentimetresPerInch;
        if (projection == eOrthogonal) {
            // The film size was already multiplied by the zoom, so the offset is scaled too; the
            // shift then stays the same fraction of the picture at every zoom.
            ox *= zoom;
            oy *= zoom;
        }
        // Turns the offset into picture units, where the film width spans 2: an offset of 0.0816
        // inch on film 0.816 inch wide gives 0.2, a tenth of the picture.
        ox = 2.0 * ox / wcm;
        oy = 2.0 * oy / hcm;
        VQmtMatrix T;
        T.Set(3, 0, -ox);
        T.Set(3, 1, -oy);
        // The left factor is applied last, so the shift happens in the projected picture and does
        // not depend on a point's distance.
        A = T * A;
    }
    // Overflow in the entries is answered like unusable input, so callers have a single failure
    // value to test for.
    return IsFinite(A) ? A : identity;
}

VQmtMatrix VQmtCamera::ComputeWorldToScreen(int printWidth, int printHeight, const VQmtXMatrix& worldToCamera) const
{
    const VQmtMatrix identity;
    const VQmtMatrix P = ComputePerspective(printWidth, printHeight, true);
    // An identity from ComputePerspective means that there is no projection. It is passed on
    // unchanged, as combining it with the camera's placement would hide the failure.
    if (!(P != identity)) {
        return identity;
    }
    // The camera looks along its local +X axis; R turns it onto the
    // projection's viewing direction.
    VQmtXMatrix R;
    R.SetR(VQmtVector4(0.0, 90.0, 0.0, 0.0));
    // Read from right to left: world to camera, then the turn onto the viewing axis, then the
    // projection. Swapping factors would turn or project in the wrong space.
    const VQmtMatrix result = (P * VQmtMatrix(R)) * VQmtMatrix(worldToCamera);
    return IsFinite(result) ? result : identity;
}

bool VQmtCamera::IsPointInView(const VQmtMatrix& worldToScreen, const VQmtMatrix& worldToCamera,
                               const VQmtVector4& point) const
{
    // The caller's fourth component is ignored, so positions and direction-like vectors are both
    // treated as points.
    const VQmtVector4 q(point[0], point[1], point[2], 1.0);
    VQmtVector4 c;
    // Depth is measured along the camera's X axis, its viewing direction, with both planes
    // included. The test is needed besides the one on the picture, because a point behind the
    // camera can be projected to within its edges.
    if (!Project(worldToCamera, q, c) || c[0] < NearPlane.Get() || c[0] > FarPlane.Get()) {
        return false;
    }
    VQmtVector4 s;
    if (!Project(worldToScreen, q, s)) {
        return false;
    }
    // The picture spans -1 to 1 in both directions, and a point exactly on an edge counts as
    // visible.
    return s[0] >= -1.0 && s[0] <= 1.0 && s[1] >= -1.0 && s[1] <= 1.0;
}

bool VQmtCamera::IsBoundingBoxInView(const VQmtMatrix& worldToScreen, const VQmtMatrix& worldToCamera,
                                     const VQmtVector4* corners) const
{
    if (corners == nullptr) {
        return false;
    }
    // The caller's array must hold eight corners, as there is no count to check it against.
    const int kCorners = 8;
    // A corner that cannot be placed (w of 0) never counts as beyond a
    // plane or an edge, so the test stays conservative.
    const double n = NearPlane.Get();
    const double f = FarPlane.Get();
    int belowNear = 0;
    int beyondFar = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    for (int i = 0; i < kCorners; ++i) {
        const VQmtVector4 q(corners[i][0], corners[i][1], corners[i][2], 1.0);
        VQmtVector4 c;
        if (Project(worldToCamera, q, c)) {
            // Corners are counted per plane, not merged, because a box reaching from in front of
            // the near plane to behind the far one has corners outside both and still crosses the
            // view.
            belowNear += c[0] < n ? 1 : 0;
            beyondFar += c[0] > f ? 1 : 0;
        }
        VQmtVector4 s;
        if (Project(worldToScreen, q, s)) {
            // The edge itself counts as outside here, unlike in IsPointInView: a corner at exactly
            // -1 is added to the left count.
            left += s[0] > -1.0 ? 0 : 1;
            right += s[0] < 1.0 ? 0 : 1;
            top += s[1] < 1.0 ? 0 : 1;
            bottom += s[1] > -1.0 ? 0 : 1;
        }
    }
    if (belowNear == kCorners || beyondFar == kCorners) {
        return false;
    }
    // A box is rejected when its eight corners lie beyond the same edge. With four corners to the
    // left and four to the right, both counts are 4 and the box is in view, as it spans the
    // picture. A box outside near a picture corner may pass too, since no single edge has all
    // eight.
    return left < kCorners && right < kCorners && top < kCorners && bottom < kCorners;
}
