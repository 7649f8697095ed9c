/*
 * Builds small node trees, changes them through the curve node interface and reads the result back
 * from the same nodes and their relatives. Most tests start from the transform tree or from one
 * vector node, owned by a NodePtr, and borrow raw pointers to the children and curves inside it.
 * Destroying a child also unlinks it from its parent, so a test destroys by hand just the nodes
 * and curves it has taken out of a tree. Callback tests pass a Recorder as the callback data and
 * compare the call order it collected.
 */
#include "CurveNodeTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cntest;

namespace {
// A transform tree: Transform / Lcl Translation, Lcl Rotation, Lcl Scaling,
// each with X, Y, Z curves.
VFCurveNode* TransformTree()
{
    VFCurveNode* transform = VFCurveNodeCreate("Transform", static_cast<VDataType*>(nullptr));
    // The order of the three Add calls matters: the tests reach translation, rotation and scaling
    // as Get(0), Get(1) and Get(2), and compare search results with those positions.
    transform->Add(Vector("Lcl Translation", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    transform->Add(Vector("Lcl Rotation", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 4, 5, 6));
    transform->Add(Vector("Lcl Scaling", VDataTypeLclScaling::DataType, VFCL_MULT, 7, 8, 9));
    return transform;
}

// Serves as the data pointer of the callbacks. The calls keep the order in which the callbacks
// ran, while lastKinds is overwritten by each call and so holds the event mask of the latest one.
struct Recorder
{
    std::vector<std::string> calls;
    unsigned int lastKinds = 0;
};

// The data pointer is cast without a check, so it must be the Recorder that was given to
// CallbackRegister.
void CallbackA(VFCurveNode*, VFCurveNodeEvent* event, void* data)
{
    static_cast<Recorder*>(data)->calls.push_back("A");
    static_cast<Recorder*>(data)->lastKinds = event->mEventType;
}

// Differs from CallbackA in the letter it records, which is what makes the order of two callbacks
// on one node readable.
void CallbackB(VFCurveNode*, VFCurveNodeEvent* event, void* data)
{
    static_cast<Recorder*>(data)->calls.push_back("B");
    static_cast<Recorder*>(data)->lastKinds = event->mEventType;
}
} // namespace

// Pins the state of a fresh node, then what the setters accept and how the creation overloads fill
// in the names and the type.
TEST(VFCurveNode, NewNodeState)
{
    NodePtr node(VFCurveNodeCreate("Visibility", VDataTypeVisibility::DataType));
    EXPECT_EQ(node->GetFlags(), 0x60u);
    EXPECT_EQ(node->GetVisibility(), 0);
    EXPECT_TRUE(node->IsExpended());
    EXPECT_TRUE(node->IsMultiLayer());
    // Without a user name of its own, the node reports its name as the time warp name. A node of
    // the time warp type is the exception and reports an empty one, as checked further down.
    EXPECT_STREQ(node->GetTimeWarpName(), "Visibility");
    EXPECT_STREQ(node->GetTypeName(), "Visibility");
    EXPECT_EQ(node->ObjectLayerGet(), node.get());
    // Plus infinity is the time that stands for having no candidate.
    EXPECT_EQ(node->GetCandidateTotalTime(), VTime(VTime::kPlusInfinity));

    // A curve alone does not make the node editable; it has to be visible as well, so the same
    // check turns true after SetVisibility.
    node->FCurveSet(VFCurveCreate(), true);
    EXPECT_FALSE(node->IsEditable());
    node->SetVisibility(true);
    EXPECT_TRUE(node->IsEditable());
    EXPECT_EQ(node->GetVisibility(), 1);

    // The value 1 is not taken over and the getter still gives 0, whereas 0x10 is stored as it is.
    node->SetTakeType(1);
    EXPECT_EQ(node->GetTakeType(), 0);
    node->SetTakeType(0x10);
    EXPECT_EQ(node->GetTakeType(), 0x10);
    node->SetContainerType(0x08);
    EXPECT_EQ(node->GetContainerType(), 0x08);

    NodePtr warp(VFCurveNodeCreate("Warp", VDataTypeTimeWarp::DataType));
    EXPECT_STREQ(warp->GetTimeWarpName(), "");
    NodePtr untyped(VFCurveNodeCreate("A", static_cast<VDataType*>(nullptr)));
    EXPECT_STREQ(untyped->GetTypeName(), "");
    // This form takes the user name and then the name of a data type, which is looked up. A name
    // that is not found still gives a node, with a null type.
    NodePtr byName(VFCurveNodeCreate("C", "user", "Color"));
    EXPECT_EQ(byName->GetDataType(), VDataTypeColor::DataType);
    EXPECT_STREQ(byName->GetTimeWarpName(), "user");
    NodePtr unknown(VFCurveNodeCreate("C", "user", "NoSuchType"));
    EXPECT_EQ(unknown->GetDataType(), nullptr);
}

// The data type decides both the children and the layer type: a type with one component stays a
// single node, a compound one gets a child for each component.
TEST(VFCurveNode, TreeFromDataType)
{
    NodePtr single(FCurveNodeCreateFromDataType(VDataTypeIntensity::DataType, "Intensity"));
    EXPECT_EQ(single->GetCount(), 0);
    EXPECT_EQ(single->GetLayerType(), VFCL_ADD);

    NodePtr quaternion(FCurveNodeCreateFromDataType(VDataTypeQuaternion::DataType, "Q"));
    ASSERT_EQ(quaternion->GetCount(), 4);
    // The fourth quaternion component is named with a single space, not with an empty string or a
    // W.
    const char* names[] = {"X", "Y", "Z", " "};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(quaternion->Get(i)->GetName(), names[i]);

    // The layer type follows the data type too: Euler XYZ for a rotation and multiply for a
    // scaling, where the intensity above got add.
    NodePtr rotation(FCurveNodeCreateFromDataType(VDataTypeLclRotation::DataType, "R"));
    EXPECT_EQ(rotation->GetLayerType(), VFCL_EULER_XYZ);
    NodePtr scaling(FCurveNodeCreateFromDataType(VDataTypeScalingUV::DataType, "S"));
    EXPECT_EQ(scaling->GetLayerType(), VFCL_MULT);

    NodePtr matrix(FCurveNodeCreateFromDataType(VDataTypeMatrix::DataType, "M"));
    // The sixteen components are direct children in one flat list, not four rows of four.
    ASSERT_EQ(matrix->GetCount(), 16);
    EXPECT_STREQ(matrix->Get(15)->GetName(), " ");
}

// The paths are writable arrays, so a search that cut the text at a slash and did not put it back
// would be seen in the comparison afterwards.
TEST(VFCurveNode, PathSearchLeavesThePathUnchanged)
{
    NodePtr transform(TransformTree());
    char path[] = "T/X";
    // T is the short name of the translation node, so T/X leads to child 0 of child 0.
    VFCurveNode* x = transform->FindRecursive(path);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x, transform->Get(0)->Get(0));
    EXPECT_STREQ(path, "T/X");

    // The first segment matches and the second does not, which takes the search out through its
    // failing path; the text has to be whole there as well.
    char missing[] = "T/W";
    EXPECT_EQ(transform->FindRecursive(missing), nullptr);
    EXPECT_STREQ(missing, "T/W");

    EXPECT_EQ(transform->FindRecursive("lcl rotation/y"), transform->Get(1)->Get(1));
    // "t" is not the short name of a translation: only the exact letter is.
    EXPECT_EQ(transform->FindRecursive("t"), nullptr);
    // A segment that a child does not match is searched below it.
    EXPECT_EQ(transform->FindRecursive("Z"), transform->Get(0)->Get(2));
    // This overload looks for a data type instead of a path. No node of the tree has the colour
    // type, so the second search gives null.
    EXPECT_EQ(transform->FindRecursive(VDataTypeLclScaling::DataType), transform->Get(2));
    EXPECT_EQ(transform->FindRecursive(VDataTypeColor::DataType), nullptr);
}

// A segment names a whole child name in any case: a name it begins, or one
// that begins with it, is not a match; empty segments match no child.
TEST(VFCurveNode, PathSegmentsMatchWholeNamesInAnyCase)
{
    NodePtr transform(TransformTree());
    VFCurveNode* translation = transform->Get(0);
    VFCurveNode* scaling = transform->Get(2);
    struct Row
    {
        const char* path;
        VFCurveNode* found;
    };
    // The first four rows find a node by full name or short letter. The others miss by a prefix,
    // an extra character or an empty segment: T/ fails although T alone would match, and TS is one
    // name, not two short letters in a row.
    const Row rows[] = {
        {"LCL SCALING/z", scaling->Get(2)},
        {"lCl sCaLiNg", scaling},
        {"Lcl Translation/X", translation->Get(0)},
        {"S/Y", scaling->Get(1)},
        {"Lcl", nullptr},
        {"Lcl Scaling2", nullptr},
        {"Lcl Scalin", nullptr},
        {"Lcl Scaling/XY", nullptr},
        {"", nullptr},
        {"/X", nullptr},
        {"T/", nullptr},
        {"T//X", nullptr},
        {"TS", nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(transform->FindRecursive(row.path), row.found) << row.path;
}

TEST(VFCurveNode, ChildrenAndParents)
{
    // Plain Add makes the root the parent of the new child, in contrast to SortedAdd below.
    NodePtr root(VFCurveNodeCreate("Root", static_cast<VDataType*>(nullptr)));
    root->Add(VFCurveNodeCreate("A", static_cast<VDataType*>(nullptr)));
    root->Add(VFCurveNodeCreate("C", static_cast<VDataType*>(nullptr)));
    EXPECT_EQ(root->Get(0)->GetParent(), root.get());

    VFCurveNode* b = VFCurveNodeCreate("b", static_cast<VDataType*>(nullptr));
    // The sort ignores case: b goes between A and C, at index 1. In byte order it would come after
    // C, at index 2.
    EXPECT_EQ(root->SortedAdd(b), 1);
    // SortedAdd lists the node without becoming its parent. The test therefore removes it from the
    // list and destroys it itself.
    EXPECT_EQ(b->GetParent(), nullptr);
    root->Remove(1);
    b->Destroy();
    VFCurveNode* c = VFCurveNodeCreate("c", static_cast<VDataType*>(nullptr));
    // For a name equal to an existing one apart from case, the new node goes in front: c takes
    // index 1 and C moves to 2.
    EXPECT_EQ(root->SortedAdd(c), 1);
    root->Remove(1);
    c->Destroy();

    // Find ignores case as well and gives the index, or -1 when no child has the name.
    EXPECT_EQ(root->Find("a"), 0);
    EXPECT_EQ(root->Find("Q"), -1);
    // Two children are left, so index 2 is the first one past the end. An index out of range on
    // either side gives null.
    EXPECT_EQ(root->Get(2), nullptr);
    EXPECT_EQ(root->Get(-1), nullptr);

    // Deleting a node that is not a child still destroys it (checked by the
    // leak detection of the sanitiser build).
    root->Delete(VFCurveNodeCreate("Loose", static_cast<VDataType*>(nullptr)));
    EXPECT_EQ(root->GetCount(), 2);

    // Destroying a child takes it out of its parent's list.
    root->Get(0)->Destroy();
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_STREQ(root->Get(0)->GetName(), "C");

    // With true, the child that is made gets a curve at once.
    VFCurveNode* made = root->FindOrCreate("New", true);
    EXPECT_NE(made->FCurveGet(), nullptr);
    // The lookup ignores case, so the existing child comes back and no second one is added.
    EXPECT_EQ(root->FindOrCreate("new", false), made);
    EXPECT_TRUE(root->IsChild(made, false));
}

// One child is listed by two nodes: its owner, which is its parent, and a container that goes away
// first.
TEST(VFCurveNode, ContainerKeepsItsChildrenAlive)
{
    NodePtr owner(VFCurveNodeCreate("Owner", static_cast<VDataType*>(nullptr)));
    VFCurveNode* child = owner->FindOrCreate("Child", true);
    {
        NodePtr container(VFCurveNodeCreate("Container", static_cast<VDataType*>(nullptr)));
        // The container type is set before the child is added, so that the Add leaves the child's
        // parent as it was.
        container->SetContainerType(0x08);
        container->Add(child);
        EXPECT_EQ(child->GetParent(), owner.get());
    }
    // The container was destroyed at the end of the block. Had it destroyed the child too, the
    // child would have left the owner's list and Get(0) would no longer return it.
    EXPECT_EQ(owner->Get(0), child);
}

// Covers who owns a curve after FCurveSet, and what CreateFCurve does on a compound node.
TEST(VFCurveNode, CurveSetAndCreate)
{
    NodePtr node(TransformTree());
    Recorder recorder;
    VFCurveNode* x = node->Get(0)->Get(0);
    x->CallbackRegister(CallbackA, &recorder);
    VFCurve* curve = x->FCurveGet();
    // Setting the curve the node already has does nothing: no event is sent, null is returned and
    // the curve survives, even though true is passed.
    EXPECT_EQ(x->FCurveSet(curve, true), nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(x->FCurveGet(), curve);

    VFCurve* replacement = VFCurveCreate();
    // With false, the node hands the old curve back instead of destroying it, so the caller must
    // destroy it.
    VFCurve* old = x->FCurveSet(replacement, false);
    EXPECT_EQ(old, curve);
    EXPECT_EQ(recorder.lastKinds, kVFCURVENODEEVENT_FCURVE);
    old->Destroy();
    // The recorder is declared after the node and dies before it, so the callback is removed while
    // its data pointer is still valid.
    x->CallbackUnregister(CallbackA, &recorder);

    NodePtr empty(FCurveNodeCreateFromDataType(VDataTypeColor::DataType, "Color"));
    EXPECT_FALSE(empty->FCurveCreated());
    // The curves are made on the three colour children. The node itself still has none, yet it
    // counts as created and reports a curve count of 3.
    empty->CreateFCurve();
    EXPECT_TRUE(empty->FCurveCreated());
    EXPECT_EQ(empty->FCurveGet(), nullptr);
    EXPECT_EQ(empty->GetCurveCount(), 3);
    EXPECT_EQ(empty->GetColor()[0], 0.0f);
}

// Callbacks run in one order when an event is delivered at once and in the opposite order when it
// was held back.
TEST(VFCurveNode, CallbackOrder)
{
    NodePtr node(VFCurveNodeCreate("N", static_cast<VDataType*>(nullptr)));
    // Nobody is registered yet, so this event does not advance the update id.
    node->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    EXPECT_EQ(node->GetNodeUpdateId(), 0);

    Recorder recorder;
    node->CallbackRegister(CallbackA, &recorder);
    node->CallbackRegister(CallbackB, &recorder);
    node->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    // Immediate delivery runs the callback registered last first. The id goes up by one for the
    // event, not by one for each callback.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(node->GetNodeUpdateId(), 1);

    recorder.calls.clear();
    // While callbacks are disabled, events are gathered. Enabling them again delivers one combined
    // event, with both kinds in its mask, in the order of registration.
    node->CallbackEnable(false);
    node->CallbackAddEvent(kVFCURVENODEEVENT_VISIBILITY);
    node->CallbackAddEvent(kVFCURVENODEEVENT_TIMEWARP);
    EXPECT_TRUE(recorder.calls.empty());
    node->CallbackEnable(true);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(recorder.lastKinds, kVFCURVENODEEVENT_VISIBILITY | kVFCURVENODEEVENT_TIMEWARP);

    node->CallbackUnregister(CallbackA, &recorder);
    node->CallbackUnregister(CallbackB, &recorder);
    // Removing a callback that is no longer registered must do no harm.
    node->CallbackUnregister(CallbackB, &recorder);
    recorder.calls.clear();
    node->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    EXPECT_TRUE(recorder.calls.empty());
}

// The curves are collected by child, translation first, then rotation, then scaling, with X, Y and
// Z in each.
TEST(VFCurveNode, TransformCurves)
{
    NodePtr transform(TransformTree());
    VFCurve* t[3] = {};
    VFCurve* r[3] = {};
    VFCurve* s[3] = {};
    ASSERT_TRUE(transform->GetTransformCurves(t, r, s));
    EXPECT_EQ(r[1], transform->Get(1)->Get(1)->FCurveGet());
    EXPECT_EQ(s[2], transform->Get(2)->Get(2)->FCurveGet());

    // Without the Z child of the rotation the call fails part of the way: translation is complete,
    // rotation has Y but no Z, and scaling is not reached. A caller that gets false can thus find
    // some of its arrays filled.
    transform->Get(1)->Delete(2);
    VFCurve* t2[3] = {};
    VFCurve* r2[3] = {};
    VFCurve* s2[3] = {};
    EXPECT_FALSE(transform->GetTransformCurves(t2, r2, s2));
    EXPECT_NE(t2[2], nullptr);
    EXPECT_NE(r2[1], nullptr);
    EXPECT_EQ(r2[2], nullptr);
    EXPECT_EQ(s2[0], nullptr);
}

TEST(VFCurveNode, CloneIsDeepAndTemplatesShareNames)
{
    NodePtr transform(TransformTree());
    // A key on the X curve of the translation gives the deep copy something to carry over.
    transform->Get(0)->Get(0)->FCurveGet()->KeyAppendFast(Seconds(1), 5.0f);
    transform->SetVisibility(true);

    // A plain clone duplicates the children, the curves with their keys, and the visibility, and
    // gets a name record of its own. Its object layer must be the copy itself, not the source.
    NodePtr copy(transform->Clone(false));
    ASSERT_EQ(copy->GetCount(), 3);
    VFCurve* copied = copy->Get(0)->Get(0)->FCurveGet();
    ASSERT_NE(copied, transform->Get(0)->Get(0)->FCurveGet());
    EXPECT_EQ(copied->KeyGetCount(), 1);
    EXPECT_EQ(copy->GetVisibility(), 1);
    EXPECT_EQ(copy->ObjectLayerGet(), copy.get());
    EXPECT_EQ(copy->Get(0)->GetNameInfo() == transform->Get(0)->GetNameInfo(), false);

    // A template clone points back to its source and shares the source's name record, but it does
    // not take the visibility: the source has 1, the copy 0.
    NodePtr templated(transform->Clone(true));
    EXPECT_EQ(templated->GetNameInfo(), transform->GetNameInfo());
    EXPECT_EQ(templated->TemplateGet(), transform.get());
    EXPECT_EQ(templated->GetVisibility(), 0);
    // The shared name record follows renames of the template.
    transform->SetTimeWarpName("Renamed");
    EXPECT_STREQ(templated->GetTimeWarpName(), "Renamed");
    // The name record is counted by reference, so it outlives the template and the copy can still
    // read its name.
    transform.reset();
    EXPECT_STREQ(templated->GetName(), "Transform");

    NodePtr other(VFCurveNodeCreate("Other", static_cast<VDataType*>(nullptr)));
    NodePtr follower(VFCurveNodeCreate("Follower", static_cast<VDataType*>(nullptr)));
    // The follower gives up its own name record for that of the other node, which brings the count
    // of that record to 2.
    follower->TemplateSet(other.get());
    EXPECT_STREQ(follower->GetName(), "Other");
    EXPECT_EQ(other->GetNameInfo()->mReferenceCount, 2);
}

// Nodes of the names every take and transform has share one name record
// until one of them is renamed or shares its record with a template copy;
// then it owns its names, and copies follow its renames as before. Names
// given in a caller's buffer stay when the buffer changes.
TEST(VFCurveNode, NamesEveryTransformHasStaySeparateUntilShared)
{
    struct Case
    {
        const char* name;
        VDataType* type;
    };
    // The rows mix untyped and typed nodes, pair the name T with two different types, and end with
    // a name that is neither a transform part nor an axis.
    const Case cases[] = {{"X", nullptr},
                          {"Defaults", nullptr},
                          {"Transform", nullptr},
                          {"T", VDataTypeLclTranslation::DataType},
                          {"R", VDataTypeLclRotation::DataType},
                          {"S", VDataTypeLclScaling::DataType},
                          {"T", VDataTypeLclRotation::DataType},
                          {"Hip", nullptr}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + (c.type != nullptr ? " typed" : "");
        // The longest name, Transform, needs 10 bytes with its terminator, so 16 are enough.
        char buffer[16];
        std::strcpy(buffer, c.name);
        NodePtr a(VFCurveNodeCreate(buffer, c.type));
        NodePtr b(VFCurveNodeCreate(buffer, c.type));
        NodePtr follower(VFCurveNodeCreate(buffer, c.type));
        // The buffer is overwritten before the first name is read, so a node that had kept the
        // pointer would now report the new text.
        std::strcpy(buffer, "changed");
        EXPECT_STREQ(a->GetName(), c.name) << what;
        EXPECT_STREQ(b->GetTimeWarpName(), c.name) << what;
        EXPECT_EQ(b->GetDataType(), c.type) << what;

        // A rename touches the renamed node alone.
        a->SetTimeWarpName("user");
        EXPECT_STREQ(a->GetTimeWarpName(), "user") << what;
        EXPECT_STREQ(a->GetName(), c.name) << what;
        EXPECT_STREQ(b->GetTimeWarpName(), c.name) << what;
        EXPECT_STREQ(follower->GetTimeWarpName(), c.name) << what;

        // Copies and followers share the template's record and its renames.
        NodePtr copy(b->Clone(true));
        follower->TemplateSet(b.get());
        EXPECT_EQ(copy->GetNameInfo(), b->GetNameInfo()) << what;
        EXPECT_EQ(follower->GetNameInfo(), b->GetNameInfo()) << what;
        // The three references are those of b, its copy and the follower.
        EXPECT_EQ(b->GetNameInfo()->mReferenceCount, 3) << what;
        b->SetTimeWarpName("warp");
        EXPECT_STREQ(copy->GetTimeWarpName(), "warp") << what;
        EXPECT_STREQ(follower->GetTimeWarpName(), "warp") << what;
        EXPECT_STREQ(a->GetTimeWarpName(), "user") << what;
        // Two of the three holders go away, the template among them. The copy must keep the record
        // alive as its single owner.
        b.reset();
        follower.reset();
        EXPECT_STREQ(copy->GetName(), c.name) << what;
        EXPECT_EQ(copy->GetNameInfo()->mReferenceCount, 1) << what;

        // A fresh node of the name is not touched by any of it.
        NodePtr fresh(VFCurveNodeCreate(c.name, c.type));
        EXPECT_STREQ(fresh->GetTimeWarpName(), c.name) << what;
        // The count of 1 shows that the new node has not joined the record the copy still holds.
        EXPECT_EQ(fresh->GetNameInfo()->mReferenceCount, 1) << what;
    }
}

// The name and the user name share one buffer; each must read back intact
// whether they are the same text or not, short or long, and through every
// change of either (including texts taken from the record itself).
TEST(VFCurveNode, NameRecordKeepsBothNamesThroughChanges)
{
    // Lengths of 70 and 90 make the shared buffer hold far more than the short names do, and being
    // different they show whether one text runs into the other.
    const std::string longName(70, 'n');
    const std::string longUser(90, 'u');
    struct Case
    {
        const char* name;
        const char* user;
    };
    const Case cases[] = {{"X", "X"},
                          {"T", "user"},
                          {"", ""},
                          {"", "user"},
                          {"name", ""},
                          {nullptr, nullptr},
                          {longName.c_str(), longName.c_str()},
                          {longName.c_str(), longUser.c_str()},
                          {"X", longUser.c_str()}};
    for (const Case& c : cases) {
        // The record is built directly, without a node. Null names are accepted and read back as
        // empty strings.
        VFCurveNode::NameInfo info(c.name, c.user, nullptr);
        const std::string name = c.name != nullptr ? c.name : "";
        const std::string user = c.user != nullptr ? c.user : "";
        EXPECT_EQ(info.GetName(), name);
        EXPECT_EQ(info.GetUserName(), user);
        EXPECT_EQ(info.mReferenceCount, 1);

        // The argument points into the buffer that this call rewrites, so the text has to be
        // secured before the old contents are lost.
        info.SetUserName(info.GetName());
        EXPECT_EQ(info.GetName(), name);
        EXPECT_EQ(info.GetUserName(), name);
        info.SetUserName(longUser.c_str());
        EXPECT_EQ(info.GetName(), name);
        EXPECT_EQ(info.GetUserName(), longUser);
        // Null clears the user name and leaves the name alone.
        info.SetUserName(nullptr);
        EXPECT_EQ(info.GetName(), name);
        EXPECT_STREQ(info.GetUserName(), "");
        info.SetUserName("w");
        // The same hazard the other way round: the new name is read from the user name in the same
        // buffer.
        info.SetName(info.GetUserName());
        EXPECT_STREQ(info.GetName(), "w");
        EXPECT_STREQ(info.GetUserName(), "w");
        // Both texts are w at this point, and clearing the name empties the user name with it.
        info.SetName(nullptr);
        EXPECT_STREQ(info.GetName(), "");
        EXPECT_STREQ(info.GetUserName(), "");
    }

    // Through the node: a user name set apart from the name leaves the name.
    NodePtr node(VFCurveNodeCreate("Z", static_cast<VDataType*>(nullptr)));
    EXPECT_STREQ(node->GetTimeWarpName(), "Z");
    node->SetTimeWarpName(longUser.c_str());
    EXPECT_STREQ(node->GetName(), "Z");
    EXPECT_EQ(node->GetTimeWarpName(), longUser);
}

// A node holds its candidate, template and data node apart, made when one is
// first set: until then every reader gets the defaults, and each field set
// later leaves the others as they were, through clears and template copies.
TEST(VFCurveNode, CandidateTemplateAndDataNodeReadAsDefaultsUntilSet)
{
    // The candidate value is read back with four entries, although the vector nodes have three
    // curves.
    const double values[4] = {1.0, 2.0, 3.0, 4.0};
    NodePtr plain(Vector("Plain", VDataTypeVector::DataType, VFCL_ADD, 0, 0, 0));
    NodePtr keyed(Vector("Keyed", VDataTypeVector::DataType, VFCL_ADD, 0, 0, 0));
    keyed->SetCandidateTotalValue(values);
    keyed->SetCandidateTotalTime(Seconds(2));
    // The methods 2 and 3 both differ from the default of 1, so a reader that fell back to the
    // default would be caught.
    keyed->SetCandidateTotalMethod(2);
    keyed->SetCandidateSpecificMethod(3);

    // These are the answers for a node whose candidate was never set or has been cleared.
    auto expectDefaults = [](VFCurveNode& node, const char* what) {
        EXPECT_FALSE(node.IsCandidate()) << what;
        EXPECT_EQ(node.GetCandidateSpecificMethod(), 1) << what;
        EXPECT_EQ(node.GetCandidateTotalMethod(), 1) << what;
        EXPECT_EQ(node.GetCandidateTotalTime(), VTime(VTime::kPlusInfinity)) << what;
    };
    auto expectKeyed = [&values](VFCurveNode& node, const char* what) {
        EXPECT_TRUE(node.IsCandidate()) << what;
        EXPECT_EQ(node.GetCandidateSpecificMethod(), 3) << what;
        EXPECT_EQ(node.GetCandidateTotalTime(), Seconds(2)) << what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(node.GetCandidateTotalValue()[i], values[i]) << what << " value " << i;
    };
    expectDefaults(*plain, "fresh");
    EXPECT_EQ(plain->TemplateGet(), nullptr);
    EXPECT_EQ(plain->DataNodeGet(), plain.get());
    // Naming the node as its own data node gives the same answer as having none set.
    plain->DataNodeSet(plain.get(), true);
    EXPECT_EQ(plain->DataNodeGet(), plain.get());
    expectKeyed(*keyed, "set");

    // Template copies take the template's candidate, or none.
    NodePtr keyedCopy(keyed->Clone(true));
    expectKeyed(*keyedCopy, "copy of a node with a candidate");
    EXPECT_EQ(keyedCopy->TemplateGet(), keyed.get());
    NodePtr plainCopy(plain->Clone(true));
    expectDefaults(*plainCopy, "copy of a node without one");
    EXPECT_EQ(plainCopy->TemplateGet(), plain.get());

    // A data node and a template set later leave the candidate alone.
    keyed->DataNodeSet(plain.get(), true);
    EXPECT_EQ(keyed->DataNodeGet(), plain.get());
    // With true, the setting also reaches the children, pairing the Y child of one node with the Y
    // child of the other.
    EXPECT_EQ(keyed->Get(1)->DataNodeGet(), plain->Get(1));
    keyed->TemplateSet(plain.get());
    EXPECT_EQ(keyed->TemplateGet(), plain.get());
    expectKeyed(*keyed, "after data node and template");
    // Null takes the data node away, and the node stands for itself again.
    keyed->DataNodeSet(nullptr, false);
    EXPECT_EQ(keyed->DataNodeGet(), keyed.get());

    // Clearing drops the time and methods and keeps the values.
    keyed->CandidateClear(0, true);
    // Clearing a node that never had a candidate must be accepted too.
    plain->CandidateClear(0, true);
    expectDefaults(*keyed, "cleared");
    expectDefaults(*plain, "cleared without one");
    // The values stay readable after the clear, so they cannot tell whether there is a candidate;
    // IsCandidate has to be asked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(keyed->GetCandidateTotalValue()[i], values[i]);
    EXPECT_EQ(keyed->TemplateGet(), plain.get());
}

TEST(VFCurveNode, UserLockCoversLayersAndChildren)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    VFCurveNode* layer = node->LayerCreate(1, true);
    // One call on the base node locks the layer and the children of that layer; the matching
    // removal is checked on a child of the base node.
    node->UserLockAdd();
    EXPECT_TRUE(node->IsUserLocked());
    EXPECT_TRUE(layer->IsUserLocked());
    EXPECT_TRUE(layer->Get(2)->IsUserLocked());
    node->UserLockRemove();
    EXPECT_FALSE(node->Get(0)->IsUserLocked());
}

TEST(VFCurveNode, VisibilityFollowsLayersAndChildren)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    VFCurveNode* layer = node->LayerCreate(1, true);
    // With -1 as the last argument the whole node is meant, and the change goes down to the
    // children of the layer.
    node->SetVisibility(true, true, true, -1);
    EXPECT_EQ(layer->Get(1)->GetVisibility(), 1);
    // With 2 as the last argument child 2 alone is hidden, and the node itself stays visible.
    node->SetVisibility(false, false, false, 2);
    EXPECT_EQ(node->GetVisibility(), 1);
    EXPECT_EQ(node->Get(2)->GetVisibility(), 0);
}
