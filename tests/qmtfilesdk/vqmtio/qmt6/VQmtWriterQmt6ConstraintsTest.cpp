#include "Qmt6WriterFixture.h"

#include "base/math/VQmtMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtPose.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Headers = std::vector<std::pair<std::string, std::string>>;

// Name and sub-type of every object record of that kind in "Objects".
Headers ObjectHeaders(VQmt& file, const char* kind)
{
    Headers headers;
    file.FieldReadResetPosition();
    if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
        return headers;
    while (file.FieldReadBegin(kind))
    {
        const std::string name = file.FieldReadC();
        headers.emplace_back(name, file.FieldReadC());
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return headers;
}

// Runs read inside the block of the object record of that kind and name;
// false when there is none.
bool InObject(VQmt& file, const char* kind, const std::string& name, const std::function<void()>& read)
{
    file.FieldReadResetPosition();
    if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
        return false;
    bool found = false;
    while (!found && file.FieldReadBegin(kind))
    {
        if (name == file.FieldReadC() && file.FieldReadBlockBegin())
        {
            found = true;
            read();
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return found;
}

// The first number of the "Property" record of that name in the current
// object block's "Properties60".
double PropertyNumber(VQmt& file, const std::string& name)
{
    double value = -1.0;
    if (!file.FieldReadBegin("Properties60") || !file.FieldReadBlockBegin())
        return value;
    while (file.FieldReadBegin("Property"))
    {
        if (name == file.FieldReadC())
        {
            file.FieldReadC();
            file.FieldReadC();
            value = file.FieldReadD();
        }
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return value;
}

// Every value of the next record of that name, as numbers.
std::vector<double> Numbers(VQmt& file, const char* name)
{
    std::vector<double> values;
    if (!file.FieldReadBegin(name))
        return values;
    for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i)
        values.push_back(file.FieldReadD());
    file.FieldReadEnd();
    return values;
}

class WriterQmt6ConstraintsTest : public Qmt6WriterFixture
{
protected:
    // Writes the scene in binary with the two switches set.
    bool WriteWith(const std::string& path, bool constraints, bool characters)
    {
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        for (const auto& option : {std::make_pair("CONSTRAINT", constraints), std::make_pair("CHARACTER", characters)})
        {
            VQmtProperty property = options->GetOption(option.first);
            EXPECT_TRUE(property.IsValid()) << option.first;
            property.Set(&option.second, eQmtBool);
        }
        const bool written = writer.Write(scene, options);
        writer.FileClose();
        options->Destroy();
        return written;
    }

    template <class T> T* Connected(T* object)
    {
        EXPECT_TRUE(scene->GetRootProperty().ConnectSrcObject(object));
        return object;
    }
};
} // namespace

TEST_F(WriterQmt6ConstraintsTest, ConstraintsAndCharactersAsTheSwitchesAsk)
{
    VQmtNode* target = AddNode("Target");
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(AddNode("Eye"));
    aim->AddConstraintSource(target, 40.0);
    ASSERT_GE(scene->CreateCharacter("Hero"), 0);
    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);

    const struct
    {
        bool mConstraints;
        bool mCharacters;
        Headers mExpected;
        size_t mPlugs;
    } cases[] = {
        {true, true, {{"Constraint::Look", "Aim"}, {"Constraint::Hero", "Character"}}, 1},
        {true, false, {{"Constraint::Look", "Aim"}}, 0},
        {false, true, {{"Constraint::Hero", "Character"}}, 1},
        {false, false, {}, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.mConstraints) + "/" + std::to_string(entry.mCharacters));
        const std::string path = Path("switches.qmt");
        ASSERT_TRUE(WriteWith(path, entry.mConstraints, entry.mCharacters));
        VQmt file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_EQ(ObjectHeaders(file, "Constraint"), entry.mExpected);
        EXPECT_EQ(ObjectHeaders(file, "ControlSetPlug").size(), entry.mPlugs);
        if (entry.mPlugs > 0)
        {
            EXPECT_TRUE(InObject(file, "ControlSetPlug", "ControlSetPlug::Rig", [&] {
                EXPECT_STREQ(file.FieldReadC("Type", ""), "ControlSetPlug");
                EXPECT_EQ(file.FieldReadI("MultiLayer", -1), 0);
            }));
        }
        file.ProjectClose();
    }
}

