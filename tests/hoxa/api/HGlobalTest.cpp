/*
 * Runs command texts through HGlobal::executeCommand and checks what comes back, with the help of
 * two commands that a plugin object registers for each test. One command echoes its arguments as a
 * result of a chosen type, so it serves for each conversion; the other moves a static counter,
 * which makes undo and redo visible from outside. The fixture registers both after the host is set
 * up and deregisters them before it is torn down. Some tests also look past the returned value
 * into the host: its record of executed texts, its error messages, its selection and its undo
 * depth.
 */
#include "HostTestFixture.h"

#include "api/HArgList.h"
#include "api/HFnPlugin.h"
#include "api/HGlobal.h"
#include "api/HPxCommand.h"
#include "api/HSelectionList.h"
#include "host/HostPluginObject.h"

using hoxa::HoxaTestHost;

namespace {

// Answers by its first argument: "int", "double", "text", "texts", "ints",
// "doubles", "none", "fail"; the other arguments are the values.
class ResultCommand : public HPxCommand
{
public:
    HStatus doIt(const HArgList& args) override
    {
        // Argument 0 is the first word after the command name: "result int 42" gives "int" here
        // and 42 at index 1.
        std::string kind = args.asString(0).str();
        if (kind == "int") {
            setResult(args.asInt(1));
        } else if (kind == "double") {
            setResult(args.asDouble(1));
        } else if (kind == "text") {
            setResult(args.asString(1));
        } else if (kind == "texts" || kind == "ints" || kind == "doubles") {
            HStringArray texts;
            HIntArray ints;
            HDoubleArray doubles;
            // Starts at 1 to leave out the kind. Each value is read in all three forms before the
            // kind picks one array, so "texts x y z" also asks for "x" as a number and drops the
            // answer.
            for (unsigned int i = 1; i < args.length(); ++i) {
                texts.append(args.asString(i));
                ints.append(args.asInt(i));
                doubles.append(args.asDouble(i));
            }
            if (kind == "texts") {
                setResult(texts);
            } else if (kind == "ints") {
                setResult(ints);
            } else {
                setResult(doubles);
            }
        } else if (kind == "fail") {
            // The result is set before the failure so that a caller that still holds its old value
            // proves the 99 was not handed over.
            setResult(99);
            displayError("asked to fail");
            return HStatus::kFailure;
        }
        // A kind without a branch, such as "none", arrives here and succeeds with no result set.
        return HStatus::kSuccess;
    }
    static void* creator() { return new ResultCommand; }
};

// Counts up on doIt and redo, down on undo.
class CounterCommand : public HPxCommand
{
public:
    // Shares the body of redoIt, so a first run and a redo both add exactly 1.
    HStatus doIt(const HArgList&) override { return redoIt(); }
    HStatus redoIt() override
    {
        ++sCount;
        return HStatus::kSuccess;
    }
    HStatus undoIt() override
    {
        --sCount;
        return HStatus::kSuccess;
    }
    // ResultCommand leaves this to the base class and is expected not to stay on the undo stack;
    // without this override the undo test would lose its entries.
    bool isUndoable() const override { return true; }
    static void* creator() { return new CounterCommand; }
    // Static because creator makes a new object on each call and the tests hold none of them. The
    // fixture does not reset it, so a test that reads it must set it to 0 first.
    static int sCount;
};

int CounterCommand::sCount = 0;

class HGlobalTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        mPlugin = HObject(std::make_shared<hoxa::HostPluginObject>("globaltest", ""));
        HFnPlugin(mPlugin).registerCommand("result", ResultCommand::creator);
        HFnPlugin(mPlugin).registerCommand("counter", CounterCommand::creator);
    }
    void TearDown() override
    {
        HFnPlugin(mPlugin).deregisterCommand("result");
        HFnPlugin(mPlugin).deregisterCommand("counter");
        HostTest::TearDown();
    }
    // Kept for the whole test, since TearDown deregisters through the same object that registered
    // the commands.
    HObject mPlugin;
};

} // namespace

TEST_F(HGlobalTest, ResultFormsConvertOrFailWithoutTouchingTheCaller)
{
    // Starting at -1 tells a value that was written from one that was left alone.
    int i = -1;
    EXPECT_EQ(HStatus::kSuccess, HGlobal::executeCommand("result int 42", i).statusCode());
    EXPECT_EQ(42, i);
    double d = 0;
    HGlobal::executeCommand("result double 2.5", d);
    EXPECT_DOUBLE_EQ(2.5, d);
    HString s;
    // The inner quotes keep "a b" one argument; without them asString(1) would give only "a".
    HGlobal::executeCommand("result text \"a b\"", s);
    EXPECT_STREQ("a b", s.asChar());
    HGlobal::executeCommand("result int 7", s);
    EXPECT_STREQ("7", s.asChar()) << "an int reads as text";
    HStringArray texts;
    HGlobal::executeCommand("result texts x y z", texts);
    ASSERT_EQ(3u, texts.length());
    EXPECT_STREQ("z", texts[2].asChar());
    HIntArray ints;
    HGlobal::executeCommand("result ints 1 2", ints);
    ASSERT_EQ(2u, ints.length());
    EXPECT_EQ(2, ints[1]);
    HDoubleArray doubles;
    HGlobal::executeCommand("result doubles 0.5", doubles);
    ASSERT_EQ(1u, doubles.length());

    // A failed command leaves the caller's value alone.
    i = -1;
    EXPECT_TRUE(HGlobal::executeCommand("result fail", i).error());
    EXPECT_EQ(-1, i);
    EXPECT_TRUE(HGlobal::executeCommand("noSuchCommand 1", i).error());
    EXPECT_EQ(-1, i);
    // So does a result that does not convert.
    EXPECT_TRUE(HGlobal::executeCommand("result text abc", i).error());
    EXPECT_EQ(-1, i);
    // Two texts have no single double to give, so the conversion fails although the command itself
    // succeeds.
    EXPECT_TRUE(HGlobal::executeCommand("result texts 1 2", d).error());
    HCommandResult r;
    // HCommandResult takes the result in whatever form it has; three doubles are reported as
    // kDoubleArray.
    HGlobal::executeCommand("result doubles 1 2 3", r);
    EXPECT_EQ(HCommandResult::kDoubleArray, r.resultType());
}

