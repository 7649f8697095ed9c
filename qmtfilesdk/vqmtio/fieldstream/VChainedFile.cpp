/*
 * Passes file operations down a chain of layers until a layer without a next one applies them to
 * its VFile. Subclasses override the calls whose bytes they change and reach the rest through
 * these versions. mNext decides between the two paths in nearly every method, and where it is set
 * these methods leave mStorage alone. Each layer keeps its own mMode, which Open, AdoptStorage and
 * Close set once the call below has returned.
 */
#include "vqmtio/fieldstream/VChainedFile.h"

#include "base/files/FormatText.h"
#include "base/files/VFile.h"
#include "base/files/VMemoryFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VChainedFile::VChainedFile(int baseOffset, VChainedFile* next, EMode mode, bool ownsNext)
    : mBaseOffset(baseOffset), mNext(next), mMode(mode), mOwnsNext(ownsNext), mStorage(nullptr), mOwnsStorage(true)
{
}

VChainedFile::~VChainedFile()
{
    // An owned next layer is deleted before this layer's own storage, and its destructor goes on
    // to the layers it owns. Close is not called here.
    if (mOwnsNext)
        delete mNext;
    SetStorage(nullptr, true);
}

void VChainedFile::SetStorage(VFile* storage, bool owned)
{
    // Setting the storage already held only changes who owns it; without the last test it would be
    // deleted and then kept as a dangling pointer.
    if (mStorage && mOwnsStorage && mStorage != storage)
        delete mStorage;
    mStorage = storage;
    mOwnsStorage = owned;
}

bool VChainedFile::Open(const char* path, int openMode, bool text)
{
    if (mNext) {
        bool ok = mNext->Open(path, openMode, text);
        // An openMode of 0 reads and any other writes, so 2 gives eWrite once the open succeeds.
        mMode = ok ? (openMode == 0 ? eRead : eWrite) : eClosed;
        return ok;
    }
    VFile* file = new VFile();
    // The new VFile is put in before it is opened, so a failed open leaves it here, owned, with
    // the mode eClosed.
    SetStorage(file, true);
    bool ok = file->Open(path, static_cast<kFileMode>(openMode), text);
    mMode = ok ? (openMode == 0 ? eRead : eWrite) : eClosed;
    return ok;
}

bool VChainedFile::Open(const char* path, const char* fopenMode)
{
    const bool reading = fopenMode && std::strchr(fopenMode, 'r') != nullptr;
    if (mNext) {
        bool ok = mNext->Open(path, fopenMode);
        mMode = ok ? (reading ? eRead : eWrite) : eClosed;
        return ok;
    }
    VFile* file = new VFile();
    SetStorage(file, true);
    bool ok = fopenMode && file->Open(path, fopenMode);
    mMode = ok ? (reading ? eRead : eWrite) : eClosed;
    return ok;
}

bool VChainedFile::Open(VFile* file)
{
    if (mNext) {
        bool ok = mNext->Open(file);
        mMode = mNext->GetMode();
        return ok;
    }
    // The caller keeps ownership, so the file must outlive its use by this layer. A null file
    // still displaces the storage held before.
    SetStorage(file, false);
    if (!file) {
        mMode = eClosed;
        return false;
    }
    const int fileMode = static_cast<int>(file->GetFileMode());
    if (fileMode == 0)
        mMode = eRead;
    else if (fileMode >= 1 && fileMode <= 3)
        mMode = eWrite;
    else
        mMode = eClosed;
    return true;
}

bool VChainedFile::Open(void* buffer, unsigned long size, bool growable)
{
    if (mNext) {
        bool ok = mNext->Open(buffer, size, growable);
        mMode = ok ? eRead : eClosed;
        return ok;
    }
    VMemoryFile* file = new VMemoryFile();
    SetStorage(file, true);
    bool ok = file->Open(buffer, size, growable);
    mMode = ok ? eRead : eClosed;
    return ok;
}

void VChainedFile::Close()
{
    // The storage object is closed but not deleted, and a file the caller owns is closed too. It
    // stays held until SetStorage replaces it or the layer is destroyed.
    if (mNext)
        mNext->Close();
    else if (mStorage)
        mStorage->Close();
    mMode = eClosed;
}

