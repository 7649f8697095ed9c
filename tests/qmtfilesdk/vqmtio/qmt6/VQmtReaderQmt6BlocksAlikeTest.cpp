// Scenes of many nodes whose property blocks are the same bytes as the
// block before: the reader need not enter them, and every node must read
// back as it was written, whatever breaks the run of equal blocks.
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtNull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
class ReaderQmt6BlocksAlikeTest : public Qmt6WriterFixture
{
protected:
    // `count` nodes with null attributes and the same properties, each
    // changed by `change` (given the node's index) before it is written.
    void AddNodes(int count, const std::function<void(int, VQmtNode&)>& change)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "Node" + std::to_string(i);
            VQmtNode* node = AddNode(name.c_str());
            node->SetNodeAttribute(VQmtNull::Create(scene, (name + "Null").c_str()));
            node->LclTranslation.Set(qmtVectorTemplate3<double>(1.5, 2.5, 3.5));
            if (change)
                change(i, *node);
        }
    }

    std::string Write(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        return WriteFile(scene, path, mode) ? path : std::string();
    }
};
} // namespace

// Runs of equal blocks broken in the middle by a node of one value more or
// less, of one flag (letter) more, of a user property (its page sees a
// name more), of a camera instead of a null (its attribute's page differs),
// each read back in every mode.
TEST_F(ReaderQmt6BlocksAlikeTest, EveryNodeOfARunOfEqualBlocksReadsBackAsWritten)
{
    const struct
    {
        const char* mName;
        std::function<void(VQmtNode&)> mChange;
    } breaks[] = {
        {"none", nullptr},
        {"a value", [](VQmtNode& node) { node.LclTranslation.Set(qmtVectorTemplate3<double>(1.5, 2.25, 3.5)); }},
        {"a letter", [](VQmtNode& node) { node.Visibility.ModifyFlag(QmtPropertyFlags::eAnimatable, true); }},
        {"a user property",
         [](VQmtNode& node) {
             VQmtProperty extra = VQmtProperty::Create(&node, "Extra", DTDouble, "");
             ASSERT_TRUE(extra.IsValid());
             extra.ModifyFlag(QmtPropertyFlags::eUser, true);
             const double value = 4.5;
             extra.Set(&value, eQmtDouble, false);
         }},
        {"a camera",
         [](VQmtNode& node) {
             const std::string name = std::string(node.GetName()) + "Camera";
             node.SetNodeAttribute(VQmtCamera::Create(node.GetScene(), name.c_str()));
         }},
    };
    for (const auto& broken : breaks) {
        SCOPED_TRACE(broken.mName);
        TearDown();
        SetUp();
        // The break stands in the middle of the run, twice in a row, then
        // once more after equal blocks again.
        AddNodes(24, [&](int i, VQmtNode& node) {
            if (broken.mChange && (i == 10 || i == 11 || i == 17))
                broken.mChange(node);
        });
        qmt6test::ExpectRoundTrip(*manager, *scene,
                                  [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return Write(mode, name); });
    }
}

// A damaged block after blocks equal to one another fails the read, with
// the message of its damage: the line of a number made unreadable in an
// ASCII file, the byte of a record whose end offset points past its block
// in a binary one.
TEST_F(ReaderQmt6BlocksAlikeTest, ADamagedBlockAfterEqualBlocksFailsTheRead)
{
    AddNodes(8, nullptr);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        const std::string path = Path(binary ? "alike.qmt" : "alikeascii.qmt");
        ASSERT_TRUE(WriteFile(scene, path, binary ? VQmtWriterQmt6::eBINARY : VQmtWriterQmt6::eASCII));
        const std::vector<char> bytes = Bytes(path);
        std::string text(bytes.begin(), bytes.end());
        const std::string what = binary ? "Lcl Translation" : "Property: \"Lcl Translation\"";
        size_t at = text.rfind(what);
        ASSERT_NE(at, std::string::npos);
        // A binary record names the type after the property: the name
        // stands before.
        if (binary)
            at = text.rfind(what, at - 1);
        ASSERT_LT(text.find(what) + 200, at) << "the nodes' blocks hold the record";
        std::string message;
        if (binary) {
            // The record "Property" whose first value (a text: its code
            // and length, then its bytes) this is: the high byte of its
            // end offset.
            const size_t head = at - 5 - 8 - 13;
            ASSERT_EQ(text.substr(head + 13, 8), "Property");
            text[head + 3] = static_cast<char>(text[head + 3] ^ 0x10);
            message = "at byte " + std::to_string(head) + " ";
        } else {
            for (size_t i = at, end = text.find('\n', at); i < end; ++i) {
                if (text[i] >= '0' && text[i] <= '9')
                    text[i] = '#';
            }
            message = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        }
        const std::string damaged = Path(binary ? "damaged.qmt" : "damagedascii.qmt");
        {
            std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
            out << text;
        }
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        std::string error;
        EXPECT_FALSE(qmt6test::ReadQmt6File(*manager, damaged, target, &error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        target->Destroy();
    }
}
