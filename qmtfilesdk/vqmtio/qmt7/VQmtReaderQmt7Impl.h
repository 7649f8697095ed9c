#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/kQmtClassId.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VError;
class VFile;
class VQmt;
class VQmtDocument;
class VQmtDocumentInfo;
class VQmtEventReferencedDocument;
class VQmtImporter;
class VQmtNode;
class VQmtObject;
class VQmtScene;
class VQmtSdkManager;
class VQmtStatistics;
class VQmtStreamOptions;
class VQmtStreamOptionsQmtReader;
class VQmtThumbnail;
class VTypeReadReferences;

// The state of one version-7 file being read, and the readers of its
// sections. The facade (VQmtReaderQmt7) owns one; the readers of further
// object kinds are members of this class too, so that every kind shares
// the stream, the id maps, the templates and the options.
//
// The file is outside input: every id, count and name it holds is checked
// against what was really read. An id met twice, or a connection whose end
// names no object read, is reported as a warning and its record passed
// over.
class VQmtReaderQmt7Impl
{
public:
    // Error id of a stream error without an id of its own.
    enum
    {
        eStreamError = 10
    };
    // Ids of the user notification's entries for the problems met.
    enum
    {
        eDuplicateIdEntry = 7001,
        eUnknownEndEntry = 7002,
        eUnknownDocumentEntry = 7003,
        eDamagedSummaryEntry = 7004,
        eUnresolvedReferenceEntry = 7005
    };
    // The most documents a file may nest in the document read.
    static const int kMaxNestedDocuments = 4096;

    // The header information a version-7 file gives: the stream's own,
    // and the document information its header extension holds, read while
    // the stream reads the extension. Owns what it read until taken.
    class VQmt7FileHeaderInfo : public VQmtFileHeaderInfo
    {
    public:
        explicit VQmt7FileHeaderInfo(VQmtReaderQmt7Impl& reader);
        ~VQmt7FileHeaderInfo() override;
        VQmt7FileHeaderInfo(const VQmt7FileHeaderInfo&) = delete;
        VQmt7FileHeaderInfo& operator=(const VQmt7FileHeaderInfo&) = delete;
        void Reset() override;
        bool ReadExtendedHeaderInformation(VQmt* file) override;

        VQmtDocumentInfo* mDocumentInfo;

    private:
        VQmtReaderQmt7Impl& mReader;
    };

    VQmtReaderQmt7Impl(VQmtSdkManager& manager, VQmtImporter* importer, VError& error);
    ~VQmtReaderQmt7Impl();
    VQmtReaderQmt7Impl(const VQmtReaderQmt7Impl&) = delete;
    VQmtReaderQmt7Impl& operator=(const VQmtReaderQmt7Impl&) = delete;

