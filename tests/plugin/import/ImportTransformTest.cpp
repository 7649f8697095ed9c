#include "ImportTestScene.h"

#include "base/math/VQmtXMatrix.h"

namespace {

using importtest::ImportTest;

TEST_F(ImportTest, SmokeHierarchyImports)
{
    VQmtNode* parent = AddNode("hip");
    parent->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    parent->LclRotation.Set(qmtVectorTemplate3<double>(10.0, 20.0, 30.0));
    VQmtNode* child = AddNode("knee", parent);
    child->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, -4.0, 0.5));
    child->LclScaling.Set(qmtVectorTemplate3<double>(2.0, 1.0, 1.0));
    const std::string path = Write();
    ASSERT_TRUE(ImportFile(path));
    std::printf("%s\n", hoxa::HoxaTestHost::dump().c_str());
}

} // namespace
