// A writer's scene given back on every way out of a write: a throw in the
// write, in the preparation or in the giving back itself; and the names a
// writer keeps for it, kept and given back whole also while an allocation
// fails.

#include "FakeFormats.h"
#include "fieldstream/FailingAllocations.h"

#include "base/core/QmtSdkMemory.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtPreparedScene.h"
#include "vqmtio/qmt6/ObjectNameSnapshot.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using qmttest::FailingAllocations;

namespace {

// A writer that renames the scene's nodes for its write (keeping their
// names first) and gives them back after; each step can be made to throw.
class RenamingWriter : public FakeWriter
{
public:
    using FakeWriter::FakeWriter;

    bool PreprocessScene(VQmtScene& scene) override
    {
        mNames = ObjectNameSnapshot();
        for (VQmtObject* object : mNames.KeepScene(scene)) {
            if (VQmtNode* node = dynamic_cast<VQmtNode*>(object); node != nullptr && node->GetParent() != nullptr) {
                node->SetName(("renamed_" + std::string(node->GetName())).c_str());
                if (throwInPreparation)
                    throw std::bad_alloc();
            }
        }
        return true;
    }
    bool PostprocessScene(VQmtScene&) override
    {
        ++givenBack;
        if (giveBackThrows > 0) {
            --giveBackThrows;
            throw std::bad_alloc();
        }
        mNames.Restore();
        return true;
    }
    bool Write(VQmtDocument* document, VQmtStreamOptions*) override
    {
        VQmtPreparedScene prepared(*this, *static_cast<VQmtScene*>(document));
        if (throwInWrite)
            throw std::bad_alloc();
        if (giveBackEarly)
            prepared.GiveBack();
        return true;
    }

    bool throwInPreparation = false;
    bool throwInWrite = false;
    bool giveBackEarly = false;
    // The next calls of PostprocessScene that throw before giving back.
    int giveBackThrows = 0;
    int givenBack = 0;

private:
    ObjectNameSnapshot mNames;
};

class PreparedSceneTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        hips = Add("Hips");
        spine = Add("Spine", hips);
    }
    void TearDown() override
    {
        FailingAllocations::Disarm();
        SceneFixture::TearDown();
    }

    void ExpectNamesKept() const
    {
        EXPECT_STREQ(hips->GetName(), "Hips");
        EXPECT_STREQ(spine->GetName(), "Spine");
    }

    VQmtNode* hips = nullptr;
    VQmtNode* spine = nullptr;
};

// Each way out of a write gives the scene back exactly once, also when the
// giving back throws the first time.
TEST_F(PreparedSceneTest, EveryWayOutOfAWriteGivesTheSceneBackOnce)
{
    struct Case
    {
        const char* name;
        bool throwInPreparation;
        bool throwInWrite;
        bool giveBackEarly;
        int giveBackThrows;
        bool throws;
        int givenBack;
    };
    const Case cases[] = {
        {"written", false, false, false, 0, false, 1},
        {"given back before the end", false, false, true, 0, false, 1},
        {"a throw in the write", false, true, false, 0, true, 1},
        {"a throw in the preparation", true, false, false, 0, true, 1},
        {"a giving back that throws once", false, false, false, 1, false, 2},
        {"a throw, then a giving back that throws once", false, true, false, 1, true, 2},
        {"given back early by a giving back that throws once", false, false, true, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenamingWriter writer(*manager);
        writer.throwInPreparation = c.throwInPreparation;
        writer.throwInWrite = c.throwInWrite;
        writer.giveBackEarly = c.giveBackEarly;
        writer.giveBackThrows = c.giveBackThrows;
        const unsigned long failures = QmtSdkAllocationFailures();
        bool threw = false;
        try {
            writer.Write(scene, nullptr);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(writer.givenBack, c.givenBack);
        ExpectNamesKept();
        // A throw while giving back is counted: the write it ends fails.
        EXPECT_EQ(QmtSdkAllocationFailures() - failures, static_cast<unsigned long>(c.giveBackThrows));
    }
}

// A name that cannot be copied is never given back damaged: keeping it
// throws, and the object is left out of what Restore gives back.
TEST_F(PreparedSceneTest, ANameThatCannotBeKeptThrowsAndIsNotGivenBack)
{
    FailingAllocations::Arm(0, 0);
    {
        ObjectNameSnapshot counting;
        counting.Keep(spine);
    }
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_GT(count, 0u);
    for (unsigned long at = 1; at <= count; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        ObjectNameSnapshot names;
        names.Keep(hips);
        FailingAllocations::Arm(at, FailingAllocations::eHooks);
        EXPECT_THROW(names.Keep(spine), std::bad_alloc);
        FailingAllocations::Disarm();
        hips->SetName("renamed_Hips");
        spine->SetName("renamed_Spine");
        names.Restore();
        EXPECT_STREQ(hips->GetName(), "Hips");
        EXPECT_STREQ(spine->GetName(), "renamed_Spine");
        spine->SetName("Spine");
    }
}

// Names given back while an allocation fails come back whole.
TEST_F(PreparedSceneTest, NamesComeBackWholeWhileAnAllocationFails)
{
    ObjectNameSnapshot names;
    names.KeepScene(*scene);
    auto rename = [&] {
        hips->SetName("renamed_Hips");
        spine->SetName("renamed_Spine");
    };
    rename();
    FailingAllocations::Arm(0, 0);
    names.Restore();
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_GT(count, 0u);
    for (unsigned long at = 1; at <= count; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        rename();
        FailingAllocations::Arm(at, FailingAllocations::eHooks);
        names.Restore();
        FailingAllocations::Disarm();
        ExpectNamesKept();
    }
}

} // namespace
