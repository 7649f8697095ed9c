/*
 * Turns calls on VQmt into work on its implementation object and builds the named shorthands out
 * of the basic record calls. Nothing is kept here: the current section, the output layer and the
 * error state are reached through mImpl. A named write opens a record, adds its value and closes
 * it again; a named read closes the record only if it was found. Callers who use the basic calls
 * directly have to keep the same pairing and order themselves.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include <climits>

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Field writes and reads, handed to the implementation.

using namespace VQmtFormat;

// The record calls of VQmtFieldCalls.h, each handed to the implementation.
#define QMT_FIELD_CALL_FORWARD(result, name, parameters, arguments) \
    result VQmt::name parameters                                      \
    {                                                                 \
        return mImpl->name arguments;                                 \
    }
// Parameters and arguments travel in their own parentheses, so a call with two of them still fills
// one macro slot. An entry added to the list gets its forwarder here without further work, but
// needs a body in the implementation.
QMT_FIELD_CALLS(QMT_FIELD_CALL_FORWARD)
#undef QMT_FIELD_CALL_FORWARD

// ---------------------------------------------------------------------------
// Writing fields

void VQmt::FieldWriteBlockBegin(const char*) {}

// The object name becomes the record's first value, ahead of the block, so a reader can take it
// before entering the block. The matching FieldWriteObjectEnd must follow the nested records.
void VQmt::FieldWriteObjectBegin(const char* name, const char* objectName, const char* subType)
{
    FieldWriteBegin(name);
    FieldWriteC(objectName);
    FieldWriteBlockBegin();
    // The block is already open, so the subtype lands inside it as a nested "Type" record; null
    // leaves that record out.
    if (subType)
        FieldWriteC("Type", subType);
}

void VQmt::FieldWriteObjectEnd()
{
    // Closed in reverse order of opening: the block lies inside the record.
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

void VQmt::WriteComments(const char* text)
{
    VQmtImpl& d = *mImpl;
    if (!d.Layer() || !d.Layer()->IsOpened()) {
        d.SetError(eFileNotOpened);
        return;
    }
    // Binary output gets no comments, and after an earlier error nothing more is added. The layer
    // test stands before this, so a closed file is reported in binary mode too.
    if (d.mBinary || d.mError.GetLastErrorID() != -1)
        return;
    d.ASCIIWriteIndent();
    if (text && *text) {
        // A comment is one line.
        std::string line = std::string(";") + text;
        // A line break would end the comment and leave the rest to be read as data: "a\nb" goes
        // out as ";a b".
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        d.WriteText(line.c_str());
    }
    d.WriteText("\n");
    d.CheckLayerError();
}

void VQmt::CheckValidityOfFieldName(const char*) {}

void VQmt::FieldWriteT(VTime time)
{
    // Version 2000 itself still gets seconds as a double; from 2001 on the integer time is
    // written. Without a current section the double form is used, and the version is not asked
    // for.
    if (mImpl->mCurrentSection >= 0 && mImpl->SectionVersion() > 2000)
        FieldWriteLL(time.Get());
    else
        FieldWriteD(time.GetSecondDouble());
}

void VQmt::FieldWriteTS(VTimeSpan span)
{
    FieldWriteT(span.GetStart());
    FieldWriteT(span.GetStop());
}

void VQmt::FieldWriteArrayD(int count, const double* values, int size, int stride)
{
    // The letter names the element type and must agree with the pointer type passed along with it.
    mImpl->FieldWriteArrayImpl('d', count, values, size, stride);
}
void VQmt::FieldWriteArrayF(int count, const float* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('f', count, values, size, stride);
}
void VQmt::FieldWriteArrayI(int count, const int* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('i', count, values, size, stride);
}
void VQmt::FieldWriteArrayLL(int count, const long long* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('l', count, values, size, stride);
}
void VQmt::FieldWriteArrayB(int count, const bool* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('b', count, values, size, stride);
}
void VQmt::FieldWriteArrayBytes(int count, const unsigned char* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('c', count, values, size, stride);
}

void VQmt::FieldWriteC(const char* name, const char* value)
{
    FieldWriteBegin(name);
    FieldWriteC(value);
    FieldWriteEnd();
}

void VQmt::FieldWriteI(const char* name, int value)
{
    FieldWriteBegin(name);
    FieldWriteI(value);
    FieldWriteEnd();
}

void VQmt::FieldWriteDn(const char* name, const double* values, unsigned int count)
{
    FieldWriteBegin(name);
    // The limit keeps the cast to int from overflowing. Null values or a larger count still
    // produce the record, just with no values in it.
    if (values != nullptr && count <= static_cast<unsigned int>(INT_MAX))
        FieldWriteValuesD(values, static_cast<int>(count));
    FieldWriteEnd();
}

void VQmt::FieldWriteValuesD(const double* values, int count)
{
    // Capital 'D' is the code of a single double, unlike the 'd' of an array, so these can be read
    // back one by one.
    mImpl->FieldWriteValues('D', values, count);
}

void VQmt::FieldWriteValuesI(const int* values, int count)
{
    mImpl->FieldWriteValues('I', values, count);
}

// ---------------------------------------------------------------------------
// Reading fields

template <class T>
T VQmt::ReadNamedValue(const char* name, T (VQmt::*read)(), T defaultValue)
{
    // The default stands in for a missing record only. Once the record is found, whatever the read
    // call returns is the result.
    if (!FieldReadBegin(name))
        return defaultValue;
    const T value = (this->*read)();
    FieldReadEnd();
    return value;
}

char VQmt::FieldReadCH(const char* name, char defaultValue)
{
    // The type of the read parameter picks the overload without arguments, so this does not call
    // itself.
    return ReadNamedValue(name, &VQmt::FieldReadCH, defaultValue);
}

const char* VQmt::FieldReadC(const char* name, const char* defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadC, defaultValue);
}

int VQmt::FieldReadI(const char* name, int defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadI, defaultValue);
}

long long VQmt::FieldReadLL(const char* name, long long defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadLL, defaultValue);
}

float VQmt::FieldReadF(const char* name, float defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadF, defaultValue);
}

double VQmt::FieldReadD(const char* name, double defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadD, defaultValue);
}

VTime VQmt::FieldReadT(const char* name)
{
    return ReadNamedValue(name, &VQmt::FieldReadT, VTime());
}

VTimeSpan VQmt::FieldReadTS(const char* name)
{
    return ReadNamedValue(name, &VQmt::FieldReadTS, VTimeSpan());
}

const void* VQmt::FieldReadR(const char* name, int* size)
{
    if (!FieldReadBegin(name)) {
        // The caller's size is set on this path too, so it never keeps an old length beside a null
        // pointer.
        if (size)
            *size = 0;
        return nullptr;
    }
    const void* value = FieldReadR(size);
    FieldReadEnd();
    return value;
}

void VQmt::FieldReadFn(const char* name, float* values, const float* defaults, unsigned int count)
{
    if (!values)
        return;
    // Defaults go in first, so a missing record leaves them in place; without defaults the
    // caller's values stay untouched.
    for (unsigned int i = 0; defaults && i < count; ++i)
        values[i] = defaults[i];
    if (!FieldReadBegin(name))
        return;
    // With the record found, all count entries are overwritten, even if it holds fewer values:
    // defaults do not fill up a short record.
    for (unsigned int i = 0; i < count; ++i)
        values[i] = FieldReadF();
    FieldReadEnd();
}

void VQmt::FieldReadDn(const char* name, double* values, const double* defaults, unsigned int count)
{
    if (!values)
        return;
    for (unsigned int i = 0; defaults && i < count; ++i)
        values[i] = defaults[i];
    if (!FieldReadBegin(name))
        return;
    // Two arguments select the forwarded call, which takes the whole run at once instead of one
    // call per value.
    FieldReadDn(values, count);
    FieldReadEnd();
}
