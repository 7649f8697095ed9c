#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "base/time/VTimeSpan.h"

class VQmtThumbnail;

// Description of one take of a scene: its names, comment, selection, time
// spans, import offset, named animation layers and an optional thumbnail
// (referred to, never owned). Copied freely as a value; each copy owns its
// own layer entries.
class VQmtTakeInfo
{
public:
    struct LayerEntry
    {
        VString mName;
        int mId;
    };

    VQmtTakeInfo();
    VQmtTakeInfo(VQmtTakeInfo const& other);
    virtual ~VQmtTakeInfo();

    VQmtTakeInfo& operator=(VQmtTakeInfo const& other);

    // Makes the layer list and the current layer equal to other's.
    void CopyLayers(VQmtTakeInfo const& other);

    VQmtThumbnail* GetTakeThumbnail() const { return mTakeThumbnail; }
    void SetTakeThumbnail(VQmtThumbnail* thumbnail) { mTakeThumbnail = thumbnail; }

    // Layer list helpers: the entry is copied; the list owns its entries.
    int AddLayer(const char* name, int id);
    int GetLayerCount() const { return mLayerInfoList.GetCount(); }
    LayerEntry* GetLayer(int index) const;

    VString mName;
    VString mImportName;
    VString mDescription;
    bool mSelect;
    VTimeSpan mLocalTimeSpan;
    VTimeSpan mReferenceTimeSpan;
    // Whether a file gave the spans: then they hold even when both are
    // [0, 0] (a one-frame take at time 0), which otherwise stands for spans
    // not set, that a writer takes from the take's keys.
    bool mSpansGiven = false;
    VTime mImportOffset;
    int mImportOffsetType;
    VArrayTemplate<LayerEntry*> mLayerInfoList;
    int mCurrentLayer;

private:
    void ReleaseLayers();
    void CopyFields(VQmtTakeInfo const& other);

    VQmtThumbnail* mTakeThumbnail;
};
