// Lights, markers, nulls, gobos and the scene-wide settings of files before
// version 6. The attribute records and the "Version5" block
// have the layout of version-6 files and are read by the version-6
// reader's record readers; the model form keeps the settings at the top of
// the main section, with the producer cameras in its "Settings" record.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qmt5light {
namespace {
// A missing text counts as an empty one here, so the name and path code below gets a valid pointer
// even when the stream hands back null.
const char* Text(const char* value)
{
    return value != nullptr ? value : "";
}

// One "Gobo" record, held in memory until the "LightGobo" records that refer to it by name are
// read. No scene object is made for it; its values are copied into the lights that use it.
struct Gobo
{
    std::string mName;
    VString mPath;
    bool mGround = false;
    bool mVolumetric = false;
    bool mFrontFacing = false;
    // Tells a record without "DrawComponent" from one whose three flags are all zero: the first
    // must leave the light's flags alone, the second must switch them off.
    bool mHasFlags = false;
};
} // namespace
} // namespace qmt5light

// The version-6 record reader does the work on the same stream, which SetStreamInUse hands to both
// readers. The stream must therefore already stand inside the light's record.
bool VQmtReaderQmt::ReadVQmtLight(VQmtLight& light)
{
    return mRecords->ReadVQmtLight(light);
}

bool VQmtReaderQmt::ReadVQmtMarker(VQmtMarker& marker)
{
    // The marker's type, set by the dispatch, gave it its IK reach
    // properties when it is an IK effector.
    return mRecords->ReadVQmtMarker(marker);
}

