/*
 * Exercises layer elements on their own: creation and ownership, stream records, assignment, and
 * the material and user data variants. The fixture supplies a manager and a container, and
 * elements created with that container show up in its list. Records are written to a MemoryStream
 * and read back into another element, or compared byte for byte in length, so a change of the
 * stored layout fails here. The material tests go through a direct array that stands in for the
 * materials connected to a node, so writes to the array are checked on the node and the other way
 * round.
 */
#include "LayerTestSupport.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef VQmtLayerElement E;
typedef VQmtLayerElementArray A;

// Adds helpers to the shared container fixture. The nodes and materials they create belong to the
// fixture's manager, so the tests don't destroy them.
class VQmtLayerElementTest : public LayerContainerFixture
{
protected:
    // Connects the container first and the materials after it, in the given order. That order
    // matters, because the material proxy and MaterialsOf are both expected to report it.
    VQmtNode* NodeShowing(const char* name, const std::vector<VQmtSurfaceMaterial*>& materials)
    {
        VQmtNode* node = VQmtNode::Create(mManager.get(), name);
        EXPECT_TRUE(node->GetRootProperty().ConnectSrcObject(mContainer));
        for (VQmtSurfaceMaterial* material : materials)
            EXPECT_TRUE(node->GetRootProperty().ConnectSrcObject(material));
        return node;
    }

    static std::vector<VQmtObject*> MaterialsOf(const VQmtNode* node)
    {
        std::vector<VQmtObject*> materials;
        const VQmtProperty& root = node->GetRootProperty();
        // Counting and fetching by class id skips the container, which is connected to the same
        // property.
        for (int i = 0; i < root.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId); ++i)
            materials.push_back(root.GetSrcObject(VQmtSurfaceMaterial::ClassId, i));
        return materials;
    }

    // Copies an array into a vector so that a whole sequence can be compared at once, order
    // included.
    template <class T>
    static std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
    {
        std::vector<T> items;
        for (int i = 0; i < array.GetCount(); ++i)
            items.push_back(array.GetAt(i));
        return items;
    }

    VQmtSurfaceMaterial* Material(const char* name) { return VQmtSurfaceMaterial::Create(mManager.get(), name); }
};

} // namespace

TEST_F(VQmtLayerElementTest, CreateGivesDefaultsAndRegistersWithTheOwner)
{
    VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mContainer, "n");
    EXPECT_EQ(E::eNoMappingInformation, normals->GetMappingMode());
    EXPECT_EQ(E::eDirect, normals->GetReferenceMode());
    EXPECT_STREQ("n", normals->GetName());
    EXPECT_EQ(eQmtDouble4, normals->GetDirectArray().GetValueType());
    EXPECT_EQ(eQmtInteger, normals->GetIndexArray().GetValueType());
    EXPECT_EQ(0, normals->GetDirectArray().GetCount());
    EXPECT_TRUE(normals->GetDataType() == DTLayerElementNormal);
    ASSERT_EQ(1, mContainer->GetLayerElementsCount());
    EXPECT_EQ(normals, mContainer->GetLayerElement(0));

    VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mContainer, "t");
    EXPECT_EQ(E::eIndexToDirect, textures->GetReferenceMode());
    EXPECT_EQ(VQmtLayerElementTexture::eTranslucent, textures->GetBlendMode());
    EXPECT_EQ(1.0, textures->GetAlpha());
    EXPECT_EQ(textures, mContainer->GetLayerElement(1));

    // Setting the same owner again moves the element to the end.
    normals->SetOwner(mContainer);
    EXPECT_EQ(normals, mContainer->GetLayerElement(1));
    normals->Destroy();
    EXPECT_EQ(1, mContainer->GetLayerElementsCount());

    // An element created without an owner is in no container's list, so the count stays at 1 and
    // the test destroys the element itself.
    VQmtLayerElementUV* orphan = VQmtLayerElementUV::Create(nullptr, "uv");
    EXPECT_EQ(1, mContainer->GetLayerElementsCount());
    EXPECT_EQ(nullptr, orphan->GetOwner());
    orphan->Destroy();
}

