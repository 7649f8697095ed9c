#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/settings/VFCurveGlobalSettings.h"

void VMotionCurveFilter::Apply(VFCurve* const curves[6])
{
    VFCurve* rotation[3] = {curves[3], curves[4], curves[5]};
    if (rotation[0] != nullptr && rotation[1] != nullptr && rotation[2] != nullptr) {
        const int filter = VFCURVE_GetRotationFilterToApply();
        if (filter == 2) {
            VFCurveFilterUnroll unroll;
            unroll.Apply(rotation, 3);
        } else if (filter == 1) {
            VFCurveFilterGimbleKiller killer;
            killer.Apply(rotation, 3);
        }
    }
    if (VFCURVE_GetUseConstantKeyReducer()) {
        VFCurveFilterConstantKeyReducer reducer;
        for (int i = 0; i < 6; ++i) {
            if (curves[i] != nullptr)
                reducer.Apply(*curves[i]);
        }
    }
}
