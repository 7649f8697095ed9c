/*
 * Tests the renamer that applies such name rules to a whole scene, chosen by mode. Each test
 * builds nodes or materials, runs a mode and compares names and namespaces; the round trips then
 * run the opposite mode and expect the first names again. The last test runs the modes 0 to 17
 * over one set of objects and checks that an observer hears of an object before it changes.
 */
#include "../graph/SceneFixture.h"

#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
class SceneRenamerTest : public SceneFixture
{
protected:
    VQmtNode* AddNode(const char* name, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        (parent != nullptr ? parent : mScene->GetRootNode())->AddChild(node);
        return node;
    }

    // A new renamer for each run keeps nothing from the run before, so the way back has to work
    // from the names in the scene alone.
    void Rename(VQmtSceneRenamer::ERenamingMode mode)
    {
        VQmtSceneRenamer renamer(mScene);
        renamer.RenameFor(mode);
    }

    static std::vector<std::string> Names(const std::vector<VQmtNode*>& nodes)
    {
        std::vector<std::string> names;
        for (VQmtNode* node : nodes)
            names.push_back(node->GetName());
        return names;
    }
};
} // namespace

TEST_F(SceneRenamerTest, RepeatedNamesRoundTrip)
{
    const std::vector<VQmtNode*> nodes = {AddNode("a"), AddNode("a"), AddNode("a_ncl1_1"), AddNode("A")};
    Rename(VQmtSceneRenamer::eToQmt);
    // The second node takes a_ncl1_1 first, so the node that was called that by its user gets the
    // mark _ncl1_0 and can be told apart on the way back.
    EXPECT_EQ((std::vector<std::string>{"a", "a_ncl1_1", "a_ncl1_1_ncl1_0", "a_ncl2_lu1"}), Names(nodes));
    Rename(VQmtSceneRenamer::eFromQmt);
    EXPECT_EQ((std::vector<std::string>{"a", "a", "a_ncl1_1", "A"}), Names(nodes));
}

TEST_F(SceneRenamerTest, ClassesClashOnlyAmongThemselves)
{
    const std::vector<VQmtNode*> nodes = {AddNode("a"), AddNode("A"), AddNode("box"), AddNode("box"), AddNode("box")};
    VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(mScene, "a");
    Rename(VQmtSceneRenamer::eToQmt);
    EXPECT_EQ((std::vector<std::string>{"a", "a_ncl2_lu1", "box", "box_ncl1_1", "box_ncl1_2"}), Names(nodes));
    // The material shares its name with the first node but keeps it, since nodes and materials are
    // counted separately.
    EXPECT_STREQ("a", material->GetName());
    Rename(VQmtSceneRenamer::eFromQmt);
    EXPECT_EQ((std::vector<std::string>{"a", "A", "box", "box", "box"}), Names(nodes));
}

TEST_F(SceneRenamerTest, ModesWithoutSettingsChangeNothing)
{
    VQmtNode* node = AddNode("we.ird name");
    // 18, 100 and -1 lie outside the range of modes that the last test walks through; they too
    // must leave the scene alone.
    for (int mode : {0, 5, 8, 9, 14, 15, 18, 100, -1}) {
        Rename(static_cast<VQmtSceneRenamer::ERenamingMode>(mode));
        EXPECT_STREQ("we.ird name", node->GetName()) << mode;
    }
}

TEST_F(SceneRenamerTest, NameSpaceSymbolsPerMode)
{
    struct Case
    {
        VQmtSceneRenamer::ERenamingMode mode;
        const char* name;
        const char* renamed;
        const char* nameSpace;
    };
    // The namespace is what stands before the last separator of the mode: a.b.c becomes a:b:c with
    // the namespace a:b.
    const Case cases[] = {
        {VQmtSceneRenamer::eToCollada, "ns:1abc", "ns_1abc", "ns"},
        // The separator "_" begins the namespace clash marker too: the marker
        // still goes, up to the separator after it.
        {VQmtSceneRenamer::eToCollada, "rig_NSclash1:foot", "rig_foot", "rig"},
        {VQmtSceneRenamer::eFromDotNameSpaces, "a.b.c", "a:b:c", "a:b"},
        {VQmtSceneRenamer::eToDotNameSpaces, "a:b", "a.b", "a"},
    };
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        Rename(c.mode);
        EXPECT_STREQ(c.renamed, node->GetName()) << c.name;
        EXPECT_STREQ(c.nameSpace, static_cast<const char*>(node->GetNameSpaceOnly())) << c.name;
        // Each run renames the whole scene, so the node of one case must be gone before the next.
        node->Destroy();
    }
}

