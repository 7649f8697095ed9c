#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

namespace {

class CountingListener : public VQmtMessageListener
{
public:
    void ReceiveLogMessage(VQmtMessage*) override { ++count; }
    int count = 0;
};

} // namespace

TEST(VQmtSdkManager, OwnsOneEmitterAndCanReplaceIt)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtMessageEmitter* emitter = manager->GetMessageEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(manager->GetMessageEmitter(), emitter);
    EXPECT_EQ(emitter->GetListenerCount(), 0);

    CountingListener listener;
    emitter->AddListener(listener);
    VQmtMessageEmitter* replacement = new VQmtMessageEmitter();
    manager->SetMessageEmitter(replacement);
    EXPECT_EQ(manager->GetMessageEmitter(), replacement);
    ASSERT_EQ(replacement->GetListenerCount(), 1);
    replacement->LogMessage(VQmtMessage::Create("Test"));
    EXPECT_EQ(listener.count, 1);
    replacement->RemoveListener(listener);

    EXPECT_EQ(manager->GetUserNotification(), nullptr);
    manager->Destroy();
}
