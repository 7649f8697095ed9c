// Cameras and camera switchers of files before version 6. The
// model form describes a camera by a flat list of records whose meaning
// changed with the camera record's "Version"; the object form keeps only the
// records version-6 files have, read by the version-6 reader. Switchers,
// their index renumbering and the producer-camera names are those of
// version-6 files too.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/RecordTriples.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace qmt5cam {
namespace {
// Turns a null text into an empty one, so results of the stream and object getters can go straight
// into strcmp, std::string and the setters here.
const char* Text(const char* value)
{
    return value != nullptr ? value : "";
}

// Truncates toward zero and clamps to the int range, since casting a double that int cannot hold
// is undefined: 2.9 gives 2, 1e12 gives 2147483647.
int ToInt(double value)
{
    // NaN is the only value unequal to itself. Without this test std::max(low, NaN) would return
    // low, and NaN would become the smallest int instead of 0.
    if (!(value == value))
        return 0;
    const double low = static_cast<double>(std::numeric_limits<int>::min());
    const double high = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::min(high, std::max(low, value)));
}
} // namespace

// Stores a number under a property name, converted to the type the property itself declares, so
// callers pass int and double records alike. A name the object lacks, or a property of any other
// type, leaves the object unchanged and reports nothing.
void SetNumber(VQmtObject& object, const char* name, double value)
{
    VQmtProperty property = object.FindProperty(name);
    if (!property.IsValid())
        return;
    const EQmtType type = property.GetPropertyDataType().GetType();
    switch (type) {
    case eQmtBool:
    {
        // Any nonzero number counts as true, so -1 and 0.5 both set the flag.
        const bool flag = value != 0.0;
        property.Set(&flag, type);
        break;
    }
    case eQmtInteger:
    case eQmtEnum:
    {
        const int number = ToInt(value);
        property.Set(&number, type);
        break;
    }
    case eQmtFloat:
    {
        const float number = static_cast<float>(value);
        property.Set(&number, type);
        break;
    }
    case eQmtDouble:
        property.Set(&value, type);
        break;
    default:
        break;
    }
}

// Sets the three components of a vector or colour property. As in SetNumber, an unknown name or
// another type is passed over silently.
void SetTriple(VQmtObject& object, const char* name, const double values[3])
{
    VQmtProperty property = object.FindProperty(name);
    if (!property.IsValid())
        return;
    const EQmtType type = property.GetPropertyDataType().GetType();
    if (type == eQmtDouble3) {
        property.Set(values, type);
    } else if (type == eQmtDouble4) {
        // A four-component property keeps its fourth value: the current four are fetched first and
        // only the first three replaced. Writing 0.3, 0.3, 0.3 over 0, 0, 0, 1 gives 0.3, 0.3,
        // 0.3, 1.
        double four[4] = {0.0, 0.0, 0.0, 0.0};
        property.Get(four, type);
        std::copy(values, values + 3, four);
        property.Set(four, type);
    }
}

} // namespace qmt5cam

namespace qmt5cam {
namespace {
// The exact texts of the numbered choices; any other text gives 0.
int Choice(const char* text, const char* const* words, int count, int first)
{
    // The comparison is exact and case-sensitive, and the result is the word's position plus
    // first: with first = 1, "PAL" at index 2 of the camera formats gives 3, while "Pal" gives 0.
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(Text(text), words[i]) == 0)
            return first + i;
    }
    return 0;
}
} // namespace
} // namespace qmt5cam

