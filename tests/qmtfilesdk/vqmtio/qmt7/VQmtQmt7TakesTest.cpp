// Takes and animation through the version-7 writer and reader: keys of
// every kind on transforms, a camera, a light and a material, with layers
// and time warps, in every form of the file; the reader's merge of layers
// and time warps, its time shift, and the curve library's process-wide
// time-warp set around reads and writes.
#include "Qmt7Fixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/containers/VSet.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

VTime Frames(int frames)
{
    VTime time;
    time.SetSecondDouble(frames / 30.0);
    return time;
}

// One key of each interpolation and tangent mode the curves know, cycled
// over the frames given: constant (standard and next), linear, cubic with
// auto, clamped auto, TCB, user, broken user and broken auto tangents, with
// weights, so that a field lost on the way shows. (The curve records keep
// no tangent velocities.)
void AddKeys(VFCurve* curve, std::initializer_list<int> frames, float base)
{
    ASSERT_NE(curve, nullptr);
    float value = base;
    int n = 0;
    for (int frame : frames) {
        const VTime time = Frames(frame);
        const int index = curve->KeyAdd(time);
        switch (n % 9) {
        case 0:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CONSTANT);
            break;
        case 1:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CONSTANT | kVFCURVE_CONSTANT_NEXT);
            break;
        case 2:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_LINEAR);
            break;
        case 3:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO);
            break;
        case 4:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC,
                          kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP);
            break;
        case 5:
            curve->KeySetTCB(index, time, value, 0.25f, -0.5f, 0.75f);
            break;
        case 6:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 0.5f, -0.25f,
                          kVFCURVE_WEIGHTED_RIGHT, 0.2f, 0.3333f);
            break;
        case 7:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK, 1.5f, -2.0f,
                          kVFCURVE_WEIGHTED_ALL, 0.4f, 0.15f);
            break;
        default:
            curve->KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO_BREAK, 0.1f, 0.2f);
            break;
        }
        value += 1.5f;
        ++n;
    }
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    curve->SetPostExtrapolationCount(3);
    curve->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
}

// The keys on every child channel of the curve node (or on its own curve).
void AddNodeKeys(VFCurveNode* node, std::initializer_list<int> frames, float base)
{
    ASSERT_NE(node, nullptr);
    const int children = node->GetCount();
    for (int c = 0; c < (children > 0 ? children : 1); ++c)
        AddKeys(children > 0 ? node->Get(c)->FCurveGet() : node->FCurveGet(), frames, base + 10.0f * c);
}

// Every key time of every curve of the tree, by path.
void CollectKeyTimes(VFCurveNode* node, const std::string& path, std::map<std::string, std::vector<long long>>& keys)
{
    if (node == nullptr)
        return;
    const std::string here = path + "/" + node->GetName();
    if (VFCurve* curve = node->FCurveGet()) {
        for (int i = 0; i < curve->KeyGetCount(); ++i)
            keys[here].push_back(curve->KeyGetTime(i).Get());
    }
    for (int i = 0; i < node->GetCount(); ++i)
        CollectKeyTimes(node->Get(i), here, keys);
    CollectKeyTimes(node->LayerGet(), here + "+layer", keys);
}

std::vector<double> Evaluate(VFCurveNode* node, VTime time)
{
    std::vector<double> values(static_cast<size_t>(std::max(1, node->GetEvaluateValueCount())));
    node->GeneralEvaluate(values.data(), time, nullptr, false);
    return values;
}

const struct
{
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
} kTakesModes[] = {
    {"binary", VQmtWriterQmt7::eBINARY}, {"ascii", VQmtWriterQmt7::eASCII}, {"encrypted", VQmtWriterQmt7::eENCRYPTED}};

const char* const kWalk = "Walk Cycle\t2";
const char* const kRun = "Run";

class Qmt7TakesTest : public Qmt7Fixture
{
protected:
    VQmtNode* WithAttribute(const char* name, VQmtNodeAttribute* attribute, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(attribute);
        return node;
    }

