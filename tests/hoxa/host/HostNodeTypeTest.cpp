#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostNodeType.h"
#include "host/HostTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using hoxa::HostAttribute;
using hoxa::HostNodeType;
using hoxa::HostTypeRegistry;

namespace {

void flatten(const std::shared_ptr<HostAttribute>& a, std::vector<std::shared_ptr<HostAttribute>>& out)
{
    out.push_back(a);
    for (const auto& c : a->children()) {
        flatten(c, out);
    }
}

// A lookup by name that walks the trees one by one: the type's own
// attributes first, then its bases', the first match winning.
std::shared_ptr<HostAttribute> walkFor(const HostNodeType* type, const std::string& name)
{
    for (const HostNodeType* t = type; t; t = t->base()) {
        for (const auto& a : t->ownAttributes()) {
            if (auto found = a->findInTree(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

// The host's own types read their attribute texts when first used: every
// text of every type reads, and a type then holds the attributes of its
// texts in the order given (a text read out of turn would put a later
// layer's attributes before the built-in ones).
TEST(HostNodeTypeTest, EveryOwnAttributeTextReads)
{
    for (const HostNodeType* type : HostTypeRegistry::instance().types()) {
        std::string error;
        EXPECT_TRUE(type->readAttributes(&error)) << error;
    }
    const HostNodeType* mesh = HostTypeRegistry::instance().findType("mesh");
    ASSERT_NE(nullptr, mesh);
    const auto& own = mesh->ownAttributes();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(nullptr, mesh->findAttribute("uvSetTextureLinks"));
    EXPECT_EQ("uvSetTextureLinks", own.back()->name);
}

// Every registered type answers every name of its attributes (long and
// short, nested too, names its bases share with it) as a walk of its trees
// does, and lists its attributes in the walk's order.
TEST(HostNodeTypeTest, IndexedLookupsAnswerAsAWalkOfTheTrees)
{
    size_t names = 0;
    for (const HostNodeType* type : HostTypeRegistry::instance().types()) {
        std::vector<std::shared_ptr<HostAttribute>> flat;
        for (const auto& a : type->allAttributes()) {
            flatten(a, flat);
        }
        ASSERT_EQ(flat.size(), type->flatAttributes().size()) << type->name();
        for (size_t i = 0; i < flat.size(); ++i) {
            EXPECT_EQ(flat[i], type->flatAttributes()[i]) << type->name() << " attribute " << i;
            EXPECT_TRUE(type->holdsAttribute(flat[i].get()));
            for (const std::string& name : {flat[i]->name, flat[i]->shortName}) {
                if (!name.empty()) {
                    EXPECT_EQ(walkFor(type, name), type->findAttribute(name)) << type->name() << "." << name;
                    ++names;
                }
            }
        }
        EXPECT_EQ(nullptr, type->findAttribute("noSuchAttribute"));
    }
    EXPECT_GT(names, 1000u);
    const HostNodeType* transform = HostTypeRegistry::instance().findType("transform");
    ASSERT_NE(nullptr, transform);
    auto tx = transform->findAttribute("tx");
    ASSERT_NE(nullptr, tx);
    EXPECT_EQ("translateX", tx->name);
    auto loose = std::make_shared<HostAttribute>(HostAttribute::Kind::Numeric, "translateX", "tx");
    EXPECT_FALSE(transform->holdsAttribute(loose.get()));
}

// Attributes added to a type, or children added to one of its compounds,
// after its lookups were first answered are found and listed too.
TEST(HostNodeTypeTest, AttributesAddedLaterAreFound)
{
    HostTypeRegistry& registry = HostTypeRegistry::instance();
    std::string error;
    HostNodeType* type =
        registry.registerNodeType("indexProbe", 9001, "transform", true, false, "probe/prb:compound(pa/pa:double)",
                                  &error);
    ASSERT_NE(nullptr, type) << error;
    const size_t before = type->flatAttributes().size();
    ASSERT_NE(nullptr, type->findAttribute("pa"));
    EXPECT_EQ(nullptr, type->findAttribute("late"));

    ASSERT_TRUE(registry.addAttributes("indexProbe", "late/lt:double", &error)) << error;
    EXPECT_EQ("late", type->findAttribute("lt")->name);
    EXPECT_EQ(before + 1, type->flatAttributes().size());

    auto probe = type->findAttribute("probe");
    ASSERT_NE(nullptr, probe);
    auto child = std::make_shared<HostAttribute>(HostAttribute::Kind::Numeric, "pb", "pb");
    probe->addChild(child);
    EXPECT_EQ(child, type->findAttribute("pb"));
    EXPECT_TRUE(type->holdsAttribute(child.get()));
    EXPECT_EQ(before + 2, type->flatAttributes().size());

    // A renamed child is found under its new name only.
    child->name = "pc";
    child->shortName = "pc";
    child->noteRenamed();
    EXPECT_EQ(nullptr, type->findAttribute("pb"));
    EXPECT_EQ(child, type->findAttribute("pc"));
}

// A type answers names held by its base types with one lookup of its own:
// an attribute added to a base type after the derived type's lookups were
// answered is found from the derived type too, and a renamed base
// attribute under its new name only.
TEST(HostNodeTypeTest, AttributesAddedToABaseTypeLaterAreFoundFromItsDerivedTypes)
{
    HostTypeRegistry& registry = HostTypeRegistry::instance();
    std::string error;
    HostNodeType* base = registry.registerNodeType("indexBase", 9002, "transform", true, false, "", &error);
    ASSERT_NE(nullptr, base) << error;
    HostNodeType* derived =
        registry.registerNodeType("indexDerived", 9003, "indexBase", true, false, "own/own:double", &error);
    ASSERT_NE(nullptr, derived) << error;
    ASSERT_NE(nullptr, derived->findAttribute("own"));
    ASSERT_NE(nullptr, derived->findAttribute("translateX"));
    EXPECT_EQ(nullptr, derived->findAttribute("baseLate"));

    ASSERT_TRUE(registry.addAttributes("indexBase", "baseLate/bsl:double", &error)) << error;
    const auto added = base->findAttribute("bsl");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(added, derived->findAttribute("baseLate"));
    EXPECT_EQ(added, derived->findAttribute("bsl"));
    EXPECT_TRUE(derived->holdsAttribute(added.get()));

    added->name = "baseRenamed";
    added->noteRenamed();
    EXPECT_EQ(nullptr, derived->findAttribute("baseLate"));
    EXPECT_EQ(added, derived->findAttribute("baseRenamed"));
    EXPECT_EQ(walkFor(derived, "own"), derived->findAttribute("own"));
}
