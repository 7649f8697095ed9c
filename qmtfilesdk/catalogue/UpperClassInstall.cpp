#include "object/VQmtUpperClass.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/processing/VQmtImplementationFilter.h"
#include "scene/shading/VQmtImplementation.h"

namespace {

// The object model names these scene classes only by pointer: an object's
// scene and library, its shading implementations and their filters, and the
// take-node container that animates it. Their conversions are installed when
// the program starts; the catalogue's library is linked whole, so this runs.
bool InstallUpperClasses()
{
    VQmtUpperClass<VQmtScene>::Install(&VQmtScene::ClassId);
    VQmtUpperClass<VQmtLibrary>::Install(&VQmtLibrary::ClassId);
    VQmtUpperClass<VQmtImplementation>::Install(&VQmtImplementation::ClassId);
    VQmtUpperClass<VQmtTakeNodeContainer>::Install(&VQmtTakeNodeContainer::ClassId);
    VQmtUpperClass<const VQmtImplementationFilter, const VQmtObjectFilter>::Install();
    return true;
}

[[maybe_unused]] const bool gsUpperClassesInstalled = InstallUpperClasses();

} // namespace
