#pragma once

// Full names of legacy objects: the group, "::", the prefix, ":" and the name,
// each separator written only after a non-empty part.

#include "base/core/VString.h"

class VObject;

VString MakeFullName(const char* pFirst, const char* pGroup, const char* pPrefix, const char* pName);
bool ExtractNameParts(const char* pFull, VString& pFirst, VString& pGroup, VString& pPrefix, VString& pName);
void ConcatPrefixes(VString& pOut, const char* pParentPrefix, const char* pChildPrefix);
void MakeFullEntityName(VObject* pObject, VString& pOut);
