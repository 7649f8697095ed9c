/*
 * Feeds short script texts to an interpreter and checks three things: the value handed back, the
 * errors logged, and the words that reach commands. The fixture registers two small commands, one
 * that stores its words in a vector and one that answers from its parsed flags, so parsing can be
 * seen from the outside. Googletest builds a new fixture for each test, so variables, procedures
 * and stored words last through one test but not into the next. Within a test the order of texts
 * matters, because later ones use what earlier ones declared. Later tests cover strict failure,
 * limits on runaway scripts, and deferred texts with their failure count.
 */
#include "hxl/HxlInterpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hoxa::HxlCall;
using hoxa::HxlCommandSpec;
using hoxa::HxlInterpreter;
using hoxa::HxlValue;

namespace {

// An interpreter with a command "note" that keeps its words, and a command
// "twice" with typed flags, to watch what reaches commands.
class HxlInterpreterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HxlCommandSpec note;
        note.name = "note";
        note.rawArgs = true;
        // The lambda captures the fixture, so the stored words can be read by the test after the
        // run. Its result is the number of calls kept so far, which makes each call's answer
        // different.
        note.run = [this](HxlCall& call) {
            std::vector<std::string> words;
            for (const HxlValue& value : call.objects) {
                words.push_back(value.asString());
            }
            notes.push_back(words);
            call.result = HxlValue(static_cast<int>(notes.size()));
            return true;
        };
        hxl.commands().add(note);
        // Each flag is written as long name, short name and a type letter. The tests pass an
        // integer to number, a word to label and true to flag, and the handler reads a value by
        // its long name only.
        hxl.commands().add("twice", "number|n:i label|l:s flag|f:b",
                           HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, [](HxlCall& call) {
                               // In query mode a flag stands without a value, so the handler must
                               // answer before it asks for the integer of number.
                               if (call.mode == HxlCall::kQuery) {
                                   call.result = HxlValue(std::string("queried ") + call.queried());
                                   return true;
                               }
                               call.result = HxlValue(call.integer("number") * 2);
                               return true;
                           });
    }

    HxlValue eval(const std::string& text)
    {
        HxlValue result;
        // EXPECT does not end the test: after a failed run the default value is still returned,
        // and the caller's own comparison then fails too.
        EXPECT_TRUE(hxl.run(text, result)) << text << "\n" << lastError();
        return result;
    }

    std::string lastError() const { return hxl.errors().empty() ? std::string() : hxl.errors().back(); }

    HxlInterpreter hxl;
    std::vector<std::vector<std::string>> notes;
};

TEST_F(HxlInterpreterTest, QuotedSemicolonsAndEscapesStayInOneStatement)
{
    eval("note \"a; b \\\"c\\\" \\\\ d\\n\" second; note third");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], (std::vector<std::string>{"a; b \"c\" \\ d\n", "second"}));
    EXPECT_EQ(notes[1], (std::vector<std::string>{"third"}));
}

TEST_F(HxlInterpreterTest, EscapedValueCannotStartASecondCommand)
{
    const std::string crafted = "x\"; note injected; note \"y";
    // The caller escapes quotes and backslashes: one command, one word.
    std::string escaped;
    for (char c : crafted) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    eval("note \"" + escaped + "\"");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::vector<std::string>{crafted});

    // Inserted as it stands, the value closes the string and runs more.
    notes.clear();
    // The text becomes note "x"; note injected; note "y", which is three statements, so the stored
    // words hold x, injected and y in that order.
    eval("note \"" + crafted + "\"");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1], std::vector<std::string>{"injected"});
}

TEST_F(HxlInterpreterTest, VariablesAndProceduresPersistBetweenTexts)
{
    eval("string $HelpCommand = \"launch -webPage \\\"x.html\\\"\"");
    EXPECT_EQ(eval("$HelpCommand").asString(), "launch -webPage \"x.html\"");
    // The inner parentheses matter: 2 + 1 is added as integers before being joined, giving me#3.
    // Without them the join would run left to right and give me#21.
    eval("global proc string greet(string $who, int $n) { return ($who + \"#\" + ($n + 1)); }");
    EXPECT_EQ(eval("greet(\"me\", 2)").asString(), "me#3");
    // Called like a command, the procedure gets bare words, and the word 4 is converted to the
    // declared int before 1 is added.
    EXPECT_EQ(eval("greet you 4").asString(), "you#5");
    EXPECT_EQ(eval("exists greet").asInt(), 1);
    EXPECT_EQ(eval("exists(\"nothingLikeThis\")").asInt(), 0);
    // Assigning to a new name declares it, whereas reading an unknown one is an error. The value
    // goes 5, 6, 16, and the C++ lookup takes the name without its dollar sign.
    eval("$counter = 5; $counter++; $counter += 10");
    EXPECT_EQ(hxl.variable("counter").asInt(), 16);
}