unsigned long VChainedFile::Read(void* buffer, unsigned long count)
{
    if (mNext)
        return mNext->Read(buffer, count);
    return mStorage ? mStorage->Read(buffer, count) : 0;
}

const char* VChainedFile::Peek(unsigned long /*count*/)
{
    // Layers that hold no bytes in memory (or change them: a layer above
    // one that does must not hand out the bytes below it) answer null.
    return nullptr;
}

const char* VChainedFile::PeekHeld(unsigned long& count)
{
    count = 0;
    return nullptr;
}

char* VChainedFile::ReadString(char* buffer, int size)
{
    if (mNext)
        return mNext->ReadString(buffer, size);
    return mStorage ? mStorage->ReadString(buffer, size) : nullptr;
}

unsigned long VChainedFile::Write(const void* data, unsigned long count)
{
    if (mNext)
        return mNext->Write(data, count);
    return mStorage ? mStorage->Write(data, count) : 0;
}

void VChainedFile::Seek(int from, long offset)
{
    if (mNext)
        mNext->Seek(from, offset);
    else if (mStorage)
        mStorage->Seek(static_cast<kSeekPos>(from), offset);
}

long VChainedFile::GetPosition()
{
    if (mNext)
        return mNext->GetPosition();
    return mStorage ? mStorage->GetPosition() : 0;
}

int VChainedFile::SetPosition(long position)
{
    if (mNext)
        return mNext->SetPosition(position);
    if (!mStorage)
        return 0;
    mStorage->SetPosition(position);
    return mStorage->GetError();
}

bool VChainedFile::IsOpened()
{
    if (mNext)
        return mNext->IsOpened();
    return mStorage && mStorage->IsOpened();
}

VString VChainedFile::GetFullFileName()
{
    if (mNext)
        return mNext->GetFullFileName();
    return mStorage ? VString(mStorage->GetFullFileName()) : VString();
}

int VChainedFile::GetError()
{
    if (mNext)
        return mNext->GetError();
    return mStorage ? mStorage->GetError() : 0;
}

void VChainedFile::ClearError()
{
    if (mNext)
        mNext->ClearError();
    else if (mStorage)
        mStorage->ClearError();
}

bool VChainedFile::EndOfFile()
{
    if (mNext)
        return mNext->EndOfFile();
    // No storage counts as being at the end, so a loop that reads until the end stops.
    return mStorage ? mStorage->EndOfFile() : true;
}

unsigned long VChainedFile::Format(const char* format, ...)
{
    if (!format)
        return 0;
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int length = FormatText(text, sizeof(text), format, args);
    va_end(args);
    if (length <= 0)
        return 0;
    // Write is virtual, so a subclass's transformation applies to the text too. Formatting 42 with
    // %d passes 2 bytes, the terminator left out.
    return Write(text, static_cast<unsigned long>(length));
}

int VChainedFile::Truncate(unsigned long length)
{
    if (mNext)
        return mNext->Truncate(length);
    return mStorage ? mStorage->Truncate(length) : -1;
}

bool VChainedFile::Flush()
{
    return mNext ? mNext->Flush() : true;
}

bool VChainedFile::Sync()
{
    if (mNext)
        return mNext->Sync();
    return mStorage ? mStorage->Sync() : true;
}

void VChainedFile::AdoptStorage(VFile* file, EMode mode)
{
    if (mNext) {
        mNext->AdoptStorage(file, mode);
        mMode = mode;
        return;
    }
    // SetStorage deletes only owned storage and makes no Close call itself, so a borrowed file has
    // to be closed here first. Passing the file already held leaves it open and takes ownership of
    // it.
    if (mStorage && mStorage != file)
        mStorage->Close();
    SetStorage(file, true);
    mMode = file ? mode : eClosed;
}

void* VChainedFile::GetMemoryFileInfo(unsigned long& size)
{
    if (!mStorage) {
        size = 0;
        return nullptr;
    }
    return mStorage->GetMemoryFileInfo(size);
}
