/*
 * Copies solver settings between a character's properties and its handle's attributes, in the
 * direction that toFormat gives. ConvertCharacterProperties walks the character's property table;
 * for each row the host tells which attribute holds the setting, SettingPlug finds the plug to
 * read or write, and the value is copied, with its curve if it is a double. Percent settings are
 * scaled on the way. A setting that either side lacks is skipped and the next row goes on.
 */
#include "character/QmtHoxaCharacterProperties.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/curvenode/VFCurveNode.h"
#include "api/HDagPath.h"
#include "api/HFn.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/time/VTime.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"

#include <cstring>

namespace {

// The name of the handle attribute that holds a setting, as the host tells
// it; empty when it does not.
HString AttributeOf(const char* query, const char* solverName, const HString& handlePath)
{
    HStringArray answer;
    const HString command = HString(" characterize ") + query + " " + QmtHoxaHxl::Quote(solverName) + " -q " +
                            QmtHoxaHxl::Quote(handlePath);
    // A failed command and an empty answer look the same to the caller: SettingPlug refuses an
    // empty name.
    if (!HGlobal::executeCommand(command, answer, false, false) || answer.length() == 0)
        return HString();
    return answer[0];
}

// The handle's plug of that attribute, or the plug that drives it.
bool SettingPlug(const HFnDagNode& handle, const HString& attribute, HPlug& plug)
{
    if (attribute.length() == 0 || !handle.hasAttribute(attribute))
        return false;
    HStatus status;
    plug = handle.findPlug(attribute, &status);
    if (!status)
        return false;
    // When another plug drives the attribute, that plug takes its place, since a value written to
    // the driven one would not hold.
    HPlug driver;
    if (findPlugConnectedToSmkHandlePlug(plug, driver))
        plug = driver;
    return true;
}

// The host curve's keys, values times factor, into the property's curve in
// the current take.
void CurveToFormat(const HPlug& plug, VQmtProperty& property, double factor)
{
    HStatus status;
    // The curve is looked up from the plug, so a plug without one fails the status test and keeps
    // only its static value.
    HFnAnimCurve curve(plug, &status);
    // A driven key's inputs are no times.
    if (!status || curve.numKeys() == 0 || QmtHoxaUtility::IsDrivenKey(curve))
        return;
    VFCurveNode* node = property.GetVFCurveNode(true, nullptr);
    VFCurve* formatCurve = node != nullptr ? node->FCurveGet() : nullptr;
    if (formatCurve == nullptr)
        return;
    property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    formatCurve->KeyModifyBegin();
    // Old keys go first, so the curve ends up with the host's keys alone.
    formatCurve->KeyClear();
    for (unsigned int i = 0; i < curve.numKeys(); ++i) {
        VTime time;
        // Times pass in seconds, so they do not depend on the frame rate of either side.
        time.SetSecondDouble(curve.time(i).as(HTime::kSeconds));
        const int index = formatCurve->KeyAdd(time);
        // A negative index means the key was not added. Only times and values are copied, not
        // tangents.
        if (index >= 0)
            formatCurve->KeySetValue(index, static_cast<float>(curve.value(i) * factor));
    }
    formatCurve->KeyModifyEnd();
}

// The property's keys in the current take, values times factor, onto a new
// host curve of the plug.
void CurveToHost(HPlug& plug, VQmtProperty& property, double factor)
{
    // A property that is not animatable or has no keys makes no host curve, and the plug keeps the
    // value set before.
    if (!property.GetFlag(QmtPropertyFlags::eAnimatable))
        return;
    VFCurve* formatCurve = property.GetVFCurve();
    if (formatCurve == nullptr || formatCurve->KeyGetCount() <= 0)
        return;
    plug.setKeyable(true);
    HStatus status;
    HFnAnimCurve curve;
    curve.create(plug, nullptr, &status);
    if (!status)
        return;
    for (int i = 0; i < formatCurve->KeyGetCount(); ++i)
        curve.addKey(HTime(formatCurve->KeyGetTime(i).GetSecondDouble(), HTime::kSeconds),
                     static_cast<double>(formatCurve->KeyGetValue(i)) * factor);
}

} // namespace