TEST_F(VQmtLayerElementTest, ContentRecordRoundTrip)
{
    VQmtLayerElementUV* source = VQmtLayerElementUV::Create(mContainer, "uvs");
    source->SetMappingMode(E::eByPolygonVertex);
    source->SetReferenceMode(E::eIndexToDirect);
    // Two direct items and three indices differ in number, so a record that mixed up the two
    // arrays would not match the size below.
    source->GetDirectArray().Add(VQmtVector2(0.25, 0.5));
    source->GetDirectArray().Add(VQmtVector2(1.0, -2.0));
    source->GetIndexArray().Add(1);
    source->GetIndexArray().Add(0);
    source->GetIndexArray().Add(1);

    MemoryStream stream;
    ASSERT_TRUE(source->ContentWriteTo(stream));
    // In order: the direct count, two vectors of two doubles, the index count, three ints, the two
    // modes, the name's length and the three letters of the name, 67 bytes in all. No terminating
    // zero is stored.
    EXPECT_EQ(4u + 2 * 16 + 4 + 3 * 4 + 4 + 4 + 4 + 3, stream.mBytes.size());

    VQmtLayerElementUV* target = VQmtLayerElementUV::Create(mContainer, "");
    // This item has to disappear: reading replaces the array's content and doesn't append to it.
    target->GetDirectArray().Add(VQmtVector2(9.0, 9.0));
    ASSERT_TRUE(target->ContentReadFrom(stream));
    EXPECT_STREQ("uvs", target->GetName());
    EXPECT_EQ(E::eByPolygonVertex, target->GetMappingMode());
    EXPECT_EQ(E::eIndexToDirect, target->GetReferenceMode());
    EXPECT_TRUE(target->GetDirectArray().IsEqual(source->GetDirectArray()));
    EXPECT_EQ(std::vector<int>({1, 0, 1}), Items(target->GetIndexArray()));

    // An empty element writes two counts and its header; a name of length 0
    // leaves the reader's name.
    VQmtLayerElementVisibility* empty = VQmtLayerElementVisibility::Create(mContainer, "");
    MemoryStream emptyStream;
    ASSERT_TRUE(empty->ContentWriteTo(emptyStream));
    // The 8 bytes are the counts of the two arrays; the 12 are the two modes and the name's
    // length.
    EXPECT_EQ(8u + 12u, emptyStream.mBytes.size());
    VQmtLayerElementVisibility* named = VQmtLayerElementVisibility::Create(mContainer, "keep");
    // Gives the reader something to lose, which shows that a stored count of 0 empties the array.
    named->GetDirectArray().Add(true);
    ASSERT_TRUE(named->ContentReadFrom(emptyStream));
    EXPECT_STREQ("keep", named->GetName());
    EXPECT_EQ(0, named->GetDirectArray().GetCount());

    // Visibility flags take one byte each.
    named->GetDirectArray().Add(true);
    named->GetDirectArray().Add(false);
    MemoryStream flags;
    ASSERT_TRUE(named->ContentWriteTo(flags));
    // The direct count, two flags, the index count, the 12-byte header and the four letters of
    // "keep" make 26 bytes.
    EXPECT_EQ(4u + 2 + 4 + 12 + 4, flags.mBytes.size());
}