TEST_F(HxlInterpreterTest, SubstitutionArraysAndLoops)
{
    // The backquotes yield 42, and size counts its two characters, not the number itself.
    EXPECT_EQ(eval("size(`twice -n 21`)").asInt(), 2);
    eval("string $titles[] = { \"a\", \"bb\", \"ccc\" }; string $all = \"\";"
         "for ($t in $titles) { $all += $t; } int $i; for ($i = 0; $i < size($titles); $i++) { note $titles[$i]; }");
    EXPECT_EQ(hxl.variable("all").asString(), "abbccc");
    EXPECT_EQ(notes.size(), 3u);
    // Writing past the end grows the array: index 4 makes five elements, and the skipped indexes 2
    // and 3 are filled with 0.
    HxlValue array = eval("int $sel[] = {3, 1}; $sel[4] = 9; $sel");
    EXPECT_EQ(array.asIntArray(), (std::vector<int>{3, 1, 0, 0, 9}));
    EXPECT_EQ(eval("int $k = 0; while (1) { if (++$k >= 7) break; } $k").asInt(), 7);
}

TEST_F(HxlInterpreterTest, ExpressionTable)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The operators work from left to right on the types they meet: "n" + 1 is already a string,
    // so 2 is appended, while 1 + 2 is summed before "n" joins it. Two integers divide to an
    // integer, and a remainder takes the sign of its left side. Integer overflow wraps at 32 bits.
    // Positions in substring start at 1 and include both ends, so 2 to 3 of hello is el.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"7 / 2", "3"},
        {"7 / 2.0", "3.5"},
        {"-7 % 3", "-1"},
        {"\"n\" + 1 + 2", "n12"},
        {"1 + 2 + \"n\"", "3n"},
        {"\"abc\" == \"abc\"", "1"},
        {"\"abc\" < \"abd\"", "1"},
        {"2 > 3 || 0.5", "1"},
        {"!(1 && 0)", "1"},
        {"1 ? \"yes\" : \"no\"", "yes"},
        {"2147483647 + 1", "-2147483648"},
        {"0.1 + 0.2", "0.30000000000000004"},
        {"1e-7 * 1", "1e-07"},
        {"size(\"four\")", "4"},
        {"toupper(\"z\") + substring(\"hello\", 2, 3)", "Zel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.text).asString(), c.expected) << c.text;
    }
}

TEST_F(HxlInterpreterTest, FlagsModesAndTypes)
{
    EXPECT_EQ(eval("twice -n 4").asInt(), 8);
    // A quoted "5" still counts as an integer because its text converts; abc in the failure table
    // does not.
    EXPECT_EQ(eval("twice -number \"5\" -l hello -f true").asInt(), 10);
    EXPECT_EQ(eval("twice -q -label").asString(), "queried label");
}

TEST_F(HxlInterpreterTest, StrictFailuresLeaveTheResultAndAreLogged)
{
    const char* failing[] = {
        "noSuchCommand 1",               // unknown command
        "twice -n 1 -bogus",             // unknown flag
        "twice -n",                      // missing argument
        "twice -n abc",                  // not an integer
        "twice -n 1 -n 2",               // repeated flag
        "note \"open",                   // unterminated string
        "$undeclared + 1",               // unknown variable
        "1 / 0",                         // division by zero
        "string $s = \"a\"; int $s = 1", // redeclared with another type
        "note a; noSuchCommand; note b", // stops at the failure
    };
    for (const char* text : failing) {
        // The log is cleared for each text, since the check below expects exactly one error from
        // each.
        hxl.clearErrors();
        // Starting from -1 shows that a failed run leaves the caller's value alone, instead of
        // resetting it or storing a partial answer.
        HxlValue result(-1);
        EXPECT_FALSE(hxl.run(text, result)) << text;
        EXPECT_EQ(result, HxlValue(-1)) << text;
        EXPECT_EQ(hxl.errors().size(), 1u) << text;
    }
    // The last text ran its first command only.
    ASSERT_FALSE(notes.empty());
    // If the run had gone on past the failure, the last stored word would be b.
    EXPECT_EQ(notes.back(), std::vector<std::string>{"a"});
    EXPECT_NE(lastError().find("noSuchCommand"), std::string::npos);
}

