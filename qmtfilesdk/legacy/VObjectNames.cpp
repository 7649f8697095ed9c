/*
 * Builds full object names and takes them apart again. MakeFullName joins the parts,
 * ExtractNameParts cuts them off from the left, and ConcatPrefixes nests one prefix in another.
 * They work on plain strings and share no state.
 */
#include "legacy/VObjectNames.h"

#include <cstring>

#include "legacy/VObject.h"

VString MakeFullName(const char* /*pFirst*/, const char* pGroup, const char* pPrefix, const char* pName)
{
    VString lResult;
    if (pGroup != nullptr && pGroup[0] != '\0') {
        lResult += pGroup;
        lResult += "::";
    }
    if (pPrefix != nullptr && pPrefix[0] != '\0') {
        lResult += pPrefix;
        lResult += ":";
    }
    if (pName != nullptr) {
        lResult += pName;
    }
    return lResult;
}

namespace {
// Index of the last occurrence of the separator in pText, searching again
// from two characters after each hit; -1 when absent.
int FindLast(const VString& pText, const char* pSeparator)
{
    int lLast = -1;
    int lFrom = 0;
    while (true) {
        const int lHit = pText.Find(pSeparator, static_cast<size_t>(lFrom));
        if (lHit < 0) {
            break;
        }
        lLast = lHit;
        lFrom = lHit + 2;
        // A hit at the very end leaves nothing to search, so the loop stops before passing Find an
        // offset at or beyond the length.
        if (static_cast<size_t>(lFrom) >= pText.GetLen()) {
            break;
        }
    }
    return lLast;
}
} // namespace

// The longest separator has to be cut first, since ":::" contains "::" and that contains ":". For
// example "f:::g::p:q:n" gives "f", "g", "p:q" and "n": the prefix keeps its inner colons. Null
// gives four empty parts.
bool ExtractNameParts(const char* pFull, VString& pFirst, VString& pGroup, VString& pPrefix, VString& pName)
{
    VString lRest(pFull != nullptr ? pFull : "");
    pFirst = "";
    pGroup = "";
    pPrefix = "";
    int lHit = FindLast(lRest, ":::");
    if (lHit >= 0) {
        pFirst = lRest.Left(static_cast<size_t>(lHit));
        lRest = lRest.Mid(static_cast<size_t>(lHit) + 3);
    }
    lHit = FindLast(lRest, "::");
    if (lHit >= 0) {
        pGroup = lRest.Left(static_cast<size_t>(lHit));
        lRest = lRest.Mid(static_cast<size_t>(lHit) + 2);
    }
    lHit = lRest.ReverseFind(':');
    if (lHit >= 0) {
        pPrefix = lRest.Left(static_cast<size_t>(lHit));
        lRest = lRest.Mid(static_cast<size_t>(lHit) + 1);
    }
    pName = lRest;
    return true;
}

// Parent "a" gives "a:b" for the children "b", ":b" and "a:b", as a child that already holds "a:"
// is kept. Both inputs are copied first and pOut is written last, so pOut may be the string they
// point into.
void ConcatPrefixes(VString& pOut, const char* pParentPrefix, const char* pChildPrefix)
{
    const VString lParent(pParentPrefix != nullptr ? pParentPrefix : "");
    const VString lChild(pChildPrefix != nullptr ? pChildPrefix : "");
    VString lResult;
    if (lParent.IsEmpty() || lChild.Find(static_cast<const char*>(lParent + ":")) >= 0) {
        lResult = (lChild.GetLen() > 0 && lChild[0] == ':') ? lChild.Mid(1) : lChild;
    } else if (lChild.IsEmpty()) {
        lResult = lParent;
    } else if (lChild[0] == ':') {
        lResult = lParent + lChild;
    } else {
        lResult = lParent + ":" + lChild;
    }
    // Parent "a" with child ":" gives "a:", which is cut to "a" here.
    if (lResult.GetLen() > 0 && lResult[static_cast<int>(lResult.GetLen() - 1)] == ':') {
        lResult = lResult.Left(lResult.GetLen() - 1);
    }
    pOut = lResult;
}

void MakeFullEntityName(VObject* pObject, VString& pOut)
{
    pOut = "";
    if (pObject != nullptr) {
        pObject->GetPrefixClassId();
    }
}
