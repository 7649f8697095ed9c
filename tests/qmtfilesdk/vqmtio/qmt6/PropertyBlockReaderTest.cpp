#include "Qmt6RecordFileFixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtMarker.h"
#include "vqmtio/qmt6/PropertyBlockReader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What one object's "Property" records say; the defaults are the values a
// new node and its null attribute hold already.
struct RecordsStated
{
    int mShow = 1;
    double mAxisLen = 10.0;
    // Written as a text instead of AxisLen's number when set.
    const char* mAxisLenText = nullptr;
    double mTranslation[3] = {0.0, 0.0, 0.0};
    const char* mTranslationLetters = "A+";
    double mSize = 100.0;
    int mOrder = 0;
    // The user property "Tint", whose record is read in every object.
    bool mWithUser = true;
};

// One object of a case: its records, and what changes on it (or on what it
// inherits) before they are read.
struct RecordsObject
{
    RecordsObject() = default;
    RecordsObject(const RecordsStated& stated, std::function<void(VQmtNode&)> before = nullptr)
        : mStated(stated), mBefore(std::move(before))
    {
    }
    RecordsStated mStated;
    std::function<void(VQmtNode&)> mBefore;
};

// The names whose properties the records reach, on the node or (the "N"
// records) on its attribute.
const char* const kRecordNames[] = {
    "Show", "AxisLen", "Lcl Translation", "RotationOrder", "DefaultAttributeIndex", "LookAtProperty", "Tint", "Size"};

// Reads the same "Property" blocks onto nodes one after the other with one
// reader, which then applies a record whose bytes it saw at the same
// position of the object before from what it kept, and onto twin nodes each
// with a reader of its own, which keeps nothing: every node must come out
// as its twin, whatever changed on the nodes or their class between them.
class PropertyBlockReaderTest : public Qmt6RecordFileFixture
{
protected:
    static void WriteRecords(VQmt& file, const RecordsStated& stated, bool large)
    {
        // A text past what a block holds in memory: the records after it
        // are read from the file, as a long block's are.
        if (large)
            Property(file, "Padding", "NoSuchType", "",
                     [](VQmt& v) { v.FieldWriteC(std::string(70000, 'x').c_str()); });
        Property(file, "Show", "bool", "", [&](VQmt& v) { v.FieldWriteI(stated.mShow); });
        Property(file, "Lcl Translation", "Lcl Translation", stated.mTranslationLetters, [&](VQmt& v) {
            for (double value : stated.mTranslation)
                v.FieldWriteD(value);
        });
        Property(file, "AxisLen", "double", "", [&](VQmt& v) {
            if (stated.mAxisLenText != nullptr)
                v.FieldWriteC(stated.mAxisLenText);
            else
                v.FieldWriteD(stated.mAxisLen);
        });
        Property(file, "RotationOrder", "enum", "", [&](VQmt& v) { v.FieldWriteI(stated.mOrder); });
        Property(file, "DefaultAttributeIndex", "int", "", [](VQmt& v) { v.FieldWriteI(-1); });
        Property(file, "LookAtProperty", "object", "", nullptr);
        Property(file, "Size", "double", "N", [&](VQmt& v) { v.FieldWriteD(stated.mSize); });
        if (stated.mWithUser)
            Property(file, "Tint", "double", "AU", [](VQmt& v) {
            v.FieldWriteD(0.5);
            v.FieldWriteD(0.0);
            v.FieldWriteD(1.0);
        });
    }

