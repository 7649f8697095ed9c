// The "Objects" section on reading: kind by kind in the order of the
// definitions, one object per record, recorded under its id.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "scene/assets/VQmtObjectMetaData.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtExposureControl.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtImplementation.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <algorithm>
#include <cstdio>

namespace {

// The kinds read first, in this order, and the kinds read last.
const char* const kQmt7FirstKinds[] = {"NodeAttribute", "Model", "Material", "Texture", "Video"};
// These follow every definition kind named in neither table, so by the time one of their records
// is read, the objects of those other kinds already have their ids entered and FindObject can
// return them.
const char* const kQmt7LastKinds[] = {"Constraint", "TimelineX", "TimelineXTrack", "Clip", "Folder"};

// A field that gives no text becomes an empty string, so the section loop can compare words and
// test IsEmpty without a null check at each read.
VString Qmt7ObjectText(const char* text)
{
    return VString(text != nullptr ? text : "");
}

// Decimal text for the duplicate warning. The longest 64-bit value, -9223372036854775808, takes 20
// characters and a terminator, so 32 bytes hold any id.
VString Qmt7IdText(long long id)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", id);
    return VString(text);
}

} // namespace

// Rebuilds the list as three groups: first kinds in table order, unnamed kinds in the order they
// came, last kinds in table order. Clip, Pose, Material, Model becomes Model, Material, Pose,
// Clip. A kind the file does not define is not added.
void VQmtReaderQmt7Impl::OrderTypeInfoSection(std::vector<VString>& types)
{
    std::vector<VString> first;
    for (const char* kind : kQmt7FirstKinds) {
        for (auto it = types.begin(); it != types.end(); ++it) {
            if (*it == kind) {
                first.push_back(*it);
                // Erasing invalidates the iterator, so the loop has to end here. Only the first
                // match moves; a repeated kind name would stay in the middle group.
                types.erase(it);
                break;
            }
        }
    }
    std::vector<VString> last;
    for (const char* kind : kQmt7LastKinds) {
        for (auto it = types.begin(); it != types.end(); ++it) {
            if (*it == kind) {
                last.push_back(*it);
                types.erase(it);
                break;
            }
        }
    }
    // What is left in the list was matched by neither table and keeps its relative order.
    first.insert(first.end(), types.begin(), types.end());
    first.insert(first.end(), last.begin(), last.end());
    types.swap(first);
}

bool VQmtReaderQmt7Impl::HasObjectId(long long id) const
{
    // The root node's id counts as taken although it is never entered in the map, so a record that
    // carries it is skipped like any other duplicate.
    return IsRootNodeId(id) || mIdMap.count(id) != 0;
}

// Sees only the objects recorded so far, which is why the order of kinds matters to callers that
// look up a referenced object or an owning document. An unknown id gives null.
VQmtObject* VQmtReaderQmt7Impl::FindObject(long long id) const
{
    if (IsRootNodeId(id))
        return mScene->GetRootNode();
    const auto found = mIdMap.find(id);
    return found != mIdMap.end() ? found->second : nullptr;
}

// Enters the object in both id maps and joins it to its document. An empty object, the root node's
// id or an id already taken leaves the maps as they were and skips the document.
VQmtObject* VQmtReaderQmt7Impl::AddObjectIdAndConnect(long long id, VQmtMadeObject<VQmtObject> object,
                                                      VQmtDocument* document)
{
    // An id is taken once; the map is looked up once to find and enter it.
    if (!object || IsRootNodeId(id) || !mIdMap.emplace(id, object.Get()).second)
        return object.HandOn(false);
    // Filled only after the id map accepted the entry, so that the two maps mirror each other. It
    // has to precede the next line, which moves the object out of its holder.
    mObjectIds.emplace(object.Get(), id);
    return document != nullptr ? ObjectRecordFrame::JoinDocument(document, std::move(object)) : object.HandOn(false);
}

