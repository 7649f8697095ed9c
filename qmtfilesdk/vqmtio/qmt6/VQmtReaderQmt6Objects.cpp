// The "Objects" section: one object per object record, made by type and
// sub-type in ReadObject and read by the member of its type.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtObjectMetaData.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtExposureControl.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// Null stands for a missing value in the record and becomes an empty string. The text is held in a
// VString of its own, so it no longer hangs on the stream's pointer when the next value is read.
VString ReaderQmt6ObjectsText(const char* value)
{
    return VString(value != nullptr ? value : "");
}

// Whether the referenced object's content is there or comes now.
bool ContentAvailable(VQmtObject* object)
{
    // ContentLoad() is called only if the content is not loaded yet, so asking the question may
    // load it. The object must not be null.
    return object->ContentIsLoaded() || object->ContentLoad() != 0;
}

} // namespace

// ---- Section walk ------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadObjectSection(VQmtDocument* document, std::vector<ObjectTypeInfo>& types,
                                       VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    // A file without an "Objects" section has nothing to read and is no error.
    if (!stream->FieldReadBegin("Objects"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        // Records are read type by type in the order of this list, not in file order. FindObject
        // sees only what is already registered, so the order decides which references can be
        // resolved.
        for (const ObjectTypeInfo& type : types) {
            // A negative count is taken as 0 by the max() below, as the cast to size_t would turn
            // -1 into a huge reserve. The loop then does not run either.
            const int count = stream->FieldGetInstanceCount(type.mTypeName);
            // The records there (at most one object each) are counted:
            // the names are found without the map growing by steps.
            mObjectMap.Reserve(mObjectMap.GetCount() + static_cast<size_t>(std::max(count, 0)));
            for (int index = 0; index < count; ++index) {
                // If a record cannot be opened, the rest of this type is given up and the walk
                // goes on with the next type.
                if (!stream->FieldReadBegin(type.mTypeName, index))
                    break;
                // Each FieldReadC() takes the next value of the field, so the order is fixed: full
                // name, sub-type, then optionally "ReferenceTo" and the reference name.
                const VString fullName = ReaderQmt6ObjectsText(stream->FieldReadC());
                const VString name = VQmtObject::StripPrefix(fullName.Buffer());
                const VString subType = ReaderQmt6ObjectsText(stream->FieldReadC());
                // The third value is only compared, before the next read.
                const char* third = stream->FieldReadC();
                VQmtObject* reference = nullptr;
                // The fourth value is read only after this marker. A missing third value is null,
                // hence the check before strcmp.
                if (third != nullptr && strcmp(third, "ReferenceTo") == 0) {
                    const VString referenceName = ReaderQmt6ObjectsText(stream->FieldReadC());
                    VString objectName;
                    bool external = false;
                    VQmtObject* resolved = nullptr;
                    // An unresolved reference leaves reference null, and the object is then made
                    // new like one without a reference.
                    if (refs.GetReferenceResolution(referenceName, objectName, external, resolved))
                        reference = external ? resolved : FindObject(objectName);
                }
                // A record without a block makes no object, but FieldReadEnd still has to close it
                // or the next record would be opened inside this one.
                if (stream->FieldReadBlockBegin()) {
                    ReadObject(document, type.mTypeName, subType, name, fullName, reference, refs);
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
            }
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

void VQmtReaderQmt6::RegisterObject(VQmtDocument* document, VQmtMadeObject<VQmtObject> object, const VString& fullName)
{
    // Takes over the object and adds it to the map only if JoinDocument hands one back. The map
    // gets that returned pointer, since object is already moved away.
    if (VQmtObject* registered = ObjectRecordFrame::JoinDocument(document, std::move(object)))
        mObjectMap.Insert(fullName.Buffer(), registered);
}

VQmtMadeObject<VQmtObject> VQmtReaderQmt6::CreateGeneric(const VString& type, const VString& subType,
                                                         const VString& name, VQmtObject* reference)
{
    // Needed in two of the three cases below: for an object without a reference, and as a way out
    // when cloning fails.
    const kQmtClassId classId = CheckRuntimeClass(type, subType, mManager);
    VQmtMadeObject<VQmtObject> object;
    if (reference == nullptr) {
        // The dynamic_cast gives null if the class makes something other than a VQmtObject; the
        // holder then stays empty and readGeneric registers nothing.
        object.Keep(dynamic_cast<VQmtObject*>(mManager.CreateClass(classId, name)));
    } else if (ContentAvailable(reference)) {
        // The clone is tied to the reference by eReferenceClone. It gets the record's name below,
        // both as initial and as current name, in place of the name of its source.
        object.Keep(reference->Clone(nullptr, VQmtObject::eReferenceClone));
        if (object) {
            object->SetInitialName(name);
            object->SetName(name);
        } else if (classId.IsValid()) {
            // Cloning failed: a plain object of the class takes its place, with no tie to the
            // reference.
            VQmtPlug* plug = classId.Create(mManager, name, nullptr);
            object.Keep(dynamic_cast<VQmtObject*>(plug));
            // The plug was made but is no VQmtObject, so the holder does not have it and it must
            // be destroyed here.
            if (!object && plug != nullptr)
                plug->Destroy();
        }
    } else {
        // The content cannot be loaded, so there is nothing to clone. The referenced object itself
        // is used, borrowed and not owned by the holder.
        object = VQmtMadeObject<VQmtObject>::Borrowed(reference);
    }
    // Runs before the record's properties are read, so values from the file are applied on top of
    // the template's.
    if (object)
        mTemplates.MergeWithTemplate(object.Get());
    NoteMade(object.Get(), reference);
    return object;
}

void VQmtReaderQmt6::NoteMade(const VQmtObject* object, const VQmtObject* reference)
{
    // Comes before the null check on purpose of counting: a record with a reference sets the flag
    // even if no object came of it. The flags are only ever set here, not cleared.
    if (reference != nullptr)
        mMade.mReferenced = true;
    if (object == nullptr)
        return;
    // An object counts as geometry or as cluster, not both, and any other class leaves the flags
    // as they are.
    if (object->Is(VQmtGeometry::ClassId))
        mMade.mGeometry = true;
    else if (object->Is(VQmtCluster::ClassId))
        mMade.mCluster = true;
}

// ---- Dispatch ----------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadObject(VQmtDocument* document, const VString& type, const VString& subTypeIn,
                                const VString& name, const VString& fullName, VQmtObject* reference,
                                VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    // Null for a null document and for one that is not a scene; the branches that need a scene
    // test this pointer.
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    const VString& subType = subTypeIn;
    if (reference != nullptr)
        mMade.mReferenced = true;

    // Geometry: added to a scene, connected to any other document (the
    // same connection).
    auto addGeometry = [&](auto& geometry) { RegisterObject(document, std::move(geometry), fullName); };
    // The common case: the object of the type's class, created or cloned,
    // read by the type's member and registered.
    auto typed = [&](auto object, auto read) {
        (this->*read)(*object);
        // Registering comes last, as the holder is empty after the move and the object could no
        // longer be read through it. The read result is dropped, so an incomplete object is
        // registered too.
        RegisterObject(document, std::move(object), fullName);
    };
    auto geometry = [&](auto object, auto read) {
        (this->*read)(*object);
        // The holder is passed by reference and addGeometry moves out of it, so object is empty
        // afterwards.
        addGeometry(object);
    };
    auto readGeneric = [&]() {
        // The way for types without a member of their own: the object keeps what its properties
        // and flags say, and other records in the block are not read.
        VQmtMadeObject<VQmtObject> object = CreateGeneric(type, subType, name, reference);
        if (!object)
            return;
        ReadPropertiesAndFlags(object.Get(), stream, true);
        RegisterObject(document, std::move(object), fullName);
    };

    if (type == "SceneInfo") {
        // The info becomes part of the document instead of an entry in the object map, so no other
        // record can find it by name.
        VQmtMadeObject<VQmtDocumentInfo> info(ReadSceneInfo(subType));
        if (info && document != nullptr)
            ObjectRecordFrame::JoinDocumentInfo(*document, std::move(info));
        return true;
    }
    if (type == "Model") {
        // The record's sub-type, else the kind a node of the name has.
        VString fallback;
        // A record without a sub-type named "Camera Switcher" becomes a "CameraSwitcher", any
        // other, such as "Cube", becomes a "Mesh".
        if (subType.IsEmpty())
            fallback = name == "Camera Switcher" ? "CameraSwitcher" : "Mesh";
        // Binds to one of two strings that both live until the end of this branch, so nothing is
        // copied.
        const VString& nodeSubType = subType.IsEmpty() ? fallback : subType;
        VQmtMadeObject<VQmtNode> node = CreateOrClone<VQmtNode>(name, reference);
        // The pointer is noted before the node is moved into RegisterObject, when the holder still
        // has it. Nodes with equal names get an entry each.
        mNodeRecords.emplace_back(name.Buffer(), node.Get());
        ReadVQmtNode(*node, nodeSubType, refs);
        RegisterObject(document, std::move(node), fullName);
        return true;
    }
    if (type == "NodeAttribute") {
        // An unknown or later type gives an empty holder; the record then makes nothing and its
        // properties are not read.
        if (VQmtMadeObject<VQmtNodeAttribute> attribute = ReadVQmtNodeAttribute(subType, name, fullName, reference)) {
            ReadPropertiesAndFlags(attribute.Get(), stream, true);
            RegisterObject(document, std::move(attribute), fullName);
        }
        return true;
    }
    if (type == "Geometry") {
        if (subType == "Mesh") {
            geometry(CreateOrClone<VQmtMesh>(name, reference), &VQmtReaderQmt6::ReadVQmtMesh);
        } else if (subType == "Nurb") {
            geometry(CreateOrClone<VQmtNurb>(name, reference), &VQmtReaderQmt6::ReadVQmtNurb);
        } else if (subType == "NurbsSurface") {
            geometry(CreateOrClone<VQmtNurbsSurface>(name, reference), &VQmtReaderQmt6::ReadVQmtNurbsSurface);
        } else if (subType == "Patch") {
            geometry(CreateOrClone<VQmtPatch>(name, reference), &VQmtReaderQmt6::ReadVQmtPatch);
        } else if (subType == "NurbsCurve") {
            geometry(CreateOrClone<VQmtNurbsCurve>(name, reference), &VQmtReaderQmt6::ReadVQmtNurbsCurve);
        } else if (subType == "TrimNurbsSurface") {
            geometry(CreateOrClone<VQmtTrimNurbsSurface>(name, reference), &VQmtReaderQmt6::ReadVQmtTrimNurbsSurface);
        } else if (subType == "Boundary") {
            VQmtMadeObject<VQmtBoundary> boundary = CreateOrClone<VQmtBoundary>(name, reference);
            // Same steps as in ReadVQmtBoundary: the version is read and dropped, then come the
            // properties.
            stream->FieldReadI("BoundaryVersion", 0);
            ReadPropertiesAndFlags(boundary.Get(), stream, true);
            addGeometry(boundary);
        } else if (VQmtShape* shape = dynamic_cast<VQmtShape*>(FindObject(fullName))) {
            // A shape read with its geometry, stored as an object too.
            ReadPropertiesAndFlags(shape, stream, true);
        } else {
            // An unknown geometry sub-type whose full name matches no shape in the map still
            // becomes an object, of its runtime class.
            readGeneric();
        }
        return true;
    }
    if (type == "GeometryWeightedMap") {
        VQmtMadeObject<VQmtGeometryWeightedMap> map = CreateOrClone<VQmtGeometryWeightedMap>(name, reference);
        ReadVQmtGeometryWeightedMap(*map);
        RegisterObject(document, std::move(map), fullName);
        return true;
    }
    if (type == "Material") {
        // The first material of a full name wins. A second record of that name is skipped, so
        // connections by name keep pointing at the first.
        if (FindObject(fullName) != nullptr)
            return true;
        // The reference is passed on only if it is a surface material, which is what makes the
        // static_cast valid. Any other reference is treated as none.
        RegisterObject(document,
                       ReadVQmtSurfaceMaterial(name, subType,
                                               reference != nullptr && reference->Is(VQmtSurfaceMaterial::ClassId)
                                                   ? static_cast<VQmtSurfaceMaterial*>(reference)
                                                   : nullptr),
                       fullName);
        return true;
    }
    if (type == "Texture") {
        typed(CreateOrClone<VQmtTexture>(name, reference), &VQmtReaderQmt6::ReadVQmtTexture);
        return true;
    }
    if (type == "Thumbnail") {
        typed(CreateOrClone<VQmtThumbnail>(name, reference), &VQmtReaderQmt6::ReadVQmtThumbnail);
        return true;
    }
    if (type == "Video") {
        typed(CreateOrClone<VQmtVideo>(name, reference), &VQmtReaderQmt6::ReadVQmtVideo);
        return true;
    }
    if (type == "Deformer" || type == "Pose") {
        // Deformers and poses are read only into a scene. In another document the record counts as
        // handled and makes no object, not even a generic one.
        if (scene == nullptr)
            return true;
        if (type == "Deformer") {
            if (subType == "Skin") {
                typed(CreateOrClone<VQmtSkin>(name, reference), &VQmtReaderQmt6::ReadVQmtSkin);
            } else if (subType == "Cluster") {
                typed(CreateOrClone<VQmtCluster>(name, reference), &VQmtReaderQmt6::ReadVQmtCluster);
            } else if (subType == "VertexCacheDeformer") {
                typed(CreateOrClone<VQmtVertexCacheDeformer>(name, reference),
                      &VQmtReaderQmt6::ReadVQmtVertexCacheDeformer);
            } else {
                readGeneric();
            }
            return true;
        }
        if (subType == "CharacterPose") {
            // The scene makes the pose itself and names it by index; a negative index means that
            // there is none to read.
            const int index = scene->CreateCharacterPose(name);
            // A pose that cannot be read is removed from the scene again, so no half-filled one
            // stays behind. The index test comes first and keeps -1 away from GetCharacterPose.
            if (index >= 0 && !ReadVQmtCharacterPose(*scene->GetCharacterPose(index)))
                scene->DestroyCharacterPose(index);
        } else if (subType == "BindPose" || subType == "RestPose") {
            const bool bind = subType == "BindPose";
            VQmtMadeObject<VQmtPose> pose(VQmtPose::Create(&mManager, name));
            // Set before the read, and passed to it as well: true for "BindPose", false for
            // "RestPose". A pose that fails to read is not joined to the scene, and one that
            // succeeds is not entered in the object map.
            pose->SetIsBindPose(bind);
            // The scene's poses are the sources of its root.
            if (ReadVQmtPose(*scene, *pose, bind))
                ObjectRecordFrame::JoinDocument(scene, std::move(pose));
        }
        return true;
    }
    // The types in this block need a scene. In any other document they are not dropped but fall
    // through to readGeneric at the end, unlike deformers and poses.
    if (scene != nullptr) {
        if (type == "GenericNode") {
            // Made new even when the record has a reference, which is not used here.
            VQmtMadeObject<VQmtGenericNode> node(VQmtGenericNode::Create(&mManager, name));
            stream->FieldReadI("Version", 100);
            ReadPropertiesAndFlags(node.Get(), stream, true);
            RegisterObject(scene, std::move(node), fullName);
            return true;
        }
        if (type == "Constraint") {
            if (subType == "Character") {
                const int index = scene->CreateCharacter(name);
                if (index >= 0) {
                    VQmtCharacter* character = scene->GetCharacter(index);
                    ReadVQmtCharacter(*character);
                    // The scene made the character and already has it, so the holder only borrows
                    // it for RegisterObject and does not own it.
                    RegisterObject(document, VQmtMadeObject<VQmtObject>::Borrowed(character), fullName);
                }
                return true;
            }
            // Looks only for a class already registered for this type and sub-type. An invalid id
            // leaves plug null, and the record ends up as a generic object.
            const kQmtClassId classId = mManager.FindQmtFileClass(type, subType);
            VQmtPlug* plug = classId.IsValid() ? mManager.CreateClass(classId, name) : nullptr;
            VQmtMadeObject<VQmtConstraint> constraint(dynamic_cast<VQmtConstraint*>(plug));
            // Noted by hand, as this path does not go through CreateGeneric; a null constraint is
            // allowed here.
            NoteMade(constraint.Get(), nullptr);
            if (!constraint) {
                // A plug that is left here is no constraint and nobody holds it. It must go before
                // readGeneric makes another object for the same record.
                if (plug != nullptr)
                    plug->Destroy();
                readGeneric();
                return true;
            }
            // A constraint that fails to read is not registered, so no connection can reach it by
            // name.
            if (ReadVQmtConstraint(*constraint))
                RegisterObject(document, std::move(constraint), fullName);
            return true;
        }
        if (type == "ControlSetPlug") {
            // Records of another sub-type are skipped without making anything.
            if (subType != "ControlSetPlug")
                return true;
            const int index = scene->CreateControlSetPlug(name);
            if (index >= 0) {
                VQmtControlSetPlug* plug = scene->GetControlSetPlug(index);
                stream->FieldReadI("Version", 100);
                ReadPropertiesAndFlags(plug, stream, true);
                // Goes straight into the map, because the scene made the plug itself and it need
                // not be joined to a document again.
                mObjectMap.Insert(fullName.Buffer(), plug);
            }
            return true;
        }
        if (type == "Cache") {
            typed(CreateOrClone<VQmtCache>(name, reference), &VQmtReaderQmt6::ReadVQmtCache);
            return true;
        }
        if (type == "GlobalSettings") {
            // The scene's existing settings are filled in place. No object is made and none is
            // registered, so the record's name is not used.
            if (VQmtGlobalSettings* settings = scene->GetGlobalSettings())
                ReadVQmtGlobalSettings(*settings);
            return true;
        }
    }
    // From here on the types are read into any document, scene or not.
    if (type == "ExposureControl") {
        typed(CreateOrClone<VQmtExposureControl>(name, reference), &VQmtReaderQmt6::ReadVQmtExposureControl);
        return true;
    }
    if (type == "Implementation") {
        typed(CreateOrClone<VQmtImplementation>(name, reference), &VQmtReaderQmt6::ReadVQmtImplementation);
        return true;
    }
    if (type == "BindingTable") {
        typed(CreateOrClone<VQmtBindingTable>(name, reference), &VQmtReaderQmt6::ReadVQmtBindingTable);
        return true;
    }
    if (type == "BindingOperator") {
        typed(CreateOrClone<VQmtBindingOperator>(name, reference), &VQmtReaderQmt6::ReadVQmtBindingOperator);
        return true;
    }
    if (type == "Collection") {
        typed(CreateOrClone<VQmtCollection>(name, reference), &VQmtReaderQmt6::ReadVQmtCollection);
        return true;
    }
    if (type == "Document") {
        // A nested document is made and registered like any other object; its members get their
        // names corrected later by FixDocumentNames.
        typed(CreateOrClone<VQmtDocument>(name, reference), &VQmtReaderQmt6::ReadVQmtDocument);
        return true;
    }
    if (type == "LayeredTexture") {
        typed(CreateOrClone<VQmtLayeredTexture>(name, reference), &VQmtReaderQmt6::ReadVQmtLayeredTexture);
        return true;
    }
    if (type == "ObjectMetaData") {
        VQmtMadeObject<VQmtObjectMetaData> data = CreateOrClone<VQmtObjectMetaData>(name, reference);
        ReadPropertiesAndFlags(data.Get(), stream, true);
        RegisterObject(document, std::move(data), fullName);
        return true;
    }
    // Reached by every type without a branch above, and by the scene-only types in a document that
    // is no scene.
    readGeneric();
    return true;
}

bool VQmtReaderQmt6::ReadVQmtDocument(VQmtDocument& document)
{
    // The version is only read, not used, and the result is that of the property read. The next
    // two members do the same.
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&document, Stream(), true);
}

bool VQmtReaderQmt6::ReadVQmtCollection(VQmtCollection& collection)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&collection, Stream(), true);
}

