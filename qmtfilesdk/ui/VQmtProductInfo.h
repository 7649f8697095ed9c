#pragma once

#include "base/core/VString.h"

class VStringList;

// One entry of the published plug-in version list. Its messages are a list
// whose item texts are languages and whose reference values are heap
// VString objects holding the message texts; the entry owns both.
class VQmtProductInfo
{
public:
    VQmtProductInfo(VString name, VString packageVersion, VString os, VString versionNumber, VString buildNumber,
                    VString url, VStringList* messages, bool show);
    // One message in the given language; the entry is shown.
    VQmtProductInfo(VString name, VString packageVersion, VString os, VString versionNumber, VString buildNumber,
                    VString url, VString messageLanguage, VString message);
    virtual ~VQmtProductInfo();

    VQmtProductInfo(const VQmtProductInfo&) = delete;
    VQmtProductInfo& operator=(const VQmtProductInfo&) = delete;

    int GetMessageCount() const;
    VString GetMessageLanguage(int index) const;
    VString GetMessage(int index) const;

    // Compares two version texts part by part, the parts separated by dots:
    // digits as numbers ("10" after "9"), anything else as text ignoring
    // case; a missing part counts as 0. Negative, 0 or positive.
    static int CompareVersionNumbers(const char* left, const char* right);

    VString mName;
    bool mShow;
    VString mPackageVersion;
    VString mOS;
    VString mVersionNumber;
    VString mBuildNumber;
    VString mURL;
    VStringList* mMessages;
};
