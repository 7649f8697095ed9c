/*
 * Tests the node class as a whole: its property table, attributes, parent and child links,
 * materials, character links, copies and animation range. Children, materials and other objects
 * are connected to the same root property, so several tests check that one kind is neither counted
 * nor removed as another. Ownership is the other recurring subject: replacing or copying
 * attributes destroys those no other node carries, and the manager's object count is used to see
 * it. Since a call can change the default attribute index, the typed getters depend on the order
 * of the calls before them.
 */
#include "NodeFixture.h"

namespace {

// Walks the handles below the root property until an invalid handle ends the loop; the root itself
// is not listed. Names come in traversal order, which is what the table test compares, and each is
// copied into a std::string before the temporary name goes away.
std::vector<std::string> PropertyNames(const VQmtObject& object)
{
    std::vector<std::string> names;
    const VQmtPropertyHandle& root = object.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        names.push_back(VQmtProperty(h).GetName().Buffer());
    }
    return names;
}

VQmtProperty Find(const VQmtNode& node, const char* name)
{
    return node.FindProperty(name);
}

} // namespace

TEST_F(NodeTest, NewNodeHasTheFullPropertyTableInOrder)
{
    // Build a few nodes first: the class-default page and derived pages must
    // agree, and enumeration values must not pile up.
    Node("first");
    Node("second");
    VQmtNode* node = Node("n");

    const std::vector<std::string> expected = {"QuaternionInterpolate",
                                               "RotationOffset",
                                               "RotationPivot",
                                               "ScalingOffset",
                                               "ScalingPivot",
                                               "TranslationActive",
                                               "TranslationMin",
                                               "TranslationMax",
                                               "TranslationMinX",
                                               "TranslationMinY",
                                               "TranslationMinZ",
                                               "TranslationMaxX",
                                               "TranslationMaxY",
                                               "TranslationMaxZ",
                                               "RotationOrder",
                                               "RotationSpaceForLimitOnly",
                                               "RotationStiffnessX",
                                               "RotationStiffnessY",
                                               "RotationStiffnessZ",
                                               "AxisLen",
                                               "PreRotation",
                                               "PostRotation",
                                               "RotationActive",
                                               "RotationMin",
                                               "RotationMax",
                                               "RotationMinX",
                                               "RotationMinY",
                                               "RotationMinZ",
                                               "RotationMaxX",
                                               "RotationMaxY",
                                               "RotationMaxZ",
                                               "InheritType",
                                               "ScalingActive",
                                               "ScalingMin",
                                               "ScalingMax",
                                               "ScalingMinX",
                                               "ScalingMinY",
                                               "ScalingMinZ",
                                               "ScalingMaxX",
                                               "ScalingMaxY",
                                               "ScalingMaxZ",
                                               "GeometricTranslation",
                                               "GeometricRotation",
                                               "GeometricScaling",
                                               "MinDampRangeX",
                                               "MinDampRangeY",
                                               "MinDampRangeZ",
                                               "MaxDampRangeX",
                                               "MaxDampRangeY",
                                               "MaxDampRangeZ",
                                               "MinDampStrengthX",
                                               "MinDampStrengthY",
                                               "MinDampStrengthZ",
                                               "MaxDampStrengthX",
                                               "MaxDampStrengthY",
                                               "MaxDampStrengthZ",
                                               "PreferedAngleX",
                                               "PreferedAngleY",
                                               "PreferedAngleZ",
                                               "LookAtProperty",
                                               "UpVectorProperty",
                                               "Show",
                                               "NegativePercentShapeSupport",
                                               "DefaultAttributeIndex",
                                               "Lcl Translation",
                                               "Lcl Rotation",
                                               "Lcl Scaling",
                                               "Visibility"};
    // Compares the order as well as the names, so adding, removing or moving a property needs a
    // matching change in the list.
    EXPECT_EQ(expected, PropertyNames(*node));

    for (const std::string& name : expected) {
        const VQmtProperty property = Find(*node, name.c_str());
        // Only the three "Lcl " properties and Visibility can be animated. The prefix includes the
        // space and is compared over four characters.
        const bool animatable = name.compare(0, 4, "Lcl ") == 0 || name == "Visibility";
        EXPECT_EQ(animatable, property.GetFlag(QmtPropertyFlags::eAnimatable)) << name;
        EXPECT_EQ(animatable, property.GetFlag(QmtPropertyFlags::eAnimated)) << name;
    }

    typedef qmtVectorTemplate3<double> D3;
    // Holds references to the node's members, so the table reads live properties and must not
    // outlive the node.
    const struct
    {
        const VQmtTypedProperty<D3>& property;
        double value;
    } vectors[] = {{node->LclScaling, 1.0},     {node->ScalingMax, 1.0},    {node->GeometricScaling, 1.0},
                   {node->LclTranslation, 0.0}, {node->RotationPivot, 0.0}, {node->ScalingMin, 0.0}};
    for (const auto& c : vectors) {
        const D3 v = c.property.Get();
        EXPECT_EQ(c.value, v[0]);
        EXPECT_EQ(c.value, v[1]);
        EXPECT_EQ(c.value, v[2]);
    }
    EXPECT_EQ(10.0, node->AxisLen.Get());
    EXPECT_EQ(1.0, node->Visibility.Get());
    EXPECT_TRUE(node->Show.Get());
    EXPECT_TRUE(node->NegativePercentShapeSupport.Get());
    EXPECT_EQ(-1, node->DefaultAttributeIndex.Get());
    // Three nodes exist by now. If each had appended its own entries, the counts would be
    // multiples of 7 and 3. Indices 6 and 2 are the last valid ones.
    EXPECT_EQ(7, node->RotationOrder.GetEnumCount());
    EXPECT_EQ(3, node->InheritType.GetEnumCount());
    EXPECT_STREQ("Spheric XYZ", node->RotationOrder.GetEnumValue(6));
    EXPECT_STREQ("Rrs", node->InheritType.GetEnumValue(2));
}