bool VQmtReaderQmt6::ReadVQmtExposureControl(VQmtExposureControl& control)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&control, Stream(), true);
}

// ---- Classes of records ------------------------------------------------------------------------

kQmtClassId VQmtReaderQmt6::CheckRuntimeClass(const VString& type, const VString& subType, VQmtSdkManager& manager)
{
    // A class made up for an unknown type is based on VQmtTakeNodeContainer, the same base that
    // CreateGenericObject registers with.
    return ObjectRecordFrame::CheckRuntimeClass(type, subType, manager, VQmtTakeNodeContainer::ClassId,
                                                VQmtTakeNodeContainer::SdkManagerCreate);
}

VQmtObject* VQmtReaderQmt6::CreateGenericObject(VQmtDocument* document, const char* type, const char* subType,
                                                const char* name, unsigned int flags)
{
    const VString typeText = ReaderQmt6ObjectsText(type);
    const VString subTypeText = ReaderQmt6ObjectsText(subType);
    // A known class is used as it is. Otherwise one is registered under type and sub-type joined
    // by "_": "Foo" and "Bar" give "Foo_Bar", and a null sub-type gives "Foo_". The next call with
    // the same pair can then find it.
    kQmtClassId classId = mManager.FindQmtFileClass(typeText, subTypeText);
    if (!classId.IsValid())
        classId = mManager.Internal_RegisterQmtClass(typeText + "_" + subTypeText, VQmtTakeNodeContainer::ClassId,
                                                     VQmtTakeNodeContainer::SdkManagerCreate, typeText, subTypeText);
    VQmtObject* object = dynamic_cast<VQmtObject*>(mManager.CreateClass(classId, ReaderQmt6ObjectsText(name)));
    if (object == nullptr)
        return nullptr;
    NoteMade(object, nullptr);
    // The key is the name exactly as passed in, without an added type prefix, so callers must look
    // the object up by the same text.
    mObjectMap.Insert(ReaderQmt6ObjectsText(name).Buffer(), object);
    // Connects to the root property directly and not through RegisterObject. Without a document
    // the object is still in the map and still returned.
    if (document != nullptr)
        document->GetRootProperty().ConnectSrcObject(object);
    // The flags are added to those the object already has; none are cleared.
    object->SetObjectFlags(object->GetObjectFlags() | flags);
    return object;
}

