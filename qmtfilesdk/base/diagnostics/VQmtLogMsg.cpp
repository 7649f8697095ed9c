/*
 * Builds log messages as named values (raw text, id and, for some kinds, numbers) under a class
 * text such as "VQmtLogMsg:Error", and turns them back into display text. FormatMessage picks a
 * translation or the raw text, then fills its placeholders from the same message's values while a
 * bounded writer keeps within the buffer. Prefixes come from one table, shared by all messages and
 * keyed by the complete class text.
 */
#include "base/diagnostics/VQmtLogMsg.h"

#include "base/containers/VMap.h"
#include "base/core/VError.h"
#include "base/files/VQmtLocalization.h"

#include <cstring>

// Value names shared by the factories and FormatMessage. They work as placeholders too:
// "{VQmtLogMsgMessageCode}" in a plugin error's text shows its code.
const char* VQmtLogMsg::sRawMessageName = "VQmtLogMsgRawMessage";
const char* VQmtLogMsg::sIDName = "VQmtLogMsgID";
const char* VQmtLogMsg::sMessageCode = "VQmtLogMsgMessageCode";

// The part before ':' makes IsClass("VQmtLogMsg") true for every kind below, while the prefix
// table compares the whole text.
const char* VQmtLogMsg::sClassName = "VQmtLogMsg";
const char* VQmtLogMsg::sDebugClassName = "VQmtLogMsg:Debug";
const char* VQmtLogMsg::sInfoClassName = "VQmtLogMsg:Info";
const char* VQmtLogMsg::sWarningClassName = "VQmtLogMsg:Warning";
const char* VQmtLogMsg::sFatalClassName = "VQmtLogMsg:Fatal";
const char* VQmtLogMsg::sErrorClassName = "VQmtLogMsg:Error";
const char* VQmtLogMsg::sProgressClassName = "VQmtLogMsg:Progress";
const char* VQmtLogMsg::sBeginOperationClassName = "VQmtLogMsg:BeginOp";
const char* VQmtLogMsg::sEndOperationClassName = "VQmtLogMsg:EndOp";
const char* VQmtLogMsg::sJournalInformationClassName = "VQmtLogMsg:Journal";
const char* VQmtLogMsg::sQmtOOPCrashErrorClassName = "VQmtLogMsg:QmtOOPRendererCrash";
const char* VQmtLogMsg::sInsufficientDiskErrorClassName = "VQmtLogMsg:InsufficientDisk";
const char* VQmtLogMsg::sInsufficientMemoryErrorClassName = "VQmtLogMsg:InsufficientMemory";
const char* VQmtLogMsg::sInvalidImageFilesClassName = "VQmtLogMsg:InvalidImages";
const char* VQmtLogMsg::sPluginErrorClassName = "VQmtLogMsg:PluginError";

namespace {

typedef VMap<VString, VString, VQmtLessCompare<VString>> PrefixMap;

// The prefix table: empty until the first registration, destroyed at exit.
PrefixMap& LogPrefixes()
{
    // Being local to the function, the table is constructed on first use, so registrations made
    // during static initialisation elsewhere find it ready.
    static PrefixMap sLogPrefixes;
    return sLogPrefixes;
}

// Copies text into the buffer while capacity lasts.
class BoundedWriter
{
public:
    // Needs a size of at least 1: Put counts down to exactly 0, so a start at 0 would run past the
    // stop. FormatMessage rejects such sizes beforehand.
    BoundedWriter(char* buffer, int size) : mBuffer(buffer), mRemaining(size) {}

    // Writes one byte; false once the capacity is used up (the last byte
    // written then becomes the terminator).
    bool Put(char c)
    {
        // With size 4, "abc" leaves one unit, which Finish uses for the terminator. "abcd" spends
        // the last unit on 'd', which is then overwritten, leaving "abc" and the result false.
        mBuffer[mWritten++] = c;
        if (--mRemaining == 0) {
            mBuffer[mWritten - 1] = '\0';
            return false;
        }
        return true;
    }

    // The length is explicit because an unresolved placeholder is copied out of the middle of a
    // longer text.
    bool Put(const char* text, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            if (!Put(text[i])) {
                return false;
            }
        }
        return true;
    }

