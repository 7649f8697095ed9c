#pragma once

#include "object/connections/VQmtConnectionPoint.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "object/properties/VQmtPropertyPage.h"

class VQmtConnectionPointFilter;
struct VQmtPropertySummary;

// The low-level reference to one property: a property page and an id in it.
// A plain value: copying copies both fields and a handle keeps no page
// alive. The default handle is (null, -1); the root of a page has id 0.
class VQmtPropertyHandle
{
public:
    constexpr VQmtPropertyHandle() : mPage(nullptr), mId(-1) {}
    constexpr VQmtPropertyHandle(VQmtPropertyPage* page, int id) : mPage(page), mId(id) {}
    VQmtPropertyHandle(const VQmtPropertyHandle& other) = default;
    VQmtPropertyHandle& operator=(const VQmtPropertyHandle& other) = default;

    bool operator==(const VQmtPropertyHandle& other) const { return Is(other); }
    bool operator!=(const VQmtPropertyHandle& other) const { return !Is(other); }
    bool Is(const VQmtPropertyHandle& other) const { return mPage == other.mPage && mId == other.mId; }
    bool Valid() const { return mPage != nullptr && mId != -1; }
    // A property's parent is fixed when it is made: does nothing, false.
    bool SetParent(const VQmtPropertyHandle& parent);

    VQmtPropertyPage* GetPage() const { return mPage; }
    int GetId() const { return mId; }

    // ---- Pages: each answers the root (id 0) of a new page --------------
    // Root named "" of type 0.
    static VQmtPropertyHandle Create();
    // Root with the name and basic type, and a value of that type.
    static VQmtPropertyHandle Create(const char* name, EQmtType type);
    // An instance page of the handle's page (holding nothing yet).
    static VQmtPropertyHandle Create(const VQmtPropertyHandle& instanceOf);
    // Root with the name, of the data type whose root the handle is.
    static VQmtPropertyHandle Create(const char* name, VQmtPropertyHandle type);
    // On a root handle, destroys the page and answers false. On any other,
    // removes the property and its descendants from the page
    // (VQmtPropertyPage::RemoveProperty) and answers whether it did.
    bool Destroy();

    // ---- Structure ----------------------------------------------------------
    VQmtPropertyHandle GetParent() const;
    VQmtPropertyHandle GetChild() const;
    VQmtPropertyHandle GetSibling() const;
    // Descendants come in increasing id order (creation order).
    VQmtPropertyHandle GetFirstDescendent() const;
    VQmtPropertyHandle GetNextDescendent(const VQmtPropertyHandle& previous) const;
    bool IsChildOf(const VQmtPropertyHandle& parent) const;
    bool IsDescendentOf(const VQmtPropertyHandle& ancestor) const;

    VQmtPropertyHandle Find(const char* name, bool caseSensitive = true) const;
    VQmtPropertyHandle Find(const char* name, const VQmtPropertyHandle& type, bool caseSensitive = true) const;
    VQmtPropertyHandle Find(const char* name, const char* separators, bool caseSensitive = true) const;
    VQmtPropertyHandle Find(const char* name, const char* separators, const VQmtPropertyHandle& type,
                            bool caseSensitive = true) const;

    // A batch of finds and creations indexes the page's names by parent;
    // an instance of another page uses the name cache it shares instead.
    // sameOrderEachObject: the batch is a class's making of an object's
    // properties, which asks for the same names in the same order for every
    // object of the class; the class's page then remembers the answers in
    // that order (each one still checked against the name asked for).
    void BeginCreateOrFindProperty(bool sameOrderEachObject = false);
    void EndCreateOrFindProperty();

    // Makes a child with the name and data type (no test for an existing one).
    VQmtPropertyHandle Add(const char* name, const VQmtPropertyHandle& type);

    // ---- Information item ---------------------------------------------------
    const char* GetName() const;
    bool SetLabel(const char* label);
    const char* GetLabel() const;
    EQmtType GetType() const;
    VQmtPropertyHandle GetTypeInfo() const;
    bool SetUserTag(int tag);
    int GetUserTag() const;
    bool SetUserData(const void* data);
    void* GetUserData() const;
    // Name, data type, parent and flags at once (VQmtPropertySummary.h).
    VQmtPropertySummary GetSummary() const;

