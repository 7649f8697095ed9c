/*
 * Tries a clone first, then the referenced object itself, then a new object of the class, and
 * merges the class template into whichever one results.
 */
#include "vqmtio/qmt6/CreateOrCloneReference.h"

#include "object/VQmtSdkManager.h"

VQmtMadeObject<VQmtObject> CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                                                  const kQmtClassId& classId, const ClassTemplateMap& templates)
{
    VQmtMadeObject<VQmtObject> result;
    if (referenced != nullptr) {
        if (referenced->ContentIsLoaded() || referenced->ContentLoad() != 0) {
            result.Keep(referenced->Clone(nullptr, VQmtObject::eReferenceClone));
            if (result) {
                result->SetInitialName(name);
                result->SetName(name);
            }
        } else {
            result = VQmtMadeObject<VQmtObject>::Borrowed(referenced);
        }
    }
    // A clone that came back empty also ends up here, so the record still gets an object when its
    // class id is valid.
    if (!result && classId.IsValid()) {
        VQmtPlug* plug = manager.CreateClass(classId, name);
        result.Keep(dynamic_cast<VQmtObject*>(plug));
        // A plug that is not a VQmtObject never got into the result, so it is destroyed here.
        if (!result && plug != nullptr)
            plug->Destroy();
    }
    if (result)
        templates.MergeWithTemplate(result.Get());
    return result;
}