TEST_F(NodeTest, NewNodeState)
{
    VQmtNode* node = Node("n");
    EXPECT_TRUE(node->GetVisibility());
    // Without an attribute the default index is -1 and the type name falls back to "Null".
    EXPECT_EQ(-1, node->GetDefaultNodeAttributeIndex());
    EXPECT_EQ(nullptr, node->GetNodeAttribute());
    EXPECT_STREQ("Null", node->GetTypeName().Buffer());
    const VStringList flags = node->GetTypeFlags();
    ASSERT_EQ(1, flags.GetCount());
    EXPECT_STREQ("Null", flags.GetStringAt(0));
    EXPECT_EQ(0, node->GetChildCount(true));
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(VQmtNode::eLightShading, node->GetShadingMode());
    EXPECT_FALSE(node->GetMultiLayer());
    EXPECT_EQ(VQmtNode::eMultiTake, node->GetMultiTakeMode());
    EXPECT_EQ(0, node->mCullingType);
    EXPECT_EQ(0, node->GetCharacterLinkCount());
    for (VQmtNode::EPivotSet set : {VQmtNode::eSourcePivotSet, VQmtNode::eDestinationPivotSet}) {
        VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
        node->GetPivotState(set, state);
        EXPECT_EQ(VQmtNode::ePivotStateNotInUse, state);
    }
}

// The previous default attribute is detached and handed back alive, while the other replaced
// attributes are destroyed. The caller is left with the returned object and may attach it again,
// as happens with y below.
TEST_F(NodeTest, SetNodeAttributeReplacesAllAndReturnsThePreviousDefault)
{
    VQmtNode* node = Node("n");
    VQmtNull* x = Null("x");
    VQmtNull* y = Null("y");
    VQmtNull* z = Null("z");
    ASSERT_TRUE(node->AddNodeAttribute(x));
    ASSERT_TRUE(node->AddNodeAttribute(y));
    ASSERT_TRUE(node->AddNodeAttribute(z));
    // Makes y the default rather than the first attribute, so returning simply the first one would
    // be noticed.
    ASSERT_TRUE(node->SetDefaultNodeAttributeIndex(1));

    // Counted before "a" is created, hence the + 1 in the comparison.
    const int objectsBefore = mManager->GetObjectCount();
    VQmtNull* a = Null("a");
    EXPECT_EQ(y, node->SetNodeAttribute(a));
    EXPECT_EQ(objectsBefore + 1 - 2, mManager->GetObjectCount()); // x and z destroyed
    EXPECT_EQ(1, node->GetNodeAttributeCount());
    EXPECT_EQ(a, node->GetNodeAttribute());
    EXPECT_EQ(0, node->GetDefaultNodeAttributeIndex());
    EXPECT_EQ(nullptr, y->GetNode());

    // Already attached: only the default index moves.
    ASSERT_TRUE(node->AddNodeAttribute(y));
    // Nothing is replaced, so there is no previous attribute to return. The default moves from
    // index 0 to y's index 1 and both attributes stay.
    EXPECT_EQ(nullptr, node->SetNodeAttribute(y));
    EXPECT_EQ(1, node->GetDefaultNodeAttributeIndex());
    EXPECT_EQ(2, node->GetNodeAttributeCount());

    // None: nothing left, no default.
    VQmtNodeAttribute* previous = node->SetNodeAttribute(nullptr);
    EXPECT_EQ(y, previous);
    EXPECT_EQ(0, node->GetNodeAttributeCount());
    EXPECT_EQ(-1, node->GetDefaultNodeAttributeIndex());
    EXPECT_STREQ("Null", node->GetTypeName().Buffer());
}

TEST_F(NodeTest, SetNodeAttributeKeepsAttributesOtherNodesStillCarry)
{
    VQmtNode* first = Node("first");
    VQmtNode* second = Node("second");
    VQmtNull* previous = Null("previous");
    VQmtNull* shared = Null("shared");
    VQmtNull* own = Null("own");
    // The first attribute added becomes the default, so "previous" is the one returned. "own" is
    // carried by this node alone and "shared" by both.
    first->AddNodeAttribute(previous);
    first->AddNodeAttribute(own);
    first->AddNodeAttribute(shared);
    second->AddNodeAttribute(shared);

    const int objectsBefore = mManager->GetObjectCount();
    EXPECT_EQ(previous, first->SetNodeAttribute(Null("new")));
    EXPECT_EQ(objectsBefore, mManager->GetObjectCount()); // only "own" went, "new" came
    EXPECT_EQ(shared, second->GetNodeAttribute());
    // After the first node lets go, the shared attribute answers with the node that still carries
    // it.
    EXPECT_EQ(second, shared->GetNode());
}

