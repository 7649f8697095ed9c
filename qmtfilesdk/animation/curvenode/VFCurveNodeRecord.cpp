/*
 * Writes curve nodes as nested "Channel" records and reads them back. A record holds the node's
 * names, time warp number, curve, channels, layer id and type, and the next layer as a nested
 * "LayerChannel", so a chain of layers becomes a chain of nested blocks. On reading,
 * VFCurveNodeCreate matches each record to an existing channel or adds one, and
 * QmtInternalRetrieve fills it, calling back for channels and layers. The time warp set must be in
 * place beforehand, because warps are stored as numbers and looked up there.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <cstring>
#include <string>

namespace {
// Nesting of channel and layer records read at once; deeper records (from a
// damaged file) are skipped rather than recursed into.
constexpr int kMaxRecordDepth = 256;
// Per thread: reads on different threads each count their own nesting.
thread_local int sRecordDepth = 0;

// Counts one level for the lifetime of a scope, so the depth is restored on each way out of it.
struct DepthGuard
{
    DepthGuard() { ++sRecordDepth; }
    ~DepthGuard() { --sRecordDepth; }
};

// Reverse of the short names QmtStore writes; other names give null and are looked up as text.
VDataType* ShortNameType(const std::string& name)
{
    if (name == "S")
        return VDataTypeLclScaling::DataType;
    if (name == "T")
        return VDataTypeLclTranslation::DataType;
    if (name == "R")
        return VDataTypeLclRotation::DataType;
    return nullptr;
}

// The name cut before "(", without up to two blanks before it.
std::string CutSuffix(const std::string& name)
{
    std::string cut = name.substr(0, name.find('('));
    for (int i = 0; i < 2 && !cut.empty() && cut.back() == ' '; ++i)
        cut.pop_back();
    return cut;
}
} // namespace

// ---- Writing ------------------------------------------------------------------------------

bool VFCurveNode::QmtStore(VQmt* file, bool onlyDefaults, bool shortNames, bool skipUserName, const char* fieldName,
                           bool writeColor, bool version5Keys)
{
    const char* name = GetName();
    // Chosen by data type and not by name, so a renamed translation channel is still written as
    // "T".
    if (shortNames) {
        const VDataType* type = GetDataType();
        if (type == VDataTypeLclTranslation::DataType)
            name = "T";
        else if (type == VDataTypeLclRotation::DataType)
            name = "R";
        else if (type == VDataTypeLclScaling::DataType)
            name = "S";
    }
    file->FieldWriteBegin(fieldName != nullptr ? fieldName : "Channel");
    file->FieldWriteC(name);
    file->FieldWriteBlockBegin();

    if (!skipUserName && std::strcmp(GetTimeWarpName(), GetName()) != 0) {
        file->FieldWriteBegin("UserName");
        file->FieldWriteC(GetTimeWarpName());
        file->FieldWriteEnd();
    }
    int timeWarpId = 0;
    // The id is written when the warp is found in the shared set; a warp outside it leaves no
    // trace in the record.
    if (TimeWarpGet() != nullptr && VFCurve_FindNickNumberFromTW(timeWarpId, TimeWarpGet())) {
        file->FieldWriteBegin("TimeWarpID");
        file->FieldWriteI(timeWarpId);
        file->FieldWriteEnd();
    }
    if (mFCurve != nullptr)
        mFCurve->QmtStore(file, onlyDefaults, writeColor, version5Keys);
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->QmtStore(file, onlyDefaults, shortNames, skipUserName, "Channel", writeColor, version5Keys);
    // Zero is left out here and for the type below, and the reader uses 0 as its default for both.
    if (mLayerID != 0) {
        file->FieldWriteBegin("LayerID");
        file->FieldWriteI(mLayerID);
        file->FieldWriteEnd();
    }
    if (mLayerType != 0) {
        file->FieldWriteBegin("LayerType");
        file->FieldWriteI(mLayerType);
        file->FieldWriteEnd();
    }
    // Just the next layer is written here; its own call writes the one after it. Curve colours are
    // left out, and the layer reader does not ask for them either.
    if (!onlyDefaults && mLayer != nullptr)
        mLayer->QmtStore(file, false, shortNames, skipUserName, "LayerChannel", false, version5Keys);

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

// ---- Reading ------------------------------------------------------------------------------

VFCurveNode* VFCurveNodeCreate(VQmt* file, VFCurveNode* parent, bool onlyDefaults, bool createMissing, bool readColor)
{
    for (;;) {
        if (!file->FieldReadBegin("Channel"))
            return nullptr;
        const char* value = file->FieldReadC();
        const std::string name = value != nullptr ? value : "";

        if (sRecordDepth >= kMaxRecordDepth) {
            file->FieldReadEnd();
            continue;
        }

        VFCurveNode* node = nullptr;
        if (parent != nullptr) {
            // Tried from strict to loose: short name by type, full name, then the name cut before
            // a bracket, so "Gain (old)" can still find "Gain".
            if (VDataType* type = ShortNameType(name))
                node = parent->Find(type);
            if (node == nullptr)
                node = parent->Get(parent->Find(name.c_str()));
            if (node == nullptr && name.find('(') != std::string::npos)
                node = parent->Get(parent->Find(CutSuffix(name).c_str()));
            // A parent with a curve of its own gets no new channels, so an unmatched record is
            // dropped. From then on this call reads no colours.
            if (node == nullptr && parent->FCurveGet() != nullptr) {
                file->FieldReadEnd();
                readColor = false;
                continue;
            }
        }
        if (node == nullptr) {
            if (!createMissing) {
                file->FieldReadEnd();
                readColor = false;
                continue;
            }
            node = new VFCurveNode(name.c_str(), name.c_str(), nullptr, 0, 0);
            if (parent != nullptr)
                parent->Add(node);
        }

        {
            DepthGuard guard;
            node->QmtInternalRetrieve(file, onlyDefaults, createMissing, readColor);
        }
        file->FieldReadEnd();

        // Can be tested only now, since the layer id comes from the record just read. A layer's
        // channel is tied to the channel of the same name in the object layer and shares its name
        // info.
        if (node->GetLayerID() > 0 && parent != nullptr) {
            VFCurveNode* objectLayer = parent->ObjectLayerGet();
            VFCurveNode* base = objectLayer != nullptr ? objectLayer->Get(objectLayer->Find(name.c_str())) : nullptr;
            if (base != nullptr && base != node) {
                node->ObjectLayerSet(base);
                node->SetNameInfo(base->GetNameInfo());
            }
        }
        return node;
    }
}

VFCurveNode* VFCurveNodeCreate(VQmt* file, bool onlyDefaults, bool readColor)
{
    return VFCurveNodeCreate(file, nullptr, onlyDefaults, true, readColor);
}

VFCurveNode* VFCurveNodeLayerCreate(VQmt* file, VFCurveNode* node, bool onlyDefaults)
{
    if (!file->FieldReadBegin("LayerChannel"))
        return nullptr;
    if (sRecordDepth >= kMaxRecordDepth) {
        file->FieldReadEnd();
        return nullptr;
    }
    VFCurveNode* layer = VFCurveNodeCreate(node);
    // Fetched before LayerSet overwrites the link, so that the old chain can be released
    // afterwards.
    VFCurveNode* previous = node->LayerGet();
    // The chain read from the file replaces the one the node had.
    node->LayerSet(layer, false);
    if (previous != nullptr && previous != layer)
        previous->ReferenceRelease();
    // Set before the contents are read, because channels inside the layer look up their
    // counterparts through their parent's object layer.
    layer->ObjectLayerSet(node->ObjectLayerGet());
    {
        DepthGuard guard;
        layer->QmtInternalRetrieve(file, onlyDefaults, true, false);
    }
    file->FieldReadEnd();
    return layer;
}

// Reads one "Channel" record into this node and takes over its name. Returns true even if the
// depth limit caused the contents to be skipped; false means there was no such record.
bool VFCurveNode::QmtRetrieve(VQmt* file, bool onlyDefaults, bool createMissing, bool readColor)
{
    if (!file->FieldReadBegin("Channel"))
        return false;
    const char* value = file->FieldReadC();
    if (mNameInfo == nullptr)
        mNameInfo = new NameInfo("", "", nullptr);
    OwnNameInfo()->SetName(value);
    {
        DepthGuard guard;
        if (sRecordDepth < kMaxRecordDepth)
            QmtInternalRetrieve(file, onlyDefaults, createMissing, readColor);
    }
    file->FieldReadEnd();
    return true;
}

bool VFCurveNode::QmtInternalRetrieve(VQmt* file, bool onlyDefaults, bool createMissing, bool readColor)
{
    if (file->FieldReadBlockBegin()) {
        const char* userName = file->FieldReadC("UserName", "");
        if (userName != nullptr && userName[0] != 0)
            SetTimeWarpName(userName);

        if (mFCurve != nullptr)
            VFCurveCreate(file, mFCurve, onlyDefaults, readColor);
        else if (VFCurve* curve = VFCurveCreate(file, onlyDefaults, readColor)) {
            // A curve is kept on a node without channels. A node that has channels discards it,
            // though it still had to be read.
            if (GetCount() == 0) {
                mFCurve = curve;
                CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
            } else
                curve->Destroy();
        }

        mLayerID = file->FieldReadI("LayerID", 0);
        // Read before the channels: a quaternion type can add W to three existing channels, and
        // the W record then finds it by name.
        SetLayerType(file->FieldReadI("LayerType", 0), nullptr);
        // Each call consumes one channel, and null ends the list.
        while (VFCurveNodeCreate(file, this, onlyDefaults, createMissing, readColor) != nullptr) {
        }
        VFCurveNodeLayerCreate(file, this, onlyDefaults);
        AttachTimeWarpFromFile(file);
        file->FieldReadBlockEnd();
    }
    ApplyLayerTypeCorrections(file);
    return true;
}

// Reads just the layer and warp part of a record. It opens no block itself, so the caller must
// already be inside the one that holds these fields.
bool VFCurveNode::QmtLayerAndTimeWarpRetrieve(VQmt* file, bool onlyDefaults, bool, bool)
{
    mLayerID = file->FieldReadI("LayerID", 0);
    SetLayerType(file->FieldReadI("LayerType", 0), nullptr);
    VFCurveNodeLayerCreate(file, this, onlyDefaults);
    AttachTimeWarpFromFile(file);
    ApplyLayerTypeCorrections(file);
    return true;
}

bool VFCurveNode::QmtTimeWarpNameRetrieve(VQmt* file)
{
    const char* userName = file->FieldReadC("UserName", "");
    if (userName != nullptr && userName[0] != 0)
        SetTimeWarpName(userName);
    return true;
}

// Id 0, also the default for an absent field, means no warp, and an id not in the set is ignored.
void VFCurveNode::AttachTimeWarpFromFile(VQmt* file)
{
    const int id = file->FieldReadI("TimeWarpID", 0);
    if (id == 0)
        return;
    VFCurveNode* timeWarp = VFCurve_FindTWFromNickNumber(id);
    if (timeWarp == nullptr)
        return;
    const std::string name = GetName();
    VFCurveNode* target = this;
    // A warp stored on a base layer X, Y or Z channel goes to its parent, so one stored on "X"
    // under "T" ends up on "T" and covers all three axes.
    if (mParent != nullptr && mLayerID == 0 && (name == "X" || name == "Y" || name == "Z"))
        target = mParent;
    // A node never warps itself.
    if (timeWarp != target)
        target->TimeWarpSet(timeWarp);
}

// Derives the layer type from the data type or name, overriding what the record said: translation
// adds, scaling multiplies, and rotation with three channels is Euler XYZ. Rotation with another
// channel count cannot keep the Euler type, but a quaternion type stays.
void VFCurveNode::ApplyLayerTypeCorrections(VQmt* file)
{
    const std::string name = GetName();
    const VDataType* type = GetDataType();
    if (type == VDataTypeLclRotation::DataType || name == "R") {
        if (GetCount() == 3)
            SetLayerType(VFCL_EULER_XYZ, nullptr);
        else if (mLayerType == VFCL_EULER_XYZ)
            mLayerType = VFCL_NONE;
    }
    if (type == VDataTypeLclTranslation::DataType || name == "T" || name.find("Translation") != std::string::npos)
        SetLayerType(VFCL_ADD, nullptr);
    if (type == VDataTypeLclScaling::DataType || name == "S" || name.find("Scaling") != std::string::npos)
        SetLayerType(VFCL_MULT, nullptr);

    // Runs last because it undoes the choices above: in sections of this version a typed transform
    // under a longer name, such as "Lcl Rotation", goes back to no layer type, while plain "R"
    // keeps its type.
    if (file->ProjectGetSectionVersion(file->ProjectGetCurrentSection()) == 4000 && mLayerType != 0) {
        const bool longScaling =
            name.find('S') != std::string::npos && name != "S" && type == VDataTypeLclScaling::DataType;
        const bool longRotation =
            name.find('R') != std::string::npos && name != "R" && type == VDataTypeLclRotation::DataType;
        const bool longTranslation =
            name.find('T') != std::string::npos && name != "T" && type == VDataTypeLclTranslation::DataType;
        if (longScaling || longRotation || longTranslation)
            SetLayerType(VFCL_NONE, nullptr);
    }
}
