/*
 * Exercises a VQmtObject from creation to destruction against the manager that the fixture holds
 * in mManager: identity, class defaults, clones, flags, property events, content loading, lookup,
 * copying, connections and messages. Most tests use TestThing, whose Visibility property starts at
 * 1.0 by inheriting a class default, so a test can tell an own value from an inherited one.
 * Listeners bound to an object, or added to the manager's emitter, record what reaches them, and
 * the test then compares the records with the update counter. Local helpers handed to longer-lived
 * objects are detached before they go out of scope. The last test builds a very deep chain of
 * connected objects and changes its document on a small stack.
 */
#include "ObjectFixture.h"
#include "RunOnSmallStack.h"

#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "object/VQmtDocument.h"
#include "object/VQmtObjectPropertyChanged.h"
#include "object/VQmtPeripheral.h"
#include "object/events/VQmtListener.h"

#include <string>
#include <vector>

namespace {

TEST_F(ObjectTest, NewObjectIdentityAndState)
{
    // A null name is accepted and reads back as an empty string, not as null.
    VQmtObject* a = VQmtObject::Create(mManager.get(), nullptr);
    VQmtObject* b = VQmtObject::Create(mManager.get(), "b");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "");
    EXPECT_STREQ(a->GetInitialName(), "");
    EXPECT_EQ(b->GetUniqueID(), a->GetUniqueID() + 1);
    // The counter starts at -1, so the first counted update brings it to 0.
    EXPECT_EQ(a->GetUpdateId(), -1);
    // A new object counts as loaded and already carries one content hold, though nothing was
    // loaded for it.
    EXPECT_EQ(a->GetObjectFlags(), 0x100000u);
    EXPECT_TRUE(a->GetObjectFlags(VQmtObject::eContentLoaded));
    EXPECT_TRUE(a->ContentIsLocked());
    EXPECT_EQ(a->GetUserDataPtr(7), nullptr);
    EXPECT_EQ(a->GetClassId(), VQmtObject::ClassId);
    EXPECT_EQ(a->GetQmtSdkManager(), mManager.get());

    // Ids keep counting across managers.
    ManagerPtr other(VQmtSdkManager::Create());
    // One object is made in each manager, one right after the other. The ids of c and d differ by
    // one, so the count is shared and an id is not reused between managers.
    VQmtObject* c = VQmtObject::Create(other.get(), "c");
    VQmtObject* d = VQmtObject::Create(mManager.get(), "d");
    EXPECT_EQ(d->GetUniqueID(), c->GetUniqueID() + 1);
}

