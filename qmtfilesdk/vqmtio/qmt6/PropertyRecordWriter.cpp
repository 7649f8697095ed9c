/*
 * Writes one property as one record of a field stream: its name, its type name, its flag letters
 * and then its value. Write is the entry point; it asks the property for its summary once and
 * takes the type's names from a cache that lives as long as the writer. The basic type decides
 * which fields make up the value, and a reader has to take them back in the same order. Properties
 * that are invalid or flagged as not savable leave no trace in the stream.
 */
#include "vqmtio/qmt6/PropertyRecordWriter.h"

#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertySummary.h"
#include "vqmtio/fieldstream/VQmt.h"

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
        // The plus is tested only inside the animatable branch, so an animated flag alone gives no
        // letter. With all four conditions met the result is "A+UN", which with its terminating
        // zero fills the 5 characters required.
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
    // An infinite limit counts as not set here. A value of 5 without any finite limit gives 5 for
    // both the minimum and the maximum.
    if (!hasMin && !hasMax) {
        minimum = maximum = value;
        return;
    }
    // With no minimum set and a maximum of 10, a value of 5 gives the pair 5 and 10.
    minimum = property.HasMinLimit() ? property.GetMinLimit() : value;
    maximum = property.HasMaxLimit() ? property.GetMaxLimit() : value;
}

} // namespace

// The names a data type is written under, looked up once for each type met
// in a block of properties (the types of a block are few).
class PropertyRecordWriter::TypeNames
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
        // -1 until the names are compared, then 0 or 1.
        int mSameName;
    };

    Entry& Get(const VQmtDataType& type)
    {
        for (int i = 0; i < mCount; ++i) {
            if (mEntries[i].mType == type)
                return mEntries[i];
        }
        // Once all 16 slots are taken, each further type shares mOverflow, which is not searched
        // and so is filled anew on every call. A reference to it holds its type only until the
        // next such call; Write calls Get once per record, so its entry stays put while it is
        // used.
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


PropertyRecordWriter::PropertyRecordWriter() : mTypeNames(new TypeNames) {}

PropertyRecordWriter::~PropertyRecordWriter() = default;

void PropertyRecordWriter::Write(VQmt* file, const char* recordName, bool blockFlavour, VQmtProperty& property,
                                 bool nodeAttribute)
{
    if (!property.IsValid())
        return;
    // The description is looked up once for the name, type, flags and
    // parent read below.
    const VQmtPropertyHandle& handle = property.GetPropertyHandle();
    const VQmtPropertySummary summary = handle.GetSummary();
    const unsigned int flags = summary.mFlags;
    // Both early returns come before FieldWriteBegin, so a skipped property cannot leave a record
    // open.
    if ((flags & static_cast<unsigned int>(QmtPropertyFlags::eNotSavable)) != 0)
        return;
    const VQmtDataType type(summary.mTypeInfo);
    TypeNames::Entry& names = mTypeNames->Get(type);
    const bool animatable = (flags & static_cast<unsigned int>(QmtPropertyFlags::eAnimatable)) != 0;
    const bool user = (flags & static_cast<unsigned int>(QmtPropertyFlags::eUser)) != 0;
    // An animatable property goes under its data type's own name, any other under the name from
    // the format's type table.
    const char* typeName = animatable ? names.mName : TypeNames::FormatName(names);

    file->FieldWriteBegin(recordName);
    // A child of the root is named by its own name: no text is put together.
    if (handle.GetId() > 0 && summary.mParent.GetId() == 0)
        file->FieldWriteC(summary.mName);
    else
        file->FieldWriteC(property.GetHierarchicalName());
    file->FieldWriteC(typeName);
    // The block flavour always has this field, empty when the type name before it already tells
    // the data type, so the letters and value keep their positions.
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
        // An integer passes through double here so that both types share the limit code; a double
        // holds every 32-bit int exactly.
        double limits[2] = {integer ? integerValue : value, 0.0};
        const int count = animatable && user ? 3 : 1;
        // Limits takes the value by copy, so limits[0] can be both its input and the place for the
        // minimum.
        if (count == 3)
            Limits(property, limits[0], limits[0], limits[1]);
        for (int i = 0; i < count; ++i) {
            // Index 0 is the value, 1 the minimum and 2 the maximum: 5 with limits 0 and 10 is
            // written as 5, 0, 10.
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
        // Only a user-defined enumeration carries its texts, joined in index order: "Low", "Mid"
        // and "High" become "Low~Mid~High". With no texts the field is still written, empty.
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
        // The byte count stands before the block, so it is known before any data is read. An empty
        // blob writes 0 and a block without a BinaryData record.
        file->FieldWriteI(size);
        file->FieldWriteBlockBegin();
        if (size > 0) {
            file->FieldWriteBegin("BinaryData");
            // Without a positive chunk limit from the stream, all bytes go into one field. With a
            // limit of 4, 10 bytes are written as 4, 4 and 2.
            const int chunk = file->GetFieldRMaxChunkSize() > 0 ? file->GetFieldRMaxChunkSize() : size;
            const char* bytes = static_cast<const char*>(value.Access());
            for (int done = 0; done < size; done += chunk)
                file->FieldWriteR(bytes + done, std::min(chunk, size - done));
            // Ends the nested BinaryData record only; the property's own record stays open until
            // the end of Write.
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
        // The unit follows the number as a scale factor in text form.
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
    // A basic type without a case gets a record that stops after the letters, with no value field.
    default:
        break;
    }
    file->FieldWriteEnd();
}

