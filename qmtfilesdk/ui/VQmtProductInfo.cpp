/*
 * Holds the details and per-language messages of a product entry and orders version texts. Message
 * texts are heap strings kept as integers in the list's reference values, so construction, reading
 * and destruction must agree on that cast. The version comparison is static and uses none of this
 * state.
 */
#include "ui/VQmtProductInfo.h"

#include "base/containers/VStringList.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <string>

// Takes over the given list: the destructor deletes it together with its strings, so each
// reference must be null or a VString from new. A null list becomes an empty one, because the
// other methods use mMessages unchecked.
VQmtProductInfo::VQmtProductInfo(VString name, VString packageVersion, VString os, VString versionNumber,
                                 VString buildNumber, VString url, VStringList* messages, bool show)
    : mName(name), mShow(show), mPackageVersion(packageVersion), mOS(os), mVersionNumber(versionNumber),
      mBuildNumber(buildNumber), mURL(url), mMessages(messages != nullptr ? messages : new VStringList())
{
}

VQmtProductInfo::VQmtProductInfo(VString name, VString packageVersion, VString os, VString versionNumber,
                                 VString buildNumber, VString url, VString messageLanguage, VString message)
    : mName(name), mShow(true), mPackageVersion(packageVersion), mOS(os), mVersionNumber(versionNumber),
      mBuildNumber(buildNumber), mURL(url), mMessages(new VStringList())
{
    mMessages->Add(messageLanguage, reinterpret_cast<uintptr_t>(new VString(message)));
}

VQmtProductInfo::~VQmtProductInfo()
{
    // The strings go first, as the list holds them only as plain integers.
    for (int i = 0; i < mMessages->GetCount(); ++i) {
        delete reinterpret_cast<VString*>(mMessages->GetReferenceAt(i));
    }
    delete mMessages;
}

int VQmtProductInfo::GetMessageCount() const
{
    return mMessages->GetCount();
}

VString VQmtProductInfo::GetMessageLanguage(int index) const
{
    const char* text = mMessages->GetStringAt(index);
    return VString(text != nullptr ? text : "");
}

VString VQmtProductInfo::GetMessage(int index) const
{
    if (index < 0 || index >= mMessages->GetCount()) {
        return VString();
    }
    const VString* message = reinterpret_cast<const VString*>(mMessages->GetReferenceAt(index));
    return message != nullptr ? *message : VString();
}

namespace {

// The next dot-separated part of a version text, advancing the cursor.
std::string NextPart(const char*& cursor)
{
    const char* start = cursor;
    while (*cursor != '\0' && *cursor != '.') {
        ++cursor;
    }
    // At the end of the text the cursor stays put, so further calls keep returning an empty part.
    std::string part(start, static_cast<size_t>(cursor - start));
    if (*cursor == '.') {
        ++cursor;
    }
    return part;
}

bool AllDigits(const std::string& text)
{
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Two digit strings as numbers of any length.
int CompareNumbers(const std::string& left, const std::string& right)
{
    size_t l = left.find_first_not_of('0');
    size_t r = right.find_first_not_of('0');
    const std::string a = l == std::string::npos ? std::string() : left.substr(l);
    const std::string b = r == std::string::npos ? std::string() : right.substr(r);
    // Without leading zeros the longer number is the larger: "10" beats "9" by length, while "007"
    // equals "7". At equal length, text order is numeric order.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int VQmtProductInfo::CompareVersionNumbers(const char* left, const char* right)
{
    const char* a = left != nullptr ? left : "";
    const char* b = right != nullptr ? right : "";
    while (*a != '\0' || *b != '\0') {
        std::string partA = NextPart(a);
        std::string partB = NextPart(b);
        // The shorter text is padded with zeros, so "1.2" equals "1.2.0".
        if (partA.empty()) {
            partA = "0";
        }
        if (partB.empty()) {
            partB = "0";
        }
        int order;
        if (AllDigits(partA) && AllDigits(partB)) {
            order = CompareNumbers(partA, partB);
        } else {
            // One non-digit part makes both compare as text: in "1.2b" against "1.10", "2b" sorts
            // after "10", giving 1.
            order = strcasecmp(partA.c_str(), partB.c_str());
        }
        if (order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}
