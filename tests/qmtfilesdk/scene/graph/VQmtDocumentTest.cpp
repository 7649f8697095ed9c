/*
 * Exercises a document as a container: nesting, membership, owned information, content loading,
 * takes, cloning, references, selection and video clips. Documents and their members are created
 * through the fixture's manager, and a test then reads back counts, names and the last recorded
 * error. Many calls work through the members and go on after a failure, so the tests check the
 * state of the members as well as the returned value. Takes belong to the containers in the
 * document, while descriptions and the current take name are kept by the document itself.
 */
#include "DocumentFixture.h"

QMT_OBJECT_IMPLEMENT(DocumentTakeThing)

TEST_F(DocumentTest, PathToRootDocumentAndNesting)
{
    VQmtDocument* root = MakeDocument("R");
    VQmtDocument* inner = MakeDocument("D");
    // A document without a parent has a path of just its own name. Once nested, the names are
    // joined from the outermost inwards with "::".
    EXPECT_EQ(std::string(inner->GetPathToRootDocument()), "D");

    inner->SetDocument(root);
    EXPECT_EQ(inner->GetDocument(), root);
    EXPECT_EQ(std::string(inner->GetPathToRootDocument()), "R::D");
    VArrayTemplate<VQmtDocument*> chain;
    // The array starts with an entry in it, so a result of two shows that it was emptied first.
    // The chain runs from the document outwards, the opposite of the order in the path text.
    chain.Add(root);
    inner->GetDocumentPathToRootDocument(chain, true);
    ASSERT_EQ(chain.GetCount(), 2);
    EXPECT_EQ(chain[0], inner);
    EXPECT_EQ(chain[1], root);

    // A document never goes into itself or below itself.
    root->SetDocument(inner);
    // The first attempt would have closed a loop, as the inner document already sits in this one.
    // The call is ignored and the parent stays null.
    EXPECT_EQ(root->GetDocument(), nullptr);
    root->SetDocument(root);
    EXPECT_EQ(root->GetDocument(), nullptr);

    // Moving a document keeps its members and leaves the old parent.
    TestThing* member = TestThing::Create(inner, "member");
    VQmtDocument* other = MakeDocument("O");
    inner->SetDocument(other);
    EXPECT_EQ(inner->GetDocument(), other);
    EXPECT_FALSE(root->IsMember(inner));
    EXPECT_TRUE(inner->IsMember(member));
    EXPECT_EQ(member->GetDocument(), inner);
    EXPECT_EQ(std::string(inner->GetPathToRootDocument()), "O::D");
}

// Creating an object in a document already makes it a member, so connecting it again returns false
// and the count stays at one. Root members are a separate list behind the "SourceObject" property,
// and an ordinary member joins it only when it is connected there.
TEST_F(DocumentTest, MembersJoinOnceAndRootMembersAreSeparate)
{
    VQmtDocument* document = MakeDocument("doc");
    TestThing* thing = TestThing::Create(document, "thing");
    EXPECT_TRUE(document->IsMember(thing));
    EXPECT_FALSE(document->GetRootProperty().ConnectSrcObject(thing));
    EXPECT_EQ(document->GetMemberCount(), 1);

    VQmtProperty roots = document->FindProperty("SourceObject");
    ASSERT_TRUE(roots.IsValid());
    EXPECT_FALSE(document->IsRootMember(thing));
    EXPECT_TRUE(roots.ConnectSrcObject(thing));
    EXPECT_TRUE(document->IsRootMember(thing));
    EXPECT_EQ(document->GetRootMemberCount(), 1);
    EXPECT_EQ(document->GetRootMember(VQmtCriteria(), 0), thing);
    EXPECT_TRUE(MakeDocument("second")->FindProperty("SourceObject").IsValid());
}

TEST_F(DocumentTest, InformationObjectIsOwned)
{
    VQmtDocument* document = MakeDocument("doc");
    VQmtDocumentInfo* info = document->GetDocumentInfo();
    ASSERT_NE(info, nullptr);
    // The count is taken while the document and its first information object both exist, and the
    // later numbers are measured against it.
    const int objects = mManager->GetObjectCount();

    VQmtDocumentInfo* replacement = VQmtDocumentInfo::Create(mManager.get(), "other");
    document->SetDocumentInfo(replacement);
    EXPECT_EQ(document->GetDocumentInfo(), replacement);
    // The replacement added one object and destroying the old one took one away, so the total is
    // unchanged.
    EXPECT_EQ(mManager->GetObjectCount(), objects); // the first one is gone

    document->Clear();
    EXPECT_EQ(document->GetDocumentInfo(), nullptr);
    // Clear destroys the information object but not the document, which goes with the Destroy call
    // below.
    EXPECT_EQ(mManager->GetObjectCount(), objects - 1);
    document->Destroy();
    EXPECT_EQ(mManager->GetObjectCount(), objects - 2);
}

