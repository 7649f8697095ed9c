#include "object/IQmtSdkManagerServices.h"
#include "object/VQmtSdkManagerHooks.h"
#include "vqmtio/VQmtSdkManagerServices.h"

// Every manager of the full library owns the services of the scene and IO
// layers and lists their kinds of objects; installed when the program starts
// (this library is linked whole, see qmt_add_layer).

namespace {

[[maybe_unused]] const bool gsManagerServicesInstalled =
    (IQmtSdkManagerServices::InstallFactory(&VQmtSdkManagerServices::Create), true);

[[maybe_unused]] const bool gsManagerHooksInstalled =
    (VQmtSdkManager_InstallHooks(&VQmtSdkManagerServices::GetHooks()), true);

} // namespace
