// Running out of memory in every writer and every reader of the registry,
// one allocation failing at a time at points spread over the whole run: the
// library's allocation hooks giving null, or operator new throwing. Neither
// ends the process. A write either succeeds whole or fails with "out of
// memory" and the file named, the folder holding the old files and the
// caller's scene left as it was; a read either succeeds or fails with its
// reason. Whatever a failed run made is given back: what it leaves
// allocated is reported as leaked, and an object it leaves to the manager
// is counted.

#include "../WriterGenerations.h"
#include "../fieldstream/FailingAllocations.h"
#include "../../../common/OomSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using qmttest::FailingAllocations;
using qmttest::NamesOf;
using qmttest::ReadAll;
using qmttest::StateOf;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

// The points spread over each run at which an allocation fails (see
// OomSweep.h).
const unsigned long kPoints = 32;

std::vector<unsigned long> Points(unsigned long count)
{
    return qmttest::OomPoints(count, kPoints);
}

// Runs `attempt` (true when it failed) with one allocation failing, at each
// point of a run of `count` allocations and of each kind, then `after` with
// memory back; the failed attempts.
template <class Attempt, class After>
int EachFailureAlone(unsigned long count, Attempt attempt, After after)
{
    int failed = 0;
    for (unsigned long at : Points(count)) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
            FailingAllocations::Arm(at, kind, true);
            if (attempt())
                ++failed;
            FailingAllocations::Disarm();
            after();
        }
    }
    return failed;
}

class OutOfMemory : public qmttest::WriterGenerations
{
protected:
    void TearDown() override
    {
        FailingAllocations::Disarm();
        WriterGenerations::TearDown();
    }

    void BeforeExport() override { FailingAllocations::Arm(failAt, kinds, true); }
    void AfterExport() override
    {
        counted = FailingAllocations::Disarm();
        joins = FailingAllocations::JoinAllocations();
    }

    // Reads the file into a new scene, the allocation chosen failing (when
    // one is) while the importer's steps run; null when the read failed,
    // with the reason.
    VQmtScene* Import(const std::string& source, std::string& error)
    {
        VQmtScene* read = VQmtScene::Create(manager, "Read");
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        int readerId = -1;
        bool ok = registry->DetectFileFormat(source.c_str(), readerId);
        if (ok) {
            importer->SetFileFormat(readerId);
            FailingAllocations::Arm(failAt, kinds, true);
            ok = importer->Initialize(source.c_str()) && importer->Import(read, nullptr);
            counted = FailingAllocations::Disarm();
            joins = FailingAllocations::JoinAllocations();
        }
        const char* reason = importer->GetLastErrorString();
        error = ok ? "" : (reason != nullptr ? reason : "");
        importer->Destroy();
        if (!ok) {
            read->Destroy();
            return nullptr;
        }
        return read;
    }

    static std::string Reason(const char* verb, const std::string& file)
    {
        return std::string("could not ") + verb + " \"" + file + "\": out of memory";
    }

    static std::string Trace(unsigned long at, unsigned long count, int kind)
    {
        return "allocation " + std::to_string(at) + " of " + std::to_string(count) +
               (kind == FailingAllocations::eHooks ? " (hook)" : " (new)");
    }

    // Runs `attempt` (true when it failed) with one allocation failing, at
    // each point of a run of `count` allocations and of each kind, and at
    // each allocation of the joins of that run (`joinsOfRun`); the failed
    // attempts.
    template <class Attempt>
    int EachFailure(const char* road, unsigned long count, const std::vector<std::pair<unsigned long, int>>& joinsOfRun,
                    Attempt attempt)
    {
        int failed = 0;
        int cases = 0;
        for (const qmttest::OomCase& chosen : qmttest::OomCases(
                 count, kPoints, {FailingAllocations::eHooks, FailingAllocations::eNew}, joinsOfRun)) {
            SCOPED_TRACE(Trace(chosen.at, count, chosen.kinds));
            failAt = chosen.at;
            kinds = chosen.kinds;
            if (attempt())
                ++failed;
            ++cases;
            failAt = 0;
            kinds = 0;
        }
        qmttest::ReportSweep(GetParam().description, road, count, cases, failed);
        return failed;
    }

    // The manager's objects, to name those a failed run leaves behind.
    std::vector<const VQmtObject*> Objects() const
    {
        std::vector<const VQmtObject*> objects;
        for (int i = 0; i < manager->GetObjectCount(); ++i)
            objects.push_back(manager->GetObject(i));
        return objects;
    }

    // The class and name of each of the manager's objects that is not among
    // `before`.
    std::string Gained(const std::vector<const VQmtObject*>& before) const
    {
        std::string gained;
        for (const VQmtObject* object : Objects()) {
            if (std::find(before.begin(), before.end(), object) == before.end())
                gained += std::string(" ") + object->GetRuntimeClassId().GetName() + " \"" + object->GetName() + "\"";
        }
        return gained;
    }

    // The allocation that fails (0: none) and its kinds.
    unsigned long failAt = 0;
    int kinds = 0;
    // The allocations of the last read or write, and those of its joins.
    unsigned long counted = 0;
    std::vector<std::pair<unsigned long, int>> joins;
};

