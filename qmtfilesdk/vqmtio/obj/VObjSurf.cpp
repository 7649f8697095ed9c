/*
 * Gathers a surface's knot values into one list per parameter direction.
 */
#include "vqmtio/obj/VObjSurf.h"

void VObjSurf::AddParms(char direction, const std::vector<double>& values)
{
    std::vector<double>* parameters = direction == 'u' ? &mUParameters : direction == 'v' ? &mVParameters : nullptr;
    // Repeated calls accumulate in call order: 0 0, then 1 1, leaves 0 0 1 1.
    if (parameters != nullptr)
        parameters->insert(parameters->end(), values.begin(), values.end());
}