// In the model form, records read with a fallback set their property even when absent, whereas
// those tested first (the vectors, "CameraAperture", the optics, "CameraAndLens") leave the
// camera's own value when absent. The result is then true whatever was found.
bool VQmtReaderQmt::ReadVQmtCamera(VQmtCamera& camera)
{
    if (!IsModelForm())
        return mRecords->ReadVQmtCamera(camera);
    VQmt* s = mStream;
    // A missing version counts as 0, the oldest layout. The thresholds 117, 200 and 210 apply
    // separately: version 150 has floating-point aspects, but still a background file name and a
    // field of view instead of a focal length.
    const int version = s->FieldReadI("Version", 0);
    // Has no initial value, so each use below depends on the read having reported success.
    double xyz[3];
    if (ReadNamedDouble3(s, "Position", xyz))
        qmt5cam::SetTriple(camera, "Position", xyz);
    if (ReadNamedDouble3(s, "Up", xyz))
        qmt5cam::SetTriple(camera, "UpVector", xyz);
    if (ReadNamedDouble3(s, "LookAt", xyz))
        qmt5cam::SetTriple(camera, "InterestPosition", xyz);
    qmt5cam::SetNumber(camera, "Roll", s->FieldReadD("Roll", 0.0));
    // Only 1 selects the second projection; every other number falls back to 0.
    qmt5cam::SetNumber(camera, "CameraProjectionType", s->FieldReadI("Type", 0) == 1 ? 1 : 0);

    // The aspect: integers before camera version 117.
    const bool floats = version >= 117;
    const double height = floats ? s->FieldReadD("AspectH", 0.0) : s->FieldReadI("AspectH", 0);
    const double width = floats ? s->FieldReadD("AspectW", 0.0) : s->FieldReadI("AspectW", 0);
    const int aspect = s->FieldReadI("AspectType", 0);
    // The mode is checked before the cast, so a 7 in the file becomes mode 0 rather than a value
    // outside 0 to 4. Width is passed before height, the reverse of the reading order above.
    camera.SetAspect(static_cast<VQmtCamera::ECameraAspectRatioMode>(aspect >= 0 && aspect <= 4 ? aspect : 0), width,
                     height);
    camera.SetPixelRatio(s->FieldReadD("PixelRatio", 1.0));
    // The order is the numbering: position plus one is cast to the camera format, so "640x480"
    // gives 6. Moving or inserting a text would change the format of every entry after it.
    static const char* const kFormats[] = {"D1 NTSC", "NTSC",    "PAL",     "D1 PAL",  "HD",
                                           "640x480", "320x200", "320x240", "128x128", "Full Screen"};
    camera.SetFormat(
        static_cast<VQmtCamera::ECameraFormat>(qmt5cam::Choice(s->FieldReadC("FormatName", ""), kFormats, 10, 1)));
    qmt5cam::SetNumber(camera, "LockMode", s->FieldReadI("CameraLock", 0));
    const int apertureMode = s->FieldReadI("ApertureMode", 0);
    camera.SetApertureMode(
        static_cast<VQmtCamera::ECameraApertureMode>(apertureMode >= 0 && apertureMode <= 3 ? apertureMode : 0));
    // One record holds both values without names, so width must be read before height, and both
    // before the record is closed.
    if (s->FieldReadBegin("CameraAperture")) {
        const double apertureWidth = s->FieldReadD();
        const double apertureHeight = s->FieldReadD();
        s->FieldReadEnd();
        camera.SetApertureWidth(apertureWidth);
        camera.SetApertureHeight(apertureHeight);
    }
    camera.SetSqueezeRatio(s->FieldReadD("SqueezeRatio", 0.0));
    static const char* const kApertures[] = {"16mm Theatrical",      "Super 16mm",      "35mm Academy",
                                             "35mm TV Projection",   "35mm Full Aperture", "35mm 1.85 Projection",
                                             "35mm Anamorphic",      "70mm Projection", "VistaVision",
                                             "Dynavision",           "Imax"};
    // The prefix is stripped first because the table holds bare names. An empty name selects 4,
    // the number of "35mm TV Projection" (index 3 plus 1), whereas a name that is not in the table
    // gives 0.
    const VString apertureFormat = VQmtObject::StripPrefix(qmt5cam::Text(s->FieldReadC("ApertureFormat", "")));
    camera.SetApertureFormat(static_cast<VQmtCamera::ECameraApertureFormat>(
        apertureFormat.IsEmpty() ? 4 : qmt5cam::Choice(apertureFormat.Buffer(), kApertures, 11, 1)));
    camera.SetNearPlane(s->FieldReadD("NearPlane", 10.0));
    camera.SetFarPlane(s->FieldReadD("FarPlane", 4000.0));
    // Below version 210 the "Aperture" record carries the field of view, despite its name; from
    // 210 on the lens is given by its focal length.
    if (version < 210)
        qmt5cam::SetNumber(camera, "FieldOfView", s->FieldReadD("Aperture", 0.0));
    else
        qmt5cam::SetNumber(camera, "FocalLength", s->FieldReadD("FocalLength", 35.0));
    // Pairs of record name and property name. An absent record skips the property, so no fallback
    // overwrites what the camera holds.
    static const char* const kOptics[][2] = {{"FieldOfViewXProperty", "FieldOfViewX"},
                                             {"FieldOfViewYProperty", "FieldOfViewY"},
                                             {"OpticalCenterXProperty", "OpticalCenterX"},
                                             {"OpticalCenterYProperty", "OpticalCenterY"},
                                             {"TurnTable", "TurnTable"}};
    for (const auto& optic : kOptics) {
        if (s->FieldReadBegin(optic[0])) {
            const double value = s->FieldReadD();
            s->FieldReadEnd();
            qmt5cam::SetNumber(camera, optic[1], value);
        }
    }

    // The background: a media name from camera version 200, a file name
    // before, linked to a texture of that name after the read.
    if (version >= 200) {
        camera.SetBackgroundMediaName(qmt5cam::Text(s->FieldReadC("Media", "")));
    } else {
        // Both records are tried in this order, so a "VideoClipTexture" replaces the name given by
        // a "BackgroundTexture".
        for (const char* record : {"BackgroundTexture", "VideoClipTexture"}) {
            if (s->FieldReadBegin(record)) {
                camera.SetBackgroundFileName(qmt5cam::Text(s->FieldReadC()));
                s->FieldReadEnd();
            }
        }
        // Read back from the camera after both records, so the camera is listed once, under the
        // final name. An empty name is left out, as it would match textures that have no name. The
        // list keeps a plain pointer: the camera must live until ResolveCameraBackgrounds runs.
        const std::string background(qmt5cam::Text(camera.GetBackgroundFileName()));
        if (!background.empty())
            mCameraBackgrounds.emplace(background, &camera);
    }
    qmt5cam::SetNumber(camera, "ViewFrustumBackPlaneMode", s->FieldReadI("ViewFrustumPlane", 2));
    qmt5cam::SetNumber(camera, "BackgroundMode", s->FieldReadI("BackgroundMode", 0));
    qmt5cam::SetNumber(camera, "ShowFrontPlate", s->FieldReadI("ForegroundTransparent", 1));
    // Property and record names are matched as spelled here. SetNumber ignores an unknown
    // property, so altering the spelling would lose the value without any message.
    qmt5cam::SetNumber(camera, "BackgroundAlphaTreshold", s->FieldReadD("BackgroundTreshold", 0.5));
    camera.SetBackgroundPlacementOptions(static_cast<unsigned int>(s->FieldReadI("DisplayMode", 6)));
    qmt5cam::SetNumber(camera, "BackPlaneDistance", s->FieldReadD("ViewFrustumPlaneDistance", 100.0));
    qmt5cam::SetNumber(camera, "BackPlaneDistanceMode", s->FieldReadI("ViewFrustumPlaneDistanceMode", 0));
    qmt5cam::SetNumber(camera, "ViewCameraToLookAt", s->FieldReadI("ViewLookAt", 1));
    qmt5cam::SetNumber(camera, "ViewFrustumNearFarPlane", s->FieldReadI("ViewFrustum", 0));
    for (const char* flag : {"ShowGrid", "ShowAzimut", "ShowName"})
        qmt5cam::SetNumber(camera, flag, s->FieldReadI(flag, 1));
    for (const char* flag : {"ShowTimeCode", "DisplaySafeArea"})
        qmt5cam::SetNumber(camera, flag, s->FieldReadI(flag, 0));
    qmt5cam::SetNumber(camera, "SafeAreaDisplayStyle", s->FieldReadI("SafeAreaStyle", 1));
    qmt5cam::SetNumber(camera, "DisplaySafeAreaOnRender", s->FieldReadI("DisplaySafeAreaOnRender", 0));
    qmt5cam::SetNumber(camera, "ShowInfoOnMoving", s->FieldReadI("ShowInfoOnMoving", 1));
    qmt5cam::SetNumber(camera, "ShowAudio", s->FieldReadI("ShowAudio", 0));
    // Unlike the position vectors, the colours are set whether or not their record is found, so
    // each array starts with its default: black here, green for audio, grey for the frame.
    double color[3] = {0.0, 0.0, 0.0};
    ReadNamedDouble3(s, "BackGroundColor", color);
    qmt5cam::SetTriple(camera, "BackgroundColor", color);
    double audio[3] = {0.0, 1.0, 0.0};
    ReadNamedDouble3(s, "AudioColor", audio);
    qmt5cam::SetTriple(camera, "AudioColor", audio);
    qmt5cam::SetNumber(camera, "OrthoZoom", s->FieldReadD("CameraOrthoZoom", 1.0));
    qmt5cam::SetNumber(camera, "UseFrameColor", s->FieldReadI("UseFrameColor", 0));
    double frame[3] = {0.3, 0.3, 0.3};
    ReadNamedDouble3(s, "FrameColor", frame);
    qmt5cam::SetTriple(camera, "FrameColor", frame);

    // Each end call sits inside the branch of its successful begin. An unmatched one would leave
    // the stream at the wrong nesting level for whatever is read next.
    if (s->FieldReadBegin("CameraAndLens")) {
        if (s->FieldReadBlockBegin()) {
            if (s->FieldReadBegin("DepthOfField")) {
                // The values in these three records are unnamed and taken by position, so the
                // order of the calls is the record's layout and must not change.
                qmt5cam::SetNumber(camera, "UseDepthOfField", s->FieldReadI());
                qmt5cam::SetNumber(camera, "FocusSource", s->FieldReadI());
                qmt5cam::SetNumber(camera, "FocusAngle", s->FieldReadD());
                qmt5cam::SetNumber(camera, "FocusDistance", s->FieldReadD());
                s->FieldReadEnd();
            }
            if (s->FieldReadBegin("Antialiasing")) {
                qmt5cam::SetNumber(camera, "UseAntialiasing", s->FieldReadI());
                qmt5cam::SetNumber(camera, "AntialiasingMethod", s->FieldReadI());
                qmt5cam::SetNumber(camera, "AntialiasingIntensity", s->FieldReadD());
                s->FieldReadEnd();
            }
            if (s->FieldReadBegin("OverSampling")) {
                qmt5cam::SetNumber(camera, "FrameSamplingCount", s->FieldReadI());
                qmt5cam::SetNumber(camera, "FrameSamplingType", s->FieldReadI());
                qmt5cam::SetNumber(camera, "UseAccumulationBuffer", s->FieldReadI());
                s->FieldReadEnd();
            }
            // The meaning is inverted: a "UseOverSamplingTime" of 0 turns the real-time property
            // on, any other number turns it off. If the record is absent the fallback 1 gives 0.
            qmt5cam::SetNumber(camera, "UseRealTimeDOFAndAA", s->FieldReadI("UseOverSamplingTime", 1) == 0 ? 1 : 0);
            s->FieldReadBlockEnd();
        }
        s->FieldReadEnd();
    }
    return true;
}

