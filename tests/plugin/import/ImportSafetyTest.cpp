#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

// The names of the host scene's nodes but its curves, from its canonical
// dump.
std::vector<std::string> HostNodeNames()
{
    std::vector<std::string> names;
    const std::string dump = HoxaTestHost::dump();
    const std::regex line(R"re(^node #\d+ (\S+) "(.*)"$)re");
    std::smatch match;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos)
            end = dump.size();
        const std::string text = dump.substr(start, end - start);
        // Animation curves are not rebuilt nodes.
        if (std::regex_match(text, match, line) && match[1].str().rfind("animCurve", 0) != 0)
            names.push_back(match[2]);
        start = end + 1;
    }
    return names;
}

bool HasNodeNamed(const std::string& name)
{
    for (const std::string& n : HostNodeNames())
        if (n == name)
            return true;
    return false;
}

TEST_F(ImportTest, HostileNodeNamesNeverRunAsCommands)
{
    // Names that would end a quoted command text and start another, in a
    // node name, in a namespace, and on a node whose limits, rotation
    // interpolation and animation reach commands by its path.
    const char* hostile = "a\"; createNode transform -n evil; \"";
    VQmtNode* node = AddNode(hostile);
    node->GetLimits()->SetRotationLimitActive(true);
    node->GetLimits()->mRotationLimits.SetLimitMinActive(true, false, false);
    node->SetUseQuaternionForInterpolation(VQmtNode::eSourcePivotSet, true);
    node->LclRotation.GetVFCurveNode(true);
    VFCurve* curve = node->LclRotation.GetVFCurve("X");
    ASSERT_NE(curve, nullptr);
    VTime one;
    one.SetSecondDouble(1.0);
    curve->KeyAdd(VTime());
    curve->KeySet(0, VTime(), 5.0f);
    curve->KeySet(curve->KeyAdd(one), one, 15.0f);
    AddNode("ns\"; createNode transform -n evilToo; \":b\nc;d:bone", node);
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|Animation|Quaternion", 0);

    ASSERT_TRUE(ImportInMemory());

    EXPECT_FALSE(HasNodeNamed("evil"));
    EXPECT_FALSE(HasNodeNamed("evilToo"));
    // Both nodes exist, under the host's nearest legal names; the command
    // that names the first one by its path ran, and its limits reached it.
    EXPECT_EQ(HostNodeNames().size(), 2u);
    int interpolationCommands = 0;
    for (const std::string& text : HoxaTestHost::executedTexts())
        interpolationCommands += text.rfind("rotationInterpolation -c quaternion", 0) == 0;
    EXPECT_EQ(interpolationCommands, 1);
    int limited = 0;
    for (const std::string& name : HostNodeNames())
        limited += HoxaTestHost::getNumber(name + ".minRotXLimitEnable") == 1.0;
    EXPECT_EQ(limited, 1);
}

TEST_F(ImportTest, AFileWithAHostileNodeNameImportsWithoutRunningIt)
{
    AddNode("a\"; createNode transform -n evil; \"");
    ASSERT_TRUE(ImportFile(Write()));
    EXPECT_FALSE(HasNodeNamed("evil"));
    EXPECT_EQ(HostNodeNames().size(), 1u);
}

TEST_F(ImportTest, NamespacesFromTheFileAreQuotedIntoTheirCommands)
{
    QmtHoxaImport importer(mManager);
    const VString hostile("a\"; createNode transform -n evil; \"");
    EXPECT_TRUE(importer.createNameSpace(hostile + ":inner", false));
    EXPECT_FALSE(HasNodeNamed("evil"));
    // Made once: the second call finds both parts.
    EXPECT_FALSE(importer.createNameSpace(hostile + ":inner", false));
    EXPECT_FALSE(importer.createNameSpace(VString(""), false));
    EXPECT_FALSE(HasNodeNamed("evil"));
}

TEST_F(ImportTest, AFileThatCannotBeReadLeavesTheHostSceneAsItWas)
{
    HoxaTestHost::createNode("transform", "existing");
    HoxaTestHost::setValue("existing.translateX", 3.0);
    AddNode("one");
    AddNode("two", mScene->GetRootNode()->FindChild("one"));
    const std::string path = Write();
    // The file cut after its header: it opens, its scene cannot be read.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 400u);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 2 / 3));
    }
    const std::string before = HoxaTestHost::dump();

    EXPECT_FALSE(ImportFile(path));

    EXPECT_EQ(HoxaTestHost::dump(), before);
}

} // namespace