// An animation curve does not count as a driver. The caller must stay on the handle's own plug
// then, because the keys are read through it.
bool findPlugConnectedToSmkHandlePlug(const HPlug& plug, HPlug& driver)
{
    HPlugArray sources;
    if (!plug.connectedTo(sources, true, false) || sources.length() == 0)
        return false;
    if (sources[0].node().hasFn(HFn::kAnimCurve))
        return false;
    driver = sources[0];
    return true;
}

// Reads or writes depending on toFormat, and each branch mirrors the other. The handle must be a
// DAG node with a path, because the host is asked for attributes by that path.
void ConvertCharacterProperties(VQmtCharacter* character, const HObject& handleObject, QmtHoxaSdkManager*,
                                bool toFormat)
{
    if (character == nullptr)
        return;
    HStatus status;
    HFnDagNode handle(handleObject, &status);
    if (!status)
        return;
    HDagPath path;
    if (!handle.getPath(path))
        return;
    const HString handlePath = path.partialPathName();

    if (handle.hasAttribute(HString("expertMode"))) {
        VQmtProperty sync = character->FindProperty("SyncMode");
        HPlug expert = handle.findPlug(HString("expertMode"));
        if (sync.IsValid()) {
            if (toFormat) {
                // The two flags are opposites: expertMode on is SyncMode off, and the import
                // inverts it again.
                const bool value = !expert.asBool();
                sync.Set(&value, eQmtBool);
            } else {
                bool value = false;
                if (sync.Get(&value, eQmtBool))
                    expert.setValue(!value);
            }
        }
    }

    for (int row = 0; row < VQmtCharacter::GetPropertyInfoCount(); ++row) {
        const char* propertyName = nullptr;
        const char* modeName = nullptr;
        VQmtCharacter::kCharacterPropertyUnit unit = VQmtCharacter::eCharacterUnitSwitch;
        int index = 0;
        const char* solverName = nullptr;
        // Fills the row's fields by reference. A row without a property or solver name has nothing
        // to map.
        character->GetPropertyInfo(propertyName, modeName, unit, index, solverName, row);
        if (propertyName == nullptr || solverName == nullptr)
            continue;
        VQmtProperty property = character->FindProperty(propertyName);
        HPlug plug;
        if (SettingPlug(handle, AttributeOf("-attributeFromSMVOduzadod", solverName, handlePath), plug) &&
            property.IsValid()) {
            const bool percent = unit == VQmtCharacter::eCharacterUnitPercent;
            switch (property.GetPropertyDataType().GetType()) {
            case eQmtDouble:
                if (toFormat) {
                    // The host holds percent settings as fractions: 0.5 is exported as 50, and the
                    // 0.01 of the import turns 50 back into 0.5. The curve takes the same factor,
                    // so keys and static value agree.
                    const double factor = percent ? 100.0 : 1.0;
                    const double value = plug.asDouble() * factor;
                    property.Set(&value, eQmtDouble);
                    CurveToFormat(plug, property, factor);
                } else {
                    const double factor = percent ? 0.01 : 1.0;
                    double value = 0.0;
                    if (property.Get(&value, eQmtDouble))
                        plug.setValue(value * factor);
                    // Runs after the static value is set, so keys, where there are some, are laid
                    // over it.
                    CurveToHost(plug, property, factor);
                }
                break;
            case eQmtEnum:
                if (toFormat) {
                    const int value = plug.asInt();
                    property.Set(&value, eQmtEnum);
                } else {
                    int value = 0;
                    if (property.Get(&value, eQmtEnum))
                        plug.setValue(value);
                }
                break;
            // Only doubles and enums are carried over; a property of another type is left as it
            // is.
            default:
                break;
            }
        }
        if (modeName == nullptr)
            continue;
        // The mode is handled even if the setting itself was skipped above, and it reuses plug,
        // which SettingPlug overwrites on success.
        VQmtProperty mode = character->FindProperty(modeName);
        const HString modeAttribute = AttributeOf("-attributeFromSMVOduzadodMode", solverName, handlePath);
        // The host may answer with the word NULL for a setting that has no mode attribute, so that
        // text is tested apart from an empty answer.
        if (modeAttribute == HString("NULL") || !mode.IsValid() || !SettingPlug(handle, modeAttribute, plug))
            continue;
        if (toFormat) {
            const bool value = plug.asBool();
            mode.Set(&value, eQmtBool);
        } else {
            bool value = false;
            if (mode.Get(&value, eQmtBool))
                plug.setValue(value);
        }
    }
}
