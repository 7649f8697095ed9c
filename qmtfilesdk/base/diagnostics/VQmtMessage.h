#pragma once

#include "base/containers/VMap.h"
#include "base/containers/VQmtLessCompare.h"
#include "base/core/VString.h"

// A typed record travelling from whoever reports something to the listeners
// of a message emitter: a class name (the value named sClassName, a list of
// names joined by ':', most general first) and any number of named values,
// each stored as base64 text. Values are only ever added; the first Add under
// a name wins.
class VQmtMessage
{
public:
    static const char* sClassName; // "VQmtMessageClass"

    VQmtMessage();
    explicit VQmtMessage(const char* className);
    static VQmtMessage* Create(const char* className);

    virtual void Destroy();
    virtual ~VQmtMessage();
    virtual VString GetClassName() const;

    VQmtMessage(const VQmtMessage&) = delete;
    VQmtMessage& operator=(const VQmtMessage&) = delete;

    // Whether the class text equals the name or one of its ':'-separated parts.
    bool IsClass(const char* name) const;

    // Each stores the value's text (with its zero byte) or the raw bytes, base64
    // encoded. A null text counts as the empty text.
    VQmtMessage& Add(const char* name, const char* text);
    VQmtMessage& Add(const char* name, bool value);
    VQmtMessage& Add(const char* name, int value);
    VQmtMessage& Add(const char* name, double value);
    VQmtMessage& Add(const char* name, const void* data, int size);

    // Reads a value as text (up to its first zero byte); false, leaving the
    // output alone, when the name is absent.
    bool Get(const VString& name, VString& text) const;
    // Reads a value as text and converts it: "true" only is true; atoi; atof.
    bool Get(const VString& name, bool& value) const;
    bool Get(const VString& name, int& value) const;
    bool Get(const VString& name, double& value) const;
    // Decodes a value into a new buffer that the caller releases with
    // FreeBuffer; size receives the number of bytes decoded.
    bool Get(const VString& name, void*& data, int& size) const;

    // Raw forms: base64 of the bytes, of a text with its zero byte, and of the
    // in-memory bytes of a bool, int or double.
    VString Serialize(const void* data, int size) const;
    VString Serialize(const VString& text) const;
    VString Serialize(bool value) const;
    VString Serialize(int value) const;
    VString Serialize(double value) const;

    // Decodes base64 text into a new buffer of (text length + 1) bytes, released
    // with FreeBuffer; size is the decoder's count (-1 on bad text). The typed
    // forms read the first 1, 4 or 8 decoded bytes (missing bytes read as 0).
    void Unserialize(const char* text, void*& data, int& size) const;
    void Unserialize(const char* text, VString& value) const;
    void Unserialize(const char* text, bool& value) const;
    void Unserialize(const char* text, int& value) const;
    void Unserialize(const char* text, double& value) const;

    static void FreeBuffer(void* data);

    // Number of named values (the class value included).
    int GetValueCount() const;

private:
    bool FindEncoded(const VString& name, VString& encoded) const;
    VQmtMessage& AddEncoded(const char* name, const VString& encoded);
    void UnserializeRaw(const char* text, void* value, int width) const;

    VMap<VString, VString, VQmtLessCompare<VString>> mValues;
};