    void CreateTake(const char* name)
    {
        std::string copy(name);
        ASSERT_TRUE(scene->CreateTake(&copy[0]));
    }

    // Two takes animating the hips' transform (an additive layer on the
    // translation, a multiplying one on the scaling, a time warp on the
    // rotation in the walk), a camera's focal length, a light's colour and
    // a material's colour.
    void BuildScene()
    {
        hips = WithAttribute("Hips", VQmtNull::Create(scene, "Hips"));
        VQmtNode* arm = WithAttribute("Arm", VQmtNull::Create(scene, "Arm"), hips);
        VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
        WithAttribute("Shot", camera);
        VQmtLight* light = VQmtLight::Create(scene, "Bulb");
        WithAttribute("Bulb", light);
        VQmtSurfaceLambert* paint = VQmtSurfaceLambert::Create(scene, "Paint");
        paint->DiffuseColor.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
        hips->AddMaterial(paint);
        CreateTake(kWalk);
        CreateTake(kRun);
        for (const char* take : {kWalk, kRun}) {
            const float base = take == kWalk ? 1.0f : 7.0f;
            VFCurveNode* translation = hips->LclTranslation.GetVFCurveNode(true, take);
            AddNodeKeys(translation, {0, 3, 6, 9, 12, 15, 18, 21, 24}, base);
            AddNodeKeys(hips->LclRotation.GetVFCurveNode(true, take), {0, 4, 8, 12, 16, 20, 24, 28, 32}, base + 2);
            VFCurveNode* scaling = arm->LclScaling.GetVFCurveNode(true, take);
            AddNodeKeys(scaling, {1, 3, 5}, 1.0f);
            AddNodeKeys(camera->FocalLength.GetVFCurveNode(true, take), {0, 10, 20, 30}, 35.0f + base);
            AddNodeKeys(light->Color.GetVFCurveNode(true, take), {2, 12, 22}, 0.25f * base);
            AddNodeKeys(paint->FindProperty("DiffuseColor").GetVFCurveNode(true, take), {5, 15, 25}, 0.1f * base);
            VFCurveNode* add = translation->LayerCreate(2, false);
            ASSERT_NE(add, nullptr);
            AddNodeKeys(add, {5, 15}, 0.25f);
            VFCurveNode* mult = scaling->LayerCreate(5, false);
            ASSERT_NE(mult, nullptr);
            AddNodeKeys(mult, {2, 6}, 2.0f);

            VQmtTakeInfo info;
            info.mName = take;
            info.mDescription = take == kWalk ? "slow" : "fast";
            info.mLocalTimeSpan = VTimeSpan(Frames(-5), Frames(50));
            info.mReferenceTimeSpan = VTimeSpan(Frames(0), Frames(40));
            info.AddLayer("Breath", 2);
            info.AddLayer("Sway", 5);
            info.mCurrentLayer = 5;
            ASSERT_TRUE(scene->SetTakeInfo(info));
        }
        // A time warp of the walk, slowing the hips' rotation to half speed.
        VSet* warps = scene->AddTakeTimeWarpSet(kWalk);
        ASSERT_NE(warps, nullptr);
        VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
        warp->FCurveSet(VFCurveCreate(), true);
        VFCurve* curve = warp->FCurveGet();
        curve->KeySet(curve->KeyAdd(Frames(0)), Frames(0), 0.0f, kVFCURVE_INTERPOLATION_LINEAR);
        curve->KeySet(curve->KeyAdd(Frames(30)), Frames(30), 0.5f, kVFCURVE_INTERPOLATION_LINEAR);
        warp->ReferenceAdd(); // the set's hold
        warps->Add(3, reinterpret_cast<VSet::ValueType>(warp));
        hips->LclRotation.GetVFCurveNode(false, kWalk)->TimeWarpSet(warp);
        std::string current(kRun);
        ASSERT_TRUE(scene->SetCurrentTake(&current[0]));
    }