TEST_F(ObjectTest, ClassDefaultsAreBuiltByTheFirstObjectAndRebuiltAfterTheLastGoes)
{
    TestThing* first = MakeThing("first");
    TestThing* second = MakeThing("second");
    // The recorded flag tells whether that construction had to build the class defaults: true for
    // the first object, false for the second, which finds them there.
    EXPECT_EQ(TestThing::ConstructCalls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(mManager->GetClassInstanceRef(TestThing::ClassId), 2);

    // Both read the class default without holding a value of their own.
    EXPECT_DOUBLE_EQ(second->Visibility.Get(), 1.0);
    EXPECT_EQ(second->Visibility.GetValueInheritType(), eQmtInherit);
    EXPECT_TRUE(second->Visibility.GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_TRUE(first->GetClassRootProperty().IsValid());

    // Setting a value gives the first object its own 0.5 and leaves the class default alone, which
    // is why the second still reads 1.0.
    EXPECT_TRUE(first->Visibility.Set(0.5));
    EXPECT_DOUBLE_EQ(first->Visibility.Get(), 0.5);
    EXPECT_DOUBLE_EQ(second->Visibility.Get(), 1.0);

    first->Destroy();
    second->Destroy();
    // The defaults live as long as the count of instances is above zero. Both objects must go
    // before the handle turns invalid, and the third object then has to build them again.
    EXPECT_EQ(mManager->GetClassInstanceRef(TestThing::ClassId), 0);
    EXPECT_FALSE(mManager->GetClassDefaultPropertyHandle(TestThing::ClassId)->Valid());

    TestThing* third = MakeThing("third");
    EXPECT_EQ(TestThing::ConstructCalls(), (std::vector<bool>{true, false, true}));
    EXPECT_DOUBLE_EQ(third->Visibility.Get(), 1.0);
}

TEST_F(ObjectTest, ReferenceCloneSharesValuesUntilItOverrides)
{
    TestThing* source = MakeThing("source");
    source->SetObjectFlags(VQmtObject::eHidden, true);
    // The runtime class id is set to one that differs from TestThing's own, so the clone can show
    // it only by copying it from the source.
    source->SetRuntimeClassId(TestChildThing::ClassId);
    source->Visibility.Set(0.25);

    TestThing* clone = source->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetObjectFlags(), source->GetObjectFlags());
    EXPECT_EQ(clone->GetRuntimeClassId(), TestChildThing::ClassId);
    EXPECT_DOUBLE_EQ(clone->Visibility.Get(), 0.25);
    EXPECT_TRUE(clone->IsAReferenceTo());
    EXPECT_EQ(clone->GetReferenceTo(), source);
    EXPECT_EQ(source->GetReferencedByCount(), 1);
    EXPECT_EQ(source->GetReferencedBy(0), clone);
    EXPECT_FALSE(source->IsAReferenceTo());

    // The clone has no value of its own yet, so it follows the source from 0.25 to 0.75. Its own
    // 0.1, set next, hides the source's value and is not written back to it.
    source->Visibility.Set(0.75);
    EXPECT_DOUBLE_EQ(clone->Visibility.Get(), 0.75);
    clone->Visibility.Set(0.1);
    EXPECT_DOUBLE_EQ(source->Visibility.Get(), 0.75);

    // The source may go first: the clone keeps what it read through it.
    source->Destroy();
    EXPECT_DOUBLE_EQ(clone->Visibility.Get(), 0.1);
    EXPECT_FALSE(clone->IsAReferenceTo());
}

TEST_F(ObjectTest, CloneTypesAndTypedClone)
{
    TestThing* thing = MakeThing("thing");
    // A clone type outside the known ones yields null instead of some default kind of clone.
    EXPECT_EQ(thing->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
    TestThing* copy = thing->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsAReferenceTo());
    EXPECT_STREQ(copy->GetName(), "thing");

    // A clone that is not of the asked class is destroyed.
    const int before = mManager->GetObjectCount();
    // The qualified call asks for a plain VQmtObject, which a clone of a TestThing satisfies, so
    // this clone stays in the manager.
    EXPECT_EQ(thing->VQmtObject::TypedClone(nullptr, VQmtObject::eFullClone) != nullptr, true);
    TestChildThing* child = TestChildThing::Create(mManager.get(), "child");
    EXPECT_EQ(child->TestChildThing::TypedClone(nullptr, VQmtObject::eFullClone), nullptr);
    // The two objects added since the count was taken are the plain clone and the child. The clone
    // that was refused is gone again, or the count would be three higher.
    EXPECT_EQ(mManager->GetObjectCount(), before + 2);
}

TEST_F(ObjectTest, UserDataFlagsAndUpdateCounter)
{
    VQmtObject* thing = VQmtObject::Create(mManager.get(), "thing");
    int a = 0;
    int b = 0;
    // User data is kept by key: the second pointer set under 7 replaces the first, key 9 keeps its
    // own, and a key that was not set gives null.
    thing->SetUserDataPtr(7, &a);
    thing->SetUserDataPtr(9, &a);
    thing->SetUserDataPtr(7, &b);
    EXPECT_EQ(thing->GetUserDataPtr(7), &b);
    EXPECT_EQ(thing->GetUserDataPtr(9), &a);
    EXPECT_EQ(thing->GetUserDataPtr(8), nullptr);

    thing->SetObjectFlags(VQmtObject::eHidden, true);
    EXPECT_EQ(thing->GetObjectFlags(), 0x100001u);
    thing->SetObjectFlags(VQmtObject::eHidden, false);
    EXPECT_FALSE(thing->GetObjectFlags(VQmtObject::eHidden));
    // The form with one argument replaces the whole flag word, so the loaded bit 0x100000 goes
    // too. The form with two arguments changes the named flag and leaves the others.
    thing->SetObjectFlags(5u);
    EXPECT_EQ(thing->GetObjectFlags(), 5u);

    // GetUpdateId reads the counter of the default type, so counting under another type leaves it
    // at -1. The default call then returns the new value, 0, not the old one.
    thing->IncUpdateId(static_cast<VQmtObject::eQmtUpdateIdType>(1));
    EXPECT_EQ(thing->GetUpdateId(), -1);
    EXPECT_EQ(thing->IncUpdateId(), 0);

    thing->SetSelected(true);
    EXPECT_TRUE(thing->GetSelected());
}

// Keeps the name of each changed property as a copied string, so the names can be compared after
// the event is gone, and their number tells how often the object announced a change.
class ChangeCounter : public vqmtevents::VQmtListener
{
public:
    void OnChanged(const VQmtObjectPropertyChanged* event) { names.push_back(event->mProperty.GetName().Buffer()); }
    std::vector<std::string> names;
};

// An event type that no test here raises. It shows that a listener on the same object is called by
// event type, not for whatever the object emits.
class OtherEvent : public vqmtevents::VQmtEvent<OtherEvent>
{
public:
    static const char* StaticEventName() { return "ObjectTestOtherEvent"; }
    const char* GetEventName() const override { return StaticEventName(); }
};

class OtherCounter : public vqmtevents::VQmtListener
{
public:
    void OnOther(const OtherEvent*) { ++count; }
    int count = 0;
};

TEST_F(ObjectTest, SettingAPropertyCountsAnUpdateAndRaisesTheEvent)
{
    TestThing* thing = MakeThing("thing");
    ChangeCounter counter;
    OtherCounter other;
    counter.Bind<VQmtObjectPropertyChanged, ChangeCounter>(*thing, &ChangeCounter::OnChanged);
    other.Bind<OtherEvent, OtherCounter>(*thing, &OtherCounter::OnOther);
    // The counter is read after the setup, so the test depends on the steps that follow and not on
    // how many updates creation caused.
    const int before = thing->GetUpdateId();

    EXPECT_TRUE(thing->Visibility.Set(0.5));
    EXPECT_EQ(thing->GetUpdateId(), before + 1);
    EXPECT_EQ(counter.names, std::vector<std::string>{"Visibility"});
    EXPECT_EQ(other.count, 0);

    // Setting the same value again changes nothing and tells nobody.
    thing->Visibility.Set(0.5);
    EXPECT_EQ(thing->GetUpdateId(), before + 1);
    EXPECT_EQ(counter.names.size(), 1u);
}

TEST_F(ObjectTest, SettingTheInheritedValueKeepsInheritingAndTellsNobody)
{
    TestThing* thing = MakeThing("thing");
    ChangeCounter counter;
    counter.Bind<VQmtObjectPropertyChanged, ChangeCounter>(*thing, &ChangeCounter::OnChanged);
    ASSERT_EQ(eQmtInherit, thing->Visibility.GetValueInheritType());
    const double inherited = thing->Visibility.Get();
    const int before = thing->GetUpdateId();

    // False here means that nothing changed, not that the value was refused: the inherited value
    // is already what the property reads.
    EXPECT_FALSE(thing->Visibility.Set(inherited));
    EXPECT_EQ(eQmtInherit, thing->Visibility.GetValueInheritType());
    EXPECT_EQ(thing->GetUpdateId(), before);
    EXPECT_TRUE(counter.names.empty());

    // An own value equal to the inherited one goes back to inheriting, and
    // that is a change the object hears of.
    EXPECT_TRUE(thing->Visibility.Set(inherited + 0.25));
    // With an inherited 1.0, the steps are 1.0 to 1.25 and back to 1.0. Each counts one update and
    // raises one event, hence two of both, and no own value is left behind.
    EXPECT_TRUE(thing->Visibility.Set(inherited));
    EXPECT_EQ(eQmtInherit, thing->Visibility.GetValueInheritType());
    EXPECT_EQ(inherited, thing->Visibility.Get());
    EXPECT_EQ(thing->GetUpdateId(), before + 2);
    EXPECT_EQ(counter.names.size(), 2u);
}

// Stands in for a real store: it answers each load or unload with the accept switch. The Can
// questions stay true, so a refusal comes from the load or unload call itself.
class MemoryPeripheral : public VQmtPeripheral
{
public:
    bool UnloadContentOf(VQmtObject*) override { return accept; }
    bool LoadContentOf(VQmtObject*) override { return accept; }
    void Reset() override {}
    bool CanUnloadContentOf(VQmtObject*) override { return true; }
    bool CanLoadContentOf(VQmtObject*) override { return true; }
    void InitializeConnectionsOf(VQmtObject*) override {}
    void UninitializeConnectionsOf(VQmtObject*) override {}
    bool accept = true;
};

TEST_F(ObjectTest, ContentUnloadsAndLoadsThroughTheDocumentsPeripheral)
{
    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "document");
    MemoryPeripheral peripheral;
    document->SetPeripheral(&peripheral);
    TestThing* thing = TestThing::Create(document, "thing");
    TestThing* loose = MakeThing("loose");

    // An object outside a document has no peripheral to ask, so both calls answer 0.
    EXPECT_EQ(loose->ContentUnload(), 0);
    EXPECT_EQ(loose->ContentLoad(), 0);

    // The answer 1 means the content changed state, 2 that it was already in the wanted state, and
    // 0 that it did not change.
    EXPECT_EQ(thing->ContentUnload(), 1);
    EXPECT_FALSE(thing->ContentIsLoaded());
    EXPECT_EQ(thing->ContentUnload(), 2);
    EXPECT_EQ(thing->ContentLoad(), 1);
    EXPECT_TRUE(thing->ContentIsLoaded());
    EXPECT_EQ(thing->ContentLoad(), 2);

    // Two holds now: one unload only releases a hold.
    EXPECT_EQ(thing->ContentUnload(), 0);
    EXPECT_TRUE(thing->ContentIsLoaded());
    peripheral.accept = false;
    // This unload does reach the peripheral's refusal, so the content stays loaded. The 0 looks
    // the same as for a released hold, and ContentIsLoaded tells the real state.
    EXPECT_EQ(thing->ContentUnload(), 0);
    EXPECT_TRUE(thing->ContentIsLoaded());

    thing->ContentDecrementLockCount();
    thing->ContentDecrementLockCount();
    EXPECT_FALSE(thing->ContentIsLocked());
    // The document outlives this function while the peripheral is a local, so the pointer is taken
    // back before the local goes.
    document->SetPeripheral(nullptr);
}