TEST_F(SceneRenamerTest, NameSpaceLevelsOfUnrelatedBranchesAreMadeUnique)
{
    VQmtNode* first = AddNode("rig:arm");
    VQmtNode* second = AddNode("rig:leg");
    VQmtNode* child = AddNode("rig:foot", second);
    VQmtNode* third = AddNode("rig:head");
    // The namespace is stored apart from the name, so it is set by hand to match the prefix.
    for (VQmtNode* node : {first, second, child, third})
        node->SetNameSpace("rig");
    Rename(VQmtSceneRenamer::eToQmtUnparentNameSpaces);
    EXPECT_STREQ("rig:arm", first->GetName());
    // first already holds rig, so the unrelated second gets clash number 1 and third number 2.
    // child lies below second with the same namespace and follows its parent instead of taking a
    // number of its own.
    EXPECT_STREQ("rig_NSclash1:leg", second->GetName());
    EXPECT_STREQ("rig_NSclash1", static_cast<const char*>(second->GetNameSpaceOnly()));
    EXPECT_STREQ("rig_NSclash1:foot", child->GetName());
    EXPECT_STREQ("rig_NSclash2:head", third->GetName());
    Rename(VQmtSceneRenamer::eFromQmt);
    EXPECT_EQ((std::vector<std::string>{"rig:arm", "rig:leg", "rig:foot", "rig:head"}),
              Names({first, second, child, third}));
}

TEST_F(SceneRenamerTest, EveryObjectIsReportedBeforeItsNameOrNameSpaceChanges)
{
    // Names that every mode changes in some way: clashes, case-only clashes,
    // suffix-like names, namespaces of both symbols and on unrelated
    // branches, a namespace the name does not carry, characters to replace.
    VQmtNode* group = AddNode("grp");
    std::vector<VQmtObject*> objects = {group, AddNode("box", group), AddNode("box"), AddNode("Box"),
                                        AddNode("a_ncl1_1"), AddNode("a_ncl2_lu1"), AddNode("we.ird name"),
                                        AddNode("1abc")};
    VQmtNode* arm = AddNode("rig:arm");
    VQmtNode* leg = AddNode("rig:leg", group);
    VQmtNode* foot = AddNode("rig_NSclash1:foot", leg);
    VQmtNode* dotted = AddNode("set.part");
    VQmtNode* plain = AddNode("plain");
    arm->SetNameSpace("rig");
    leg->SetNameSpace("rig");
    foot->SetNameSpace("rig_NSclash1");
    dotted->SetNameSpace("set");
    plain->SetNameSpace("old");
    objects.insert(objects.end(), {arm, leg, foot, dotted, plain});
    objects.push_back(VQmtSurfaceMaterial::Create(mScene, "Paint"));
    objects.push_back(VQmtSurfaceMaterial::Create(mScene, "paint"));

    // Joins name and namespace into one text, so a change to either shows up in a single
    // comparison.
    auto state = [](VQmtObject* object) {
        return std::string(object->GetName()) + " [" + static_cast<const char*>(object->GetNameSpaceOnly()) + "]";
    };
    for (int mode = 0; mode <= 17; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::vector<std::string> before;
        for (VQmtObject* object : objects)
            before.push_back(state(object));
        std::map<VQmtObject*, std::string> reported;
        VQmtSceneRenamer renamer(mScene);
        // emplace keeps the first entry for an object, so later reports of the same object do not
        // overwrite the state seen at the first one. The map is declared before the renamer and so
        // outlives the observer that refers to it.
        renamer.SetRenameObserver([&](VQmtObject& object) { reported.emplace(&object, state(&object)); });
        renamer.RenameFor(static_cast<VQmtSceneRenamer::ERenamingMode>(mode));
        int changed = 0;
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto found = reported.find(objects[i]);
            // A report without a change is allowed; a change without a report is not.
            if (state(objects[i]) != before[i]) {
                ++changed;
                EXPECT_NE(found, reported.end()) << before[i];
            }
            // The first report sees the object as it was.
            if (found != reported.end()) {
                EXPECT_EQ(found->second, before[i]);
            }
        }
        // Only the modes without settings leave every object alone.
        EXPECT_EQ(changed == 0, mode == 0 || mode == 5 || mode == 8 || mode == 9 || mode == 14 || mode == 15);
        // Put the names back for the next mode.
        for (size_t i = 0; i < objects.size(); ++i) {
            const std::string& text = before[i];
            // Takes the saved text apart again. For "rig:arm [rig]" open is 7 and the size 13, so
            // the name is the first 7 characters and the namespace the 3 from position 9. An empty
            // namespace gives length 0.
            const size_t open = text.rfind(" [");
            objects[i]->SetName(text.substr(0, open).c_str());
            objects[i]->SetNameSpace(text.substr(open + 2, text.size() - open - 3).c_str());
        }
    }
}
