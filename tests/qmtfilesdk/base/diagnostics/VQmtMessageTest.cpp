/*
 * Pins down how messages keep named values and convert them on reading, how their class text is
 * matched, and how an emitter hands messages to listeners. Values go in through Add and come back
 * through typed Get calls, while Serialize and Unserialize show the base64 form directly. The
 * emitter test combines a listener that records what it receives with a message that counts its
 * own destruction, which shows both the delivery and the end of ownership.
 */
#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"

#include "DiagnosticsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class RecordingListener : public VQmtMessageListener
{
public:
    // The text is copied out during the call because the emitter deletes the message before
    // LogMessage returns. Afterwards the stored pointers may be compared with null but not
    // followed. A null message is recorded without a text.
    void ReceiveLogMessage(VQmtMessage* message) override
    {
        received.push_back(message);
        if (message != nullptr) {
            VString text;
            message->Get(VString("text"), text);
            texts.push_back(static_cast<const char*>(text));
        }
    }
    std::vector<VQmtMessage*> received;
    std::vector<std::string> texts;
};

// Counts destructions, to see who deletes messages.
class CountedMessage : public VQmtMessage
{
public:
    explicit CountedMessage(int* destroyed) : VQmtMessage("Test"), mDestroyed(destroyed) {}
    // The counter lives outside the message, so it can still be read after the deletion; it must
    // outlive the message.
    ~CountedMessage() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

} // namespace

