#pragma once

#include "object/datatypes/VQmtDataType.h"
#include "object/properties/VQmtPropertyPage.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtKeptBlock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class VError;
class VQmtObject;
class VQmtProperty;
class VQmtSdkManager;

namespace PropertyRecords {
// The flag letters of a "Property" record.
struct Letters
{
    bool mAnimatable = false;
    bool mUser = false;
    bool mAnimated = false;
    bool mNodeAttribute = false;
};

// A value of a basic type that a record holds as plain numbers (a bool,
// an integer or enumeration, a float, or one to sixteen doubles), as read.
struct PlainValue
{
    EQmtType mType = eQmtUndefined;
    bool mBool = false;
    int mInteger = 0;
    float mFloat = 0.0f;
    double mDoubles[16] = {};
    // The value in the form a property's Set takes for mType.
    const void* Data() const;
};
} // namespace PropertyRecords

// Reads the property records of an open block onto an object: finds or
// creates each property by its hierarchical name, sets its flags from the
// letters and its value from the record, read by the property's own data
// type. Every record is outside input: a record whose type or property
// cannot be had is passed over, and a binary value takes no more bytes
// than the file really holds.
class PropertyBlockReader
{
public:
    // error receives corruptedId when a binary value cannot be decoded.
    PropertyBlockReader(VQmtSdkManager& manager, VError& error, int corruptedId);

    // The records named recordName of the open block. withDataTypeName: the
    // records carry the data type's own name after the type name. The
    // records with the letter "N" belong to attribute (the node
    // attribute of a node), read only with readAttributeProperties; a name
    // that the object lacks is looked for on the attribute too. skip passes
    // over the names it accepts. The caller opens the block and the batch
    // of property lookups.
    void ReadRecords(VQmt* stream, VQmtObject* object, const char* recordName, bool withDataTypeName,
                     VQmtObject* attribute, bool readAttributeProperties,
                     const std::function<bool(const char*)>& skip);

    // The records named recordName of the block of the record being read,
    // as ReadRecords reads them, with the block entered and left here inside
    // a batch of property lookups on the object. A block that holds the
    // same bytes as the one read last onto an object that sees the same
    // names, every record of which its record memo applies, is not entered:
    // each record is applied as the memo says, as ReadRecords would apply
    // it. From a record whose property is not the memo's on this object on,
    // the block is entered and read as ReadRecords reads it.
    void ReadBlock(VQmt* stream, VQmtObject* object, const char* recordName, bool withDataTypeName,
                   VQmtObject* attribute, bool readAttributeProperties,
                   const std::function<bool(const char*)>& skip);

    // A binary value: a byte count, then "BinaryData" records in a block.
    void ReadBinaryValue(VQmt* stream, VQmtProperty& property);

private:
    // The pages a block's records are found on and the names each sees.
    struct Views
    {
        const VQmtPropertyPage* mObjectPage = nullptr;
        const VQmtPropertyPage* mAttributePage = nullptr;
        VQmtPropertyPage::NameView mObject;
        VQmtPropertyPage::NameView mAttribute;
        std::uint64_t mGeneration = 0;
        // Takes the views again when a page's stamp may have changed.
        void Refresh();
    };

    // What the record at one position of a block held and was found as,
    // kept for the record at that position of the next object that sees
    // the same names: the objects of one class come with the same records
    // in the same order, and one compare of the texts replaces the lookups.
    struct RecordMemo
    {
        // What the record came to when it was read, for a record at this
        // position whose values are the same bytes: none (it must be read),
        // its flags alone, or its flags and mValue.
        enum class EApplied : unsigned char
        {
            eNone,
            eFlags,
            eValue
        };
        std::string mName;
        std::string mTypeName;
        std::string mDataTypeName;
        bool mAnimatable = false;
        // RecordDataType of the texts.
        VQmtDataType mType;
        // The property found by name (none when it had to be made): on the
        // page searched first, or on the attribute after the object, with
        // the views of the pages searched.
        bool mFound = false;
        bool mNodeAttribute = false;
        bool mWithAttribute = false;
        bool mOnAttributeAfterObject = false;
        VQmtPropertyPage::NameView mFirstView;
        VQmtPropertyPage::NameView mAttributeView;
        int mId = -1;
        VQmtDataType mPropertyType;
        EQmtType mBasic = eQmtUndefined;

        // Kept only for a record found by the memo above whose read allocated
        // nothing, set no error and met no infinity or NaN, so that a record
        // of the same bytes reads alike: its values as the stream held them,
        // its letters, and the value read. Only whether the set is needed
        // is asked again (the property may hold its own value or flags now,
        // or its template another value).
        EApplied mApplied = EApplied::eNone;
        bool mWithDataTypeName = false;
        char mForm = 0;
        int mCount = 0;
        bool mHasOffsets = false;
        std::string mBytes;
        std::vector<int> mOffsets;
        PropertyRecords::Letters mLetters;
        PropertyRecords::PlainValue mValue;

