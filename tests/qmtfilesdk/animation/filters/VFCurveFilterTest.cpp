/*
 * Checks what the curve filters share: the key range a time window selects, the way Apply on a
 * node or a list reaches single curves, deletion through Destroy, and class identity with the
 * default settings. RecordingFilter stands in for a real filter, noting each curve it is given and
 * failing on request. The last test then goes over the concrete filters in one table.
 */
#include "animation/filters/VFCurveFilter.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterKeyReducer.h"
#include "animation/filters/VFCurveFilterKeySync.h"
#include "animation/filters/VFCurveFilterResample.h"
#include "animation/filters/VFCurveFilterTimeShiftAndScale.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "FilterTestHelpers.h"
#include "legacy/VClassDefinition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Records the order in which curves are visited.
class RecordingFilter : public VFCurveFilter
{
public:
    RecordingFilter() : VFCurveFilter("Recorder", kTable, 1) {}
    // Declaring one Apply in this class would hide the other overloads of the base from callers,
    // so these two are declared as well and pass straight on to the base dispatch.
    bool Apply(VFCurveNode& node, bool recursive) override { return VFCurveFilter::Apply(node, recursive); }
    bool Apply(VFCurve** curves, int count) override { return VFCurveFilter::Apply(curves, count); }
    bool Apply(VFCurve& curve) override
    {
        visited.push_back(&curve);
        // Set on every visit, even a successful one; the return value alone tells whether the
        // curve failed.
        mError.SetLastError(0, "failed");
        return !fail;
    }
    std::vector<VFCurve*> visited;
    bool fail = false;

private:
    static const char* const kTable[1];
};
const char* const RecordingFilter::kTable[1] = {"No key"};
} // namespace

TEST(VFCurveFilter, StartAndStopKeysBoundTheWindow)
{
    RecordingFilter filter;
    VFCurve curve;
    EXPECT_EQ(filter.GetStartKey(curve), -1);
    EXPECT_EQ(filter.GetStopKey(curve), -1);
    AddKeys(curve, {{0.0, 0.f}, {1.0, 1.f}, {2.0, 2.f}});
    filter.SetStartTime(Sec(0.5));
    filter.SetStopTime(Sec(1.5));
    EXPECT_EQ(filter.GetStartKey(curve), 0);
    EXPECT_EQ(filter.GetStopKey(curve), 1);
    filter.Reset();
    EXPECT_EQ(filter.GetStartKey(curve), 0);
    EXPECT_EQ(filter.GetStopKey(curve), 2);
}

TEST(VFCurveFilter, NodeDispatchVisitsChildrenBeforeOwnCurveAndReportsFailures)
{
    std::unique_ptr<VFCurveNode> root(new VFCurveNode("T", "T", nullptr, VFCL_ADD, 0));
    root->CreateFCurve(); // no children yet: a curve of its own
    for (const char* name : {"X", "Y"}) {
        VFCurveNode* child = VFCurveNodeCreate(name, VDataTypeNumber::DataType);
        child->CreateFCurve();
        root->Add(child);
    }
    RecordingFilter filter;
    // Without recursion only the node's own curve is visited, and the children are left out.
    EXPECT_TRUE(filter.Apply(*root, false));
    ASSERT_EQ(filter.visited.size(), 1u);
    EXPECT_EQ(filter.visited[0], root->FCurveGet());

    // The recorder keeps adding to its list, so it is emptied before the next order is checked.
    filter.visited.clear();
    EXPECT_TRUE(filter.Apply(*root, true));
    ASSERT_EQ(filter.visited.size(), 3u);
    EXPECT_EQ(filter.visited[0], root->Get(0)->FCurveGet());
    EXPECT_EQ(filter.visited[1], root->Get(1)->FCurveGet());
    EXPECT_EQ(filter.visited[2], root->FCurveGet());

    // A failure in a single curve must come back through both the node and the list overload.
    // NeedApply is not overridden here and still answers true.
    filter.fail = true;
    EXPECT_FALSE(filter.Apply(*root, true));
    VFCurve* curves[2] = {root->Get(0)->FCurveGet(), root->Get(1)->FCurveGet()};
    EXPECT_FALSE(filter.Apply(curves, 2));
    EXPECT_TRUE(filter.NeedApply(*root, true));
}