TEST_F(NodeTest, SetNodeAttributeDerivesMultiLayerAndMultiTake)
{
    struct Case
    {
        const char* what;
        int markerType; // -1: not a marker
        bool camera;
        bool light;
        bool multiLayer;
        VQmtNode::EMultiTakeMode mode;
    };
    const Case cases[] = {
        {"IK effector", VQmtMarker::eIK_Effector, false, false, true, VQmtNode::eMultiTake},
        {"FK effector", VQmtMarker::eFK_Effector, false, false, true, VQmtNode::eMultiTake},
        {"optical marker", VQmtMarker::eOptical, false, false, false, VQmtNode::eOldMultiTake},
        {"marker", VQmtMarker::eStandard, false, false, false, VQmtNode::eMultiTake},
        {"camera", -1, true, false, false, VQmtNode::eOldMultiTake},
        {"light", -1, false, true, false, VQmtNode::eOldMultiTake},
    };
    for (const Case& c : cases) {
        VQmtNode* node = Node(c.what);
        // Starts from the opposite of the expected flag, so a value left over from before the call
        // can't pass. The take mode needs no such step in the old-mode cases, as a new node starts
        // with eMultiTake.
        node->SetMultiLayer(!c.multiLayer);
        VQmtNodeAttribute* attribute = nullptr;
        if (c.markerType >= 0) {
            VQmtMarker* marker = VQmtMarker::Create(mManager, c.what);
            // The type has to be set before the marker is attached: the node derives its flags
            // inside SetNodeAttribute.
            marker->SetType(static_cast<VQmtMarker::EType>(c.markerType));
            attribute = marker;
        } else if (c.camera) {
            attribute = VQmtCamera::Create(mManager, c.what);
        } else {
            attribute = VQmtLight::Create(mManager, c.what);
        }
        node->SetNodeAttribute(attribute);
        EXPECT_EQ(c.multiLayer, node->GetMultiLayer()) << c.what;
        EXPECT_EQ(c.mode, node->GetMultiTakeMode()) << c.what;
    }
}

TEST_F(NodeTest, AddAndRemoveNodeAttributesKeepTheDefaultIndex)
{
    VQmtNode* node = Node("n");
    VQmtNull* a = Null("a");
    EXPECT_FALSE(node->AddNodeAttribute(nullptr));
    EXPECT_TRUE(node->AddNodeAttribute(a));
    EXPECT_EQ(0, node->GetDefaultNodeAttributeIndex());
    // Adding the same attribute twice is refused, so an attribute has one index per node.
    EXPECT_FALSE(node->AddNodeAttribute(a));

    struct Case
    {
        int defaultIndex;
        int removed;
        int expectedDefault;
        bool error7;
    };
    // With default 2, removing index 0 shifts the list and the default follows to 1, still naming
    // the same attribute. Removing index 2 behind default 1 changes nothing. Removing the default
    // at 0 leaves the index at 0, which now names the next attribute, and reports
    // eIndexOutOfRange.
    const Case cases[] = {{0, 0, 0, true}, {1, 2, 1, false}, {2, 0, 1, false}};
    for (const Case& c : cases) {
        VQmtNode* n = Node("r");
        VQmtNull* attributes[3] = {Null("0"), Null("1"), Null("2")};
        for (VQmtNull* attribute : attributes) {
            n->AddNodeAttribute(attribute);
        }
        n->SetDefaultNodeAttributeIndex(c.defaultIndex);
        // Clears what earlier calls may have left, so the error checked below comes from the
        // removal.
        n->GetError().ClearLastError();
        EXPECT_EQ(attributes[c.removed], n->RemoveNodeAttributeByIndex(c.removed));
        EXPECT_EQ(c.expectedDefault, n->GetDefaultNodeAttributeIndex());
        EXPECT_EQ(c.error7, n->GetLastErrorID() == VQmtNode::eIndexOutOfRange);
        EXPECT_EQ(2, n->GetNodeAttributeCount());
    }

    EXPECT_EQ(nullptr, node->RemoveNodeAttribute(Null("stranger")));
    EXPECT_EQ(VQmtNode::eAttributeNotConnected, node->GetLastErrorID());
    EXPECT_STREQ("Attribute not connected", node->GetLastErrorString());
    // The node has a single attribute, so index 5 is rejected and the error text is replaced.
    EXPECT_FALSE(node->SetDefaultNodeAttributeIndex(5));
    EXPECT_STREQ("Index out of range", node->GetLastErrorString());
    EXPECT_EQ(nullptr, node->RemoveNodeAttributeByIndex(3));
}

TEST_F(NodeTest, TypedGettersLookAtTheDefaultAttribute)
{
    VQmtNode* node = Node("n");
    VQmtCamera* camera = VQmtCamera::Create(mManager, "camera");
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(mManager, "bone");
    node->AddNodeAttribute(camera);
    node->AddNodeAttribute(skeleton);
    // These getters answer only for the default attribute: with the camera as default, the
    // skeleton at index 1 is not found, and after the switch it is the other way round.
    EXPECT_EQ(camera, node->GetCamera());
    EXPECT_EQ(nullptr, node->GetSkeleton());
    EXPECT_EQ(nullptr, node->GetLight());
    EXPECT_EQ(nullptr, node->GetGeometry());
    EXPECT_STREQ("Camera", node->GetTypeName().Buffer());
    node->SetDefaultNodeAttributeIndex(1);
    EXPECT_EQ(skeleton, node->GetSkeleton());
    EXPECT_EQ(nullptr, node->GetCamera());

    // The searching getters prefer the default attribute, then scan in order.
    VQmtPatch* first = VQmtPatch::Create(mManager, "first");
    VQmtPatch* second = VQmtPatch::Create(mManager, "second");
    node->AddNodeAttribute(first);
    node->AddNodeAttribute(second);
    // The default is still the skeleton, so the scan finds the patch at index 2 first. GetGeometry
    // does not scan and stays null until a patch itself becomes the default.
    EXPECT_EQ(first, node->GetPatch());
    EXPECT_EQ(nullptr, node->GetNurb());
    EXPECT_EQ(nullptr, node->GetGeometry());
    // Index 3 is the second patch; being the default, it now wins over the earlier one at index 2.
    node->SetDefaultNodeAttributeIndex(3);
    EXPECT_EQ(second, node->GetPatch());
    EXPECT_EQ(second, node->GetGeometry());
}

