#pragma once

#include "ui/VQmtUIView.h"

class HWidget;

// A view of a UI node that carries the bucket: the widget into which the
// widgets of the nodes below are put.
class HWView : public VQmtUIView
{
public:
    HWView();
    HWView(HWidget* bucket, VQmtUINode* node);
    ~HWView() override;

    static HWView* Create(HWidget* bucket, VQmtUINode* node);

    void Destroy() override;

    HWidget* GetBucket() const { return mBucket; }
    HWView* SetBucket(HWidget* bucket);

private:
    HWidget* mBucket;
};
