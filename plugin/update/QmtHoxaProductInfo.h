#pragma once

#include <string>
#include <vector>

// One published product record of the plug-in's version list.
struct QmtHoxaProductInfo
{
    struct Message
    {
        std::string mLanguage;
        std::string mText;
    };

    std::string mName;
    bool mShown = true;
    std::string mPackageVersion;
    std::string mOperatingSystem;
    std::string mVersionNumber;
    std::string mBuildNumber;
    std::string mUrl;
    std::vector<Message> mMessages;

    // The message to show: the first in "English", else the last without a
    // language; empty when none.
    std::string ChosenMessage() const;

    // Reads a version list: a "qmtinfo" root holding "os" elements (name
    // attribute) that hold "qmtplugin" elements. False when the text is not
    // XML or its root is not "qmtinfo"; the list is bounded in size and
    // never reaches the network or the file system.
    static bool ParseList(const char* text, size_t length, std::vector<QmtHoxaProductInfo>& records);

    // At most this many records are read from one list.
    static constexpr size_t kMaxRecords = 4096;
};
