/*
 * Tests how connection points keep ordered lists of sources and destinations, and how the two
 * ends, the owners and the filtered views stay in step. The tests change the lists through the
 * public calls, then read them back whole with Sources and Destinations and compare them with a
 * vector worked out by hand or by the same edits. RecordingPoint and NoticedPoint override
 * ConnectNotify to log notices, and SetFilter decides what a view shows. The last two tests
 * rebuild their points for each run and use FailingHooks to fail one numbered allocation at a
 * time, until a run gets through without reaching the failing one.
 */
#include "object/connections/VQmtConnectionPoint.h"
#include "object/connections/VQmtConnectionPointFilter.h"
#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef VQmtConnectionPoint Point;

// Records every notice it receives and can refuse requests.
class RecordingPoint : public Point
{
public:
    // The log is borrowed, not owned, and may be null. The tests that pass one declare it before
    // the point, so it is still there while the point is destroyed.
    explicit RecordingPoint(std::vector<int>* log = nullptr) : mLog(log) {}

    bool ConnectNotify(kConnectAction action, Point* notified, int index, Point* other, kQmtConnectionType type,
                       Point* third) override
    {
        // Logging comes before the refusal, so a refused request still leaves its eRequestSrc or
        // eRequestDst in the log.
        if (mLog)
            mLog->push_back(action);
        // Only the two request actions can be refused here; begin and end notices always pass on
        // to the base class. The point looked up is the other end, not the one being notified.
        if ((action == eRequestSrc || action == eRequestDst) && mRefuse.count(other))
            return false;
        return Point::ConnectNotify(action, notified, index, other, type, third);
    }

    std::vector<int>* mLog;
    std::set<Point*> mRefuse;
};

// Accepts the points of a set; equal to another such filter of equal set.
class SetFilter : public VQmtConnectionPointFilter
{
public:
    // The set may be filled or replaced later through mAccepted; the tests that do so finish it
    // before a view uses the filter.
    explicit SetFilter(std::set<Point*> accepted) : mAccepted(accepted) {}
    // The same number for each SetFilter, which is what lets IsEqual recognise another one before
    // casting to it.
    unsigned int GetUniqueId() const override { return 77; }
    bool IsValid(Point* point) const override { return mAccepted.count(point) != 0; }
    bool IsEqual(const VQmtConnectionPointFilter* other) const override
    {
        // The id has to be compared first: the cast is valid only for a SetFilter, and the short
        // circuit keeps it from being reached for a filter with another id.
        return other->GetUniqueId() == 77 && static_cast<const SetFilter*>(other)->mAccepted == mAccepted;
    }
    std::set<Point*> mAccepted;
};

// Reads through GetSrcCount and GetSrc, so a comparison covers the count, the order and repeated
// entries together.
std::vector<Point*> Sources(const Point& point)
{
    std::vector<Point*> result;
    for (int i = 0; i < point.GetSrcCount(); ++i)
        result.push_back(point.GetSrc(i));
    return result;
}

std::vector<Point*> Destinations(const Point& point)
{
    std::vector<Point*> result;
    for (int i = 0; i < point.GetDstCount(); ++i)
        result.push_back(point.GetDst(i));
    return result;
}

// Five unconnected points, new for each test. By convention d is mostly the destination, with a, b
// and c as its sources and n as the newcomer.
class VQmtConnectionPointTest : public ::testing::Test
{
protected:
    // Connects a, b and c as the sources of d, in this order.
    void ConnectABC()
    {
        // A failing ASSERT leaves only this helper, not the test that called it; the test then
        // goes on with fewer sources.
        ASSERT_TRUE(d.ConnectSrc(&a, 6));
        ASSERT_TRUE(d.ConnectSrc(&b, 6));
        ASSERT_TRUE(d.ConnectSrc(&c, 6));
    }
    std::vector<Point*> ABC() { return {&a, &b, &c}; }

    // Filters outlive the points whose views use them.
    SetFilter& MakeFilter(std::set<Point*> accepted)
    {
        // The vector holds pointers, so the returned reference stays valid when a later call makes
        // the vector grow.
        mFilters.emplace_back(new SetFilter(accepted));
        return *mFilters.back();
    }

    // Must stay declared before the points: members are destroyed in reverse order, so the points
    // go first and the filters after them.
    std::vector<std::unique_ptr<SetFilter>> mFilters;
    Point a, b, c, d, n;
};

TEST_F(VQmtConnectionPointTest, ConnectingListsBothSidesInOrder)
{
    ASSERT_TRUE(d.ConnectSrc(&a, 6));
    ASSERT_TRUE(a.ConnectDst(&d, 5)); // the same pair again is a second entry
    EXPECT_EQ((std::vector<Point*>{&a, &a}), Sources(d));
    EXPECT_EQ((std::vector<Point*>{&d, &d}), Destinations(a));
    EXPECT_EQ(6, d.GetSrcType(0));
    EXPECT_EQ(5, d.GetSrcType(1));
    EXPECT_EQ(5, a.GetDstType(1));
    EXPECT_TRUE(d.IsConnectedSrc(&a));
    EXPECT_TRUE(a.IsConnectedDst(&d));
    EXPECT_FALSE(a.IsConnectedSrc(&d));

    // A point cannot be its own source, and a null end is refused on either side. The list has
    // entries 0 and 1 here, so 2 is the first index past the end, and reading it gives null, as -1
    // does.
    EXPECT_FALSE(a.ConnectSrc(&a, 0));
    EXPECT_FALSE(a.ConnectSrc(nullptr, 0));
    EXPECT_FALSE(Point::ConnectConnect(&a, nullptr, 0));
    EXPECT_EQ(nullptr, d.GetSrc(2));
    EXPECT_EQ(nullptr, d.GetSrc(-1));
}