TEST_F(NodeTest, GeometryGettersFindTheirKindBehindACameraDefault)
{
    VQmtNode* node = Node("n");
    VQmtCamera* camera = VQmtCamera::Create(mManager, "camera");
    VQmtMesh* mesh = VQmtMesh::Create(mManager, "mesh");
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(mManager, "curve");
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager, "surface");
    VQmtTrimNurbsSurface* trimmed = VQmtTrimNurbsSurface::Create(mManager, "trimmed");
    node->AddNodeAttribute(camera);
    node->AddNodeAttribute(mesh);
    EXPECT_EQ(mesh, node->GetMesh());
    // The mesh is a geometry and is found by its own getter, but this getter looks only at the
    // default, which is the camera.
    EXPECT_EQ(nullptr, node->GetGeometry());
    EXPECT_EQ(camera, node->GetCamera());
    EXPECT_EQ(nullptr, node->GetNurbsCurve());

    node->AddNodeAttribute(curve);
    node->AddNodeAttribute(surface);
    node->AddNodeAttribute(trimmed);
    EXPECT_EQ(curve, node->GetNurbsCurve());
    EXPECT_EQ(surface, node->GetNurbsSurface());
    EXPECT_EQ(trimmed, node->GetTrimNurbsSurface());
    EXPECT_EQ(nullptr, node->GetPatch());
}

TEST_F(NodeTest, HierarchyCountsFindsAndMoves)
{
    VQmtNode* root = Node("root");
    VQmtNode* child = Node("child");
    VQmtNode* grandchild = Node("grandchild");
    VQmtNode* great = Node("great");
    EXPECT_FALSE(root->AddChild(nullptr));
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    ASSERT_TRUE(grandchild->AddChild(great));
    // False counts direct children only; true counts the whole subtree, here child, grandchild and
    // great.
    EXPECT_EQ(1, root->GetChildCount(false));
    EXPECT_EQ(3, root->GetChildCount(true));
    EXPECT_EQ(child, grandchild->GetParent());
    EXPECT_EQ(nullptr, root->GetChild(1));
    EXPECT_EQ(nullptr, root->GetChild(-1));

    // Update ids add up along the ancestors for kind 1 only.
    const int sum = root->GetUpdateId() + child->GetUpdateId() + grandchild->GetUpdateId();
    EXPECT_EQ(sum, grandchild->GetUpdateId(VQmtObject::eUpdateIdWithAncestors));

    // Moving a node to another parent.
    VQmtNode* other = Node("other");
    // A node has one parent at a time: adding it elsewhere takes it away from the old parent
    // without a separate RemoveChild.
    ASSERT_TRUE(other->AddChild(grandchild));
    EXPECT_EQ(other, grandchild->GetParent());
    EXPECT_EQ(0, child->GetChildCount(false));
    // Removal detaches and returns the node without destroying it, so its parent can still be
    // asked for.
    EXPECT_EQ(grandchild, other->RemoveChild(grandchild));
    EXPECT_EQ(nullptr, grandchild->GetParent());
    EXPECT_EQ(nullptr, other->RemoveChild(nullptr));
}

TEST_F(NodeTest, AddChildRefusesCycles)
{
    VQmtNode* root = Node("root");
    VQmtNode* child = Node("child");
    VQmtNode* grandchild = Node("grandchild");
    root->AddChild(child);
    child->AddChild(grandchild);

    // Covers the three ways to close a loop: the node itself, an ancestor further up, and the
    // direct parent. Any of them would make a recursive walk endless.
    EXPECT_FALSE(root->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(child));
    EXPECT_EQ(VQmtNode::eRefusedChild, grandchild->GetLastErrorID());
    // The hierarchy is untouched.
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root, child->GetParent());
    EXPECT_EQ(2, root->GetChildCount(true));
}

// Leaves are taken without a walk to the root; a node with children of its
// own is still looked for among the ancestors, at any depth.
TEST_F(NodeTest, ChainsBuildDownwardsAndStillRefuseCycles)
{
    std::vector<VQmtNode*> chain{Node("c0")};
    for (int i = 1; i < 2000; ++i) {
        // Each new node is a leaf when it is added. A walk to the root on each step would add up
        // to 1 + 2 + ... + 1999 = 1,999,000 visits for this chain.
        VQmtNode* next = Node(("c" + std::to_string(i)).c_str());
        ASSERT_TRUE(chain.back()->AddChild(next)) << i;
        chain.push_back(next);
    }
    EXPECT_EQ(1999, chain.front()->GetChildCount(true));
    EXPECT_EQ(chain[1998], chain.back()->GetParent());
    struct Case
    {
        size_t parent;
        size_t child;
    } refused[] = {{1999, 0}, {1999, 1000}, {1000, 999}, {1999, 1999}, {5, 4}};
    // The pairs are parent first, then child. {1999, 1999} matters in particular: c1999 is a leaf,
    // and the shortcut for leaves must not let a node become its own child.
    for (const Case& c : refused) {
        EXPECT_TRUE(chain[c.parent]->WouldLoopAsChild(chain[c.child])) << c.parent << " " << c.child;
        EXPECT_FALSE(chain[c.parent]->AddChild(chain[c.child])) << c.parent << " " << c.child;
    }
    EXPECT_EQ(chain[1998], chain.back()->GetParent()) << "the chain is untouched";
    // A subtree moves below a node outside it; the leaf moves up.
    EXPECT_FALSE(chain[1000]->WouldLoopAsChild(chain[1999]));
    // Moves c1500 to c1999, 500 nodes, from c1499 to c10. The total below c0 stays 1999, c1499
    // becomes a leaf, and c10 remains an ancestor of c1999 by the shorter path.
    ASSERT_TRUE(chain[10]->AddChild(chain[1500]));
    EXPECT_EQ(chain[10], chain[1500]->GetParent());
    EXPECT_EQ(1999, chain.front()->GetChildCount(true));
    EXPECT_EQ(0, chain[1499]->GetChildCount(true));
    EXPECT_TRUE(chain[1999]->WouldLoopAsChild(chain[10]));
    EXPECT_FALSE(chain[1499]->WouldLoopAsChild(chain[1500])) << "no longer an ancestor of c1499";
}

