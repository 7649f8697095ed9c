#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VStringList.h"
#include "base/core/VString.h"
#include "object/VQmtPlug.h"
#include "object/properties/VQmtProperty.h"

#include <utility>
#include <vector>

class VFCurveNode;
class VOwnedStrings;
class VQmtConnectEvent;
class VQmtDocument;
class VQmtEvaluationInfo;
class VQmtImplementation;
class VQmtImplementationFilter;
class VQmtLibrary;
class VQmtMessage;
class VQmtPeripheral;
class VQmtScene;
class VQmtStream;
class VQmtTakeNode;
class VQmtTakeNodeContainer;
struct VQmtObjectInternal;

// Declares the creation members that every class of the object model
// carries. Place inside the class, after its base list, with the class and
// its parent; define them with QMT_OBJECT_IMPLEMENT in the class's source.
#define QMT_OBJECT_DECLARE(Class, Parent)                                                                              \
public:                                                                                                                \
    typedef Parent ParentClass;                                                                                        \
    static kQmtClassId ClassId;                                                                                        \
    kQmtClassId GetClassId() const override                                                                            \
    {                                                                                                                  \
        return ClassId;                                                                                                \
    }                                                                                                                  \
    static Class* Create(VQmtSdkManager* manager, const char* name);                                                   \
    static Class* Create(VQmtObject* container, const char* name);                                                     \
    static Class* CreateForClone(VQmtSdkManager* manager, const char* name, const Class* from);                        \
    static VQmtPlug* SdkManagerCreate(VQmtSdkManager& manager, const char* name, const VQmtPlug* from,                 \
                                      const char* fileTypeName, const char* fileSubTypeName);                          \
    Class* TypedClone(VQmtObject* container, ECloneType type) const;                                                   \
                                                                                                                       \
private:

// Defines the members that QMT_OBJECT_DECLARE declares. The class needs a
// constructor (VQmtSdkManager&, const char* name) that SdkManagerCreate can reach.
#define QMT_OBJECT_IMPLEMENT(Class)                                                                                    \
    kQmtClassId Class::ClassId;                                                                                        \
    Class* Class::Create(VQmtSdkManager* manager, const char* name)                                                    \
    {                                                                                                                  \
        return manager != nullptr ? dynamic_cast<Class*>(manager->CreateClass(ClassId, name)) : nullptr;               \
    }                                                                                                                  \
    Class* Class::Create(VQmtObject* container, const char* name)                                                      \
    {                                                                                                                  \
        if (container == nullptr || container->GetQmtSdkManager() == nullptr)                                          \
            return nullptr;                                                                                            \
        return dynamic_cast<Class*>(container->GetQmtSdkManager()->CreateClass(container, ClassId, name));             \
    }                                                                                                                  \
    Class* Class::CreateForClone(VQmtSdkManager* manager, const char* name, const Class* from)                         \
    {                                                                                                                  \
        return manager != nullptr ? dynamic_cast<Class*>(manager->CreateClassFrom(ClassId, name, from)) : nullptr;     \
    }                                                                                                                  \
    VQmtPlug* Class::SdkManagerCreate(VQmtSdkManager& manager, const char* name, const VQmtPlug* from, const char*,    \
                                      const char*)                                                                     \
    {                                                                                                                  \
        Class* object = new Class(manager, name);                                                                      \
        try {                                                                                                          \
            object->Construct(dynamic_cast<const VQmtObject*>(from));                                                  \
        } catch (...) {                                                                                                \
            /* What the construction made goes with the object. */                                                     \
            static_cast<VQmtPlug*>(object)->Destroy(false, false);                                                     \
            throw;                                                                                                     \
        }                                                                                                              \
        return object;                                                                                                 \
    }                                                                                                                  \
    Class* Class::TypedClone(VQmtObject* container, ECloneType type) const                                             \
    {                                                                                                                  \
        VQmtObject* clone = Clone(container, type);                                                                    \
        if (clone == nullptr)                                                                                          \
            return nullptr;                                                                                            \
        if (!clone->Is(ClassId)) {                                                                                     \
            clone->Destroy(false, false);                                                                              \
            return nullptr;                                                                                            \
        }                                                                                                              \
        return dynamic_cast<Class*>(clone);                                                                            \
    }