TEST_F(DocumentTest, ContentWalksTheMembersAndRecordsErrors)
{
    VQmtDocument* document = MakeDocument("doc");
    // With no members there is nothing to do, and the missing peripheral is not recorded as an
    // error.
    EXPECT_EQ(document->LoadContent(), 0);
    EXPECT_EQ(document->GetLastErrorID(), -1);

    TestThing* first = TestThing::Create(document, "first");
    TestThing* second = TestThing::Create(document, "second");
    EXPECT_EQ(document->UnloadContent(), 0);
    EXPECT_EQ(document->GetLastErrorID(), VQmtDocument::eNoPeripheral);
    // Only the error code is recorded here. The last error text stays empty, and the wording has
    // to be looked up by code.
    EXPECT_STREQ(document->GetLastErrorString(), "");
    EXPECT_STREQ(document->GetError().GetErrorString(VQmtDocument::eNoPeripheral),
                 "There is no Off-load peripheral associated to the Document.");

    CountingPeripheral peripheral;
    // The peripheral is set to refuse the second object, so one member can be unloaded and the
    // other cannot.
    peripheral.refused = second;
    document->SetPeripheral(&peripheral);
    // The returned value counts the members whose content changed, not the failures. Unloading
    // gives 1 for the first object, and loading again gives 1 for the same object.
    EXPECT_EQ(document->UnloadContent(), 1);
    EXPECT_EQ(document->GetLastErrorID(), VQmtDocument::eUnloadFailed);
    EXPECT_FALSE(first->ContentIsLoaded());
    EXPECT_TRUE(second->ContentIsLoaded());
    EXPECT_EQ(document->LoadContent(), 1); // the second was loaded already
    EXPECT_TRUE(first->ContentIsLoaded());
    // The peripheral is a local variable and the document outlives it, so it has to be detached
    // before the test returns.
    document->SetPeripheral(nullptr);
}

// A document keeps no takes of its own. With no container the call succeeds, but no take name
// appears and no take becomes current.
TEST_F(DocumentTest, TakesWithoutContainers)
{
    VQmtDocument* document = MakeDocument("doc");
    std::string name("A");
    EXPECT_TRUE(document->CreateTake(&name[0]));
    EXPECT_TRUE(Names(document).empty());
    EXPECT_STREQ(document->GetCurrentTakeName(), "");
}

// Take A already exists in the middle container, so the call reports failure. It must still reach
// the third one: all three end with two takes, and the second has not gained a duplicate.
TEST_F(DocumentTest, CreateTakeAsksEveryContainer)
{
    VQmtDocument* document = MakeDocument("doc");
    DocumentTakeThing* first = MakeTakes(document, "first", {"Default"});
    DocumentTakeThing* second = MakeTakes(document, "second", {"Default", "A"});
    DocumentTakeThing* third = MakeTakes(document, "third", {"Default"});

    std::string name("A");
    EXPECT_FALSE(document->CreateTake(&name[0]));
    EXPECT_EQ(document->GetLastErrorID(), VQmtDocument::eTakeError);
    EXPECT_STREQ(document->GetLastErrorString(), "At least one node, texture or material already has a take called A");
    EXPECT_EQ(first->GetTakeNodeCount(), 2);
    EXPECT_EQ(second->GetTakeNodeCount(), 2);
    EXPECT_EQ(third->GetTakeNodeCount(), 2);
}

