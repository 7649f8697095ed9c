#pragma once

#include "base/core/VString.h"

#include <vector>

#include "object/connections/VQmtConnectionPoint.h"
#include "object/datatypes/QmtValueServices.h"
#include "object/datatypes/VQmtDataType.h"
#include "object/kQmtClassId.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "object/properties/VQmtPropertyHandle.h"

class VFCurve;
class VFCurveNode;
class VQmtColor;
class VQmtCriteria;
class VQmtEvaluationInfo;
class VQmtObject;
class VQmtQuery;

// The front end through which the library reads and writes the properties
// of objects: a handle on one property of a page, with the rules that make
// the property part of its owning object (the page's data pointer). Every
// set and get asks the owner first and tells it afterwards; connects and
// disconnects ask both owners. Copying copies the handle only.
class VQmtProperty
{
public:
    // The kind of a user-defined property.
    // Any int is a valid value (a caller may hand in one outside the list).
    enum EUserPropertyType : int
    {
        eUnidentified = 0,
        eBool = 1,
        eReal = 2,
        eColor = 3,
        eInteger = 4,
        eVector = 5,
        eEnum = 6,
        eMatrix = 7,
    };

    // "|": the separator of hierarchical names.
    static const char* sHierarchicalSeparator;

    VQmtProperty() = default;
    VQmtProperty(const VQmtPropertyHandle& handle) : mPropertyHandle(handle) {}
    VQmtProperty(const VQmtProperty& other) = default;
    VQmtProperty& operator=(const VQmtProperty& other) = default;
    // Adds a child of that name and data type under the parent and tells the
    // parent's owner PropertyAdded.
    VQmtProperty(const VQmtProperty& parent, const char* name, const VQmtDataType& type, const char* label);

    bool operator==(const VQmtProperty& other) const { return mPropertyHandle == other.mPropertyHandle; }
    bool operator!=(const VQmtProperty& other) const { return mPropertyHandle != other.mPropertyHandle; }

    const VQmtPropertyHandle& GetPropertyHandle() const { return mPropertyHandle; }
    VQmtPropertyHandle& GetPropertyHandle() { return mPropertyHandle; }

    // ---- Identity and structure ------------------------------------------------
    bool IsValid() const { return mPropertyHandle.Valid(); }
    // Whether this is the root (id 0) of a page.
    bool IsRoot() const;
    VQmtObject* GetQmtObject() const { return static_cast<VQmtObject*>(mPropertyHandle.GetPageDataPtr()); }
    bool SetParent(const VQmtProperty& parent);
    VQmtProperty GetParent() const { return VQmtProperty(mPropertyHandle.GetParent()); }
    int GetArraySize() const { return 1; }
    bool SetArraySize(int, bool) { return false; }
    VQmtProperty GetArrayItem(int index) const;
    VString GetName() const;
    // The same name, read where it is kept, without a copy: valid while the
    // property and its owner keep their names. Never null.
    const char* GetNameText() const;
    VString GetHierarchicalName() const;
    VString GetLabel(bool = false) const;
    void SetLabel(VString label);
    VQmtDataType GetPropertyDataType() const;
    const char* GetPropertyTypeName() const;
    EUserPropertyType GetPropertyType() const;
    static const char* GetPropertyTypeName(EUserPropertyType type);

    bool ModifyFlag(QmtPropertyFlags::eQmtPropertyFlags flag, bool value);
    bool GetFlag(QmtPropertyFlags::eQmtPropertyFlags flag) const;
    VQmtInheritType GetFlagInheritType(QmtPropertyFlags::eQmtPropertyFlags flag) const;
    bool SetFlagInheritType(QmtPropertyFlags::eQmtPropertyFlags flag, VQmtInheritType type);
    bool ModifiedFlag(QmtPropertyFlags::eQmtPropertyFlags flag) const;
    bool SetValueInheritType(VQmtInheritType type);
    VQmtInheritType GetValueInheritType() const;
    bool Modified() const;

    bool HasMinLimit() const;
    bool HasMaxLimit() const;
    bool SetMinLimit(double limit);
    bool SetMaxLimit(double limit);
    bool SetLimits(double minimum, double maximum);
    // Meaningful only when the limit exists; 0 otherwise.
    double GetMinLimit() const;
    double GetMaxLimit() const;

    int AddEnumValue(const char* text);
    // AddEnumValue for each text in turn (a class's values, declared for
    // each object made).
    void AddEnumValues(const char* const* texts, int count);
    void InsertEnumValue(int index, const char* text);
    int GetEnumCount();
    void SetEnumValue(int index, const char* text);
    void RemoveEnumValue(int index);
    const char* GetEnumValue(int index);

    bool SetUserTag(int tag);
    int GetUserTag();
    bool SetUserDataPtr(void* data);
    void* GetUserDataPtr();

