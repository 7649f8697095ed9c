#include "animation/VQmtAnimationClasses.h"
#include "object/VQmtObjectClasses.h"
#include "qmtimage/VQmtImageClasses.h"
#include "scene/VQmtSceneClasses.h"
#include "ui/VQmtUIClasses.h"
#include "vqmtio/VQmtIOClasses.h"

// The catalogue: every layer of the library adds its part of the class list
// to the manager's class chain when the program starts (each layer also
// installs its other hooks into the layers below). The library of the
// catalogue is linked whole (see qmt_add_layer), so this start-up always
// runs.

namespace {

bool InstallEveryClassLayer()
{
    bool installed = VQmtObjectClasses_Install();
    installed = VQmtImageClasses_Install() && installed;
    installed = VQmtAnimationClasses_Install() && installed;
    installed = VQmtSceneClasses_Install() && installed;
    installed = VQmtIOClasses_Install() && installed;
    installed = VQmtUIClasses_Install() && installed;
    return installed;
}

[[maybe_unused]] const bool gsEveryClassLayerInstalled = InstallEveryClassLayer();

} // namespace
