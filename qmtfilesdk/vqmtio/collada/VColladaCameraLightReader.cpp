/*
 * Turns a camera or light element into a record of the format model, adds it to the model's list
 * and then indexes it by its id. Both readers go through the common technique first and the
 * optional HOXA technique after it, storing each value they know and warning of others. Whatever
 * the parameter, a "sid" on it is recorded together with its tag, which is how an animation
 * channel can later be led to the right value. A camera without optics or a common technique is an
 * error, whereas a light is added even when it has neither technique.
 */
#include "vqmtio/collada/VColladaCameraLightReader.h"

#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

using namespace ColladaTree;

namespace {
// The camera parameters that hold one number each.
bool IsOneNumber(const std::string& tag)
{
    // One list serves both parameter loops of ReadCamera. A new tag that holds a single number
    // belongs here as well as in its loop, or the count of its values goes unchecked.
    static const char* const kTags[] = {"xfov", "yfov", "znear", "zfar", "xmag", "ymag", "aspect_ratio", "RIGHT",
                                        "LEFT", "BOTTOM", "TOP", "vertical_aperture", "horizontal_aperture",
                                        "lens_squeeze"};
    for (const char* known : kTags) {
        if (tag == known)
            return true;
    }
    return false;
}
} // namespace

VColladaCameraLightReader::VColladaCameraLightReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

