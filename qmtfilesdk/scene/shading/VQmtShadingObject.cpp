/*
 * Implements the shading base class, whose comparison is left to its own base, and the lookup of a
 * shader implementation for a render target. The lookup picks a filter by target number, walks
 * from the object along its references until one has matching implementations, and then follows
 * the references of the implementation it chose.
 */
#include "scene/shading/VQmtShadingObject.h"

#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtImplementationMatch.h"

QMT_OBJECT_IMPLEMENT(VQmtShadingObject)

VQmtShadingObject::VQmtShadingObject(VQmtSdkManager& manager, const char* name) : VQmtTakeNodeContainer(manager, name)
{
}

VQmtShadingObject::~VQmtShadingObject() {}

int VQmtShadingObject::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtTakeNodeContainer::Compare(other, mode);
}

namespace {

// Longest reference chain followed; real chains are one or two steps long.
const int kShadingObjectMaxReferenceSteps = 64;

// The target indexes the array directly, so the filters must stay in the order of
// ImplementationTarget, and the caller must check the range first. A new target needs a filter
// here and a wider range check in GetImplementation.
const VQmtImplementationMatch& TargetFilter(int target)
{
    static const VQmtImplementationMatch filters[] = {
        VQmtImplementationMatch(VQmtImplementation::sPreview, "*", "*", "*"),
        VQmtImplementationMatch(VQmtImplementation::sMentalRay, "*", VQmtImplementation::sMentalRaySL, "*"),
        VQmtImplementationMatch("*", "*", VQmtImplementation::sCGFX, "*"),
        VQmtImplementationMatch(VQmtImplementation::sDirectX, "*", VQmtImplementation::sHLSL, "*"),
    };
    return filters[target];
}

} // namespace

VQmtImplementation* GetImplementation(const VQmtObject* object, int target)
{
    if (target < eTargetPreview || target > eTargetHlsl) {
        return nullptr;
    }
    const VQmtImplementationMatch& filter = TargetFilter(target);
    for (int step = 0; object != nullptr && step < kShadingObjectMaxReferenceSteps; ++step) {
        // The first object with a match ends the walk; objects further along the reference chain
        // are then not consulted. A null object skips the loop and gives null.
        const int count = object->GetImplementationCount(&filter);
        if (count == 0) {
            object = object->IsAReferenceTo() ? object->GetReferenceTo() : nullptr;
            continue;
        }
        VQmtImplementation* found = nullptr;
        for (int i = 0; i < count; ++i) {
            // Each pass overwrites found, so with three matches the one at index 2 is returned.
            found = object->GetImplementation(i, &filter);
            for (int hop = 0; found != nullptr && found->IsAReferenceTo() && hop < kShadingObjectMaxReferenceSteps;
                 ++hop) {
                VQmtImplementation* next = dynamic_cast<VQmtImplementation*>(found->GetReferenceTo());
                // A reference to something other than an implementation stops the chain, and the
                // last implementation reached is kept.
                if (next == nullptr) {
                    break;
                }
                found = next;
            }
        }
        return found;
    }
    return nullptr;
}
