/*
 * Keeps a table of user data columns, where the direct array holds untyped pointers to separately
 * allocated, typed column arrays. The list of data types drives the table: Init makes one slot per
 * type, so the types have to be in place before it runs. ReleaseColumns frees the columns together
 * with the types and names, and both assignment and reading call it before they rebuild the table
 * through Init and FillColumn. Writing and reading share one record layout and must change
 * together.
 */
#include "scene/geometry/VQmtLayerElementUserData.h"

#include <cstring>
#include <vector>

#include "object/VQmtStream.h"
#include "object/datatypes/QmtDataTypes.h"

namespace {
// A column array for the value type, or null for a type without columns.
VQmtLayerElementArray* NewColumn(EQmtType type)
{
    switch (type) {
    case eQmtBool:
        return new VQmtLayerElementArrayTemplate<bool>(eQmtBool);
    case eQmtInteger:
        return new VQmtLayerElementArrayTemplate<int>(eQmtInteger);
    case eQmtFloat:
        return new VQmtLayerElementArrayTemplate<float>(eQmtFloat);
    case eQmtDouble:
        return new VQmtLayerElementArrayTemplate<double>(eQmtDouble);
    default:
        return nullptr;
    }
}

bool IsColumnType(int type)
{
    // A range test, so it depends on the order of the enum. A type accepted here needs a case in
    // NewColumn as well; without one its slot stays null and ContentReadFrom drops its items.
    return type >= eQmtBool && type <= eQmtDouble;
}

// Copies count items into a column under a read-write lock.
bool FillColumn(VQmtLayerElementArray& column, int count, const void* items)
{
    column.Resize(count);
    // Resize reports its outcome through the array's status, which is checked before the buffer is
    // written.
    if (column.GetStatus() != VQmtLayerElementArray::eSuccess)
        return false;
    if (count == 0)
        return true;
    const EQmtType type = column.GetValueType();
    void* buffer = column.GetLocked(VQmtLayerElementArray::eReadWriteLock, type);
    if (buffer == nullptr)
        return false;
    // The length comes from the column's own item size, so the caller's items must have that size:
    // 3 items of 8 bytes copy 24 bytes.
    memcpy(buffer, items, static_cast<size_t>(count) * column.GetItemSize());
    column.Release(&buffer, type);
    return true;
}

bool LayerElementUserDataWriteText(VQmtStream& stream, const char* text)
{
    // A null text is stored as length -1, which keeps it apart from an empty text of length 0. The
    // text "uv" is stored as 2 followed by its two characters, without a terminator.
    if (text == nullptr)
        return VQmtLayerElement::WriteInt(stream, -1);
    const size_t length = strlen(text);
    // The length is stored as an int, and this is the largest value a 32-bit one holds.
    if (length > 0x7fffffff)
        return false;
    return VQmtLayerElement::WriteInt(stream, static_cast<int>(length)) &&
           VQmtLayerElement::WriteBytes(stream, text, length);
}

// A text of the record; present is false for a missing one (length -1).
bool ReadText(const VQmtStream& stream, std::vector<char>& text, bool& present)
{
    int length = 0;
    if (!VQmtLayerElement::ReadInt(stream, length) || length < -1)
        return false;
    present = length >= 0;
    if (!present) {
        text.clear();
        return true;
    }
    if (!VQmtLayerElement::ReadBlock(stream, static_cast<size_t>(length), text))
        return false;
    // The record holds no terminator, and callers use the result as a C string. An empty text
    // therefore ends up as a single zero character.
    text.push_back('\0');
    return true;
}
} // namespace

VQmtLayerElementUserData::VQmtLayerElementUserData() : mId(0) {}

VQmtLayerElementUserData::~VQmtLayerElementUserData()
{
    // The columns are deleted here, while the table still exists; the base destructor runs
    // afterwards and deletes the table itself.
    ReleaseColumns();
}