    // ---- Creation and destruction ------------------------------------------------
    // The child of that name when asked to check and one exists (wasFound
    // true), else a new child.
    static VQmtProperty Create(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                               const char* label, bool checkForDuplicate = true, bool* wasFound = nullptr);
    static VQmtProperty Create(VQmtObject* object, const char* name, const VQmtDataType& type, const char* label,
                               bool checkForDuplicate = true, bool* wasFound = nullptr);
    // A copy of the source's definition and value (not its children).
    static VQmtProperty Create(const VQmtProperty& parent, VQmtProperty& source, bool checkForDuplicate = true);
    static VQmtProperty Create(VQmtObject* object, VQmtProperty& source, bool checkForDuplicate = true);
    // Removes the property with its descendants: disconnects each of them,
    // tells the owner that the property goes, then takes them out of the
    // page (VQmtPropertyHandle::Destroy) and answers true. A property that
    // the object takes from its class default or clone source stays, as
    // part of the class: it is only disconnected and the owner told (which
    // drops its animation), and the answer is false. The two flags have no
    // effect.
    bool Destroy(bool recursive = true, bool dependents = false);
    // Disconnects the property and tells its owner that it goes, leaving it
    // in the page: what an object's tear-down does for each property before
    // its whole page goes.
    void DetachForRemoval();

    // ---- Values --------------------------------------------------------------------
    bool Set(const void* value, EQmtType type, bool checkValueEquality = true);
    bool Get(void* value, EQmtType type) const;
    bool Get(void* value, EQmtType type, const VQmtEvaluationInfo* info) const;
    bool Evaluate(const VQmtEvaluationInfo* info);

    bool SetDefaultValue(bool value);
    bool SetDefaultValue(double value);
    bool SetDefaultValue(const VQmtColor& value);
    bool SetDefaultValue(int value);
    bool SetDefaultValue(double x, double y, double z);
    bool GetDefaultValue(bool& value) const;
    bool GetDefaultValue(double& value) const;
    bool GetDefaultValue(VQmtColor& value) const;
    bool GetDefaultValue(int& value) const;
    void GetDefaultValue(double& x, double& y, double& z) const;

    bool CompareValue(const VQmtProperty& other) const;
    bool CopyValue(const VQmtProperty& other);

    // ---- Animation ---------------------------------------------------------------
    // The curve lookups need the take-node containers; without them they
    // answer null.
    VFCurveNode* GetVFCurveNode(bool createAsNeeded = false, const char* takeName = nullptr);
    VFCurveNode* CreateVFCurveNode(const char* takeName = nullptr);
    VFCurve* GetVFCurve(const char* channel, const char* takeName);
    VFCurve* GetVFCurve(const char* channel = nullptr);

    // ---- Connections ---------------------------------------------------------------
    bool ConnectSrc(const VQmtProperty& source, kQmtConnectionType type = 0);
    bool ConnectDst(const VQmtProperty& destination, kQmtConnectionType type = 0);
    bool ConnectSrcProperty(const VQmtProperty& source) { return ConnectSrc(source, 0); }
    bool ConnectDstProperty(const VQmtProperty& destination) { return ConnectDst(destination, 0); }
    bool ConnectSrcObject(VQmtObject* object, kQmtConnectionType type = 0);
    bool ConnectDstObject(VQmtObject* object, kQmtConnectionType type = 0);
    bool DisconnectSrc(const VQmtProperty& source);
    bool DisconnectDst(const VQmtProperty& destination);
    bool DisconnectSrcProperty(const VQmtProperty& source) { return DisconnectSrc(source); }
    bool DisconnectDstProperty(const VQmtProperty& destination) { return DisconnectDst(destination); }
    bool DisconnectSrcObject(VQmtObject* object);
    bool DisconnectDstObject(VQmtObject* object);

    bool IsConnectedSrc(const VQmtProperty& source) const;
    bool IsConnectedSrcProperty(const VQmtProperty& source) const { return IsConnectedSrc(source); }
    bool IsConnectedDst(const VQmtProperty& destination) const;
    bool IsConnectedDstProperty(const VQmtProperty& destination) const { return IsConnectedDst(destination); }
    bool IsConnectedSrcObject(const VQmtObject* object) const;
    bool IsConnectedDstObject(const VQmtObject* object) const;

    int GetSrcCount() const;
    int GetSrcCount(const VQmtCriteria& criteria) const;
    int GetDstCount() const;
    int GetDstCount(const VQmtCriteria& criteria) const;
    VQmtProperty GetSrc(int index) const;
    VQmtProperty GetSrc(const VQmtCriteria& criteria, int index) const;
    VQmtProperty GetDst(int index) const;
    VQmtProperty GetDst(const VQmtCriteria& criteria, int index) const;