    // Reads the file after letting adjust change the options.
    VQmtScene* ReadAdjusted(const std::string& path, const std::function<void(VQmtStreamOptionsQmtReader&)>& adjust)
    {
        VQmtReaderQmt7 reader(*manager, nullptr);
        if (!reader.FileOpen(path.c_str()))
            return nullptr;
        auto* options = static_cast<VQmtStreamOptionsQmtReader*>(reader.GetReadOptions(true));
        if (options == nullptr)
            return nullptr;
        adjust(*options);
        VQmtScene* target = NewScene();
        const bool ok = reader.Read(target, options);
        options->Destroy();
        reader.FileClose();
        return ok ? target : nullptr;
    }

    static VQmtNode* FindNode(VQmtScene& in, const char* name)
    {
        for (int i = 0; i < in.GetNodeCount(); ++i) {
            VQmtNode* node = in.GetNode(i);
            if (node != nullptr && node->GetNameWithoutNameSpacePrefix() == name)
                return node;
        }
        return nullptr;
    }

    VQmtNode* hips = nullptr;
};

} // namespace

TEST_F(Qmt7TakesTest, TwoTakesWithLayersTimeWarpsAndEveryKeyModeSurviveARoundTripInEveryForm)
{
    BuildScene();
    for (const auto& mode : kTakesModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("takes_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        EXPECT_STREQ(kRun, target->GetCurrentTakeName());
        // The warp is found again through the take's own set.
        VQmtNode* read = FindNode(*target, "Hips");
        ASSERT_NE(read, nullptr);
        VFCurveNode* rotation = read->LclRotation.GetVFCurveNode(false, kWalk);
        ASSERT_NE(rotation, nullptr);
        VSet* warps = target->GetTakeTimeWarpSet(kWalk);
        ASSERT_NE(warps, nullptr);
        EXPECT_EQ(reinterpret_cast<VSet::ValueType>(rotation->TimeWarpGet()), warps->Get(3));
        EXPECT_NE(nullptr, rotation->TimeWarpGet());
    }
}

// Merged, the layers and the time warp become plain curves of the base
// layer whose values at every sampled frame are those of the layered,
// warped animation written.
TEST_F(Qmt7TakesTest, MergingLayersAndTimeWarpsGivesPlainKeysOfTheSameValues)
{
    BuildScene();
    const std::string path = Path("merge.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY)) << lastError;
    VQmtScene* merged = ReadAdjusted(path, [](VQmtStreamOptionsQmtReader& options) {
        const bool on = true;
        options.GetOption("MERGE LAYER AND TIMEWARP").Set(&on, eQmtBool);
    });
    ASSERT_NE(merged, nullptr);
    VQmtNode* read = FindNode(*merged, "Hips");
    ASSERT_NE(read, nullptr);
    const long long period = VFCURVE_GetPlotPeriod().Get();
    ASSERT_GT(period, 0);

    struct Channel
    {
        const char* mName;
        VQmtProperty mSource;
        VQmtProperty mRead;
        int mFirst;
        int mLast;
    };
    // The warped rotation is sampled over the warp's keys, the layered
    // translation over its own.
    Channel channels[] = {{"rotation", hips->LclRotation, read->LclRotation, 0, 29},
                          {"translation", hips->LclTranslation, read->LclTranslation, 0, 24}};
    for (Channel& channel : channels) {
        SCOPED_TRACE(channel.mName);
        VFCurveNode* source = channel.mSource.GetVFCurveNode(false, kWalk);
        VFCurveNode* plain = channel.mRead.GetVFCurveNode(false, kWalk);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(nullptr, plain->TimeWarpGet());
        EXPECT_EQ(nullptr, plain->LayerGet());
        for (int i = 0; i < plain->GetCount(); ++i) {
            EXPECT_EQ(nullptr, plain->Get(i)->TimeWarpGet());
            EXPECT_EQ(nullptr, plain->Get(i)->LayerGet());
        }
        for (int frame = channel.mFirst; frame <= channel.mLast; ++frame) {
            const std::vector<double> expected = Evaluate(source, VTime(frame * period));
            const std::vector<double> actual = Evaluate(plain, VTime(frame * period));
            ASSERT_EQ(expected.size(), actual.size());
            for (size_t c = 0; c < expected.size(); ++c)
                EXPECT_NEAR(expected[c], actual[c], 1e-4 * std::max(1.0, std::fabs(expected[c])))
                    << "frame " << frame << " channel " << c;
        }
    }
    // Without the option the file's layers and warp stay.
    VQmtScene* kept = ReadAdjusted(path, [](VQmtStreamOptionsQmtReader&) {});
    ASSERT_NE(kept, nullptr);
    VQmtNode* keptHips = FindNode(*kept, "Hips");
    ASSERT_NE(keptHips, nullptr);
    EXPECT_NE(nullptr, keptHips->LclRotation.GetVFCurveNode(false, kWalk)->TimeWarpGet());
    EXPECT_NE(nullptr, keptHips->LclTranslation.GetVFCurveNode(false, kWalk)->LayerGet());
}

// A relative offset moves every key of the take by the offset; an absolute
// one moves the take's first key to the offset. The local span moves with
// the keys, and the other take stays where it was.
TEST_F(Qmt7TakesTest, TheTimeShiftMovesEveryKeyOfTheTakeByTheSameAmount)
{
    BuildScene();
    const std::string path = Path("shift.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    auto keyTimes = [](VQmtScene& in, const char* take) {
        std::map<std::string, std::vector<long long>> keys;
        for (int i = 0; i < in.GetNodeCount(); ++i) {
            VQmtNode* node = in.GetNode(i);
            for (VQmtObject* object :
                 {static_cast<VQmtObject*>(node), static_cast<VQmtObject*>(node->GetNodeAttribute())}) {
                if (object == nullptr)
                    continue;
                for (const char* name : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "FocalLength", "Color"}) {
                    VQmtProperty property = object->FindProperty(name);
                    if (property.IsValid())
                        CollectKeyTimes(property.GetVFCurveNode(false, take),
                                        std::string(object->GetNameWithNameSpacePrefix().Buffer()) + name, keys);
                }
            }
        }
        return keys;
    };
    VQmtScene* plain = ReadAdjusted(path, [](VQmtStreamOptionsQmtReader&) {});
    ASSERT_NE(plain, nullptr);
    const auto before = keyTimes(*plain, kWalk);
    const auto otherBefore = keyTimes(*plain, kRun);
    ASSERT_FALSE(before.empty());
    long long first = VTime::kPlusInfinity;
    for (const auto& entry : before)
        first = std::min(first, entry.second.front());

    struct Case
    {
        int mType;
        int mOffsetFrames;
    };
    for (const Case& c : {Case{1, 0}, Case{1, 7}, Case{1, -4}, Case{0, 10}, Case{0, 0}}) {
        SCOPED_TRACE("type " + std::to_string(c.mType) + " offset " + std::to_string(c.mOffsetFrames));
        VQmtScene* shifted = ReadAdjusted(path, [&](VQmtStreamOptionsQmtReader& options) {
            VQmtFileSummaryInfo& summary = options.GetSummaryInfo();
            for (int i = 0; i < summary.GetTakeInfoCount(); ++i) {
                VQmtTakeInfo* info = summary.GetTakeInfo(i);
                if (info->mName == VString(kWalk)) {
                    info->mImportOffsetType = c.mType;
                    info->mImportOffset = Frames(c.mOffsetFrames);
                }
            }
        });
        ASSERT_NE(shifted, nullptr);
        const long long shift = c.mType == 1 ? Frames(c.mOffsetFrames).Get() : Frames(c.mOffsetFrames).Get() - first;
        const auto after = keyTimes(*shifted, kWalk);
        ASSERT_EQ(before.size(), after.size());
        for (const auto& entry : before) {
            const auto found = after.find(entry.first);
            ASSERT_NE(found, after.end()) << entry.first;
            ASSERT_EQ(entry.second.size(), found->second.size()) << entry.first;
            for (size_t k = 0; k < entry.second.size(); ++k)
                EXPECT_EQ(entry.second[k] + shift, found->second[k]) << entry.first << " key " << k;
        }
        EXPECT_EQ(otherBefore, keyTimes(*shifted, kRun));
        const VQmtTakeInfo* info = shifted->GetTakeInfo(VString(kWalk));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Frames(-5).Get() + shift, info->mLocalTimeSpan.GetStart().Get());
        EXPECT_EQ(Frames(50).Get() + shift, info->mLocalTimeSpan.GetStop().Get());
    }
}