TEST_F(VQmtLayerElementTest, CorruptOrShortRecordsAreRefused)
{
    VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mContainer, "n");
    normals->GetDirectArray().Add(VQmtVector4(1, 2, 3, 0));
    // The full record takes 4 + 32 + 4 + 12 + 1 = 53 bytes. The limits stop the writing before the
    // first count, within it, within the vector, right after the index count and within the second
    // mode, so a failed write at any of these stages has to reach the result.
    for (int limit : {0, 3, 10, 40, 45}) {
        MemoryStream shortStream;
        shortStream.mLimit = limit;
        EXPECT_FALSE(normals->ContentWriteTo(shortStream)) << limit;
    }

    // A huge count over a short stream fails without trying to allocate it.
    MemoryStream huge;
    // At 32 bytes a vector this count asks for nearly 64 GiB, and the product worked out in 32
    // bits would wrap to -512. The count therefore can't be used before it is compared with what
    // the stream holds.
    huge.PutInt(0x7ffffff0);
    huge.PutInt(0);
    EXPECT_FALSE(normals->ContentReadFrom(huge));

    MemoryStream negative;
    // A negative count is refused as well; it must not pass as a small or empty array.
    negative.PutInt(-5);
    EXPECT_FALSE(normals->ContentReadFrom(negative));

    // A mode outside its range is not taken.
    MemoryStream badMode;
    badMode.PutInt(0);
    badMode.PutInt(0);
    // Both arrays are empty here, so the refusal can only come from the mode that follows the two
    // counts.
    badMode.PutInt(17);
    badMode.PutInt(0);
    badMode.PutInt(0);
    EXPECT_FALSE(normals->ContentReadFrom(badMode));
    EXPECT_EQ(E::eNoMappingInformation, normals->GetMappingMode());
}

TEST_F(VQmtLayerElementTest, TextureRecordsCarryIdentitiesNotAddresses)
{
    VQmtTexture* wood = VQmtTexture::Create(mManager.get(), "wood");
    VQmtTexture* gone = VQmtTexture::Create(mManager.get(), "gone");
    VQmtLayerElementTexture* source = VQmtLayerElementTexture::Create(mContainer, "");
    source->GetDirectArray().Add(wood);
    source->GetDirectArray().Add(nullptr);
    source->GetDirectArray().Add(gone);

    MemoryStream stream;
    ASSERT_TRUE(source->ContentWriteTo(stream));
    // Skips the four-byte count and takes the three items, at eight bytes each.
    std::vector<char> items(stream.mBytes.begin() + 4, stream.mBytes.begin() + 4 + 24);
    for (VQmtTexture* texture : {wood, gone}) {
        VQmtTexture* address = texture;
        // Looks for the raw bytes of the pointer anywhere among the items, at any alignment;
        // reaching the end means that they are not there.
        EXPECT_EQ(items.end(), std::search(items.begin(), items.end(), reinterpret_cast<char*>(&address),
                                           reinterpret_cast<char*>(&address) + sizeof(address)));
    }

    // Emptying the array first makes sure that the items compared below come from the record.
    source->GetDirectArray().Clear();
    gone->Destroy();
    ASSERT_TRUE(source->ContentReadFrom(stream));
    // The record still names the destroyed texture, but nothing answers to that identity any more,
    // so its item reads as null. It keeps its place, which leaves indices into the array valid.
    EXPECT_EQ(std::vector<VQmtTexture*>({wood, nullptr, nullptr}), Items(source->GetDirectArray()));
}