TEST_F(VQmtConnectionPointTest, InsertingAtAnIndex)
{
    ASSERT_TRUE(d.ConnectSrc(&a, 0));
    ASSERT_TRUE(d.ConnectSrc(&b, 0));
    ASSERT_TRUE(d.ConnectSrcAt(0, &c, 0));
    EXPECT_EQ((std::vector<Point*>{&c, &a, &b}), Sources(d));
    // An index past the end appends: with three entries, 10 puts n at position 3.
    ASSERT_TRUE(d.ConnectSrcAt(10, &n, 0));
    EXPECT_EQ((std::vector<Point*>{&c, &a, &b, &n}), Sources(d));

    // ConnectAt places both ends.
    Point s;
    ASSERT_TRUE(s.ConnectDst(&a, 0));
    // The first index is the place in the source's destinations, the second the place in the
    // destination's sources. So d goes before a in the list of s, and s goes between c and a in
    // the list of d.
    ASSERT_TRUE(Point::ConnectAt(&s, 0, &d, 1, 0));
    EXPECT_EQ((std::vector<Point*>{&d, &a}), Destinations(s));
    EXPECT_EQ((std::vector<Point*>{&c, &s, &a, &b, &n}), Sources(d));
    ASSERT_TRUE(a.ConnectDstAt(0, &n, 0));
    EXPECT_EQ((std::vector<Point*>{&n, &d}), Destinations(a));
}

TEST_F(VQmtConnectionPointTest, FlagsAndRequestsRefuse)
{
    std::vector<int> log;
    RecordingPoint destination(&log);
    // The destination's flag and the source's flag are cleared in turn, since either one alone is
    // enough to refuse the connection.
    destination.SetFlags(destination.GetFlags() & ~Point::eAcceptSrc);
    EXPECT_FALSE(destination.ConnectSrc(&a, 6));
    destination.SetFlags(Point::eDefaultFlags);

    a.SetFlags(a.GetFlags() & ~Point::eAcceptDst);
    EXPECT_FALSE(destination.ConnectSrc(&a, 6));
    a.SetFlags(Point::eDefaultFlags);

    destination.mRefuse.insert(&a);
    log.clear();
    EXPECT_FALSE(destination.ConnectSrc(&a, 6));
    // The refusal comes before the begin notice, so the request is the only entry in the log and
    // neither list has changed.
    EXPECT_EQ((std::vector<int>{Point::eRequestSrc}), log);
    EXPECT_EQ(0, destination.GetSrcCount());
    EXPECT_EQ(0, a.GetDstCount());
    // RequestValidSrcConnection asks through ConnectNotify and so meets mRefuse, while
    // IsValidSrcConnection gives true for the same pair because the flags of both ends allow it.
    EXPECT_FALSE(destination.RequestValidSrcConnection(&a, 6));
    EXPECT_TRUE(destination.IsValidSrcConnection(&a, 6));

    log.clear();
    EXPECT_TRUE(destination.ConnectSrc(&b, 6));
    EXPECT_EQ((std::vector<int>{Point::eRequestSrc, Point::eConnectSrcBegin, Point::eConnectSrcEnd}), log);
}

TEST_F(VQmtConnectionPointTest, OneWayDestinations)
{
    // With this flag on the destination only the destination lists the connection. The type it
    // stores is the 6 passed in with the bit 0x80 added, giving 0x86, and the source lists
    // nothing.
    d.SetFlags(d.GetFlags() | Point::eOneWayDst);
    ASSERT_TRUE(d.ConnectSrc(&a, 6));
    EXPECT_EQ((std::vector<Point*>{&a}), Sources(d));
    EXPECT_EQ(0x86, d.GetSrcType(0));
    EXPECT_EQ(0, a.GetDstCount());

    // Disconnecting has to work from the destination's list alone, as a has no entry for d. The
    // second call finds nothing left and returns false.
    EXPECT_TRUE(d.DisconnectSrc(&a));
    EXPECT_EQ(0, d.GetSrcCount());
    EXPECT_FALSE(d.DisconnectSrc(&a));

    // Destroying the source of a one-way connection leaves no dangling entry.
    Point* source = new Point;
    ASSERT_TRUE(d.ConnectSrc(source, 6));
    delete source;
    EXPECT_EQ(0, d.GetSrcCount());
}

