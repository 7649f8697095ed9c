/*
 * Builds, copies and compares error values whose optional message is a heap-allocated IString
 * owned by the Error. The constructors that take a format send it through setMsg, which frees the
 * former message and lets NewMessage format a new one. Copying clones the message, so each copy
 * frees its own.
 */
#include "otUtilError.h"

#include <utility>

namespace otUtil {
Error::Error(int code, const char* fmt, ...) : fCode(code)
{
    va_list args;
    va_start(args, fmt);
    setMsg(fmt, args);
    va_end(args);
}

Error::Error(int code, const wchar_t* fmt, ...) : fCode(code)
{
    va_list args;
    va_start(args, fmt);
    setMsg(fmt, args);
    va_end(args);
}

Error::Error(int code, const char* fmt, va_list args) : fCode(code)
{
    setMsg(fmt, args);
}

Error::Error(int code, const wchar_t* fmt, va_list args) : fCode(code)
{
    setMsg(fmt, args);
}

Error::Error(const Error& other)
    : fCode(other.fCode), fMessage(other.fMessage ? new otString::IString(*other.fMessage) : nullptr)
{
}

Error& Error::operator=(const Error& other)
{
    // The clone is made before anything changes, so self-assignment works and a failed allocation
    // leaves this error as it was; the old message goes with copy.
    Error copy(other);
    swap(copy);
    return *this;
}

Error::~Error()
{
    delete fMessage;
}

void Error::swap(Error& other)
{
    std::swap(fCode, other.fCode);
    std::swap(fMessage, other.fMessage);
}

otString::CString Error::message() const
{
    return fMessage ? otString::CString(fMessage->asMultibyte(otString::kMultibyte)) : otString::CString();
}

namespace {
template <class C>
otString::IString* NewMessage(const C* fmt, va_list args)
{
    if (!fmt || !*fmt)
        return nullptr;
    otString::IString* message = new otString::IString;
    message->vformat(fmt, args);
    return message;
}
} // namespace

void Error::setMsg(const char* fmt, va_list args)
{
    delete fMessage;
    fMessage = NewMessage(fmt, args);
}

void Error::setMsg(const wchar_t* fmt, va_list args)
{
    delete fMessage;
    fMessage = NewMessage(fmt, args);
}

bool Error::operator==(const Error& other) const
{
    if (fCode != other.fCode)
        return false;
    // No message matches only no message; one that formatted to empty text is still a message.
    if (!fMessage || !other.fMessage)
        return !fMessage && !other.fMessage;
    return otString::equal(*fMessage, *other.fMessage);
}
} // namespace otUtil