    int GetSrcObjectCount() const;
    int GetSrcObjectCount(const VQmtCriteria& criteria) const;
    int GetSrcObjectCount(const kQmtClassId& id) const;
    int GetSrcObjectCount(const kQmtClassId& id, const VQmtCriteria& criteria) const;
    VQmtObject* GetSrcObject(int index = 0) const;
    VQmtObject* GetSrcObject(const VQmtCriteria& criteria, int index = 0) const;
    VQmtObject* GetSrcObject(const kQmtClassId& id, int index = 0) const;
    VQmtObject* GetSrcObject(const kQmtClassId& id, const VQmtCriteria& criteria, int index = 0) const;
    // Every source object in order: what GetSrcObject(i) answers for each i
    // below GetSrcObjectCount(), found in one walk.
    std::vector<VQmtObject*> GetSrcObjects() const;
    // Makes now the list of the source objects of the class that counting
    // and finding them by class go through once the sources are many:
    // each source connected from then on enters it while it is at hand,
    // where making it later goes over every source once more.
    void KeepSrcObjectList(const kQmtClassId& id) const;
    // Drops the filtered lists of the property's connections (by class or
    // criteria), which are made again when next asked for: connections
    // undone from then on keep none of them up to date.
    void DropConnectionViews();
    int GetDstObjectCount() const;
    int GetDstObjectCount(const VQmtCriteria& criteria) const;
    int GetDstObjectCount(const kQmtClassId& id) const;
    int GetDstObjectCount(const kQmtClassId& id, const VQmtCriteria& criteria) const;
    VQmtObject* GetDstObject(int index = 0) const;
    VQmtObject* GetDstObject(const VQmtCriteria& criteria, int index = 0) const;
    VQmtObject* GetDstObject(const kQmtClassId& id, int index = 0) const;
    VQmtObject* GetDstObject(const kQmtClassId& id, const VQmtCriteria& criteria, int index = 0) const;

    int GetSrcPropertyCount() const;
    int GetDstPropertyCount() const;
    VQmtProperty GetSrcProperty(int index = 0) const;
    VQmtProperty GetDstProperty(int index = 0) const;

    VQmtProperty FindSrc(const VQmtCriteria& criteria, const char* name, int startIndex = 0) const;
    VQmtProperty FindDst(const VQmtCriteria& criteria, const char* name, int startIndex = 0) const;
    VQmtProperty FindSrcProperty(const char* name, int startIndex = 0) const;
    VQmtProperty FindDstProperty(const char* name, int startIndex = 0) const;
    VQmtObject* FindSrcObject(const kQmtClassId& id, const VQmtCriteria& criteria, const char* name,
                              int startIndex = 0) const;
    VQmtObject* FindSrcObject(const kQmtClassId& id, const char* name, int startIndex = 0) const;
    VQmtObject* FindSrcObject(const VQmtCriteria& criteria, const char* name, int startIndex = 0) const;
    VQmtObject* FindSrcObject(const char* name, int startIndex = 0) const;
    VQmtObject* FindDstObject(const kQmtClassId& id, const VQmtCriteria& criteria, const char* name,
                              int startIndex = 0) const;
    VQmtObject* FindDstObject(const kQmtClassId& id, const char* name, int startIndex = 0) const;
    VQmtObject* FindDstObject(const VQmtCriteria& criteria, const char* name, int startIndex = 0) const;
    VQmtObject* FindDstObject(const char* name, int startIndex = 0) const;

    bool DisconnectAllSrc();
    bool DisconnectAllSrc(const VQmtCriteria& criteria);
    bool DisconnectAllDst();
    bool DisconnectAllDst(const VQmtCriteria& criteria);
    bool DisconnectAllSrcObject();
    bool DisconnectAllSrcObject(const VQmtCriteria& criteria);
    bool DisconnectAllSrcObject(const kQmtClassId& id);
    bool DisconnectAllSrcObject(const kQmtClassId& id, const VQmtCriteria& criteria);
    bool DisconnectAllDstObject();
    bool DisconnectAllDstObject(const VQmtCriteria& criteria);
    bool DisconnectAllDstObject(const kQmtClassId& id);
    bool DisconnectAllDstObject(const kQmtClassId& id, const VQmtCriteria& criteria);

    void ClearConnectCache();

private:
    // Connected properties through a query; a null query reads unfiltered.
    int CountThrough(VQmtQuery* query, bool sources) const;
    VQmtProperty GetThrough(VQmtQuery* query, bool sources, int index) const;
    VQmtProperty FindThrough(VQmtQuery* query, bool sources, const char* name, int startIndex) const;
    bool DisconnectAllThrough(VQmtQuery* query, bool sources);
    bool NotifyConnect(int kind, int side, const VQmtProperty& source, const VQmtProperty& destination) const;

    VQmtPropertyHandle mPropertyHandle;
};

// The data type of a user property kind, and the kind of a data type.
const VQmtDataType& EUserPropertyTypeToDataType(VQmtProperty::EUserPropertyType type);
VQmtProperty::EUserPropertyType DataTypeToEUserPropertyType(const VQmtDataType& type);
