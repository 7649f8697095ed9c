/*
 * Exercises the small helpers of the utility class: text replacement and matching, an unsigned
 * compare function, curve colours, access to attributes and nodes by name, and message output. The
 * text and colour tests run without the plugin fixture, while those that touch host nodes,
 * settings or dialogs use it. The logging test changes state shared beyond itself, the logger and
 * a UI setting, and puts both back at its end.
 */
#include "../PluginTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdint>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

TEST(UtilityText, ReservedCameraNamesMatchWholeAndCaseSensitive)
{
    for (const char* name : {"persp", "top", "front", "side", "perspShape", "topShape", "frontShape", "sideShape",
                             "Producer Perspective", "Producer Top", "Producer Front", "Producer Right"})
        EXPECT_TRUE(QmtHoxaUtility::IsCameraNameReserved(name)) << name;
    // Near misses: wrong case, an added digit, a trailing space and a side that is not on the
    // list. A prefix or case-blind comparison would accept some of them.
    for (const char* name : {"Persp", "persp1", "Producer Left", "producer right", "", "top "})
        EXPECT_FALSE(QmtHoxaUtility::IsCameraNameReserved(name)) << name;
    // Null is a permitted argument and counts as not reserved.
    EXPECT_FALSE(QmtHoxaUtility::IsCameraNameReserved(nullptr));
}

TEST(UtilityText, ReplacementsAndReadableNames)
{
    // Matches are replaced one by one, so two spaces in a row become two underscores.
    EXPECT_STREQ(QmtHoxaUtility::Replace("left arm  bone", " ", "_"), "left_arm__bone");
    EXPECT_STREQ(QmtHoxaUtility::Replace("plain", " ", "_"), "plain");
    // The text put in is not searched again: no endless growth.
    EXPECT_STREQ(QmtHoxaUtility::Replace("a.b", ".", ".."), "a..b");
    // An empty search text matches nothing and returns the input as it is.
    EXPECT_STREQ(QmtHoxaUtility::Replace("abc", "", "x"), "abc");
    VString text("x|y|z");
    // This overload changes the string in place. The replacement contains the searched text, so
    // the search has to go on behind what was inserted.
    QmtHoxaUtility::Replace(text, "|", "||");
    EXPECT_STREQ(text.Buffer(), "x||y||z");

    EXPECT_STREQ(QmtHoxaUtility::MakeItReadable(VString("|group|arm")).Buffer(), " / group / arm");

    struct Case
    {
        const char* text;
        bool found;
        const char* left;
    };
    // On success the string keeps the opening token but loses the closing one and what follows:
    // "x[y]z" becomes "[y". A missing closing token still counts as found and keeps the rest.
    // Without an opening token the string stays unchanged.
    const Case cases[] = {
        {"x[y]z", true, "[y"}, {"x[y", true, "[y"}, {"[]", true, "["}, {"xyz", false, "xyz"}, {"", false, ""},
    };
    for (const Case& c : cases) {
        VString value(c.text);
        EXPECT_EQ(QmtHoxaUtility::GetStringBetweenToken(value, '[', ']'), c.found) << c.text;
        EXPECT_STREQ(value.Buffer(), c.left) << c.text;
    }

    // The large value would be negative as a signed number, and 3 - 0xfffffff0 wraps to 19, so
    // neither a signed compare nor the sign of a difference gives the right order.
    const std::uint32_t small = 3, large = 0xfffffff0u;
    EXPECT_EQ(ArrayTemplateCompareFctU32(&small, &large), -1);
    EXPECT_EQ(ArrayTemplateCompareFctU32(&large, &small), 1);
    EXPECT_EQ(ArrayTemplateCompareFctU32(&large, &large), 0);
}

TEST(UtilityCurves, PaletteWrapsAroundTwentyColours)
{
    VFCurve curve;
    // 23 wraps to palette entry 3, while 14 below lies within the twenty entries and is used
    // directly.
    QmtHoxaUtility::SetShapeCurveColor(&curve, 23);
    EXPECT_EQ(curve.GetColor()[0], 1.0f);
    EXPECT_EQ(curve.GetColor()[1], 1.0f);
    EXPECT_EQ(curve.GetColor()[2], 0.0f);
    QmtHoxaUtility::SetShapeCurveColor(&curve, 14);
    EXPECT_EQ(curve.GetColor()[0], 0.65f);
    EXPECT_EQ(curve.GetColor()[1], 0.49f);
    EXPECT_EQ(curve.GetColor()[2], 0.31f);
}

TEST_F(PluginTest, DoubleAttributesAndNodesByName)
{
    HoxaTestHost::createNode("transform", "arm");
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("arm"), path);
    EXPECT_TRUE(QmtHoxaUtility::SetHoxaDoublePlugValue(path, "translateY", 2.5));
    EXPECT_EQ(QmtHoxaUtility::GetHoxaDoublePlugValue(path, "translateY"), 2.5);
    // An unknown attribute and an empty path are both reported through the return value.
    EXPECT_FALSE(QmtHoxaUtility::SetHoxaDoublePlugValue(path, "noSuchAttr", 1.0));
    EXPECT_FALSE(QmtHoxaUtility::SetHoxaDoublePlugValue(HDagPath(), "translateY", 1.0));

    EXPECT_EQ(QmtHoxaUtility::GetNodeNamed("arm"), HoxaTestHost::node("arm"));
    EXPECT_TRUE(QmtHoxaUtility::GetNodeNamed("nobody").isNull());
    EXPECT_TRUE(QmtHoxaUtility::GetNodeNamed(nullptr).isNull());
}

// Counts received messages without looking at them; the count alone tells whether a message
// reached the logger.
class CountingListener : public VQmtMessageListener
{
public:
    void ReceiveLogMessage(VQmtMessage*) override { ++mCount; }
    int mCount = 0;
};

TEST_F(PluginTest, LogMessageShowsADialogOnlyInUiModeAndLogsWhenALoggerIsSet)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(settings, nullptr);
    VQmtMessageEmitter emitter;
    CountingListener listener;
    emitter.AddListener(listener);

    // No logger: the dialog only.
    HoxaTestHost::queueDialogAnswer("Ok");
    QmtHoxaUtility::LogMessage(VString("Title"), VString("Something happened"));
    EXPECT_EQ(HoxaTestHost::dialogQuestions().size(), 1u);

    QmtHoxaUtility::SetLogger(QmtHoxaSdkManager::HoxaSdkManagerPtr(), &emitter);
    settings->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false);
    // UI mode is off now, so the dialog count stays at 1 from the first message. The listener also
    // stands at 1, since that first message was sent before the logger was set.
    QmtHoxaUtility::LogMessage(VString("Title"), VString("Quietly"));
    EXPECT_EQ(HoxaTestHost::dialogQuestions().size(), 1u);
    EXPECT_EQ(listener.mCount, 1);
    // The emitter is local to this test, so a logger left set would point to a destroyed object.
    // The UI setting belongs to the shared settings and is turned on again for whoever uses them
    // next.
    QmtHoxaUtility::SetLogger(nullptr, nullptr);
    settings->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", true);
}

} // namespace
