#include "vqmtio/VQmtFileSummaryInfo.h"

#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"

#include <memory>
#include <new>

VQmtFileSummaryInfo::~VQmtFileSummaryInfo()
{
    Clear();
}

VQmtTakeInfo* VQmtFileSummaryInfo::GetTakeInfo(int index) const
{
    return index >= 0 && index < mTakeInfos.GetCount() ? mTakeInfos[index] : nullptr;
}

int VQmtFileSummaryInfo::GetSelectedTakeInfoCount() const
{
    int selected = 0;
    for (int i = 0; i < GetTakeInfoCount(); ++i)
        selected += GetTakeInfo(i) != nullptr && GetTakeInfo(i)->mSelect ? 1 : 0;
    return selected;
}

int VQmtFileSummaryInfo::AddTakeInfo(VQmtTakeInfo* takeInfo)
{
    if (takeInfo == nullptr)
        return -1;
    std::unique_ptr<VQmtTakeInfo> owned(takeInfo);
    const int index = mTakeInfos.Add(takeInfo);
    if (index < 0)
        throw std::bad_alloc();
    owned.release();
    return index;
}

void VQmtFileSummaryInfo::ClearTakeInfo()
{
    for (int i = 0; i < mTakeInfos.GetCount(); ++i)
        delete mTakeInfos[i];
    mTakeInfos.Clear();
}

void VQmtFileSummaryInfo::SetSceneInfo(VQmtDocumentInfo* sceneInfo)
{
    if (sceneInfo == mSceneInfo)
        return;
    if (mSceneInfo != nullptr)
        mSceneInfo->Destroy(false, false);
    mSceneInfo = sceneInfo;
    if (mSceneInfo != nullptr && mSceneInfo->GetQmtSdkManager() != nullptr)
        mSceneInfo->GetQmtSdkManager()->UnregisterObject(mSceneInfo);
}

void VQmtFileSummaryInfo::Clear()
{
    ClearTakeInfo();
    SetSceneInfo(nullptr);
}

void VQmtFileSummaryInfo::CopyFrom(const VQmtFileSummaryInfo& source)
{
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.mTakeInfos.GetCount(); ++i)
        AddTakeInfo(new VQmtTakeInfo(*source.mTakeInfos[i]));
    VQmtDocumentInfo* info = source.mSceneInfo;
    if (info == nullptr || info->GetQmtSdkManager() == nullptr)
        return;
    VQmtDocumentInfo* copy = VQmtDocumentInfo::Create(info->GetQmtSdkManager(), info->GetName());
    if (copy != nullptr) {
        *copy = *info;
        SetSceneInfo(copy);
    }
}