    // Call it only while every Put has returned true; at least one unit is then left for the
    // terminator.
    void Finish() { mBuffer[mWritten] = '\0'; }

private:
    char* mBuffer;
    // Units left, including the one that the terminator needs.
    int mRemaining;
    int mWritten = 0;
};

} // namespace

VQmtLogMsg::VQmtLogMsg() {}

VQmtLogMsg::VQmtLogMsg(const char* className) : VQmtMessage(className) {}

VQmtLogMsg* VQmtLogMsg::Create(const char* className)
{
    return new VQmtLogMsg(className);
}

void VQmtLogMsg::Destroy()
{
    // Only a message made with new, as the factories do, may be destroyed this way or passed to an
    // emitter's LogMessage, which calls Destroy.
    delete this;
}

VQmtLogMsg::~VQmtLogMsg() {}

// Names the C++ type and is the same for every kind; the kind is in the class value that IsClass
// reads.
VString VQmtLogMsg::GetClassName() const
{
    return VString("VQmtLogMsg");
}

// Common path of the kinds without extra values. The caller owns the result until it hands it to
// an emitter's LogMessage. A null text or id is stored as empty text, and a message with an empty
// raw text does not format.
VQmtLogMsg* VQmtLogMsg::CreateTextLogMsg(const char* className, const char* text, const char* id)
{
    VQmtLogMsg* message = new VQmtLogMsg(className);
    message->Add(sRawMessageName, text);
    message->Add(sIDName, id);
    return message;
}

VQmtLogMsg* VQmtLogMsg::CreateDebugLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sDebugClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateInfoLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sInfoClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateWarningLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sWarningClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateFatalLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sFatalClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateErrorLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sErrorClassName, text, id);
}

// The error's text is encoded into the message here, so the message does not depend on the error
// object afterwards.
VQmtLogMsg* VQmtLogMsg::CreateErrorLogMsg(const VError& error, const char* id)
{
    return CreateTextLogMsg(sErrorClassName, error.GetLastErrorString(), id);
}

VQmtLogMsg* VQmtLogMsg::CreateQmtOOPCrashErrorLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sQmtOOPCrashErrorClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateInsufficientDiskErrorLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sInsufficientDiskErrorClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateInsufficientMemoryErrorLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sInsufficientMemoryErrorClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateEndOperationLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sEndOperationClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateJournalLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sJournalInformationClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateInvalidImageFilesLogMsg(const char* text, const char* id)
{
    return CreateTextLogMsg(sInvalidImageFilesClassName, text, id);
}

VQmtLogMsg* VQmtLogMsg::CreateProgressLogMsg(const char* text, double progress, const char* id)
{
    VQmtLogMsg* message = new VQmtLogMsg(sProgressClassName);
    // Stored as text like any other number, so "{progress}" in the message text can show it.
    message->Add("progress", progress);
    message->Add(sRawMessageName, text);
    message->Add(sIDName, id);
    return message;
}

VQmtLogMsg* VQmtLogMsg::CreateBeginOperationLogMsg(const char* text, const char* id, double granularity,
                                                   double initialCompleteness)
{
    VQmtLogMsg* message = new VQmtLogMsg(sBeginOperationClassName);
    message->Add("granularity", granularity);
    message->Add("initial_completeness", initialCompleteness);
    message->Add(sRawMessageName, text);
    message->Add(sIDName, id);
    return message;
}

VQmtLogMsg* VQmtLogMsg::CreatePluginErrorLogMsg(const char* text, int code, const char* id)
{
    VQmtLogMsg* message = new VQmtLogMsg(sPluginErrorClassName);
    message->Add(sRawMessageName, text);
    message->Add(sMessageCode, code);
    message->Add(sIDName, id);
    return message;
}

// A second registration for the same class text replaces the prefix. A null class name is
// registered under the empty text.
void VQmtLogMsg::RegisterMessagePrefix(const char* className, const char* prefix)
{
    LogPrefixes()[VString(className != nullptr ? className : "")] = VString(prefix != nullptr ? prefix : "");
}