TEST_F(HGlobalTest, EveryTextIsRecordedWithItsFlags)
{
    HGlobal::executeCommand("result int 1");
    HGlobal::executeCommand("result int 2", true, true);
    HGlobal::executeCommand("unknown");
    const auto& scripts = HoxaTestHost::executedScripts();
    // The count is exact: the failed "unknown" is recorded too, and setting up the fixture must
    // leave no recorded text behind.
    ASSERT_EQ(3u, scripts.size());
    EXPECT_EQ("result int 1", scripts[0].text);
    EXPECT_FALSE(scripts[0].display);
    EXPECT_TRUE(scripts[1].display);
    EXPECT_TRUE(scripts[1].undo);
    EXPECT_TRUE(scripts[1].succeeded);
    EXPECT_FALSE(scripts[2].succeeded);
    auto errors = HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("unknown"));
}

TEST_F(HGlobalTest, CallsAndCommandsFailOnRequest)
{
    // With a count of 1 only the next run of the command fails: the first call below errors and
    // the second delivers 5.
    HoxaTestHost::failCall("result", 1);
    int i = 0;
    EXPECT_TRUE(HGlobal::executeCommand("result int 5", i).error());
    EXPECT_EQ(HStatus::kSuccess, HGlobal::executeCommand("result int 5", i).statusCode());
    EXPECT_EQ(5, i);
    // Without a count the failure lasts, so both calls fail and i keeps 5 until clearFailures is
    // called. The name here is that of the API call, not of a command.
    HoxaTestHost::failCall("HGlobal::executeCommand");
    EXPECT_TRUE(HGlobal::executeCommand("result int 6", i).error());
    EXPECT_TRUE(HGlobal::executeCommand("result int 6", i).error());
    EXPECT_EQ(5, i);
    HoxaTestHost::clearFailures();
    EXPECT_FALSE(HGlobal::executeCommand("result int 6", i).error());
}

TEST_F(HGlobalTest, StatementsSplitOutsideQuotes)
{
    HStringArray texts;
    // Two statements run, and the caller gets the result of the last one. The semicolon inside
    // "a;b" does not split, and an escaped quote does not end its text.
    ASSERT_EQ(HStatus::kSuccess,
              HGlobal::executeCommand("result int 1; result texts \"a;b\" \"say \\\"hi\\\"\"", texts).statusCode());
    ASSERT_EQ(2u, texts.length());
    EXPECT_STREQ("a;b", texts[0].asChar());
    EXPECT_STREQ("say \"hi\"", texts[1].asChar());
    EXPECT_TRUE(HGlobal::executeCommand("result text \"open").error());
}

TEST_F(HGlobalTest, ActiveSelectionAndUpAxis)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    // Selected against the order of creation, so finding b at index 0 shows that the list keeps
    // the order of selection.
    HoxaTestHost::select({"b", "a"});
    HSelectionList list;
    HGlobal::getActiveSelectionList(list);
    ASSERT_EQ(2u, list.length());
    HObject first;
    list.getDependNode(0, first);
    EXPECT_EQ(HoxaTestHost::node("b"), first);
    HGlobal::selectByName("a", HGlobal::kRemoveFromList);
    // The list still holds two items from before; a length of 1 shows that the call replaces the
    // contents rather than adding to them.
    HGlobal::getActiveSelectionList(list);
    EXPECT_EQ(1u, list.length());
    EXPECT_TRUE(HGlobal::selectByName("nothing*").error());

    EXPECT_TRUE(HGlobal::isYAxisUp());
    HGlobal::setZAxisUp();
    EXPECT_FALSE(HGlobal::isYAxisUp());
    EXPECT_TRUE(HGlobal::isZAxisUp());
}

TEST_F(HGlobalTest, UndoableCommandsStayOnTheUndoStack)
{
    auto& session = hoxa::HostSession::instance();
    CounterCommand::sCount = 0;
    // Each statement becomes an undo entry of its own: the depth is 2, and one undo takes the
    // count from 2 to 1, not to 0.
    HGlobal::executeCommand("counter; counter");
    EXPECT_EQ(2, CounterCommand::sCount);
    EXPECT_EQ(2u, session.undoDepth());
    EXPECT_TRUE(session.undo());
    EXPECT_EQ(1, CounterCommand::sCount);
    EXPECT_TRUE(session.redo());
    EXPECT_EQ(2, CounterCommand::sCount);
    HGlobal::executeCommand("result int 1");
    EXPECT_EQ(2u, session.undoDepth()) << "commands that cannot undo are not kept";
    EXPECT_FALSE(HFnPlugin(mPlugin).registerCommand("counter", CounterCommand::creator).statusCode() ==
                 HStatus::kSuccess)
        << "a name registers once";
    EXPECT_TRUE(HFnPlugin(mPlugin).deregisterCommand("neverRegistered").error());
}
