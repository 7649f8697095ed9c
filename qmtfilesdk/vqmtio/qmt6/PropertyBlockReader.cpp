#include "vqmtio/qmt6/PropertyBlockReader.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VError.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

using PropertyRecords::Letters;
using PropertyRecords::PlainValue;

namespace {

Letters ParseLetters(const char* text)
{
    Letters letters;
    for (const char* at = text != nullptr ? text : ""; *at != '\0'; ++at) {
        switch (*at) {
        case 'A':
            letters.mAnimatable = true;
            break;
        case 'U':
            letters.mUser = true;
            break;
        case '+':
            letters.mAnimated = true;
            break;
        case 'N':
            letters.mNodeAttribute = true;
            break;
        default:
            break;
        }
    }
    return letters;
}

// The flags a record's letters decide, and their values for the letters.
const unsigned int kLetterFlags = static_cast<unsigned int>(QmtPropertyFlags::eAnimatable) |
                                  static_cast<unsigned int>(QmtPropertyFlags::eUser) |
                                  static_cast<unsigned int>(QmtPropertyFlags::eAnimated);
unsigned int LetterFlags(const Letters& letters)
{
    return (letters.mAnimatable ? static_cast<unsigned int>(QmtPropertyFlags::eAnimatable) : 0u) |
           (letters.mUser ? static_cast<unsigned int>(QmtPropertyFlags::eUser) : 0u) |
           (letters.mAnimated ? static_cast<unsigned int>(QmtPropertyFlags::eAnimated) : 0u);
}

// Gives the property, whose flags are those given and differ from the
// letters', the flags of its letters; answers whether it changed any. The
// flags are read again only after a change.
bool ChangeFlags(VQmtProperty& property, const Letters& letters, unsigned int flags)
{
    const struct
    {
        QmtPropertyFlags::eQmtPropertyFlags mFlag;
        bool mValue;
    } wanted[] = {{QmtPropertyFlags::eAnimatable, letters.mAnimatable},
                  {QmtPropertyFlags::eUser, letters.mUser},
                  {QmtPropertyFlags::eAnimated, letters.mAnimated}};
    bool changed = false;
    for (const auto& flag : wanted) {
        if (((flags & static_cast<unsigned int>(flag.mFlag)) != 0) == flag.mValue)
            continue;
        property.ModifyFlag(flag.mFlag, flag.mValue);
        flags = property.GetPropertyHandle().GetFlags();
        changed = true;
    }
    return changed;
}

// Gives the property, whose flags are those given, the flags of its
// letters; answers whether it changed any. Most records state the flags
// the property has already.
inline bool SetFlags(VQmtProperty& property, const Letters& letters, unsigned int flags)
{
    return (flags & kLetterFlags) != LetterFlags(letters) && ChangeFlags(property, letters, flags);
}

// The flags of the letters, for a record that sets no value.
void SetFlags(VQmtProperty& property, const Letters& letters)
{
    SetFlags(property, letters, property.GetPropertyHandle().GetFlags());
}

// The flags of the letters, then the value. A value equal to the one the
// property inherits, its flags left as they were, is a set that changes
// nothing: no set is made then, and one walk of the instance chain answered
// both.
void SetFlagsAndValue(VQmtProperty& property, const Letters& letters, const void* value, EQmtType type)
{
    unsigned int flags = 0;
    const bool inheritsEqual = property.GetPropertyHandle().InheritsEqual(value, type, flags);
    if (SetFlags(property, letters, flags) || !inheritsEqual)
        property.Set(value, type, true);
}

// The property of a hierarchical name under the object's root, or an
// invalid one.
VQmtProperty FindByName(VQmtObject* object, const char* name)
{
    if (object == nullptr)
        return VQmtProperty();
    return VQmtProperty(
        object->GetRootProperty().GetPropertyHandle().Find(name, VQmtProperty::sHierarchicalSeparator, true));
}

// How many doubles a value of a basic type of doubles holds, 0 for the
// other types.
int DoubleCount(EQmtType basic)
{
    switch (basic) {
    case eQmtDouble:
        return 1;
    case eQmtDouble2:
        return 2;
    case eQmtDouble3:
        return 3;
    case eQmtDouble4:
        return 4;
    case eQmtDouble44:
        return 16;
    default:
        return 0;
    }
}

// Reads a value of a basic type held as plain numbers; false, having read
// nothing, for the other types.
bool ReadPlainValue(VQmt* stream, EQmtType basic, PlainValue& value)
{
    value.mType = basic;
    switch (basic) {
    case eQmtBool:
        value.mBool = stream->FieldReadI() != 0;
        return true;
    case eQmtInteger:
    case eQmtEnum:
        value.mInteger = stream->FieldReadI();
        return true;
    case eQmtFloat:
        value.mFloat = stream->FieldReadF();
        return true;
    default:
        break;
    }
    const int n = DoubleCount(basic);
    for (int i = 0; i < n; ++i)
        value.mDoubles[i] = stream->FieldReadD();
    for (int i = n; i < 16; ++i)
        value.mDoubles[i] = 0.0;
    if (n == 0)
        value.mType = eQmtUndefined;
    return n > 0;
}

// The value of a record, read by the basic type of its property, with the
// flags of the letters; answers the integer read for an integer or
// enumeration. A plain value is left in plain (its type undefined for the
// other types); flagsOnly tells that the type reads no value.
int ReadValue(PropertyBlockReader& reader, VQmt* stream, VQmtProperty& property, EQmtType basic, const Letters& letters,
              PlainValue& plain, bool& flagsOnly)
{
    flagsOnly = false;
    if (ReadPlainValue(stream, basic, plain)) {
        SetFlagsAndValue(property, letters, plain.Data(), basic);
        return basic == eQmtInteger || basic == eQmtEnum ? plain.mInteger : 0;
    }
    switch (basic) {
    case eQmtString:
    {
        const VString value(stream->FieldReadC());
        SetFlagsAndValue(property, letters, &value, basic);
        break;
    }
    case eQmtTime:
    {
        const VTime value = stream->FieldReadT();
        SetFlagsAndValue(property, letters, &value, basic);
        break;
    }
    case eQmtBlob:
        SetFlags(property, letters);
        reader.ReadBinaryValue(stream, property);
        break;
    case eQmtDistance:
    {
        const float value = stream->FieldReadF();
        const VString unit(stream->FieldReadC());
        const qmtDistance distance(value, unit);
        SetFlagsAndValue(property, letters, &distance, basic);
        break;
    }
    case eQmtDateTime:
    {
        const VString text(stream->FieldReadC());
        qmtDateTime value;
        if (!text.IsEmpty() && value.fromString(text))
            SetFlagsAndValue(property, letters, &value, basic);
        else
            SetFlags(property, letters);
        break;
    }
    default:
        SetFlags(property, letters);
        flagsOnly = true;
        break;
    }
    return 0;
}

// The limits or enumeration texts that the record of a user property holds.
void ReadUserItems(VQmt* stream, VQmtProperty& property, const VQmtDataType& propertyType, EQmtType basic,
                   int integerValue)
{
    switch (DataTypeToEUserPropertyType(propertyType)) {
    case VQmtProperty::eBool:
    case VQmtProperty::eReal:
    case VQmtProperty::eInteger:
        // Limits only where the record holds them: a record without them
        // leaves the property unbounded. An integer's limits are written as
        // integers.
        if (stream->FieldReadGetRemain() >= 2) {
            const bool integer = basic == eQmtInteger;
            const double minimum = integer ? stream->FieldReadI() : stream->FieldReadD();
            const double maximum = integer ? stream->FieldReadI() : stream->FieldReadD();
            property.SetMinLimit(minimum);
            property.SetMaxLimit(maximum);
        }
        break;
    case VQmtProperty::eEnum:
    {
        const VString texts(stream->FieldReadC());
        if (!texts.IsEmpty()) {
            const char* start = texts.Buffer();
            for (const char* at = start;; ++at) {
                if (*at == '~' || *at == '\0') {
                    if (*at == '~' || at != start)
                        property.AddEnumValue(VString(start, static_cast<int>(at - start)));
                    if (*at == '\0')
                        break;
                    start = at + 1;
                }
            }
            const int value = basic == eQmtEnum ? integerValue : 0;
            property.Set(&value, eQmtEnum, true);
        }
        break;
    }
    default:
        break;
    }
}
} // namespace