// Reads the records of each kind in the reordered list, which is changed in place for the caller
// too. The result is true even when the section is absent; skipped records are told by warnings,
// not by the return value.
bool VQmtReaderQmt7Impl::ReadObjectSection(VQmtDocument* document, std::vector<VString>& types,
                                           VTypeReadReferences& references)
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("Objects"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        OrderTypeInfoSection(types);
        // A scene's settings object is no member kind of the definitions
        // (a scene of its root node alone defines no kind), yet its record
        // carries the scene's axes and unit: it is read whether the file
        // lists it or not.
        if (dynamic_cast<VQmtScene*>(document) != nullptr &&
            std::find(types.begin(), types.end(), VString("GlobalSettings")) == types.end())
            types.push_back("GlobalSettings");
        // Room in the id maps for every record of the section, so that they
        // do not grow record by record.
        size_t records = 0;
        // The clamp matters for the sum: a negative count cast to size_t would turn into an
        // enormous reservation.
        for (const VString& type : types)
            records += static_cast<size_t>(std::max(0, stream->FieldGetInstanceCount(type)));
        mIdMap.reserve(mIdMap.size() + records);
        mObjectIds.reserve(mObjectIds.size() + records);
        const int models = std::max(0, stream->FieldGetInstanceCount("Model"));
        // ReadObject appends to this list for each Model record, so the Model count is the room it
        // needs.
        mNodesRead.reserve(mNodesRead.size() + static_cast<size_t>(models));
        for (const VString& type : types) {
            const int count = stream->FieldGetInstanceCount(type);
            for (int index = 0; index < count; ++index) {
                if (!stream->FieldReadBegin(type, index))
                    break;
                // The unnamed reads take the values of the record one after the other: id, full
                // name, sub-type, then optional words. Dropping or swapping a read would shift all
                // that follow.
                const long long id = stream->FieldReadLL();
                const VString fullName = Qmt7ObjectText(stream->FieldReadC());
                // The object gets the name without its prefix; the full name is kept for the
                // duplicate warning.
                const VString name = VQmtObject::StripPrefix(fullName.Buffer());
                const VString subType = Qmt7ObjectText(stream->FieldReadC());
                // This word is either empty, "ReferenceTo" followed by a reference name, or "Doc"
                // followed by a document id.
                VString word = Qmt7ObjectText(stream->FieldReadC());
                VQmtObject* referenced = nullptr;
                if (word == "ReferenceTo") {
                    const VString referenceName = Qmt7ObjectText(stream->FieldReadC());
                    VString objectName;
                    long long referenceId = -1;
                    bool external = false;
                    VQmtObject* resolved = nullptr;
                    // An internal reference names its object by id: it
                    // was read before its instances (referenced objects
                    // come first in each kind).
                    if (references.GetReferenceResolution(referenceName, objectName, referenceId, external, resolved))
                        referenced = external ? resolved : FindObject(referenceId);
                }
                // After a reference the next word is fetched, as "Doc" may still follow. For the
                // values ReferenceTo, R1, Doc, 9 the word is first ReferenceTo, R1 is taken as the
                // reference name, this read yields Doc, and the id read below yields 9.
                if (!word.IsEmpty() && word != "Doc")
                    word = Qmt7ObjectText(stream->FieldReadC());
                VQmtDocument* target = document;
                if (word == "Doc") {
                    // If the id names no object read so far, or one that is not a document, the
                    // cast gives null and the object goes to the document being read.
                    VQmtDocument* owner = dynamic_cast<VQmtDocument*>(FindObject(stream->FieldReadLL()));
                    if (owner != nullptr)
                        target = owner;
                }
                // Tested before the id check, so that whatever number was read for this record
                // cannot get it skipped as a duplicate.
                if (type == "GlobalSettings") {
                    // The scene's own settings object: its record names
                    // no object id.
                    if (stream->FieldReadBlockBegin()) {
                        ReadObject(target, type, subType, name, id, referenced, references);
                        stream->FieldReadBlockEnd();
                    }
                } else if (HasObjectId(id)) {
                    // The first object of an id stays; a second record
                    // under it would make its connections ambiguous.
                    Warn(eDuplicateIdEntry, "Duplicate object id",
                         "Objects whose id was taken by an earlier object were skipped.",
                         type + " " + fullName + " (" + Qmt7IdText(id) + ")");
                } else if (stream->FieldReadBlockBegin()) {
                    // The id has to be checked before this call: ReadObject lists a Model in
                    // mNodesRead before AddObjectIdAndConnect tests the id.
                    ReadObject(target, type, subType, name, id, referenced, references);
                    stream->FieldReadBlockEnd();
                }
                // Pairs with the FieldReadBegin of this record and runs for skipped records too;
                // otherwise the next index would be sought inside the record still open.
                stream->FieldReadEnd();
            }
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

// Picks the way to read a record by its kind; the first branch that applies returns. Null means
// that no object came of the record, and the section loop carries on with the next one.
VQmtObject* VQmtReaderQmt7Impl::ReadObject(VQmtDocument* document, const VString& recordName, const VString& subType,
                                           const VString& name, long long id, VQmtObject* referenced,
                                           VTypeReadReferences& references)
{
    VQmt* stream = Stream();
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    // "Version" (not used), then the properties and flags.
    const auto readVersioned = [&](VQmtObject* object, int version) {
        stream->FieldReadI("Version", version);
        ReadPropertiesAndFlags(object);
    };
    // The shared last step of the branches that make their object here. The geometry and character
    // readers are given the id and document themselves, and their results are returned without
    // passing through it.
    const auto record = [&](VQmtMadeObject<VQmtObject> object) {
        return AddObjectIdAndConnect(id, std::move(object), document);
    };

    // Nothing is made for this kind, and its id stays free.
    if (recordName == "SceneInfo")
        return nullptr;
    if (recordName == "Model") {
        VQmtMadeObject<VQmtNode> node = CreateOrCloneReference<VQmtNode>(mManager, name, referenced, mTemplates);
        if (!node)
            return nullptr;
        ReadVQmtNode(*node, subType, references);
        // The name is taken after the node was read, and the pointer before the move in the next
        // line empties the holder.
        mNodesRead.emplace_back(node->GetName(), node.Get());
        return record(std::move(node));
    }
    if (recordName == "NodeAttribute")
        return record(ReadVQmtNodeAttribute(subType, name, id, referenced));
    if (IsShadingRecord(recordName))
        return record(ReadShadingObject(recordName, subType, name, referenced));
    VQmtObject* geometry = nullptr;
    // The return value says whether the kind was handled, and the object comes back separately. A
    // handled record therefore ends here even when the object is null, instead of falling through
    // to the general case.
    if (ReadGeometryRecord(document, recordName, subType, name, id, referenced, geometry))
        return geometry;
    VQmtObject* rigging = nullptr;
    if (ReadCharacterRecord(document, recordName, subType, name, id, rigging))
        return rigging;
    if (recordName == "GenericNode") {
        VQmtMadeObject<VQmtGenericNode> node(VQmtGenericNode::Create(&mManager, name));
        // The template goes in before the record is read, so that values given by the record are
        // applied on top of the template's. The other branches pass mTemplates to
        // CreateOrCloneReference instead.
        mTemplates.MergeWithTemplate(node.Get());
        ReadVQmtGenericNode(*node);
        return record(std::move(node));
    }
    if (recordName == "GlobalSettings" && scene != nullptr) {
        // The settings object the scene already has is filled in place; no new object is made and
        // no id is recorded.
        VQmtGlobalSettings* settings = scene->GetGlobalSettings();
        if (settings != nullptr)
            readVersioned(settings, 1000);
        return settings;
    }
    if (recordName == "ExposureControl") {
        VQmtMadeObject<VQmtExposureControl> control =
            CreateOrCloneReference<VQmtExposureControl>(mManager, name, referenced, mTemplates);
        readVersioned(control.Get(), 100);
        return record(std::move(control));
    }
    if (recordName == "Implementation") {
        VQmtMadeObject<VQmtImplementation> implementation =
            CreateOrCloneReference<VQmtImplementation>(mManager, name, referenced, mTemplates);
        readVersioned(implementation.Get(), 100);
        return record(std::move(implementation));
    }
    if (recordName == "Collection") {
        VQmtMadeObject<VQmtCollection> collection =
            CreateOrCloneReference<VQmtCollection>(mManager, name, referenced, mTemplates);
        readVersioned(collection.Get(), 100);
        return record(std::move(collection));
    }
    if (recordName == "Document") {
        VQmtMadeObject<VQmtDocument> child =
            CreateOrCloneReference<VQmtDocument>(mManager, name, referenced, mTemplates);
        readVersioned(child.Get(), 100);
        return record(std::move(child));
    }
    if (recordName == "ObjectMetaData") {
        VQmtMadeObject<VQmtObjectMetaData> data =
            CreateOrCloneReference<VQmtObjectMetaData>(mManager, name, referenced, mTemplates);
        // Unlike the kinds above, this one has no "Version" read before its properties.
        ReadPropertiesAndFlags(data.Get());
        return record(std::move(data));
    }
    // Any other kind: an object of the class registered for it, or of a
    // class registered now under the kind and sub-type.
    const kQmtClassId classId = ObjectRecordFrame::CheckRuntimeClass(recordName, subType, mManager, VQmtTakeNodeContainer::ClassId,
                                                  VQmtTakeNodeContainer::SdkManagerCreate);
    // The class id found above decides what is made, so one path serves kinds that have no branch
    // of their own.
    VQmtMadeObject<VQmtObject> object = CreateOrCloneReference(mManager, name, referenced, classId, mTemplates);
    if (!object)
        return nullptr;
    ReadPropertiesAndFlags(object.Get());
    return record(std::move(object));
}