VQmtLayerElementUserData* VQmtLayerElementUserData::Create(VQmtLayerContainer* owner, const char* name, int id,
                                                           VArrayTemplate<VQmtDataType>& types,
                                                           VArrayTemplate<const char*>& names)
{
    VQmtLayerElementUserData* element = new VQmtLayerElementUserData();
    // The id, types and names go in before Initialise, because its AllocateArrays step runs Init,
    // which makes the columns from the types.
    element->mId = id;
    for (int i = 0; i < types.GetCount(); ++i)
        element->mDataTypes.Add(types[i]);
    for (int i = 0; i < names.GetCount(); ++i)
        element->AppendName(names[i]);
    Initialise(element, owner, name, DTLayerElementUserData);
    return element;
}

VQmtLayerElementUserData* VQmtLayerElementUserData::Create(VQmtLayerContainer* owner,
                                                           const VQmtLayerElementUserData& source)
{
    VQmtLayerElementUserData* element = new VQmtLayerElementUserData();
    element->SetDataType(DTLayerElementUserData);
    // The assignment below works on both arrays, so they must exist first. No types are set yet,
    // so this makes an empty table, and the assignment builds the real columns.
    element->AllocateArrays();
    *element = source;
    element->SetOwner(owner);
    return element;
}

void VQmtLayerElementUserData::AppendName(const char* name)
{
    // A null name still takes a position, so that later names keep their column numbers. The list
    // owns the new string until ReleaseColumns deletes it.
    mDataNames.Add(name != nullptr ? new VString(name) : nullptr);
}

void VQmtLayerElementUserData::AllocateArrays()
{
    // The base makes a new table of pointers and frees the former table but not the columns it
    // pointed to; Init then fills the new one.
    VQmtLayerElementTemplate<void*>::AllocateArrays();
    Init();
}

void VQmtLayerElementUserData::Init()
{
    VQmtLayerElementArrayTemplate<void*>& table = GetDirectArray();
    const int count = mDataTypes.GetCount();
    table.Resize(count);
    if (count == 0)
        return;
    void** columns = table.GetLocked(VQmtLayerElementArray::eReadWriteLock);
    if (columns == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        // A slot that already holds a column keeps it.
        if (columns[i] == nullptr)
            columns[i] = NewColumn(mDataTypes[i].GetType());
    }
    // Slots whose type has no column array stay null, which is why users of GetColumn test its
    // result.
    table.Release(&columns);
}

void VQmtLayerElementUserData::ReleaseColumns()
{
    // The pointer is tested instead of calling GetDirectArray, which would dereference null on an
    // element whose arrays were not allocated. The names and types below are freed in either case.
    if (VQmtLayerElementArrayTemplate<void*>* table = DirectArrayPointer()) {
        void** columns = table->GetLocked(VQmtLayerElementArray::eReadWriteLock);
        if (columns != nullptr) {
            const int count = table->GetImplementation()->GetCount();
            for (int i = 0; i < count; ++i) {
                // The table stores void pointers, so the cast is needed for the column's
                // destructor to run.
                delete static_cast<VQmtLayerElementArray*>(columns[i]);
                columns[i] = nullptr;
            }
            table->Release(&columns);
        }
        // The table is emptied only after the lock has been released.
        table->Clear();
    }
    for (int i = 0; i < mDataNames.GetCount(); ++i)
        delete mDataNames[i];
    mDataNames.Clear();
    mDataTypes.Clear();
}

VQmtDataType VQmtLayerElementUserData::GetDataType(int column) const
{
    // A column number out of range gives a default data type instead of an error.
    if (column < 0 || column >= mDataTypes.GetCount())
        return VQmtDataType();
    return mDataTypes[column];
}

const char* VQmtLayerElementUserData::GetDataName(int column) const
{
    // Null stands both for a number out of range and for a column that was given no name.
    if (column < 0 || column >= mDataNames.GetCount() || mDataNames[column] == nullptr)
        return nullptr;
    return mDataNames[column]->Buffer();
}

VQmtLayerElementArray* VQmtLayerElementUserData::GetColumn(int column) const
{
    void* array = nullptr;
    // The result is also null for a slot without a column array. The column stays owned by the
    // element, and ReleaseColumns or an assignment makes the pointer invalid.
    if (!GetDirectArray().GetAt(column, &array))
        return nullptr;
    return static_cast<VQmtLayerElementArray*>(array);
}