// Base of every object of the object model: identity, names, flags, user
// data, the property page built as an instance of the class defaults,
// connections through the root property and the document it belongs to.
class VQmtObject : public VQmtPlug
{
public:
    enum EObjectFlag
    {
        eNone = 0,
        eHidden = 1,               // left out by the scene-file writers
        ePersistentMask = 0xfffff, // the flags that scene files store
        eContentLoaded = 0x100000,
    };

    enum ECloneType
    {
        eReferenceClone = 1, // the clone's page is an instance of the source's
        eFullClone = 2,      // an independent copy
    };

    enum eQmtUpdateIdType
    {
        eUpdateId = 0,
        eUpdateIdWithAncestors = 1, // a node's counter plus its ancestors'
    };

    enum eQmtCompare
    {
        eCompareDefault = 0,
    };

    enum eQmtPropertyNotify
    {
        eSetRequest = 0,
        eSetDone = 1,
        eGetRequest = 2,
    };

    QMT_OBJECT_DECLARE(VQmtObject, VQmtPlug)

public:
    // ---- VQmtPlug ------------------------------------------------------------
    VQmtSdkManager* GetQmtSdkManager() const override;
    bool SetRuntimeClassId(kQmtClassId id) override;
    kQmtClassId GetRuntimeClassId() const override;