TEST_F(ObjectTest, UrlAndPropertyLookup)
{
    VQmtObject* plain = VQmtObject::Create(mManager.get(), "plain");
    std::string url("file:///a.qmt");
    // A plain object has no place for a URL: setting it answers false and reading it gives an
    // empty string.
    EXPECT_FALSE(plain->SetUrl(&url[0]));
    EXPECT_STREQ(plain->GetUrl(), "");

    TestThing* thing = MakeThing("thing");
    EXPECT_TRUE(thing->SetUrl(&url[0]));
    EXPECT_STREQ(thing->GetUrl(), "file:///a.qmt");
    EXPECT_TRUE(thing->FindProperty("Visibility").IsValid());
    EXPECT_FALSE(thing->FindProperty("visibility").IsValid());
    // Lookup minds letter case unless the second argument is false.
    EXPECT_TRUE(thing->FindProperty("visibility", false).IsValid());
}

TEST_F(ObjectTest, CopyPropertiesFromCopiesValuesButNotReferences)
{
    TestThing* source = MakeThing("source");
    source->Visibility.Set(0.3);
    VQmtProperty group = VQmtProperty::Create(source, "Group", DTCompound, "");
    VQmtProperty inner = VQmtProperty::Create(group, "Inner", DTInteger, "");
    const int seven = 7;
    inner.Set(&seven, eQmtInteger);
    VQmtProperty::Create(source, "Link", DTReferenceObject, "");

    VQmtObject* target = VQmtObject::Create(mManager.get(), "target");
    target->CopyPropertiesFrom(*source);
    VQmtProperty copied = target->FindProperty("Visibility");
    double value = 0.0;
    ASSERT_TRUE(copied.Get(&value, eQmtDouble));
    EXPECT_DOUBLE_EQ(value, 0.3);
    // Inner is a child of Group, so it is reached through Group's handle. Finding it with the
    // value 7 shows that the copy goes down into compounds.
    VQmtProperty copiedInner(target->FindProperty("Group").GetPropertyHandle().Find("Inner"));
    int number = 0;
    ASSERT_TRUE(copiedInner.Get(&number, eQmtInteger));
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(target->FindProperty("Link").IsValid());
}

