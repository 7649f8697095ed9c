/*
 * Moves the content of objects out to a temporary file and back. An unload appends a block and
 * notes its offset in the object's record; a load finds the record, seeks to that offset and lets
 * the object read itself back. The array owns the records, while the index maps an object's
 * address to a position in that array. All operations share one stream position, so each seeks
 * before it relies on it, except WriteBlock, which writes where the stream stands.
 */
#include "object/TempFilePeripheral.h"

#include <cstdio>

#include "object/VQmtObject.h"

TempFilePeripheral::TempFilePeripheral() : mIndex(20) {}

TempFilePeripheral::~TempFilePeripheral()
{
    Discard();
}

void TempFilePeripheral::Discard()
{
    mStream.Discard();
    for (int i = 0; i < mRecords.GetCount(); ++i) {
        // Pointers returned by FindRecord die here, so none may be kept across a Reset.
        delete mRecords[i];
    }
    mRecords.Clear();
    mIndex.Clear();
}

void TempFilePeripheral::Reset()
{
    Discard();
    mStream.Open();
}

VQmtOffloadRecord* TempFilePeripheral::FindRecord(VQmtObject* object) const
{
    if (object == nullptr) {
        return nullptr;
    }
    int position = -1;
    // The index holds array positions, not pointers, so entries of mRecords must not be removed or
    // reordered one by one.
    const VSet::ValueType index = mIndex.Get(reinterpret_cast<VSet::KeyType>(object), &position);
    if (position < 0 || index >= static_cast<VSet::ValueType>(mRecords.GetCount())) {
        return nullptr;
    }
    return mRecords[static_cast<int>(index)];
}

bool TempFilePeripheral::WriteMarker(long offset, unsigned char marker)
{
    return mStream.Seek(offset, SEEK_SET) && mStream.Write(&marker, 1) == 1;
}

bool TempFilePeripheral::UnloadContentOf(VQmtObject* object)
{
    if (object == nullptr || !object->ContentIsLoaded()) {
        return false;
    }
    if (!mStream.IsOpen() && !mStream.Open()) {
        return false;
    }
    VQmtOffloadRecord* record = FindRecord(object);

    if (!mStream.Seek(0, SEEK_END)) {
        return false;
    }
    // The block starts at the old end of the file. If an object writes 10 bytes into an empty
    // file, its marker is at 0 and its content at 1 to 10; unloading it again puts the next marker
    // at 11, turns the one at 0 to superseded and moves mOffset to 11.
    const long offset = mStream.Tell();
    if (offset < 0) {
        return false;
    }
    const unsigned char marker = kBlockValid;
    const bool markerWritten = mStream.Write(&marker, 1) == 1;
    bool result = markerWritten && object->ContentWriteTo(mStream);

    if (result) {
        // The earlier block is superseded only once the new one is complete,
        // so a failed write leaves it readable.
        if (record != nullptr) {
            // When the old block cannot be marked, the unload fails as a whole: the record keeps
            // its earlier offset and the new block is the one given up below.
            if (record->mOffset >= 0 && !InvalidateRecord(record)) {
                result = false;
            } else {
                record->mOffset = offset;
            }
        } else {
            record = new VQmtOffloadRecord{object, 0, 0, offset};
            const int index = mRecords.Add(record);
            mIndex.Add(reinterpret_cast<VSet::KeyType>(object), static_cast<VSet::ValueType>(index));
        }
    }
    if (!result && markerWritten) {
        // The unfinished block is never to be read.
        WriteMarker(offset, kBlockSuperseded);
    }
    mStream.Flush();
    return result;
}

bool TempFilePeripheral::LoadContentOf(VQmtObject* object)
{
    if (object == nullptr) {
        return false;
    }
    VQmtOffloadRecord* record = FindRecord(object);
    if (record == nullptr || record->mOffset < 0 || !mStream.IsOpen()) {
        return false;
    }
    bool result = false;
    unsigned char marker = 0;
    // The marker check stops a superseded block from being handed to the object as content.
    if (mStream.Seek(record->mOffset, SEEK_SET) && mStream.Read(&marker, 1) == 1 && marker == kBlockValid) {
        result = object->ContentReadFrom(mStream);
    }
    mStream.Flush();
    return result;
}

bool TempFilePeripheral::InvalidateRecord(VQmtOffloadRecord* record)
{
    if (record == nullptr) {
        return true;
    }
    if (record->mOffset < 0 || !mStream.Seek(record->mOffset, SEEK_SET)) {
        return false;
    }
    unsigned char marker = 0;
    // Any other byte means that the offset is not the start of a block, and writing a marker there
    // would damage content.
    if (mStream.Read(&marker, 1) != 1 || (marker != kBlockValid && marker != kBlockSuperseded)) {
        return false;
    }
    if (!WriteMarker(record->mOffset, kBlockSuperseded)) {
        return false;
    }
    record->mOffset = -1;
    mStream.Flush();
    return true;
}

bool TempFilePeripheral::WriteBlock(VQmtOffloadRecord* record, VQmtObject* object)
{
    // A null record means there is nothing to write, and that counts as success.
    if (record == nullptr) {
        return true;
    }
    if (object == nullptr || !mStream.IsOpen()) {
        return false;
    }
    const long offset = mStream.Tell();
    if (offset < 0) {
        return false;
    }
    record->mOffset = offset;
    const unsigned char marker = kBlockValid;
    return mStream.Write(&marker, 1) == 1 && object->ContentWriteTo(mStream);
}

bool TempFilePeripheral::ReadBlock(VQmtOffloadRecord* record, VQmtObject* object)
{
    if (record == nullptr || object == nullptr || record->mOffset < 0) {
        return false;
    }
    unsigned char marker = 0;
    if (!mStream.Seek(record->mOffset, SEEK_SET) || mStream.Read(&marker, 1) != 1 || marker != kBlockValid) {
        return false;
    }
    return object->ContentReadFrom(mStream);
}

bool TempFilePeripheral::CanUnloadContentOf(VQmtObject* object)
{
    return object != nullptr;
}

bool TempFilePeripheral::CanLoadContentOf(VQmtObject* object)
{
    return CanUnloadContentOf(object);
}

void TempFilePeripheral::InitializeConnectionsOf(VQmtObject*) {}

void TempFilePeripheral::UninitializeConnectionsOf(VQmtObject*) {}