// A write that runs out of memory fails with its reason and leaves the old
// files; one that succeeds wrote the new files whole. The caller's scene is
// the same after either.
TEST_P(OutOfMemory, AWriteFailsWithItsReasonAndKeepsTheOldFiles)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    ASSERT_TRUE(Export(2, target, error)) << error;
    const unsigned long count = counted;
    const std::vector<std::pair<unsigned long, int>> joinsOfRun = joins;
    ASSERT_TRUE(Export(1, target, error)) << error;

    const int failed = EachFailure("write", count, joinsOfRun, [&]() {
        const std::vector<const VQmtObject*> objects = Objects();
        const bool written = Export(2, target, error);
        failAt = 0;
        EXPECT_EQ(qmttest::CompareDescriptions(described[2], qmttest::DescribeScene(*scenes[2])), "")
            << "the export changed the caller's scene";
        EXPECT_EQ(manager->GetObjectCount(), static_cast<int>(objects.size()))
            << "the export left objects of its own behind:" << Gained(objects);
        if (written) {
            EXPECT_EQ(GenerationIn(dir.Path()), 2) << NamesOf(StateOf(dir.Path()));
            EXPECT_TRUE(Export(1, target, error)) << error;
            return false;
        }
        EXPECT_EQ(error, Reason("write", target));
        if (GenerationIn(dir.Path()) != 1) {
            ADD_FAILURE() << "the failed write did not leave the old files: " << NamesOf(StateOf(dir.Path()));
            EXPECT_TRUE(Export(1, target, error)) << error;
        }
        return true;
    });
    EXPECT_GT(failed, 0);
}

// A read that runs out of memory fails with its reason. (An AMC file is
// read against the ASF skeleton beside it.)
TEST_P(OutOfMemory, AReadFailsWithItsReason)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    if (std::string(GetParam().extension) == "amc")
        WriteAll(dir.File("out.asf"), ReadAll(source.File("skeleton1.asf")));
    VQmtScene* again = Import(target, error);
    const unsigned long count = counted;
    const std::vector<std::pair<unsigned long, int>> joinsOfRun = joins;
    ASSERT_NE(again, nullptr) << error;
    again->Destroy();

    const int failed = EachFailure("read", count, joinsOfRun, [&]() {
        const std::vector<const VQmtObject*> objects = Objects();
        VQmtScene* read = Import(target, error);
        if (read != nullptr)
            read->Destroy();
        EXPECT_EQ(manager->GetObjectCount(), static_cast<int>(objects.size()))
            << "the read left objects behind its scene:" << Gained(objects);
        if (read == nullptr) {
            EXPECT_EQ(error, Reason("read", target));
            return true;
        }
        return false;
    });
    EXPECT_GT(failed, 0);
}

// A program's start (as qmtconvert starts: the manager, then a scene) made
// while memory runs out either succeeds or fails with std::bad_alloc, and
// leaves nothing behind: nothing leaks, no object or class registration
// outlives it, and the next start succeeds whole.
TEST(OutOfMemoryAtStart, AManagerThatCannotStartLeavesNothing)
{
    auto start = []() {
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        VQmtScene* scene = nullptr;
        try {
            scene = VQmtScene::Create(manager, "");
        } catch (const std::bad_alloc&) {
            manager->Destroy();
            throw;
        }
        const bool made = scene != nullptr && manager->GetIOPluginRegistry() != nullptr;
        if (scene != nullptr)
            scene->Destroy();
        manager->Destroy();
        return made;
    };
    FailingAllocations::Arm(0, 0, true);
    ASSERT_TRUE(start());
    const unsigned long count = FailingAllocations::Disarm();
    const int failed = EachFailureAlone(
        count,
        [&]() {
            try {
                start();
            } catch (const std::bad_alloc&) {
                return true;
            }
            return false;
        },
        [&]() { EXPECT_TRUE(start()) << "a start after the failed one"; });
    EXPECT_GT(failed, 0);
}

// A scene made while memory runs out (its root node or its global settings
// failing to join it, or its construction throwing) either is made whole or
// is not made at all: the manager keeps none of its objects.
TEST(OutOfMemoryAtStart, ASceneThatCannotBeMadeLeavesNoObject)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    // A scene kept alive keeps the class defaults, so that the run is that of
    // the scene itself.
    VQmtScene* kept = VQmtScene::Create(manager, "Kept");
    const int objects = manager->GetObjectCount();
    auto make = [&]() {
        VQmtScene* scene = nullptr;
        try {
            scene = VQmtScene::Create(manager, "");
        } catch (const std::bad_alloc&) {
            return false;
        }
        const bool whole = scene != nullptr && scene->GetRootNode() != nullptr && scene->GetGlobalSettings() != nullptr;
        if (scene != nullptr)
            scene->Destroy();
        return whole;
    };
    FailingAllocations::Arm(0, 0, true);
    ASSERT_TRUE(make());
    const unsigned long count = FailingAllocations::Disarm();
    const int failed = EachFailureAlone(count, [&]() { return !make(); }, [&]() {
        EXPECT_EQ(manager->GetObjectCount(), objects) << "the scene left objects behind";
    });
    EXPECT_GT(failed, 0);
    kept->Destroy();
    manager->Destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, OutOfMemory, ::testing::ValuesIn(qmttest::kWriters),
                         qmttest::WriterGenerationsCaseName);

} // namespace
