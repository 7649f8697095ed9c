#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "scene/geometry/VQmtLayerElementTemplate.h"

// Application data carried by a layer: a table of named columns, each an
// array of bool, int, float or double values, mapped onto the geometry like
// any other element. The direct array is the column table: item i leads to
// column i's array (owned by the element), or is null for a column of
// another value type.
class VQmtLayerElementUserData : public VQmtLayerElementTemplate<void*>
{
public:
    // A new element with one column per data type (names taken as given,
    // even when the two lists differ in length).
    static VQmtLayerElementUserData* Create(VQmtLayerContainer* owner, const char* name, int id,
                                            VArrayTemplate<VQmtDataType>& types, VArrayTemplate<const char*>& names);
    // A new element holding a copy of the source's columns, names, types, id
    // and index array.
    static VQmtLayerElementUserData* Create(VQmtLayerContainer* owner, const VQmtLayerElementUserData& source);

    // The column table and the index array, then the columns.
    void AllocateArrays() override;
    // Sizes the column table to the data types and makes one empty column
    // per bool, int, float or double type.
    void Init();

    int GetId() const { return mId; }
    int GetColumnCount() const { return mDataTypes.GetCount(); }
    using VQmtLayerElement::GetDataType;
    // The data type of a column; the empty type outside the columns.
    VQmtDataType GetDataType(int column) const;
    // The name of a column; null when it has none.
    const char* GetDataName(int column) const;
    // The array of a column; null for a column without one or outside.
    VQmtLayerElementArray* GetColumn(int column) const;
    // The column's array when it holds items of type T, else null.
    template <class T>
    VQmtLayerElementArrayTemplate<T>* GetColumn(int column) const
    {
        VQmtLayerElementArray* array = GetColumn(column);
        if (array == nullptr || array->GetValueType() != VQmtLayerElementItemType<T>::kType)
            return nullptr;
        return static_cast<VQmtLayerElementArrayTemplate<T>*>(array);
    }

    // Replaces the columns (with their values), names, data types, id and
    // index array by copies of the source's. The modes, the name, the
    // element's own data type and the owner stay.
    VQmtLayerElementUserData& operator=(const VQmtLayerElementUserData& source);

    int MemorySize() const override;

    // The record carries the whole table so that it reads back into any
    // user-data element: id, then per column its value type, data type
    // name, column name and values, then the index array and the base
    // record. A record that does not parse changes nothing and gives false.
    bool ContentWriteTo(VQmtStream& stream) const override;
    bool ContentReadFrom(const VQmtStream& stream) override;

protected:
    VQmtLayerElementUserData();
    ~VQmtLayerElementUserData() override;

private:
    // Deletes the columns, the names and the data types; empties the table.
    void ReleaseColumns();
    void AppendName(const char* name);

    int mId;
    VArrayTemplate<VQmtDataType> mDataTypes;
    VArrayTemplate<VString*> mDataNames;
};
