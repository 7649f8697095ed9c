#pragma once

#include "vqmtio/VQmtStatistics.h"

// The statistics list that the scene-file readers fill: AddItem appends.
class VQmtStatisticsQmt : public VQmtStatistics
{
public:
    using VQmtStatistics::operator=;
    // Appends a copy of the name with the count; true.
    bool AddItem(VString& name, int count) override;
};
