#pragma once

#include "object/datatypes/VQmtDataType.h"
#include "object/properties/VQmtPropertyPage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class VError;
class VQmt;
class VQmtObject;
class VQmtProperty;
class VQmtSdkManager;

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

        bool HoldsTexts(const char* name, const char* typeName, const char* dataTypeName, bool animatable) const;
    };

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
    std::unordered_map<const VQmtPropertyPage*, std::vector<RecordMemo>> mMemos;
};
