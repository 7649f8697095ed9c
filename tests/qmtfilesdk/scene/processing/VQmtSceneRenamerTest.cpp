#include "../graph/SceneFixture.h"

#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

#include <gtest/gtest.h>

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
    EXPECT_STREQ("a", material->GetName());
    Rename(VQmtSceneRenamer::eFromQmt);
    EXPECT_EQ((std::vector<std::string>{"a", "A", "box", "box", "box"}), Names(nodes));
}

TEST_F(SceneRenamerTest, ModesWithoutSettingsChangeNothing)
{
    VQmtNode* node = AddNode("we.ird name");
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
    const Case cases[] = {
        {VQmtSceneRenamer::eToCollada, "ns:1abc", "ns_1abc", "ns"},
        {VQmtSceneRenamer::eFromDotNameSpaces, "a.b.c", "a:b:c", "a:b"},
        {VQmtSceneRenamer::eToDotNameSpaces, "a:b", "a.b", "a"},
    };
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        Rename(c.mode);
        EXPECT_STREQ(c.renamed, node->GetName()) << c.name;
        EXPECT_STREQ(c.nameSpace, static_cast<const char*>(node->GetNameSpaceOnly())) << c.name;
        node->Destroy();
    }
}

TEST_F(SceneRenamerTest, NameSpaceLevelsOfUnrelatedBranchesAreMadeUnique)
{
    VQmtNode* first = AddNode("rig:arm");
    VQmtNode* second = AddNode("rig:leg");
    VQmtNode* child = AddNode("rig:foot", second);
    VQmtNode* third = AddNode("rig:head");
    for (VQmtNode* node : {first, second, child, third})
        node->SetNameSpace("rig");
    Rename(VQmtSceneRenamer::eToQmtUnparentNameSpaces);
    EXPECT_STREQ("rig:arm", first->GetName());
    EXPECT_STREQ("rig_NSclash1:leg", second->GetName());
    EXPECT_STREQ("rig_NSclash1", static_cast<const char*>(second->GetNameSpaceOnly()));
    EXPECT_STREQ("rig_NSclash1:foot", child->GetName());
    EXPECT_STREQ("rig_NSclash2:head", third->GetName());
    Rename(VQmtSceneRenamer::eFromQmt);
    EXPECT_EQ((std::vector<std::string>{"rig:arm", "rig:leg", "rig:foot", "rig:head"}),
              Names({first, second, child, third}));
}