TEST_F(VQmtConnectionPointTest, DisconnectingNoticesAndIndexes)
{
    std::vector<int> log;
    RecordingPoint destination(&log);
    for (Point* p : std::vector<Point*>{&a, &b, &c, &d, &n})
        ASSERT_TRUE(destination.ConnectSrc(p, 6));
    // Five sources occupy indexes 0 to 4, so 5 is the first one out of range. A point that is not
    // listed, here the destination itself, cannot be disconnected either.
    EXPECT_FALSE(destination.DisconnectSrcAt(5));
    EXPECT_FALSE(destination.DisconnectSrc(&destination));

    log.clear();
    EXPECT_TRUE(destination.DisconnectAllSrc());
    EXPECT_EQ(0, destination.GetSrcCount());
    for (Point* p : std::vector<Point*>{&a, &b, &c, &d, &n})
        EXPECT_EQ(0, p->GetDstCount());
    // Only the numbers are compared: one begin and one end for each of the five sources, in
    // whatever order they came.
    int begins = 0, ends = 0;
    for (int action : log) {
        begins += action == Point::eDisconnectSrcBegin;
        ends += action == Point::eDisconnectSrcEnd;
    }
    EXPECT_EQ(5, begins);
    EXPECT_EQ(5, ends);
    // The result tells whether something was disconnected, so emptying an empty list gives false.
    EXPECT_FALSE(destination.DisconnectAllSrc());

    ConnectABC();
    // Index 1 is b, which leaves a and c. Disconnecting a from its own side then has to take it
    // out of the list of d as well.
    EXPECT_TRUE(d.DisconnectSrcAt(1));
    EXPECT_EQ((std::vector<Point*>{&a, &c}), Sources(d));
    EXPECT_TRUE(a.DisconnectAllDst());
    EXPECT_EQ((std::vector<Point*>{&c}), Sources(d));
}

TEST_F(VQmtConnectionPointTest, ReplacingASource)
{
    ConnectABC();
    // The newcomer takes the place of b but not its type: the entry had type 6 and has type 0
    // afterwards, as none is passed. Both far ends change too, b losing d and n gaining it.
    ASSERT_TRUE(d.ReplaceSrcAt(1, &n));
    EXPECT_EQ((std::vector<Point*>{&a, &n, &c}), Sources(d));
    EXPECT_EQ(0, d.GetSrcType(1));
    EXPECT_EQ(0, b.GetDstCount());
    EXPECT_EQ((std::vector<Point*>{&d}), Destinations(n));

    // An index equal to the count appends instead of replacing: with three sources, 3 adds b at
    // the end. A negative index is refused.
    ASSERT_TRUE(d.ReplaceSrcAt(3, &b));
    EXPECT_EQ((std::vector<Point*>{&a, &n, &c, &b}), Sources(d));
    EXPECT_FALSE(d.ReplaceSrcAt(-1, &b));
    EXPECT_FALSE(d.ReplaceInSrc(&d, &b, -1));
}

TEST_F(VQmtConnectionPointTest, RefusedReplacementKeepsTheOldConnection)
{
    RecordingPoint destination;
    for (Point* p : ABC())
        ASSERT_TRUE(destination.ConnectSrc(p, 6));
    destination.mRefuse.insert(&n);
    EXPECT_FALSE(destination.ReplaceSrcAt(1, &n));
    EXPECT_EQ((std::vector<Point*>{&a, &b, &c}), Sources(destination));
    // A completed replacement without a type would have left 0 here, so the 6 shows that the old
    // entry itself is still in place.
    EXPECT_EQ(6, destination.GetSrcType(1));
    EXPECT_EQ((std::vector<Point*>{&destination}), Destinations(b));
    EXPECT_EQ(0, n.GetDstCount());
}

TEST_F(VQmtConnectionPointTest, ReplacingADestination)
{
    ASSERT_TRUE(a.ConnectDst(&b, 6));
    ASSERT_TRUE(a.ConnectDst(&c, 6));
    ASSERT_TRUE(a.ReplaceDstAt(0, &n));
    EXPECT_EQ((std::vector<Point*>{&n, &c}), Destinations(a));
    // Replacing from the source's side updates the far ends as well: b no longer lists a, and n
    // does.
    EXPECT_EQ(0, b.GetSrcCount());
    EXPECT_EQ((std::vector<Point*>{&a}), Sources(n));
}

