#pragma once

#include <memory>

class VQmt;
class VQmtProperty;

// Writes property records: the hierarchical name, the type name, the data
// type's own name (in files with property blocks of the newer kind), the
// flag letters and the value by the property's basic type. The record name
// differs between file versions ("Property", "P"); the values do not.
//
// One writer serves one block of properties: it keeps the names of the
// data types met, which are few in a block.
class PropertyRecordWriter
{
public:
    PropertyRecordWriter();
    ~PropertyRecordWriter();
    PropertyRecordWriter(const PropertyRecordWriter&) = delete;
    PropertyRecordWriter& operator=(const PropertyRecordWriter&) = delete;

    // Nothing for an invalid property or one that is not to be saved.
    // withDataTypeName writes the data type's own name after the type name;
    // nodeAttribute adds the letter "N" (a node attribute's property in its
    // node's block). An animatable user-defined number carries its limits
    // after the value (its own finite ones, else the value twice); the
    // property itself is left as it is.
    void Write(VQmt* file, const char* recordName, bool withDataTypeName, VQmtProperty& property, bool nodeAttribute);

private:
    class TypeNames;
    std::unique_ptr<TypeNames> mTypeNames;
};
