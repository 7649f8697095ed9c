/*
 * Turns status codes into text and passes it to the host session. perror builds one line from
 * errorString, which falls back on codeText when there is no description, and reports it through
 * the shared HostSession.
 */
#include "api/HStatus.h"

#include "api/HString.h"
#include "host/HostSession.h"

HStatus::HStatus() : mCode(kSuccess) {}

HStatus::HStatus(HStatusCode code) : mCode(code) {}

// A null description is stored as an empty string, which errorString treats as absent, so the
// standard text of the code is used.
HStatus::HStatus(HStatusCode code, const char* description) : mCode(code), mDescription(description ? description : "")
{
}

const char* HStatus::codeText(HStatusCode code)
{
    switch (code) {
    case kSuccess:
        return "(kSuccess): No error";
    case kFailure:
        return "(kFailure): Unexpected Internal Failure";
    case kInsufficientMemory:
        return "(kInsufficientMemory): Insufficient Memory";
    case kInvalidParameter:
        return "(kInvalidParameter): Invalid Parameter";
    case kLicenseFailure:
        return "(kLicenseFailure): License Failure";
    case kUnknownParameter:
        return "(kUnknownParameter): Unknown Parameter";
    case kNotImplemented:
        return "(kNotImplemented): Not Implemented";
    case kNotFound:
        return "(kNotFound): Object does not exist";
    case kEndOfFile:
        return "(kEndOfFile): End of File";
    }
    // Reached only by a value that has no case above, for example an integer cast to the enum.
    return "(unknown status)";
}

HString HStatus::errorString() const
{
    if (!mDescription.empty()) {
        return HString(mDescription.c_str());
    }
    return HString(codeText(mCode));
}

void HStatus::perror(const char* text) const
{
    std::string line = text ? text : "";
    line += ": ";
    line += errorString().asChar();
    hoxa::HostSession::instance().reportError(line);
}

void HStatus::perror(const HString& text) const
{
    perror(text.asChar());
}