TEST_F(VQmtConnectionPointTest, MovingAndSwappingSources)
{
    // One move or swap on a fresh list of a, b, c. The order is expected even where the result is
    // false, because a refused call must leave the list alone.
    struct Case
    {
        bool swap;
        int first, second;
        bool result;
        std::vector<int> order; // indexes into a, b, c
    };
    // A move takes the entry out and puts it in at the second index: moving 0 to 2 turns a, b, c
    // into b, c, a, and moving 2 to 0 gives c, a, b. Moving an entry onto itself returns false
    // while swapping it with itself returns true, and an index outside 0 to 2 gives false in both.
    const Case cases[] = {
        {false, 0, 2, true, {1, 2, 0}},  {false, 2, 0, true, {2, 0, 1}},   {false, 1, 1, false, {0, 1, 2}},
        {false, 0, 3, false, {0, 1, 2}}, {false, -1, 0, false, {0, 1, 2}}, {true, 0, 2, true, {2, 1, 0}},
        {true, 2, 0, true, {2, 1, 0}},   {true, 0, 1, true, {1, 0, 2}},    {true, 1, 1, true, {0, 1, 2}},
        {true, 0, 5, false, {0, 1, 2}},
    };
    for (const Case& test : cases) {
        // New points for each row keep the rows independent of each other.
        Point pa, pb, pc, pd;
        Point* points[] = {&pa, &pb, &pc};
        for (Point* p : points)
            ASSERT_TRUE(pd.ConnectSrc(p, 6));
        const bool result = test.swap ? pd.SwapSrc(test.first, test.second) : pd.MoveSrcAt(test.first, test.second);
        EXPECT_EQ(test.result, result) << test.swap << " " << test.first << " " << test.second;
        std::vector<Point*> expected;
        for (int i : test.order)
            expected.push_back(points[i]);
        EXPECT_EQ(expected, Sources(pd)) << test.swap << " " << test.first << " " << test.second;
    }

    ConnectABC();
    // The overload taking points puts the first one just before the second, so c lands ahead of a.
    // It returns false when the point to move is not a source.
    EXPECT_TRUE(d.MoveSrcAt(&c, &a));
    EXPECT_EQ((std::vector<Point*>{&c, &a, &b}), Sources(d));
    EXPECT_FALSE(d.MoveSrcAt(&n, &a));
}

// Points with many connections keep them in order through removals and
// insertions anywhere, the same point listed several times.
TEST_F(VQmtConnectionPointTest, LongListsKeepTheirOrder)
{
    // Each of the 150 points is connected twice, with a put in at index 5 after the first round,
    // so d ends up with 301 sources. The vector expected gets the same edits by hand.
    std::vector<std::unique_ptr<Point>> points;
    for (int i = 0; i < 150; ++i)
        points.emplace_back(new Point());
    std::vector<Point*> expected;
    for (int round = 0; round < 2; ++round) {
        for (auto& point : points) {
            ASSERT_TRUE(d.ConnectSrc(point.get(), 6));
            expected.push_back(point.get());
        }
        if (round == 0) {
            ASSERT_TRUE(d.ConnectSrcAt(5, &a, 3));
            expected.insert(expected.begin() + 5, &a);
        }
    }
    // One destination on the same point shows, in the later checks, that changes to the sources
    // leave the destinations alone.
    ASSERT_TRUE(d.ConnectDst(&n, 6));
    EXPECT_EQ(expected, Sources(d));
    EXPECT_EQ(3, d.GetSrcType(5));
    EXPECT_EQ((std::vector<Point*>{&n}), Destinations(d));

    // A point's last entry goes first, also when named by the index of
    // another of its entries.
    ASSERT_TRUE(d.DisconnectSrc(points[10].get()));
    // The first entry of points[10] is at 11, as a at index 5 pushed it on by one. The second
    // round starts at 151, so the last entry is at 151 + 10 = 161.
    expected.erase(expected.begin() + 161);
    ASSERT_TRUE(d.DisconnectSrcAt(0));
    // Index 0 names points[0], whose last entry is the first of the second round, at 151. Removing
    // 161 before did not shift it.
    expected.erase(expected.begin() + 151);
    const Point* destroyed = points[20].get();
    points[20].reset(); // destroying a source takes both of its entries
    expected.erase(std::remove(expected.begin(), expected.end(), destroyed), expected.end());
    EXPECT_EQ(expected, Sources(d));
    EXPECT_EQ(static_cast<int>(expected.size()), d.GetSrcCount());
    EXPECT_EQ((std::vector<Point*>{&n}), Destinations(d));
    EXPECT_TRUE(d.IsConnectedSrc(points[10].get()));
    // One of the two entries is gone from both sides, so the point is still connected and lists d
    // once.
    EXPECT_EQ((std::vector<Point*>{&d}), Destinations(*points[10]));

    // Emptied from the front, each source with its far end.
    while (d.GetSrcCount() > 0) {
        Point* first = d.GetSrc(0);
        ASSERT_TRUE(d.DisconnectSrcAt(0));
        // The far end can be empty only when the point's last entry is gone. A point listed twice
        // is still a source after the first removal, so the check waits for the second.
        if (first != &a && !d.IsConnectedSrc(first)) {
            EXPECT_EQ(0, first->GetDstCount());
        }
    }
    EXPECT_EQ((std::vector<Point*>{&n}), Destinations(d));
}

