/*
 * Writes a node's animation settings with the writer, reads them back into a fresh node and
 * compares the multi-layer flag and take mode. A table pairs each write step with the values
 * expected after reading, and its last case writes nothing.
 */
#include "GeometryRecordFixture.h"

#include "scene/graph/VQmtNode.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <functional>

namespace {
class ReaderQmt6NodeSettingsTest : public GeometryRecordFixture
{
};
} // namespace

// The take modes of a node travel as "MultiLayer" and "MultiTake"; missing
// records give 1 and 0, and a take mode out of range leaves the node's.
TEST_F(ReaderQmt6NodeSettingsTest, AnimationSettingsReadBackWithTheirDefaults)
{
    VQmtNode* source = VQmtNode::Create(scene, "Source");
    source->SetMultiLayer(false);
    source->SetMultiTakeMode(VQmtNode::eMultiTakeAll);
    VQmtNode* other = VQmtNode::Create(scene, "Other");
    other->SetMultiLayer(true);
    other->SetMultiTakeMode(VQmtNode::eMultiTake);
    struct Case
    {
        const char* what;
        std::function<void(VQmtWriterQmt6&)> write;
        bool multiLayer;
        VQmtNode::EMultiTakeMode mode;
    };
    const Case cases[] = {
        {"written", [&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeAnimationSettings(source); }, false,
         VQmtNode::eMultiTakeAll},
        {"written too", [&](VQmtWriterQmt6& writer) { writer.WriteVQmtNodeAnimationSettings(other); }, true,
         VQmtNode::eMultiTake},
        {"missing", [](VQmtWriterQmt6&) {}, true, VQmtNode::eOldMultiTake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.write);
        VQmtNode* target = VQmtNode::Create(scene, "Target");
        // The target starts with false and eMultiTake, which differ from what "missing" must give,
        // so the reader has to assign the defaults and cannot just leave the node alone. In
        // "written" the mode has to change, in "written too" the flag.
        target->SetMultiLayer(false);
        target->SetMultiTakeMode(VQmtNode::eMultiTake);
        VQmtReaderQmt6 reader(*manager, nullptr);
        reader.SetStreamInUse(&in);
        reader.ReadVQmtNodeAnimationSettings(*target);
        // Detached before ProjectClose() closes the stream, because the reader is still in scope
        // then.
        reader.SetStreamInUse(nullptr);
        EXPECT_EQ(c.multiLayer, target->GetMultiLayer());
        EXPECT_EQ(c.mode, target->GetMultiTakeMode());
        target->Destroy();
        in.ProjectClose();
    }
}
