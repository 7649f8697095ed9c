/*
 * Pins down the text form of attribute specs: parse turns a string into HostAttribute trees, and
 * write turns a tree back into text. The tests cover the fields that parsing fills in, the
 * stability of written text when it is parsed again, and the refusal of malformed input with an
 * error message.
 */
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"

#include <gtest/gtest.h>

using hoxa::HostAttribute;
using hoxa::HostAttributeSpec;

TEST(HostAttributeSpecTest, ParsesKindsChildrenDefaultsAndFlags)
{
    std::string error;
    // Each entry is long name/short name:kind, then an optional default after `=`, limits after
    // `@` and flag letters after `!`. Semicolons part the entries, `[]` marks an array and
    // parentheses hold a compound's children.
    auto attrs = HostAttributeSpec::parse(
        "translate/t:distance3!k; tint/ti:float3=0.5!c; mode/md:enum{off,on=4,auto}=4; "
        "label/lb:string=\"a;b\"; gain/gn:double=1@0:10::2!hx; tg/tg:compound[](tw/tw:double=1!k,tt/tt:double3)",
        &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(6u, attrs.size());
    const auto& t = *attrs[0];
    EXPECT_EQ(15, t.numericType);
    ASSERT_EQ(3u, t.children().size());
    // The children are not in the spec; parse makes them and extends both names, giving translateY
    // and ty.
    EXPECT_EQ("translateY", t.children()[1]->name);
    EXPECT_EQ("ty", t.children()[1]->shortName);
    EXPECT_EQ(HostAttribute::Kind::Unit, t.children()[1]->kind);
    EXPECT_EQ(2, t.children()[1]->unitType);
    // The `k` flag written on the parent reaches its children.
    EXPECT_TRUE(t.children()[2]->keyable);

    // With the `c` flag the third child ends in B, where a distance3 has axis names.
    EXPECT_EQ("tintB", attrs[1]->children()[2]->name);
    // A single default is given to the components, so the first child holds 0.5.
    EXPECT_EQ(0.5, attrs[1]->children()[0]->defaultValue.number());
    EXPECT_TRUE(attrs[1]->usedAsColor);

    const auto& mode = *attrs[2];
    ASSERT_EQ(3u, mode.enumFields.size());
    EXPECT_EQ(4, mode.enumFields[1].second);
    // A field without a number continues from the one before: on=4 makes auto 5.
    EXPECT_EQ(5, mode.enumFields[2].second);
    EXPECT_EQ(4, mode.defaultValue.number());

    EXPECT_EQ("a;b", attrs[3]->defaultValue.text());
    const auto& gain = *attrs[4];
    // Limits run min, max, soft min, soft max. In `0:10::2` the empty third slot leaves the soft
    // min unset.
    EXPECT_TRUE(gain.hasMin && gain.hasMax && !gain.hasSoftMin && gain.hasSoftMax);
    EXPECT_EQ(10, gain.maxValue);
    EXPECT_TRUE(gain.hidden);
    EXPECT_FALSE(gain.connectable);
    EXPECT_TRUE(attrs[5]->array);
    EXPECT_EQ(attrs[5], attrs[5]->children()[1]->parent());
}

TEST(HostAttributeSpecTest, WrittenSpecsParseBackEqual)
{
    const char* specs[] = {"speed/spd:double=1.5@0:10:0.1:5!k",
                           "mode/md:enum{a=0,b=3}=3!h",
                           "grp/g:compound[](x/x:float,y/y:int=2!kr)",
                           "note/nt:string=\"quote \\\" and \\\\\"",
                           "col/cl:float3(colR/cr:float=1,colG/cg:float,colB/cb:float)!c",
                           "m/m:matrix!nx",
                           "names/nms:stringArray!g"};
    for (const char* spec : specs) {
        std::string error;
        auto first = HostAttributeSpec::parse(spec, &error);
        ASSERT_EQ(1u, first.size()) << spec << ": " << error;
        std::string written = HostAttributeSpec::write(*first[0]);
        auto second = HostAttributeSpec::parse(written, &error);
        ASSERT_EQ(1u, second.size()) << written << ": " << error;
        // Compares the two written forms and not the input, so write may choose its own spelling
        // as long as it is stable.
        EXPECT_EQ(written, HostAttributeSpec::write(*second[0])) << spec;
    }
}

TEST(HostAttributeSpecTest, MalformedSpecsAreRefused)
{
    const char* bad[] = {"noKind/nk",         "a/a:unknownKind", "a/a:enum{x,y", "a/a:double(",      "a/a:double!q",
                         "a/a:string=\"open", "a/a:double@x",    "/a:double",    "a/a:enum{x=99999}"};
    for (const char* spec : bad) {
        std::string error;
        EXPECT_TRUE(HostAttributeSpec::parse(spec, &error).empty()) << spec;
        EXPECT_FALSE(error.empty()) << spec;
    }
    // Ten thousand compounds are opened and none closed. The message must name the nesting, so the
    // depth limit has to end the parse before the missing brackets do.
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "c/c:compound(";
    }
    std::string error;
    EXPECT_TRUE(HostAttributeSpec::parse(deep, &error).empty());
    EXPECT_NE(std::string::npos, error.find("deeply"));
}