// Reads and writes of takes make each take's time-warp set the curve
// library's current one only while that take is handled: the set current
// before is there again after a write, a read, and a read that fails.
TEST_F(Qmt7TakesTest, TheProcessWideTimeWarpSetIsRestoredAfterReadsAndWrites)
{
    BuildScene();
    VSet outside;
    VFCurve_SetTWSet(&outside);
    const std::string path = Path("warps.qmt");
    EXPECT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    EXPECT_EQ(&outside, VFCurve_GetTWSet());
    VQmtScene* target = NewScene();
    EXPECT_TRUE(ReadFile(path, target)) << lastError;
    EXPECT_EQ(&outside, VFCurve_GetTWSet());

    // A damaged key inside the walk's records fails the read.
    std::vector<char> bytes = Bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t take = text.find("Take: \"Walk");
    ASSERT_NE(take, std::string::npos);
    const size_t keys = text.find("Key: ", take);
    ASSERT_NE(keys, std::string::npos);
    const size_t value = text.find_first_of("0123456789", keys);
    ASSERT_NE(value, std::string::npos);
    bytes[value] = 'x';
    const std::string damaged = Path("damaged.qmt");
    SaveBytes(damaged, bytes);
    VQmtScene* failed = NewScene();
    EXPECT_FALSE(ReadFile(damaged, failed));
    EXPECT_EQ(&outside, VFCurve_GetTWSet());
    VFCurve_SetTWSet(nullptr);
}

