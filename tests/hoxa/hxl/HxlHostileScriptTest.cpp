#include "hxl/HxlInterpreter.h"
#include "hxl/HxlParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using hoxa::HxlInterpreter;
using hoxa::HxlParser;
using hoxa::HxlValue;

namespace {

std::string repeat(const std::string& text, size_t count)
{
    std::string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

std::string lastError(const HxlInterpreter& hxl)
{
    return hxl.errors().empty() ? std::string() : hxl.errors().back();
}

// Scripts written to break the interpreter end in a script error, with the
// interpreter still usable afterwards.
TEST(HxlHostileScriptTest, HostileScriptsEndInAnError)
{
    struct Case
    {
        const char* what;
        std::string script;
        const char* error;
    };
    const Case cases[] = {
        {"a long chain of operators", "print (1" + repeat("+1", 10000) + ");", "nesting too deep"},
        {"a long chain ending in a syntax error", "print (1" + repeat("+1", 10000) + " +);", "nesting too deep"},
        {"a long chain of comparisons", "$x = 1" + repeat(" < 1", 10000), "nesting too deep"},
        {"a string literal past the string limit", "$s = \"" + std::string(HxlValue::kMaxStringSize + 1, 'x') + "\"",
         "string too long"},
        {"a script whose statements need too much memory", repeat("$i++;", 12000000), "too large"},
        {"strings doubled into an array",
         "string $s = \"abcdefgh\"; while (size($s) < 8000000) { $s += $s; }"
         " string $a[]; int $i; for ($i = 0; $i < 1000; $i++) { $a[$i] = $s; }",
         "out of memory"},
    };
    for (const Case& c : cases) {
        HxlInterpreter hxl;
        HxlValue result("untouched");
        EXPECT_FALSE(hxl.run(c.script, result)) << c.what;
        EXPECT_EQ(result, HxlValue("untouched")) << c.what;
        EXPECT_NE(lastError(hxl).find(c.error), std::string::npos) << c.what << ": " << lastError(hxl);
        EXPECT_TRUE(hxl.run("$after = 1 + 1", result)) << c.what;
        EXPECT_EQ(result, HxlValue(2)) << c.what;
    }
}

TEST(HxlHostileScriptTest, ChainsWithinTheNestingLimitRun)
{
    HxlInterpreter hxl;
    HxlValue result;
    const int terms = HxlParser::kMaxDepth - 10;
    ASSERT_TRUE(hxl.run("1" + repeat(" + 1", terms - 1), result)) << lastError(hxl);
    EXPECT_EQ(result, HxlValue(terms));
    ASSERT_TRUE(hxl.run("\"\"" + repeat(" + \"ab\"", terms - 1), result)) << lastError(hxl);
    EXPECT_EQ(result.asString().size(), static_cast<size_t>(terms - 1) * 2);
}

TEST(HxlHostileScriptTest, DeferredTextsShareTheStepsOfTheTextThatQueuedThem)
{
    HxlInterpreter hxl;
    hxl.setStepLimit(100000);
    // Each run takes about a thousand steps and queues itself again.
    hxl.run("global int $runs = 0; global proc again() { global int $runs; $runs++; evalDeferred \"again()\";"
            " int $i; for ($i = 0; $i < 1000; $i++) { } } again()");
    int runs = hxl.variable("runs").asInt();
    EXPECT_GT(runs, 10);
    EXPECT_LT(runs, 150);
    EXPECT_NE(lastError(hxl).find("ran too long"), std::string::npos) << lastError(hxl);
    // The next text starts with its own steps.
    EXPECT_TRUE(hxl.run("$runs = 0"));
}

// However slowly the steps go, a text and the texts it defers stop once they
// have taken the processor time they may.
TEST(HxlHostileScriptTest, ProcessorTimeIsBoundedLikeSteps)
{
    struct Case
    {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"an endless loop", "while (1) { }"},
        {"an endless loop of string work",
         "string $s = \"x\"; while (1) { $s = $s + \"x\"; if (size($s) > 1000) $s = \"\"; }"},
        {"deferred texts that queue themselves",
         "global int $runs = 0; global proc again() { global int $runs; $runs++; evalDeferred \"again()\";"
         " int $i; for ($i = 0; $i < 20000; $i++) { } } again()"},
    };
    for (const Case& c : cases) {
        HxlInterpreter hxl;
        hxl.setStepLimit(std::numeric_limits<long>::max());
        hxl.setTimeLimit(200);
        hxl.run(c.script);
        EXPECT_NE(lastError(hxl).find("ran too long"), std::string::npos) << c.what << ": " << lastError(hxl);
        EXPECT_GE(hxl.failedTexts(), 1u) << c.what;
        // A run of the deferred procedure is far shorter than the whole time;
        // a fresh clock per deferred text would let all of the queue's rounds run.
        if (hxl.hasVariable("runs")) {
            EXPECT_LT(hxl.variable("runs").asInt(), 5000) << c.what;
        }
        // The next text starts with its own time.
        HxlValue result;
        EXPECT_TRUE(hxl.run("int $after = 2; $after", result)) << c.what << ": " << lastError(hxl);
        EXPECT_EQ(result, HxlValue(2)) << c.what;
    }
}

TEST(HxlHostileScriptTest, WhatTheInterpreterKeepsIsBounded)
{
    HxlInterpreter hxl;
    const std::string padding = std::string(20000, ' ');
    HxlValue result;
    for (int i = 0; i < 1500; ++i) {
        hxl.run("nothing(" + padding);
    }
    ASSERT_TRUE(hxl.run("int $i; for ($i = 0; $i < 3000; $i++) { eval(\"1" + padding + "\"); }", result))
        << lastError(hxl);
    EXPECT_LE(hxl.records().size(), HxlInterpreter::kMaxRecords);
    EXPECT_LE(hxl.errors().size(), HxlInterpreter::kMaxErrors);
    for (const auto& record : hxl.records()) {
        EXPECT_LE(record.text.size(), HxlInterpreter::kMaxRecordText);
    }
    // A text finds its own record to mark, after the texts it ran.
    ASSERT_TRUE(hxl.run("eval(\"2\")"));
    const auto& records = hxl.records();
    ASSERT_EQ(records.size(), HxlInterpreter::kMaxRecords);
    EXPECT_EQ(records[records.size() - 2].text, "eval(\"2\")");
    EXPECT_TRUE(records[records.size() - 2].succeeded);
    EXPECT_EQ(records.back().text, "2");
    // Queued texts are bounded too.
    EXPECT_FALSE(hxl.run(repeat("evalDeferred \"1\";", HxlInterpreter::kMaxDeferred + 1)));
    EXPECT_NE(lastError(hxl).find("too many scripts"), std::string::npos) << lastError(hxl);
}

TEST(HxlHostileScriptTest, ValueMemoryIsGivenBackWhenVariablesGo)
{
    HxlInterpreter hxl;
    size_t before = hxl.valueBytes();
    const char* procedure =
        "proc string grow() { string $s = \"abcdefgh\"; while (size($s) < 4000000) { $s += $s; }"
        " string $keep[] = {$s, $s}; int $n[]; int $k; for ($k = 0; $k < 1000; $k++) { $n[$k] = $k; }"
        " string $t[]; $t[500] = $s; $t[500] = \"short\"; return \"done\"; }";
    ASSERT_TRUE(hxl.run(procedure));
    size_t defined = hxl.valueBytes();
    // Far more than the budget in all, but never held at once.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(hxl.run("grow()")) << i << " " << lastError(hxl);
    }
    EXPECT_EQ(hxl.valueBytes(), defined);
    EXPECT_GT(defined, before);
}