const void* PlainValue::Data() const
{
    switch (mType) {
    case eQmtBool:
        return &mBool;
    case eQmtInteger:
    case eQmtEnum:
        return &mInteger;
    case eQmtFloat:
        return &mFloat;
    default:
        return mDoubles;
    }
}

PropertyBlockReader::PropertyBlockReader(VQmtSdkManager& manager, VError& error, int corruptedId)
    : mManager(manager), mError(error), mCorruptedId(corruptedId)
{
}

VQmtDataType PropertyBlockReader::RecordDataType(const char* typeName, const char* dataTypeName, bool animatable)
{
    // The key: which names decide and in what order, then the names.
    const char order = *dataTypeName != '\0' ? 'd' : animatable ? 'a' : 'f';
    mTypeKey.assign(1, order);
    mTypeKey += typeName;
    if (order == 'd') {
        mTypeKey += '\0';
        mTypeKey += dataTypeName;
    }
    const auto found = mTypes.find(mTypeKey);
    if (found != mTypes.end())
        return found->second;

    VQmtDataType type;
    if (order == 'd') {
        type = mManager.GetQmtDataTypeFromName(dataTypeName);
        if (!type.Valid())
            type = FormatPropertyTypeToQmtDataType(typeName);
    } else if (order == 'a') {
        // Animatable properties carry their data type's own name.
        type = mManager.GetQmtDataTypeFromName(typeName);
        if (!type.Valid())
            type = FormatPropertyTypeToQmtDataType(typeName);
    } else {
        // The others carry the format's name of their basic type, which
        // may also be the own name of another data type.
        type = FormatPropertyTypeToQmtDataType(typeName);
        if (!type.Valid())
            type = mManager.GetQmtDataTypeFromName(typeName);
    }
    // Names of no type are not kept: a file may hold any number of them.
    if (type.Valid())
        mTypes.emplace(mTypeKey, type);
    return type;
}

