/*
 * The tests cover how objects behave in relation to others: naming and prefixes, notifications an
 * animating container can veto, membership of documents, shading implementations and destruction.
 * Most of them build a small graph by passing a parent to Create or by connecting a source to a
 * root property, then check what that connection brings about. Two helper classes defined here put
 * an object under the control of a container, and a test that uses them must register both with
 * its manager first.
 */
#include "../../object/ObjectFixture.h"

#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/processing/VQmtImplementationFilter.h"
#include "scene/shading/VQmtImplementation.h"

// An object animated by another object: its container decides.
class RefusingContainer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(RefusingContainer, VQmtTakeNodeContainer)

public:
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override
    {
        // The base class still handles the notification, but its answer is dropped: refuse alone
        // decides what the caller sees.
        VQmtTakeNodeContainer::PropertyNotify(type, property);
        return !refuse;
    }
    bool refuse = true;

protected:
    RefusingContainer(VQmtSdkManager& manager, const char* name) : VQmtTakeNodeContainer(manager, name) {}
};
QMT_OBJECT_IMPLEMENT(RefusingContainer)

class AnimatedThing : public TestThing
{
    QMT_OBJECT_DECLARE(AnimatedThing, TestThing)

public:
    // While container is null the object counts as not animated; a test assigns the pointer later
    // to switch the veto on. The object does not own the container.
    VQmtTakeNodeContainer* GetTakeNodeContainer() override { return container; }
    VQmtTakeNodeContainer* container = nullptr;

protected:
    AnimatedThing(VQmtSdkManager& manager, const char* name) : TestThing(manager, name) {}
};
QMT_OBJECT_IMPLEMENT(AnimatedThing)

namespace {

TEST_F(ObjectTest, Names)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "ns:Cube");
    EXPECT_STREQ(node->GetNameOnly(), "ns:Cube");
    // The part before the colon counts as a namespace only once it has been set. Until then
    // GetNameOnly returns the whole "ns:Cube", afterwards just "Cube".
    node->SetNameSpace(VString("ns"));
    EXPECT_STREQ(node->GetNameOnly(), "Cube");
    EXPECT_STREQ(node->GetNameWithNameSpacePrefix(), "Model::ns:Cube");
    EXPECT_STREQ(node->GetNameSpacePrefix(), "Model::");
    node->SetName("Sphere");
    EXPECT_STREQ(node->GetName(), "Sphere");
    EXPECT_STREQ(node->GetInitialName(), "ns:Cube");
    // The initial name changes alone: the name in use stays.
    node->SetInitialName("Box");
    EXPECT_STREQ(node->GetInitialName(), "Box");
    EXPECT_STREQ(node->GetName(), "Sphere");

    struct Case
    {
        const char* text;
        const char* stripped;
        const char* removed;
    };
    // StripPrefix cuts after the first double colon, so "A::B::C" leaves "B::C", while
    // RemovePrefix cuts after the last separator and leaves "C". A single colon matters to
    // RemovePrefix only, as "ns:Cube" shows. Text without a separator comes back unchanged from
    // both.
    const Case cases[] = {{"Model::Cube", "Cube", "Cube"},
                          {"A::B::C", "B::C", "C"},
                          {"ns:Cube", "ns:Cube", "Cube"},
                          {"plain", "plain", "plain"}};
    for (const Case& c : cases) {
        // RemovePrefix takes a writable buffer, so it gets a copy instead of the literal. The copy
        // lives until the end of the loop body, which keeps a result pointing into it valid during
        // the comparison.
        std::string copy(c.text);
        EXPECT_STREQ(VQmtObject::StripPrefix(c.text), c.stripped) << c.text;
        EXPECT_STREQ(VQmtObject::RemovePrefix(&copy[0]), c.removed) << c.text;
    }

    // Creation keeps the name as given, prefix included.
    VQmtNode* prefixed = VQmtNode::Create(mManager.get(), "Model::Thing");
    EXPECT_STREQ(prefixed->GetName(), "Model::Thing");
}