TEST_F(WriterQmt6ConstraintsTest, EachConstraintKindNamesItsTypeAndKeepsItsWeight)
{
    VQmtNode* a = AddNode("A");
    VQmtNode* b = AddNode("B", a);
    VQmtNode* c = AddNode("C", b);
    VQmtConstraintPosition* position = Connected(VQmtConstraintPosition::Create(manager, "Follow"));
    position->SetConstrainedObject(c);
    position->AddConstraintSource(a, 25.0);
    position->SetWeight(60.0);
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(b);
    aim->AddConstraintSource(c, 10.0);
    aim->SetWeight(70.0);
    VQmtConstraintParent* parent = Connected(VQmtConstraintParent::Create(manager, "Carry"));
    parent->SetConstrainedObject(c);
    parent->AddConstraintSource(a, 80.0);
    parent->SetWeight(80.0);
    VQmtConstraintSingleChainIK* ik = Connected(VQmtConstraintSingleChainIK::Create(manager, "Reach"));
    ik->SetFirstJointObject(a);
    ik->SetEndJointObject(c);
    ik->SetEffectorObject(b);
    ik->SetWeight(90.0);

    const std::string path = Path("kinds.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    const Headers expected = {{"Constraint::Follow", "Position From Positions"},
                              {"Constraint::Look", "Aim"},
                              {"Constraint::Carry", "Parent-Child"},
                              {"Constraint::Reach", "Single Chain IK"}};
    EXPECT_EQ(ObjectHeaders(file, "Constraint"), expected);
    const double weights[] = {60.0, 70.0, 80.0, 90.0};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].first);
        EXPECT_TRUE(InObject(file, "Constraint", expected[i].first, [&] {
            EXPECT_EQ(file.FieldReadC("Type", ""), expected[i].second);
            EXPECT_EQ(file.FieldReadI("MultiLayer", -1), 0);
            EXPECT_DOUBLE_EQ(PropertyNumber(file, "Weight"), weights[i]);
        }));
    }
    // The objects a constraint acts on travel as connections.
    bool sourceConnected = false;
    for (const std::vector<std::string>& connection : Connections(file))
    {
        for (const std::string& value : connection)
            sourceConnected = sourceConnected || value == "Constraint::Follow";
    }
    EXPECT_TRUE(sourceConnected);
    file.ProjectClose();
}

TEST_F(WriterQmt6ConstraintsTest, PosesListTheirNodesWithMatricesAndRestPosesTellLocal)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtNode* knee = AddNode("Knee", hips);
    VQmtMatrix first;
    first.SetIdentity();
    first.Set(3, 0, 1.5);
    VQmtMatrix second;
    for (int i = 0; i < 16; ++i)
        second.Set(i / 4, i % 4, i * 0.25);
    VQmtPose* bind = VQmtPose::Create(manager, "Bind");
    bind->SetIsBindPose(true);
    ASSERT_GE(bind->Add(hips, first), 0);
    ASSERT_GE(bind->Add(knee, second), 0);
    ASSERT_TRUE(scene->AddPose(bind));
    VQmtPose* rest = VQmtPose::Create(manager, "Rest");
    rest->SetIsBindPose(false);
    ASSERT_GE(rest->Add(knee, second, true), 0);
    ASSERT_GE(rest->Add(hips, first, false), 0);
    ASSERT_TRUE(scene->AddPose(rest));

    const std::string path = Path("poses.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    EXPECT_EQ(ObjectHeaders(file, "Pose"), (Headers{{"Pose::Bind", "BindPose"}, {"Pose::Rest", "RestPose"}}));
    const std::vector<double> firstValues(static_cast<const double*>(first), static_cast<const double*>(first) + 16);
    const std::vector<double> secondValues(static_cast<const double*>(second),
                                           static_cast<const double*>(second) + 16);
    const struct
    {
        const char* mName;
        const char* mType;
        std::vector<std::string> mNodes;
        std::vector<std::vector<double>> mMatrices;
        std::vector<int> mLocal;  // -1: no "Local" record
    } cases[] = {
        {"Pose::Bind", "BindPose", {"Model::Hips", "Model::Knee"}, {firstValues, secondValues}, {-1, -1}},
        {"Pose::Rest", "RestPose", {"Model::Knee", "Model::Hips"}, {secondValues, firstValues}, {1, 0}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mName);
        EXPECT_TRUE(InObject(file, "Pose", entry.mName, [&] {
            EXPECT_STREQ(file.FieldReadC("Type", ""), entry.mType);
            EXPECT_EQ(file.FieldReadI("Version", 0), 100);
            EXPECT_EQ(file.FieldReadI("NbPoseNodes", -1), static_cast<int>(entry.mNodes.size()));
            for (size_t i = 0; i < entry.mNodes.size(); ++i)
            {
                if (!file.FieldReadBegin("PoseNode") || !file.FieldReadBlockBegin())
                {
                    ADD_FAILURE() << "missing pose node " << i;
                    return;
                }
                EXPECT_EQ(file.FieldReadC("Node", ""), entry.mNodes[i]);
                EXPECT_EQ(Numbers(file, "Matrix"), entry.mMatrices[i]);
                EXPECT_EQ(file.FieldReadI("Local", -1), entry.mLocal[i]);
                file.FieldReadBlockEnd();
                file.FieldReadEnd();
            }
            EXPECT_FALSE(file.FieldReadBegin("PoseNode"));
        }));
    }
    file.ProjectClose();
}