// Take names are gathered from the containers, with "Default" listed once although both have it.
// Descriptions are held by the document and accepted only for a take that some container has.
TEST_F(DocumentTest, TakeNamesAndDescriptions)
{
    VQmtDocument* document = MakeDocument("doc");
    MakeTakes(document, "first", {"Default", "A"});
    MakeTakes(document, "second", {"Default", "B"});
    EXPECT_EQ(Names(document), (std::vector<std::string>{"Default", "A", "B"}));
    EXPECT_TRUE(document->FindTakeName(VString("B")));
    EXPECT_FALSE(document->FindTakeName(VString("C")));

    VQmtTakeInfo info;
    info.mName = "B";
    info.mDescription = "first";
    EXPECT_EQ(document->GetTakeInfoCount(), 0);
    EXPECT_TRUE(document->SetTakeInfo(info));
    info.mDescription = "second";
    EXPECT_TRUE(document->SetTakeInfo(info));
    // A description replaced is counted once.
    EXPECT_EQ(document->GetTakeInfoCount(), 1);
    VQmtTakeInfo* stored = document->GetTakeInfo(VString("B"));
    ASSERT_NE(stored, nullptr);
    // The document keeps its own copy, which is why the test can go on changing and reusing the
    // same info object.
    EXPECT_NE(stored, &info);
    EXPECT_EQ(std::string(stored->mDescription), "second");
    // Take A exists but was never given a description, so the result is null, just as for a take
    // that is unknown.
    EXPECT_EQ(document->GetTakeInfo(VString("A")), nullptr);

    info.mName = "C";
    EXPECT_FALSE(document->SetTakeInfo(info));
    EXPECT_EQ(document->GetTakeInfo(VString("C")), nullptr);
    EXPECT_EQ(document->GetTakeInfoCount(), 1);

    // Assignment drops the target's descriptions and keeps its members.
    VQmtDocument* source = MakeDocument("source");
    document->operator=(*source);
    EXPECT_EQ(document->GetTakeInfo(VString("B")), nullptr);
    // The source document has no descriptions, so none are left after the assignment.
    EXPECT_EQ(document->GetTakeInfoCount(), 0);
    EXPECT_EQ(document->GetMemberCount(), 2);
}

// A document with more members than a short connection list holds: each
// take name once, in the order of the first container that has it.
TEST_F(DocumentTest, TakeNamesOfManyContainersComeOnceInFirstSeenOrder)
{
    VQmtDocument* document = MakeDocument("doc");
    const char* const takes[] = {"T3", "T0", "T5", "T1", "T6", "T2", "T4"};
    for (int i = 0; i < 40; ++i) {
        const std::string name = "thing" + std::to_string(i);
        // The first containers add T3 and T3, T0 and T1, T5 and T4, T1 and T5, then T6 and T2.
        // Dropping repeats gives the expected order below, and the other 35 containers add no new
        // name.
        MakeTakes(document, name.c_str(), {"Default", takes[i % 7], takes[(i * 3) % 7]});
    }
    EXPECT_EQ(Names(document), (std::vector<std::string>{"Default", "T3", "T0", "T1", "T5", "T4", "T6", "T2"}));
    EXPECT_TRUE(document->FindTakeName(VString("T4")));
    // Take names are compared with regard to case.
    EXPECT_FALSE(document->FindTakeName(VString("t4")));
}

// Both kinds of clone point to the same peripheral as the original. The reference clone also
// remembers its source and joins the container it was cloned into, while the full clone is made
// here without a container.
TEST_F(DocumentTest, ClonesKeepThePeripheral)
{
    VQmtDocument* document = MakeDocument("doc");
    CountingPeripheral peripheral;
    document->SetPeripheral(&peripheral);
    VQmtDocument* container = MakeDocument("container");

    VQmtDocument* reference = document->TypedClone(container, VQmtObject::eReferenceClone);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetPeripheral(), &peripheral);
    EXPECT_EQ(reference->GetReferenceTo(), document);
    EXPECT_TRUE(container->IsMember(reference));

    VQmtDocument* full = document->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetPeripheral(), &peripheral);
    EXPECT_STREQ(full->GetName(), "doc");
    // The value 7 is no clone type, and the call answers with null instead of falling back to one
    // of the others.
    EXPECT_EQ(document->Clone(nullptr, static_cast<VQmtObject::ECloneType>(7)), nullptr);
    // All three documents point to the local peripheral, so all three have to let go of it before
    // it goes out of scope.
    document->SetPeripheral(nullptr);
    reference->SetPeripheral(nullptr);
    full->SetPeripheral(nullptr);
}