    // ---- File ----------------------------------------------------------------------------
    // Opens the file read-only (the reader never writes its input) and
    // reads its header.
    bool FileOpen(const char* fileName);
    bool FileOpen(VFile* file);
    bool FileClose();
    bool IsFileOpen() const { return mFile != nullptr; }
    void SetParseFlags(bool globalSettings, bool statistics);
    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const;
    void GetVersion(int& major, int& minor, int& revision) const;
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) const;
    bool GetStatistics(VQmtStatistics* statistics) const;
    // New reader options (the caller's); null without a file.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseMainSection);

    // ---- Read ----------------------------------------------------------------------------
    // The sections of the file into the document. A wrong password, or
    // options or a stream that are not there, leave the document as it
    // was; a damaged file fails the read with the reason, keeping what was
    // read before the damage.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // ---- Header, documents and references -------------------------------------------------
    // The "SceneInfo" record of the current field list: a new information
    // object (the caller's), or null when there is none of type "UserData".
    VQmtDocumentInfo* ReadDocumentInfo();
    VQmtDocumentInfo* ReadDocumentInfo(const VString& type);
    // The "Thumbnail" record: a new thumbnail (the caller's), or null.
    VQmtThumbnail* ReadThumbnail();
    // "Documents": the document read takes the first description; every
    // later one makes a nested document. False, with the reason, for a
    // section that counts no document or names a type that is not one.
    bool ReadDescriptionSection(VQmtDocument* document);
    VQmtDocument* CreateChildDocument(const VString& typeName, const VString& name, bool hasRootNode);
    void RegisterRootNodeId(VQmtDocument* document, long long id);
    void FieldReadDocumentPath(VString& rootName, VString& path, VString& lastName);
    bool IsInternalDocument(const VQmtEventReferencedDocument& event, const VTypeReadReferences& references) const;
    bool ReadReferenceSection(VQmtDocument* document, VTypeReadReferences& references);
    // Binds the external references to the objects of the other documents
    // the manager holds; an external reference left unbound is the
    // reader's error, the read goes on.
    void ResolveReferences(VQmtDocument* document, VTypeReadReferences& references);

    // ---- Options and early reads --------------------------------------------------------
    bool ReadOptionsInExtensionSection(int& index);
    void ReadOptionsInMainSection();
    void ReadTakeOptions();
    void ReadGlobalSettingsInMainSection();
    void ReadDefinitionSectionForStats();

    // ---- Definitions ---------------------------------------------------------------------
    // The type names of the "Definitions" section in file order, each once;
    // the property templates into the template map.
    bool ReadDefinitionSection(VQmtDocument* document, std::vector<VString>& types);
    const ClassTemplateMap& GetClassTemplates() const { return mTemplates; }

    // ---- Object records ------------------------------------------------------------------
    bool ReadProperties(VQmtObject* object);
    bool ReadFlags(VQmtObject* object);
    bool ReadPropertiesAndFlags(VQmtObject* object);

    // ---- Objects section -----------------------------------------------------------------
    bool ReadObjectSection(VQmtDocument* document, std::vector<VString>& types, VTypeReadReferences& references);
    // Puts the kinds that others depend on first and the late kinds last.
    static void OrderTypeInfoSection(std::vector<VString>& types);
    // Creates and reads the object of one record (its block open); the
    // object, or null when the record makes none.
    VQmtObject* ReadObject(VQmtDocument* document, const VString& recordName, const VString& subType,
                           const VString& name, long long id, VQmtObject* referenced,
                           VTypeReadReferences& references);
    // Enters the id and the object into the maps; connects the object to
    // the document when one is given. False, and nothing entered, for an
    // id that is already taken.
    bool AddObjectIdAndConnect(long long id, VQmtObject* object, VQmtDocument* document);
    // The object read under the id (the root node of the scene for 0), or
    // null.
    VQmtObject* FindObject(long long id) const;
    // Whether an object record of that id was read already.
    bool HasObjectId(long long id) const;

    // ---- Connections section -------------------------------------------------------------
    bool ReadConnectionSection(VQmtDocument* document);

    VQmt* Stream() const { return mFileInUse; }
    VQmtSdkManager& GetManager() const { return mManager; }
    // The nodes read, in name order (every node, also of a name read before).
    const std::multimap<std::string, VQmtNode*>& GetNodeSet() const { return mNodeSet; }

private:
    void SetStreamError(VQmt& stream, int fallback);
    bool GetOptionBool(const char* name, bool fallback) const;
    VString GetOptionString(const char* name) const;
    // One warning entry of the user notification, with a detail line.
    void Warn(int entryId, const char* title, const char* text, const VString& detail);
    // Hands the cameras of the nodes read to the producer cameras and the
    // last camera switcher read to the scene; the nodes of the other
    // switchers leave the maps, then are destroyed.
    void SetupProducerCamerasAndSwitchers(VQmtScene& scene);
    // When the stream met damage in the file, takes its reason as this
    // reader's error and returns true.
    bool TakeStreamDamage(VQmt& stream);
    // The document information of the header, read from the stream the
    // header is read from.
    VQmtDocumentInfo* ReadDocumentInfoFrom(VQmt* file);
    static VQmtDocumentInfo* TakeHeaderDocumentInfo(VQmt7FileHeaderInfo& header);

    VQmt* mFile;
    VQmt* mFileInUse;
    std::unique_ptr<VFile> mDiskFile;
    VQmtSdkManager& mManager;
    VQmtImporter* mImporter;
    VError& mError;
    VQmtStreamOptionsQmtReader* mOptions;
    std::multimap<std::string, VQmtNode*> mNodeSet;
    std::map<long long, VQmtObject*> mIdMap;
    std::unordered_map<const VQmtObject*, long long> mObjectIds;
    // The document information of the header, until Read gives it to the
    // document.
    VQmtDocumentInfo* mDocumentInfo;
    bool mHasRenderResolution;
    VString mRenderCamera;
    VString mRenderMode;
    double mRenderWidth;
    double mRenderHeight;
    bool mParseGlobalSettings;
    VQmtAxisSystem mAxisSystem;
    VQmtSystemUnit mSystemUnit;
    bool mParseStatistics;
    VQmtStatistics* mStatistics;
    ClassTemplateMap mTemplates;
    VQmtScene* mScene;
};