// ---- Names of sub-document objects -------------------------------------------------------------

namespace {

void FixNames(VQmtDocument* document, std::unordered_set<VQmtDocument*>& done)
{
    // insert().second is false for a document seen before, which ends the recursion when documents
    // contain each other and keeps a shared one from being stripped twice.
    if (document == nullptr || !done.insert(document).second)
        return;
    // The members are taken once: renaming them does not change the list.
    const std::vector<VQmtObject*> members = document->GetRootProperty().GetSrcObjects();
    for (VQmtObject* object : members) {
        // Nested documents are handled before the loop below may rename them, so their members are
        // compared with the name the nested document had when it was read.
        if (object != nullptr && object->Is(VQmtDocument::ClassId))
            FixNames(static_cast<VQmtDocument*>(object), done);
    }
    // A document with no parent document is the top one. Its members keep their names, but the
    // nested documents have been handled by now.
    if (document->GetDocument() == nullptr)
        return;
    // The "::" is part of the prefix: in a document "Car" the member "Car::Wheel" becomes "Wheel",
    // while "Carpet" does not match and stays.
    const VString prefix = document->GetNameOnly() + "::";
    const size_t length = strlen(prefix.Buffer());
    for (VQmtObject* object : members) {
        if (object == nullptr)
            continue;
        const VString name = object->GetNameWithoutNameSpacePrefix();
        if (strncmp(name.Buffer(), prefix.Buffer(), length) == 0) {
            // Equal first characters mean the name is at least length long, so the offset stays
            // inside the text. Only one prefix is removed: "Car::Car::Wheel" becomes "Car::Wheel".
            const VString rest(name.Buffer() + length);
            // Both names are set, so the initial name does not keep the prefix that the current
            // one has lost.
            object->SetInitialName(rest);
            object->SetName(rest);
        }
    }
}

} // namespace

void VQmtReaderQmt6::FixDocumentNames(VQmtDocument* document)
{
    // A fresh set for each call, so a later call looks at all the documents again.
    std::unordered_set<VQmtDocument*> done;
    FixNames(document, done);
}
