/*
 * Keeps one process-wide factory in an atomic; Create loads it once, so the pointer it tests is
 * the pointer it calls, even during a concurrent InstallFactory.
 */
#include "object/IQmtSdkManagerServices.h"

#include <atomic>

namespace {

std::atomic<IQmtSdkManagerServices::Factory> gsServicesFactory{nullptr};

} // namespace

std::unique_ptr<IQmtSdkManagerServices> IQmtSdkManagerServices::Create(VQmtSdkManager& manager)
{
    const Factory factory = gsServicesFactory.load();
    return factory != nullptr ? factory(manager) : nullptr;
}

IQmtSdkManagerServices::Factory IQmtSdkManagerServices::InstallFactory(Factory factory)
{
    return gsServicesFactory.exchange(factory);
}