// Whether a point is a source of another is what the destination's list
// holds, whichever of the two lists is the shorter: for two-way and one-way
// connections, doubled ones, undone ones, and a point whose list mirrored
// an owner's while it was a view.
TEST_F(VQmtConnectionPointTest, IsConnectedSrcAnswersWhatTheDestinationLists)
{
    // The hubs hold at least 80 sources, far more than the one or few destinations of the small
    // points, so for those the source has the shorter list.
    Point hub;
    Point oneWayHub;
    oneWayHub.SetFlags(oneWayHub.GetFlags() | Point::eOneWayDst);
    std::vector<std::unique_ptr<Point>> crowd;
    for (int i = 0; i < 80; ++i) {
        crowd.emplace_back(new Point);
        ASSERT_TRUE(hub.ConnectSrc(crowd.back().get(), 6));
        ASSERT_TRUE(oneWayHub.ConnectSrc(crowd.back().get(), 6));
    }
    Point twoWay, doubled, undone, oneWay, wideWith, wideWithout;
    ASSERT_TRUE(hub.ConnectSrc(&twoWay, 6));
    ASSERT_TRUE(hub.ConnectSrc(&doubled, 6));
    // Connected twice and disconnected once, so one entry remains and the answer has to stay true.
    ASSERT_TRUE(hub.ConnectSrc(&doubled, 5));
    ASSERT_TRUE(hub.DisconnectSrc(&doubled));
    ASSERT_TRUE(hub.ConnectSrc(&undone, 6));
    ASSERT_TRUE(hub.DisconnectSrc(&undone));
    ASSERT_TRUE(oneWayHub.ConnectSrc(&oneWay, 6));
    // Sources with more destinations than the hub has sources.
    std::vector<std::unique_ptr<Point>> targets;
    // These 100 destinations exceed the 83 sources the hub ends up with, so for the two wide
    // points the hub has the shorter list.
    for (int i = 0; i < 100; ++i) {
        targets.emplace_back(new Point);
        ASSERT_TRUE(wideWith.ConnectDst(targets.back().get(), 6));
        ASSERT_TRUE(wideWithout.ConnectDst(targets.back().get(), 6));
    }
    ASSERT_TRUE(hub.ConnectSrc(&wideWith, 6));
    // A view of twoWay shows hub among its destinations; once it is a view
    // no more, its list still does, but hub never listed it.
    Point mirror;
    // The filter accepts only hub, which is the single destination of twoWay, so the mirror shows
    // exactly that one.
    mirror.SetFilter(&MakeFilter({&hub}), Point::eView);
    ASSERT_TRUE(twoWay.ConnectOwnedConnect(&mirror));
    ASSERT_EQ((std::vector<Point*>{&hub}), Destinations(mirror));
    mirror.SetFilter(nullptr, Point::eNormal);
    ASSERT_FALSE(mirror.IsView());
    ASSERT_EQ((std::vector<Point*>{&hub}), Destinations(mirror));

    struct Case
    {
        const char* name;
        Point* destination;
        Point* source;
        bool connected;
    } cases[] = {
        {"two-way", &hub, &twoWay, true},
        {"doubled, undone once", &hub, &doubled, true},
        {"undone", &hub, &undone, false},
        {"one-way", &oneWayHub, &oneWay, true},
        {"one-way elsewhere", &hub, &oneWay, false},
        {"two-way elsewhere", &oneWayHub, &twoWay, false},
        {"many destinations, the hub among them", &hub, &wideWith, true},
        {"many destinations, not the hub", &hub, &wideWithout, false},
        {"a former view", &hub, &mirror, false},
        {"a crowd member", &hub, crowd[40].get(), true},
        {"the destination itself", &hub, &hub, false},
    };
    for (const Case& c : cases) {
        const std::vector<Point*> listed = Sources(*c.destination);
        // First checks the table against the destination's real list, so that a wrong row stops
        // the test instead of being blamed on IsConnectedSrc.
        ASSERT_EQ(c.connected, std::find(listed.begin(), listed.end(), c.source) != listed.end()) << c.name;
        EXPECT_EQ(c.connected, c.destination->IsConnectedSrc(c.source)) << c.name;
    }
}

TEST_F(VQmtConnectionPointTest, ViewsFollowTheirOwner)
{
    ConnectABC();
    SetFilter& filter = MakeFilter({&a, &c, &n});
    Point* view = d.SubConnectGetOrCreate(&filter);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->IsView());
    EXPECT_EQ((std::vector<Point*>{&a, &c}), Sources(*view));

    // A different object with an equal set: the existing view is found through IsEqual, not by
    // address, and the count of views stays at 1. A null filter gives the point itself, and no
    // view is made.
    SetFilter& equal = MakeFilter({&a, &c, &n});
    EXPECT_EQ(view, d.SubConnectGetOrCreate(&equal));
    EXPECT_EQ(view, d.SubConnectFind(&equal));
    EXPECT_EQ(&d, d.SubConnectGetOrCreate(nullptr));
    EXPECT_EQ(1, d.GetSubConnectCount());

    // A source connected between two shown ones lands between them.
    ASSERT_TRUE(d.ConnectSrcAt(2, &n, 6));
    EXPECT_EQ((std::vector<Point*>{&a, &b, &n, &c}), Sources(d));
    EXPECT_EQ((std::vector<Point*>{&a, &n, &c}), Sources(*view));

    // Moving a source of the owner moves it in the view.
    ASSERT_TRUE(d.MoveSrcAt(0, 3));
    EXPECT_EQ((std::vector<Point*>{&b, &n, &c, &a}), Sources(d));
    EXPECT_EQ((std::vector<Point*>{&n, &c, &a}), Sources(*view));

    // Moving through the view moves the owner's entries.
    ASSERT_TRUE(view->MoveSrcAt(2, 0));
    EXPECT_EQ((std::vector<Point*>{&b, &a, &n, &c}), Sources(d));
    EXPECT_EQ((std::vector<Point*>{&a, &n, &c}), Sources(*view));

    ASSERT_TRUE(d.DisconnectSrc(&n));
    EXPECT_EQ((std::vector<Point*>{&a, &c}), Sources(*view));
    ASSERT_TRUE(d.ReplaceSrcAt(0, &n)); // b is not shown, n is
    EXPECT_EQ((std::vector<Point*>{&n, &a, &c}), Sources(*view));

    d.SubConnectRemoveAll();
    EXPECT_EQ(0, d.GetSubConnectCount());
}

