#pragma once

#include "base/core/IProgress.h"
#include "base/core/VString.h"
#include "base/core/IRegister.h"

// Destroys the calling thread's global progress object when the library made
// it on first use (VGetGlobalProgress); one that the application installed
// stays. The base library's last shutdown calls it.
void VReleaseGlobalProgress();

// The library's headless progress object: it keeps a title, a value text, a
// percentage and a cancel request; most reporting operations do nothing.
class VProgress : public IRegister, public IProgress
{
public:
    // Interface ids answered by IQuery.
    enum
    {
        kInterfaceVObject = 0,
        kInterfaceRegister = 3,
        kInterfaceProgress = 12
    };

    VProgress();

    VProgress(const VProgress&) = delete;
    VProgress& operator=(const VProgress&) = delete;

    // IVObject (both faces).
    IVObject* IQuery(unsigned long pInterfaceId, int pFlags) override;
    void Destroy(int pFlags) override;

    // IRegister: registrations are not kept.
    bool Register(int pEventType, ICallback* pReceiver, VCallbackMethod pMethod, int pValue) override;
    bool Unregister(int pEventType, ICallback* pReceiver, VCallbackMethod pMethod) override;

    virtual ~VProgress();

    // IProgress.
    bool SetProgressInfo(const char* pTitle, const char* pValue, int pPercent) override;
    bool SetProgressTitle(const char* pTitle) override;
    bool SetProgressValue(const char* pValue) override;
    bool SetProgressPercent(int pPercent) override;
    const char* GetProgressTitle() override;
    const char* GetProgressValue() override;
    int GetProgressPercent() override;
    void SetDefaultPixmapFilename(const char* pFileName) override;
    void SetPixmapFilename(const char* pFileName) override;
    const char* GetPixmapFilename() override;
    void ProgressAddSteps(int pSteps) override;
    void ProgressStep(int pSteps) override;
    void ProgressClear() override;
    bool GetCancelCommand() override;
    bool GetCanCancelCommand() override;
    void SetCancelCommand() override;
    void ProgressBegin() override;
    void ProgressDone() override;
    void WaitBegin(const char* pTitle) override;
    void WaitDone() override;
    void SetStatus(const char* pText) override;
    void ClearStatus() override;
    void DivideSection(int pCount) override;
    void UpdateSection(const char* pTitle, const char* pValue) override;
    void CloseSection() override;

    int ComputePercent(int pStep);

private:
    VString mProgressTitle;
    VString mProgressValue;
    int mProgressPercent;
    bool mCancelRequested;
    bool mCancelPolled;
};