void VQmtLogMsg::UnregisterMessagePrefix(const char* className)
{
    LogPrefixes().Remove(VString(className != nullptr ? className : ""));
}

const char* VQmtLogMsg::GetMessagePrefix() const
{
    return GetMessagePrefix(*this);
}

bool VQmtLogMsg::Format(char* buffer, int size, VQmtLocalization* localization)
{
    return FormatMessage(*this, buffer, size, localization);
}

// Looks up the whole class text and does not fall back to its parts: a prefix for "VQmtLogMsg" is
// not used for "VQmtLogMsg:Error", which yields "LOG" until it has an entry of its own.
const char* VQmtLogMsg::GetMessagePrefix(const VQmtMessage& message)
{
    VString classText;
    message.Get(VString(VQmtMessage::sClassName), classText);
    const auto* record = LogPrefixes().Find(classText);
    if (record == nullptr) {
        return "LOG";
    }
    // The result points into the table, so it holds only until that entry is replaced or removed;
    // copy it to keep it longer.
    return record->GetData().GetValue();
}

// Text rules:
// - with a localisation, the id's translation, else the raw text's, else the
//   raw text;
// - "\{" writes "{" and starts no placeholder; other backslashes are kept;
// - "{name}" is replaced by the value of that name (translated when a
//   localisation is given) or kept as it stands when there is none; a "{"
//   without a later "}" is an ordinary character;
// - every byte written uses one unit of the size; when it is used up, the last
//   byte becomes the terminator and the result is false.
bool VQmtLogMsg::FormatMessage(const VQmtMessage& message, char* buffer, int size, VQmtLocalization* localization)
{
    // This failure and the one for a missing or empty raw text leave the buffer untouched and
    // possibly unterminated. When the space runs out, the buffer instead holds a cut but
    // terminated text.
    if (buffer == nullptr || size <= 0) {
        return false;
    }
    VString raw;
    if (!message.Get(VString(sRawMessageName), raw) || raw.IsEmpty()) {
        return false;
    }

    // The pointer borrows from raw or from the localisation, so raw has to outlive the loop below.
    const char* text = raw;
    if (localization != nullptr) {
        VString id;
        message.Get(VString(sIDName), id);
        const char* translated = localization->GetLocalizedMessage(id, nullptr);
        // Getting the id's own pointer back counts as no translation, just as null does, so an
        // echoed id is not shown and the raw text is tried instead.
        if (translated != nullptr && translated != static_cast<const char*>(id)) {
            text = translated;
        } else {
            text = localization->GetLocalizedMessage(raw, nullptr);
            if (text == nullptr) {
                text = raw;
            }
        }
    }

    BoundedWriter writer(buffer, size);
    // Without a localisation and with n = 3, "Copied {n} of \{x}" becomes "Copied 3 of {x}".
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '\\' && p[1] == '{') {
            // Steps onto the brace, and the loop's increment then steps over it, so it does not
            // reach the placeholder test.
            ++p;
            if (!writer.Put('{'))
                return false;
            continue;
        }
        if (p[0] == '{') {
            // The nearest '}' ends the name and braces do not nest: "{a{b}" looks up the name
            // "a{b".
            const char* close = strchr(p + 1, '}');
            if (close != nullptr) {
                const VString name(p + 1, static_cast<size_t>(close - p - 1));
                VString value;
                if (message.Get(name, value)) {
                    // The value goes straight to the writer and is not scanned again, so a
                    // "{name}" inside it stays literal.
                    const char* shown = value;
                    if (localization != nullptr) {
                        const char* translated = localization->GetLocalizedMessage(value, nullptr);
                        if (translated != nullptr)
                            shown = translated;
                    }
                    if (!writer.Put(shown, strlen(shown)))
                        return false;
                } else {
                    // The + 1 takes in the closing brace, so an unknown "{user}" comes out whole.
                    if (!writer.Put(p, static_cast<size_t>(close - p + 1)))
                        return false;
                }
                // Moves to the '}', which the loop's increment then passes.
                p = close;
                continue;
            }
        }
        if (!writer.Put(*p))
            return false;
    }
    writer.Finish();
    return true;
}