TEST_F(VQmtConnectionPointTest, ConnectingThroughAView)
{
    SetFilter& filter = MakeFilter({&a, &b});
    Point* view = d.SubConnectGetOrCreate(&filter);
    // The connection is made on the owner: a lists d as its destination, not the view, and the
    // view shows a because its filter accepts it.
    ASSERT_TRUE(view->ConnectSrc(&a, 6));
    EXPECT_EQ((std::vector<Point*>{&a}), Sources(d));
    EXPECT_EQ((std::vector<Point*>{&a}), Sources(*view));
    EXPECT_EQ((std::vector<Point*>{&d}), Destinations(a));
    // The view's filter refuses c.
    EXPECT_FALSE(view->ConnectSrc(&c, 6));
    EXPECT_EQ(1, d.GetSrcCount());
    // Disconnecting through the view acts on the owner.
    ASSERT_TRUE(view->DisconnectSrc(&a));
    EXPECT_EQ(0, d.GetSrcCount());
    EXPECT_EQ(0, a.GetDstCount());
}

TEST_F(VQmtConnectionPointTest, FindingViewIndexesFromOwnerIndexes)
{
    ConnectABC();
    SetFilter& filter = MakeFilter({&b});
    Point* view = d.SubConnectGetOrCreate(&filter);
    // The result is the number of shown sources before the owner's index. Only b, at 1, is shown:
    // 0 and 1 give 0, while 2 and the out-of-range 7 give 1. A result of 1 is one past the view's
    // last entry, so it serves as a place to insert. A negative index gives -1.
    EXPECT_EQ(-1, view->FindSrcIndexFromOwnerConnectIndex(&d, -1));
    EXPECT_EQ(0, view->FindSrcIndexFromOwnerConnectIndex(&d, 0));
    EXPECT_EQ(0, view->FindSrcIndexFromOwnerConnectIndex(&d, 1));
    EXPECT_EQ(1, view->FindSrcIndexFromOwnerConnectIndex(&d, 2));
    EXPECT_EQ(1, view->FindSrcIndexFromOwnerConnectIndex(&d, 7));
}

TEST_F(VQmtConnectionPointTest, DestroyingAPointDisconnectsEverything)
{
    // Allocated on the heap because Destroy ends its life; the pointer is not used afterwards. It
    // has a source, a destination and a view of its own, and it is also shown in a view of d,
    // which must be emptied along with d.
    Point* middle = new Point;
    ASSERT_TRUE(middle->ConnectSrc(&a, 6));
    ASSERT_TRUE(middle->ConnectDst(&d, 6));
    SetFilter& filter = MakeFilter({&a});
    ASSERT_NE(nullptr, middle->SubConnectGetOrCreate(&filter));
    SetFilter& filterOfD = MakeFilter({middle});
    Point* viewOfD = d.SubConnectGetOrCreate(&filterOfD);
    EXPECT_EQ(1, viewOfD->GetSrcCount());

    middle->Destroy();
    EXPECT_EQ(0, a.GetDstCount());
    EXPECT_EQ(0, d.GetSrcCount());
    EXPECT_EQ(0, viewOfD->GetSrcCount());

    // A source that refuses to be disconnected is still detached when its
    // destination goes away.
    Point* gone = new Point;
    ASSERT_TRUE(gone->ConnectSrc(&b, 6));
    b.SetFlags(b.GetFlags() & ~Point::eAcceptDst);
    delete gone;
    EXPECT_EQ(0, b.GetDstCount());
}

TEST_F(VQmtConnectionPointTest, OwnershipOfPoints)
{
    EXPECT_TRUE(a.ConnectOwnedConnect(&b));
    // Owning a point already owned by the same point returns false and changes nothing.
    EXPECT_FALSE(a.ConnectOwnedConnect(&b));
    EXPECT_EQ(&a, b.GetOwnerConnect());
    EXPECT_TRUE(c.ConnectOwnedConnect(&b)); // moves to the new owner
    EXPECT_EQ(&c, b.GetOwnerConnect());
    // The move to c already ended the ownership by a, so there is nothing left to release here.
    EXPECT_FALSE(a.DisconnectOwnedConnect(&b));
    EXPECT_TRUE(c.DisconnectOwnedConnect(&b));
    EXPECT_EQ(nullptr, b.GetOwnerConnect());

    // Notices of an owned point that is no view go to its owner too.
    std::vector<int> log;
    RecordingPoint owner(&log);
    owner.ConnectOwnedConnect(&d);
    ASSERT_TRUE(d.ConnectSrc(&a, 6));
    EXPECT_EQ((std::vector<int>{Point::eRequestSrc, Point::eConnectSrcBegin, Point::eConnectSrcEnd}), log);
    owner.DisconnectOwnedConnect(&d);
    // The default allocator, as no test here installs another.
    EXPECT_EQ(&VQmtConnectionPoint::Alloc, GetConnectionPointAllocator());
}