TEST(VFCurveFilter, DestroyDeletesOnlyWithTheDeletableFlag)
{
    RecordingFilter filter;
    // The filter is a local variable, so Destroy must not delete it. Reading its name afterwards
    // shows that the object is still there.
    filter.SetPlugFlags(filter.GetPlugFlags() & ~VPlug::kDeletable);
    filter.Destroy(0);
    EXPECT_STREQ(filter.GetName(), "Recorder");

    auto* heap = new VFCurveFilterUnroll();
    heap->SetPlugFlags(heap->GetPlugFlags() | VPlug::kDeletable);
    heap->Destroy(0); // deleted; the sanitizer reports a leak otherwise
}

TEST(VFCurveFilter, ClassIdentityAndDefaults)
{
    VFCurveFilterConstantKeyReducer reducer;
    VFCurveFilterKeyReducer bezier;
    VFCurveFilterKeySync sync;
    VFCurveFilterResample resample;
    VFCurveFilterTimeShiftAndScale shift;
    VFCurveFilterUnroll unroll;
    VFCurveFilterGimbleKiller gimbal;
    // One expected row per filter; zeroWindow marks the one whose default window is 0 to 0 instead
    // of the whole time line.
    struct Row
    {
        VFCurveFilter* filter;
        const char* className;
        const char* displayName;
        bool zeroWindow;
    };
    const Row rows[] = {
        {&reducer, "VFCurveFilterConstantKeyReducer", "Constant Key Reducer", false},
        {&bezier, "VFCurveFilterKeyReducer", "Bezier Fit/Key Reducer", false},
        {&sync, "VFCurveFilterKeySync", "FCurve Key Synchronizer", false},
        {&resample, "VFCurveFilterResample", "FCurve Resample", false},
        {&shift, "VFCurveFilterTimeShiftAndScale", "TimeShiftAndScaleFilter", true},
        {&unroll, "VFCurveFilterUnroll", "Unroll Filter", false},
        {&gimbal, "VFCurveFilterGimbleKiller", "Gimble Killer", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        VFCurveFilter& f = *row.filter;
        EXPECT_STREQ(f.GetClassIdName(), row.className);
        EXPECT_STREQ(f.GetName(), row.displayName);
        EXPECT_TRUE(f.Is(f.GetClassId()));
        EXPECT_TRUE(f.Is(VFCurveFilter::ClassId));
        EXPECT_TRUE(f.Is(VObject::ClassId));
        EXPECT_TRUE(f.Is(VPlug::ClassId));
        // Looking the class up by its ID must give the very same definition object, not an equal
        // copy.
        EXPECT_EQ(VPlug_GetClassDefinition(f.GetClassId()), f.GetClassDefinition());
        EXPECT_EQ(f.GetClassDefinition()->GetParent(), &VFCurveFilter::ClassDefinition);
        EXPECT_STREQ(f.GetClassGroupName(), "");
        EXPECT_EQ(f.GetClassGroupId(), 1);
        // No filter has run yet, and -1 stands apart from the error IDs, which start at 0.
        EXPECT_EQ(f.GetLastErrorID(), -1);
        if (row.zeroWindow) {
            EXPECT_EQ(f.GetStartTime().Get(), 0);
            EXPECT_EQ(f.GetStopTime().Get(), 0);
        } else {
            // The start is the negated maximum, not INT64_MIN, so the two limits are symmetric
            // about zero.
            EXPECT_EQ(f.GetStartTime().Get(), -INT64_MAX);
            EXPECT_EQ(f.GetStopTime().Get(), INT64_MAX);
        }
    }
    // Both derive from the same base, but neither is the other, so Is must not match on the shared
    // parent.
    EXPECT_FALSE(reducer.Is(unroll.GetClassId()));
}
