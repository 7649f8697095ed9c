/*
 * Covers properties from their typed storage up to their life inside a VObject. Properties are
 * made by the object or attached to it, are named in relation to their siblings, and can be cloned
 * to or referenced from another object. Changes travel as plug state notices, which
 * WatchedProperty counts and can refuse. Several tests use locals of VObject, whose properties are
 * reached by pointer, so those pointers must not be used after a property is destroyed.
 */
#include "legacy/VProperty.h"

#include <cmath>

#include "LegacyTestSupport.h"
#include "legacy/datatypes/VDataTypes.h"
#include "legacy/VPropertyEvent.h"
#include "legacy/VPropertyObjectList.h"
#include "legacy/VPropertyTemplate.h"

namespace {
// A property that counts its description-change and rename notices and may
// refuse a rename.
template <class T>
class WatchedProperty : public VPropertyTemplate<T>
{
public:
    // Looks at the notice first and then passes it to the template class. A refused rename returns
    // false at once and does not reach the base.
    bool PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                         int pValue) override
    {
        if (pAction == kPlugDescriptionChanged) {
            ++mDescriptionChanges;
        }
        if (pAction == kPlugNameChangeBegin || pAction == kPlugNameChanged) {
            // Both data pointers are text during a rename. They are copied into strings, so the
            // record does not depend on how long the sender keeps its buffers.
            mRenameTexts.push_back(static_cast<const char*>(pData1));
            mRenameTexts.push_back(static_cast<const char*>(pData2));
            if (pAction == kPlugNameChangeBegin && mRefuseRename) {
                return false;
            }
        }
        return VPropertyTemplate<T>::PlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }
    int mDescriptionChanges = 0;
    bool mRefuseRename = false;
    std::vector<std::string> mRenameTexts;
};
} // namespace

TEST_F(LegacyTest, TypedPropertiesStoreTheirValue)
{
    VPropertyTemplate<int> lInt;
    EXPECT_EQ(eVPropInt, lInt.GetPropertyType());
    EXPECT_EQ(0, lInt.Get());
    lInt.Set(5);
    EXPECT_EQ(5, lInt.Get());
    lInt = 7;
    EXPECT_EQ(7, static_cast<int>(lInt));
    VPropertyTemplate<VgeTVector> lVector;
    // The fourth component of a vector starts at 1, not 0, unlike the colour types below.
    EXPECT_EQ(1.0, lVector.Get()[3]);
    // The 9 is not kept: after Set the fourth component still reads 1, while the first three are
    // stored.
    lVector.Set(VgeTVector(1, 2, 3, 9));
    EXPECT_EQ(3.0, lVector.Get()[2]);
    EXPECT_EQ(1.0, lVector.Get()[3]);
    VPropertyTemplate<VgeRGBVector> lColor;
    EXPECT_EQ(0.0, lColor.Get()[0]);
    VPropertyTemplate<VgeRGBAVector> lAlpha;
    EXPECT_EQ(0.0, lAlpha.Get()[3]);
    VPropertyTemplate<VString> lText;
    lText.Set(VString("hello"));
    EXPECT_STREQ("hello", lText.Get());
    // The generic accessors keep their neutral answers.
    EXPECT_EQ(0, lInt.AsInteger());
    EXPECT_FALSE(lInt.SetDouble(2.0));
    EXPECT_STREQ("?", lInt.AsString());
    EXPECT_EQ(nullptr, lInt.GetValueAsString(0));
    // Is follows the class ancestry: a property is also a plug, but not an object.
    EXPECT_TRUE(lInt.Is(VProperty::ClassId));
    EXPECT_TRUE(lInt.Is(VPlug::ClassId));
    EXPECT_FALSE(lInt.Is(VObject::ClassId));
}