TEST_F(ObjectTest, LookupsBeforeACopySeeTheCopiedProperties)
{
    TestThing* source = MakeThing("source");
    VQmtProperty::Create(source, "Group", DTCompound, "");
    VQmtObject* target = VQmtObject::Create(mManager.get(), "target");
    // Looked up (and missed) before the copy, found after it, both ways.
    EXPECT_FALSE(target->FindProperty("Group").IsValid());
    EXPECT_FALSE(target->FindProperty("GROUP", false).IsValid());
    target->CopyPropertiesFrom(*source);
    EXPECT_TRUE(target->FindProperty("Group").IsValid());
    EXPECT_TRUE(target->FindProperty("GROUP", false).IsValid());
    EXPECT_FALSE(target->FindProperty("GROUP").IsValid());
    // The source's own lookups are unchanged by the copy.
    EXPECT_TRUE(source->FindProperty("group", false).IsValid());
}

TEST_F(ObjectTest, SourceObjectsInOneWalkMatchTheIndexedAccess)
{
    VQmtObject* container = VQmtObject::Create(mManager.get(), "container");
    VQmtProperty root = container->GetRootProperty();
    std::vector<VQmtObject*> connected;
    for (int i = 0; i < 5; ++i) {
        // Things sit at 0, 2 and 4 and plain objects at 1 and 3, so the walk has to return objects
        // of different classes in the order they were connected.
        VQmtObject* object = i % 2 == 0 ? static_cast<VQmtObject*>(MakeThing(("thing" + std::to_string(i)).c_str()))
                                        : VQmtObject::Create(mManager.get(), ("plain" + std::to_string(i)).c_str());
        ASSERT_TRUE(root.ConnectSrcObject(object));
        connected.push_back(object);
    }
    // A property source is no object source.
    TestThing* other = MakeThing("other");
    // Connected last, this source must show up neither in the count nor in the walk, which both
    // stay at five.
    ASSERT_TRUE(root.ConnectSrc(other->Visibility));

    const std::vector<VQmtObject*> walked = root.GetSrcObjects();
    ASSERT_EQ(static_cast<int>(walked.size()), root.GetSrcObjectCount());
    for (int i = 0; i < static_cast<int>(walked.size()); ++i) {
        EXPECT_EQ(walked[static_cast<size_t>(i)], root.GetSrcObject(i)) << i;
    }
    EXPECT_EQ(walked, connected);
    EXPECT_TRUE(other->GetRootProperty().GetSrcObjects().empty());
}