// Returns false before the model is touched, so a camera that fails leaves no record behind.
bool VColladaCameraLightReader::ReadCamera(xmlNode* element)
{
    VColladaCamera camera;
    camera.mId = mParser.Key(Attribute(element, "id"));
    xmlNode* optics = findChildByType(element, "optics");
    if (optics == nullptr) {
        mParser.Error("Camera node " + camera.mId + " has no <optics> node.");
        return false;
    }
    xmlNode* common = getTechniqueCommonNode(optics);
    if (common == nullptr) {
        mParser.Error("no <technique> node found for camera node " + camera.mId);
        return false;
    }
    // Each element here counts as a projection. One of an unknown name is read as perspective (0),
    // with its parameters, and if there are several the last decides the type.
    for (xmlNode* projection : Elements(common)) {
        const std::string name = Tag(projection);
        if (name == "orthographic") {
            camera.mProjection = 1;
        } else {
            camera.mProjection = 0;
            if (name != "perspective")
                mParser.Warning("unknown camera type: " + name + ". Camera type will be set to Perspective.");
        }
        for (xmlNode* parameter : Elements(projection)) {
            const std::string tag = Tag(parameter);
            const double v = mParser.Number(parameter);
            if (IsOneNumber(tag))
                mParser.CheckCount(parameter, 1);
            if (tag == "xfov") {
                camera.mHasXFov = true;
                camera.mXFov = v;
            } else if (tag == "yfov") {
                camera.mHasYFov = true;
                camera.mYFov = v;
            } else if (tag == "znear") {
                camera.mHasNear = true;
                camera.mNear = v;
            } else if (tag == "zfar") {
                camera.mHasFar = true;
                camera.mFar = v;
            } else if (tag == "xmag" || tag == "ymag") {
                // Both tags write the same field, so when a file gives both, the later one in
                // document order stands.
                camera.mHasMag = true;
                camera.mMag = v;
            } else if (tag == "aspect_ratio") {
                camera.mHasAspectRatio = true;
                camera.mAspectRatio = v;
            } else if (tag == "RIGHT") {
                // The sides are added up as they come, so their order in the file does not matter:
                // RIGHT 2 and LEFT -2 widen the camera by 4 either way round.
                camera.mWidth += v;
            } else if (tag == "LEFT") {
                camera.mWidth -= v;
            } else if (tag == "BOTTOM") {
                camera.mHeight += v;
            } else if (tag == "TOP") {
                camera.mHeight -= v;
            } else if (!IsSkipped(parameter)) {
                mParser.WarnOnce(tag, "Unrecognized camera parameter: " + tag);
            }
            // The sid is free text and the tag says what it stands for: a yfov with the sid "fov"
            // is stored as the pair "fov", "yfov".
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                camera.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    // This technique is looked for under optics, beside the common one, and the flag is set even
    // when the element is empty.
    if (xmlNode* hoxa = getTechniqueNode(optics, "HOXA")) {
        camera.mHasHoxa = true;
        for (xmlNode* parameter : Elements(hoxa)) {
            const std::string tag = Tag(parameter);
            const double v = mParser.Number(parameter);
            if (IsOneNumber(tag))
                mParser.CheckCount(parameter, 1);
            if (tag == "vertical_aperture") {
                camera.mHasVerticalAperture = true;
                camera.mVerticalAperture = v;
            } else if (tag == "horizontal_aperture") {
                camera.mHasHorizontalAperture = true;
                camera.mHorizontalAperture = v;
            } else if (tag == "lens_squeeze") {
                camera.mHasSqueeze = true;
                camera.mSqueeze = v;
            } else {
                mParser.WarnOnce(tag, "Unrecognized HOXA camera parameter: " + tag);
            }
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                camera.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    // The lengths of a camera written in another unit are brought into the
    // document's; its view keeps the axes it is written in.
    const VColladaFrameChange change = mParser.FrameChange(element);
    // Scaling comes after all parameters are read, so that width and height are scaled once, as
    // finished sums. With a scale of 100 a near plane of 0.1 becomes 10. Angles and the aspect
    // ratio have no unit and stay as they are. A near or far plane that the file does not give has
    // its default scaled too, but its flag stays false.
    const double scale = change.GetScale();
    camera.mNear *= scale;
    camera.mFar *= scale;
    camera.mMag *= scale;
    camera.mWidth *= scale;
    camera.mHeight *= scale;
    mParser.NoteAxisNotApplied(element, change, "its view");
    mModel.mCameras.push_back(std::move(camera));
    // The id is taken from the stored record because the local camera has been moved from; the
    // size passed already counts the new record.
    mModel.IndexLast(mModel.mCameraIndex, mModel.mCameras.back().mId, mModel.mCameras.size());
    return true;
}

// Nothing in a light stops the reading: unknown types and parameters only give warnings, and the
// fields they would have set keep their defaults.
void VColladaCameraLightReader::ReadLight(xmlNode* element)
{
    VColladaLight light;
    light.mId = mParser.Key(Attribute(element, "id"));
    // The warning is keyed by the tag and not by the light, so lights that share an unsupported
    // parameter share the key.
    auto notSupported = [this](const std::string& name) {
        mParser.WarnOnce(name, "light parameter not supported by QMT: <" + name + ">");
    };
    if (xmlNode* common = getTechniqueCommonNode(element)) {
        for (xmlNode* type : Elements(common)) {
            // The type is set before the parameters below it are read, since the handling of a
            // color depends on it. The numbers are 0 for point, 1 for directional, 2 for spot and
            // 3 for ambient.
            const std::string name = Tag(type);
            if (name == "ambient") {
                light.mType = 3;
            } else if (name == "directional") {
                light.mType = 1;
            } else if (name == "point") {
                light.mType = 0;
            } else if (name == "spot") {
                light.mType = 2;
            } else {
                mParser.Warning("Unknown light type: " + name);
            }
            for (xmlNode* parameter : Elements(type)) {
                const std::string tag = Tag(parameter);
                if (tag == "color") {
                    double c[3];
                    // An ambient color goes to a list of its own and leaves mHasColor as it was;
                    // for the other types the last color read replaces the one before.
                    mParser.Color(parameter, c);
                    // The ambient lights of a linked document add nothing
                    // to this scene's ambient colour.
                    if (light.mType == 3) {
                        if (!mParser.IsLinked())
                            light.mAmbientColors.push_back({c[0], c[1], c[2]});
                    } else {
                        light.mHasColor = true;
                        for (int k = 0; k < 3; ++k)
                            light.mColor[k] = c[k];
                    }
                } else if (tag == "falloff_angle") {
                    light.mHasFalloffAngle = true;
                    light.mFalloffAngle = mParser.Number(parameter);
                    mParser.CheckCount(parameter, 1);
                } else if (tag == "constant_attenuation" || tag == "linear_attenuation" ||
                           tag == "quadratic_attenuation" || tag == "falloff_exponent") {
                    // The value is dropped, but a sid on the parameter is still recorded below.
                    notSupported(tag);
                } else if (!IsSkipped(parameter)) {
                    mParser.Warning("Unknown light parameter <" + tag + "> on light \"" + Attribute(element, "id") + "\"");
                }
                const std::string sid = Attribute(parameter, "sid");
                if (!sid.empty())
                    light.mTargets.push_back(VColladaTargetParameter{sid, tag});
            }
        }
    }
    // For a light the technique hangs on the light element itself, and its intensity is read
    // whatever the type of the light.
    if (xmlNode* hoxa = getTechniqueNode(element, "HOXA")) {
        for (xmlNode* parameter : Elements(hoxa)) {
            const std::string tag = Tag(parameter);
            if (tag == "intensity") {
                light.mHasIntensity = true;
                light.mIntensity = mParser.Number(parameter);
                mParser.CheckCount(parameter, 1);
            } else {
                notSupported(tag);
            }
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                light.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    // A light that shines along its -Z keeps the axes it is written in.
    if (light.mType == 1 || light.mType == 2)
        mParser.NoteAxisNotApplied(element, mParser.FrameChange(element), "its direction");
    // The record has to be in the list before it is indexed, as the index call reads the id from
    // it.
    mModel.mLights.push_back(std::move(light));
    mModel.IndexLast(mModel.mLightIndex, mModel.mLights.back().mId, mModel.mLights.size());
}
