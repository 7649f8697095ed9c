#pragma once

// The record calls that a scene file (VQmt) offers its callers and that its
// implementation (VQmt::VQmtImpl) carries out, listed once. VQmt declares
// them and hands each to its implementation (VQmtFieldAccess.cpp);
// VQmt::VQmtImpl declares them and implements them (VQmtImpl.cpp).
//
// Each entry is QMT_FIELD_CALL(result, name, (parameters), (arguments)).
//
// Writing: FieldWriteBegin opens a record by name, the FieldWrite... value
// calls add its values, FieldWriteBlockBegin/End nest records inside it,
// FieldWriteEnd closes it.
// Reading: FieldReadBegin finds a record (by name, by name and instance, or
// by index and instance), the FieldRead... value calls read its values in
// order (FieldReadNumbers: the following values, up to count of them, while
// they are single numbers and not arrays, integers of 32 and 64 bits as
// their values, anything else as FieldReadD gives it; returns how many were
// read), FieldReadBlockBegin/End enter and leave a nested block,
// FieldReadEnd closes the record.
#define QMT_FIELD_CALLS(QMT_FIELD_CALL) \
    QMT_FIELD_CALL(void, FieldWriteBegin, (const char* name), (name)) \
    QMT_FIELD_CALL(void, FieldWriteEnd, (), ()) \
    QMT_FIELD_CALL(void, FieldWriteBlockBegin, (), ()) \
    QMT_FIELD_CALL(void, FieldWriteBlockEnd, (), ()) \
    QMT_FIELD_CALL(void, FieldWriteCH, (char value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteC, (const char* value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteI, (int value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteLL, (long long value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteF, (float value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteD, (double value), (value)) \
    QMT_FIELD_CALL(void, FieldWriteR, (const void* data, int size), (data, size)) \
    QMT_FIELD_CALL(bool, FieldReadBegin, (const char* name), (name)) \
    QMT_FIELD_CALL(bool, FieldReadBegin, (const char* name, int instance), (name, instance)) \
    QMT_FIELD_CALL(bool, FieldReadBegin, (int fieldIndex, int instance), (fieldIndex, instance)) \
    QMT_FIELD_CALL(void, FieldReadEnd, (), ()) \
    QMT_FIELD_CALL(void, FieldReadResetPosition, (), ()) \
    QMT_FIELD_CALL(int, FieldGetCount, (), ()) \
    QMT_FIELD_CALL(const char*, FieldGetName, (int index), (index)) \
    QMT_FIELD_CALL(int, FieldGetInstanceCount, (const char* name), (name)) \
    QMT_FIELD_CALL(int, FieldReadGetCount, (), ()) \
    QMT_FIELD_CALL(int, FieldReadGetRemain, (), ()) \
    QMT_FIELD_CALL(char, FieldReadGetType, (), ()) \
    QMT_FIELD_CALL(bool, FieldReadIsBlock, (), ()) \
    QMT_FIELD_CALL(bool, FieldReadBlockBegin, (), ()) \
    QMT_FIELD_CALL(void, FieldReadBlockEnd, (), ()) \
    QMT_FIELD_CALL(char, FieldReadCH, (), ()) \
    QMT_FIELD_CALL(const char*, FieldReadC, (), ()) \
    QMT_FIELD_CALL(int, FieldReadI, (), ()) \
    QMT_FIELD_CALL(long long, FieldReadLL, (), ()) \
    QMT_FIELD_CALL(float, FieldReadF, (), ()) \
    QMT_FIELD_CALL(double, FieldReadD, (), ()) \
    QMT_FIELD_CALL(VTime, FieldReadT, (), ()) \
    QMT_FIELD_CALL(VTimeSpan, FieldReadTS, (), ()) \
    QMT_FIELD_CALL(const void*, FieldReadR, (int* size), (size)) \
    QMT_FIELD_CALL(void, FieldReadDn, (double* values, unsigned int count), (values, count)) \
    QMT_FIELD_CALL(int, FieldReadNumbers, (double* values, int count), (values, count)) \
    QMT_FIELD_CALL(const double*, FieldReadArrayD, (int& count), (count)) \
    QMT_FIELD_CALL(const float*, FieldReadArrayF, (int& count), (count)) \
    QMT_FIELD_CALL(const int*, FieldReadArrayI, (int& count), (count)) \
    QMT_FIELD_CALL(const long long*, FieldReadArrayLL, (int& count), (count)) \
    QMT_FIELD_CALL(const bool*, FieldReadArrayB, (int& count), (count)) \
    QMT_FIELD_CALL(const unsigned char*, FieldReadArrayBytes, (int& count), (count))

// The declaration of one call, for the two classes.
#define QMT_FIELD_CALL_DECLARE(result, name, parameters, arguments) result name parameters;