// Fails the allocation numbered `failAt` (from 1) made through the
// library's hooks while it lives, as running out of memory does.
class FailingHooks
{
public:
    // The count is reset before the hooks go in, so allocation 1 is the first one made while this
    // object lives. The state is static, so only one such object may exist at a time.
    explicit FailingHooks(int failAt)
    {
        sCount = 0;
        sFailAt = failAt;
        SetMallocHandler(&Malloc);
        SetReallocHandler(&Realloc);
    }
    // Puts the standard functions back in place, so the checks after the block run with memory
    // that does not fail on purpose.
    ~FailingHooks()
    {
        SetMallocHandler(&std::malloc);
        SetReallocHandler(&std::realloc);
    }
    // True once the failing allocation was reached. False means the operation needed fewer than
    // sFailAt allocations and ran undisturbed, which is how the loops know they are done.
    static bool Failed() { return sCount >= sFailAt; }

private:
    // Equality, not a limit: exactly one allocation fails and the later ones succeed, so code that
    // cleans up or carries on after the failure can still allocate.
    static bool Fails() { return ++sCount == sFailAt; }
    static void* Malloc(size_t size) { return Fails() ? nullptr : std::malloc(size); }
    static void* Realloc(void* memory, size_t size)
    {
        // The size is tested first, so a realloc to zero is neither counted nor failed.
        return size != 0 && Fails() ? nullptr : std::realloc(memory, size);
    }
    static int sCount;
    static int sFailAt;
};
int FailingHooks::sCount = 0;
int FailingHooks::sFailAt = 0;

// Connecting and disconnecting while a list cannot grow, at every
// allocation in turn: the owner and each of its views change together or
// not at all, so that no view lists a source its owner no longer has (which
// would be read after the source is gone) nor misses one it has.
TEST(VQmtConnectionPointOutOfMemory, AViewChangesWithItsOwnerOrNeither)
{
    struct Case
    {
        const char* name;
        bool connect;
    };
    for (const Case& road : {Case{"connect", true}, Case{"disconnect", false}}) {
        bool whole = false;
        // If the operation makes three allocations, runs 1 to 3 each lose one and run 4 is whole
        // and ends the loop. The limit of 200 only keeps a run that never becomes whole from
        // looping forever.
        for (int failAt = 1; !whole && failAt < 200; ++failAt) {
            SCOPED_TRACE(std::string(road.name) + ", allocation " + std::to_string(failAt));
            // The filters outlive the points whose views use them.
            SetFilter shown({});
            SetFilter others({});
            SetFilter toD({});
            Point a, b, c, d, e;
            shown.mAccepted = {&a, &b, &c, &e};
            others.mAccepted = {&b, &e};
            toD.mAccepted = {&d};
            ASSERT_TRUE(d.ConnectSrc(&a, 6));
            ASSERT_TRUE(d.ConnectSrc(&b, 6));
            ASSERT_TRUE(d.ConnectSrc(&c, 6));
            Point* view = d.SubConnectGetOrCreate(&shown);
            Point* second = d.SubConnectGetOrCreate(&others);
            Point* viewOfE = e.SubConnectGetOrCreate(&toD);
            ASSERT_NE(nullptr, view);
            ASSERT_NE(nullptr, second);
            ASSERT_NE(nullptr, viewOfE);
            if (!road.connect) {
                // Done before the hooks are installed, so that only the disconnect itself meets
                // the failure.
                ASSERT_TRUE(d.ConnectSrc(&e, 6));
            }
            const std::vector<Point*> before = Sources(d);
            bool done = false;
            {
                FailingHooks hooks(failAt);
                done = road.connect ? d.ConnectSrc(&e, 6) : d.DisconnectSrc(&e);
                whole = !FailingHooks::Failed();
            }
            // A call that returned false must leave the list as it was before; a call that
            // returned true must have made the whole change. Either outcome is accepted, but
            // nothing in between.
            std::vector<Point*> expected = before;
            if (done && road.connect)
                expected.push_back(&e);
            if (done && !road.connect)
                expected.erase(std::find(expected.begin(), expected.end(), &e));
            EXPECT_EQ(expected, Sources(d));
            // The views are worked out from the owner's expected list with the same filters and in
            // the same order, so a view that was left behind or ran ahead of its owner shows up.
            std::vector<Point*> inView;
            std::vector<Point*> inSecond;
            for (Point* source : expected) {
                if (shown.IsValid(source))
                    inView.push_back(source);
                if (others.IsValid(source))
                    inSecond.push_back(source);
            }
            EXPECT_EQ(inView, Sources(*view));
            EXPECT_EQ(inSecond, Sources(*second));
            // The far side has to agree as well: e and its view list d exactly when d lists e.
            const bool eListsD = std::find(expected.begin(), expected.end(), &e) != expected.end();
            EXPECT_EQ(eListsD ? std::vector<Point*>{&d} : std::vector<Point*>{}, Destinations(e));
            EXPECT_EQ(eListsD ? std::vector<Point*>{&d} : std::vector<Point*>{}, Destinations(*viewOfE));
        }
        // Fails when the loop stopped at its limit, in which case the undisturbed run was never
        // tried.
        EXPECT_TRUE(whole) << road.name << " never ran without a failed allocation";
    }
}