TEST(VPropertyTypes, NamesAndDataTypes)
{
    EXPECT_EQ(eVPropDouble, VProperty::GetPropertyTypeFromTypeName("double"));
    EXPECT_EQ(eVPropTime, VProperty::GetPropertyTypeFromTypeName("VTime"));
    // Type names are matched with case, so "Double" is unknown although "double" is found.
    EXPECT_EQ(eVPropUnknown, VProperty::GetPropertyTypeFromTypeName("Double"));
    EXPECT_EQ(eVPropUnknown, DataTypeToPropertyType(nullptr));
    // The mapping is not symmetric. The matrix data type maps to eVPropMatrix4x4 in the next
    // lines, but asking for the data type of that property type gives null, as it does for float.
    EXPECT_EQ(nullptr, PropertyTypeToDataType(eVPropMatrix4x4));
    EXPECT_EQ(nullptr, PropertyTypeToDataType(eVPropFloat));
    EXPECT_EQ(eVPropMatrix4x4, DataTypeToPropertyType(VDataTypeMatrix::DataType));
    EXPECT_EQ(eVPropBool, DataTypeToPropertyType(VDataTypeBool::DataType));
    EXPECT_EQ(eVPropDouble, DataTypeToPropertyType(VDataTypeNumber::DataType));
    // The RGB colour does survive the round trip in both directions.
    EXPECT_EQ(eVPropColorRGB, DataTypeToPropertyType(PropertyTypeToDataType(eVPropColorRGB)));
    // A type derived from a family maps through its base.
    EXPECT_EQ(eVPropVector3D, DataTypeToPropertyType(VDataTypeLclTranslation::DataType));
    EXPECT_EQ(eVPropVector4D, DataTypeToPropertyType(VDataTypeQuaternion::DataType));
    EXPECT_EQ(eVPropMatrix4x4, DataTypeToPropertyType(VDataTypeMatrixRotation::DataType));
    EXPECT_EQ(eVPropDouble, DataTypeToPropertyType(VDataTypeReal::DataType));
    EXPECT_EQ(eVPropTime, DataTypeToPropertyType(VDataTypeTime::DataType));
    // Enum counts as a number while time does not, even though time has a data type of its own.
    EXPECT_TRUE(VProperty::IsNumeric(eVPropEnum));
    EXPECT_FALSE(VProperty::IsNumeric(eVPropTime));
    EXPECT_TRUE(VProperty::IsVector(eVPropVector4D));
}

// Checks how a name is made free among the properties of one object. The four siblings are picked
// so that plain names, names ending in a spaced number and names ending in a joined number all
// collide.
TEST_F(LegacyTest, NameValidationAmongSiblings)
{
    VObject lOwner;
    lOwner.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, false);
    lOwner.CreatePropertyFromType("Size 1", eVPropInt, nullptr, false, false, nullptr, false);
    lOwner.CreatePropertyFromType("Size9", eVPropInt, nullptr, false, false, nullptr, false);
    lOwner.CreatePropertyFromType("Part 7", eVPropInt, nullptr, false, false, nullptr, false);
    VProperty* lSelf = lOwner.CreatePropertyFromType("Mine", eVPropInt, nullptr, false, false, nullptr, false);
    ASSERT_NE(nullptr, lSelf);
    struct Case
    {
        const char* mGiven;
        const char* mValid;
    };
    // "Size" and "Size 1" are taken, so "Size" becomes "Size 2". A name that ends in a number has
    // that number raised in place: "Size9" gives "Size10" and "Part 7" gives "Part 8". Blanks
    // alone are trimmed to nothing and end as "1". "Mine" is the property's own name and does not
    // clash with itself.
    const Case lCases[] = {
        {"Size", "Size 2"},   {"Size9", "Size10"}, {"Part 7", "Part 8"},
        {"  Free  ", "Free"}, {"   ", "1"},        {"Mine", "Mine"},
    };
    for (const Case& lCase : lCases) {
        VString lName(lCase.mGiven);
        lSelf->ValidatePropertyName(lName);
        EXPECT_STREQ(lCase.mValid, lName) << lCase.mGiven;
    }
    // Without an owner object: trimming only.
    VPropertyTemplate<int> lLoose;
    VString lName(" Size ");
    lLoose.ValidatePropertyName(lName);
    EXPECT_STREQ("Size", lName);
    // Long names are handled whole.
    VString lLong(std::string(3000, 'x').c_str());
    lSelf->ValidatePropertyName(lLong);
    EXPECT_EQ(3000u, lLong.GetLen());
}

TEST_F(LegacyTest, RenameFiltersQuotesAndMayBeRefused)
{
    VObject lOwner;
    WatchedProperty<int>* lProperty = new WatchedProperty<int>();
    // Init attaches the property to the owner, and the quote in the given name is already dropped
    // here: a"b is stored as ab.
    lProperty->InitDynamicProperty(&lOwner, "a\"b", nullptr, false, nullptr, 0);
    lOwner.PropertyAddToList(lProperty);
    EXPECT_STREQ("ab", lProperty->GetPropertyName());
    EXPECT_TRUE(lProperty->SetPropertyName("\"quoted\"", false));
    EXPECT_STREQ("quoted", lProperty->GetPropertyName());
    // Begin and end each record two texts. Begin carries the requested name, quotes included, and
    // the current one, ab. The end notice repeats the requested text and then gives the name
    // really stored, quoted. Setting the first name in InitDynamicProperty left no record.
    EXPECT_EQ((std::vector<std::string>{"\"quoted\"", "ab", "\"quoted\"", "quoted"}), lProperty->mRenameTexts);
    lProperty->mRefuseRename = true;
    // Refusing the begin notice makes the rename fail and leaves the old name in place.
    EXPECT_FALSE(lProperty->SetPropertyName("other", false));
    EXPECT_STREQ("quoted", lProperty->GetPropertyName());
}