TEST(HxlHostileScriptTest, DeclarationsSurviveDeepCallsInTheirValues)
{
    // Each call declares a local whose value makes more calls, while the
    // declaring call's own variables must stay where they are.
    HxlInterpreter hxl;
    HxlValue result;
    ASSERT_TRUE(hxl.run("proc int deep(int $n) { if ($n == 0) return 0; int $x = deep($n - 1), $y = $x + 1;"
                        " return $y; } deep(60)",
                        result))
        << lastError(hxl);
    EXPECT_EQ(result, HxlValue(60));
}

TEST(HxlHostileScriptTest, LongLoopsOfRealWorkRun)
{
    HxlInterpreter hxl;
    HxlValue result;
    ASSERT_TRUE(hxl.run("int $x = 0; int $i; for ($i = 0; $i < 3000000; $i++) { $x = ($x + $i) % 1000; } $x", result))
        << lastError(hxl);
    EXPECT_EQ(result.asInt(), static_cast<int>((3000000LL * 2999999LL / 2) % 1000));
    // A text built by "+=" and by "$s = $s + ..." grows in place.
    ASSERT_TRUE(hxl.run("string $s = \"\"; string $t = \"\"; for ($i = 0; $i < 200000; $i++) { $s += \"ab\";"
                        " $t = $t + \"cd\"; } size($s) + size($t)",
                        result))
        << lastError(hxl);
    EXPECT_EQ(result.asInt(), 800000);
}

} // namespace