VQmtLayerElementUserData& VQmtLayerElementUserData::operator=(const VQmtLayerElementUserData& source)
{
    // Without this test, ReleaseColumns would destroy the source's own columns before they were
    // copied.
    if (&source == this)
        return *this;
    ReleaseColumns();
    GetIndexArray().Clear();
    for (int i = 0; i < source.mDataNames.GetCount(); ++i)
        AppendName(source.mDataNames[i] != nullptr ? source.mDataNames[i]->Buffer() : nullptr);
    for (int i = 0; i < source.mDataTypes.GetCount(); ++i)
        mDataTypes.Add(source.mDataTypes[i]);
    // Init makes fresh arrays from the copied types, so the two elements do not share columns; the
    // loop below then copies the items across.
    Init();

    const int columns = source.GetDirectArray().GetCount();
    for (int i = 0; i < columns; ++i) {
        VQmtLayerElementArray* from = source.GetColumn(i);
        VQmtLayerElementArray* to = GetColumn(i);
        // FillColumn computes its length from the target's item size, so a source column of
        // another item size is skipped.
        if (from == nullptr || to == nullptr || from->GetItemSize() != to->GetItemSize())
            continue;
        const int count = from->GetCount();
        if (count < 0)
            continue;
        const EQmtType type = from->GetValueType();
        void* items = count > 0 ? from->GetLocked(VQmtLayerElementArray::eReadLock, type) : nullptr;
        // An empty source column needs no lock and goes through with null items. If the lock on a
        // filled one is refused, the new column stays empty.
        if (count == 0 || items != nullptr)
            FillColumn(*to, count, items);
        if (items != nullptr)
            from->Release(&items, type);
    }
    mId = source.mId;
    GetIndexArray().CopyItemsFrom(source.GetIndexArray());
    return *this;
}

int VQmtLayerElementUserData::MemorySize() const
{
    // A column counts as one pointer in the base sum, and its items are not included. With 2
    // columns, 8-byte pointers and 3 indices the result is 16 + 12 + 4 = 32.
    return VQmtLayerElementTemplate<void*>::MemorySize() + 4;
}

bool VQmtLayerElementUserData::ContentWriteTo(VQmtStream& stream) const
{
    // The record holds the id and column count, then type number, type name, item count and items
    // for each column, then the names, the indices and the base content. The template's own
    // version is not used, as its item writer returns false for void pointers.
    const int columns = mDataTypes.GetCount();
    if (!WriteInt(stream, mId) || !WriteInt(stream, columns))
        return false;
    for (int i = 0; i < columns; ++i) {
        const VQmtDataType& type = mDataTypes[i];
        if (!WriteInt(stream, type.GetType()) || !LayerElementUserDataWriteText(stream, type.GetName()))
            return false;
        VQmtLayerElementArray* column = GetColumn(i);
        // A count of -1 marks a slot without a column array. An array that reports a negative
        // count makes the write fail, so the two cases cannot be confused.
        const int count = column != nullptr ? column->GetCount() : -1;
        if (column != nullptr && count < 0)
            return false;
        if (!WriteInt(stream, count))
            return false;
        if (count <= 0)
            continue;
        const EQmtType valueType = column->GetValueType();
        void* items = column->GetLocked(VQmtLayerElementArray::eReadLock, valueType);
        const bool written =
            items != nullptr && WriteBytes(stream, items, static_cast<size_t>(count) * column->GetItemSize());
        column->Release(&items, valueType);
        if (!written)
            return false;
    }
    // The names carry their own count, since their number may differ from the number of columns.
    if (!WriteInt(stream, mDataNames.GetCount()))
        return false;
    for (int i = 0; i < mDataNames.GetCount(); ++i) {
        if (!LayerElementUserDataWriteText(stream, mDataNames[i] != nullptr ? mDataNames[i]->Buffer() : nullptr))
            return false;
    }
    if (!WriteIntItems(stream, GetIndexArray()))
        return false;
    return VQmtLayerElement::ContentWriteTo(stream);
}

