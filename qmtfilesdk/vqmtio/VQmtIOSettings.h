#pragma once

#include "base/containers/VStringList.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "object/VQmtObject.h"

typedef struct _xmlNode xmlNode;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlAttr xmlAttr;

// The UI languages of the option labels, in label order.
extern const char* const LAGUAGE_SYMBOLS[6];
// The preset attribute names of the six labels, in the same order.
extern const char* const XML_LAGUAGE_LABELS[6];

// The option tree's record of one option, kept in the option's user-data
// pointer: the dialog element bound to it, the element's change callback and
// the option's label in each UI language.
struct PropInfo
{
    static const int kLanguageCount = 6;

    PropInfo();

    void* mUIElement;
    void* mChangeCallback;
    void* mReserved;
    VStringList mLabels; // always kLanguageCount entries, ENU first
};

// The tree of every import and export setting. Each option is a property of
// this one object, addressed by its path of names joined by "|" below the
// root ("Import|IncludeGrp|Camera"); groups are properties that only hold
// children. Lookups never create an option: a getter on a missing path
// answers the caller's default and a setter does nothing.
//
// One shared instance per process (AllocateIOSettings); it is kept out of
// the manager's object lists, so only FreeIOSettings destroys it.
//
// Presets: an option subtree saved as an XML document and loaded back. A
// preset is outside input: loading sets the values and labels of options
// that exist, within the limits that the tree holds, and adds the
// enumeration values it names that an enumeration lacks; it never creates
// an option and never changes flags (hidden states included), limits or
// the version-check address. What a load refused is listed by
// GetPresetRefusals.
class VQmtIOSettings : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtIOSettings, VQmtObject)

public:
    // ---- Shared instance ------------------------------------------------------
    static void AllocateIOSettings(VQmtSdkManager& manager);
    // The options are put in the tree by fill when IOSettingsRef is first
    // called, not now: a program that reads no option does not build the
    // tree. A fill that fails leaves an empty tree to be filled at the next
    // call, and the call fails as the fill did.
    static void FillWhenFirstAsked(void (*fill)(VQmtIOSettings& settings));
    static VQmtIOSettings* IOSettingsRef();
    static bool IsIOSettingsAllocated();
    static void FreeIOSettings();

    // ---- Object virtuals --------------------------------------------------------
    using VQmtObject::Construct;
    // Marks the root a hidden group and gives it its record.
    void Construct(const VQmtObject* from) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    virtual void Clear();
    virtual bool ReadXMLFile(VString& file);
    virtual bool WriteXMLFile(VString& file);

    // ---- Finding options ----------------------------------------------------------
    // "IOSRoot" names the root; a leading "IOSRoot|" is dropped.
    VQmtProperty GetProperty(const char* path);
    VQmtProperty GetProperty(const VQmtProperty& start, const char* path);

    // ---- Typed values by path -------------------------------------------------------
    void SetBoolProp(const char* path, bool value);
    bool GetBoolProp(const char* path, bool defaultValue);
    void SetIntProp(const char* path, int value);
    int GetIntProp(const char* path, int defaultValue);
    void SetDoubleProp(const char* path, double value);
    double GetDoubleProp(const char* path, double defaultValue);
    void SetStringProp(const char* path, VString value);
    VString GetStringProp(const char* path, VString defaultValue);
    void SetVTimeProp(const char* path, VTime value);
    VTime GetVTimeProp(const char* path, VTime defaultValue);
    void SetEnumProp(const char* path, int index);
    // Selects the first value equal to the text ignoring case.
    void SetEnumProp(const char* path, VString text);
    int GetEnumProp(const char* path, int defaultValue);
    VString GetEnumProp(const char* path, VString defaultValue);

    // ---- Enumerations ---------------------------------------------------------------
    // Exact comparison; -1 when none matches or the option is missing.
    int GetEnumIndex(const char* path, VString text);
    int GetEnumIndex(VQmtProperty& option, VString& text, bool ignoreCase);
    bool IsEnumExist(VQmtProperty& option, VString& text);
    void EmptyEnumProp(const char* path);
    void RemoveEnumPropValue(const char* path, VString text);

    // ---- Flags ------------------------------------------------------------------------
    bool SetFlag(const char* path, unsigned int flags, bool on);

    // ---- Building the tree --------------------------------------------------------------
    // A group below the root (group flag only).
    VQmtProperty AddPropertyGroup(const char* name, const VQmtDataType& type, const char* label);
    VQmtProperty AddPropertyGroup(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                  const char* label, bool visible = true, bool saved = true, bool enabled = true);
    // value (read as valueType) is optional; an existing child of that name
    // is reused and given the value, flags and a new record again.
    VQmtProperty AddProperty(const VQmtProperty& parent, const char* name, const VQmtDataType& type, const char* label,
                             const void* value = nullptr, EQmtType valueType = eQmtUndefined, bool visible = true,
                             bool saved = true, bool enabled = true);
    VQmtProperty AddPropertyMinMax(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                   const char* label, const void* value = nullptr, const double* minimum = nullptr,
                                   const double* maximum = nullptr, EQmtType valueType = eQmtUndefined,
                                   bool visible = true, bool saved = true, bool enabled = true);

    // ---- Labels and records ---------------------------------------------------------------
    void AddNewPropInfo(VQmtProperty& option);
    PropInfo* GetPropInfo(VQmtProperty& option);
    void DeletePropInfo(VQmtProperty& option);
    void DeleteAllPropInfo(VQmtProperty& option);
    // The label of the current UI language, or the ENU label when that is empty.
    VString GetLanguageLabel(VQmtProperty& option);
    void SetLanguageLabel(VQmtProperty& option, VString& text);

    // ---- Presets: writing -------------------------------------------------------------------
    xmlNode* GetXMLNode(VQmtProperty& option);
    void AddXMLProp(VQmtProperty& option, xmlNode* parent, xmlDoc* document);
    bool WriteXmlPropToFile(VString& file, VString& path);
    bool WriteXmlDocToRegistry(VString* registryFile, VString* key, VString* valueName, xmlDoc* document);
    bool WriteXmlPropToRegistry(VString& key, VString& valueName, VString& path, VString& registryFile);
    // The user's documents folder: XDG_DOCUMENTS_DIR, else HOME; empty when
    // neither names an absolute folder.
    VString GetUserMyDocumentDir();
    // folder is relative to the documents folder; file is a bare name.
    bool WriteXmlPropToMyDocument(VString& folder, VString& file, VString& path);

    // ---- Presets: reading ----------------------------------------------------------------------
    void CreatePropRecursive(xmlNode* node, VQmtProperty& parent);
    // The caller frees the document (xmlFreeDoc).
    xmlDoc* ReadXmlDocFromRegistry(VString* registryFile, VString* key, VString* valueName);
    bool ReadXmlPropFromRegistry(VString& key, VString& valueName, VString& registryFile);
    bool ReadXmlPropFromMyDocument(VString& folder, VString& file);
    // Loads a preset from text in memory, as ReadXMLFile loads a file.
    bool ReadXmlText(const char* text, size_t length);
    // What the last preset load refused, one "path: reason" text each; a
    // document not read at all gives its one reason (the parser's, for a
    // file that is no XML or whose bytes do not convert from the encoding
    // it declares).
    const VStringList& GetPresetRefusals() const { return mPresetRefusals; }

    // ---- Element operations (null for a null node or name, or a name with a blank) ----------------
    static xmlAttr* AddAttributeToXmlNode(xmlNode* node, const char* name, const char* value);
    // A new string the caller frees (VString::Destroy), or null.
    static VString* GetAttributeFromXmlNode(xmlNode* node, const char* name);
    static xmlNode* AddChildXmlNode(xmlNode* node, const char* name, const char* text);
    static xmlNode* GetChildXmlNode(xmlNode* node, const char* name);
    static VString* GetInnerTextXmlNode(xmlNode* node);

    // The option name of the version-check address, which presets never set.
    static const char* const kVersionsUrlOption;

