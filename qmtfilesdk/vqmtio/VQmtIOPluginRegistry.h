#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtWriter.h"

class VQmtExporter;
class VQmtImporter;
class VQmtIOSettings;
class VQmtSdkManager;

// A reader plug-in: makes the reader of one of its sub-formats (none for an
// index not its own); the caller owns the reader.
typedef VQmtReader* (*VQmtReaderCreateFunction)(VQmtSdkManager& manager, VQmtImporter& importer, int index);
typedef VQmtWriter* (*VQmtWriterCreateFunction)(VQmtSdkManager& manager, VQmtExporter& exporter, int index);
// Answers questions about the plug-in's sub-formats (see the request codes
// of VQmtReader and VQmtWriter): lists ended by a null entry, or a pointer
// to an int native flag, or none. The answers stay the plug-in's.
typedef void* (*VQmtReaderInfoFunction)(VQmtReader::VInfoRequest request, int index);
typedef void* (*VQmtWriterInfoFunction)(VQmtWriter::VInfoRequest request, int index);
// Adds a plug-in's entries to the option tree.
typedef void (*VQmtIOSettingsFillFunction)(VQmtIOSettings& settings);

// The table of every format the library reads or writes. One entry per
// sub-format of a plug-in, addressed by its position (the format id); reader
// and writer ids are counted apart, densely, from 0, and never reused. The
// constructor registers the built-in formats, so that reader id 0 and
// writer id 0 are the native ones. Lookups by text ignore case and answer the
// lowest matching id; misses answer -1, none or false.
class VQmtIOPluginRegistry
{
public:
    VQmtIOPluginRegistry();
    virtual ~VQmtIOPluginRegistry();

    VQmtIOPluginRegistry(const VQmtIOPluginRegistry&) = delete;
    VQmtIOPluginRegistry& operator=(const VQmtIOPluginRegistry&) = delete;

    // ---- Registration -------------------------------------------------------
    // Adds one entry per extension the info function lists; firstId is the
    // first new id (-1 when nothing was added), count the number added.
    void RegisterReader(VQmtReaderCreateFunction create, VQmtReaderInfoFunction info, int& firstId, int& count,
                        VQmtIOSettingsFillFunction fill);
    void RegisterWriter(VQmtWriterCreateFunction create, VQmtWriterInfoFunction info, int& firstId, int& count,
                        VQmtIOSettingsFillFunction fill);
    // Registers the plug-in of a shared library exporting "CreateReader" and
    // "GetInfoReader" (or "CreateWriter" and "GetInfoWriter"). Only a library
    // directly inside one of the plug-in folders is loaded; one that lacks
    // either function is refused (and released).
    void RegisterReader(const char* libraryPath, int& firstId, int& count);
    void RegisterWriter(const char* libraryPath, int& firstId, int& count);
    // The formats the library contains.
    void RegisterInternalIOPlugins();

    // The folders that the application names for library plug-ins; only an
    // absolute folder that exists is kept.
    bool AddPluginFolder(const char* folder);
    int GetPluginFolderCount() const;
    const char* GetPluginFolder(int index) const;

    // ---- Creation -----------------------------------------------------------
    VQmtReader* CreateReader(VQmtSdkManager& manager, VQmtImporter& importer, int id) const;
    VQmtWriter* CreateWriter(VQmtSdkManager& manager, VQmtExporter& exporter, int id) const;

    // ---- Lookups ------------------------------------------------------------
    int FindReaderIDByExtension(const char* extension) const;
    int FindWriterIDByExtension(const char* extension) const;
    int FindReaderIDByDescription(const char* description) const;
    int FindWriterIDByDescription(const char* description) const;
    // The reader id of the name's extension (the text after its last '.');
    // false, id untouched, without a name or a '.'; false, id -1, when no
    // reader has that extension.
    bool DetectFileFormat(const char* fileName, int& id) const;

    // ---- Queries ------------------------------------------------------------
    int GetReaderFormatCount() const;
    int GetWriterFormatCount() const;
    const char* GetReaderFormatDescription(int id) const;
    const char* GetReaderFormatExtension(int id) const;
    const char* GetWriterFormatDescription(int id) const;
    const char* GetWriterFormatExtension(int id) const;
    // The version names a writer can produce, ended by a null entry; none for
    // formats without versions.
    const char* const* GetWritableVersions(int id) const;
    bool ReaderIsQMT(int id) const;
    bool WriterIsQMT(int id) const;
    int GetNativeReaderFormat() const { return mNativeReaderFormat; }
    int GetNativeWriterFormat() const { return mNativeWriterFormat; }

    // ---- Option tree --------------------------------------------------------
    // Runs the fill function of every entry that has one, in id order, and
    // answers the number of entries.
    int FillIOSettingsForReadersRegistered(VQmtIOSettings& settings) const;
    int FillIOSettingsForWritersRegistered(VQmtIOSettings& settings) const;

private:
    // Deletes the entries of the readers, the writers and the plug-in folders.
    void DeleteEntries();
    // One sub-format of a plug-in; the texts and lists stay the plug-in's.
    struct Entry
    {
        const char* mExtension;
        const char* mDescription;
        const char* const* mVersions;
        VQmtIOSettingsFillFunction mFill;
        int mBaseId;
        int mNative;
    };
    struct ReaderEntry : Entry
    {
        VQmtReaderCreateFunction mCreate;
    };
    struct WriterEntry : Entry
    {
        VQmtWriterCreateFunction mCreate;
    };

    // Appends one entry per extension the info function lists.
    template <class TEntry, class TCreate>
    static void AddEntries(VArrayTemplate<TEntry*>& entries, TCreate create, VQmtReaderInfoFunction info,
                           bool withVersions, VQmtIOSettingsFillFunction fill, int& firstId, int& count);
    // The lowest id whose text (extension or description) matches; -1.
    template <class TEntry>
    static int FindByText(const VArrayTemplate<TEntry*>& entries, const char* Entry::*text, const char* value);
    template <class TEntry>
    static int FillAll(const VArrayTemplate<TEntry*>& entries, VQmtIOSettings& settings);

    const ReaderEntry* GetReaderEntry(int id) const;
    const WriterEntry* GetWriterEntry(int id) const;
    // The create and info functions a library in a plug-in folder exports
    // under the given names; false, the library released, when either is
    // missing or the library may not be loaded.
    bool LoadPluginFunctions(const char* libraryPath, const char* createName, const char* infoName, void*& create,
                             void*& info) const;
    bool IsInPluginFolder(const char* libraryPath) const;

    VArrayTemplate<ReaderEntry*> mReaders;
    VArrayTemplate<WriterEntry*> mWriters;
    int mNativeReaderFormat;
    int mNativeWriterFormat;
    VArrayTemplate<VString*> mPluginFolders;
};