TEST_F(VQmtLayerElementTest, TextureMemorySizeAndAssignment)
{
    VQmtTexture* a = VQmtTexture::Create(mManager.get(), "a");
    VQmtTexture* b = VQmtTexture::Create(mManager.get(), "b");
    VQmtLayerElementTexture* source = VQmtLayerElementTexture::Create(mContainer, "source");
    for (int i = 0; i < 3; ++i)
        source->GetDirectArray().Add(a);
    source->GetIndexArray().SetCount(10);
    // Three pointers, ten ints and a fixed 12 make 76 bytes where a pointer takes eight. The
    // element's name doesn't count.
    EXPECT_EQ(static_cast<int>(3 * sizeof(void*) + 10 * 4 + 12), source->MemorySize());

    // This mode decides what assignment copies: under eIndex the direct array is left out, so the
    // target keeps its own texture b while the indices, modes, blend mode and alpha are taken
    // over.
    source->SetReferenceMode(E::eIndex);
    source->SetMappingMode(E::eByPolygon);
    source->SetBlendMode(VQmtLayerElementTexture::eModulate2);
    source->SetAlpha(0.25);
    VQmtLayerElementTexture* target = VQmtLayerElementTexture::Create(mContainer, "target");
    target->GetDirectArray().Add(b);
    *target = *source;
    EXPECT_EQ(std::vector<VQmtTexture*>({b}), Items(target->GetDirectArray()));
    EXPECT_EQ(10, target->GetIndexArray().GetCount());
    EXPECT_EQ(E::eIndex, target->GetReferenceMode());
    EXPECT_EQ(E::eByPolygon, target->GetMappingMode());
    EXPECT_EQ(VQmtLayerElementTexture::eModulate2, target->GetBlendMode());
    EXPECT_EQ(0.25, target->GetAlpha());
    // Assignment never carries the name over, in this mode or for user data below.
    EXPECT_STREQ("target", target->GetName());

    // With a direct reference the items belong to the element's content and replace the target's
    // b.
    source->SetReferenceMode(E::eDirect);
    *target = *source;
    EXPECT_EQ(std::vector<VQmtTexture*>({a, a, a}), Items(target->GetDirectArray()));
    *target = *target;
    // Emptying the target before copying would lose all three items here, as source and target are
    // the same element.
    EXPECT_EQ(3, target->GetDirectArray().GetCount());
}

TEST_F(VQmtLayerElementTest, MaterialProxyMirrorsTheNodesMaterials)
{
    VQmtSurfaceMaterial* a = Material("A");
    VQmtSurfaceMaterial* b = Material("B");
    VQmtSurfaceMaterial* c = Material("C");
    VQmtNode* node = NodeShowing("node", {a, b});
    // The element is created after the node is connected to its container, and no material is
    // added to it by hand: the proxy finds a and b through the node.
    VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mContainer, "");
    VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& proxy = element->GetDirectArray();

    EXPECT_EQ(2, proxy.GetCount());
    EXPECT_EQ(std::vector<VQmtSurfaceMaterial*>({a, b}), Items(proxy));

    // A filled proxy is not refreshed.
    node->GetRootProperty().ConnectSrcObject(c);
    // The node holds three materials at this point while the proxy still shows two. Disconnecting
    // c brings both back in line for the steps that follow.
    EXPECT_EQ(2, proxy.GetCount());
    node->GetRootProperty().DisconnectSrcObject(c);

    // Writing through the proxy reorders the node's materials. Since both slots are set, a and b
    // change places and neither is disconnected.
    proxy.SetAt(0, b);
    proxy.SetAt(1, a);
    EXPECT_EQ(std::vector<VQmtObject*>({b, a}), MaterialsOf(node));
    // Shortening the proxy stays local: the node keeps a, although the proxy no longer shows it.
    proxy.RemoveLast();
    EXPECT_EQ(std::vector<VQmtSurfaceMaterial*>({b}), Items(proxy));
    EXPECT_EQ(std::vector<VQmtObject*>({b, a}), MaterialsOf(node));

    // A write lock gives raw access to the items, so the proxy can't notice a single store. The
    // node is brought up to date once Release has been called.
    VQmtSurfaceMaterial** items = proxy.GetLocked(A::eWriteLock);
    ASSERT_NE(nullptr, items);
    items[0] = c;
    proxy.Release(&items);
    // The new c takes the front position, and b moves back without being disconnected although its
    // slot was overwritten.
    EXPECT_EQ(std::vector<VQmtObject*>({c, b, a}), MaterialsOf(node));

    // Clearing drops the proxy's items but no connection, so the next look at the array shows the
    // node's three materials, including the a that RemoveLast had hidden.
    proxy.Clear();
    EXPECT_EQ(3, proxy.GetCount());
    EXPECT_EQ(std::vector<VQmtSurfaceMaterial*>({c, b, a}), Items(proxy));
}