        bool HoldsTexts(const char* name, const char* typeName, const char* dataTypeName, bool animatable) const;
        // Where the property found for the record lies, for a record of
        // these letters (the name being the same) on an object whose pages
        // show the views, with an attribute or without: on the object, on
        // its attribute, or nowhere the lookup applies.
        enum class EPlace : unsigned char
        {
            eObject,
            eAttribute,
            eNotFound
        };
        EPlace PlaceOf(const PropertyRecords::Letters& letters, const Views& views, bool withAttribute) const;
        // The property found for the record, on this object or its
        // attribute, where the lookup applies to a record of these letters
        // (the name being the same): found by name on pages that see the
        // same names. Invalid otherwise.
        VQmtProperty FoundProperty(const PropertyRecords::Letters& letters, const Views& views, VQmtObject* object,
                                   VQmtObject* attribute) const;
        // Whether mApplied holds and the record being read has these values.
        bool HoldsValues(const VQmt::FieldValueBytes& bytes, bool withDataTypeName) const;
        // Sets the property found for the record as mApplied says: its
        // flags, and its value when it differs from what it inherits.
        void ApplyTo(VQmtProperty& property) const;
        // Keeps the values and what they came to; false (nothing kept) when
        // no memory was left.
        bool KeepValues(const VQmt::FieldValueBytes& bytes, bool withDataTypeName,
                        const PropertyRecords::Letters& letters, EApplied applied,
                        const PropertyRecords::PlainValue& value);
    };

    // The memos of one page's objects: those of the records by position,
    // and the block whose records they all were when it was read, if any.
    struct PageMemos
    {
        std::vector<RecordMemo> mRecords;
        // Set only while mRecords[0, mCount) hold the values of the block's
        // records (named mRecordName) in order: every one of them was kept,
        // or applied from its memo, when the block was read.
        bool mBlockHeld = false;
        VQmtKeptBlock mBlock;
        std::string mRecordName;
        bool mWithDataTypeName = false;
        int mCount = 0;
        // The memos of the block held: the first mCount (as many as there are).
        size_t HeldCount() const;
        // The place of each of the held memos, for objects whose pages show
        // mPlanViews, with an attribute or not: the views are the same for
        // every record of an object and for the objects of a class, so each
        // memo's lookup is worked out once for them. Emptied whenever the
        // memos change.
        std::vector<RecordMemo::EPlace> mPlan;
        Views mPlanViews;
        bool mPlanWithAttribute = false;
    };

    // The views of the object's pages and the memos of its page (null
    // without them).
    PageMemos* MemosOf(VQmtObject* object, VQmtObject* attribute, Views& views);
    // The records from `from` on of the open block, as ReadRecords reads
    // them; answers whether each was kept or applied from its memo.
    bool ReadRecordsFrom(VQmt* stream, VQmtObject* object, const char* recordName, bool withDataTypeName,
                         VQmtObject* attribute, bool readAttributeProperties,
                         const std::function<bool(const char*)>& skip, int from, Views& views, PageMemos* memos);

    // Applies the record being read as its memo says, when the memo's
    // property is the one this object's record names: answers false, having
    // read nothing, when it is not.
    bool ApplyKept(const RecordMemo& memo, Views& views, VQmtObject* object, VQmtObject* attribute,
                   bool readAttributeProperties, const std::function<bool(const char*)>& skip);

    // Applies the memos of the held block in order, as ApplyKept applies
    // each, and answers the index of the first whose property is not the
    // memo's on this object (the count when every one applied).
    int ApplyKeptBlock(PageMemos& page, Views& views, VQmtObject* object, VQmtObject* attribute,
                       bool readAttributeProperties);
    // The places of the page's memos on objects that show the views; null
    // when no memory was left for them.
    const RecordMemo::EPlace* PlanOf(PageMemos& page, const Views& views, bool withAttribute);

    // The data type of a record's type names; the names found are kept, as
    // a file names the same few types again and again. Kept as long as this
    // reader: the data types known do not change while a file is read.
    VQmtDataType RecordDataType(const char* typeName, const char* dataTypeName, bool animatable);

    VQmtSdkManager& mManager;
    VError& mError;
    int mCorruptedId;
    std::unordered_map<std::string, VQmtDataType> mTypes;
    std::string mTypeKey;
    // The memos of the records by position, for each page whose names the
    // objects read see.
    std::unordered_map<const VQmtPropertyPage*, PageMemos> mMemos;
};
