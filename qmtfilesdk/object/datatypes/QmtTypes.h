#pragma once

#include <cstddef>

// The basic value type of every property value. The numbers are stored in
// property pages and passed to every typed get and set.
enum EQmtType
{
    eQmtUndefined = 0,  // no value: compound and event types
    eQmtBool = 1,       // one byte, 0 or 1
    eQmtInteger = 2,    // signed 32-bit integer
    eQmtFloat = 3,      // 32-bit float
    eQmtDouble = 4,     // 64-bit float
    eQmtDouble2 = 5,    // qmtVectorTemplate2<double>
    eQmtDouble3 = 6,    // qmtVectorTemplate3<double>
    eQmtDouble4 = 7,    // qmtVectorTemplate4<double>
    eQmtDouble44 = 8,   // four qmtVectorTemplate4<double> rows
    eQmtEnum = 9,       // signed 32-bit index of the enumeration value
    eQmtString = 10,    // VString
    eQmtTime = 11,      // VTime
    eQmtReference = 12, // one byte; the target is carried by connections
    eQmtBlob = 13,      // qmtBlob
    eQmtDistance = 14,  // qmtDistance
    eQmtDateTime = 15,  // qmtDateTime
    eQmtTypeCount = 16
};

// Byte size of each basic type's value storage, indexed by EQmtType.
extern const size_t QmtTypeSizeOf[eQmtTypeCount];

// The size of a type's value storage; 0 for type 0 and for numbers outside
// the basic types.
size_t QmtGetTypeSize(int type);
