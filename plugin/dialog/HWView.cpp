#include "dialog/HWView.h"

HWView::HWView() : VQmtUIView(nullptr), mBucket(nullptr) {}

HWView::HWView(HWidget* bucket, VQmtUINode* node) : VQmtUIView(node), mBucket(bucket) {}

HWView::~HWView() = default;

HWView* HWView::Create(HWidget* bucket, VQmtUINode* node)
{
    return new HWView(bucket, node);
}

void HWView::Destroy()
{
    delete this;
}

HWView* HWView::SetBucket(HWidget* bucket)
{
    mBucket = bucket;
    return this;
}