VString VQmtReaderQmt::ConvertCameraName(const VString& name)
{
    return VQmtReaderQmt6::ConvertCameraName(name);
}

// Matches the file name noted by ReadVQmtCamera against each texture's object name, exactly. The
// textures must therefore be in the scene before this runs.
bool VQmtReaderQmt::ResolveCameraBackgrounds(VQmtScene& scene)
{
    // In name order (the list is sorted); a texture is linked once.
    for (const auto& [name, camera] : mCameraBackgrounds) {
        // The loop does not stop at a match: if two textures share the name, the later one in the
        // scene stays. Cameras with the same file name have separate entries, so each gets the
        // texture.
        for (int i = 0; i < scene.GetTextureCount(); ++i) {
            VQmtTexture* texture = scene.GetTexture(i);
            if (texture != nullptr && name == qmt5cam::Text(texture->GetName()))
                camera->SetBackgroundTexture(texture);
        }
    }
    // Emptied so that no camera pointer of this read is carried into the next.
    mCameraBackgrounds.clear();
    return true;
}

bool VQmtReaderQmt::ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    return mRecords->ReadVQmtCameraSwitcher(switcher);
}

bool VQmtReaderQmt::ReadCameraSwitcher(VQmtScene& scene)
{
    // The form is tested first, so in the object form the stream is not moved before the version-6
    // reader takes over.
    if (!IsModelForm() || !mStream->FieldReadBegin("Switcher"))
        return mRecords->ReadCameraSwitcher(scene);
    // A model-form "Switcher" that holds a switcher (not only the list of
    // cameras) is the file's own: made here, whether the scene has one or
    // not, it reaches the caller's scene after the read, as the object
    // form's switcher node does.
    if (mStream->FieldReadBlockBegin()) {
        // Without any "CameraId" the record is only the camera list. Block and record are closed
        // and the position reset before handing over, so that the version-6 reader can look up the
        // same record itself.
        if (mStream->FieldGetInstanceCount("CameraId") == 0) {
            mStream->FieldReadBlockEnd();
            mStream->FieldReadEnd();
            mStream->FieldReadResetPosition();
            return mRecords->ReadCameraSwitcher(scene);
        }
        mReadSwitcher = VQmtGlobalCameraSettings::CreateCameraSwitcher(&scene);
        if (mReadSwitcher != nullptr) {
            // The shading and the switcher's own records are both read from the "Switcher" block
            // that is still open here. If no switcher could be created, the block is skipped but
            // still closed below, and the result is true.
            if (VQmtNode* node = mReadSwitcher->GetNode())
                ReadVQmtNodeShading(*node);
            ReadVQmtCameraSwitcher(*mReadSwitcher);
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return true;
}

void VQmtReaderQmt::ReorderCameraSwitcherIndices(VQmtScene& scene)
{
    // The switcher the object form keeps is handed to the caller's scene
    // only after the read: the renumbering is told of it.
    mRecords->SetCameraSwitcherInUse(mReadSwitcher);
    mRecords->ReorderCameraSwitcherIndices(scene);
    // Cleared again so that the version-6 reader does not keep a pointer to this read's switcher
    // after the renumbering.
    mRecords->SetCameraSwitcherInUse(nullptr);
}