    void WriteFile(const std::string& path, bool binary, bool large, const std::vector<RecordsObject>& objects)
    {
        VQmt file;
        VQmtFileHeaderInfo info;
        info.mFileVersion = 6100;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), binary, false, &info));
        for (const RecordsObject& object : objects) {
            file.FieldWriteBegin("Object");
            file.FieldWriteBlockBegin();
            WriteRecords(file, object.mStated, large);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        ASSERT_TRUE(file.ProjectClose());
    }

    VQmtNode* NewNode(const std::string& name)
    {
        VQmtNode* node = AddNode(name.c_str());
        node->SetNodeAttribute(VQmtNull::Create(scene, (name + "_null").c_str()));
        EXPECT_NE(node->GetNodeAttribute(), nullptr);
        return node;
    }

    // Reads the block of "Object" record `index` onto the node; with
    // `whole`, the reader enters the block itself (and may not need to).
    static void ReadBlock(VQmt& file, int index, PropertyBlockReader& reader, VQmtNode& node, bool whole = false)
    {
        ASSERT_TRUE(file.FieldReadBegin("Object", index));
        if (whole) {
            reader.ReadBlock(&file, &node, "Property", false, node.GetNodeAttribute(), true, nullptr);
            file.FieldReadEnd();
            return;
        }
        ASSERT_TRUE(file.FieldReadBlockBegin());
        VQmtPropertyHandle root = node.GetRootProperty().GetPropertyHandle();
        root.BeginCreateOrFindProperty();
        reader.ReadRecords(&file, &node, "Property", false, node.GetNodeAttribute(), true, nullptr);
        root.EndCreateOrFindProperty();
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }

    // The value, flags and inheritance of every property the records reach.
    static std::string State(VQmtNode& node)
    {
        std::ostringstream out;
        for (const char* name : kRecordNames) {
            VQmtProperty property = Find(&node, name);
            if (!property.IsValid() && node.GetNodeAttributeByIndex(0) != nullptr)
                property = Find(node.GetNodeAttributeByIndex(0), name);
            out << name << ":";
            if (!property.IsValid()) {
                out << " none\n";
                continue;
            }
            const EQmtType type = property.GetPropertyDataType().GetType();
            double values[16] = {};
            int integer = 0;
            bool flag = false;
            if (type == eQmtBool && property.Get(&flag, type))
                out << " " << flag;
            else if ((type == eQmtInteger || type == eQmtEnum) && property.Get(&integer, type))
                out << " " << integer;
            else if ((type == eQmtDouble || type == eQmtDouble3) && property.Get(values, type))
                out << " " << values[0] << " " << values[1] << " " << values[2];
            const VQmtPropertyHandle& handle = property.GetPropertyHandle();
            out << " flags " << handle.GetFlags() << " inherit " << handle.GetValueInheritType(false) << " min "
                << (property.HasMinLimit() ? property.GetMinLimit() : -999.0) << "\n";
        }
        return out.str();
    }

    // Reads the objects both ways, comparing each node with its twin once
    // both are read; returns the states of the nodes read by one reader.
    // With wholeBlocks, the one reader enters the blocks itself.
    std::vector<std::string> ReadBothWays(const std::vector<RecordsObject>& objects, bool binary, bool large,
                                          bool wholeBlocks = false)
    {
        const std::string path = Path(std::string("records") + (binary ? "b" : "a") + (large ? "l" : "") +
                                      (wholeBlocks ? "w" : "") + ".qmt");
        WriteFile(path, binary, large, objects);
        VQmt shared;
        VQmt own;
        EXPECT_TRUE(shared.ProjectOpen(path.c_str(), false, true));
        EXPECT_TRUE(own.ProjectOpen(path.c_str(), false, true));
        VError sharedError;
        VError ownError;
        PropertyBlockReader reader(*manager, sharedError, 0);
        std::vector<std::string> states;
        for (size_t i = 0; i < objects.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string name =
                "node" + std::to_string(i) + (binary ? "b" : "a") + (large ? "l" : "") + (wholeBlocks ? "w" : "");
            VQmtNode* node = NewNode(name);
            VQmtNode* twin = NewNode(name + "_twin");
            if (objects[i].mBefore) {
                objects[i].mBefore(*node);
                objects[i].mBefore(*twin);
            }
            ReadBlock(shared, static_cast<int>(i), reader, *node, wholeBlocks);
            PropertyBlockReader fresh(*manager, ownError, 0);
            ReadBlock(own, static_cast<int>(i), fresh, *twin);
            states.push_back(State(*node));
            EXPECT_EQ(states.back(), State(*twin));
        }
        EXPECT_EQ(shared.GetLastErrorID(), own.GetLastErrorID());
        EXPECT_STREQ(shared.GetLastErrorString(), own.GetLastErrorString());
        EXPECT_EQ(shared.GetNonFiniteNote(), own.GetNonFiniteNote());
        shared.ProjectClose();
        own.ProjectClose();
        return states;
    }
};

