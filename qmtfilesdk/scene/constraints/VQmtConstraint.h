#pragma once

#include "base/core/VError.h"
#include "base/math/VQmtVector4.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <map>

// Base of the constraints and of the character definition. A constraint
// relates a constrained object to source objects through its properties and
// the connections of those properties; the library stores constraints, it
// never evaluates them.
//
// Per-source values (weights, and the parent-child offsets) live in dynamic
// properties named after the source, such as "Foo.Weight". The constraint
// remembers which name it gave each source it added, so a source that is
// renamed afterwards keeps its values; a source it did not add itself (one
// read from a file) is found by its initial name, then by its current name.
class VQmtConstraint : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtConstraint, VQmtTakeNodeContainer)

public:
    enum EConstraintType
    {
        eUnidentified = 0,
        ePosition = 1,
        eRotation = 2,
        eScale = 3,
        eParent = 4,
        eSingleChainIK = 5,
        eAim = 6,
        eCharacter = 7,
    };

    using VQmtTakeNodeContainer::Construct;
    // Builds the object; what the take lookups report while the class
    // properties are made, before the default take exists, is no error of
    // the new object.
    void Construct(const VQmtObject* from) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    virtual EConstraintType GetConstraintType() const;
    // Stores the constraint's offset; the base has none.
    virtual void SetOffset(VQmtVector4 offset);

    VError& GetError() { return mError; }
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

protected:
    VQmtConstraint(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraint() override;

    // Connects the source on the list property and gives it the weight
    // property "<name>.Weight" (flags animatable and animated). A null
    // source does nothing.
    void AddWeightedSource(VQmtProperty& sourceList, VQmtObject* source, double weight);
    // The per-source property "<name><suffix>" of the source; invalid when
    // there is none.
    VQmtProperty FindSourceProperty(const VQmtObject* source, const char* suffix) const;
    // Creates (or finds) the per-source property "<name><suffix>" with the
    // flags animatable and animated; the source must have been registered.
    VQmtProperty CreateSourceProperty(const VQmtObject* source, const char* suffix, const VQmtDataType& type);
    // Gives the source the name of its per-source properties: its current
    // name, unless another source already owns that name.
    void RegisterSource(const VQmtObject* source);
    // The weight of a source, 100 when it has none.
    double ReadSourceWeight(const VQmtObject* source) const;

    // The deep copy every constraint class shares: a new object of the class
    // with this object's takes, error state, property values (dynamic ones
    // included), connections and source names. Only clone type 2 copies.
    VQmtConstraint* CloneConstraint(const kQmtClassId& classId, VQmtObject* container, ECloneType type) const;

    // Replaces every destination object of the property by the object; a
    // null object leaves the property as it is.
    static void SetDestination(VQmtProperty& property, VQmtObject* object);
    // Replaces every source object of the property by the object; a null
    // object leaves the property as it is.
    static void SetSource(VQmtProperty& property, VQmtObject* object);

    // Reads the three components of a vector property with the given fourth.
    static VQmtVector4 GetVector(const VQmtProperty& property, double w);
    static void SetVector(VQmtProperty& property, const VQmtVector4& value);

    static QmtPropertyFlags::eQmtPropertyFlags AnimatedFlags();

private:
    VString SourceName(const VQmtObject* source) const;

    VError mError;
    // Unique id of each source added -> the name of its per-source properties.
    std::map<int, VString> mSourceNames;
};
