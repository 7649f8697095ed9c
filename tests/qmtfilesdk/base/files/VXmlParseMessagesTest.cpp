#include "base/files/VXmlParseMessages.h"

#include "../../../common/StandardErrorCapture.h"

#include "base/files/VQmtLocalization.h"
#include "base/files/XmlHelper.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// A document that declares Shift_JIS and holds bytes that do not convert
// from it.
const std::string kBadShiftJis =
    std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a b=\"") + "\x82\xa0\xff\xfe\x80\xa0" + "\"/>\n";

using qmttest::StandardErrorOf;

} // namespace

// The parser's messages for bytes that do not convert are kept for the
// caller, not printed; the handler before is put back.
TEST(VXmlParseMessages, KeepsTheEncodingErrorsTheParserWouldPrint)
{
    const xmlGenericErrorFunc before = xmlGenericError;
    std::string first;
    const std::string printed = StandardErrorOf([&] {
        const VXmlParseMessages messages;
        xmlDoc* document = xmlReadMemory(kBadShiftJis.data(), static_cast<int>(kBadShiftJis.size()), nullptr, nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document != nullptr)
            xmlFreeDoc(document);
        first = messages.First();
    });
    EXPECT_EQ(printed, "");
    EXPECT_NE(first.find("input conversion failed"), std::string::npos) << first;
    EXPECT_EQ(xmlGenericError, before);
}

// The readers that parse XML through the base layer print nothing for such
// a document.
TEST(VXmlParseMessages, TheXmlReadersPrintNothingForBytesThatDoNotConvert)
{
    const struct
    {
        const char* reader;
        std::function<void()> read;
    } cases[] = {
        {"a buffer's root",
         [] {
             XmlHelper::freeXmlDoc(XmlHelper::getBufferRootNode(kBadShiftJis.data(), kBadShiftJis.size(),
                                                                XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr));
         }},
        {"XLIFF",
         [] {
             VQmtLocalization table("xx");
             LoadXLIFFText(&table, kBadShiftJis.data(), kBadShiftJis.size());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_EQ(StandardErrorOf(c.read), "");
    }
}