// ---- Gobos ----------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadGobos(VQmtScene& scene)
{
    // The section is optional: a file without it is read successfully and no light is changed.
    if (!mStream->FieldReadBegin("GoboManager"))
        return true;
    if (mStream->FieldReadBlockBegin()) {
        // Two passes are needed: all gobos are collected first, then the links are resolved
        // against the list, since a link holds nothing but two names.
        std::vector<qmt5light::Gobo> gobos;
        for (int count = mStream->FieldGetInstanceCount("Gobo"), i = 0; i < count; ++i) {
            if (!mStream->FieldReadBegin("Gobo", i))
                break;
            if (mStream->FieldReadBlockBegin()) {
                qmt5light::Gobo gobo;
                gobo.mName = VQmtObject::StripPrefix(qmt5light::Text(mStream->FieldReadC("GoboName", ""))).Buffer();
                gobo.mPath = qmt5light::Text(mStream->FieldReadC("GoboPath", ""));
                if (mStream->FieldReadBegin("DrawComponent")) {
                    // Three consecutive values of one field, so the order of these reads is the
                    // file's order. With 1 0 1 the gobo gets ground on, volumetric off and front
                    // facing on.
                    gobo.mGround = mStream->FieldReadI() != 0;
                    gobo.mVolumetric = mStream->FieldReadI() != 0;
                    gobo.mFrontFacing = mStream->FieldReadI() != 0;
                    gobo.mHasFlags = true;
                    mStream->FieldReadEnd();
                }
                // A gobo is listed even when its path or its "DrawComponent" is missing. A link to
                // it then sets an empty path, or the path without the flags.
                gobos.push_back(gobo);
                mStream->FieldReadBlockEnd();
            }
            mStream->FieldReadEnd();
        }
        VQmtNode* root = scene.GetRootNode();
        for (int count = mStream->FieldGetInstanceCount("LightGobo"), i = 0; i < count; ++i) {
            if (!mStream->FieldReadBegin("LightGobo", i))
                break;
            // The link's first value names the light and its second the gobo. Both lose their
            // prefix, as the gobo names did above; otherwise the comparison below would not match.
            const VString lightName = VQmtObject::StripPrefix(qmt5light::Text(mStream->FieldReadC()));
            const std::string goboName = VQmtObject::StripPrefix(qmt5light::Text(mStream->FieldReadC())).Buffer();
            mStream->FieldReadEnd();
            // The search starts at the root node, so a light can be found here once its node hangs
            // somewhere below the root. Gobos therefore have to be read after the hierarchy is
            // built.
            VQmtNode* node = root != nullptr ? root->FindChild(lightName.Buffer(), true) : nullptr;
            VQmtLight* light = node != nullptr ? node->GetLight() : nullptr;
            const qmt5light::Gobo* gobo = nullptr;
            // The first gobo of that name wins; a later one with the same name is never reached by
            // a link.
            for (const qmt5light::Gobo& candidate : gobos) {
                if (candidate.mName == goboName) {
                    gobo = &candidate;
                    break;
                }
            }
            // A link is dropped without a message when its node is missing, when the node carries
            // something other than a light, or when no gobo has that name.
            if (light == nullptr || gobo == nullptr)
                continue;
            light->FileName.Set(gobo->mPath);
            // Without "DrawComponent" the light keeps its drawing flags.
            if (gobo->mHasFlags) {
                light->DrawGroundProjection.Set(gobo->mGround);
                light->DrawVolumetricLight.Set(gobo->mVolumetric);
                light->DrawFrontFacingVolumetricLight.Set(gobo->mFrontFacing);
            }
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return true;
}

// ---- Scene-wide settings ---------------------------------------------------------------------

bool VQmtReaderQmt::ReadGlobalSettings(VQmtScene& scene)
{
    // The two forms differ in where the settings stand: the model form has them at the current
    // level, the other form inside a "Version5" block that must be opened first.
    if (IsModelForm()) {
        // The defaults come before the records, so a setting the file leaves out ends at its
        // default. Restoring them after the reads would wipe out what was read.
        if (VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings())
            light->RestoreDefaultSettings();
        mRecords->ReadAmbientColor(scene);
        mRecords->ReadFogOption(scene);
        mRecords->ReadShadowPlane(scene);
        ReadGlobalCameraAndTimeSettings(scene);
        return true;
    }
    // Without the block the scene's settings stay as they are; not even the defaults are restored.
    if (!mStream->FieldReadBegin("Version5"))
        return true;
    if (mStream->FieldReadBlockBegin()) {
        if (VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings())
            light->RestoreDefaultSettings();
        mRecords->ReadAmbientColor(scene);
        mRecords->ReadFogOption(scene);
        mRecords->ReadShadowPlane(scene);
        ReadTimeSettingsOf(scene);
        mRecords->ReadCameraSettings(scene);
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return true;
}

void VQmtReaderQmt::ReadTimeSettingsOf(VQmtScene& scene)
{
    // The version-6 reader reports through this string instead of warning itself. An empty string
    // means there is nothing to tell the user.
    std::string warning;
    mRecords->ReadTimeSettings(scene, &warning);
    if (!warning.empty())
        VQmtReader::Warn(warning);
}

// Handles the model form's cameras and times. The camera defaults come first, then the time and
// camera settings, and last the producer cameras, whose records overwrite the defaults just
// restored.
void VQmtReaderQmt::ReadGlobalCameraAndTimeSettings(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    if (cameras != nullptr)
        cameras->RestoreDefaultSettings();
    // The time defaults, then the time records of "Settings".
    ReadTimeSettingsOf(scene);
    mRecords->ReadCameraSettings(scene);
    // A scene without global camera settings has no producer cameras to fill, so the method stops
    // here, after the time settings have been read.
    if (cameras == nullptr || !mStream->FieldReadBegin("Settings", 0))
        return;
    if (mStream->FieldReadBlockBegin()) {
        // The producer cameras by their converted names; a file that names
        // one twice keeps the first.
        struct Producer
        {
            const char* mName;
            VQmtCamera* mCamera;
        };
        // Pairs each name with the camera object the scene already owns; the records fill these
        // objects and create none. A null camera makes its record pass unread, just like an
        // unknown name.
        const Producer producers[] = {
            {"Producer Perspective", cameras->GetCameraProducerPerspective()},
            {"Producer Top", cameras->GetCameraProducerTop()},
            {"Producer Bottom", cameras->GetCameraProducerBottom()},
            {"Producer Front", cameras->GetCameraProducerFront()},
            {"Producer Back", cameras->GetCameraProducerBack()},
            {"Producer Right", cameras->GetCameraProducerRight()},
            {"Producer Left", cameras->GetCameraProducerLeft()},
        };
        // Holds the converted names already met. With two "Producer Top" records the first insert
        // succeeds and the block is read; the second insert fails, which leads to the warning and
        // leaves the block unopened.
        std::set<std::string> read;
        for (int count = mStream->FieldGetInstanceCount("Camera"), i = 0; i < count; ++i) {
            if (!mStream->FieldReadBegin("Camera", i))
                break;
            // The prefix goes first and the conversion second, because the table below holds
            // converted names without a prefix.
            const VString name = ConvertCameraName(VQmtObject::StripPrefix(qmt5light::Text(mStream->FieldReadC())));
            VQmtCamera* camera = nullptr;
            for (const Producer& producer : producers) {
                if (name == producer.mName)
                    camera = producer.mCamera;
            }
            // The null test stands before the insert, so names that match no producer camera are
            // never entered and never reported as duplicates.
            if (camera != nullptr && !read.insert(name.Buffer()).second) {
                Warn(6306, "Producer camera named twice",
                     "A producer camera named more than once kept the first of its records.", name);
            } else if (camera != nullptr && mStream->FieldReadBlockBegin()) {
                ReadVQmtCamera(*camera);
                mStream->FieldReadBlockEnd();
            }
            // Closes the field on every path, including a duplicate or an unknown camera; leaving
            // it open would upset the reads that follow.
            mStream->FieldReadEnd();
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
}