// A switcher's index keys name positions in its own camera list; read back
// they name positions among the scene's cameras in hierarchy order. Values
// outside the list stay.
TEST_F(Qmt7TakesTest, SwitcherIndexKeysFollowTheSceneCameras)
{
    for (const char* name : {"First", "Second", "Third"})
        WithAttribute(name, VQmtCamera::Create(scene, (std::string(name) + "Cam").c_str()));
    VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "Switcher");
    switcher->AddCameraName("Second");
    switcher->AddCameraName("First");
    WithAttribute("Camera Switcher", switcher);
    scene->GetGlobalCameraSettings()->SetCameraSwitcher(switcher);
    CreateTake("Cut");
    VQmtTakeInfo info;
    info.mName = "Cut";
    ASSERT_TRUE(scene->SetTakeInfo(info));
    VFCurveNode* node = switcher->CameraIndex.GetVFCurveNode(true, "Cut");
    ASSERT_NE(node, nullptr);
    VFCurve* curve = node->FCurveGet();
    ASSERT_NE(curve, nullptr);
    const float values[] = {1.0f, 2.0f, 3.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        VTime time;
        time.SetSecondDouble(k);
        curve->KeySet(curve->KeyAdd(time), time, values[k], kVFCURVE_INTERPOLATION_CONSTANT);
    }
    for (const auto& mode : kTakesModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("switcher_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        VQmtCameraSwitcher* read = target->GetGlobalCameraSettings()->GetCameraSwitcher();
        ASSERT_NE(read, nullptr);
        VFCurve* readCurve = read->CameraIndex.GetVFCurve(nullptr, "Cut");
        ASSERT_NE(readCurve, nullptr);
        ASSERT_EQ(4, readCurve->KeyGetCount());
        const float expected[] = {2.0f, 1.0f, 3.0f, 0.0f};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(expected[k], readCurve->KeyGetValue(k)) << k;
    }
}