    // ---- Object virtuals -----------------------------------------------------
    virtual int Compare(VQmtObject* other, eQmtCompare mode);
    virtual VQmtObject* Clone(VQmtObject* container, ECloneType type) const;
    virtual int GetUpdateId(eQmtUpdateIdType type = eUpdateId) const;
    virtual int IncUpdateId(eQmtUpdateIdType type = eUpdateId);
    virtual void ContentClear();
    virtual VQmtPeripheral* GetPeripheral();
    virtual bool ContentWriteTo(VQmtStream& stream) const;
    virtual bool ContentReadFrom(const VQmtStream& stream);
    virtual bool GetSelected();
    virtual void SetSelected(bool selected);
    virtual bool Evaluate(VQmtProperty& property, const VQmtEvaluationInfo* info);
    virtual bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property);
    virtual const char* Localize(const char* id, const char* defaultText = nullptr) const;
    virtual VString GetUrl() const;
    virtual bool SetUrl(char* url);
    virtual bool PopulateLoadSettings(VQmtObject* settings, char* fileName);
    virtual bool Load(char* fileName);
    virtual bool PopulateSaveSettings(VQmtObject* settings, char* fileName);
    virtual bool Save(char* fileName);
    using VQmtPlug::Construct;
    virtual void Construct(const VQmtObject* from);
    virtual bool ConstructProperties(bool forceSet);
    virtual VQmtTakeNodeContainer* GetTakeNodeContainer();
    virtual bool ConnecNotify(const VQmtConnectEvent& event);
    virtual VString GetTypeName() const;
    virtual VStringList GetTypeFlags() const;
    virtual void PropertyAdded(VQmtProperty* property);
    virtual void PropertyRemoved(VQmtProperty* property);
    virtual void AddChannels(VQmtTakeNode* takeNode);
    virtual void UpdateChannelFromProperties(VQmtTakeNode* takeNode);
    virtual void SetDocument(VQmtDocument* document);

    // ---- Identity ------------------------------------------------------------
    int GetUniqueID() const;

    // ---- Names ---------------------------------------------------------------
    // The name in use.
    void SetName(const char* name);
    const char* GetName() const;
    // The name the object was created or read with; setting it leaves the
    // name in use as it is.
    void SetInitialName(const char* name);
    const char* GetInitialName() const;
    void SetNameSpace(VString nameSpace);
    VString GetNameSpaceOnly();
    // Appends the name space split at the separator to levels, which owns
    // the strings.
    void GetNameSpaceArray(char separator, VOwnedStrings& levels);
    VString GetNameOnly() const;
    VString GetNameWithoutNameSpacePrefix() const;
    VString GetNameWithNameSpacePrefix() const;
    VString GetNameSpacePrefix() const;
    // The text after the first "::", or the whole text.
    static VString StripPrefix(const char* name);
    static VString StripPrefix(VString& name);
    // The text after the last ':', or the whole text.
    static VString RemovePrefix(char* name);

    // ---- Flags, selection, user data -----------------------------------------
    void SetObjectFlags(EObjectFlag flag, bool value);
    bool GetObjectFlags(EObjectFlag flag) const;
    void SetObjectFlags(unsigned int flags);
    unsigned int GetObjectFlags() const;
    void SetUserDataPtr(const unsigned long& id, void* data);
    void* GetUserDataPtr(const unsigned long& id) const;

    // ---- Services ------------------------------------------------------------
    // Hands the message to the manager's emitter; the caller gives it up.
    void EmitMessage(VQmtMessage* message) const;
    // Copies the names; nothing else.
    VQmtObject& operator=(const VQmtObject& other);

    // ---- Properties ----------------------------------------------------------
    VQmtProperty& GetRootProperty() { return mRootProperty; }
    const VQmtProperty& GetRootProperty() const { return mRootProperty; }
    VQmtProperty FindProperty(const char* name, bool caseSensitive = true) const;
    VQmtProperty GetClassRootProperty();
    void SetClassRootProperty(VQmtProperty& property);
    void CopyPropertiesFrom(const VQmtObject& other);

    // ---- Documents -----------------------------------------------------------
    VQmtDocument* GetDocument() const;
    VQmtDocument* GetRootDocument() const;
    VQmtScene* GetScene() const;
    VQmtLibrary* GetParentLibrary() const;

    // ---- Shading implementations ---------------------------------------------
    bool AddImplementation(VQmtImplementation* implementation);
    bool RemoveImplementation(VQmtImplementation* implementation);
    bool SetDefaultImplementation(VQmtImplementation* implementation);
    VQmtImplementation* GetDefaultImplementation() const;
    bool HasDefaultImplementation() const;
    int GetImplementationCount(const VQmtImplementationFilter* filter = nullptr) const;
    VQmtImplementation* GetImplementation(int index, const VQmtImplementationFilter* filter = nullptr) const;

    // ---- References between reference clones and their sources ---------------
    bool IsAReferenceTo() const;
    VQmtObject* GetReferenceTo() const;
    bool IsReferencedBy() const;
    int GetReferencedByCount() const;
    VQmtObject* GetReferencedBy(int index) const;

    // ---- Content -------------------------------------------------------------
    // 0 failure, 1 done now, 2 already in that state.
    int ContentLoad();
    int ContentUnload();
    bool ContentIsLoaded() const;
    void ContentIncrementLockCount();
    void ContentDecrementLockCount();
    bool ContentIsLocked() const;

    VQmtObject(const VQmtObject&) = delete;

    // Whether the object is being destroyed (its Destruct has begun).
    bool IsDestructing() const;

protected:
    VQmtObject(VQmtSdkManager& manager, const char* name);
    ~VQmtObject() override;

    void Destruct(bool recursive, bool dependents) override;
    // Marks the object as being destroyed before a derived class's own
    // clean-up, so that nothing that clean-up reaches destroys it again.
    void MarkDestructing();

    VQmtProperty mRootProperty;

private:
    // SetDocument's passing of the document on to the object's sources: to
    // those of its root property, then (PassDocumentToPropertySources) to
    // those of its other properties; with a list, those go on the list
    // instead of being passed it at once.
    void PassDocumentToSources(VQmtDocument* document);
    void PassDocumentToPropertySources(VQmtDocument* document, std::vector<std::pair<VQmtObject*, bool>>* pending);

    VQmtObjectInternal* mInternal;
};