bool VQmtLayerElementUserData::ContentReadFrom(const VQmtStream& stream)
{
    struct Column
    {
        VQmtDataType type;
        int count;
        std::vector<char> items;
    };

    int id = 0;
    int columnCount = 0;
    if (!ReadInt(stream, id) || !ReadInt(stream, columnCount) || columnCount < 0)
        return false;
    // Everything is read aside first; the element changes only once the
    // whole table has been read.
    std::vector<Column> columns;
    for (int i = 0; i < columnCount; ++i) {
        int valueType = 0;
        std::vector<char> typeName;
        bool named = false;
        // The type number is checked before it is cast to the enum further down.
        if (!ReadInt(stream, valueType) || valueType < eQmtUndefined || valueType >= eQmtTypeCount)
            return false;
        if (!ReadText(stream, typeName, named))
            return false;
        Column column;
        column.type = named ? VQmtSdkManager_internal::FindDataType(typeName.data()) : VQmtDataType();
        // The stored type number decides. If the type found by name has another value type, or
        // there was no name to look up, the built-in type for the number takes its place.
        if (column.type.GetType() != valueType)
            column.type = GetQmtDataType(static_cast<EQmtType>(valueType));
        if (!ReadInt(stream, column.count) || column.count < -1)
            return false;
        // Only a type with column arrays may carry an item count; for other types -1 is the one
        // count accepted.
        if (column.count >= 0 && !IsColumnType(valueType))
            return false;
        if (column.count > 0) {
            const size_t itemSize = VQmtLayerElementArray::GetItemSize(static_cast<EQmtType>(valueType));
            if (!ReadBlock(stream, static_cast<size_t>(column.count) * itemSize, column.items))
                return false;
            if (valueType == eQmtBool) {
                // FillColumn copies these bytes straight into bool storage, where a value other
                // than 0 or 1 would not be a valid bool.
                for (char& value : column.items)
                    value = value != 0 ? 1 : 0;
            }
        }
        columns.push_back(std::move(column));
    }
    int nameCount = 0;
    if (!ReadInt(stream, nameCount) || nameCount < 0)
        return false;
    std::vector<std::vector<char>> names;
    std::vector<bool> present;
    for (int i = 0; i < nameCount; ++i) {
        std::vector<char> text;
        bool named = false;
        if (!ReadText(stream, text, named))
            return false;
        names.push_back(std::move(text));
        // The flag keeps a missing name apart from an empty one, so that AppendName gets null for
        // the first.
        present.push_back(named);
    }
    int indexCount = 0;
    std::vector<char> indices;
    if (!ReadInt(stream, indexCount) || indexCount < 0 ||
        !ReadBlock(stream, static_cast<size_t>(indexCount) * sizeof(int), indices))
        return false;
    // The base content ends the record. Reading it before ReleaseColumns means that a failure here
    // still leaves the old columns in place.
    if (!VQmtLayerElement::ContentReadFrom(stream))
        return false;

    ReleaseColumns();
    for (const Column& column : columns)
        mDataTypes.Add(column.type);
    for (size_t i = 0; i < names.size(); ++i)
        AppendName(present[i] ? names[i].data() : nullptr);
    // The types have to be added before this call, and the columns it makes are the ones filled
    // below.
    Init();
    bool filled = true;
    for (int i = 0; i < columnCount; ++i) {
        const Column& column = columns[static_cast<size_t>(i)];
        VQmtLayerElementArray* array = GetColumn(i);
        // FillColumn stands on the left so that it still runs after an earlier column has failed;
        // one failure does not keep the others from being filled. Counts of 0 and -1 leave the
        // column as Init made it.
        if (array != nullptr && column.count > 0)
            filled = FillColumn(*array, column.count, column.items.data()) && filled;
    }
    mId = id;
    // The indices are filled even when a column failed, and the result is true only if both parts
    // succeeded.
    return FillArray(GetIndexArray(), indexCount, indices.data()) && filled;
}