// Seeds of the fuzz target with takes, layers and a time warp;
// QMT_WRITE_SEEDS set in the environment writes them again.
TEST_F(Qmt7TakesTest, TakesSeedsReadBack)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        BuildScene();
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        ASSERT_TRUE(WriteFile(scene, seeds + "takes_binary.qmt", VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteFile(scene, seeds + "takes_ascii.qmt", VQmtWriterQmt7::eASCII));
        unsetenv("SOURCE_DATE_EPOCH");
    }
    for (const char* name : {"takes_binary.qmt", "takes_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        EXPECT_TRUE(ReadFile(seeds + name, target)) << lastError;
        VQmtNode* hips = FindNode(*target, "Hips");
        ASSERT_NE(hips, nullptr);
        EXPECT_NE(nullptr, hips->LclRotation.GetVFCurveNode(false, kWalk));
    }
}

// A take whose "FileName" names a takes file beside the scene file is read
// from that file; one whose name climbs out of the scene's folder with
// ".." is read from its own block, the file there left unopened.
TEST_F(Qmt7TakesTest, ATakesFileIsReadOnlyFromBesideTheScene)
{
    const std::string sub = folder + "/sub";
    ASSERT_EQ(0, mkdir(sub.c_str(), 0777));
    VQmtNode* root = scene->GetRootNode();
    for (const char* take : {"Inside", "../Outside"}) {
        CreateTake(take);
        AddNodeKeys(root->LclTranslation.GetVFCurveNode(true, take), {0, 10}, 1.0f);
        VQmtTakeInfo info;
        info.mName = take;
        ASSERT_TRUE(scene->SetTakeInfo(info));
    }
    const std::string path = Path("sub/scene.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY)) << lastError;

    // Takes files holding other keys (three of them) for the root node.
    VQmtScene* source = NewScene("Source");
    std::string take("Source");
    ASSERT_TRUE(source->CreateTake(&take[0]));
    VFCurveNode* keys = source->GetRootNode()->LclTranslation.GetVFCurveNode(true, "Source");
    AddNodeKeys(keys, {0, 20, 40}, 5.0f);
    for (const std::string& name : {Path("sub/Inside.tak"), Path("Outside.tak")}) {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreateEmpty(name.c_str(), 7000, false, false));
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        ASSERT_TRUE(file.ProjectWrite_BeginFileHeader());
        ASSERT_TRUE(file.ProjectWrite_BeginExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_WriteExtendedHeader(&info));
        ASSERT_TRUE(file.ProjectWrite_EndExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_EndFileHeader());
        file.FieldWriteBegin("Model");
        file.FieldWriteLL(0);
        file.FieldWriteC("Model::Scene");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Channel");
        file.FieldWriteC("Transform");
        file.FieldWriteBlockBegin();
        keys->QmtStore(&file, false, true, true, "Channel", true, false);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectCloseSection());
        ASSERT_TRUE(file.ProjectClose());
        // The stream names what it creates ".qmt".
        ASSERT_EQ(0, std::rename((name + ".qmt").c_str(), name.c_str())) << name;
    }

    VQmtScene* target = NewScene();
    EXPECT_TRUE(ReadFile(path, target)) << lastError;
    const std::map<std::string, size_t> expected = {{"Inside", 3u}, {"../Outside", 2u}};
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.first);
        VFCurveNode* read = target->GetRootNode()->LclTranslation.GetVFCurveNode(false, entry.first.c_str());
        ASSERT_NE(read, nullptr);
        ASSERT_GT(read->GetCount(), 0);
        ASSERT_NE(read->Get(0)->FCurveGet(), nullptr);
        EXPECT_EQ(entry.second, static_cast<size_t>(read->Get(0)->FCurveGet()->KeyGetCount()));
    }
    for (const char* name : {"sub/Inside.tak", "sub/scene.qmt"})
        remove((folder + "/" + name).c_str());
    rmdir(sub.c_str());
}
