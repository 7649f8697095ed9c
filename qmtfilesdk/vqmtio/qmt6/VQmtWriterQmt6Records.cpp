// The frame of every object record: header, "Properties60"/"Properties70"
// block, "ObjectFlags"; the document description, documents and
// collections.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtPropertySummary.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// The letters of a property record: "A" animatable, "+" animated, "U"
// user-defined, "N" a node attribute's property in its node's block.
// letters holds at least 5 characters.
const char* FlagLetters(unsigned int flags, bool nodeAttribute, char* letters)
{
    const auto has = [flags](QmtPropertyFlags::eQmtPropertyFlags flag) {
        return (flags & static_cast<unsigned int>(flag)) != 0;
    };
    int count = 0;
    if (has(QmtPropertyFlags::eAnimatable)) {
        letters[count++] = 'A';
        if (has(QmtPropertyFlags::eAnimated))
            letters[count++] = '+';
    }
    if (has(QmtPropertyFlags::eUser))
        letters[count++] = 'U';
    if (nodeAttribute)
        letters[count++] = 'N';
    letters[count] = 0;
    return letters;
}

// The limits written after the value of an animatable user-defined number:
// the property's own where they are set and finite, else the value itself.
void Limits(const VQmtProperty& property, double value, double& minimum, double& maximum)
{
    const bool hasMin = property.HasMinLimit() && property.GetMinLimit() != -HUGE_VAL;
    const bool hasMax = property.HasMaxLimit() && property.GetMaxLimit() != HUGE_VAL;
    if (!hasMin && !hasMax) {
        minimum = maximum = value;
        return;
    }
    minimum = property.HasMinLimit() ? property.GetMinLimit() : value;
    maximum = property.HasMaxLimit() ? property.GetMaxLimit() : value;
}

// The names a data type is written under, looked up once for each type met
// in a block of properties (the types of a block are few).
class TypeNames
{
public:
    struct Entry
    {
        VQmtDataType mType;
        const char* mName;
        EQmtType mBasicType;
        // The name of the file's type table, and whether it is the type's
        // own name but for case; found when first asked for.
        const char* mFormatName;
        int mSameName;
    };

    Entry& Get(const VQmtDataType& type)
    {
        for (int i = 0; i < mCount; ++i) {
            if (mEntries[i].mType == type)
                return mEntries[i];
        }
        Entry& entry = mCount < kSize ? mEntries[mCount++] : mOverflow;
        entry.mType = type;
        entry.mName = type.GetName();
        entry.mBasicType = type.GetType();
        entry.mFormatName = nullptr;
        entry.mSameName = -1;
        return entry;
    }

    static const char* FormatName(Entry& entry)
    {
        if (entry.mFormatName == nullptr)
            entry.mFormatName = QmtDataTypeToFormatPropertyType(entry.mType);
        return entry.mFormatName;
    }

    static bool SameName(Entry& entry)
    {
        if (entry.mSameName < 0)
            entry.mSameName = strcasecmp(entry.mName, FormatName(entry)) == 0 ? 1 : 0;
        return entry.mSameName == 1;
    }

private:
    static const int kSize = 16;
    Entry mEntries[kSize];
    Entry mOverflow;
    int mCount = 0;
};

