#include "base/core/VProgress.h"
#include "base/core/VThreadScratch.h"

thread_local IProgress* gGlobalProgress = nullptr;

namespace {

// The global progress object of this thread when the library made it (not
// one that the application installed), so that the library's shutdown, or
// the end of the thread, releases it.
struct LibraryProgress
{
    IProgress* mObject = nullptr;
    ~LibraryProgress()
    {
        IProgress* object = mObject;
        mObject = nullptr;
        if (object != nullptr && gGlobalProgress == object) {
            object->Destroy(0);
        }
    }
};
// Made on a thread's first global progress; a thread_local with a
// destructor would end the program when its registration finds no memory.
using LibraryProgressOfThread = VThreadScratch<LibraryProgress, LibraryProgress>;

} // namespace

IProgress* VProgressCreate()
{
    return new VProgress();
}

IProgress* VGetGlobalProgress()
{
    if (gGlobalProgress == nullptr) {
        LibraryProgress& library = LibraryProgressOfThread::Get();
        gGlobalProgress = VProgressCreate();
        library.mObject = gGlobalProgress;
    }
    return gGlobalProgress;
}

void VReleaseGlobalProgress()
{
    LibraryProgress* library = LibraryProgressOfThread::Find();
    if (library == nullptr)
        return;
    if (library->mObject != nullptr && gGlobalProgress == library->mObject) {
        library->mObject->Destroy(0);
    }
    library->mObject = nullptr;
}

VProgress::VProgress() : mProgressPercent(0), mCancelRequested(false), mCancelPolled(false) {}

VProgress::~VProgress()
{
    if (gGlobalProgress == static_cast<IProgress*>(this)) {
        gGlobalProgress = nullptr;
    }
    LibraryProgress* library = LibraryProgressOfThread::Find();
    if (library != nullptr && library->mObject == static_cast<IProgress*>(this)) {
        library->mObject = nullptr;
    }
}

IVObject* VProgress::IQuery(unsigned long pInterfaceId, int)
{
    switch (pInterfaceId) {
    case kInterfaceVObject:
    case kInterfaceRegister:
        return static_cast<IRegister*>(this);
    case kInterfaceProgress:
        return static_cast<IProgress*>(this);
    default:
        return nullptr;
    }
}

void VProgress::Destroy(int)
{
    delete this;
}

bool VProgress::Register(int, ICallback*, VCallbackMethod, int)
{
    return true;
}

bool VProgress::Unregister(int, ICallback*, VCallbackMethod)
{
    return true;
}

bool VProgress::SetProgressInfo(const char*, const char*, int)
{
    return true;
}

bool VProgress::SetProgressTitle(const char*)
{
    return true;
}

bool VProgress::SetProgressValue(const char*)
{
    return true;
}

bool VProgress::SetProgressPercent(int)
{
    return true;
}

const char* VProgress::GetProgressTitle()
{
    return mProgressTitle;
}

const char* VProgress::GetProgressValue()
{
    return mProgressValue;
}

int VProgress::GetProgressPercent()
{
    return mProgressPercent;
}

void VProgress::SetDefaultPixmapFilename(const char*) {}

void VProgress::SetPixmapFilename(const char*) {}

const char* VProgress::GetPixmapFilename()
{
    return "";
}

void VProgress::ProgressAddSteps(int) {}

void VProgress::ProgressStep(int) {}

void VProgress::ProgressClear()
{
    mProgressPercent = 0;
    mCancelRequested = false;
    mCancelPolled = false;
}

bool VProgress::GetCancelCommand()
{
    mCancelPolled = true;
    return mCancelRequested;
}

bool VProgress::GetCanCancelCommand()
{
    return mCancelPolled;
}

void VProgress::SetCancelCommand()
{
    mCancelRequested = true;
}

void VProgress::ProgressBegin() {}

void VProgress::ProgressDone() {}

void VProgress::WaitBegin(const char* pTitle)
{
    mProgressTitle = pTitle;
    mProgressValue.Empty();
}

void VProgress::WaitDone() {}

void VProgress::SetStatus(const char* pText)
{
    mProgressTitle = pText;
    mProgressValue.Empty();
}

void VProgress::ClearStatus()
{
    mProgressTitle.Empty();
    mProgressValue.Empty();
}

void VProgress::DivideSection(int) {}

void VProgress::UpdateSection(const char*, const char*) {}

void VProgress::CloseSection() {}

int VProgress::ComputePercent(int)
{
    return 0;
}
