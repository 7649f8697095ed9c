/*
 * Checks what a manager owns, creates and gives back: its message emitter with the listeners,
 * objects made by class id, and memory released when it is destroyed or when the process ends. The
 * memory tests swap handlers that the whole process shares, so they save the old ones first and
 * put them back before they return. Listeners are locals of the tests and are taken off the
 * emitter before they go out of scope.
 */
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VBaseArray.h"
#include "base/core/QmtSdkMemory.h"
#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Counts the messages it receives and reads nothing from them. An emitter keeps its address, so it
// must be removed before it is destroyed.
class CountingListener : public VQmtMessageListener
{
public:
    void ReceiveLogMessage(VQmtMessage*) override { ++count; }
    int count = 0;
};

// Records the blocks given back to the system.
std::vector<void*> gFreed;
// Notes the address, then really frees the block, so the entries in gFreed may be compared but not
// dereferenced. It suits only blocks that came from the C heap.
void RecordFree(void* memory)
{
    gFreed.push_back(memory);
    free(memory);
}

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
    // The listener was added to the first emitter only, so the one counted here was carried over
    // by SetMessageEmitter.
    ASSERT_EQ(replacement->GetListenerCount(), 1);
    replacement->LogMessage(VQmtMessage::Create("Test"));
    EXPECT_EQ(listener.count, 1);
    // The replacement holds the listener now, so it has to be removed from there and not from the
    // first emitter.
    replacement->RemoveListener(listener);

    EXPECT_EQ(manager->GetUserNotification(), nullptr);
    manager->Destroy();
}

#include "ObjectTestClasses.h"
#include "base/core/QmtSdkMemory.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"

#include <cstdlib>

TEST(VQmtSdkManager, FactoryRuntimeClassesAndContainers)
{
    ManagerPtr manager = MakeManagerWithTestClasses();
    // Two objects may have the same name in one manager: the second Create makes a new object and
    // does not return the first.
    TestThing* source = TestThing::Create(manager.get(), "same");
    TestThing* twin = TestThing::Create(manager.get(), "same");
    EXPECT_NE(source, twin);
    // Makes the runtime class differ from TestThing, the class asked for below, so that the check
    // can tell which of the two the clone took.
    source->SetRuntimeClassId(TestChildThing::ClassId);

    // A clone takes the runtime class of its source, whatever was asked.
    VQmtPlug* clone = manager->CreateClassFrom(TestThing::ClassId, "clone", source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRuntimeClassId(), TestChildThing::ClassId);

    VQmtPlug* loose = manager->CreateClass(nullptr, TestThing::ClassId, "loose");
    ASSERT_NE(loose, nullptr);
    // With no container the object is connected to nothing. The downcast from the plug is
    // unchecked and relies on TestThing::ClassId having been asked for.
    EXPECT_EQ(static_cast<VQmtObject*>(static_cast<TestThing*>(loose))->GetRootProperty().GetDstCount(), 0);
    VQmtPlug* inside = manager->CreateClass(source, TestThing::ClassId, "inside");
    // With a container the new object becomes its source object, here the first one.
    EXPECT_EQ(source->GetRootProperty().GetSrcObject(0), inside);
}

TEST(VQmtSdkManager, ReplacingTheEmitterWithNullKeepsTheListeners)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    CountingListener a;
    CountingListener b;
    manager->GetMessageEmitter()->AddListener(a);
    manager->GetMessageEmitter()->AddListener(b);
    VQmtMessageEmitter* before = manager->GetMessageEmitter();
    // Null does not leave the manager without an emitter: it gets another one, and the listeners
    // move there in their old order.
    EXPECT_TRUE(manager->SetMessageEmitter(nullptr));
    VQmtMessageEmitter* after = manager->GetMessageEmitter();
    EXPECT_NE(after, nullptr);
    (void)before;
    ASSERT_EQ(after->GetListenerCount(), 2);
    EXPECT_EQ(after->GetListener(0), &a);
    EXPECT_EQ(after->GetListener(1), &b);
    // Sets the emitter that is already in place. It must survive this with its listeners, as the
    // two removals below still use it.
    EXPECT_TRUE(manager->SetMessageEmitter(after));
    after->RemoveListener(a);
    after->RemoveListener(b);
}

namespace {

int gDebugMallocs = 0;
// The debug hooks drop the extra arguments and forward to the C heap, so a block from one of them
// can be resized or freed by another. Only this one counts its calls.
void* CountingMallocDebug(size_t size, int, const char*, int)
{
    ++gDebugMallocs;
    return malloc(size);
}
void* CallocDebug(size_t count, size_t size, int, const char*, int)
{
    return calloc(count, size);
}
void* ReallocDebug(void* block, size_t size, int, const char*, int)
{
    return realloc(block, size);
}
void FreeDebug(void* block, int)
{
    free(block);
}

} // namespace