TEST_F(LegacyTest, LimitsNotifyOnlyOnChange)
{
    WatchedProperty<double> lProperty;
    EXPECT_TRUE(lProperty.SetPropertyMinMax(0, 100));
    // Setting 0 and 100 counted nothing, so these limits were already in force.
    EXPECT_EQ(0, lProperty.mDescriptionChanges);
    lProperty.SetPropertyMin(-1);
    lProperty.SetPropertyMax(100);
    // Only the minimum changed, from 0 to -1. The maximum was set to the 100 it already had.
    EXPECT_EQ(1, lProperty.mDescriptionChanges);
    lProperty.SetPropertyMin(NAN);
    // NaN compares unequal to everything, itself included, so setting it twice counts as two
    // changes and takes the total from 1 to 3.
    lProperty.SetPropertyMin(NAN);
    EXPECT_EQ(3, lProperty.mDescriptionChanges);
    lProperty.SetReadOnly(true);
    EXPECT_TRUE(lProperty.IsReadOnly());
    lProperty.SetEnable(false);
    EXPECT_FALSE(lProperty.GetEnable());
    // The read-only and the enable switch each add one notice: 3 + 2 = 5.
    EXPECT_EQ(5, lProperty.mDescriptionChanges);
    // The argument says whether to create the list. Until it is created, a plain query gives null.
    EXPECT_EQ(nullptr, lProperty.GetEnumStringList(false));
    EXPECT_NE(nullptr, lProperty.GetEnumStringList(true));
}

TEST_F(LegacyTest, CloningAPropertyOntoAnotherObject)
{
    VObject lSource, lTarget;
    VProperty* lSize = lSource.CreatePropertyFromType("Size", eVPropInt, nullptr, false, true, nullptr, false);
    lSize->SetPropertyMinMax(1, 5);
    lTarget.CreatePropertyFromType("Size", eVPropInt, nullptr, false, false, nullptr, false);
    lTarget.CreatePropertyFromType("Size 0", eVPropInt, nullptr, false, false, nullptr, false);
    VProperty* lClone = lSize->ClonePropertyTo(&lTarget);
    ASSERT_NE(nullptr, lClone);
    // The target already holds both "Size" and "Size 0", so the clone has to settle on a third
    // name, "Size 0 1".
    EXPECT_STREQ("Size 0 1", lClone->GetPropertyName());
    // The user flag and the limits of 1 to 5 travel with the clone, and its owner is the target.
    EXPECT_TRUE(lClone->IsUserProperty());
    EXPECT_EQ(5.0, lClone->GetPropertyMax());
    EXPECT_EQ(&lTarget, lClone->GetOwnerObject());

    VPropertyTemplate<char*> lChars;
    lChars.SetPropertyInfo("chars", &lSource, nullptr, nullptr);
    VProperty* lString = lChars.ClonePropertyTo(&lTarget);
    ASSERT_NE(nullptr, lString);
    // A char* property is cloned as a string property, so the clone need not have the type of its
    // source.
    EXPECT_EQ(eVPropString, lString->GetPropertyType());
    // lChars is a local that lSource holds as an owned plug, so it is detached by hand.
    lSource.DisconnectOwnedPlug(&lChars);

    VProperty* lAnimated = lSource.CreatePropertyFromType("Anim", eVPropDouble, nullptr, true, false, nullptr, false);
    // Null is the answer for whatever cannot be cloned: an animated property, a float, a matrix,
    // or a clone without a target. Callers must check the result.
    EXPECT_EQ(nullptr, lAnimated->ClonePropertyTo(&lTarget));
    VPropertyTemplate<float> lFloat;
    EXPECT_EQ(nullptr, lFloat.ClonePropertyTo(&lTarget));
    VProperty* lMatrix = lSource.CreatePropertyFromType("M", eVPropMatrix4x4, nullptr, false, false, nullptr, false);
    ASSERT_NE(nullptr, lMatrix);
    EXPECT_EQ(nullptr, lMatrix->ClonePropertyTo(&lTarget));
    EXPECT_EQ(nullptr, lSize->ClonePropertyTo(nullptr));
}