VQmtProperty NamedProperty(VQmtObject& object, const char* name)
{
    return VQmtProperty(object.GetRootProperty().GetPropertyHandle().Find(name, "|", true));
}

// The node's attribute holds a size of its own.
void OwnSize(VQmtNode& node)
{
    const double size = 3.0;
    NamedProperty(*node.GetNodeAttributeByIndex(0), "Size").Set(&size, eQmtDouble, false);
}

// The node's attribute is of another class, whose "Size" is a property of
// another id than a null attribute's.
void MarkerAttribute(VQmtNode& node)
{
    VQmtMarker* marker = VQmtMarker::Create(node.GetScene(), (std::string(node.GetName()) + "_marker").c_str());
    ASSERT_NE(marker, nullptr);
    node.SetNodeAttribute(marker);
    ASSERT_EQ(node.GetNodeAttribute(), marker);
}

// Gives the nodes' class the AxisLen value.
std::function<void(VQmtNode&)> ClassAxisLen(double value)
{
    return [value](VQmtNode& node) {
        VQmtProperty axisLen(node.GetClassRootProperty().GetPropertyHandle().Find("AxisLen", "|", true));
        ASSERT_TRUE(axisLen.IsValid());
        axisLen.Set(&value, eQmtDouble, false);
    };
}

TEST_F(PropertyBlockReaderTest, RecordsOfTheSameBytesAreSetByWhatEachObjectHolds)
{
    const auto ownShow = [](VQmtNode& node) {
        const bool hidden = false;
        NamedProperty(node, "Show").Set(&hidden, eQmtBool, false);
    };
    const auto otherFlags = [](VQmtNode& node) {
        NamedProperty(node, "Show").ModifyFlag(QmtPropertyFlags::eUser, true);
        NamedProperty(node, "AxisLen").ModifyFlag(QmtPropertyFlags::eAnimated, true);
        NamedProperty(node, "Lcl Translation").ModifyFlag(QmtPropertyFlags::eAnimated, false);
    };
    const auto ownSize = OwnSize;
    // What a node inherits changes: the class's AxisLen, then back.
    const auto classAxisLen = ClassAxisLen;
    RecordsStated moved;
    moved.mTranslation[1] = 2.5;
    RecordsStated longer;
    longer.mAxisLen = 12.0;
    RecordsStated still;
    still.mTranslationLetters = "A";
    RecordsStated ordered;
    ordered.mOrder = 2;
    const struct
    {
        const char* mName;
        std::vector<RecordsObject> mObjects;
        // The records restate what every object held or inherited: all
        // come out as the first.
        bool mAlike;
    } cases[] = {
        {"the same records on every object", {{}, {}, {}}, true},
        {"an object whose property holds its own value",
         {{}, {RecordsStated(), ownShow}, {}, {RecordsStated(), ownSize}},
         true},
        {"an object whose property has other flags", {{}, {RecordsStated(), otherFlags}, {}}, true},
        {"the value inherited changes between objects",
         {{}, {RecordsStated(), classAxisLen(5.0)}, {}, {RecordsStated(), classAxisLen(10.0)}},
         false},
        {"records that differ only in a value", {{}, {moved}, {moved}, {}, {longer}, {ordered}, {}}, false},
        {"records that differ only in their letters", {{}, {still}, {still}, {}}, false},
    };
    for (const auto& c : cases) {
        for (const bool binary : {false, true}) {
            for (const bool large : {false, true}) {
                SCOPED_TRACE(std::string(c.mName) + (binary ? ", binary" : ", ASCII") + (large ? ", long block" : ""));
                const std::vector<std::string> states = ReadBothWays(c.mObjects, binary, large);
                // Blocks entered by the reader read the same.
                EXPECT_EQ(ReadBothWays(c.mObjects, binary, large, true), states);
                ASSERT_EQ(states.size(), c.mObjects.size());
                // The records state the values a new node holds: the node
                // whose own value they restate inherits again.
                EXPECT_NE(states.front().find("Show: 1 flags"), std::string::npos) << states.front();
                for (const std::string& state : states) {
                    EXPECT_NE(state.find("Size: 100 0 0"), std::string::npos) << state;
                    if (c.mAlike) {
                        EXPECT_EQ(state, states.front());
                    }
                }
            }
        }
    }
}