// A reference here is a reference clone in one document whose source lies in another. The clone
// sits in a document nested in the scene, so the searches that start from the scene have to look
// below its direct members.
TEST_F(DocumentTest, ReferencesBetweenDocuments)
{
    VQmtDocument* library = MakeDocument("library");
    VQmtDocument* scene = MakeDocument("scene");
    VQmtDocument* sub = MakeDocument("sub");
    sub->SetDocument(scene);
    TestThing* source = TestThing::Create(library, "source");
    TestThing* other = TestThing::Create(library, "other");
    TestThing* local = TestThing::Create(scene, "local");

    VQmtObject* clone = source->Clone(sub, VQmtObject::eReferenceClone);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetDocument(), sub);
    // Cloned within its own document, so the library also refers to itself.
    VQmtObject* sameDoc = other->Clone(library, VQmtObject::eReferenceClone);
    ASSERT_NE(sameDoc, nullptr);

    VArrayTemplate<VQmtObject*> objects;
    // An unrelated object is put in first, to show that the search replaces the content of the
    // array instead of adding to it.
    objects.Add(local);
    EXPECT_EQ(scene->GetReferencedObjects(library, objects), 1);
    EXPECT_EQ(objects[0], source);
    EXPECT_EQ(scene->GetReferencedObjects(nullptr, objects), 0);

    EXPECT_EQ(library->GetReferencingObjects(scene, objects), 1);
    EXPECT_EQ(objects[0], clone);

    VArrayTemplate<VQmtDocument*> documents;
    EXPECT_EQ(scene->GetReferencedDocuments(documents), 1);
    EXPECT_EQ(documents[0], library);
    EXPECT_EQ(library->GetReferencedDocuments(documents), 1); // itself, through sameDoc
    EXPECT_EQ(documents[0], library);

    // The result names the documents that directly hold the clones. That gives the nested document
    // and the library itself, but not the scene around the nested one.
    EXPECT_EQ(library->GetReferencingDocuments(documents), 2);
    EXPECT_NE(documents.Find(sub), -1);
    EXPECT_NE(documents.Find(library), -1);
}

TEST_F(DocumentTest, SelectionOfMembers)
{
    VQmtDocument* document = MakeDocument("D");
    document->SetSelectedAll(true); // no member: nothing happens
    // Two members and one object that belongs to the manager alone, to show that selecting all
    // stays within the document.
    VQmtObject* a = VQmtObject::Create(document, "a");
    VQmtObject* b = VQmtObject::Create(document, "b");
    VQmtObject* outside = VQmtObject::Create(mManager.get(), "outside");
    ASSERT_TRUE(document->IsMember(a));
    document->SetSelectedAll(true);
    EXPECT_TRUE(document->GetSelected(a));
    EXPECT_TRUE(document->GetSelected(b));
    EXPECT_FALSE(document->GetSelected(outside));
    document->SetSelected(a, false);
    // Read from the object itself: selecting through the document changes the member's own flag.
    EXPECT_FALSE(a->GetSelected());
    // A null object counts as not selected, and setting its selection does nothing.
    EXPECT_FALSE(document->GetSelected(nullptr));
    document->SetSelected(nullptr, true);
}

// A clip is named after the texture's media name if one is set, as with "StoneClip", and otherwise
// after the texture, as with "wood". Both file names are copied to the clip, and a texture without
// a file name gets none.
TEST_F(DocumentTest, ConnectVideosGivesEachTextureOneClip)
{
    VQmtDocument* document = MakeDocument("D");
    VQmtTexture* named = VQmtTexture::Create(document, "wood");
    named->SetFileName("/maps/wood.png");
    named->SetRelativeFileName("maps/wood.png");
    VQmtTexture* media = VQmtTexture::Create(document, "stone");
    media->SetFileName("/maps/stone.png");
    media->SetMediaName("StoneClip");
    VQmtTexture* bare = VQmtTexture::Create(document, "bare");

    document->ConnectVideos();
    // The second call must find the clips made by the first. Without that check each texture would
    // end up with two.
    document->ConnectVideos();

    ASSERT_EQ(named->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 1);
    VQmtVideo* video = static_cast<VQmtVideo*>(named->GetRootProperty().GetSrcObject(VQmtVideo::ClassId, 0));
    EXPECT_STREQ(video->GetName(), "wood");
    EXPECT_STREQ(video->GetFileName(), "/maps/wood.png");
    EXPECT_STREQ(video->GetRelativeFileName(), "maps/wood.png");

    ASSERT_EQ(media->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 1);
    EXPECT_STREQ(media->GetRootProperty().GetSrcObject(VQmtVideo::ClassId, 0)->GetName(), "StoneClip");
    EXPECT_EQ(bare->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
}

TEST_F(DocumentTest, ConnectVideosGivesLightGobosAClip)
{
    VQmtDocument* document = MakeDocument("D");
    VQmtNode* lamp = VQmtNode::Create(document, "lamp");
    VQmtLight* light = VQmtLight::Create(mManager.get(), "light");
    lamp->SetNodeAttribute(light);
    VQmtNode* plain = VQmtNode::Create(document, "plain");
    // This light has no "FileName" property, so its node must not get a clip.
    plain->SetNodeAttribute(VQmtLight::Create(mManager.get(), "dark"));

    VQmtProperty gobo = VQmtProperty::Create(light, "FileName", DTString, "");
    ASSERT_TRUE(gobo.IsValid());
    VString path("/gobos/star.tif");
    ASSERT_TRUE(gobo.Set(&path, eQmtString));

    document->ConnectVideos();
    document->ConnectVideos();
    // The clip is connected to the node that carries the light, not to the light. It is named
    // after the last part of the path, "star.tif", and its relative file name stays empty.
    ASSERT_EQ(lamp->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 1);
    VQmtVideo* video = static_cast<VQmtVideo*>(lamp->GetRootProperty().GetSrcObject(VQmtVideo::ClassId, 0));
    EXPECT_STREQ(video->GetName(), "star.tif");
    EXPECT_STREQ(video->GetFileName(), "/gobos/star.tif");
    EXPECT_STREQ(video->GetRelativeFileName(), "");
    EXPECT_EQ(plain->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId), 0);
}