// One "Property" record.
void WritePropertyRecord(VQmt* file, bool blockFlavour, VQmtProperty& property, bool nodeAttribute,
                         TypeNames& typeNames)
{
    if (!property.IsValid())
        return;
    // The description is looked up once for the name, type, flags and
    // parent read below.
    const VQmtPropertyHandle& handle = property.GetPropertyHandle();
    const VQmtPropertySummary summary = handle.GetSummary();
    const unsigned int flags = summary.mFlags;
    if ((flags & static_cast<unsigned int>(QmtPropertyFlags::eNotSavable)) != 0)
        return;
    const VQmtDataType type(summary.mTypeInfo);
    TypeNames::Entry& names = typeNames.Get(type);
    const bool animatable = (flags & static_cast<unsigned int>(QmtPropertyFlags::eAnimatable)) != 0;
    const bool user = (flags & static_cast<unsigned int>(QmtPropertyFlags::eUser)) != 0;
    const char* typeName = animatable ? names.mName : TypeNames::FormatName(names);

    file->FieldWriteBegin("Property");
    // A child of the root is named by its own name: no text is put together.
    if (handle.GetId() > 0 && summary.mParent.GetId() == 0)
        file->FieldWriteC(summary.mName);
    else
        file->FieldWriteC(property.GetHierarchicalName());
    file->FieldWriteC(typeName);
    if (blockFlavour)
        file->FieldWriteC(animatable || TypeNames::SameName(names) ? "" : names.mName);
    char letters[8];
    file->FieldWriteC(FlagLetters(flags, nodeAttribute, letters));

    const EQmtType basicType = names.mBasicType;
    switch (basicType) {
    case eQmtBool:
    {
        bool value = false;
        property.Get(&value, eQmtBool);
        file->FieldWriteI(value ? 1 : 0);
        break;
    }
    case eQmtInteger:
    case eQmtDouble:
    {
        // Animatable user numbers carry their limits after the value.
        const bool integer = basicType == eQmtInteger;
        int integerValue = 0;
        double value = 0.0;
        if (integer)
            property.Get(&integerValue, eQmtInteger);
        else
            property.Get(&value, eQmtDouble);
        double limits[2] = {integer ? integerValue : value, 0.0};
        const int count = animatable && user ? 3 : 1;
        if (count == 3)
            Limits(property, limits[0], limits[0], limits[1]);
        for (int i = 0; i < count; ++i) {
            const double written = i == 0 ? (integer ? integerValue : value) : limits[i - 1];
            if (integer)
                file->FieldWriteI(static_cast<int>(written));
            else
                file->FieldWriteD(written);
        }
        break;
    }
    case eQmtFloat:
    {
        float value = 0.0f;
        property.Get(&value, eQmtFloat);
        file->FieldWriteF(value);
        break;
    }
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
    case eQmtDouble44:
    {
        double values[16] = {};
        property.Get(values, basicType);
        const int count = basicType == eQmtDouble2   ? 2
                          : basicType == eQmtDouble3 ? 3
                          : basicType == eQmtDouble4 ? 4
                                                     : 16;
        for (int i = 0; i < count; ++i)
            file->FieldWriteD(values[i]);
        break;
    }
    case eQmtEnum:
    {
        int value = 0;
        property.Get(&value, eQmtEnum);
        file->FieldWriteI(value);
        if (user) {
            VString texts;
            const int count = property.GetEnumCount();
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    texts += "~";
                texts += property.GetEnumValue(i);
            }
            file->FieldWriteC(texts);
        }
        break;
    }
    case eQmtString:
    {
        VString value;
        property.Get(&value, eQmtString);
        file->FieldWriteC(value);
        break;
    }
    case eQmtTime:
    {
        VTime value;
        property.Get(&value, eQmtTime);
        file->FieldWriteT(value);
        break;
    }
    case eQmtBlob:
    {
        qmtBlob value;
        property.Get(&value, eQmtBlob);
        const int size = value.Size();
        file->FieldWriteI(size);
        file->FieldWriteBlockBegin();
        if (size > 0) {
            file->FieldWriteBegin("BinaryData");
            const int chunk = file->GetFieldRMaxChunkSize() > 0 ? file->GetFieldRMaxChunkSize() : size;
            const char* bytes = static_cast<const char*>(value.Access());
            for (int done = 0; done < size; done += chunk)
                file->FieldWriteR(bytes + done, std::min(chunk, size - done));
            file->FieldWriteEnd();
        }
        file->FieldWriteBlockEnd();
        break;
    }
    case eQmtDistance:
    {
        qmtDistance value;
        property.Get(&value, eQmtDistance);
        file->FieldWriteF(value.value());
        file->FieldWriteC(value.unit().GetScaleFactorAsString(true));
        break;
    }
    case eQmtDateTime:
    {
        qmtDateTime value;
        property.Get(&value, eQmtDateTime);
        file->FieldWriteC(value.toString());
        break;
    }
    default:
        break;
    }
    file->FieldWriteEnd();
}

} // namespace