void PropertyBlockReader::ReadBinaryValue(VQmt* stream, VQmtProperty& property)
{
    const int declared = stream->FieldReadI();
    if (!stream->FieldReadBlockBegin())
        return;
    // The blob grows with the bytes really present, never past the size the
    // record states: a huge stated size costs nothing by itself.
    const int size = std::max(declared, 0);
    std::vector<char> bytes;
    bool failed = false;
    const int chunks = size > 0 ? stream->FieldGetInstanceCount("BinaryData") : 0;
    for (int i = 0; i < chunks && !failed && static_cast<int>(bytes.size()) < size; ++i) {
        if (!stream->FieldReadBegin("BinaryData", i))
            break;
        const int values = stream->FieldReadGetCount();
        for (int v = 0; v < values && static_cast<int>(bytes.size()) < size; ++v) {
            int length = 0;
            const char* data = static_cast<const char*>(stream->FieldReadR(&length));
            if (data == nullptr || length < 0) {
                stream->GetError().SetLastError(VQmt::eFileCorrupted, "Error decoding binary data chunk.");
                mError.SetLastErrorID(mCorruptedId);
                failed = true;
                break;
            }
            const int take = std::min(length, size - static_cast<int>(bytes.size()));
            bytes.insert(bytes.end(), data, data + take);
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    if (failed)
        return;
    // A file that holds fewer bytes than it states gives the bytes it holds.
    qmtBlob value(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    property.Set(&value, eQmtBlob, true);
}

void PropertyBlockReader::Views::Refresh()
{
    mGeneration = VQmtPropertyPage::GetStampGeneration();
    mObject = mObjectPage != nullptr ? mObjectPage->GetNameView() : VQmtPropertyPage::NameView();
    mAttribute = mAttributePage != nullptr ? mAttributePage->GetNameView() : VQmtPropertyPage::NameView();
}

bool PropertyBlockReader::RecordMemo::HoldsTexts(const char* name, const char* typeName, const char* dataTypeName,
                                                 bool animatable) const
{
    return mType.Valid() && mAnimatable == animatable && strcmp(name, mName.c_str()) == 0 &&
           strcmp(typeName, mTypeName.c_str()) == 0 && strcmp(dataTypeName, mDataTypeName.c_str()) == 0;
}

PropertyBlockReader::RecordMemo::EPlace PropertyBlockReader::RecordMemo::PlaceOf(const Letters& letters,
                                                                                 const Views& views,
                                                                                 bool withAttribute) const
{
    const bool onAttribute = letters.mNodeAttribute && withAttribute;
    const VQmtPropertyPage::NameView& firstView = onAttribute ? views.mAttribute : views.mObject;
    if (!mFound || mNodeAttribute != letters.mNodeAttribute || mWithAttribute != withAttribute ||
        !(mFirstView == firstView) || (mOnAttributeAfterObject && !(mAttributeView == views.mAttribute)))
        return EPlace::eNotFound;
    return onAttribute || mOnAttributeAfterObject ? EPlace::eAttribute : EPlace::eObject;
}

VQmtProperty PropertyBlockReader::RecordMemo::FoundProperty(const Letters& letters, const Views& views,
                                                           VQmtObject* object, VQmtObject* attribute) const
{
    const EPlace place = PlaceOf(letters, views, attribute != nullptr);
    if (place == EPlace::eNotFound)
        return VQmtProperty();
    VQmtObject* target = place == EPlace::eAttribute ? attribute : object;
    return VQmtProperty(VQmtPropertyHandle(target->GetRootProperty().GetPropertyHandle().GetPage(), mId));
}

bool PropertyBlockReader::RecordMemo::HoldsValues(const VQmt::FieldValueBytes& bytes, bool withDataTypeName) const
{
    return mApplied != EApplied::eNone && mForm == bytes.mForm && mCount == bytes.mCount &&
           mWithDataTypeName == withDataTypeName && mBytes.size() == bytes.mLength &&
           mHasOffsets == (bytes.mOffsets != nullptr) &&
           (bytes.mOffsets == nullptr ||
            std::memcmp(mOffsets.data(), bytes.mOffsets, sizeof(int) * static_cast<size_t>(mCount)) == 0) &&
           (bytes.mLength == 0 || std::memcmp(mBytes.data(), bytes.mBytes, bytes.mLength) == 0);
}

bool PropertyBlockReader::RecordMemo::KeepValues(const VQmt::FieldValueBytes& bytes, bool withDataTypeName,
                                                 const Letters& letters, EApplied applied, const PlainValue& value)
{
    mApplied = EApplied::eNone;
    if (bytes.mCount < 0 || (bytes.mLength > 0 && bytes.mBytes == nullptr))
        return false;
    try {
        mBytes.assign(bytes.mLength > 0 ? bytes.mBytes : "", bytes.mLength);
        if (bytes.mOffsets != nullptr)
            mOffsets.assign(bytes.mOffsets, bytes.mOffsets + bytes.mCount);
        else
            mOffsets.clear();
    } catch (const std::bad_alloc&) {
        return false;
    }
    mHasOffsets = bytes.mOffsets != nullptr;
    mForm = bytes.mForm;
    mCount = bytes.mCount;
    mWithDataTypeName = withDataTypeName;
    mLetters = letters;
    mValue = value;
    mApplied = applied;
    return true;
}

bool PropertyBlockReader::ApplyKept(const RecordMemo& memo, Views& views, VQmtObject* object, VQmtObject* attribute,
                                    bool readAttributeProperties, const std::function<bool(const char*)>& skip)
{
    const Letters& letters = memo.mLetters;
    if (letters.mNodeAttribute && !readAttributeProperties)
        return true;
    if (views.mGeneration != VQmtPropertyPage::GetStampGeneration())
        views.Refresh();
    // The memo's property only where its lookup would be used: the same
    // name (the bytes hold it) on pages that see the same names.
    VQmtProperty property = memo.FoundProperty(letters, views, object, attribute);
    if (!property.IsValid())
        return false;
    if (skip && skip(memo.mName.c_str()))
        return true;
    memo.ApplyTo(property);
    return true;
}

void PropertyBlockReader::RecordMemo::ApplyTo(VQmtProperty& property) const
{
    if (mApplied == EApplied::eValue)
        SetFlagsAndValue(property, mLetters, mValue.Data(), mValue.mType);
    else
        SetFlags(property, mLetters);
}

size_t PropertyBlockReader::PageMemos::HeldCount() const
{
    return std::min(static_cast<size_t>(std::max(mCount, 0)), mRecords.size());
}

namespace {
// Whether two views hold the same pages and stamps, the empty view equal to
// itself: what a memo's place depends on.
bool SameViews(const VQmtPropertyPage::NameView& a, const VQmtPropertyPage::NameView& b)
{
    return std::equal(std::begin(a.mChain), std::end(a.mChain), std::begin(b.mChain));
}
} // namespace

const PropertyBlockReader::RecordMemo::EPlace* PropertyBlockReader::PlanOf(PageMemos& page, const Views& views,
                                                                          bool withAttribute)
{
    const size_t count = page.HeldCount();
    if (page.mPlan.size() == count && page.mPlanWithAttribute == withAttribute &&
        SameViews(page.mPlanViews.mObject, views.mObject) && SameViews(page.mPlanViews.mAttribute, views.mAttribute))
        return page.mPlan.data();
    try {
        page.mPlan.resize(count);
    } catch (const std::bad_alloc&) {
        page.mPlan.clear();
        return nullptr;
    }
    for (size_t index = 0; index < count; ++index) {
        const RecordMemo& memo = page.mRecords[index];
        page.mPlan[index] = memo.PlaceOf(memo.mLetters, views, withAttribute);
    }
    page.mPlanViews = views;
    page.mPlanWithAttribute = withAttribute;
    return page.mPlan.data();
}

int PropertyBlockReader::ApplyKeptBlock(PageMemos& page, Views& views, VQmtObject* object, VQmtObject* attribute,
                                        bool readAttributeProperties)
{
    static const std::function<bool(const char*)> noSkip;
    const int count = static_cast<int>(page.HeldCount());
    const RecordMemo::EPlace* plan = nullptr;
    for (int index = 0; index < count; ++index) {
        const RecordMemo& memo = page.mRecords[static_cast<size_t>(index)];
        const Letters& letters = memo.mLetters;
        if (letters.mNodeAttribute && !readAttributeProperties)
            continue;
        // A set may change what a page shows: the places are those of the
        // views as they are now.
        if (views.mGeneration != VQmtPropertyPage::GetStampGeneration()) {
            views.Refresh();
            plan = nullptr;
        }
        if (plan == nullptr)
            plan = PlanOf(page, views, attribute != nullptr);
        if (plan == nullptr) {
            if (!ApplyKept(memo, views, object, attribute, readAttributeProperties, noSkip))
                return index;
            continue;
        }
        const RecordMemo::EPlace place = plan[index];
        if (place == RecordMemo::EPlace::eNotFound)
            return index;
        VQmtObject* target = place == RecordMemo::EPlace::eAttribute ? attribute : object;
        VQmtProperty property(VQmtPropertyHandle(target->GetRootProperty().GetPropertyHandle().GetPage(), memo.mId));
        memo.ApplyTo(property);
    }
    return count;
}

PropertyBlockReader::PageMemos* PropertyBlockReader::MemosOf(VQmtObject* object, VQmtObject* attribute, Views& views)
{
    views.mObjectPage = object->GetRootProperty().GetPropertyHandle().GetPage();
    views.mAttributePage = attribute != nullptr ? attribute->GetRootProperty().GetPropertyHandle().GetPage() : nullptr;
    views.Refresh();
    // The memos only spare lookups: short of memory the records are read
    // without them.
    try {
        if (!views.mObject.IsEmpty())
            return &mMemos[views.mObject.GetSource()];
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void PropertyBlockReader::ReadRecords(VQmt* stream, VQmtObject* object, const char* recordName, bool withDataTypeName,
                                      VQmtObject* attribute, bool readAttributeProperties,
                                      const std::function<bool(const char*)>& skip)
{
    if (stream == nullptr || object == nullptr)
        return;
    Views views;
    ReadRecordsFrom(stream, object, recordName, withDataTypeName, attribute, readAttributeProperties, skip, 0, views,
                    MemosOf(object, attribute, views));
}

void PropertyBlockReader::ReadBlock(VQmt* stream, VQmtObject* object, const char* recordName, bool withDataTypeName,
                                    VQmtObject* attribute, bool readAttributeProperties,
                                    const std::function<bool(const char*)>& skip)
{
    if (stream == nullptr || object == nullptr)
        return;
    Views views;
    PageMemos* memos = MemosOf(object, attribute, views);
    VQmtPropertyHandle root = object->GetRootProperty().GetPropertyHandle();
    // A skip function may answer anything for the same names: its blocks
    // are always read.
    PageMemos* page = skip ? nullptr : memos;
    if (page != nullptr && page->mBlockHeld && page->mWithDataTypeName == withDataTypeName &&
        page->mRecordName == recordName && stream->FieldReadBlockIsKept(page->mBlock)) {
        // Each record would be read with the bytes of the record its memo
        // holds: only the set is left to do, as ReadRecords does it.
        root.BeginCreateOrFindProperty();
        const int index = ApplyKeptBlock(*page, views, object, attribute, readAttributeProperties);
        if (index == page->mCount) {
            stream->FieldReadBlockPass();
        } else if (stream->FieldReadBlockBegin()) {
            // The memos before the record stay as they were, as they do
            // when the block is read.
            const bool held = ReadRecordsFrom(stream, object, recordName, withDataTypeName, attribute,
                                              readAttributeProperties, skip, index, views, page);
            page->mBlockHeld = held;
            stream->FieldReadBlockEnd();
        }
        root.EndCreateOrFindProperty();
        return;
    }
    // The block's bytes are kept before it is entered: the records read
    // from it may all be kept too. The memos are no block's meanwhile.
    if (page != nullptr) {
        page->mBlockHeld = false;
        page->mPlan.clear();
    }
    const bool kept = page != nullptr && stream->FieldKeepBlock(page->mBlock);
    if (!stream->FieldReadBlockBegin())
        return;
    root.BeginCreateOrFindProperty();
    const bool held = ReadRecordsFrom(stream, object, recordName, withDataTypeName, attribute, readAttributeProperties,
                                      skip, 0, views, memos);
    root.EndCreateOrFindProperty();
    if (kept && held) {
        try {
            page->mRecordName = recordName;
            page->mWithDataTypeName = withDataTypeName;
            page->mCount = stream->FieldGetInstanceCount(recordName);
            page->mBlockHeld = true;
        } catch (const std::bad_alloc&) {
        }
    }
    stream->FieldReadBlockEnd();
}

bool PropertyBlockReader::ReadRecordsFrom(VQmt* stream, VQmtObject* object, const char* recordName,
                                          bool withDataTypeName, VQmtObject* attribute, bool readAttributeProperties,
                                          const std::function<bool(const char*)>& skip, int from, Views& views,
                                          PageMemos* page)
{
    const int count = stream->FieldGetInstanceCount(recordName);
    // The texts of a record stay where the stream put them at least until
    // the record ends: they are used there, not copied.
    const auto readText = [stream]() {
        const char* value = stream->FieldReadC();
        return value != nullptr ? value : "";
    };
    // The record memos change as the records are read: no block is theirs
    // until the caller knows that each was kept.
    std::vector<RecordMemo>* memos = nullptr;
    if (page != nullptr) {
        page->mBlockHeld = false;
        page->mPlan.clear();
        memos = &page->mRecords;
    }
    bool held = true;
    for (int index = from; index < count; ++index) {
        // After the first record, the records' field is the one begun last:
        // what reading a record begins lies in nested blocks, left before
        // the next record.
        if (!(index > from ? stream->FieldReadBeginAgain(index) : stream->FieldReadBegin(recordName, index))) {
            held = false;
            break;
        }
        // A record of the same bytes as the one read at this position
        // before names the same property with the same letters and value:
        // only the set is left to do.
        VQmt::FieldValueBytes bytes;
        const bool haveBytes = stream->FieldReadValueBytes(bytes);
        if (haveBytes && memos != nullptr && static_cast<size_t>(index) < memos->size()) {
            const RecordMemo& seen = (*memos)[static_cast<size_t>(index)];
            if (seen.HoldsValues(bytes, withDataTypeName) &&
                ApplyKept(seen, views, object, attribute, readAttributeProperties, skip)) {
                stream->FieldReadEnd();
                continue;
            }
        }
        // What tells that reading this record depends on its bytes alone.
        const unsigned long failures = QmtSdkAllocationFailures();
        const bool clean = stream->GetLastErrorID() == -1;
        const long nonFinite = stream->GetNonFiniteCount();
        const char* name = readText();
        const char* typeName = readText();
        const char* dataTypeName = withDataTypeName ? readText() : "";
        const Letters letters = ParseLetters(stream->FieldReadC());
        if (*name == '\0' || (letters.mNodeAttribute && !readAttributeProperties) || (skip && skip(name))) {
            held = false;
            stream->FieldReadEnd();
            continue;
        }

        if (views.mGeneration != VQmtPropertyPage::GetStampGeneration())
            views.Refresh();
        RecordMemo* memo = nullptr;
        if (memos != nullptr) {
            try {
                if (static_cast<size_t>(index) >= memos->size())
                    memos->resize(static_cast<size_t>(index) + 1);
                memo = &(*memos)[static_cast<size_t>(index)];
            } catch (const std::bad_alloc&) {
                memo = nullptr;
            }
        }
        if (memo != nullptr)
            memo->mApplied = RecordMemo::EApplied::eNone;
        const bool sameTexts = memo != nullptr && memo->HoldsTexts(name, typeName, dataTypeName, letters.mAnimatable);
        const VQmtDataType type = sameTexts ? memo->mType : RecordDataType(typeName, dataTypeName, letters.mAnimatable);
        if (!type.Valid()) {
            held = false;
            stream->FieldReadEnd();
            continue;
        }

        VQmtObject* target = letters.mNodeAttribute && attribute != nullptr ? attribute : object;
        const VQmtPropertyPage::NameView& firstView = target == object ? views.mObject : views.mAttribute;
        VQmtProperty property;
        VQmtDataType propertyType;
        EQmtType basic = eQmtUndefined;
        if (sameTexts)
            property = memo->FoundProperty(letters, views, object, attribute);
        if (property.IsValid()) {
            // The same name on a page that sees the same names: the same
            // property, of the same data type.
            propertyType = memo->mPropertyType;
            basic = memo->mBasic;
        } else {
            property = FindByName(target, name);
            bool onAttributeAfterObject = false;
            if (!property.IsValid() && !letters.mNodeAttribute && attribute != nullptr) {
                property = FindByName(attribute, name);
                if (property.IsValid()) {
                    target = attribute;
                    onAttributeAfterObject = true;
                }
            }
            const bool found = property.IsValid();
            if (!found) {
                const char* last = nullptr;
                for (const char* at = strstr(name, VQmtProperty::sHierarchicalSeparator); at != nullptr;
                     at = strstr(at + 1, VQmtProperty::sHierarchicalSeparator))
                    last = at;
                if (last == nullptr) {
                    property = VQmtProperty::Create(target, name, type, "");
                } else {
                    const VString parentName(name, static_cast<int>(last - name));
                    const VQmtProperty parent = FindByName(target, parentName);
                    if (parent.IsValid())
                        property = VQmtProperty::Create(parent, last + strlen(VQmtProperty::sHierarchicalSeparator),
                                                        type, "");
                }
            }
            if (!property.IsValid()) {
                held = false;
                stream->FieldReadEnd();
                continue;
            }
            propertyType = property.GetPropertyDataType();
            basic = propertyType.GetType();
            if (memo != nullptr) {
                try {
                    if (!sameTexts) {
                        memo->mType = VQmtDataType();
                        memo->mName = name;
                        memo->mTypeName = typeName;
                        memo->mDataTypeName = dataTypeName;
                        memo->mAnimatable = letters.mAnimatable;
                        memo->mType = type;
                    }
                    // A property made here belongs to this object alone,
                    // and a page that answers its own finds sees names no
                    // other object sees.
                    memo->mFound = found && !firstView.IsEmpty() &&
                                   (!onAttributeAfterObject || !views.mAttribute.IsEmpty());
                    memo->mNodeAttribute = letters.mNodeAttribute;
                    memo->mWithAttribute = attribute != nullptr;
                    memo->mOnAttributeAfterObject = onAttributeAfterObject;
                    memo->mFirstView = firstView;
                    memo->mAttributeView = views.mAttribute;
                    memo->mId = property.GetPropertyHandle().GetId();
                    memo->mPropertyType = propertyType;
                    memo->mBasic = basic;
                } catch (const std::bad_alloc&) {
                    // Texts left part-way hold no type, and match nothing.
                    memo->mFound = false;
                }
            }
        }

        PlainValue plain;
        bool flagsOnly = true;
        if (type != DTEvent && type != DTAction && type != DTCompound) {
            const int integerValue = ReadValue(*this, stream, property, basic, letters, plain, flagsOnly);
            if (letters.mUser)
                ReadUserItems(stream, property, propertyType, basic, integerValue);
        } else {
            SetFlags(property, letters);
        }
        // Kept for the next object when what the record came to depends on
        // its bytes alone. A user property's record also sets its limits or
        // enumeration texts: it is always read.
        RecordMemo::EApplied applied = RecordMemo::EApplied::eNone;
        if (flagsOnly)
            applied = RecordMemo::EApplied::eFlags;
        else if (plain.mType == basic && basic != eQmtUndefined)
            applied = RecordMemo::EApplied::eValue;
        if (!(memo != nullptr && memo->mFound && haveBytes && !letters.mUser &&
              applied != RecordMemo::EApplied::eNone && clean && stream->GetLastErrorID() == -1 &&
              stream->GetNonFiniteCount() == nonFinite && QmtSdkAllocationFailures() == failures &&
              memo->KeepValues(bytes, withDataTypeName, letters, applied, plain)))
            held = false;
        stream->FieldReadEnd();
    }
    return held;
}
