#pragma once

#include <string>

class HString;

// Outcome of a host call: a code and an optional description.
class HStatus
{
public:
    enum HStatusCode
    {
        kSuccess = 0,
        kFailure = 1,
        kInsufficientMemory = 2,
        kInvalidParameter = 3,
        kLicenseFailure = 4,
        kUnknownParameter = 5,
        kNotImplemented = 6,
        kNotFound = 7,
        kEndOfFile = 8
    };

    HStatus();
    HStatus(HStatusCode code);
    HStatus(HStatusCode code, const char* description);

    HStatusCode statusCode() const { return mCode; }
    bool error() const { return mCode != kSuccess; }
    explicit operator bool() const { return mCode == kSuccess; }
    bool operator==(const HStatus& other) const { return mCode == other.mCode; }
    bool operator!=(const HStatus& other) const { return mCode != other.mCode; }
    bool operator==(HStatusCode code) const { return mCode == code; }
    bool operator!=(HStatusCode code) const { return mCode != code; }

    // Text of the status: the description given at construction, else the
    // standard text of the code.
    HString errorString() const;
    // Writes "<text>: <errorString>" to the host's error output.
    void perror(const char* text) const;
    void perror(const HString& text) const;
    void clear()
    {
        mCode = kSuccess;
        mDescription.clear();
    }

    static const char* codeText(HStatusCode code);

private:
    HStatusCode mCode;
    std::string mDescription;
};

// Stores a status through an optional out pointer.
inline void hSetStatus(HStatus* out, const HStatus& status)
{
    if (out) {
        *out = status;
    }
}