// ---- Object header -----------------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtObjectHeaderAndReferenceIfAny(VQmtObject* object, const char* recordName,
                                                            const char* typeName)
{
    if (recordName == nullptr || object == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin(recordName);
    file->FieldWriteC(object->GetNameWithNameSpacePrefix());
    if (typeName != nullptr)
        file->FieldWriteC(typeName);
    else
        file->FieldWriteC(object->GetTypeName());
    // An instanced object that the "References" section does not name is
    // written as an object of its own: the record stays whole either way.
    const VQmtObject* referenced = object->GetReferenceTo();
    const char* name =
        referenced != nullptr && mReferences != nullptr ? mReferences->FindReferenceName(referenced) : nullptr;
    if (name == nullptr)
        return true;
    file->FieldWriteC("ReferenceTo");
    file->FieldWriteC(name);
    return true;
}

bool VQmtWriterQmt6::WriteObjectRecord(VQmtObject* object, const char* recordName, const std::function<void()>& body,
                                       const char* typeName)
{
    if (!WriteVQmtObjectHeaderAndReferenceIfAny(object, recordName, typeName))
        return false;
    VQmt* file = File();
    file->FieldWriteBlockBegin();
    body();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteVersionAndProperties(VQmtObject& object, int version)
{
    File()->FieldWriteI("Version", version);
    return WriteVQmtObjectPropertiesAndFlags(&object);
}

// ---- Property block ----------------------------------------------------------------------------

void VQmtWriterQmt6::WritePropertyBlock(VQmtProperty root, const VQmtObject* owner, bool nodeAttribute,
                                        const std::function<bool(const VQmtProperty&)>& skip)
{
    const VQmtObject* referenced = owner != nullptr ? owner->GetReferenceTo() : nullptr;
    VQmt* file = File();
    TypeNames typeNames;
    for (VQmtProperty& property : qmt6::PropertyHierarchy(root)) {
        if (skip && skip(property))
            continue;
        if (referenced != nullptr) {
            const VQmtProperty same = referenced->FindProperty(property.GetName());
            if (same.IsValid() && same.CompareValue(property))
                continue;
        }
        if (mTemplateFlavour && qmt6::HasDefaultValue(property))
            continue;
        WritePropertyRecord(file, mBlockFlavour, property, nodeAttribute, typeNames);
    }
}

bool VQmtWriterQmt6::WriteVQmtObjectProperties(VQmtObject* object)
{
    VQmt* file = File();
    file->FieldWriteBegin(mBlockFlavour ? "Properties70" : "Properties60");
    file->FieldWriteBlockBegin();
    if (object != nullptr) {
        WritePropertyBlock(object->GetRootProperty(), object, false);
        VQmtNode* node = dynamic_cast<VQmtNode*>(object);
        VQmtObject* attribute =
            node != nullptr ? node->GetRootProperty().GetSrcObject(VQmtNodeAttribute::ClassId, 0) : nullptr;
        if (attribute != nullptr && attribute != object && !qmt6::IsStorableNodeAttribute(attribute))
            WritePropertyBlock(attribute->GetRootProperty(), attribute, true);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

void VQmtWriterQmt6::WriteProperty(VQmtProperty& property, bool nodeAttribute)
{
    TypeNames typeNames;
    WritePropertyRecord(File(), mBlockFlavour, property, nodeAttribute, typeNames);
}

// ---- Flags -------------------------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtObjectFlags(VQmtObject* object)
{
    if (object == nullptr)
        return true;
    const unsigned int flags = object->GetObjectFlags() & VQmtObject::ePersistentMask;
    const VQmtObject* referenced = object->GetReferenceTo();
    const unsigned int referencedFlags =
        referenced != nullptr ? referenced->GetObjectFlags() & VQmtObject::ePersistentMask : 0u;
    if (flags != 0 || referencedFlags != 0)
        File()->FieldWriteI("ObjectFlags", static_cast<int>(flags));
    return true;
}

bool VQmtWriterQmt6::WriteVQmtObjectPropertiesAndFlags(VQmtObject* object)
{
    const bool written = WriteVQmtObjectProperties(object);
    WriteVQmtObjectFlags(object);
    return written;
}

// ---- Documents and collections -------------------------------------------------------------------

bool VQmtWriterQmt6::WriteDescriptionSection(VQmtDocument* document)
{
    VQmt* file = File();
    Comments(" Document Description");
    file->FieldWriteBegin("Document");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Name", document != nullptr ? document->GetName() : "");
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return StreamOk();
}

bool VQmtWriterQmt6::WriteVQmtDocument(VQmtDocument* document)
{
    return WriteVQmtCollection(document);
}

bool VQmtWriterQmt6::WriteVQmtCollection(VQmtCollection* collection)
{
    if (collection == nullptr)
        return true;
    VQmt* file = File();
    WriteVQmtObjectHeaderAndReferenceIfAny(collection,
                                           collection->Is(VQmtDocument::ClassId) ? "Document" : "Collection");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    WriteVQmtObjectPropertiesAndFlags(collection);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteCollections(VQmtDocument* document)
{
    for (VQmtCollection* collection : qmt6::SourceObjectsOf<VQmtCollection>(*document)) {
        if (collection->GetRuntimeClassId() == VQmtCollection::ClassId)
            WriteVQmtCollection(collection);
    }
    return true;
}

bool VQmtWriterQmt6::WriteDocuments(VQmtDocument* document)
{
    for (VQmtDocument* sub : qmt6::SourceObjectsOf<VQmtDocument>(*document))
        WriteVQmtDocument(sub);
    return true;
}