// A node's children may come after other sources of its root (attributes,
// materials): its first child is still found among them, in a short list
// and in one long enough to be read through a filtered view.
TEST_F(NodeTest, ChildrenAfterOtherSourcesStillRefuseCycles)
{
    for (const int others : {1, 15, 40}) {
        VQmtNode* top = Node("top");
        VQmtNode* middle = Node("middle");
        VQmtNode* leaf = Node("leaf");
        ASSERT_TRUE(top->AddChild(middle));
        // These connections come before the leaf's, so a check that looked only at the first
        // source would take the middle node for a leaf and let a cycle through.
        for (int i = 0; i < others; ++i)
            ASSERT_TRUE(middle->GetRootProperty().ConnectSrcObject(Null(("other" + std::to_string(i)).c_str())));
        ASSERT_TRUE(middle->AddChild(leaf)) << others;
        // The other objects share the connection list but are not counted as children.
        EXPECT_EQ(1, middle->GetChildCount(false)) << others;
        EXPECT_TRUE(leaf->WouldLoopAsChild(middle)) << others;
        EXPECT_TRUE(leaf->WouldLoopAsChild(top)) << others;
        EXPECT_FALSE(leaf->AddChild(top)) << others;
        EXPECT_FALSE(top->WouldLoopAsChild(leaf)) << others << ": a leaf has nothing below it";
        EXPECT_EQ(top, middle->GetParent()) << others;
    }
}

TEST_F(NodeTest, FindChildIsDepthFirstAndCaseSensitive)
{
    VQmtNode* root = Node("root");
    VQmtNode* a = Node("a");
    VQmtNode* deep = Node("x");
    VQmtNode* x = Node("x");
    root->AddChild(a);
    a->AddChild(deep);
    root->AddChild(x);
    // The walk finishes the branch under "a" before it reaches the second direct child, so the
    // deeper "x" wins. Without recursion only direct children are compared and the other "x" is
    // found.
    EXPECT_EQ(deep, root->FindChild("x", true, false));
    EXPECT_EQ(x, root->FindChild("x", false, false));
    EXPECT_EQ(nullptr, root->FindChild("X", true, false));
    // Renaming changes the current name only. With the last argument false the search uses the
    // current name and fails; with true it still finds the node by the name it was created with.
    x->SetName("renamed");
    EXPECT_EQ(nullptr, root->FindChild("x", false, false));
    EXPECT_EQ(x, root->FindChild("x", false, true));
}

TEST_F(NodeTest, ChildNames)
{
    VQmtNode* node = Node("n");
    EXPECT_EQ(0u, node->GetChildNameCount());
    // Writable arrays, so that one can be changed after the call.
    char first[] = "first";
    char second[] = "second";
    node->AddChildName(first);
    node->AddChildName(second);
    first[0] = 'X'; // a copy was taken
    EXPECT_EQ(2u, node->GetChildNameCount());
    EXPECT_STREQ("first", node->GetChildName(0));
    EXPECT_STREQ("second", node->GetChildName(1));
    // An index one past the end gives null.
    EXPECT_EQ(nullptr, node->GetChildName(2));
}

TEST_F(NodeTest, Materials)
{
    VQmtNode* node = Node("n");
    VQmtSurfaceMaterial* red = VQmtSurfaceMaterial::Create(mManager, "Red");
    VQmtSurfaceMaterial* blue = VQmtSurfaceMaterial::Create(mManager, "Blue");
    // Returns the index of the new material, or -1 when the node already has it.
    EXPECT_EQ(0, node->AddMaterial(red));
    EXPECT_EQ(1, node->AddMaterial(blue));
    EXPECT_EQ(-1, node->AddMaterial(red));
    EXPECT_EQ(1, node->GetMaterialIndex("Blue"));
    // Names are compared with case.
    EXPECT_EQ(-1, node->GetMaterialIndex("blue"));
    EXPECT_EQ(nullptr, node->GetMaterial(2));
    // Materials and children share the connections without mixing.
    node->AddChild(Node("child"));
    EXPECT_EQ(2, node->GetMaterialCount());
    EXPECT_EQ(1, node->GetChildCount());
    EXPECT_TRUE(node->RemoveMaterial(red));
    EXPECT_FALSE(node->RemoveMaterial(red));
    // Removing the first material closes the gap, so blue moves from index 1 to 0. Indices kept
    // from before a removal are no longer valid.
    EXPECT_EQ(blue, node->GetMaterial(0));
    node->RemoveAllMaterials();
    EXPECT_EQ(0, node->GetMaterialCount());
    EXPECT_EQ(1, node->GetChildCount());
}

