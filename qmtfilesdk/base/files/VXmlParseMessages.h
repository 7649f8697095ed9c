#pragma once

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>
#include <string>

// libxml2 reports some faults of a parse (bytes that do not convert from
// the encoding a document declares: "encoding error", "I/O error : encoder
// error") through its generic handler, which prints them on the standard
// error whatever the parse options say. While an object of this class
// lives, the calling thread's generic handler keeps them instead, for the
// caller to give with its own reason; the handler before it is put back
// when it goes. Every parse of an XML document by the library runs under
// one. Header only: the layers below the library's base use it too.
class VXmlParseMessages
{
public:
    VXmlParseMessages();
    ~VXmlParseMessages();
    VXmlParseMessages(const VXmlParseMessages&) = delete;
    VXmlParseMessages& operator=(const VXmlParseMessages&) = delete;

    // The first message kept, on one line without its line end and without
    // libxml2's own prefix spacing; empty when none came.
    const std::string& First() const { return mFirst; }
    // ": " and First(), or empty when no message came: for the end of a
    // reason.
    std::string Detail() const { return mFirst.empty() ? std::string() : ": " + mFirst; }

private:
    static void Keep(void* self, const char* format, ...);

    xmlGenericErrorFunc mHandler;
    void* mContext;
    // The text of the message being made: libxml2 gives one message in
    // several calls.
    std::string mPending;
    std::string mFirst;
};

inline VXmlParseMessages::VXmlParseMessages() : mHandler(xmlGenericError), mContext(xmlGenericErrorContext)
{
    xmlSetGenericErrorFunc(this, &VXmlParseMessages::Keep);
}

inline VXmlParseMessages::~VXmlParseMessages()
{
    xmlSetGenericErrorFunc(mContext, mHandler);
}

inline void VXmlParseMessages::Keep(void* self, const char* format, ...)
{
    VXmlParseMessages* messages = static_cast<VXmlParseMessages*>(self);
    if (messages == nullptr || !messages->mFirst.empty() || format == nullptr)
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length <= 0)
        return;
    // At most a line of a few hundred bytes: the rest of a long message
    // (the bytes that did not convert, quoted) says no more.
    if (messages->mPending.size() < 400)
        messages->mPending += text;
    const size_t end = messages->mPending.find('\n');
    if (end == std::string::npos)
        return;
    std::string line = messages->mPending.substr(0, end);
    messages->mPending.clear();
    // "encoding error : input conversion failed ..." reads as one phrase.
    for (size_t at; (at = line.find(" : ")) != std::string::npos;)
        line.replace(at, 3, ": ");
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    messages->mFirst = line;
}