// Records the connect notices it receives with their index, as its own
// (it forwards none to its owner).
class NoticedPoint : public Point
{
public:
    bool ConnectNotify(kConnectAction action, Point* notified, int index, Point* other, kQmtConnectionType type,
                       Point* third) override
    {
        // Relies on the order of the enumerators: the begin and end actions for sources and
        // destinations must lie between these two. Requests are left out, as they carry no promise
        // of an end.
        if (action >= eConnectSrcBegin && action <= eConnectDstEnd)
            mNotices.push_back({action, index});
        // The base class still has to see each notice, recorded or not.
        return Point::ConnectNotify(action, notified, index, other, type, third);
    }
    std::vector<std::pair<int, int>> mNotices;
};

// A connect that fails for want of memory after it told the points and
// their views it was beginning ends for each of them all the same: every
// begin notice is followed by an end notice, at index -1 when nothing was
// connected. Each allocation of the connect fails in turn, two-way and
// one-way.
TEST(VQmtConnectionPointOutOfMemory, AFailedConnectEndsForEveryPointItToldOfIt)
{
    for (const bool oneWay : {false, true}) {
        bool whole = false;
        for (int failAt = 1; !whole && failAt < 100; ++failAt) {
            SCOPED_TRACE(std::string(oneWay ? "one-way" : "two-way") + ", allocation " + std::to_string(failAt));
            SetFilter toS({});
            SetFilter toD({});
            // The views are declared points, set up by hand below, so that they are NoticedPoint
            // objects and record what they are told.
            NoticedPoint s, d, viewOfS, viewOfD;
            toS.mAccepted = {&s};
            toD.mAccepted = {&d};
            if (oneWay)
                d.SetFlags(d.GetFlags() | Point::eOneWayDst);
            for (auto view : {std::make_pair(&viewOfD, &d), std::make_pair(&viewOfS, &s)}) {
                // eNoForward keeps a view's notices from being passed to its owner, where they
                // would be mixed with the owner's own and spoil the exact comparison.
                view.first->SetFlags(view.first->GetFlags() | Point::eNoForward);
                view.first->SetOwnerConnect(view.second);
                // The filters are crossed: the view of d shows only s, and the view of s shows
                // only d, so this one connection concerns both.
                view.first->SetFilter(view.second == &d ? &toS : &toD, Point::eView);
            }
            bool connected = false;
            {
                FailingHooks hooks(failAt);
                connected = d.ConnectSrc(&s, 6);
                whole = !FailingHooks::Failed();
            }
            EXPECT_EQ(connected ? 1 : 0, d.GetSrcCount());
            EXPECT_EQ(connected ? 1 : 0, viewOfD.GetSrcCount());
            const int beginOfD = Point::eConnectSrcBegin;
            const int endOfD = Point::eConnectSrcEnd;
            const int beginOfS = Point::eConnectDstBegin;
            const int endOfS = Point::eConnectDstEnd;
            const std::vector<std::pair<int, int>> none;
            // The begin notice has index -1 because no entry exists yet. The end notice carries 0,
            // the place of the first entry in an empty list, or -1 when the connect failed.
            const std::vector<std::pair<int, int>> toldOfD{{beginOfD, -1}, {endOfD, connected ? 0 : -1}};
            const std::vector<std::pair<int, int>> toldOfS{{beginOfS, -1}, {endOfS, connected ? 0 : -1}};
            EXPECT_EQ(toldOfD, d.mNotices);
            // In a one-way connection s gets no entry, so it must hear nothing of it, whether the
            // connect succeeds or not.
            EXPECT_EQ(oneWay ? none : toldOfS, s.mNotices);
            // A view is told when the connect came as far as the views.
            if (!viewOfD.mNotices.empty()) {
                EXPECT_EQ(toldOfD, viewOfD.mNotices);
            }
            if (!viewOfS.mNotices.empty()) {
                EXPECT_EQ(toldOfS, viewOfS.mNotices);
            }
            // After a connect that succeeded the empty log is no longer accepted: the view of d
            // must have been told, and the view of s too unless the connection is one-way.
            if (connected) {
                EXPECT_EQ(toldOfD, viewOfD.mNotices);
                EXPECT_EQ(oneWay ? none : toldOfS, viewOfS.mNotices);
            }
            // Both views are released from their owners while all four points still exist, before
            // the end of the loop body destroys them.
            viewOfD.SetOwnerConnect(nullptr);
            viewOfS.SetOwnerConnect(nullptr);
        }
        EXPECT_TRUE(whole) << "the connect never ran without a failed allocation";
    }
}

} // namespace