// A container without the take fails the switch but does not stop it: the
// containers after it switch too. A take that only the last container has
// is found.
TEST_F(DocumentTest, SwitchingTakesGoesOnPastAContainerWithoutTheTake)
{
    // The first container lacks take A, while the second and third have it. The failure therefore
    // comes first, and a loop that stopped there would leave the other two on their old take.
    VQmtDocument* document = MakeDocument("doc");
    VQmtGenericNode* first = VQmtGenericNode::Create(document, "first");
    VQmtGenericNode* second = VQmtGenericNode::Create(document, "second");
    VQmtGenericNode* third = VQmtGenericNode::Create(document, "third");
    char a[] = "A";
    char b[] = "B";
    ASSERT_NE(second->CreateTakeNode(a), nullptr);
    // Take B exists in the last container alone, so a search that looked only at the first ones
    // would miss it.
    ASSERT_NE(third->CreateTakeNode(b), nullptr);
    ASSERT_NE(third->CreateTakeNode(a), nullptr);
    EXPECT_TRUE(document->FindTakeName(VString("B")));
    EXPECT_FALSE(document->FindTakeName(VString("")));

    EXPECT_FALSE(document->SetCurrentTake(a));
    EXPECT_STREQ(document->GetLastErrorString(), "Not all nodes have a take node called A");
    // A container without the take keeps the one it had.
    EXPECT_STREQ(first->GetCurrentTakeNodeName(), "Default");
    EXPECT_STREQ(second->GetCurrentTakeNodeName(), "A");
    EXPECT_STREQ(third->GetCurrentTakeNodeName(), "A");
}

// Covers removing and switching on an empty document and on one whose containers differ. Both
// calls work on as many containers as they can and report failure if one lacks the take.
TEST_F(DocumentTest, RemoveAndSwitchTakesOnEveryContainer)
{
    VQmtDocument* empty = MakeDocument("empty");
    char a[] = "A";
    EXPECT_TRUE(empty->RemoveTake(a));
    EXPECT_TRUE(empty->SetCurrentTake(a));
    // With no container to disagree, the switch succeeds and the document records the name.
    EXPECT_STREQ(empty->GetCurrentTakeName(), "A");

    VQmtDocument* document = MakeDocument("D");
    VQmtGenericNode* first = VQmtGenericNode::Create(document, "first");
    VQmtGenericNode* second = VQmtGenericNode::Create(document, "second");
    ASSERT_NE(first->CreateTakeNode(a), nullptr);

    // The second container lacks take A: the call fails, the first switches.
    EXPECT_FALSE(document->SetCurrentTake(a));
    // The document records the new take name even though the call returned false, so the returned
    // value alone does not tell which take is current.
    EXPECT_STREQ(document->GetCurrentTakeName(), "A");
    EXPECT_STREQ(document->GetLastErrorString(), "Not all nodes have a take node called A");
    EXPECT_STREQ(first->GetCurrentTakeNodeName(), "A");

    EXPECT_FALSE(document->RemoveTake(a));
    EXPECT_EQ(document->GetLastErrorID(), VQmtDocument::eTakeError);
    EXPECT_STREQ(document->GetLastErrorString(), "Not all nodes, textures, materials and shaders have a take called A");
    // The failed call has still removed the take from the first container, which leaves it with
    // one.
    EXPECT_EQ(first->GetTakeNodeCount(), 1);

    // This succeeds because the removal above left no container with take A. If one still had it,
    // the call would report an error.
    ASSERT_TRUE(document->CreateTake(a));
    EXPECT_TRUE(document->SetCurrentTake(a));
    EXPECT_STREQ(second->GetCurrentTakeNodeName(), "A");
    EXPECT_TRUE(document->RemoveTake(a));
    // Back to a single take, after the second container had gained A as its second one.
    EXPECT_EQ(second->GetTakeNodeCount(), 1);
}