TEST_F(HxlInterpreterTest, EveryTextIsRecordedWithItsFlags)
{
    HxlValue result;
    // The two booleans are display and undo, in that order. They are stored with the text, and a
    // failing text gets a record as well.
    hxl.run("note one", result, true, false);
    hxl.run("noSuchCommand", result, false, true);
    ASSERT_EQ(hxl.records().size(), 2u);
    EXPECT_EQ(hxl.records()[0].text, "note one");
    EXPECT_TRUE(hxl.records()[0].display);
    EXPECT_FALSE(hxl.records()[0].undo);
    EXPECT_TRUE(hxl.records()[0].succeeded);
    EXPECT_TRUE(hxl.records()[1].undo);
    EXPECT_FALSE(hxl.records()[1].succeeded);
}

TEST_F(HxlInterpreterTest, RunawayScriptsAreStopped)
{
    HxlValue result;
    hxl.setStepLimit(100000);
    EXPECT_FALSE(hxl.run("while (1) { }", result));
    EXPECT_FALSE(hxl.run("global proc forever() { forever(); } forever()", result));
    // Five thousand nested parentheses test the depth the parser accepts; there is no loop here
    // for a step count to catch.
    EXPECT_FALSE(hxl.run(std::string(5000, '(') + "1" + std::string(5000, ')'), result));
    // The string doubles on each pass, so 30 passes would make it two gigabytes, long before
    // 100000 steps are used. Its length has to be bounded separately.
    EXPECT_FALSE(hxl.run("string $s = \"ab\"; while (1) { $s = $s + $s; }", result));
    // Since writing past the end fills the gap, this single assignment would need two billion
    // elements.
    EXPECT_FALSE(hxl.run("int $a[]; $a[2000000000] = 1", result));
    EXPECT_EQ(hxl.errors().size(), 5u);
}

TEST_F(HxlInterpreterTest, DeferredScriptsRunAfterTheOutermostText)
{
    eval("evalDeferred \"note later\"; note now");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], std::vector<std::string>{"now"});
    EXPECT_EQ(notes[1], std::vector<std::string>{"later"});
}

// A text that got through while a text it deferred failed is a failure of
// the run as a whole: the interpreter counts it for the caller to see.
TEST_F(HxlInterpreterTest, FailedTextsCountOutermostAndDeferredFailures)
{
    struct Case
    {
        const char* text;
        long stepLimit;
        bool ranOk;
        size_t failed;
        const char* error;
    };
    // ranOk is the answer for the outermost text alone, so it can be true while failed is 1: a
    // deferred text fails after the outer one has succeeded.
    const Case cases[] = {
        {"note fine; evalDeferred \"note later\"", HxlInterpreter::kDefaultStepLimit, true, 0, ""},
        {"noSuchCommand", HxlInterpreter::kDefaultStepLimit, false, 1, "noSuchCommand"},
        // The evaluated text fails the text around it: one failure.
        {"eval \"noSuchCommand\"", HxlInterpreter::kDefaultStepLimit, false, 1, "evaluated script failed"},
        {"evalDeferred \"noSuchCommand\"; note queued", HxlInterpreter::kDefaultStepLimit, true, 1, "noSuchCommand"},
        // Queueing itself forever: the queue is cut and what waited is lost.
        {"global proc again() { evalDeferred \"again()\"; } again()", HxlInterpreter::kDefaultStepLimit, true, 1,
         "waiting scripts were dropped"},
        // Queueing itself with work to do: the shared steps run out.
        {"global proc spin() { int $i; for ($i = 0; $i < 1000; $i++) { } evalDeferred \"spin()\"; } spin()", 100000,
         true, 1, "ran too long"},
    };
    for (const Case& c : cases) {
        // The interpreter is shared by all rows, so the limit is set again each time; otherwise
        // one row's limit would carry into the next.
        hxl.setStepLimit(c.stepLimit);
        hxl.clearErrors();
        // The failure count keeps running and is not reset with the error log, so each row
        // compares the difference.
        size_t before = hxl.failedTexts();
        EXPECT_EQ(c.ranOk, hxl.run(c.text)) << c.text;
        EXPECT_EQ(c.failed, hxl.failedTexts() - before) << c.text;
        std::string errors;
        for (const std::string& e : hxl.errors()) {
            errors += e + "\n";
        }
        EXPECT_NE(std::string::npos, errors.find(c.error)) << c.text << ": " << errors;
    }
}

} // namespace
