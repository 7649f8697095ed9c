#pragma once

#include "base/core/VString.h"
#include "object/kQmtClassId.h"
#include "object/VQmtMadeObject.h"

#include <functional>
#include <vector>

class ClassTemplateMap;
class VQmt;
class VQmtDocument;
class VQmtDocumentInfo;
class VQmtObject;
class VQmtSdkManager;
class VQmtStatistics;

// The parts of object records and of the "Definitions" section that the
// scene file versions with property templates share.
class ObjectRecordFrame
{
public:
    // "ObjectFlags" with the stored flags (the low 20 bits), when they are
    // not 0 or when the object instances one whose stored flags are not 0.
    static void WriteFlags(VQmt* file, const VQmtObject& object);
    // The stored flags of "ObjectFlags", when there is one; the object
    // keeps its run-time flags whatever the file says.
    static void ReadFlags(VQmt* stream, VQmtObject& object);

    // The class of a record of a kind no built-in class answers: the class
    // registered for the file type and sub-type, the class named by the
    // sub-type, the class named by the record name, else a class
    // registered now as record name, "_" and sub-type, derived from parent.
    static kQmtClassId CheckRuntimeClass(const VString& recordName, const VString& subType, VQmtSdkManager& manager,
                                         const kQmtClassId& parent, kQmtPlugCreateFunction create);

    // Makes an object that a read made (or shows) a member of the document
    // (none: nothing to join), which holds it from then on; the object. One
    // that the document could not take for want of memory goes, and the read
    // stops with std::bad_alloc (see VQmtMadeObject::HandOn).
    static VQmtObject* JoinDocument(VQmtDocument* document, VQmtMadeObject<VQmtObject> object);
    // The document's information becomes info, which the document holds
    // from then on, in the same way.
    static void JoinDocumentInfo(VQmtDocument& document, VQmtMadeObject<VQmtDocumentInfo> info);

    // The "Definitions" section of the open block: appends the type names
    // of its "ObjectType" records that types does not hold yet, in file
    // order, and enters each "PropertyTemplate" of a known class into the
    // templates: an object of the class named after it with
    // "_TemplateObject", whose properties readProperties reads from the
    // template's block (false: the object is dropped).
    static void ReadDefinitions(VQmt* stream, VQmtSdkManager& manager, ClassTemplateMap& templates,
                                std::vector<VString>& types,
                                const std::function<bool(VQmtObject&)>& readProperties);
    // The number of objects of each type of the "Definitions" section in
    // the open block, as (type, count) pairs.
    static void ReadDefinitionCounts(VQmt* stream, VQmtStatistics& statistics);
};