protected:
    VQmtIOSettings(VQmtSdkManager& manager, const char* name);
    ~VQmtIOSettings() override;

    // Frees every option's record while the options still exist.
    void Destruct(bool recursive, bool dependents) override;

private:
    // Runs the fill FillWhenFirstAsked left (see there).
    static void RunPendingFill();
    // A typed write of the option at path; nothing when it is missing.
    template <class T>
    void SetValue(const char* path, const T& value, EQmtType type);
    // The option's value read as type: defaultValue when the option is
    // missing, unreadable when it cannot give that type.
    template <class T>
    T GetValue(const char* path, const T& defaultValue, EQmtType type, const T& unreadable);

    bool IsValidPresetName(const VString& folder, const VString& file) const;
    VString MyDocumentFile(VString& folder, VString& file);
    xmlDoc* MakeDocument(VQmtProperty& option);
    bool SaveDocument(xmlDoc* document, const char* file);
    // withRootLabels: the root element's labels go to the option it names
    // (files; the registry store leaves them).
    bool ApplyDocument(xmlDoc* document, bool withRootLabels);
    void Refuse(VQmtProperty& option, const char* reason);
    void ApplyPresetLabels(xmlNode* node, VQmtProperty& option);
    void AddPresetEnumValues(xmlNode* node, VQmtProperty& option);
    void ApplyPresetFlags(xmlNode* node, VQmtProperty& option);
    void ApplyPresetLimits(xmlNode* node, VQmtProperty& option);
    void ApplyPresetValue(xmlNode* node, VQmtProperty& option);
    bool WithinLimits(VQmtProperty& option, double value);

    int mUILanguage;
    PropInfo mRootInfo; // the root's record (the root's user data is the class's)
    VStringList mPresetRefusals;
};