TEST_F(LegacyTest, ReferencePropertiesAndReferenceCounts)
{
    VObject lA, lB;
    VProperty* lTarget = lA.CreatePropertyFromType("Target", eVPropDouble, nullptr, false, false, nullptr, false);
    // A property that is no reference answers itself, so callers can ask without testing the kind
    // first.
    EXPECT_EQ(lTarget, lTarget->GetRefProperty());
    VProperty* lReference = lB.AddUserReferenceProperty(lTarget, nullptr);
    ASSERT_NE(nullptr, lReference);
    // Given a null name, the reference is called after its target with a dot in front.
    EXPECT_STREQ(".Target", lReference->GetPropertyName());
    EXPECT_EQ(lTarget, lReference->GetRefProperty());
    EXPECT_EQ(lTarget, static_cast<VPropertyTemplate<VProperty*>*>(lReference)->Get());
    EXPECT_EQ(1, lTarget->GetReferencePropertyCount());
    EXPECT_EQ(lReference, lTarget->GetReferenceProperty(0));
    // There is one reference, so index 1 is out of range and gives null.
    EXPECT_EQ(nullptr, lTarget->GetReferenceProperty(1));
    EXPECT_EQ(0, lB.GetUserReferencePropertyIndexBasedOnOriginal(lTarget));
    EXPECT_EQ(lReference, lB.GetUserReferencePropertyBasedOnOriginal(lTarget));

    VPropertyTemplate<VProperty*> lLoose;
    // A reference with no target answers null and not itself, unlike the ordinary property above.
    EXPECT_EQ(nullptr, lLoose.GetRefProperty());
    EXPECT_FALSE(lLoose.SetPropertyReferenceSource(nullptr));

    // Removing the target destroys the references that live in other objects.
    EXPECT_TRUE(lA.PropertyDestroy(lTarget));
    // The reference was the only property of lB, so the count drops to 0. Both lTarget and
    // lReference point to destroyed properties from here on.
    EXPECT_EQ(0, lB.GetPropertyCount());
}

TEST_F(LegacyTest, ObjectListProperty)
{
    VObject lOwner;
    // The 3 and VObject::ClassId given here are what GetContentSpec hands back further down.
    VPropertyObjectList* lList =
        VPropertyObjectList::Create(&lOwner, "Items", 0, VObject::ClassId, 3, VPlug::kAcceptSources, 0);
    ASSERT_NE(nullptr, lList);
    EXPECT_EQ(eVPropObject, lList->GetPropertyType());
    EXPECT_TRUE(lList->IsPropertyObjectList());
    EXPECT_EQ(lList, lOwner.FindPropertyByName("Items"));
    VObject lA, lB;
    EXPECT_TRUE(lList->Add(&lA));
    // Inserting at 0 moves lA to index 1, which FindIndex confirms below.
    EXPECT_TRUE(lList->InsertAt(0, &lB));
    EXPECT_EQ(2, lList->GetCount());
    EXPECT_EQ(&lB, lList->GetAt(0));
    EXPECT_EQ(1, lList->FindIndex(&lA));
    VObject lStranger;
    EXPECT_EQ(-1, lList->FindIndex(&lStranger));
    // The counter is read before the change. The test asks for growth and not for a step of one.
    const int lUpdates = lList->GetUpdateID();
    EXPECT_TRUE(lList->Remove(&lB));
    EXPECT_GT(lList->GetUpdateID(), lUpdates);
    int lKind = 0, lClassId = 0;
    lList->GetContentSpec(lKind, lClassId);
    EXPECT_EQ(3, lKind);
    EXPECT_EQ(VObject::ClassId, lClassId);

    // A list refusing changes is left as it was.
    class Refusing : public VPropertyObjectList
    {
    public:
        bool BeginChange() override { return false; }
    };
    Refusing lRefusing;
    lRefusing.SetPlugFlags(lRefusing.GetPlugFlags() | VPlug::kAcceptSources);
    VObject lKeep;
    // Add gets lKeep into the list although BeginChange is refused. It is the copy that has to
    // stop at the refusal, before touching the old content.
    lRefusing.Add(&lKeep);
    VPropertyObjectList_Abstract::CopyPropertyList(lRefusing, *lList);
    EXPECT_EQ(&lKeep, lRefusing.GetAt(0));
    VPropertyObjectList lCopy;
    VPropertyObjectList_Abstract::CopyPropertyList(lCopy, *lList);
    EXPECT_TRUE(VPropertyObjectList_Abstract::AreEqual(lCopy, *lList));
    lList->Clear();
    EXPECT_EQ(0, lList->GetCount());
    // Without an owner object no list is made and the result is null.
    EXPECT_EQ(nullptr, VPropertyObjectList::Create(nullptr, "x", 0, -1, 0, 1, 0));
}

TEST_F(LegacyTest, EventPropertyWithoutRegistrationDoesNothing)
{
    VPropertyEvent lEvent;
    // No handler has been registered, so both calls have to return without effect.
    lEvent.Add(nullptr, nullptr);
    lEvent.Remove(nullptr, nullptr);
    EXPECT_EQ(nullptr, lEvent.GetRegister());
    EXPECT_EQ(0, lEvent.GetPropertyType());
}