TEST(VQmtMessage, ValuesKeepTheFirstAddAndConvertAsText)
{
    VQmtMessage message;
    message.Add("n", 1)
        .Add("n", 2)
        .Add("d", 2.5)
        .Add("flag", true)
        .Add("caps", "True")
        .Add("empty", "")
        .Add("null", static_cast<const char*>(nullptr));

    VString text;
    ASSERT_TRUE(message.Get(VString("n"), text));
    EXPECT_STREQ(text, "1");
    ASSERT_TRUE(message.Get(VString("d"), text));
    EXPECT_STREQ(text, "2.500000");

    int i = -1;
    double d = 0;
    bool b = false;
    // The number was stored as the text "2.500000"; read as an int it loses its fraction and gives
    // 2.
    EXPECT_TRUE(message.Get(VString("d"), i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(message.Get(VString("d"), d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_TRUE(message.Get(VString("flag"), b));
    EXPECT_TRUE(b);
    // b is still true from the read before, so false here shows that Get wrote it: "True" is found
    // but does not count as true.
    EXPECT_TRUE(message.Get(VString("caps"), b));
    EXPECT_FALSE(b);

    text = "untouched";
    EXPECT_TRUE(message.Get(VString("empty"), text));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(message.Get(VString("null"), text));
    EXPECT_STREQ(text, "");

    // Preset values reveal any write: a name that is not found must return false and leave the
    // output as it was.
    text = "untouched";
    i = 7;
    EXPECT_FALSE(message.Get(VString("absent"), text));
    EXPECT_FALSE(message.Get(VString("absent"), i));
    EXPECT_FALSE(message.Get(VString("N"), i)); // names are case-sensitive
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(i, 7);
}

TEST(VQmtMessage, StoresBase64OfTextAndZeroByte)
{
    VQmtMessage message;
    message.Add("t", "ab");
    // "ab" and its zero byte: 61 62 00.
    EXPECT_STREQ(message.Serialize(VString("ab")), "YWIA");
    EXPECT_STREQ(message.Serialize(VString("")), "AA==");
}

TEST(VQmtMessage, RawBytesRoundTrip)
{
    // Zero bytes at the start and in the middle show that the length, not a terminator, decides
    // how much is stored.
    const unsigned char bytes[] = {0x00, 0xff, 0x10, 0x00, 0x7f};
    VQmtMessage message;
    message.Add("blob", bytes, sizeof bytes);

    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(message.Get(VString("blob"), data, size));
    ASSERT_EQ(size, 5);
    EXPECT_EQ(memcmp(data, bytes, sizeof bytes), 0);
    VQmtMessage::FreeBuffer(data);

    // Read as text, the bytes stop at the first zero.
    VString text("x");
    EXPECT_TRUE(message.Get(VString("blob"), text));
    EXPECT_EQ(text.GetLen(), 0u);

    // The address of size serves as a recognisable non-null value, so a failed Get that cleared
    // the pointer would be noticed.
    void* untouched = &size;
    EXPECT_FALSE(message.Get(VString("none"), untouched, size));
    EXPECT_EQ(untouched, static_cast<void*>(&size));
}

TEST(VQmtMessage, RawSerializeFormsPairWithUnserialize)
{
    VQmtMessage message;
    int i = 0;
    double d = 0;
    bool b = false;
    message.Unserialize(message.Serialize(-123456), i);
    message.Unserialize(message.Serialize(-0.125), d);
    message.Unserialize(message.Serialize(true), b);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(d, -0.125);
    EXPECT_TRUE(b);
    // The int is stored as four little-endian bytes, 01 00 00 00, which base64 writes as six
    // characters and two padding signs.
    EXPECT_STREQ(message.Serialize(1), "AQAAAA==");

    // Fewer decoded bytes than the width: the rest reads as zero.
    message.Unserialize(message.Serialize(true), i);
    // i held -123456 before, so exactly 1 proves that the upper bytes were cleared and not left
    // over.
    EXPECT_EQ(i, 1);
    // Text that is not base64 decodes to nothing.
    message.Unserialize("*bad", d);
    EXPECT_EQ(d, 0.0);
}

TEST(VQmtMessage, IsClassMatchesWholeTextOrParts)
{
    VQmtMessage warning("VQmtLogMsg:Warning");
    EXPECT_TRUE(warning.IsClass("VQmtLogMsg"));
    EXPECT_TRUE(warning.IsClass("Warning"));
    EXPECT_TRUE(warning.IsClass("VQmtLogMsg:Warning"));
    // Parts between colons are compared whole, so a piece of "VQmtLogMsg" does not match.
    EXPECT_FALSE(warning.IsClass("Log"));
    EXPECT_FALSE(warning.IsClass(""));

    // Leading, doubled and trailing colons do not hide the names between them, but "A:" is neither
    // a part nor the whole text.
    VQmtMessage odd("::A::B:");
    EXPECT_TRUE(odd.IsClass("A"));
    EXPECT_TRUE(odd.IsClass("B"));
    EXPECT_FALSE(odd.IsClass("A:"));

    VQmtMessage none;
    EXPECT_TRUE(none.IsClass(""));
    EXPECT_TRUE(none.IsClass(nullptr));
    EXPECT_FALSE(none.IsClass("VQmtMessage"));
    EXPECT_STREQ(none.GetClassName(), "VQmtMessage");
}

TEST(VQmtMessageEmitter, DispatchesInOrderAndTakesMessagesOver)
{
    VQmtMessageEmitter emitter;
    RecordingListener first, second;
    emitter.AddListener(first);
    emitter.AddListener(second);
    // One listener may be registered more than once and then holds several places, here 0 and 2.
    emitter.AddListener(first);
    EXPECT_EQ(emitter.GetListenerCount(), 3);
    EXPECT_EQ(emitter.GetListener(1), &second);
    EXPECT_EQ(emitter.GetListener(3), nullptr);
    EXPECT_EQ(emitter.GetListener(-1), nullptr);

    emitter.RemoveListener(first); // the first occurrence only
    EXPECT_EQ(emitter.GetListenerCount(), 2);
    EXPECT_EQ(emitter.GetListener(0), &second);

    int destroyed = 0;
    // The message must come from new, since LogMessage takes it over and deletes it once, however
    // many listeners there are.
    CountedMessage* message = new CountedMessage(&destroyed);
    message->Add("text", "hello");
    emitter.LogMessage(message);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(first.texts, std::vector<std::string>{"hello"});
    EXPECT_EQ(second.texts, std::vector<std::string>{"hello"});

    emitter.LogMessage(nullptr);
    ASSERT_EQ(first.received.size(), 2u);
    EXPECT_EQ(first.received[1], nullptr);

    RecordingListener stranger;
    emitter.RemoveListener(stranger);
    EXPECT_EQ(emitter.GetListenerCount(), 2);
}

TEST(VQmtMessageListener, TimeStampHasFixedShape)
{
    // Nineteen characters and the terminating zero fill the 20 bytes exactly; the 10-byte buffer
    // below is too short and gets an empty text instead of a cut one.
    char stamp[20];
    EXPECT_EQ(VQmtMessageListener::GetTimeStamp(stamp, sizeof stamp), stamp);
    EXPECT_TRUE(IsTimeStampText(stamp)) << stamp;
    char small[10] = "unchanged";
    VQmtMessageListener::GetTimeStamp(small, sizeof small);
    EXPECT_STREQ(small, "");
}