TEST_F(VQmtLayerElementTest, MaterialProxyFollowsTheInstance)
{
    VQmtSurfaceMaterial* a = Material("A");
    VQmtSurfaceMaterial* b = Material("B");
    VQmtNode* first = NodeShowing("first", {a});
    // Both nodes hold the same container with different materials. Connected second, this one
    // answers to instance 1.
    VQmtNode* second = NodeShowing("second", {b, a});
    VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mContainer, "");
    element->SetInstance(1);
    EXPECT_EQ(std::vector<VQmtSurfaceMaterial*>({b, a}), Items(element->GetDirectArray()));
    // Moving a to the front of {b, a} leaves b behind it. The first node also holds a, but it is
    // not touched, as the proxy writes to the chosen instance alone.
    element->GetDirectArray().SetAt(0, a);
    EXPECT_EQ(std::vector<VQmtObject*>({a, b}), MaterialsOf(second));
    EXPECT_EQ(std::vector<VQmtObject*>({a}), MaterialsOf(first));

    // Without owner the proxy is a plain array.
    VQmtLayerElementMaterial* loose = VQmtLayerElementMaterial::Create(nullptr, "");
    EXPECT_EQ(0, loose->GetDirectArray().GetCount());
    // There is no owner and hence no node to reach, so the addition stays in the array.
    loose->GetDirectArray().Add(b);
    EXPECT_EQ(std::vector<VQmtObject*>({a}), MaterialsOf(first));
    loose->Destroy();
}

TEST_F(VQmtLayerElementTest, UserDataColumns)
{
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTBool);
    types.Add(DTString);
    types.Add(DTDouble);
    VArrayTemplate<const char*> names;
    // There are fewer names than types on purpose; the third column then has a null name.
    names.Add("flag");
    names.Add("label");
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mContainer, "data", 7, types, names);
    EXPECT_EQ(7, data->GetId());
    EXPECT_EQ(3, data->GetColumnCount());
    // The direct array has an item for the string column too, even though no column array exists
    // for it.
    EXPECT_EQ(3, data->GetDirectArray().GetCount());
    EXPECT_NE(nullptr, data->GetColumn<bool>(0));
    // A string column keeps its type and name but has no array, so callers have to expect null
    // even for an index in range.
    EXPECT_EQ(nullptr, data->GetColumn(1));
    EXPECT_NE(nullptr, data->GetColumn<double>(2));
    // The template argument must match the column's type. Asking a double column for ints gives
    // null, not a converted view.
    EXPECT_EQ(nullptr, data->GetColumn<int>(2));
    EXPECT_EQ(nullptr, data->GetColumn(3));
    EXPECT_STREQ("label", data->GetDataName(1));
    EXPECT_EQ(nullptr, data->GetDataName(2));
    EXPECT_TRUE(data->GetDataType(2) == DTDouble);
    EXPECT_TRUE(data->GetDataType() == DTLayerElementUserData);
    // One pointer per column plus 4, which is 28 bytes where a pointer takes eight.
    EXPECT_EQ(static_cast<int>(3 * sizeof(void*) + 4), data->MemorySize());
}

