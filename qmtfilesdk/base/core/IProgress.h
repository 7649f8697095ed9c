#pragma once

#include "base/core/IVObject.h"

// Progress report interface. Readers and writers report through the global
// progress object (VGetGlobalProgress); an application may put its own
// implementation behind it.
class IProgress : public IVObject
{
public:
    virtual bool SetProgressInfo(const char* pTitle, const char* pValue, int pPercent) = 0;
    virtual bool SetProgressTitle(const char* pTitle) = 0;
    virtual bool SetProgressValue(const char* pValue) = 0;
    virtual bool SetProgressPercent(int pPercent) = 0;
    virtual const char* GetProgressTitle() = 0;
    virtual const char* GetProgressValue() = 0;
    virtual int GetProgressPercent() = 0;
    virtual void SetDefaultPixmapFilename(const char* pFileName) = 0;
    virtual void SetPixmapFilename(const char* pFileName) = 0;
    virtual const char* GetPixmapFilename() = 0;
    virtual void ProgressAddSteps(int pSteps) = 0;
    virtual void ProgressStep(int pSteps) = 0;
    virtual void ProgressClear() = 0;
    virtual bool GetCancelCommand() = 0;
    virtual bool GetCanCancelCommand() = 0;
    virtual void SetCancelCommand() = 0;
    virtual void ProgressBegin() = 0;
    virtual void ProgressDone() = 0;
    virtual void WaitBegin(const char* pTitle) = 0;
    virtual void WaitDone() = 0;
    virtual void SetStatus(const char* pText) = 0;
    virtual void ClearStatus() = 0;
    virtual void DivideSection(int pCount) = 0;
    virtual void UpdateSection(const char* pTitle, const char* pValue) = 0;
    virtual void CloseSection() = 0;

protected:
    ~IProgress() = default;
};

// Creates a progress object and returns its progress interface.
IProgress* VProgressCreate();

// The calling thread's global progress object, created on the first call.
// Destroying it through its interface makes the next call create a new one.
// Each thread has its own, so that two conversions on two threads never
// report into (or destroy) one object; one the library made goes when its
// thread ends.
IProgress* VGetGlobalProgress();

// The calling thread's global progress interface, null until the first
// VGetGlobalProgress there; an application installs its own per thread.
extern thread_local IProgress* gGlobalProgress;