TEST_F(ObjectTest, NotificationsPassToTheAnimatingContainer)
{
    // Both class ids must be set before the Create calls below, since creation goes through the
    // registered class. Each registration names the parent class by its id.
    RefusingContainer::ClassId = mManager->Internal_RegisterQmtClass(
        "RefusingContainer", VQmtTakeNodeContainer::ClassId, RefusingContainer::SdkManagerCreate, nullptr, nullptr);
    AnimatedThing::ClassId = mManager->Internal_RegisterQmtClass("AnimatedThing", TestThing::ClassId,
                                                                 AnimatedThing::SdkManagerCreate, nullptr, nullptr);
    RefusingContainer* container = RefusingContainer::Create(mManager.get(), "container");
    AnimatedThing* thing = AnimatedThing::Create(mManager.get(), "thing");
    ASSERT_NE(thing, nullptr);
    // PropertyNotify wants a pointer to the untyped property, so the typed one is copied into a
    // plain handle.
    VQmtProperty visibility = thing->Visibility;

    EXPECT_TRUE(thing->PropertyNotify(VQmtObject::eSetRequest, &visibility));
    thing->container = container;
    // The container refuses from the start, so both the write and the read fail although the
    // property itself is in order. Once refuse is false the same calls succeed, which shows that
    // the answer is asked for each time.
    EXPECT_FALSE(thing->Visibility.Set(0.5));
    double value = 0.0;
    EXPECT_FALSE(thing->Visibility.Get(&value, eQmtDouble));
    container->refuse = false;
    EXPECT_TRUE(thing->Visibility.Set(0.5));
    EXPECT_DOUBLE_EQ(thing->Visibility.Get(), 0.5);
}

// An object joining a document passes it on to the sources of its root and
// of every property it connected, a user property added later included;
// properties without connections of their own are passed over.
TEST_F(ObjectTest, SourcesOnAnyPropertyOfAnObjectFollowItIntoItsDocument)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    VQmtNode* loose = VQmtNode::Create(mManager.get(), "loose");
    VQmtNode* onRoot = VQmtNode::Create(loose, "onRoot");
    VQmtObject* onLookAt = VQmtObject::Create(mManager.get(), "onLookAt");
    ASSERT_TRUE(loose->LookAtProperty.ConnectSrcObject(onLookAt));
    // The user property hangs below the root and Inner below it, so onInner is reached only if the
    // walk also descends into nested properties.
    VQmtProperty user = VQmtProperty::Create(loose, "User", DTDouble, "");
    VQmtProperty inner = VQmtProperty::Create(user, "Inner", DTDouble, "");
    VQmtObject* onInner = VQmtObject::Create(mManager.get(), "onInner");
    ASSERT_TRUE(inner.ConnectSrcObject(onInner));
    loose->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    VQmtObject* apart = VQmtObject::Create(mManager.get(), "apart");
    // None of them has a document yet, so whatever they report after the connection must come from
    // loose joining the scene.
    for (VQmtObject* object : {static_cast<VQmtObject*>(onRoot), onLookAt, onInner, apart})
        ASSERT_EQ(object->GetDocument(), nullptr) << object->GetName();

    ASSERT_TRUE(scene->GetRootProperty().ConnectSrcObject(loose));
    EXPECT_EQ(loose->GetDocument(), scene);
    for (VQmtObject* object : {static_cast<VQmtObject*>(onRoot), onLookAt, onInner})
        EXPECT_EQ(object->GetDocument(), scene) << object->GetName();
    // The object apart was never connected to loose, so it stays outside and shows that only
    // connected sources follow.
    EXPECT_EQ(apart->GetDocument(), nullptr);
}

TEST_F(ObjectTest, ObjectsFollowTheirContainerIntoItsDocument)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    VQmtNode* parent = VQmtNode::Create(scene, "parent");
    EXPECT_EQ(parent->GetDocument(), scene);
    EXPECT_EQ(parent->GetScene(), scene);
    VQmtNode* child = VQmtNode::Create(parent, "child");
    EXPECT_EQ(child->GetDocument(), scene);
    EXPECT_EQ(child->GetRootDocument(), scene);

    VQmtNode* loose = VQmtNode::Create(mManager.get(), "loose");
    VQmtNode* looseChild = VQmtNode::Create(loose, "looseChild");
    // The container has no document of its own, so there is none to pass on to the child.
    EXPECT_EQ(looseChild->GetDocument(), nullptr);
    EXPECT_EQ(looseChild->GetRootDocument(), nullptr);
    EXPECT_EQ(scene->GetRootDocument(), scene);

    // SetDocument never moves an object from one document to another.
    VQmtDocument* other = VQmtDocument::Create(mManager.get(), "other");
    child->SetDocument(other);
    EXPECT_EQ(child->GetDocument(), scene);
    // Null takes the object out of its document, and only then does the next call succeed in
    // placing it in another one.
    child->SetDocument(nullptr);
    EXPECT_EQ(child->GetDocument(), nullptr);
    child->SetDocument(other);
    EXPECT_EQ(child->GetDocument(), other);

    // What hangs below joins with it, unless it belongs to a document.
    VQmtNode* top = VQmtNode::Create(mManager.get(), "top");
    VQmtNode* below = VQmtNode::Create(top, "below");
    VQmtNode* elsewhere = VQmtNode::Create(other, "elsewhere");
    // The object elsewhere already belongs to other when it is connected below top, so joining top
    // to the scene changes below but leaves elsewhere alone.
    top->GetRootProperty().ConnectSrcObject(elsewhere);
    top->SetDocument(scene);
    EXPECT_EQ(below->GetDocument(), scene);
    EXPECT_EQ(elsewhere->GetDocument(), other);
}