TEST_F(NodeTest, TargetsVisibilityAndDisplay)
{
    VQmtNode* node = Node("n");
    VQmtNode* target = Node("target");
    VQmtNode* up = Node("up");
    node->SetTarget(target);
    node->SetTargetUp(up);
    EXPECT_EQ(target, node->GetTarget());
    EXPECT_EQ(up, node->GetTargetUp());
    EXPECT_EQ(0, node->GetChildCount()); // the target is not a child
    // Null removes the target link.
    node->SetTarget(nullptr);
    EXPECT_EQ(nullptr, node->GetTarget());

    node->SetPostTargetRotation(VQmtVector4(1, 2, 3, 4));
    EXPECT_EQ(4.0, node->GetPostTargetRotation()[3]);
    node->SetTargetUpVector(VQmtVector4(0, 0, 1, 0));
    EXPECT_EQ(1.0, node->GetTargetUpVector()[2]);

    node->SetVisibility(false);
    // One switch drives both properties: Visibility becomes 0.0 and Show false.
    EXPECT_FALSE(node->GetVisibility());
    EXPECT_EQ(0.0, node->Visibility.Get());
    EXPECT_FALSE(node->Show.Get());
    // Visibility is stored as a number and any non-zero amount counts as visible, so 0.25 reads
    // back as true.
    node->SetDefaultVisibility(0.25);
    EXPECT_TRUE(node->GetVisibility());
    EXPECT_EQ(0.25, node->GetDefaultVisibility());
}

TEST_F(NodeTest, PropertyAccessors)
{
    VQmtNode* node = Node("n");
    // Only three components are stored. The 7 is dropped and the fourth reads back as 1, while for
    // the stiffness below the 9 is dropped and the fourth reads back as 0.
    node->SetDefaultR(VQmtVector4(10, 20, 30, 7));
    VQmtVector4 r(0, 0, 0, 0);
    node->GetDefaultR(r);
    EXPECT_EQ(VQmtVector4(10, 20, 30), r);
    EXPECT_EQ(1.0, r[3]);

    node->SetRotationStiffness(VQmtVector4(1, 2, 3, 9));
    const VQmtVector4 stiffness = node->GetRotationStiffness();
    EXPECT_EQ(3.0, node->RotationStiffnessZ.Get());
    EXPECT_EQ(2.0, stiffness[1]);
    EXPECT_EQ(0.0, stiffness[3]);
    node->SetPreferedAngle(VQmtVector4(4, 5, 6));
    EXPECT_EQ(VQmtVector4(4, 5, 6), node->GetPreferedAngle());

    const uint32_t active = VPLTransform::eLIMIT_ACTIVE;
    // There are two ways to switch rotation limits on. This one writes the property alone and
    // leaves the PL transform's flag clear; SetRotationActive writes both. Swapping one for the
    // other would leave evaluation and property in disagreement.
    node->SetRotationActiveProperty(true);
    EXPECT_TRUE(node->GetRotationActive());
    EXPECT_EQ(0u, node->GetPLTransform().mRotationLimits.mFlags & active);
    node->SetRotationActive(true);
    EXPECT_EQ(active, node->GetPLTransform().mRotationLimits.mFlags & active);
    node->SetRotationActive(false);
    EXPECT_FALSE(node->GetRotationActive());
    EXPECT_EQ(0u, node->GetPLTransform().mRotationLimits.mFlags & active);

    // Written through to the PL transform as well as to the property.
    node->SetTransformationInheritType(eINHERIT_Rrs);
    ETransformInheritType type = eINHERIT_RrSs;
    node->GetTransformationInheritType(type);
    EXPECT_EQ(eINHERIT_Rrs, type);
    EXPECT_EQ(eINHERIT_Rrs, node->GetPLTransform().mInheritType);
}

TEST_F(NodeTest, CharacterLinkEntries)
{
    VQmtNode* node = Node("n");
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    // The result is the index of the new entry. An identical link is accepted as a second entry
    // rather than merged.
    EXPECT_EQ(0, node->AddCharacterLink(character, 1, 5, 0));
    EXPECT_EQ(1, node->AddCharacterLink(character, 1, 5, 0));
    // Takes out one entry, the first match, and returns its index. The duplicate then moves down
    // to index 0, where it is found.
    EXPECT_EQ(0, node->RemoveCharacterLink(character, 1, 5, 0));
    EXPECT_EQ(0, node->FindCharacterLink(character, 1, 5, 0));
    EXPECT_EQ(-1, node->FindCharacterLink(nullptr, 1, 5, 0));
    EXPECT_EQ(-1, node->RemoveCharacterLink(character, 2, 5, 0));

    VQmtCharacter* out = nullptr;
    // Values no entry uses, so that any write shows.
    int type = -7, id = -7, sub = -7;
    // One missing output pointer makes the whole call fail, and nothing is written to the others
    // either.
    EXPECT_FALSE(node->GetCharacterLink(0, &out, &type, nullptr, &sub));
    EXPECT_EQ(-7, type);
    // Only one entry is left after the removal, so index 1 is out of range.
    EXPECT_FALSE(node->GetCharacterLink(1, &out, &type, &id, &sub));
    EXPECT_TRUE(node->GetCharacterLink(0, &out, &type, &id, &sub));
    EXPECT_EQ(character, out);
    EXPECT_EQ(1, type);
    EXPECT_EQ(5, id);
    EXPECT_EQ(0, sub);
}

