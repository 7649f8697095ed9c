/*
 * Turns AddItem into an append to the base list's pairs.
 */
#include "vqmtio/VQmtStatisticsQmt.h"

bool VQmtStatisticsQmt::AddItem(VString& name, int count)
{
    AppendPair(name, count);
    return true;
}
