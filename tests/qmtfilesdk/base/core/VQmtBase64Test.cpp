/*
 * Checks the Base64 encoder and decoder against known texts, refused input and each other. Both
 * return the number of characters or bytes produced, 0 for nothing to do and -1 for an error, and
 * both want an output capacity worked out from the input length. The raw buffer calls are tested
 * first and the VString form of the encoder last.
 */
#include "base/core/VQmtBase64Decoder.h"
#include "base/core/VQmtBase64Encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer of 2n+8 characters stays above the (4n+8)/3 the encoder asks for: 3 bytes get 14
// where 6 are needed. A negative result fails the running test and yields an empty string, so it
// never becomes a huge length.
std::string EncodeText(const std::string& bytes)
{
    std::vector<char> out(bytes.size() * 2 + 8, '#');
    const int n = VQmtBase64Encoder::Encode(bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                            static_cast<int>(out.size()));
    EXPECT_GE(n, 0);
    return std::string(out.data(), n < 0 ? 0 : static_cast<size_t>(n));
}

} // namespace

TEST(VQmtBase64, EncodesKnownVectors)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The cases cover one, two and no pad characters and both symbols of the alphabet. The bytes
    // FB EF split into the six-bit values 62, 62 and 60, which gives "++8" and one pad.
    const Case cases[] = {
        {"a", "YQ=="},          {"ab", "YWI="},           {"abc", "YWJj"},      {"abcd", "YWJjZA=="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}, {"\xfb\xef", "++8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeText(c.in), c.out) << c.in;
    }
}

TEST(VQmtBase64, EncoderRejectsBadArgumentsAndSmallBuffers)
{
    char out[64];
    // A length of zero or less answers 0 even with a null input; null counts as an error only when
    // there are bytes to read, as in the -1 case with length 3.
    EXPECT_EQ(VQmtBase64Encoder::Encode(nullptr, 0, out, sizeof out), 0);
    EXPECT_EQ(VQmtBase64Encoder::Encode("abc", -2, out, sizeof out), 0);
    EXPECT_EQ(VQmtBase64Encoder::Encode(nullptr, 3, out, sizeof out), -1);
    EXPECT_EQ(VQmtBase64Encoder::Encode("abc", 3, nullptr, 10), -1);
    // Four characters would fit, but the capacity rule asks for (4*3+8)/3 = 6.
    EXPECT_EQ(VQmtBase64Encoder::Encode("abc", 3, out, 5), -1);
    EXPECT_EQ(VQmtBase64Encoder::Encode("abc", 3, out, 6), 4);
    // For one byte the rule asks for (4*1+8)/3 = 4.
    EXPECT_EQ(VQmtBase64Encoder::Encode("a", 1, out, 3), -1);
}

TEST(VQmtBase64, EncoderNeverWritesPastTheEncodedLength)
{
    // Lengths 1 to 10 pass through all three remainders of a division by 3, and so through each
    // padding form.
    for (int n = 1; n <= 10; ++n) {
        std::vector<unsigned char> in(static_cast<size_t>(n), 0x5A);
        std::vector<char> out(64, '#');
        const int written = VQmtBase64Encoder::Encode(in.data(), n, out.data(), static_cast<int>(out.size()));
        EXPECT_EQ(written, VQmtBase64Encoder::EncodedLength(n));
        // The filler is outside the alphabet, so one character too many, or a closing zero, would
        // show here.
        EXPECT_EQ(out[static_cast<size_t>(written)], '#');
    }
    // Four thirds of the largest int no longer fits an int, so the length is reported as -1.
    EXPECT_EQ(VQmtBase64Encoder::EncodedLength(0x7fffffff), -1);
}

TEST(VQmtBase64, DecodesAndValidates)
{
    unsigned char out[16];
    memset(out, 0, sizeof out);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWI=", out, sizeof out), 2);
    EXPECT_EQ(memcmp(out, "ab", 2), 0);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWJj", out, sizeof out), 3);
    EXPECT_EQ(memcmp(out, "abc", 3), 0);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YQ==", out, sizeof out), 1);
    EXPECT_EQ(out[0], 'a');

    EXPECT_EQ(VQmtBase64Decoder::Decode("", out, sizeof out), 0);
    EXPECT_EQ(VQmtBase64Decoder::Decode(static_cast<const char*>(nullptr), out, sizeof out), 0);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWI", out, sizeof out), -1);  // not a multiple of 4
    EXPECT_EQ(VQmtBase64Decoder::Decode("YW*=", out, sizeof out), -1); // outside the alphabet
    EXPECT_EQ(VQmtBase64Decoder::Decode("YW\n=", out, sizeof out), -1);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWJj", out, 2), -1); // capacity below 3/4 of length
    // Capacity is judged by the text length, not by the decoded size: 4 characters ask for 3 bytes
    // although the pad leaves only 2.
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWI=", out, 3), 2);
    EXPECT_EQ(VQmtBase64Decoder::Decode("YWJj", 4, nullptr, 16), -1);
}

TEST(VQmtBase64, DecodingStopsAtFirstPad)
{
    unsigned char out[16];
    // Eight characters pass the multiple-of-4 check, but the group after the pad is dropped
    // without an error.
    EXPECT_EQ(VQmtBase64Decoder::Decode("YQ==YWJj", out, sizeof out), 1);
    EXPECT_EQ(out[0], 'a');
}

TEST(VQmtBase64, RoundTripsEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    // The step of 37 leaves remainder 1 when divided by 3, so successive lengths 0, 37, 74 and so
    // on go through all padding forms.
    for (size_t len = 0; len <= bytes.size(); len += 37) {
        const std::string part = bytes.substr(0, len);
        const std::string text = EncodeText(part);
        // The extra byte keeps the buffer from being empty when the text is.
        std::vector<unsigned char> out(text.size() + 1);
        const int n = VQmtBase64Decoder::Decode(text.c_str(), out.data(), static_cast<int>(out.size()));
        ASSERT_EQ(n, static_cast<int>(len));
        EXPECT_EQ(memcmp(out.data(), part.data(), len), 0);
    }
}

#include "base/core/VString.h"

TEST(VQmtBase64, EncodesIntoExactString)
{
    // The old content shows that the result replaces the text instead of being appended. Zero
    // length and failure empty it too.
    VString text("stale");
    EXPECT_EQ(VQmtBase64Encoder::Encode("ab", 2, text), 4);
    EXPECT_STREQ(text, "YWI=");
    EXPECT_EQ(text.GetLen(), 4u);

    EXPECT_EQ(VQmtBase64Encoder::Encode("abc", 0, text), 0);
    EXPECT_STREQ(text, "");
    text = "stale";
    EXPECT_EQ(VQmtBase64Encoder::Encode(nullptr, 3, text), -1);
    EXPECT_STREQ(text, "");

    EXPECT_STREQ(VQmtBase64Encoder::GetBaseChars(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}
