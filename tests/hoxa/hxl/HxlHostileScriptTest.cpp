#include "hxl/HxlInterpreter.h"
#include "hxl/HxlParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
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

// Processor time of the thread in milliseconds (what the time limit counts).
std::int64_t threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A script that makes $s a text of `bytes` bytes (a power of two from 8).
std::string longText(size_t bytes)
{
    return "string $s = \"abcdefgh\"; while (size($s) < " + std::to_string(bytes) + ") { $s += $s; } ";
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
        // The limits asked for here are of nesting and memory: the copies of
        // long texts pay for their time now, which a slow build may spend first.
        hxl.setTimeLimit(0);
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
    // What is bounded here is memory, not time: the loop of evaluations may
    // take longer than the default limit on a busy machine.
    hxl.setTimeLimit(10 * 60 * 1000);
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

// A builtin pays for the bytes it touches: a loop of calls on a long text
// is stopped by the step limit, where one step a call would let it run on.
TEST(HxlHostileScriptTest, BuiltinsCostStepsForTheBytesTheyTouch)
{
    struct Case
    {
        const char* what;
        const char* call;
    };
    const Case cases[] = {
        {"toupper", "toupper($s)"},
        {"tolower", "tolower($s)"},
        {"substring", "substring($s, 1, size($s))"},
        {"strcmp", "strcmp($s, $s)"},
        {"print", "print($s)"},
        {"an element of a string array", "$a[0]"},
        {"a loop over a string array", "for ($t in $a) { }"},
    };
    for (const Case& c : cases) {
        HxlInterpreter hxl;
        hxl.setTimeLimit(0);
        hxl.setStepLimit(100000);
        // 2,000 calls on a 64 KB text: some 10,000 steps at one step a
        // call, 256,000 at least when a call pays for its bytes.
        const std::string script = longText(65536) +
                                   "string $a[] = {$s}; string $t; int $i; for ($i = 0; $i < 2000; $i++) { " +
                                   c.call + "; }";
        EXPECT_FALSE(hxl.run(script)) << c.what;
        EXPECT_NE(lastError(hxl).find("ran too long"), std::string::npos) << c.what << ": " << lastError(hxl);
    }
    // Calls that touch little stay cheap, whatever the size of their value.
    HxlInterpreter hxl;
    hxl.setTimeLimit(0);
    hxl.setStepLimit(100000);
    EXPECT_TRUE(hxl.run(longText(65536) + "int $a[]; $a[100000] = 1; int $i; int $n = 0;"
                                          " for ($i = 0; $i < 5000; $i++) { $n += size($s) + size($a); }"))
        << lastError(hxl);
}

// A loop of builtins on a 1 MB text, each call a few milliseconds, stops
// within the time limit rather than when the clock is next read.
TEST(HxlHostileScriptTest, BuiltinsOnLongTextsStopWithinTheTimeLimit)
{
    HxlInterpreter hxl;
    hxl.setStepLimit(std::numeric_limits<long>::max());
    hxl.setTimeLimit(200);
    const std::int64_t start = threadMilliseconds();
    EXPECT_FALSE(hxl.run(longText(1 << 20) + "int $i; for ($i = 0; $i < 3000; $i++) { toupper($s); }"));
    const std::int64_t spent = threadMilliseconds() - start;
    EXPECT_NE(lastError(hxl).find("ran too long"), std::string::npos) << lastError(hxl);
    EXPECT_LT(spent, 1200) << "the limit is 200 ms; a second more at most";
}

// An array literal copies its elements: the copies count against the
// memory budget while the literal is built, also when it is stored nowhere.
TEST(HxlHostileScriptTest, ArrayLiteralsCountAgainstTheMemoryBudget)
{
    HxlInterpreter hxl;
    hxl.setValueLimit(4u << 20);
    HxlValue result;
    ASSERT_TRUE(hxl.run(longText(131072) + "string $x;", result)) << lastError(hxl);
    const size_t before = hxl.valueBytes();
    // 300 copies of 128 KB: 38 MB against a budget of 4 MB.
    std::string copies = "$s";
    for (int i = 1; i < 300; ++i) {
        copies += ", $s";
    }
    const std::string literals[] = {
        "size({" + copies + "})",
        "for ($x in {" + copies + "}) { }",
        "size({$s + \"a\", $s + \"b\", " + copies + "})",
    };
    for (const std::string& literal : literals) {
        EXPECT_FALSE(hxl.run(literal, result)) << literal.substr(0, 40);
        EXPECT_NE(lastError(hxl).find("out of memory"), std::string::npos) << lastError(hxl);
        EXPECT_EQ(hxl.valueBytes(), before) << "what the literal held is given back";
    }
    // Within the budget the literal is built, and gives its bytes back.
    ASSERT_TRUE(hxl.run("size({$s, $s, $s, $s, $s, $s, $s, $s})", result)) << lastError(hxl);
    EXPECT_EQ(result, HxlValue(8));
    EXPECT_EQ(hxl.valueBytes(), before);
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
    // Far more than the budget in all (each call builds 8 MB of text at
    // least), but never held at once.
    for (int i = 0; i < 60; ++i) {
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
    // The work budget, not the clock, is what must let these loops run: an
    // instrumented build on a busy machine takes seconds of processor time
    // over them, near the default time limit.
    hxl.setTimeLimit(10 * HxlInterpreter::kDefaultTimeLimit);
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