TEST_F(VQmtLayerElementTest, UserDataAssignmentCopiesColumnsWithValues)
{
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTInteger);
    types.Add(DTFloat);
    VArrayTemplate<const char*> names;
    names.Add("count");
    names.Add("weight");
    VQmtLayerElementUserData* source = VQmtLayerElementUserData::Create(mContainer, "s", 3, types, names);
    // Five rows, running from 0 to 40 in the first column and from 0 to 2 in the second.
    for (int i = 0; i < 5; ++i) {
        source->GetColumn<int>(0)->Add(i * 10);
        source->GetColumn<float>(1)->Add(i * 0.5f);
    }
    source->GetIndexArray().Add(4);
    source->SetMappingMode(E::eByPolygon);

    VArrayTemplate<VQmtDataType> none;
    VArrayTemplate<const char*> noNames;
    VQmtLayerElementUserData* target = VQmtLayerElementUserData::Create(mContainer, "t", 0, none, noNames);
    // A mode other than the source's eByPolygon, which shows below that user data assignment
    // leaves the mapping mode alone, unlike texture assignment.
    target->SetMappingMode(E::eAllSame);
    *target = *source;
    EXPECT_EQ(3, target->GetId());
    ASSERT_EQ(2, target->GetColumnCount());
    EXPECT_STREQ("weight", target->GetDataName(1));
    EXPECT_EQ(std::vector<int>({0, 10, 20, 30, 40}), Items(*target->GetColumn<int>(0)));
    EXPECT_EQ(2.0f, target->GetColumn<float>(1)->GetAt(4));
    // The target gets arrays of its own. If the two shared one, a later change to either element
    // would show in the other.
    EXPECT_NE(source->GetColumn(0), target->GetColumn(0));
    EXPECT_EQ(std::vector<int>({4}), Items(target->GetIndexArray()));
    EXPECT_EQ(E::eAllSame, target->GetMappingMode());
    EXPECT_STREQ("t", target->GetName());

    *target = *target;
    // Self-assignment must not tear down the columns before their values have been copied.
    EXPECT_EQ(5, target->GetColumn<int>(0)->GetCount());

    // This form of Create takes its columns and values from an existing element.
    VQmtLayerElementUserData* copy = VQmtLayerElementUserData::Create(mContainer, *source);
    EXPECT_EQ(40, copy->GetColumn<int>(0)->GetAt(4));

    // Assigning an element without columns removes the target's columns; they are not merged or
    // kept.
    VQmtLayerElementUserData* empty = VQmtLayerElementUserData::Create(mContainer, "e", 0, none, noNames);
    *target = *empty;
    EXPECT_EQ(0, target->GetColumnCount());
    EXPECT_EQ(0, target->GetDirectArray().GetCount());
}

TEST_F(VQmtLayerElementTest, UserDataRecordReadsBackWithItsValues)
{
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTInteger);
    types.Add(DTString);
    types.Add(DTBool);
    VArrayTemplate<const char*> names;
    names.Add("n");
    names.Add("s");
    names.Add("b");
    VQmtLayerElementUserData* source = VQmtLayerElementUserData::Create(mContainer, "source", 11, types, names);
    // The string column stays without values, since it has no array to add them to.
    source->GetColumn<int>(0)->Add(-3);
    source->GetColumn<bool>(2)->Add(true);
    source->GetIndexArray().Add(0);
    source->SetReferenceMode(E::eIndexToDirect);

    MemoryStream stream;
    ASSERT_TRUE(source->ContentWriteTo(stream));
    VArrayTemplate<VQmtDataType> none;
    VArrayTemplate<const char*> noNames;
    // Starts without columns, so types, names and values all have to come from the record.
    VQmtLayerElementUserData* target = VQmtLayerElementUserData::Create(mContainer, "", 0, none, noNames);
    ASSERT_TRUE(target->ContentReadFrom(stream));
    EXPECT_EQ(11, target->GetId());
    ASSERT_EQ(3, target->GetColumnCount());
    EXPECT_TRUE(target->GetDataType(1) == DTString);
    // The column's type survives the round trip, and the lack of an array with it.
    EXPECT_EQ(nullptr, target->GetColumn(1));
    EXPECT_EQ(-3, target->GetColumn<int>(0)->GetAt(0));
    EXPECT_TRUE(target->GetColumn<bool>(2)->GetAt(0));
    EXPECT_STREQ("b", target->GetDataName(2));
    EXPECT_EQ(E::eIndexToDirect, target->GetReferenceMode());
    EXPECT_STREQ("source", target->GetName());

    // A truncated record changes nothing.
    for (size_t cut : {size_t(6), stream.mBytes.size() / 2, stream.mBytes.size() - 1}) {
        MemoryStream partial;
        partial.mBytes.assign(stream.mBytes.begin(), stream.mBytes.begin() + static_cast<long>(cut));
        VQmtLayerElementUserData* other = VQmtLayerElementUserData::Create(mContainer, "", 5, types, noNames);
        EXPECT_FALSE(other->ContentReadFrom(partial)) << cut;
        EXPECT_EQ(5, other->GetId());
        EXPECT_EQ(3, other->GetColumnCount());
    }
}
