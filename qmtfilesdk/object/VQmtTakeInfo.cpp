#include "object/VQmtTakeInfo.h"

VQmtTakeInfo::VQmtTakeInfo()
    : mSelect(true), mLocalTimeSpan(VTime(0), VTime(0)), mReferenceTimeSpan(VTime(0), VTime(0)), mImportOffset(0),
      mImportOffsetType(1), mCurrentLayer(-1), mTakeThumbnail(nullptr)
{
}

VQmtTakeInfo::VQmtTakeInfo(VQmtTakeInfo const& other) : mCurrentLayer(-1), mTakeThumbnail(nullptr)
{
    CopyFields(other);
    CopyLayers(other);
}

VQmtTakeInfo::~VQmtTakeInfo()
{
    ReleaseLayers();
}

VQmtTakeInfo& VQmtTakeInfo::operator=(VQmtTakeInfo const& other)
{
    if (&other != this) {
        CopyFields(other);
        CopyLayers(other);
    }
    return *this;
}

void VQmtTakeInfo::CopyFields(VQmtTakeInfo const& other)
{
    mName = other.mName;
    mImportName = other.mImportName;
    mDescription = other.mDescription;
    mSelect = other.mSelect;
    mLocalTimeSpan = other.mLocalTimeSpan;
    mReferenceTimeSpan = other.mReferenceTimeSpan;
    mSpansGiven = other.mSpansGiven;
    mImportOffset = other.mImportOffset;
    mImportOffsetType = other.mImportOffsetType;
    mTakeThumbnail = other.mTakeThumbnail;
}

void VQmtTakeInfo::ReleaseLayers()
{
    const int count = mLayerInfoList.GetCount();
    for (int i = 0; i < count; ++i)
        delete mLayerInfoList[i];
    mLayerInfoList.Clear();
}

void VQmtTakeInfo::CopyLayers(VQmtTakeInfo const& other)
{
    if (&other == this)
        return;
    ReleaseLayers();
    const int count = other.mLayerInfoList.GetCount();
    for (int i = 0; i < count; ++i) {
        const LayerEntry* source = other.mLayerInfoList[i];
        mLayerInfoList.Add(new LayerEntry{source->mName, source->mId});
    }
    mCurrentLayer = other.mCurrentLayer;
}

int VQmtTakeInfo::AddLayer(const char* name, int id)
{
    LayerEntry* entry = new LayerEntry{VString(name != nullptr ? name : ""), id};
    const int index = mLayerInfoList.Add(entry);
    if (index < 0)
        delete entry;
    return index;
}

VQmtTakeInfo::LayerEntry* VQmtTakeInfo::GetLayer(int index) const
{
    if (index < 0 || index >= mLayerInfoList.GetCount())
        return nullptr;
    return mLayerInfoList[index];
}