TEST_F(ObjectTest, MessagesGoToTheManagersEmitter)
{
    class Counter : public VQmtMessageListener
    {
    public:
        void ReceiveLogMessage(VQmtMessage*) override { ++count; }
        int count = 0;
    } counter;
    mManager->GetMessageEmitter()->AddListener(counter);
    VQmtObject* object = VQmtObject::Create(mManager.get(), "object");
    object->EmitMessage(VQmtMessage::Create("hello"));
    EXPECT_EQ(counter.count, 1);
    // The listener is a local, so it leaves the emitter before it goes out of scope.
    mManager->GetMessageEmitter()->RemoveListener(counter);
    EXPECT_STREQ(object->Localize("id", "text"), "text");
    // Without a translation the given text comes back, and without a text the id does.
    EXPECT_STREQ(object->Localize("id"), "id");
}

} // namespace

// An object joined to a document passes it to its sources and theirs, a
// chain of them as deep as a file makes: on a 256 KB stack, where a pass
// that recursed a level an object would not fit, every object of the chain
// ends in the document.
TEST_F(ObjectTest, ADocumentReachesEverySourceOfADeepChainOnASmallStack)
{
    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "document");
    const int depth = 20000;
    std::vector<VQmtObject*> chain;
    chain.reserve(depth);
    for (int i = 0; i < depth; ++i) {
        chain.push_back(VQmtObject::Create(mManager.get(), ("o" + std::to_string(i)).c_str()));
        if (i > 0) {
            // Each object becomes a source of the one before it, so the document set on the first
            // has to cross 19,999 connections to reach the last.
            ASSERT_TRUE(chain[static_cast<size_t>(i) - 1]->GetRootProperty().ConnectSrcObject(chain.back()));
        }
    }
    // Only the pass itself runs on the small stack. 262,144 bytes over 20,000 objects leave about
    // 13 bytes for each, far less than a call frame needs.
    ASSERT_TRUE(qmttest::RunOnSmallStack(256 * 1024, [&] { chain.front()->SetDocument(document); }));
    for (int i : {0, 1, 63, 64, 65, depth / 2, depth - 1}) {
        EXPECT_EQ(chain[static_cast<size_t>(i)]->GetDocument(), document) << i;
    }
}
