#include "object/VQmtSdkManager.h"

#include "base/containers/VQmtStringSymbol.h"
#include "base/core/VBaseLib.h"
#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "object/datatypes/QmtDataTypes.h"

#include <atomic>

namespace {

std::atomic<int> sManagerCount{0};

const char* const kLogPrefixes[][2] = {
    {"VQmtLogMsg", "LOG"},
    {"VQmtLogMsg:Debug", "DEBUG"},
    {"VQmtLogMsg:Info", "INFO"},
    {"VQmtLogMsg:Warning", "WARNING"},
    {"VQmtLogMsg:Fatal", "FATAL"},
    {"VQmtLogMsg:Error", "ERROR"},
    {"VQmtLogMsg:Progress", "PROGRESS"},
    {"VQmtLogMsg:BeginOp", "BEGIN-OP"},
    {"VQmtLogMsg:EndOp", "END-OP"},
    {"VQmtLogMsg:Journal", "JOURNAL"},
};

} // namespace

VQmtSdkManager* VQmtSdkManager::Create()
{
    return new VQmtSdkManager();
}

void VQmtSdkManager::Destroy()
{
    delete this;
}

VQmtSdkManager::VQmtSdkManager()
{
    if (sManagerCount++ == 0) {
        VBaseLib_Init();
        VQmtStringSymbol::AllocateGlobalStringSymbolMap();
        ClassInit();
        VQmtTypesInit(this);
    }
}

VQmtSdkManager::~VQmtSdkManager()
{
    delete mMessageEmitter;
    mMessageEmitter = nullptr;
    if (--sManagerCount == 0) {
        VQmtTypesRelease(this);
        VQmtSdkManager_internal::FreeDataTypes();
        ClassRelease();
        VQmtStringSymbol::FreeGlobalStringSymbolMap();
        VBaseLib_Terminate();
    }
}

VQmtMessageEmitter* VQmtSdkManager::GetMessageEmitter()
{
    if (mMessageEmitter == nullptr) {
        mMessageEmitter = new VQmtMessageEmitter();
    }
    return mMessageEmitter;
}

void VQmtSdkManager::SetMessageEmitter(VQmtMessageEmitter* emitter)
{
    if (emitter == nullptr || emitter == mMessageEmitter) {
        return;
    }
    if (mMessageEmitter != nullptr) {
        for (int i = 0; i < mMessageEmitter->GetListenerCount(); ++i) {
            emitter->AddListener(*mMessageEmitter->GetListener(i));
        }
        delete mMessageEmitter;
    }
    mMessageEmitter = emitter;
}

VQmtUserNotification* VQmtSdkManager::GetUserNotification() const
{
    return mUserNotification;
}

void VQmtSdkManager::SetUserNotification(VQmtUserNotification* notification)
{
    mUserNotification = notification;
}

VQmtDataType VQmtSdkManager::CreateQmtDataType(const char* name, EQmtType type)
{
    VQmtDataType dataType = VQmtDataType::Create(name, type);
    if (dataType.Valid())
        VQmtSdkManager_internal::AddDataType(dataType);
    return dataType;
}

VQmtDataType& VQmtSdkManager::GetQmtDataTypeFromName(const char* name)
{
    return VQmtSdkManager_internal::FindDataType(name);
}

VQmtDataType& VQmtSdkManager::GetQmtDataType(int index)
{
    return VQmtSdkManager_internal::GetDataType(index);
}

int VQmtSdkManager::GetQmtDataTypeCount()
{
    return VQmtSdkManager_internal::GetDataTypeCount();
}

void VQmtSdkManager::ClassInit()
{
    for (const auto& entry : kLogPrefixes) {
        VQmtLogMsg::RegisterMessagePrefix(entry[0], entry[1]);
    }
}

void VQmtSdkManager::ClassRelease()
{
    for (const auto& entry : kLogPrefixes) {
        VQmtLogMsg::UnregisterMessagePrefix(entry[0]);
    }
}
