#include "PropertyFixture.h"

#include "object/connections/VQmtConnectionPoint.h"

namespace {

// The objects of a class among a property's sources (destinations) as the
// plain lists show them: root properties only, in the list's order.
std::vector<VQmtObject*> Expected(const VQmtProperty& property, bool sources, const kQmtClassId& id)
{
    std::vector<VQmtObject*> objects;
    const int count = sources ? property.GetSrcCount() : property.GetDstCount();
    for (int i = 0; i < count; ++i) {
        const VQmtProperty other = sources ? property.GetSrc(i) : property.GetDst(i);
        VQmtObject* object = other.IsRoot() ? other.GetQmtObject() : nullptr;
        if (object != nullptr && object->Is(id))
            objects.push_back(object);
    }
    return objects;
}

// Every way of reading the objects of a class answers what Expected does.
void CheckObjects(const VQmtProperty& property, bool sources, const std::string& where)
{
    for (const kQmtClassId& id : {VQmtObject::ClassId, RecordingObject::ClassId}) {
        const std::vector<VQmtObject*> expected = Expected(property, sources, id);
        const int count = static_cast<int>(expected.size());
        const std::string what = where + (sources ? " sources of " : " destinations of ") + id.GetName();
        ASSERT_EQ(sources ? property.GetSrcObjectCount(id) : property.GetDstObjectCount(id), count) << what;
        for (int i = -1; i <= count; ++i) {
            VQmtObject* wanted = i >= 0 && i < count ? expected[static_cast<size_t>(i)] : nullptr;
            EXPECT_EQ(sources ? property.GetSrcObject(id, i) : property.GetDstObject(id, i), wanted)
                << what << " " << i;
        }
        if (id == VQmtObject::ClassId) {
            EXPECT_EQ(sources ? property.GetSrcObjectCount() : property.GetDstObjectCount(), count) << what;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(sources ? property.GetSrcObject(i) : property.GetDstObject(i),
                          expected[static_cast<size_t>(i)])
                    << what << " " << i;
            }
            if (sources) {
                EXPECT_EQ(property.GetSrcObjects(), expected) << what;
            }
        }
    }
}

// Lists below, at and past the length up to which they are walked rather
// than read through a filtered view, with objects of two classes and
// properties that are not roots mixed in; checked after they are built,
// after a source moves and after every third connection is undone.
TEST_F(PropertyTest, ObjectsOfAClassAreTheSameThroughShortAndLongLists)
{
    for (int n : {0, 1, 15, 16, 17, 18, 40, 80}) {
        const std::string where = "n=" + std::to_string(n) + ":";
        RecordingObject* destination = Make("D");
        RecordingObject* source = Make("S");
        VQmtProperty in = destination->GetRootProperty();
        VQmtProperty out = source->GetRootProperty();
        std::vector<VQmtProperty> others;
        for (int i = 0; i < n; ++i) {
            VQmtProperty other;
            if (i % 3 == 0)
                other = VQmtObject::Create(mManager.get(), "plain")->GetRootProperty();
            else if (i % 3 == 1)
                other = Make("recording")->GetRootProperty();
            else
                other = VQmtProperty::Create(Make("owner"), "Linked", DTDouble, "");
            ASSERT_TRUE(in.ConnectSrc(other)) << where << i;
            ASSERT_TRUE(out.ConnectDst(other)) << where << i;
            others.push_back(other);
        }
        CheckObjects(in, true, where + " built");
        CheckObjects(out, false, where + " built");
        for (size_t i = 0; i < others.size(); ++i) {
            if (others[i].IsRoot()) {
                EXPECT_EQ(others[i].GetDstObjectCount(), 1) << where << i;
                EXPECT_EQ(others[i].GetSrcObject(0), source) << where << i;
            }
        }

        if (n > 2) {
            VQmtConnectionPoint* point = in.GetPropertyHandle().GetConnectionPoint();
            ASSERT_TRUE(point->MoveSrcAt(n - 1, 0)) << where;
            CheckObjects(in, true, where + " moved");
        }
        for (size_t i = 0; i < others.size(); i += 3) {
            EXPECT_TRUE(in.DisconnectSrc(others[i])) << where << i;
            EXPECT_TRUE(out.DisconnectDst(others[i])) << where << i;
        }
        CheckObjects(in, true, where + " thinned");
        CheckObjects(out, false, where + " thinned");
    }
}

// A list of the objects of a class kept before the sources come takes each
// of them as it connects, and lists dropped part-way are made again when
// next asked for: either way every read answers what the plain list shows,
// before and after sources are undone.
TEST_F(PropertyTest, ObjectListsKeptFromTheStartOrDroppedFollowTheSources)
{
    struct Case
    {
        int mCount;
        bool mKeep;
        bool mDrop;
    };
    for (const Case& c : {Case{3, true, false}, Case{17, true, false}, Case{40, true, true}, Case{40, false, true},
                          Case{80, true, true}}) {
        const std::string where = "n=" + std::to_string(c.mCount) + (c.mKeep ? " kept" : "") +
                                  (c.mDrop ? " dropped" : "") + ":";
        RecordingObject* destination = Make("D");
        VQmtProperty in = destination->GetRootProperty();
        if (c.mKeep) {
            in.KeepSrcObjectList(VQmtObject::ClassId);
            in.KeepSrcObjectList(RecordingObject::ClassId);
        }
        std::vector<VQmtObject*> sources;
        for (int i = 0; i < c.mCount; ++i) {
            VQmtObject* source = i % 2 == 0 ? static_cast<VQmtObject*>(VQmtObject::Create(mManager.get(), "plain"))
                                            : Make("recording");
            ASSERT_TRUE(in.ConnectSrcObject(source)) << where << i;
            sources.push_back(source);
        }
        CheckObjects(in, true, where + " built");
        if (c.mDrop) {
            in.DropConnectionViews();
            EXPECT_EQ(in.GetPropertyHandle().GetConnectionPoint()->GetSubConnectCount(), 0) << where;
        }
        for (size_t i = sources.size(); i-- > 0;) {
            if (i % 3 != 1) {
                EXPECT_TRUE(in.DisconnectSrcObject(sources[i])) << where << i;
            }
        }
        CheckObjects(in, true, where + " thinned");
        for (size_t i = 0; i < sources.size(); ++i) {
            EXPECT_EQ(sources[i]->GetRootProperty().GetDstObjectCount(), i % 3 == 1 ? 1 : 0) << where << i;
        }
    }
}

// An object's sources go with it when it is destroyed, whether its list is
// walked or read through a view; sources that others still hold stay.
TEST_F(PropertyTest, DestroyingAnObjectLeavesNoEntryInItsSourcesAndDestinations)
{
    for (int n : {3, 30}) {
        RecordingObject* middle = Make("M");
        RecordingObject* above = Make("A");
        std::vector<RecordingObject*> below;
        for (int i = 0; i < n; ++i) {
            below.push_back(Make("B"));
            ASSERT_TRUE(middle->GetRootProperty().ConnectSrcObject(below.back()));
        }
        ASSERT_TRUE(above->GetRootProperty().ConnectSrcObject(middle));
        ASSERT_EQ(middle->GetRootProperty().GetSrcObjectCount(RecordingObject::ClassId), n);
        middle->Destroy();
        EXPECT_EQ(above->GetRootProperty().GetSrcObjectCount(), 0) << n;
        EXPECT_EQ(above->GetRootProperty().GetSrcCount(), 0) << n;
        for (RecordingObject* object : below) {
            EXPECT_EQ(object->GetRootProperty().GetDstObjectCount(), 0) << n;
        }
    }
}

} // namespace