TEST(VQmtSdkManager, MemoryAllocatorNeedsEveryOrdinaryHook)
{
    // These handlers serve the whole process, so all eight are saved before the first change.
    const QmtSdkMallocHandler savedMalloc = malloc_handler;
    const QmtSdkCallocHandler savedCalloc = calloc_handler;
    const QmtSdkReallocHandler savedRealloc = realloc_handler;
    const QmtSdkFreeHandler savedFree = free_handler;
    const QmtSdkMallocHandlerDebug savedMallocDebug = malloc_handler_debug;
    const QmtSdkCallocHandlerDebug savedCallocDebug = calloc_handler_debug;
    const QmtSdkReallocHandlerDebug savedReallocDebug = realloc_handler_debug;
    const QmtSdkFreeHandlerDebug savedFreeDebug = free_handler_debug;

    EXPECT_FALSE(VQmtSdkManager::SetMemoryAllocator(nullptr));
    // The values go in by position. The second null is mRealloc, which leaves the ordinary hooks
    // incomplete; the first null stays to the end and does not stop the later call from
    // succeeding.
    VQmtMemoryAllocator allocator = {nullptr,     malloc,       calloc,   nullptr, free, CountingMallocDebug,
                                     CallocDebug, ReallocDebug, FreeDebug};
    EXPECT_FALSE(VQmtSdkManager::SetMemoryAllocator(&allocator));
    // The refused call left the ordinary handlers as they were but did install the debug ones: the
    // two groups are taken separately.
    EXPECT_EQ(malloc_handler, savedMalloc);
    EXPECT_EQ(malloc_handler_debug, &CountingMallocDebug);
    gDebugMallocs = 0;
    // One allocation through the debug entry raises the count from 0 to 1; the release goes
    // through FreeDebug, which does not count.
    QmtSdkFree_Debug(QmtSdkMalloc_Debug(8, 0, __FILE__, __LINE__), 0);
    EXPECT_EQ(gDebugMallocs, 1);

    allocator.mRealloc = realloc;
    EXPECT_TRUE(VQmtSdkManager::SetMemoryAllocator(&allocator));
    EXPECT_EQ(realloc_handler, &realloc);

    // Without this, later tests in the process would go on allocating through the hooks of this
    // test.
    SetMallocHandler(savedMalloc);
    SetCallocHandler(savedCalloc);
    SetReallocHandler(savedRealloc);
    SetFreeHandler(savedFree);
    SetMallocHandler_Debug(savedMallocDebug);
    SetCallocHandler_Debug(savedCallocDebug);
    SetReallocHandler_Debug(savedReallocDebug);
    SetFreeHandler_Debug(savedFreeDebug);
}

namespace {
// A manager that a program keeps to its end, as a host or a long run does.
VQmtSdkManager* gKeptManager = nullptr;
} // namespace

// A program may end while a manager is alive: the static destructors that
// run then must neither free through an allocator already gone nor lose the
// blocks the manager still reaches (the leak check at the end sees them).
// Run in a child process, which really ends.
TEST(VQmtSdkManager, AProgramMayEndWithALiveManager)
{
    // release() takes the manager away from its smart pointer, so nothing destroys it before the
    // exit. std::exit runs the static destructors, and a crash in one of them would give another
    // result than code 0. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            gKeptManager = MakeManagerWithTestClasses().release();
            TestThing::Create(gKeptManager, "kept");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A large array block kept for reuse after its array let it go is given back
// to the system when a manager goes, not held for the rest of the process.
TEST(VQmtSdkManager, DestroyingAManagerGivesBackTheLargeBlocksKeptForReuse)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    void* block = nullptr;
    {
        VArrayTemplate<char> array;
        // 8 << 20 is 8388608 elements of one byte each, which makes the block a large one.
        ASSERT_TRUE(array.SetCount(8 << 20));
        // The allocated block begins with a header and the elements follow it, so stepping back by
        // the header size gives the address that free will see.
        block = array.GetArray() - VBaseArrayImpl::kHeaderSize;
    }
    const QmtSdkFreeHandler oldFree = free_handler;
    // Installed after the array has gone, so if the block is recorded it was Destroy that gave it
    // back.
    SetFreeHandler(&RecordFree);
    gFreed.clear();
    manager->Destroy();
    SetFreeHandler(oldFree);
    // Destroy may free other blocks as well, so the block is searched for and its place in the
    // record does not matter.
    EXPECT_NE(std::find(gFreed.begin(), gFreed.end(), block), gFreed.end());
}
