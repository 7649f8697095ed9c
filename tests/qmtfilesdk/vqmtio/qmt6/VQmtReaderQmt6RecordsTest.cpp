/*
 * Writes small files record by record, reads them into the fixture's scene and checks the objects,
 * properties, connections and references that come out. A test hands ReadRecords the listed record
 * types, a function that writes the object records and, where needed, a table of connection
 * records. Template and reference sections come from the fixture's templates and references
 * callbacks, which must be set before ReadRecords runs. Afterwards reader, scene and readError
 * hold the result, and objects are looked up by the full name the file gave them, such as
 * "Model::A". Two tests call the conversion and reference helpers directly, without a file.
 */
#include "Qmt6RecordFileFixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/VQmtDocument.h"
#include "object/events/VQmtEventHandler.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "vqmtio/VQmtEventReferencedDocument.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/ReferenceDepth.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using ReaderQmt6RecordsTest = Qmt6RecordFileFixture;

// Feeds the reader well-formed and odd property records in one file, then checks them after the
// whole read. The odd ones must neither stop the reading nor disturb the records beside them, so a
// single ReadRecords call covers them together.
TEST_F(ReaderQmt6RecordsTest, PropertyRecordsAsTheFileStatesThem)
{
    ReadRecords({"Model"}, [](VQmt& file) {
        Model(file, "Both", [](VQmt& f) { Property(f, "Level", "int", "U", [](VQmt& v) { v.FieldWriteI(9); }); });
        // Only "Properties70" is read where both blocks are there.
        file.FieldWriteBegin("Model");
        file.FieldWriteC("Model::Blocks");
        file.FieldWriteC("Null");
        file.FieldWriteBlockBegin();
        for (const char* block : {"Properties70", "Properties60"}) {
            file.FieldWriteBegin(block);
            file.FieldWriteBlockBegin();
            const bool seventy = std::string(block) == "Properties70";
            // The two blocks state different values, 7 under "Properties70" and 9 under
            // "Properties60", so the value read tells which block was used. The last argument is
            // the data type name: an empty text for the "Properties70" record, null for the other.
            Property(
                file, "Level", "int", "U", [&](VQmt& v) { v.FieldWriteI(seventy ? 7 : 9); }, seventy ? "" : nullptr);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();

        Model(file, "Details", [](VQmt& f) {
            // Enumeration texts: "~~" gives an empty value, a final "~" none.
            Property(f, "Mode", "enum", "U", [](VQmt& v) {
                v.FieldWriteI(2);
                v.FieldWriteC("Low~~High~");
            });
            // Ten bytes stated, six and six present: the first ten are kept.
            Property(f, "Payload", "Blob", "U", [](VQmt& v) {
                // The stated size comes first as the record's value, and the bytes follow in a
                // "BinaryData" field inside the record's block. That field may hold several raw
                // chunks, here 6 + 6 = 12 bytes against a stated 10.
                v.FieldWriteI(10);
                v.FieldWriteBlockBegin();
                v.FieldWriteBegin("BinaryData");
                const char first[6] = {0, 1, 2, 3, 4, 5};
                const char second[6] = {6, 7, 8, 9, 10, 11};
                v.FieldWriteR(first, 6);
                v.FieldWriteR(second, 6);
                v.FieldWriteEnd();
                v.FieldWriteBlockEnd();
            });
            // Far more bytes stated than present: the blob holds what is there.
            Property(f, "Short", "Blob", "U", [](VQmt& v) {
                v.FieldWriteI(0x7fffffff);
                v.FieldWriteBlockBegin();
                v.FieldWriteBegin("BinaryData");
                const char bytes[3] = {1, 2, 3};
                v.FieldWriteR(bytes, 3);
                v.FieldWriteEnd();
                v.FieldWriteBlockEnd();
            });
            // A level under a parent that does not exist makes nothing.
            Property(f, "Missing|Child", "double", "U", [](VQmt& v) { v.FieldWriteD(1.0); });
            // A user integer without limits in its record stays unbounded.
            Property(f, "Count", "int", "U", [](VQmt& v) { v.FieldWriteI(4); });
            // After the value come the lower and the upper limit, written as doubles even though
            // the property is an int. The "A" in the letters makes the property animatable, and
            // "U" marks it as a user property.
            Property(f, "Ranged", "int", "AU", [](VQmt& v) {
                v.FieldWriteI(4);
                v.FieldWriteD(1.0);
                v.FieldWriteD(8.0);
            });
            // Unknown type names are passed over.
            Property(f, "Odd", "NoSuchType", "U", [](VQmt& v) { v.FieldWriteI(1); });
            Property(f, "Flags", "ObjectFlagsOnly", "", nullptr);
        });
    });

    int level = 0;
    ASSERT_TRUE(Find(Node("Model::Both"), "Level").Get(&level, eQmtInteger));
    EXPECT_EQ(level, 9);
    // level still holds 9 from the read above, so 7 can only come from this property.
    ASSERT_TRUE(Find(Node("Model::Blocks"), "Level").Get(&level, eQmtInteger));
    EXPECT_EQ(level, 7);

    VQmtNode* node = Node("Model::Details");
    ASSERT_NE(node, nullptr);
    VQmtProperty mode = Find(node, "Mode");
    ASSERT_TRUE(mode.IsValid());
    // "Low~~High~" splits into "Low", an empty text and "High". The final "~" adds no fourth
    // entry, so the stored index 2 is the last valid one and means "High".
    ASSERT_EQ(mode.GetEnumCount(), 3);
    EXPECT_STREQ(mode.GetEnumValue(0), "Low");
    EXPECT_STREQ(mode.GetEnumValue(1), "");
    EXPECT_STREQ(mode.GetEnumValue(2), "High");
    int index = -1;
    mode.Get(&index, eQmtEnum);
    EXPECT_EQ(index, 2);

    qmtBlob blob;
    ASSERT_TRUE(Find(node, "Payload").Get(&blob, eQmtBlob));
    ASSERT_EQ(blob.Size(), 10);
    // Byte 9 is the fourth byte of the second chunk. It shows that the chunks were joined in order
    // and that the two surplus bytes, 10 and 11, were cut from the end.
    EXPECT_EQ(static_cast<const char*>(blob.Access())[9], 9);
    ASSERT_TRUE(Find(node, "Short").Get(&blob, eQmtBlob));
    EXPECT_EQ(blob.Size(), 3);

    // In "Missing|Child" the bar separates the levels. The reader must neither make the absent
    // parent nor put "Child" directly on the node.
    EXPECT_FALSE(Find(node, "Missing").IsValid());
    EXPECT_FALSE(Find(node, "Child").IsValid());
    EXPECT_FALSE(Find(node, "Count").HasMinLimit());
    EXPECT_EQ(Find(node, "Ranged").GetMaxLimit(), 8.0);
    EXPECT_TRUE(Find(node, "Ranged").GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_FALSE(Find(node, "Odd").IsValid());
}

// One type text names different data types by the rule of its record: an
// animatable record's text is a data type's own name, another record's the
// format's name of a basic type, and a stated data type name wins over
// both. Records of each rule, in either order and in many objects, each
// get their own type.
TEST_F(ReaderQmt6RecordsTest, OneTypeTextReadsByTheRuleOfEachRecord)
{
    // Writes 1.0, 2.0 and 3.0, so the third component of a property written with it is 3.0.
    const auto threeValues = [](VQmt& v) {
        for (int i = 0; i < 3; ++i)
            v.FieldWriteD(1.0 + i);
    };
    ReadRecords({"Model"}, [&](VQmt& file) {
        for (const char* name : {"AnimatedFirst", "PlainFirst", "AnimatedAgain"}) {
            const bool animatedFirst = std::string(name) != "PlainFirst";
            Model(file, name, [&](VQmt& f) {
                for (int i = 0; i < 2; ++i) {
                    // With animatedFirst the first pass writes "Animated" and the second "Plain";
                    // without it the order turns round. Both records carry the text "Vector3D" and
                    // the objects alternate, so neither the text nor the position in the block is
                    // enough to tell the data type.
                    if ((i == 0) == animatedFirst)
                        Property(f, "Animated", "Vector3D", "A", threeValues);
                    else
                        Property(f, "Plain", "Vector3D", "", threeValues);
                }
            });
        }
        // These records go into a "Properties70" block, where a data type name can be stated
        // beside the type text.
        Model(
            file, "Stated",
            [&](VQmt& f) {
                Property(f, "Moved", "Vector3D", "A", threeValues, "Translation");
                Property(f, "Turned", "Vector3D", "A", threeValues, "Rotation");
                // An empty data type name counts as none stated, so the letters decide again: "A"
                // gives DTVector3D for "Own", and no "A" gives DTDouble3 for "Basic".
                Property(f, "Own", "Vector3D", "A", threeValues, "");
                Property(f, "Basic", "Vector3D", "", threeValues, "");
            },
            "Properties70");
    });

    for (const char* name : {"Model::AnimatedFirst", "Model::PlainFirst", "Model::AnimatedAgain"}) {
        SCOPED_TRACE(name);
        VQmtNode* node = Node(name);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(Find(node, "Animated").GetPropertyDataType() == DTVector3D);
        EXPECT_TRUE(Find(node, "Plain").GetPropertyDataType() == DTDouble3);
    }
    VQmtNode* stated = Node("Model::Stated");
    ASSERT_NE(stated, nullptr);
    EXPECT_TRUE(Find(stated, "Moved").GetPropertyDataType() == DTTranslation);
    EXPECT_TRUE(Find(stated, "Turned").GetPropertyDataType() == DTRotation);
    EXPECT_TRUE(Find(stated, "Own").GetPropertyDataType() == DTVector3D);
    EXPECT_TRUE(Find(stated, "Basic").GetPropertyDataType() == DTDouble3);
    double values[3] = {};
    // The stated name changes only the data type. The value is still three doubles and reads as
    // eQmtDouble3.
    ASSERT_TRUE(Find(stated, "Turned").Get(values, eQmtDouble3));
    EXPECT_EQ(values[2], 3.0);
}

// Covers how a record's type, sub-type and name decide which object is made, and what becomes of
// flags, repeated names and types that are not listed. "Listed" is a plain model that serves as
// the yardstick for the flag checks.
TEST_F(ReaderQmt6RecordsTest, ObjectRecordsByTypeAndSubType)
{
    // Only the record types named in this list are entered in "Definitions". "Hidden" is left out
    // on purpose, although its record is written below.
    ReadRecords({"Model", "Material", "Gizmo"}, [](VQmt& file) {
        Model(file, "Listed", nullptr);
        // "ObjectFlags" counts only after a property block, and only its
        // stored bits.
        for (const char* name : {"Model::Flagged", "Model::Blockless"}) {
            file.FieldWriteBegin("Model");
            file.FieldWriteC(name);
            file.FieldWriteC("Null");
            file.FieldWriteBlockBegin();
            if (std::string(name) == "Model::Flagged") {
                file.FieldWriteBegin("Properties60");
                file.FieldWriteBlockBegin();
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
            }
            // -1 sets every bit, so any bit that the reader lets through beyond the stored ones
            // shows up in the comparison with "Listed".
            file.FieldWriteI("ObjectFlags", -1);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        // Two records with the same type and name must leave a single material in the scene, which
        // the count of 1 below checks.
        for (int i = 0; i < 2; ++i) {
            file.FieldWriteBegin("Material");
            file.FieldWriteC("Material::Paint");
            file.FieldWriteC("");
            file.FieldWriteBlockBegin();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        for (const char* name : {"Gizmo::First", "Gizmo::Second"}) {
            file.FieldWriteBegin("Gizmo");
            file.FieldWriteC(name);
            // The third field is the sub-type. Together with the record type it gives the runtime
            // class its name, "Gizmo" and "Thing" becoming "Gizmo_Thing".
            file.FieldWriteC("Thing");
            file.FieldWriteBlockBegin();
            file.FieldWriteBegin("Properties60");
            file.FieldWriteBlockBegin();
            Property(file, "Size", "double", "U", [](VQmt& v) { v.FieldWriteD(2.5); });
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        // Not in "Definitions": not read.
        file.FieldWriteBegin("Hidden");
        file.FieldWriteC("Hidden::Away");
        file.FieldWriteC("");
        file.FieldWriteBlockBegin();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });

    EXPECT_NE(Node("Model::Listed"), nullptr);
    ASSERT_NE(Node("Model::Flagged"), nullptr);
    EXPECT_EQ(Node("Model::Flagged")->GetObjectFlags() & VQmtObject::ePersistentMask,
              static_cast<unsigned int>(VQmtObject::ePersistentMask));
    // Outside ePersistentMask the flags must equal those of a model whose record states none. The
    // check above asks for the whole mask, so the two together settle every bit.
    EXPECT_EQ(Node("Model::Flagged")->GetObjectFlags() & ~static_cast<unsigned int>(VQmtObject::ePersistentMask),
              Node("Model::Listed")->GetObjectFlags() & ~static_cast<unsigned int>(VQmtObject::ePersistentMask));
    EXPECT_EQ(Node("Model::Blockless")->GetObjectFlags(), Node("Model::Listed")->GetObjectFlags());
    EXPECT_EQ(reader->FindObject("Hidden::Away"), nullptr);
    EXPECT_EQ(scene->GetRootProperty().GetSrcObjectCount(VQmtSurfaceMaterial::ClassId), 1);

    // A record of a type and sub-type that no class knows becomes an
    // instance of one runtime class registered for it.
    VQmtObject* first = reader->FindObject("Gizmo::First");
    VQmtObject* second = reader->FindObject("Gizmo::Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetRuntimeClassId().GetName(), "Gizmo_Thing");
    // The second record has to reuse the class registered for the first. Registering one class per
    // object would still give the right name but fail here.
    EXPECT_TRUE(first->GetRuntimeClassId() == second->GetRuntimeClassId());
    double size = 0.0;
    ASSERT_TRUE(Find(second, "Size").Get(&size, eQmtDouble));
    EXPECT_EQ(size, 2.5);
    // No connection record mentions the object, so the reader itself must connect it to the scene.
    EXPECT_TRUE(scene->GetRootProperty().IsConnectedSrcObject(first));
}

// Mixes valid connection records with ones that name missing ends, repeat a connection, close a
// loop or use an unknown kind. A bad record must be dropped without harm to the records after it.
TEST_F(ReaderQmt6RecordsTest, ConnectRecordsReachOnlyWhatTheyName)
{
    // In the table, "OO" is followed by a source and a destination object. "PP" has a property
    // name after each object, and "PO" has one after the source only. The source is the end that
    // hangs below the destination: {"OO", "Model::B", "Model::A"} makes B a child of A.
    ReadRecords({"Model", "Document"},
                [](VQmt& file) {
                    for (const char* name : {"A", "B", "C"})
                        Model(file, name, [](VQmt& f) {
                            Property(f, "Weight", "double", "U", [](VQmt& v) { v.FieldWriteD(1.0); });
                        });
                    for (const char* name : {"Document::Outer", "Document::Inner"}) {
                        file.FieldWriteBegin("Document");
                        file.FieldWriteC(name);
                        file.FieldWriteC("");
                        file.FieldWriteBlockBegin();
                        file.FieldWriteBlockEnd();
                        file.FieldWriteEnd();
                    }
                },
                {
                    {"OO", "Model::A", "Model::Scene"},
                    {"OO", "Model::B", "Model::A"},
                    {"OO", "Model::B", "Model::A"}, // twice: one connection
                    {"OO", "Model::A", "Model::B"}, // would close a loop
                    {"OO", "Model::C", "Model::Nowhere"},
                    {"oo", "Model::C", "Model::A"}, // kinds are exact
                    {"OOX", "Model::C", "Model::A"},
                    {"PO", "Model::C", "Missing", "Model::A"},
                    {"PP", "Model::C", "Weight", "Model::B", "Weight"},
                    {"EP", "anything", "Model::A", "Weight"},
                    {"OO", "Document::Inner", "Document::Outer"},
                    {"OO", "Document::Outer", "Document::Inner"}, // would hold itself
                });

    VQmtNode* a = Node("Model::A");
    VQmtNode* b = Node("Model::B");
    VQmtNode* c = Node("Model::C");
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    // "Model::Scene" is no record of the file; as a destination it stands for the scene's root
    // node.
    EXPECT_EQ(a->GetParent(), scene->GetRootNode());
    EXPECT_EQ(b->GetParent(), a);
    // The record that puts B under A occurs twice, and a count of 1 shows that the second added
    // nothing. The count of 0 for B shows that the reverse record, A under B, was refused.
    EXPECT_EQ(a->GetRootProperty().GetSrcObjectCount(VQmtNode::ClassId), 1);
    EXPECT_EQ(b->GetRootProperty().GetSrcObjectCount(VQmtNode::ClassId), 0);
    // C is named by an "OO" record to a missing object and by the kinds "oo" and "OOX", and none
    // of them may give it a parent. A model without a valid parent record is not put under the
    // root node either.
    EXPECT_EQ(c->GetParent(), nullptr);
    // The "PO" record names a property that C does not have. It is dropped, and nothing is
    // connected in its place.
    EXPECT_EQ(a->GetRootProperty().GetSrcPropertyCount(), 0);
    EXPECT_TRUE(Find(b, "Weight").IsConnectedSrcProperty(Find(c, "Weight")));
    // The source text "anything" names no object. An "EP" record connects the scene itself to the
    // destination property.
    EXPECT_TRUE(Find(a, "Weight").IsConnectedSrcObject(scene));
    VQmtObject* outer = reader->FindObject("Document::Outer");
    VQmtObject* inner = reader->FindObject("Document::Inner");
    ASSERT_TRUE(outer != nullptr && inner != nullptr);
    // The first of the two document records wins. The reverse one would make each document hold
    // the other, so only Inner in Outer remains.
    EXPECT_TRUE(outer->GetRootProperty().IsConnectedSrcObject(inner));
    EXPECT_FALSE(inner->GetRootProperty().IsConnectedSrcObject(outer));
}

TEST_F(ReaderQmt6RecordsTest, ConnectRecordsInARowFindEachDestinationByItsOwnName)
{
    // Records in a row that name one destination, one that names none, and
    // names that only start alike: each record reaches the object its
    // names give, whatever the record before it named.
    ReadRecords({"Model"},
                [](VQmt& file) {
                    // "A" is the beginning of "AB", so a destination lookup that compares only the
                    // start of a name would mix up their children.
                    for (const char* name : {"A", "AB", "B", "C", "D", "E", "F", "G"})
                        Model(file, name, [](VQmt& f) {
                            Property(f, "Weight", "double", "U", [](VQmt& v) { v.FieldWriteD(1.0); });
                        });
                },
                {
                    {"OO", "Model::A", "Model::Scene"},
                    {"OO", "Model::B", "Model::A"},
                    {"OO", "Model::C", "Model::A"},
                    {"OO", "Model::D", "Model::Nowhere"},
                    {"OO", "Model::E", "Model::Nowhere"},
                    {"OO", "Model::F", "Model::AB"},
                    {"OO", "Model::AB", "Model::Scene"},
                    {"OO", "Model::G", "Model::A"},
                    {"OP", "Model::E", "Model::A", "Weight"},
                    {"OP", "Model::D", "Model::A", "Missing"},
                    {"PO", "Model::B", "Weight", "Model::A"},
                    {"PP", "Model::C", "Weight", "Model::A", "Weight"},
                    {"PP", "Model::D", "Weight", "Model::AB", "Weight"},
                });

    VQmtNode* a = Node("Model::A");
    VQmtNode* ab = Node("Model::AB");
    ASSERT_TRUE(a != nullptr && ab != nullptr);
    // The parent expected for each model. D and E follow each other with the same unknown
    // destination, so a remembered failed lookup must stay a failure, and it must not send F or G,
    // which come later, to a wrong parent.
    const struct
    {
        const char* mChild;
        const VQmtNode* mParent;
    } kParents[] = {{"Model::A", scene->GetRootNode()},
                    {"Model::AB", scene->GetRootNode()},
                    {"Model::B", a},
                    {"Model::C", a},
                    {"Model::D", nullptr},
                    {"Model::E", nullptr},
                    {"Model::F", ab},
                    {"Model::G", a}};
    for (const auto& entry : kParents) {
        // A model whose connection failed still has to exist; it only lacks a parent.
        ASSERT_NE(Node(entry.mChild), nullptr) << entry.mChild;
        EXPECT_EQ(Node(entry.mChild)->GetParent(), entry.mParent) << entry.mChild;
    }
    // Children in the order of their records.
    ASSERT_EQ(a->GetChildCount(), 3);
    // G's record comes after records for other destinations. It still has to join A's children, as
    // the last of them.
    EXPECT_EQ(a->GetChild(0), Node("Model::B"));
    EXPECT_EQ(a->GetChild(1), Node("Model::C"));
    EXPECT_EQ(a->GetChild(2), Node("Model::G"));
    VQmtProperty aWeight = Find(a, "Weight");
    // E's "OP" record names a property that A has, and D's names "Missing" on the same A. D must
    // not be connected to the property that the record before it found.
    EXPECT_TRUE(aWeight.IsConnectedSrcObject(Node("Model::E")));
    EXPECT_FALSE(aWeight.IsConnectedSrcObject(Node("Model::D")));
    EXPECT_TRUE(aWeight.IsConnectedSrcProperty(Find(Node("Model::C"), "Weight")));
    EXPECT_TRUE(a->GetRootProperty().IsConnectedSrcProperty(Find(Node("Model::B"), "Weight")));
    EXPECT_TRUE(Find(ab, "Weight").IsConnectedSrcProperty(Find(Node("Model::D"), "Weight")));
    // A and AB both have a "Weight". The count of 1 shows that C's connection, meant for A's
    // property, did not also reach this one.
    EXPECT_EQ(Find(ab, "Weight").GetSrcPropertyCount(), 1);
}

// Calls ConvertConnectionSrcDst directly. It works on the two pointers it is given: where a
// connection belongs to the node's attribute, it replaces the destination node with that attribute
// and returns true.
TEST_F(ReaderQmt6RecordsTest, ObjectConnectionsGoToTheAttributeForDeformersMapsAndTexturesOfLights)
{
    VQmtNode* lit = AddNode("Lit");
    VQmtLight* light = VQmtLight::Create(scene, "Lamp");
    lit->SetNodeAttribute(light);
    VQmtNode* plain = AddNode("Plain");
    VQmtNull* null = VQmtNull::Create(scene, "Marker");
    plain->SetNodeAttribute(null);
    VQmtSkin* skin = VQmtSkin::Create(scene, "Skin");
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "Map");
    VQmtTexture* texture = VQmtTexture::Create(scene, "Texture");
    VQmtNode* child = AddNode("Child");
    VQmtObject* noObject = nullptr;
    // mEnd is the destination expected after the call, and mMoved the expected result. A skin or a
    // weighted map moves to the attribute whether that is a light or a null, while a texture moves
    // only to a light. A child node stays with the node, a destination that is no node stays as it
    // is, and a null at either end changes nothing.
    const struct
    {
        VQmtObject* mSource;
        VQmtObject* mDestination;
        bool mMoved;
        VQmtObject* mEnd;
    } kCases[] = {
        {skin, lit, true, light},         {skin, plain, true, null},      {map, plain, true, null},
        {texture, lit, true, light},      {texture, plain, false, plain}, {child, lit, false, lit},
        {skin, texture, false, texture},  {texture, map, false, map},     {noObject, lit, false, lit},
        {skin, noObject, false, nullptr},
    };
    for (const auto& entry : kCases) {
        // The call may change the pointers passed to it, so it gets copies and the table entry
        // stays intact for the comparison.
        VQmtObject* source = entry.mSource;
        VQmtObject* destination = entry.mDestination;
        EXPECT_EQ(VQmtReaderQmt6::ConvertConnectionSrcDst(source, destination), entry.mMoved)
            << (entry.mSource != nullptr ? entry.mSource->GetName() : "none") << " to "
            << (entry.mDestination != nullptr ? entry.mDestination->GetName() : "none");
        EXPECT_EQ(source, entry.mSource);
        EXPECT_EQ(destination, entry.mEnd);
    }
}

// Checks that a property template of a class supplies a property that the object's own record
// leaves out, and that a value stated by the object wins over it.
TEST_F(ReaderQmt6RecordsTest, ClassTemplatesGiveValuesTheFileDoesNotState)
{
    const std::string nodeClass = VQmtNode::ClassId.GetName();
    // The name is captured by value because the callback is kept in the fixture and runs later,
    // inside ReadRecords. The c_str() pointers in the table then point into the callback's own
    // copy.
    templates = [nodeClass](VQmt& file) {
        // An unknown class is passed over; of two templates of one class
        // the first stays.
        const struct
        {
            const char* mClass;
            double mTint;
        } kTemplates[] = {{"NoSuchClass", 5.0}, {nodeClass.c_str(), 3.5}, {nodeClass.c_str(), 9.0}};
        for (const auto& entry : kTemplates) {
            const double value = entry.mTint;
            file.FieldWriteBegin("PropertyTemplate");
            file.FieldWriteC(entry.mClass);
            file.FieldWriteBlockBegin();
            file.FieldWriteBegin("Properties70");
            file.FieldWriteBlockBegin();
            Property(
                file, "Tint", "double", "U", [value](VQmt& v) { v.FieldWriteD(value); }, "");
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
    };
    ReadRecords({"Model"}, [](VQmt& file) {
        Model(file, "Plain", [](VQmt&) {});
        Model(file, "Own", [](VQmt& f) { Property(f, "Tint", "double", "U", [](VQmt& v) { v.FieldWriteD(1.0); }); });
    });
    // Three templates are written, but one has an unknown class and one repeats a class, so a
    // single one is kept.
    EXPECT_EQ(reader->GetClassTemplates().GetCount(), 1);
    double tint = 0.0;
    ASSERT_TRUE(Find(Node("Model::Plain"), "Tint").Get(&tint, eQmtDouble));
    // 3.5 is the first template's value. 9.0 would mean that the later template had replaced it,
    // and 5.0 that the unknown class's template had been applied to nodes.
    EXPECT_EQ(tint, 3.5);
    ASSERT_TRUE(Find(Node("Model::Own"), "Tint").Get(&tint, eQmtDouble));
    EXPECT_EQ(tint, 1.0);
}

// Collects the referenced-document events a document receives.
class ReferencedDocuments : public vqmtevents::VQmtEventHandler
{
public:
    explicit ReferencedDocuments(std::vector<std::vector<std::string>>& seen) : mSeen(seen) {}
    // States the one event type this handler is for. The cast in FunctionCall relies on it.
    int GetHandlerEventType() override { return VQmtEventReferencedDocument::GetEventTypeId(); }
    void FunctionCall(const vqmtevents::VQmtEventBase& event) override
    {
        const auto& referenced = static_cast<const VQmtEventReferencedDocument&>(event);
        // Keeps the texts as strings of its own, in the order name, type, parent names, URL, so
        // they can be compared after the event is gone.
        mSeen.push_back({referenced.mName.Buffer(), referenced.mType.Buffer(), referenced.mParentNames.Buffer(),
                         referenced.mUrl.Buffer()});
    }
    vqmtevents::VQmtListener* GetListener() override { return nullptr; }

private:
    // Borrowed from the test, not owned: the vector must exist for as long as events can still
    // arrive.
    std::vector<std::vector<std::string>>& mSeen;
};

// A "Document" path record: each name holds the next in its block.
void DocumentPath(VQmt& file, const std::vector<const char*>& names, size_t from = 0)
{
    // Ends the recursion, so the innermost name gets an empty block and an empty list writes
    // nothing.
    if (from >= names.size())
        return;
    file.FieldWriteBegin("Document");
    file.FieldWriteC(names[from]);
    file.FieldWriteBlockBegin();
    // Must stand between the begin and end of the block, since nesting is what expresses the path.
    // {"Root", "Lib", "Sub"} gives a Root record that holds Lib, which in turn holds Sub.
    DocumentPath(file, names, from + 1);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

// Follows references through the whole read: the path record raises an event, external entries are
// looked up in other documents, internal ones among the objects already read, and the models that
// name a resolved entry become clones.
TEST_F(ReaderQmt6RecordsTest, ReferencesNameDocumentsAndInstanceTheirObjects)
{
    // A library document holding the node that the file's "Clone" instances.
    VQmtDocument* library = VQmtDocument::Create(manager, "Lib");
    VQmtNode* original = VQmtNode::Create(library, "Cube");
    std::vector<std::vector<std::string>> seen;
    // The handler has to be added before ReadRecords, because the events are raised while the file
    // is being read.
    scene->AddListener(*new ReferencedDocuments(seen));

    references = [](VQmt& file) {
        file.FieldWriteBegin("FilePathUrl");
        file.FieldWriteC("lib/sub.qmt");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("ObjectType", "Library");
        DocumentPath(file, {"Root", "Lib", "Sub"});
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        const struct
        {
            const char* mName;
            const char* mKind;
            const char* mObject;
            std::vector<const char*> mPath;
        } kEntries[] = {
            {"Reference_1", "External", "Model::Cube", {"Lib"}},
            {"Reference_1", "External", "Model::Other", {"Lib"}}, // the first of a name counts
            {"Reference_2", "External", "Model::Gone", {"Lib"}},  // nowhere: stays unresolved
            // Not exactly "External": internal, an object read earlier from the file.
            {"Reference_3", "external", "Model::ViaReference_1", {"Elsewhere"}},
        };
        // An entry holds its name and kind, then a block with the object's name and the path of
        // the document in which to look for it.
        for (const auto& entry : kEntries) {
            file.FieldWriteBegin("Reference");
            file.FieldWriteC(entry.mName);
            file.FieldWriteC(entry.mKind);
            file.FieldWriteBlockBegin();
            file.FieldWriteBegin("Object");
            file.FieldWriteC(entry.mObject);
            file.FieldWriteBlockBegin();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            DocumentPath(file, entry.mPath);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
    };
    ReadRecords({"Model"}, [](VQmt& file) {
        // The order matters: "Reference_3" refers to the model made for "Reference_1", which
        // therefore has to be read first. The third model names the valid entry "Reference_1" but
        // spells the keyword "referenceto", so only the spelling can keep it from becoming a
        // clone.
        for (const char* reference : {"Reference_1", "Reference_3", "referenceto"}) {
            file.FieldWriteBegin("Model");
            file.FieldWriteC((std::string("Model::Via") + reference).c_str());
            file.FieldWriteC("Null");
            file.FieldWriteC(std::string(reference) == "referenceto" ? "referenceto" : "ReferenceTo");
            file.FieldWriteC(std::string(reference) == "referenceto" ? "Reference_1" : reference);
            file.FieldWriteBlockBegin();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
    });

    // The last name of the path is the document, and the names before it are joined to
    // "Root::Lib". Only the "FilePathUrl" record raises an event; the "Reference" entries raise
    // none.
    const std::vector<std::vector<std::string>> expected = {{"Sub", "Library", "Root::Lib", "lib/sub.qmt"}};
    EXPECT_EQ(seen, expected);
    // An external reference that no document holds: reported, not fatal.
    EXPECT_EQ(readError, VQmtReader::eUnidentifiedError);

    VQmtNode* external = Node("Model::ViaReference_1");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->GetReferenceTo(), original);
    // The clone takes its name from its own record, not "Cube" from the node it references.
    EXPECT_STREQ(external->GetName(), "ViaReference_1");
    ASSERT_NE(Node("Model::ViaReference_3"), nullptr);
    EXPECT_EQ(Node("Model::ViaReference_3")->GetReferenceTo(), external);
    ASSERT_NE(Node("Model::Viareferenceto"), nullptr);
    EXPECT_EQ(Node("Model::Viareferenceto")->GetReferenceTo(), nullptr);
    library->Destroy();
}

// A node cloned from a referenced node brings what the referenced node was
// read with: an inherit type of an old file is fixed as it would be in the
// node's own old record, although the record cloning it is a present one.
TEST_F(ReaderQmt6RecordsTest, ReferencedNodesBringTheirOldInheritType)
{
    VQmtDocument* library = VQmtDocument::Create(manager, "Lib");
    VQmtNode* original = VQmtNode::Create(library, "Bone");
    // Set by hand, as if the library node had been read from an old file. The clone has to carry
    // this mark over for its inherit type to be fixed.
    original->mInheritTypeFromOldFile = true;
    original->SetTransformationInheritType(eINHERIT_Rrs);
    references = [](VQmt& file) {
        file.FieldWriteBegin("Reference");
        file.FieldWriteC("Reference_1");
        file.FieldWriteC("External");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Object");
        file.FieldWriteC("Model::Bone");
        file.FieldWriteBlockBegin();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        DocumentPath(file, {"Lib"});
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    };
    ReadRecords({"Model"},
                [](VQmt& file) {
                    for (const char* name : {"Model::Hips", "Model::ClonedBone"}) {
                        // Only the bone names the reference and has the sub-type "LimbNode".
                        // "Hips" is a plain null that serves as its parent through the connection
                        // records.
                        const bool bone = std::string(name) == "Model::ClonedBone";
                        file.FieldWriteBegin("Model");
                        file.FieldWriteC(name);
                        file.FieldWriteC(bone ? "LimbNode" : "Null");
                        if (bone) {
                            file.FieldWriteC("ReferenceTo");
                            file.FieldWriteC("Reference_1");
                        }
                        file.FieldWriteBlockBegin();
                        file.FieldWriteI("Version", 232);
                        file.FieldWriteBlockEnd();
                        file.FieldWriteEnd();
                    }
                },
                {{"OO", "Model::Hips", "Model::Scene"}, {"OO", "Model::ClonedBone", "Model::Hips"}});
    VQmtNode* cloned = Node("Model::ClonedBone");
    ASSERT_NE(cloned, nullptr);
    ASSERT_EQ(cloned->GetReferenceTo(), original);
    // The skeleton attribute comes from the record's sub-type, as the library node was given no
    // attribute.
    ASSERT_NE(cloned->GetSkeleton(), nullptr);
    // Starts as a value that is neither the library node's eINHERIT_Rrs nor the expected
    // eINHERIT_RSrs, so the check cannot pass unless the getter writes a result.
    ETransformInheritType type = eINHERIT_RrSs;
    cloned->GetTransformationInheritType(type);
    EXPECT_EQ(eINHERIT_RSrs, type);
    library->Destroy();
}

// Tests the helpers behind reference reading on objects made in memory, with a manager of its own
// in place of the fixture.
TEST(ReadReferencesTest, ReferenceDepthFollowsChainsAndCutsLoops)
{
    // No object counts as depth 0, the same as an object that references nothing.
    EXPECT_EQ(ComputeReferenceDepth(nullptr), 0);
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtNode* base = VQmtNode::Create(manager, "Base");
    VQmtNode* first = base->TypedClone(nullptr, VQmtObject::eReferenceClone);
    // Cloning the clone makes a chain, second to first to base, and the depth counts its links: 2,
    // 1 and 0.
    VQmtNode* second = first->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(ComputeReferenceDepth(base), 0);
    EXPECT_EQ(ComputeReferenceDepth(first), 1);
    EXPECT_EQ(ComputeReferenceDepth(second), 2);

    // Sorting by depth puts every object after the one it references.
    std::pair<VQmtNode*, int> pairs[] = {{second, 2}, {base, 0}, {first, 1}};
    // The pairs start in the order 2, 0, 1 and must end as 0, 1, 2. A clone can only be made once
    // the object it references is there, which is why the depth gives the order.
    qsort(pairs, 3, sizeof(pairs[0]), CompareVTypeObjectReferenceDepth<VQmtNode>);
    EXPECT_EQ(pairs[0].first, base);
    EXPECT_EQ(pairs[1].first, first);
    EXPECT_EQ(pairs[2].first, second);

    // A referenced object of another class gives a new object.
    ClassTemplateMap templates;
    // base is a node but a mesh is asked for, so it cannot be cloned. The result is a new mesh
    // without a reference, not a null.
    VQmtMesh* mesh = CreateOrCloneReference<VQmtMesh>(*manager, "Made", base, templates).Release();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetReferenceTo(), nullptr);
    VQmtNode* clone = CreateOrCloneReference<VQmtNode>(*manager, "Clone", base, templates).Release();
    EXPECT_EQ(clone->GetReferenceTo(), base);
    EXPECT_STREQ(clone->GetName(), "Clone");
    manager->Destroy();
}

} // namespace

// Objects of one class come with the same records at the same positions:
// each object still gets its own values, flags, limits and enumeration
// texts, the user properties it makes are its own alone, a name the node
// lacks is found on its attribute, and a record whose type text changed is
// read by its own type.
TEST_F(ReaderQmt6RecordsTest, RecordsAtTheSamePositionsInManyObjects)
{
    // One row describes one object: what its records state and, from the same values, what must be
    // read back.
    struct Case
    {
        const char* mName;
        const char* mShowType;
        bool mShow;
        // The user property after the class's properties, with its value.
        const char* mUserName;
        double mUserValue;
        bool mLimits;
        const char* mTranslationLetters;
        double mX;
        double mSize;
        const char* mModes;
        int mModeCount;
    };
    // "Two" repeats the record names of "One" with other values, "Three" changes the user
    // property's name, and "Four" changes the type text of "Show" and has no enumeration texts.
    // "Five" returns to the pattern of "Two" after those changes, so anything kept from an earlier
    // object at the same position would show.
    const Case cases[] = {
        {"One", "bool", true, "Extra", 1.5, false, "A", 0.0, 100.0, "Low~High", 2},
        {"Two", "bool", false, "Extra", 2.5, true, "A+", 4.0, 7.0, "A~B~C", 3},
        {"Three", "bool", true, "Other", 3.5, false, "A", 0.0, 100.0, "Low~High", 2},
        {"Four", "NoSuchType", false, "Extra", 4.5, false, "A", -1.0, 8.0, "", 0},
        {"Five", "bool", false, "Extra", 5.5, true, "A+", 4.0, 7.0, "A~B~C", 3},
    };
    ReadRecords({"Model"}, [&](VQmt& file) {
        for (const Case& c : cases) {
            Model(file, c.mName, [&](VQmt& f) {
                Property(f, "Show", c.mShowType, "", [&](VQmt& v) { v.FieldWriteI(c.mShow ? 1 : 0); });
                Property(f, "Lcl Translation", "Vector3D", c.mTranslationLetters, [&](VQmt& v) {
                    v.FieldWriteD(c.mX);
                    v.FieldWriteD(0.0);
                    v.FieldWriteD(0.0);
                });
                Property(f, "Size", "double", "", [&](VQmt& v) { v.FieldWriteD(c.mSize); });
                // For most rows this makes "Extra", and the last record of the object then finds
                // it and overwrites the value: "One" goes from 1.5 to 11.5. "Three" makes "Other"
                // here with 3.5, and its last record makes a separate "Extra" with 13.5.
                Property(f, c.mUserName, "double", "AU", [&](VQmt& v) {
                    v.FieldWriteD(c.mUserValue);
                    if (c.mLimits) {
                        v.FieldWriteD(-1.0);
                        v.FieldWriteD(9.0);
                    }
                });
                Property(f, "Mode", "enum", "U", [&](VQmt& v) {
                    v.FieldWriteI(1);
                    v.FieldWriteC(c.mModes);
                });
                // Found on the object that made it, made by one that did not.
                Property(f, "Extra", "double", "AU", [&](VQmt& v) { v.FieldWriteD(c.mUserValue + 10.0); });
            });
        }
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtNode* node = Node((std::string("Model::") + c.mName).c_str());
        ASSERT_NE(node, nullptr);
        // Starts as the opposite of the written value, so in the "bool" rows the check passes only
        // if Get delivers the right one.
        bool show = !c.mShow;
        ASSERT_TRUE(Find(node, "Show").Get(&show, eQmtBool));
        // A record of an unknown type leaves the class's value.
        EXPECT_EQ(show, std::string(c.mShowType) == "bool" ? c.mShow : true);

        for (const char* userName : {"Extra", "Other"}) {
            SCOPED_TRACE(userName);
            const bool extra = std::string(userName) == "Extra";
            const bool first = std::string(userName) == c.mUserName;
            const VQmtProperty user = Find(node, userName);
            // "Extra" exists on every object, because the last record makes it where the fourth
            // did not. "Other" may exist on "Three" alone; on another object it would have leaked
            // from there.
            ASSERT_EQ(user.IsValid(), extra || first);
            if (!user.IsValid())
                continue;
            double value = 0.0;
            ASSERT_TRUE(user.Get(&value, eQmtDouble));
            EXPECT_EQ(value, extra ? c.mUserValue + 10.0 : c.mUserValue);
            EXPECT_TRUE(user.GetFlag(QmtPropertyFlags::eUser));
            // Limits come only from the first user record. In "Two" and "Five" the later "Extra"
            // record states none, and the limits from -1 to 9 must survive it.
            EXPECT_EQ(user.HasMaxLimit(), first && c.mLimits);
            if (first && c.mLimits) {
                EXPECT_EQ(user.GetMaxLimit(), 9.0);
            }
        }

        const VQmtProperty translation = Find(node, "Lcl Translation");
        // Filled with ones so that the zeros expected below must come from the property.
        double values[3] = {1.0, 1.0, 1.0};
        ASSERT_TRUE(translation.Get(values, eQmtDouble3));
        EXPECT_EQ(values[0], c.mX);
        EXPECT_EQ(values[1], 0.0);
        // The "+" after "A" marks the property as animated, whereas "A" alone only makes it
        // animatable.
        EXPECT_EQ(translation.GetFlag(QmtPropertyFlags::eAnimated), std::string(c.mTranslationLetters) == "A+");

        // "Size" was written in the node's record, but the node has no such property. The value
        // must land on the attribute, and no property of that name may be made on the node.
        ASSERT_FALSE(Find(node, "Size").IsValid());
        ASSERT_NE(node->GetNodeAttribute(), nullptr);
        double size = 0.0;
        ASSERT_TRUE(Find(node->GetNodeAttribute(), "Size").Get(&size, eQmtDouble));
        EXPECT_EQ(size, c.mSize);

        VQmtProperty mode = Find(node, "Mode");
        ASSERT_TRUE(mode.IsValid());
        // The texts must be the object's own: two for "Low~High", three for "A~B~C" and none for
        // the empty text of "Four", even though "Three" before it had two.
        ASSERT_EQ(mode.GetEnumCount(), c.mModeCount);
        if (c.mModeCount > 0) {
            EXPECT_STREQ(mode.GetEnumValue(c.mModeCount - 1), c.mModeCount == 2 ? "High" : "C");
        }
    }
}
