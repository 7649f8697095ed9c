/*
 * Keeps each value as base64 text in a map by name, the class text being one of those values.
 * Adding a bool, int or double first turns it into text and then shares the text path; the
 * matching Get decodes that text and parses it. The binary Add and Get leave out the text step.
 * Serialize and Unserialize for bool, int and double use another form, the in-memory bytes, so
 * they do not read back what Add stored for such a value.
 */
#include "base/diagnostics/VQmtMessage.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VQmtBase64Decoder.h"
#include "base/core/VQmtBase64Encoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

const char* VQmtMessage::sClassName = "VQmtMessageClass";

namespace {

// Text readers of message values: bool is true only for the exact text
// "true"; numbers read their leading part as atoi and atof do.
void TextToValue(const VString& text, bool& value)
{
    value = strcmp(text, "true") == 0;
}

void TextToValue(const VString& text, int& value)
{
    // atoi without its undefined overflow: clamp what strtol gives.
    const long number = strtol(text, nullptr, 10);
    // Where long has 64 bits, "3000000000" becomes INT_MAX, 2147483647; where it has 32 bits,
    // strtol has already clamped it.
    value = number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : static_cast<int>(number));
}

void TextToValue(const VString& text, double& value)
{
    value = atof(text);
}

} // namespace

VQmtMessage::VQmtMessage() {}

VQmtMessage::VQmtMessage(const char* className)
{
    // Stored before anything else, so a later Add under sClassName cannot change the class.
    Add(sClassName, className);
}

VQmtMessage* VQmtMessage::Create(const char* className)
{
    return new VQmtMessage(className);
}

void VQmtMessage::Destroy()
{
    delete this;
}

VQmtMessage::~VQmtMessage() {}

VString VQmtMessage::GetClassName() const
{
    return VString("VQmtMessage");
}

// For the class text "VQmtLogMsg:Error" the names "VQmtLogMsg", "Error" and the full text match,
// but "Err" does not, as a part must agree in length too. Empty parts are passed over, so a null
// or empty name matches only an empty or absent class text.
bool VQmtMessage::IsClass(const char* name) const
{
    const char* wanted = name != nullptr ? name : "";
    VString classText;
    Get(VString(sClassName), classText);
    if (strcmp(classText, wanted) == 0) {
        return true;
    }
    const char* text = classText;
    while (*text != '\0') {
        const char* end = strchr(text, ':');
        const size_t length = end != nullptr ? static_cast<size_t>(end - text) : strlen(text);
        if (length > 0 && strlen(wanted) == length && strncmp(text, wanted, length) == 0) {
            return true;
        }
        if (end == nullptr) {
            break;
        }
        text = end + 1;
    }
    return false;
}

VQmtMessage& VQmtMessage::AddEncoded(const char* name, const VString& encoded)
{
    // Insert rather than assignment is what lets the first value under a name win.
    mValues.Insert(VString(name != nullptr ? name : ""), encoded);
    return *this;
}

VQmtMessage& VQmtMessage::Add(const char* name, const char* text)
{
    return AddEncoded(name, Serialize(VString(text != nullptr ? text : "")));
}

VQmtMessage& VQmtMessage::Add(const char* name, bool value)
{
    // The conditional yields a const char*, which selects the text overload and not this one
    // again.
    return Add(name, value ? "true" : "false");
}

VQmtMessage& VQmtMessage::Add(const char* name, int value)
{
    return Add(name, static_cast<const char*>(VString(value)));
}

VQmtMessage& VQmtMessage::Add(const char* name, double value)
{
    return Add(name, static_cast<const char*>(VString(value)));
}

VQmtMessage& VQmtMessage::Add(const char* name, const void* data, int size)
{
    return AddEncoded(name, Serialize(data, size));
}

bool VQmtMessage::FindEncoded(const VString& name, VString& encoded) const
{
    const auto* record = mValues.Find(name);
    if (record == nullptr) {
        return false;
    }
    encoded = record->GetData().GetValue();
    return true;
}

bool VQmtMessage::Get(const VString& name, VString& text) const
{
    VString encoded;
    if (!FindEncoded(name, encoded)) {
        return false;
    }
    Unserialize(encoded, text);
    return true;
}

bool VQmtMessage::Get(const VString& name, bool& value) const
{
    VString text;
    if (!Get(name, text)) {
        return false;
    }
    TextToValue(text, value);
    return true;
}

