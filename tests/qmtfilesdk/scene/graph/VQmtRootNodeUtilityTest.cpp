#include "NodeTransformFixture.h"

#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtRootNodeUtility.h"

namespace {

class RootNodeUtilityTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mSettings = VQmtGlobalSettings::Create(mManager.get(), "GlobalSettings");
        mSettings->SetAxisSystem(VQmtAxisSystem::HoxaYUp);
        mSettings->SetSystemUnit(VQmtSystemUnit::cm);
        mRoot = MakeNode("RootNode");
        for (const char* name : {"a", "b", "c"}) {
            VQmtNode* node = MakeNode(name);
            Attach(mRoot, node);
        }
    }

    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < mRoot->GetChildCount(); ++i)
            names.push_back(mRoot->GetChild(i)->GetName());
        return names;
    }

    VQmtGlobalSettings* mSettings = nullptr;
    VQmtNode* mRoot = nullptr;
};

TEST_F(RootNodeUtilityTest, RecognisesTheMarkerAnywhereInTheName)
{
    EXPECT_FALSE(VQmtRootNodeUtility::IsQmtRootNode(nullptr));
    EXPECT_TRUE(VQmtRootNodeUtility::IsQmtRootNode(MakeNode("xQmt_Rooty")));
    EXPECT_FALSE(VQmtRootNodeUtility::IsQmtRootNode(MakeNode("Qmt_Roo")));
}

TEST_F(RootNodeUtilityTest, InsertAndRemoveRoundTrip)
{
    SetVector(mRoot->GetChild(0), "Lcl Translation", 100, 200, 300);
    ASSERT_TRUE(VQmtRootNodeUtility::InsertQmtRoot(mRoot, mSettings, VQmtAxisSystem::HoxaZUp, VQmtSystemUnit::m,
                                                   VQmtSystemUnit::DefaultConversionOptions));
    ASSERT_EQ(1, mRoot->GetChildCount());
    VQmtNode* conversionRoot = mRoot->GetChild(0);
    EXPECT_STREQ("Qmt_Root", conversionRoot->GetName());
    EXPECT_EQ(3, conversionRoot->GetChildCount());
    VQmtVector4 v;
    ExpectXYZ(conversionRoot->GetDefaultR(v), 90, 0, 0, 1e-9);
    ExpectXYZ(conversionRoot->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-12);
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::HoxaZUp);
    EXPECT_TRUE(mSettings->GetSystemUnit() == VQmtSystemUnit::m);
    // The children themselves are untouched; the root carries the change.
    ExpectXYZ(conversionRoot->GetChild(0)->GetDefaultT(v), 100, 200, 300);
    ExpectXYZ(conversionRoot->GetChild(0)->GetGlobalFromDefaultTake().GetT(), 1, -3, 2, 1e-9);

    ASSERT_TRUE(VQmtRootNodeUtility::RemoveAllQmtRoots(mRoot, mSettings));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ChildNames());
    VQmtNode* a = mRoot->GetChild(0);
    a->InvalidateTransformCaches();
    ExpectXYZ(a->GetGlobalFromDefaultTake().GetT(), 1, -3, 2, 1e-9);
}

TEST_F(RootNodeUtilityTest, NothingToDoAndMissingArguments)
{
    EXPECT_TRUE(VQmtRootNodeUtility::InsertQmtRoot(mRoot, mSettings, VQmtAxisSystem::HoxaYUp, VQmtSystemUnit::cm,
                                                   VQmtSystemUnit::DefaultConversionOptions));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ChildNames());
    EXPECT_FALSE(VQmtRootNodeUtility::RemoveAllQmtRoots(nullptr, mSettings));
    EXPECT_FALSE(VQmtRootNodeUtility::InsertQmtRoot(mRoot, nullptr, VQmtAxisSystem::HoxaZUp, VQmtSystemUnit::m,
                                                    VQmtSystemUnit::DefaultConversionOptions));
}

} // namespace
