#pragma once

// Interface of the caller that drives a merge of legacy objects.
class IMergeManager
{
public:
    virtual ~IMergeManager() = default;
};