// The result tells whether the name exists, not whether its text was a number: a stored "abc"
// gives true and 0.
bool VQmtMessage::Get(const VString& name, int& value) const
{
    VString text;
    if (!Get(name, text)) {
        return false;
    }
    TextToValue(text, value);
    return true;
}

bool VQmtMessage::Get(const VString& name, double& value) const
{
    VString text;
    if (!Get(name, text)) {
        return false;
    }
    TextToValue(text, value);
    return true;
}

// True means only that the name exists. Decoding may still have failed, so check data for null and
// size for -1. A value added as the text "abc" gives 4 bytes, its zero byte included.
bool VQmtMessage::Get(const VString& name, void*& data, int& size) const
{
    VString encoded;
    if (!FindEncoded(name, encoded)) {
        return false;
    }
    Unserialize(encoded, data, size);
    return true;
}

VString VQmtMessage::Serialize(const void* data, int size) const
{
    VString text;
    VQmtBase64Encoder::Encode(data, size, text);
    return text;
}

VString VQmtMessage::Serialize(const VString& text) const
{
    // The characters and the zero byte behind them.
    return Serialize(static_cast<const char*>(text), static_cast<int>(text.GetLen()) + 1);
}

VString VQmtMessage::Serialize(bool value) const
{
    const unsigned char byte = value ? 1 : 0;
    return Serialize(&byte, 1);
}

VString VQmtMessage::Serialize(int value) const
{
    // The bytes are in the machine's own order and width, so the text suits only readers with the
    // same int layout.
    return Serialize(&value, static_cast<int>(sizeof value));
}

VString VQmtMessage::Serialize(double value) const
{
    return Serialize(&value, static_cast<int>(sizeof value));
}

// Base64 yields at most 3 bytes for 4 characters, so length + 1 bytes always hold the result: 8
// characters give at most 6 bytes in a buffer of 9. On bad text the size is -1 but the buffer
// exists and must still be released. Null text is treated as length 0.
void VQmtMessage::Unserialize(const char* text, void*& data, int& size) const
{
    const size_t length = text != nullptr ? strlen(text) : 0;
    const size_t capacity = length + 1;
    data = QmtSdkMalloc(capacity);
    if (data == nullptr) {
        size = -1;
        return;
    }
    memset(data, 0, capacity);
    size = capacity > static_cast<size_t>(INT_MAX) ? -1
                                                   : VQmtBase64Decoder::Decode(text, data, static_cast<int>(capacity));
}

void VQmtMessage::Unserialize(const char* text, VString& value) const
{
    void* data = nullptr;
    int size = 0;
    Unserialize(text, data, size);
    if (data == nullptr) {
        value.Empty();
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    // A failed decode counts as no bytes and gives an empty text.
    const size_t decoded = size > 0 ? static_cast<size_t>(size) : 0;
    // Drops the zero byte that Serialize added; raw bytes stored without one are taken in full.
    const void* zero = memchr(bytes, '\0', decoded);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : decoded;
    value = VString(bytes, length);
    FreeBuffer(data);
}

void VQmtMessage::UnserializeRaw(const char* text, void* value, int width) const
{
    void* data = nullptr;
    int size = 0;
    Unserialize(text, data, size);
    // Clearing the target first defines the result for short input: 2 decoded bytes fill the first
    // two of an int and the others stay 0. Bytes beyond the width are ignored.
    memset(value, 0, static_cast<size_t>(width));
    if (data != nullptr && size > 0) {
        memcpy(value, data, static_cast<size_t>(size < width ? size : width));
    }
    FreeBuffer(data);
}

void VQmtMessage::Unserialize(const char* text, bool& value) const
{
    unsigned char byte = 0;
    UnserializeRaw(text, &byte, 1);
    value = byte != 0;
}

void VQmtMessage::Unserialize(const char* text, int& value) const
{
    UnserializeRaw(text, &value, static_cast<int>(sizeof value));
}

void VQmtMessage::Unserialize(const char* text, double& value) const
{
    UnserializeRaw(text, &value, static_cast<int>(sizeof value));
}

// Buffers from Unserialize come from QmtSdkMalloc, so they have to be released here and not with
// free or delete.
void VQmtMessage::FreeBuffer(void* data)
{
    QmtSdkFree(data);
}

int VQmtMessage::GetValueCount() const
{
    return mValues.GetSize();
}
