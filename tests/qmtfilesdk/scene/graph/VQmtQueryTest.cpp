/*
 * Exercises the query classes that filter connections, by putting them to a node's root property
 * and its child property and by comparing them with one another. Queries are reference counted:
 * Create hands the caller one reference, combined queries and cached views take their own, and a
 * test calls Unref on what it created. Equality matters beyond the comparisons themselves, because
 * a connection point finds an existing view by an equal filter, not by the same query object.
 */
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/queries/VQmtCriteria.h"
#include "object/queries/VQmtQueryClassId.h"
#include "object/queries/VQmtQueryConnectionType.h"
#include "object/queries/VQmtQueryIsA.h"
#include "object/queries/VQmtQueryOperator.h"
#include "object/queries/VQmtQueryProperty.h"
#include "object/queries/VQmtUnaryQueryOperator.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers as told and counts how often it is asked.
class CountingQuery : public VQmtQuery
{
public:
    // Instances live on the heap and are given up through Unref, not delete.
    static CountingQuery* Create(bool answer) { return new CountingQuery(answer); }
    bool IsValid(const VQmtProperty&) const override
    {
        ++asked;
        return answer;
    }
    // Forwards to the overload above so that both ways of asking raise the same counter.
    bool IsValid(const VQmtProperty& property, kQmtConnectionType) const override { return IsValid(property); }
    // Mutable because IsValid is const and still has to count.
    mutable int asked = 0;
    bool answer;

private:
    explicit CountingQuery(bool value) : answer(value) {}
};

