#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtDocumentInfo;
class VQmtTakeInfo;

// What the native reader and writer options carry beside their options: the
// take descriptions and the scene information of a file's summary. Both are
// owned. The scene information is taken out of its manager's object lists
// when it is handed over, so that clearing the manager never destroys it
// under the options; Clear destroys it.
class VQmtFileSummaryInfo
{
public:
    VQmtFileSummaryInfo() = default;
    ~VQmtFileSummaryInfo();

    VQmtFileSummaryInfo(const VQmtFileSummaryInfo&) = delete;
    VQmtFileSummaryInfo& operator=(const VQmtFileSummaryInfo&) = delete;

    int GetTakeInfoCount() const { return mTakeInfos.GetCount(); }
    // Null outside 0 .. count - 1.
    VQmtTakeInfo* GetTakeInfo(int index) const;
    // How many of the takes are selected to be read.
    int GetSelectedTakeInfoCount() const;
    // Takes the description over; answers its index (-1 for null). One the
    // list has no room for is freed and the failure raised as std::bad_alloc.
    int AddTakeInfo(VQmtTakeInfo* takeInfo);
    void ClearTakeInfo();

    VQmtDocumentInfo* GetSceneInfo() const { return mSceneInfo; }
    // Takes the information over; the one held before is destroyed.
    void SetSceneInfo(VQmtDocumentInfo* sceneInfo);

    // Destroys the take descriptions and the scene information.
    void Clear();
    // Makes this a deep copy of source: copies of every take description
    // and of the scene information.
    void CopyFrom(const VQmtFileSummaryInfo& source);

private:
    VArrayTemplate<VQmtTakeInfo*> mTakeInfos;
    VQmtDocumentInfo* mSceneInfo = nullptr;
};