    bool SetMin(const void* value, EQmtType type);
    bool SetSoftMin(const void* value, EQmtType type);
    bool SetMax(const void* value, EQmtType type);
    bool SetSoftMax(const void* value, EQmtType type);
    bool GetMin(void* value, EQmtType type) const;
    bool GetSoftMin(void* value, EQmtType type) const;
    bool GetMax(void* value, EQmtType type) const;
    bool GetSoftMax(void* value, EQmtType type) const;
    bool HasMin() const;
    bool HasSoftMin() const;
    bool HasMax() const;
    bool HasSoftMax() const;

    int AddEnumValue(const char* text);
    // AddEnumValue for each text in turn; a list that starts with the texts
    // already is only compared with them.
    void AddEnumValues(const char* const* texts, int count);
    void InsertEnumValue(int index, const char* text);
    void SetEnumValue(int index, const char* text);
    void RemoveEnumValue(int index);
    int GetEnumCount() const;
    const char* GetEnumValue(int index) const;

    // ---- Page data and references --------------------------------------------
    void SetPageDataPtr(void* data);
    void* GetPageDataPtr() const { return mPage ? mPage->GetPageData() : nullptr; }
    bool IsAReferenceTo() const;
    void* GetReferenceTo() const;
    bool IsReferencedBy() const;
    int GetReferencedByCount() const;
    void* GetReferencedBy(int index) const;

    // ---- Values -----------------------------------------------------------------
    bool Get(void* value, EQmtType type) const;
    // With checkEquality, a value equal to the inherited one is not stored.
    bool Set(const void* value, EQmtType type, bool checkEquality = false);
    // Whether the property inherits its value and that value, in the type,
    // equals the one given: a set with checkEquality changes nothing then.
    bool InheritsEqual(const void* value, EQmtType type) const;
    // The same, with the property's flags (as GetFlags answers them) taken
    // on the same walk of the instance chain.
    bool InheritsEqual(const void* value, EQmtType type, unsigned int& flags) const;
    bool GetDefaultValue(void* value, EQmtType type) const;
    VQmtInheritType GetValueInheritType(bool throughReferences) const;
    bool SetValueInheritType(VQmtInheritType state);

    // ---- Flags ------------------------------------------------------------------
    unsigned int GetFlags() const;
    bool ModifyFlags(QmtPropertyFlags::eQmtPropertyFlags mask, bool on);
    VQmtInheritType GetFlagsInheritType(QmtPropertyFlags::eQmtPropertyFlags mask, bool throughReferences) const;
    bool SetFlagsInheritType(QmtPropertyFlags::eQmtPropertyFlags mask, VQmtInheritType state);

    // ---- Instancing -------------------------------------------------------------
    // Moves the properties of this root's page into its instance-of page.
    bool PushPropertiesToParentInstance();

    // ---- Connections ------------------------------------------------------------
    bool ConnectSrc(const VQmtPropertyHandle& source, kQmtConnectionType type);
    bool ConnectDst(const VQmtPropertyHandle& destination, kQmtConnectionType type);
    bool DisconnectSrc(const VQmtPropertyHandle& source);
    bool DisconnectDst(const VQmtPropertyHandle& destination);
    bool IsConnectedSrc(const VQmtPropertyHandle& source) const;
    bool IsConnectedDst(const VQmtPropertyHandle& destination) const;
    int GetSrcCount(VQmtConnectionPointFilter* filter) const;
    int GetDstCount(VQmtConnectionPointFilter* filter) const;
    VQmtPropertyHandle GetSrc(VQmtConnectionPointFilter* filter, int index) const;
    VQmtPropertyHandle GetDst(VQmtConnectionPointFilter* filter, int index) const;
    void ClearConnectCache();

    // The connection point this page holds for the property, or null.
    VQmtConnectionPoint* GetConnectionPoint() const;
    // The property whose connection point this is; (null, -1) otherwise.
    static VQmtPropertyHandle FromConnectionPoint(VQmtConnectionPoint* point);

private:
    VQmtPropertyInfo* GetInfo() const;
    bool SetLimit(int limit, const void* value, EQmtType type);
    bool GetLimit(int limit, void* value, EQmtType type) const;
    bool HasLimit(int limit) const;
    bool IsDescendantId(int candidate, int ancestor) const;
    // The connection point of an own connection item, made on demand.
    VQmtConnectionPoint* MakeConnectionPoint() const;

    VQmtPropertyPage* mPage;
    int mId;
};