struct ManagerDeleter
{
    // The manager is released through Destroy, so unique_ptr needs this in place of its default
    // delete.
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class QueryTest : public ::testing::Test
{
protected:
    QueryTest()
        : mManager(VQmtSdkManager::Create()), mNode(VQmtNode::Create(mManager.get(), "node")),
          mChild(VQmtProperty::Create(mNode, "Child", DTDouble, ""))
    {
    }

    // Members are initialised in the order of declaration: the manager must come first because the
    // node is created from it, and the property needs the node.
    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtNode* mNode;
    VQmtProperty mChild;
};

TEST_F(QueryTest, ClassIsAAndPropertyQueries)
{
    VQmtQuery* classQuery = VQmtQueryClassId::Create(VQmtObject::ClassId);
    VQmtQuery* isAQuery = VQmtQueryIsA::Create(VQmtObject::ClassId);
    VQmtQuery* exactNode = VQmtQueryIsA::Create(VQmtNode::ClassId);
    VQmtQuery* propertyQuery = VQmtQueryProperty::Create();
    const VQmtProperty& root = mNode->GetRootProperty();

    // The class query accepts derived classes, so a node passes for VQmtObject. The IsA query
    // wants the exact class: the node fails for VQmtObject and passes for VQmtNode.
    EXPECT_TRUE(classQuery->IsValid(root));
    EXPECT_FALSE(isAQuery->IsValid(root));
    EXPECT_TRUE(exactNode->IsValid(root));
    // The child is a property and not the root of an object, so it fails the class query and
    // passes the property query. An empty VQmtProperty fails the class query too.
    EXPECT_FALSE(classQuery->IsValid(mChild));
    EXPECT_TRUE(propertyQuery->IsValid(mChild));
    EXPECT_FALSE(propertyQuery->IsValid(root));
    EXPECT_FALSE(classQuery->IsValid(VQmtProperty()));

    // An object whose runtime class derives from the asked class passes.
    VQmtQuery* containers = VQmtQueryClassId::Create(VQmtTakeNodeContainer::ClassId);
    VQmtObject* made = static_cast<VQmtObject*>(mManager->CreateClass(VQmtNode::ClassId, "made"));
    EXPECT_TRUE(containers->IsValid(made->GetRootProperty()));

    for (VQmtQuery* query : {classQuery, isAQuery, exactNode, propertyQuery, containers}) {
        query->Unref();
    }
}

TEST_F(QueryTest, OperatorsShortCircuit)
{
    CountingQuery* yes = CountingQuery::Create(true);
    CountingQuery* no = CountingQuery::Create(false);
    const VQmtProperty& root = mNode->GetRootProperty();

    // The first operand answers true, which settles the Or, so the second is not asked.
    VQmtQuery* orQuery = VQmtQueryOperator::Create(yes, eQmtQueryOr, no);
    EXPECT_TRUE(orQuery->IsValid(root));
    EXPECT_EQ(no->asked, 0);
    VQmtQuery* andQuery = VQmtQueryOperator::Create(no, eQmtQueryAnd, yes);
    // The Or above has already asked this query once, so its counter must go back to 0 for the
    // check on And to mean anything.
    yes->asked = 0;
    EXPECT_FALSE(andQuery->IsValid(root));
    EXPECT_EQ(yes->asked, 0);

    VQmtQuery* notQuery = VQmtUnaryQueryOperator::Create(no, eQmtQueryNot);
    // Operator value 1 does not negate: the operand answers false, eQmtQueryNot turns that into
    // true, and this query stays false.
    VQmtQuery* badUnary = VQmtUnaryQueryOperator::Create(no, static_cast<eQmtUnaryQueryOperator>(1));
    EXPECT_TRUE(notQuery->IsValid(root));
    EXPECT_FALSE(badUnary->IsValid(root));
    EXPECT_FALSE(badUnary->IsValid(mChild));

    // The combined queries hold their operands.
    EXPECT_EQ(yes->GetRefCount(), 3);
    // The three references were the test's own and one each from orQuery and andQuery. Once the
    // test drops its own, the operands live on until the combined queries are released.
    yes->Unref();
    no->Unref();
    for (VQmtQuery* query : {orQuery, andQuery, notQuery, badUnary}) {
        query->Unref();
    }
}

TEST_F(QueryTest, ConnectionTypeQueryFillsEmptyGroups)
{
    // Connection kinds fall into groups, and a type needs an accepted bit in both. 0 leaves the
    // groups empty, which accepts all their kinds: 0x06 is 0x02 plus 0x04 and covers both groups,
    // 0x02 covers one, and 0x80 covers none.
    VQmtQuery* anyKind = VQmtQueryConnectionType::Create(0);
    EXPECT_TRUE(anyKind->IsValid(mChild, 0x06));
    EXPECT_FALSE(anyKind->IsValid(mChild, 0x02));
    EXPECT_FALSE(anyKind->IsValid(mChild, 0x80));
    // Asked without a connection type, the query accepts the property.
    EXPECT_TRUE(anyKind->IsValid(mChild));
    // Naming 0x04 narrows its own group and leaves the other open. 0x05 is 0x01 plus 0x04 and
    // passes; 0x09 is 0x01 plus 0x08 and fails for lack of 0x04.
    VQmtQuery* onlyFour = VQmtQueryConnectionType::Create(0x04);
    EXPECT_TRUE(onlyFour->IsValid(mChild, 0x05));
    EXPECT_FALSE(onlyFour->IsValid(mChild, 0x09));
    anyKind->Unref();
    onlyFour->Unref();
}

TEST_F(QueryTest, Equality)
{
    VQmtQuery* a = VQmtQueryClassId::Create(VQmtNode::ClassId);
    VQmtQuery* b = VQmtQueryClassId::Create(VQmtNode::ClassId);
    VQmtQuery* isA = VQmtQueryIsA::Create(VQmtNode::ClassId);
    VQmtQuery* p = VQmtQueryProperty::Create();
    VQmtQuery* p2 = VQmtQueryProperty::Create();
    EXPECT_TRUE(a->IsEqual(b));
    // The class id is the same, but a class query and an IsA query select differently and so are
    // not equal.
    EXPECT_FALSE(a->IsEqual(isA));
    EXPECT_FALSE(p->IsEqual(a));
    EXPECT_TRUE(p->IsEqual(p2));

    VQmtQuery* and1 = VQmtQueryOperator::Create(a, eQmtQueryAnd, p);
    VQmtQuery* and2 = VQmtQueryOperator::Create(b, eQmtQueryAnd, p2);
    VQmtQuery* or1 = VQmtQueryOperator::Create(a, eQmtQueryOr, p);
    VQmtQuery* mixed = VQmtQueryOperator::Create(p, eQmtQueryAnd, a);
    // Operands are compared by content and position: and1 and and2 hold different objects that are
    // equal in pairs, while mixed has its two operands swapped.
    EXPECT_TRUE(and1->IsEqual(and2));
    EXPECT_FALSE(and1->IsEqual(or1));
    EXPECT_FALSE(and1->IsEqual(mixed));
    VQmtQuery* anyKind = VQmtQueryConnectionType::Create(0);
    VQmtQuery* allKinds = VQmtQueryConnectionType::Create(0x1f);
    VQmtQuery* someKinds = VQmtQueryConnectionType::Create(0x04);
    EXPECT_TRUE(anyKind->IsEqual(allKinds)); // an empty group stands for all its kinds
    EXPECT_FALSE(anyKind->IsEqual(someKinds));
    anyKind->Unref();
    allKinds->Unref();
    someKinds->Unref();

    for (VQmtQuery* query : {a, b, isA, p, p2, and1, and2, or1, mixed}) {
        query->Unref();
    }
}

// A query of a class derived from another keeps that class's identity:
// it equals a plain query of the same selection, through the filters too.
class NamedClassIdQuery : public VQmtQueryClassId
{
public:
    // Needed because the inherited Create would return a plain VQmtQueryClassId.
    static NamedClassIdQuery* Create(const kQmtClassId& id) { return new NamedClassIdQuery(id); }

private:
    explicit NamedClassIdQuery(const kQmtClassId& id) : VQmtQueryClassId(id) {}
};

class NamedPropertyQuery : public VQmtQueryProperty
{
public:
    static NamedPropertyQuery* Create() { return new NamedPropertyQuery(); }
};

TEST_F(QueryTest, DerivedQueriesEqualTheirBase)
{
    VQmtQuery* plain = VQmtQueryClassId::Create(VQmtNode::ClassId);
    VQmtQuery* derived = NamedClassIdQuery::Create(VQmtNode::ClassId);
    VQmtQuery* other = NamedClassIdQuery::Create(VQmtObject::ClassId);
    VQmtQuery* property = VQmtQueryProperty::Create();
    VQmtQuery* derivedProperty = NamedPropertyQuery::Create();
    // Equality is asked in both directions, since each side runs its own comparison and neither
    // may insist on its exact class.
    EXPECT_TRUE(plain->IsEqual(derived));
    EXPECT_TRUE(derived->IsEqual(plain));
    EXPECT_FALSE(plain->IsEqual(other));
    EXPECT_TRUE(property->IsEqual(derivedProperty));
    EXPECT_TRUE(derivedProperty->IsEqual(property));
    EXPECT_FALSE(derivedProperty->IsEqual(derived));
    EXPECT_TRUE(plain->GetFilter()->IsEqual(derived->GetFilter()));
    EXPECT_FALSE(plain->GetFilter()->IsEqual(other->GetFilter()));
    EXPECT_FALSE(plain->GetFilter()->IsEqual(property->GetFilter()));
    for (VQmtQuery* query : {plain, derived, other, property, derivedProperty}) {
        query->Unref();
    }
}

TEST_F(QueryTest, ReleasingACombinedQueryReleasesItsOperands)
{
    // Deleted operands would show as leaks or use-after-free under the sanitizers.
    VQmtQuery* first = VQmtQueryClassId::Create(VQmtNode::ClassId);
    VQmtQuery* second = VQmtQueryProperty::Create();
    VQmtQuery* combined = VQmtQueryOperator::Create(first, eQmtQueryOr, second);
    first->Unref();
    second->Unref();
    // A property is not an object, so first fails and second has to answer. Both operands are thus
    // used after the test gave up its references.
    EXPECT_TRUE(combined->IsValid(mChild));
    combined->Unref();
}

TEST_F(QueryTest, CachedViewKeepsOneReferenceOnItsQuery)
{
    VQmtNode* holder = VQmtNode::Create(mManager.get(), "holder");
    VQmtProperty& root = holder->GetRootProperty();
    ASSERT_TRUE(root.ConnectSrcObject(mNode));
    VQmtPropertyHandle& handle = root.GetPropertyHandle();
    const int views = handle.GetConnectionPoint()->GetSubConnectCount();

    VQmtQuery* query = VQmtQueryClassId::Create(VQmtNode::ClassId);
    EXPECT_EQ(handle.GetSrcCount(query->GetFilter()), 1);
    EXPECT_EQ(query->GetRefCount(), 2); // the view took one
    // From here on the view's reference keeps the query alive.
    query->Unref();
    VQmtQuery* again = VQmtQueryClassId::Create(VQmtNode::ClassId);
    // This query is a new object but equal to the first, so the lookup lands on the view made
    // above and takes no further reference.
    EXPECT_EQ(handle.GetSrcCount(again->GetFilter()), 1);
    EXPECT_EQ(again->GetRefCount(), 1); // the existing view was reused
    again->Unref();
    // Two counts through two equal queries have added one view.
    EXPECT_EQ(handle.GetConnectionPoint()->GetSubConnectCount(), views + 1);

    // A criteria shares its query between copies.
    VQmtCriteria criteria = VQmtCriteria::ObjectType(VQmtNode::ClassId);
    VQmtCriteria copy = criteria;
    EXPECT_EQ(copy.GetQuery(), criteria.GetQuery());
    EXPECT_EQ(root.GetSrcCount(copy), 1);
}

} // namespace
