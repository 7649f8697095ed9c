/*
 * Registers the curve filter classes with an SDK manager and enters that step in the class
 * catalogue as a layer with its own rank. Install sets up the object classes as well, then hands
 * the catalogue the Register and Release functions, so Register does its work when it is called
 * with a manager.
 */
#include "animation/VQmtAnimationClasses.h"

#include "animation/filterobjects/VQmtVFCurveFilterConstantKeyReducer.h"
#include "animation/filterobjects/VQmtVFCurveFilterMatrixConverter.h"
#include "animation/filterobjects/VQmtVFCurveFilterResample.h"
#include "animation/filterobjects/VQmtVFCurveFilterUnroll.h"
#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "object/VQmtClassCatalogue.h"
#include "object/VQmtObject.h"
#include "object/VQmtObjectClasses.h"

namespace {

// The animation's place in the class chain: above the object model and the
// images.
constexpr int kAnimationClassesRank = 5;

} // namespace

bool VQmtAnimationClasses_Register(VQmtSdkManager& m)
{
    using VQmtSdkManager_internal::RegisterClass;
    // The base filter class comes first because the four registrations after it name its ClassId
    // as their parent.
    RegisterClass(m, VQmtVFCurveFilters::ClassId, "VQmtVFCurveFilters", VQmtObject::ClassId,
                  VQmtVFCurveFilters::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterConstantKeyReducer::ClassId, "VQmtVFCurveFilterConstantKeyReducer",
                  VQmtVFCurveFilters::ClassId, VQmtVFCurveFilterConstantKeyReducer::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterMatrixConverter::ClassId, "VQmtVFCurveFilterMatrixConverter",
                  VQmtVFCurveFilters::ClassId, VQmtVFCurveFilterMatrixConverter::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterResample::ClassId, "VQmtVFCurveFilterResample", VQmtVFCurveFilters::ClassId,
                  VQmtVFCurveFilterResample::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterUnroll::ClassId, "VQmtVFCurveFilterUnroll", VQmtVFCurveFilters::ClassId,
                  VQmtVFCurveFilterUnroll::SdkManagerCreate, nullptr, nullptr);
    return true;
}

// Register keeps no state of its own, so there is nothing to undo here.
void VQmtAnimationClasses_Release() {}

bool VQmtAnimationClasses_Install()
{
    // The result is stored and tested last, so this layer is added even when installing the object
    // classes reports failure. The caller gets true only when both succeed.
    const bool below = VQmtObjectClasses_Install();
    return VQmtClassCatalogue_AddLayer(kAnimationClassesRank, &VQmtAnimationClasses_Register,
                                       &VQmtAnimationClasses_Release) &&
           below;
}