// Values the reading of which notes something on the stream (a damaged
// number, an infinity) read so again in every object.
TEST_F(PropertyBlockReaderTest, ValuesThatLeaveNotesAreReadInEveryObject)
{
    RecordsStated damaged;
    damaged.mAxisLenText = "4abc";
    RecordsStated infinite;
    infinite.mAxisLen = std::numeric_limits<double>::infinity();
    RecordsStated nan;
    nan.mTranslation[0] = std::numeric_limits<double>::quiet_NaN();
    for (const RecordsStated& stated : {damaged, infinite, nan}) {
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(binary ? "binary" : "ASCII");
            ReadBothWays({{stated}, {stated}, {}, {stated}}, binary, false);
            // Blocks of no user property, which a reader need not enter.
            RecordsStated plain = stated;
            plain.mWithUser = false;
            ReadBothWays({{plain}, {plain}, {}, {plain}, {plain}}, binary, false, true);
        }
    }
}

// Blocks of the same bytes as the block before, which the reader need not
// enter, come out as each object reads its block with a reader of its own:
// runs of equal blocks broken by a block that differs in one value or
// letter, by one with a user property, by an object whose property holds
// its own value or that has a property more (its page sees other names),
// by an object whose attribute has a property more, and by what the
// objects inherit changing.
TEST_F(PropertyBlockReaderTest, BlocksAlikeReadAsEachObjectReadsItsOwn)
{
    RecordsStated plain;
    plain.mWithUser = false;
    RecordsStated moved = plain;
    moved.mTranslation[2] = -1.0;
    RecordsStated lettered = plain;
    lettered.mTranslationLetters = "A";
    RecordsStated user = plain;
    user.mWithUser = true;
    // A size other than the one an attribute holds: a record of it that is
    // passed over shows.
    RecordsStated sized = plain;
    sized.mSize = 7.0;
    const auto ownShow = [](VQmtNode& node) {
        const bool hidden = false;
        NamedProperty(node, "Show").Set(&hidden, eQmtBool, false);
    };
    const auto extra = [](VQmtNode& node) {
        EXPECT_TRUE(VQmtProperty::Create(&node, "Extra", DTDouble, "").IsValid());
    };
    const auto otherFlags = [](VQmtNode& node) {
        NamedProperty(node, "AxisLen").ModifyFlag(QmtPropertyFlags::eAnimated, true);
    };
    // The attribute's page sees a name more: the record of the attribute's
    // "Size" is not its memo's, and the block is read from it on.
    const auto attributeExtra = [](VQmtNode& node) {
        EXPECT_TRUE(VQmtProperty::Create(node.GetNodeAttributeByIndex(0), "Extra", DTDouble, "").IsValid());
    };
    const auto ownSize = OwnSize;
    const auto classAxisLen = ClassAxisLen;
    const std::vector<std::vector<RecordsObject>> runs = {
        {{plain}, {plain}, {plain}, {plain}, {plain}},
        {{plain}, {plain}, {moved}, {plain}, {plain}, {moved}, {moved}},
        {{plain}, {plain}, {lettered}, {plain}, {plain}},
        {{plain}, {plain}, {user}, {plain}, {user}, {user}, {plain}},
        {{plain}, {plain}, {plain, ownShow}, {plain}, {plain, extra}, {plain}, {plain}},
        {{plain}, {plain, otherFlags}, {plain}, {plain, extra}, {plain, extra}, {plain}},
        {{plain}, {plain, classAxisLen(5.0)}, {plain}, {plain, classAxisLen(10.0)}, {plain}},
        {{sized}, {sized}, {sized, attributeExtra}, {sized, attributeExtra}, {sized}, {sized, ownSize}, {sized}},
        // The same bytes after a node with a null attribute reach the
        // other class's own "Size".
        {{sized}, {sized}, {sized, MarkerAttribute}, {sized, MarkerAttribute}, {sized}, {sized, MarkerAttribute}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        for (const bool binary : {false, true}) {
            for (const bool large : {false, true}) {
                SCOPED_TRACE("run " + std::to_string(r) + (binary ? ", binary" : ", ASCII") +
                             (large ? ", long block" : ""));
                ReadBothWays(runs[r], binary, large, true);
            }
        }
    }
}

} // namespace
