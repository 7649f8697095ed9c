#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

#include <libxml/tree.h>

#include <unordered_set>

class VQmtProductInfo;

// Appends one new entry per "qmtplugin" element under an "os" element of the
// "qmtinfo" root, in document order. False, with nothing appended, when the
// root is not "qmtinfo". At most sMaxProductEntries entries and
// sMaxProductMessages messages per entry are read.
bool BuildProductInfos(xmlNode* root, VArrayTemplate<VQmtProductInfo*>& entries);

// Reads the published plug-in version list and hands back the entries that
// are the same product as a reference entry and newer than it.
class VQmtProductInfoBuilder
{
public:
    typedef int (*CompareFunction)(const void*, const void*);

    VQmtProductInfoBuilder();
    // Entries handed out through FillArray belong to the caller; the others
    // are destroyed here.
    virtual ~VQmtProductInfoBuilder();

    VQmtProductInfoBuilder(const VQmtProductInfoBuilder&) = delete;
    VQmtProductInfoBuilder& operator=(const VQmtProductInfoBuilder&) = delete;

    // Downloads the list at the URL and does as FillArrayFromText.
    bool FillArray(VString url, VArrayTemplate<VQmtProductInfo*>& result, VQmtProductInfo* reference,
                   CompareFunction match, CompareFunction compare);
    // Parses the list (no network access, no entity substitution) and appends
    // to the result every entry parsed so far for which match(reference,
    // entry) is 0, that is shown, and for which compare(&reference, &entry)
    // is negative; then sorts the whole result with compare. False, with the
    // result unchanged, when the text is missing, is not XML or is not a
    // version list (root other than "qmtinfo").
    bool FillArrayFromText(const char* text, VArrayTemplate<VQmtProductInfo*>& result, VQmtProductInfo* reference,
                           CompareFunction match, CompareFunction compare);

    // Every entry parsed by this builder, in parse order.
    const VArrayTemplate<VQmtProductInfo*>& GetProductInfos() const { return mProductInfos; }

private:
    VArrayTemplate<VQmtProductInfo*> mProductInfos;
    std::unordered_set<const VQmtProductInfo*> mHandedOut;
};

static const int sMaxProductEntries = 4096;
static const int sMaxProductMessages = 256;