TEST_F(ObjectTest, DocumentsNestAndCyclesEndTheClimb)
{
    VQmtDocument* inner = VQmtDocument::Create(mManager.get(), "inner");
    VQmtDocument* outer = VQmtDocument::Create(mManager.get(), "outer");
    outer->GetRootProperty().ConnectSrcObject(inner);
    VQmtObject* member = VQmtObject::Create(inner, "member");
    // GetDocument gives the nearest document, while GetRootDocument climbs on through the
    // documents that contain it: from member to inner and then to outer.
    EXPECT_EQ(member->GetDocument(), inner);
    EXPECT_EQ(member->GetRootDocument(), outer);

    // A malformed cycle of documents must not hang the lookup.
    inner->GetRootProperty().ConnectSrcObject(outer);
    // In a cycle no document is outermost, so the test asks only that the climb ends with some
    // document, not which one.
    EXPECT_NE(member->GetRootDocument(), nullptr);
}

class ApiFilter : public VQmtImplementationFilter
{
public:
    bool Match(const VQmtObject* object) const override
    {
        // Only the first three characters are compared, so "yes1" and "yes2" match and "no" does
        // not. A null object matches nothing.
        return object != nullptr && strncmp(object->GetName(), "yes", 3) == 0;
    }
};

TEST_F(ObjectTest, ShadingImplementations)
{
    TestThing* material = MakeThing("material");
    VQmtImplementation* first = VQmtImplementation::Create(mManager.get(), "yes1");
    VQmtImplementation* second = VQmtImplementation::Create(mManager.get(), "no");
    VQmtImplementation* third = VQmtImplementation::Create(mManager.get(), "yes2");

    // An implementation has to be added to the object before it can be its default, so this call
    // is refused and leaves no default behind.
    EXPECT_FALSE(material->SetDefaultImplementation(first));
    EXPECT_FALSE(material->HasDefaultImplementation());
    for (VQmtImplementation* implementation : {first, second, third}) {
        EXPECT_TRUE(material->AddImplementation(implementation));
    }
    EXPECT_EQ(material->GetImplementationCount(), 3);
    ApiFilter filter;
    EXPECT_EQ(material->GetImplementationCount(&filter), 2);
    // With a filter the index counts matches only: "yes1" is 0 and "yes2" is 1, so index 2 gives
    // null. Without it, index 1 is "no".
    EXPECT_EQ(material->GetImplementation(1, &filter), third);
    EXPECT_EQ(material->GetImplementation(2, &filter), nullptr);
    EXPECT_EQ(material->GetImplementation(1), second);

    EXPECT_TRUE(material->SetDefaultImplementation(second));
    EXPECT_EQ(material->GetDefaultImplementation(), second);
    // Removing the implementation that is the default also clears the default, so it never names
    // one that is no longer attached.
    EXPECT_TRUE(material->RemoveImplementation(second));
    EXPECT_EQ(material->GetDefaultImplementation(), nullptr);

    // A default that is destroyed is forgotten.
    EXPECT_TRUE(material->SetDefaultImplementation(third));
    third->Destroy();
    EXPECT_EQ(material->GetDefaultImplementation(), nullptr);
}

TEST_F(ObjectTest, DestroyTakesDependentsAndLeavesTheRestDisconnected)
{
    VQmtNode* parent = VQmtNode::Create(mManager.get(), "parent");
    VQmtNode* child = VQmtNode::Create(parent, "child");
    VQmtObject* kept = VQmtObject::Create(parent, "kept");
    // With true as the first argument the child node is destroyed along with its parent. The plain
    // object is no node and survives, but its connection to the parent is gone.
    parent->Destroy(true, false);
    EXPECT_EQ(mManager->GetNodeCount(), 0);
    EXPECT_EQ(kept->GetRootProperty().GetDstObjectCount(), 0);
    (void)child;

    VQmtNode* other = VQmtNode::Create(mManager.get(), "other");
    VQmtNode* survivor = VQmtNode::Create(other, "survivor");
    // With false the child outlives its parent: it stays listed in the manager and has no
    // destination object left.
    other->Destroy(false, false);
    ASSERT_EQ(mManager->GetNodeCount(), 1);
    EXPECT_EQ(mManager->GetNode(0), survivor);
    EXPECT_EQ(survivor->GetRootProperty().GetDstObjectCount(), 0);

    // Nodes that are each other's children must not be destroyed twice.
    VQmtNode* a = VQmtNode::Create(mManager.get(), "a");
    VQmtNode* b = VQmtNode::Create(a, "b");
    b->GetRootProperty().ConnectSrcObject(a);
    a->Destroy(true, false);
    // The one node left is survivor from the step above; both nodes of the cycle are gone.
    EXPECT_EQ(mManager->GetNodeCount(), 1);
}

} // namespace