// Nodes and characters point at each other, so whichever is destroyed first must clear the
// pointers the other holds. Both orders are covered, the node first and then the character.
TEST_F(NodeTest, DestroyingANodeClearsTheReferencesOfCharacters)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtNode* hips = Node("hips");
    VQmtNode* effector = Node("effector");
    VQmtCharacterLink link;
    link.mNode = hips;
    ASSERT_TRUE(character->SetCharacterLink(5, link));
    VQmtEffector e;
    e.mNode = effector;
    character->GetControlSet().SetEffector(3, e);
    character->GetControlSet().SetEffectorAux(3, effector, 14);
    EXPECT_EQ(1, hips->GetCharacterLinkCount());
    // The effector and its auxiliary entry each register with the node, which makes two links for
    // a single node.
    EXPECT_EQ(2, effector->GetCharacterLinkCount());

    // The two node pointers must not be used after this; the checks go through the character
    // alone.
    hips->Destroy();
    effector->Destroy();
    EXPECT_EQ(nullptr, character->mCharacterLinks[5].mNode);
    EXPECT_EQ(nullptr, character->GetControlSet().mEffectors[3].mNode);
    EXPECT_EQ(nullptr, character->GetControlSet().GetEffectorAux(3, 14));

    // A character that goes first takes its entries off the nodes.
    VQmtNode* knee = Node("knee");
    link.mNode = knee;
    character->SetCharacterLink(7, link);
    character->Destroy();
    EXPECT_EQ(0, knee->GetCharacterLinkCount());
}

TEST_F(NodeTest, DeepCopyAndAssignment)
{
    VQmtNode* source = Node("source");
    VQmtNode* target = Node("target");
    VQmtNode* up = Node("up");
    source->SetTarget(target);
    source->SetTargetUp(up);
    source->SetVisibility(false);
    source->SetShadingMode(VQmtNode::eWireFrame);
    source->SetMultiTakeMode(VQmtNode::eOldMultiTake);
    source->mCullingType = 2;
    source->SetRotationPivot(VQmtNode::eSourcePivotSet, VQmtVector4(1, 2, 3));
    source->SetScalingOffset(VQmtNode::eDestinationPivotSet, VQmtVector4(4, 5, 6));
    source->SetRotationOrder(VQmtNode::eSourcePivotSet, eEULER_ZYX);
    source->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateInUse);
    // Written straight into the PL transform, not through the limit properties, so the checks on
    // the copy show that this state is carried over too.
    source->GetPLTransform().mTranslationLimits.mFlags = VPLTransform::eLIMIT_MAX_X;
    source->GetPLTransform().mTranslationLimits.mMax[0] = 5.0;
    VQmtNull* a = Null("a");
    VQmtCamera* b = VQmtCamera::Create(mManager, "b");
    source->AddNodeAttribute(a);
    source->AddNodeAttribute(b);

    VQmtNode* copy = Node("copy");
    copy->AddNodeAttribute(Null("old"));
    // DeepCopy replaces the state but brings no attributes along, and the copy loses the one it
    // had. Targets are taken over as the same pointers, not cloned.
    copy->DeepCopy(*source, false);
    EXPECT_EQ(0, copy->GetNodeAttributeCount());
    EXPECT_EQ(target, copy->GetTarget());
    EXPECT_EQ(up, copy->GetTargetUp());
    EXPECT_FALSE(copy->GetVisibility());
    EXPECT_FALSE(copy->Show.Get());
    EXPECT_EQ(VQmtNode::eWireFrame, copy->GetShadingMode());
    EXPECT_EQ(VQmtNode::eOldMultiTake, copy->GetMultiTakeMode());
    EXPECT_EQ(2, copy->mCullingType);
    EXPECT_EQ(VQmtVector4(1, 2, 3), copy->GetRotationPivot(VQmtNode::eSourcePivotSet));
    EXPECT_EQ(VQmtVector4(4, 5, 6), copy->GetScalingOffset(VQmtNode::eDestinationPivotSet));
    ERotationOrder order = eEULER_XYZ;
    copy->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    EXPECT_EQ(eEULER_ZYX, order);
    VQmtNode::EPivotState state = VQmtNode::ePivotStateNotInUse;
    copy->GetPivotState(VQmtNode::eSourcePivotSet, state);
    EXPECT_EQ(VQmtNode::ePivotStateInUse, state);
    EXPECT_EQ(5.0, copy->GetPLTransform().mTranslationLimits.mMax[0]);
    EXPECT_EQ(uint32_t(VPLTransform::eLIMIT_MAX_X), copy->GetPLTransform().mTranslationLimits.mFlags);

    VQmtNode* assigned = Node("assigned");
    *assigned = *source;
    // Unlike DeepCopy, assignment also gives the node attributes: new objects of the same kinds in
    // the same order. The source keeps its own two.
    ASSERT_EQ(2, assigned->GetNodeAttributeCount());
    EXPECT_EQ(0, assigned->GetDefaultNodeAttributeIndex());
    EXPECT_NE(a, assigned->GetNodeAttributeByIndex(0));
    EXPECT_EQ(VQmtNodeAttribute::eNull, assigned->GetNodeAttributeByIndex(0)->GetAttributeType());
    EXPECT_EQ(VQmtNodeAttribute::eCamera, assigned->GetNodeAttributeByIndex(1)->GetAttributeType());
    EXPECT_EQ(2, source->GetNodeAttributeCount());

    // Self-assignment keeps everything.
    *source = *source;
    EXPECT_EQ(2, source->GetNodeAttributeCount());
}

// DeepCopy empties the attribute list of the node it fills. An attribute that another node carries
// is only detached, so the owner's pointer stays valid.
TEST_F(NodeTest, DeepCopyNeverDestroysAnAttributeAnotherNodeUses)
{
    VQmtNode* owner = Node("owner");
    VQmtNode* copy = Node("copy");
    VQmtNull* shared = Null("shared");
    owner->AddNodeAttribute(shared);
    copy->AddNodeAttribute(shared);
    copy->DeepCopy(*Node("blank"), false);
    EXPECT_EQ(0, copy->GetNodeAttributeCount());
    EXPECT_EQ(shared, owner->GetNodeAttribute());
    EXPECT_EQ(owner, shared->GetNode());
}

TEST_F(NodeTest, Clones)
{
    VQmtNode* source = Node("source");
    source->SetVisibility(false);
    source->SetShadingMode(VQmtNode::eFlatShading);
    source->AxisLen.Set(3.0);
    source->AddNodeAttribute(Null("a"));
    source->AddChild(Node("child"));

    // A kind that is neither a reference nor a full clone yields null instead of a node.
    EXPECT_EQ(nullptr, source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
    for (VQmtObject::ECloneType kind : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtNode* clone = source->TypedClone(nullptr, kind);
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ("source", clone->GetName());
        EXPECT_FALSE(clone->GetVisibility());
        EXPECT_EQ(VQmtNode::eFlatShading, clone->GetShadingMode());
        EXPECT_EQ(0, clone->GetNodeAttributeCount());
        EXPECT_EQ(0, clone->GetChildCount());
        EXPECT_EQ(nullptr, clone->GetParent());
        // The reference clone follows the source's property and reads 3. The full clone reads the
        // default of 10, although visibility and shading mode came across in both kinds.
        EXPECT_EQ(kind == VQmtObject::eReferenceClone ? 3.0 : 10.0, clone->AxisLen.Get()) << kind;
    }
    VQmtNode* container = Node("container");
    VQmtNode* connected = source->TypedClone(container, VQmtObject::eFullClone);
    // Passing a container makes the clone its child; with null, as above, the clone has no parent.
    EXPECT_EQ(container, connected->GetParent());
}

TEST_F(NodeTest, MatrixHelpers)
{
    VgeRMatrix m;
    // The determinant is 2 * 12 + 1 * 1 = 25, so an inverse exists. The matrix is not symmetric,
    // so a transposed result would fail the product check.
    const double values[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 4}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = values[i][j];
        }
    }
    VgeRMatrix inverse;
    // A marker outside the 3x3 part: the function takes its output first and must leave the
    // remaining entries alone.
    inverse[3][3] = 42.0;
    G332G33Inv(inverse, m);
    EXPECT_EQ(42.0, inverse[3][3]);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                // Multiplies the matrix by its inverse; the result should be the identity up to
                // rounding.
                sum += m[i][k] * inverse[k][j];
            }
            EXPECT_NEAR(i == j ? 1.0 : 0.0, sum, 1e-12);
        }
    }

    VgeTVector t(1, 2, 3, 4);
    EXPECT_FALSE(t != VQmtVector4(1, 2, 3, 4));
    // The fourth component takes part in the comparison.
    EXPECT_TRUE(t != VQmtVector4(1, 2, 3, 5));
    // NaN is unequal to itself, so a vector holding one differs even from a vector with the same
    // components.
    t[1] = std::nan("");
    EXPECT_TRUE(t != VQmtVector4(1, t[1], 3, 4));
}

TEST_F(NodeTest, LocalTranslationChannelsSitUnderTransform)
{
    VQmtNode* node = Node("n");
    ASSERT_NE(nullptr, node->CreateTakeNode(const_cast<char*>("Take")));
    VFCurveNode* t = node->LclTranslation.GetVFCurveNode(true, "Take");
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("T", t->GetName());
    // The translation node is not at the top of the take: it sits below "Transform", and its three
    // channels are reached by index in the order X, Y, Z.
    ASSERT_NE(nullptr, t->GetParent());
    EXPECT_STREQ("Transform", t->GetParent()->GetName());
    ASSERT_EQ(3, t->GetCount());
    EXPECT_STREQ("X", t->Get(0)->GetName());
    EXPECT_STREQ("Y", t->Get(1)->GetName());
    EXPECT_STREQ("Z", t->Get(2)->GetName());
}

TEST_F(NodeTest, AnimationIntervalCoversTheSubtree)
{
    VQmtNode* root = Node("root");
    VQmtNode* child = Node("child");
    root->AddChild(child);
    // Deliberately different from any key time, so the checks show whether the arguments were
    // written.
    VTime start(5);
    VTime stop(6);
    EXPECT_FALSE(root->GetAnimationInterval(start, stop));
    EXPECT_EQ(VTime(5), start);
    EXPECT_EQ(VTime(6), stop);

    VFCurve* curve = child->LclTranslation.GetVFCurve("X", "Default");
    // The curve may not exist yet. Asking for the curve node with true creates it, after which the
    // curve is looked up again.
    if (curve == nullptr) {
        child->LclTranslation.GetVFCurveNode(true, "Default");
        curve = child->LclTranslation.GetVFCurve("X", "Default");
    }
    ASSERT_NE(nullptr, curve);
    curve->KeySetValue(curve->KeyInsert(VTime(100)), 1.0f);
    curve->KeySetValue(curve->KeyInsert(VTime(300)), 2.0f);
    // The interval passed in is widened, not replaced. Keys at 100 and 300 leave the start at 5,
    // which is already earlier, and move the stop from 6 to 300. Root has no keys of its own, so
    // the range comes from the child.
    EXPECT_TRUE(root->GetAnimationInterval(start, stop));
    EXPECT_EQ(VTime(5), start);
    EXPECT_EQ(VTime(300), stop);
}
