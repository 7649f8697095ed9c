/*
 * Supplies the built-in formats of VQmtIOPluginRegistry: for each one, functions that make its
 * reader or writer and functions that answer questions about its sub-formats from static lists.
 * RegisterInternalIOPlugins hands these pairs to the registry in a fixed order, native formats
 * first. For a native file, the create function tries the reader generations in turn and picks the
 * one whose range holds the file's major version; when none fits, it answers null and leaves the
 * reason in the importer's error. The nested-scene functions stand apart: they work on a stream
 * the caller passes in and hand their reason back in a string.
 */
#include "vqmtio/VQmtIOPluginRegistryBuiltins.h"

#include "base/files/VFile.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/collada/VQmtWriterCollada.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"
#include "vqmtio/motion/aoa/VQmtWriterAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtWriterAscension.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"
#include "vqmtio/motion/htr/VQmtWriterMotionAnalysisHtr.h"
#include "vqmtio/motion/trc/VQmtWriterMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtWriterPuppeteer.h"
#include "vqmtio/motion/mov/VQmtWriterTidevaneMov.h"
#include "vqmtio/motion/c3d/VQmtWriterVicon.h"
#include "vqmtio/obj/VQmtReaderObj.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"
#include "vqmtio/obj/VQmtWriterObj.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include <cstdio>
#include <memory>
#include <cstddef>

// Error text ReportNotAvailable sets when no reader generation can be offered.
const char* const kFormatNotAvailable = "format not available";

namespace {

// The answer of every native info function to the native-flag request.
int gNativeFlag = 1;

// ---- Scene-file reader generations --------------------------------------------------------

VQmtReader* CreateQmt5Reader(VQmtSdkManager& manager, VQmtImporter& importer)
{
    // Makes a new reader on each call, owned by the caller. ChooseQmtReader relies on this: it
    // calls the factory once to probe the file and again for the reader it returns.
    return new VQmtReaderQmt(manager, &importer);
}

// Serves major version 6 only, and is also the reader handed out when the importer has neither a
// file name nor a stream.
VQmtReader* CreateQmt6Reader(VQmtSdkManager& manager, VQmtImporter& importer)
{
    return new VQmtReaderQmt6(manager, &importer);
}

// Serves major version 7 only, and is the last generation probed.
VQmtReader* CreateQmt7Reader(VQmtSdkManager& manager, VQmtImporter& importer)
{
    return new VQmtReaderQmt7(manager, &importer);
}

// The scene-file reader of each generation; the ones not part of the
// library yet are missing.
const VQmtQmtReaderGenerations kQmtReaderGenerations = {CreateQmt5Reader, CreateQmt6Reader, CreateQmt7Reader};

// ---- Info lists ---------------------------------------------------------------------------

const char* const kQmtReaderExtensions[] = {"qmt", nullptr};
// Runs parallel to the extension list: entry i of both describes sub-format i, so the two must
// keep the same length and order.
const char* const kQmtReaderDescriptions[] = {"QMT (*.qmt)", nullptr};

// The extension is repeated on purpose: registration adds one entry per listed extension, so five
// entries give five writer ids. A lookup by extension answers the lowest of them, sub-format 0.
const char* const kQmtWriterExtensions[] = {"qmt", "qmt", "qmt", "qmt", "qmt", nullptr};
// The order must match the sub-formats of CreateQMTWriter: 0 to 2 are version 6, 3 and 4 version
// 5. These texts are what tells the five apart, since their extensions are equal.
const char* const kQmtWriterDescriptions[] = {
    "QMT binary (*.qmt)",     "QMT ascii (*.qmt)",     "QMT encrypted (*.qmt)",
    "QMT 5.0 binary (*.qmt)", "QMT 5.0 ascii (*.qmt)", nullptr,
};
// The versions answered for sub-formats 0 to 2. The closing null marks the end, as no count is
// passed along.
const char* const kQmt6Versions[] = {
    "QMT200900", "QMT200611", "QMT200608", "QMT200602_PL75", "QMT200508_PL70", "QMT60_PL60", nullptr,
};
// The one version answered for sub-formats 3 and 4.
const char* const kQmt5Versions[] = {"QMT53_PL55", nullptr};

// Three entries for the three modes of CreateQmt7Writer. Being registered after the five above,
// they are not reached by a lookup for "qmt"; a description or an id selects them.
const char* const kQmt7WriterExtensions[] = {"qmt", "qmt", "qmt", nullptr};
// The order must match kModes in CreateQmt7Writer: index 1, for instance, has to be the ASCII
// entry in both.
const char* const kQmt7WriterDescriptions[] = {
    "QMT 7.0 binary (*.qmt)",
    "QMT 7.0 ascii (*.qmt)",
    "QMT 7.0 encrypted (*.qmt)",
    nullptr,
};
// Shared by all three version 7 sub-formats.
const char* const kQmt7Versions[] = {"QMT200900v7", nullptr};

// Sub-formats of the native writer plug-ins.
const int kQmtWriterSubFormats = 5;
// The border inside CreateQMTWriter's indices: below 3 the version 6 writer is made, from 3 on the
// version 5 writer. It also sizes the mode table there.
const int kQmt6SubFormats = 3;
// Must equal the number of extensions in kQmt7WriterExtensions; an entry registered beyond it
// would have no writer, since CreateQmt7Writer answers null for that index.
const int kQmt7WriterSubFormats = 3;

// The answer of a side format's info function from its one-element lists.
void* SideFormatInfo(int request, const char* const* extensions, const char* const* descriptions)
{
    // The request comes as an int because reader and writer info functions both end up here. The
    // labels are the reader's, so the writer's codes for extensions and descriptions must have the
    // same values.
    switch (request) {
    case VQmtReader::eInfoExtension:
        // The info functions answer a plain void pointer, so the const has to be cast away. The
        // list itself is constant: callers may read it but must not write through the pointer.
        return const_cast<char**>(extensions);
    case VQmtReader::eInfoDescriptions:
        return const_cast<char**>(descriptions);
    default:
        // Version and native-flag requests land here, so a side format has no version list and
        // does not count as native.
        return nullptr;
    }
}

// The answer of a native plug-in's info function; versions is the list
// sub-format index writes, or none.
void* NativeFormatInfo(int request, const char* const* extensions, const char* const* descriptions,
                       const char* const* versions)
{
    // The labels are the writer's, yet GetInfoQMTReader passes reader requests through here too,
    // so the codes must agree between the two classes.
    switch (request) {
    case VQmtWriter::eInfoExtension:
        return const_cast<char**>(extensions);
    case VQmtWriter::eInfoDescriptions:
        return const_cast<char**>(descriptions);
    case VQmtWriter::eInfoVersions:
        // A null list is a valid answer and means that the sub-format has no versions, as for the
        // native reader.
        return const_cast<char**>(versions);
    case VQmtWriter::eInfoNative:
        // The answer is a pointer to the flag, not the flag's value, so it must refer to something
        // that outlives the call; hence the static variable.
        return &gNativeFlag;
    default:
        return nullptr;
    }
}

// Sets the error on the object the caller passed, so that a null reader can be explained from the
// importer afterwards.
void ReportNotAvailable(VQmtIO& io)
{
    io.GetError()->SetLastError(VQmtIO::eUnidentifiedError, kFormatNotAvailable);
}

// What the first bytes of the importer's file are to a QMT reader.
VQmt::EHead ExamineImportedHead(VQmtImporter& importer)
{
    // At most 64 bytes are looked at. A shorter file gives a smaller length, for example 20 for a
    // 20-byte file, and that length lets ExamineHead tell read bytes from the zero filling.
    char head[64] = {};
    size_t length = 0;
    // The name goes before the stream, as in ProbeMajorVersion, so that the head comes from the
    // same source the readers were given.
    if (!importer.GetFileName().IsEmpty()) {
        // A file that cannot be opened leaves length at 0, and the head is then judged on no bytes
        // at all.
        if (std::FILE* file = std::fopen(static_cast<const char*>(importer.GetFileName()), "rb")) {
            length = std::fread(head, 1, sizeof(head), file);
            std::fclose(file);
        }
    } else if (VFile* file = importer.GetFile()) {
        if (file->IsOpened()) {
            // The probes may have moved the stream, so it is wound back before reading, and again
            // afterwards to leave it at its start for whoever uses it next.
            file->Seek(kSeekBegin, 0);
            length = file->Read(head, sizeof(head));
            file->Seek(kSeekBegin, 0);
        }
    }
    return VQmt::ExamineHead(head, length);
}

// Opens the importer's file with a reader of one generation and answers the
// file's major version, or -1 when that reader cannot open it (its reason
// then in reason).
int ProbeMajorVersion(VQmtQmtReaderFactory factory, VQmtSdkManager& manager, VQmtImporter& importer, VString& reason)
{
    // Held so that running out of memory while it reads does not lose it.
    std::unique_ptr<VQmtReader> probe(factory(manager, importer));
    // Answers -1 like a failed open, but leaves reason as an earlier probe set it.
    if (probe == nullptr)
        return -1;
    // Stays false when there is neither a name nor a stream; ChooseQmtReader handles that case
    // before it probes.
    bool opened = false;
    if (!importer.GetFileName().IsEmpty()) {
        opened = probe->FileOpen(static_cast<const char*>(importer.GetFileName()));
    } else if (VFile* file = importer.GetFile()) {
        // An open stream is wound back first, so that each generation reads the head from byte 0.
        // One that is not open is passed on as it is.
        if (file->IsOpened())
            file->Seek(kSeekBegin, 0);
        opened = probe->FileOpen(file);
    }
    // Lies below the lowest major of every range in ChooseQmtReader (0, 6 and 7), so a failed
    // probe can never match a generation.
    int major = -1;
    if (opened) {
        int minor = 0;
        int revision = 0;
        probe->GetVersion(major, minor, revision);
        probe->FileClose();
    } else {
        // Written only on a failed open, so after several probes reason holds the text of the last
        // one that failed. It is taken before the probe is deleted.
        reason = probe->GetLastErrorString();
    }
    // The probe goes before the stream is wound back, so that nothing its destructor does to the
    // stream can undo the rewind.
    probe.reset();
    // Done even when a name was used. The next probe, or the reader finally chosen, then finds an
    // open stream at its start.
    if (VFile* file = importer.GetFile()) {
        if (file->IsOpened())
            file->Seek(kSeekBegin, 0);
    }
    return major;
}

} // namespace

// ---- The native reader ----------------------------------------------------------------------

VQmtReader* ChooseQmtReader(const VQmtQmtReaderGenerations& generations, VQmtSdkManager& manager,
                            VQmtImporter& importer)
{
    // Any member of generations may be null, meaning that generation is absent. With all three
    // absent there is nothing to probe with, so this is reported apart from a damaged file.
    if (generations.mVersion5 == nullptr && generations.mVersion6 == nullptr && generations.mVersion7 == nullptr) {
        ReportNotAvailable(importer);
        return nullptr;
    }
    // Without a source there is no version to ask for, so version 6 is handed out unprobed. No
    // other generation stands in for it: if it is absent, the request fails.
    if (importer.GetFileName().IsEmpty() && importer.GetFile() == nullptr) {
        if (generations.mVersion6 == nullptr) {
            ReportNotAvailable(importer);
            return nullptr;
        }
        return generations.mVersion6(manager, importer);
    }
    // A factory with the inclusive range of major versions it is trusted to read. Opening a file
    // is not enough to win it, as a reader may open a file of another generation.
    struct Generation
    {
        VQmtQmtReaderFactory mFactory;
        int mLowestMajor;
        int mHighestMajor;
    };
    // A stream is read by the reader its header asks for, as a named file.
    const Generation order[] = {
        {generations.mVersion5, 0, 5},
        {generations.mVersion6, 6, 6},
        {generations.mVersion7, 7, 7},
    };
    // Shared by all the probes, so a later failure overwrites an earlier one.
    VString reason;
    // Example with major 7: if the first two readers open the file they answer 7, which is outside
    // 0 to 5 and 6 to 6, and are passed over; the third matches 7 to 7. The probe is gone by then,
    // so the caller gets a fresh reader that has not opened anything yet.
    for (const Generation& generation : order) {
        if (generation.mFactory == nullptr)
            continue;
        const int major = ProbeMajorVersion(generation.mFactory, manager, importer, reason);
        if (major >= generation.mLowestMajor && major <= generation.mHighestMajor)
            return generation.mFactory(manager, importer);
    }
    // No generation opens it: the last reader's reason says why. A file
    // with a QMT head is a QMT file, damaged or cut short: the reason alone.
    const VQmt::EHead head = ExamineImportedHead(importer);
    // A cut head outranks any reader's reason. A whole head gives the reason alone, but if no
    // probe failed, reason is empty and the general text is used, without the colon.
    VString text;
    if (head == VQmt::eCutHead)
        text = "File is corrupted: the file ends inside its head (the file is cut short)";
    else if (head == VQmt::eWholeHead && !reason.IsEmpty())
        text = reason;
    else {
        text = "not a QMT file that this library reads";
        if (!reason.IsEmpty()) {
            text += ": ";
            text += reason;
        }
    }
    // The only trace of the failure: the probes that gathered the reasons are already deleted.
    importer.GetError()->SetLastError(VQmtIO::eFileCorrupted, text);
    return nullptr;
}

// The index is not needed, as there is a single native reader sub-format; the file's version, not
// the index, decides which class is made.
VQmtReader* CreateQMTReader(VQmtSdkManager& manager, VQmtImporter& importer, int)
{
    return ChooseQmtReader(kQmtReaderGenerations, manager, importer);
}

// Passes no versions, so a version request gets null whatever the index.
void* GetInfoQMTReader(VQmtReader::VInfoRequest request, int)
{
    return NativeFormatInfo(request, kQmtReaderExtensions, kQmtReaderDescriptions, nullptr);
}

// ---- The native writers ---------------------------------------------------------------------

VQmtWriter* CreateQMTWriter(VQmtSdkManager& manager, VQmtExporter& exporter, int index)
{
    // Sub-formats 0 to 2 write version 6 (binary, ASCII, encrypted), 3 and
    // 4 version 5 (binary, ASCII).
    if (index < 0 || index >= kQmtWriterSubFormats)
        return nullptr;
    // The index picks the mode: 1 gives ASCII and marks the writer as writing text, while 0 and 2
    // give binary and encrypted and leave that mark false. The mark must follow the mode.
    if (index < kQmt6SubFormats) {
        static const VQmtWriterQmt6::EExportMode kModes[kQmt6SubFormats] = {
            VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII, VQmtWriterQmt6::eENCRYPTED};
        VQmtWriterQmt6* writer = new VQmtWriterQmt6(manager, &exporter);
        writer->SetExportMode(kModes[index]);
        writer->SetWritesText(kModes[index] == VQmtWriterQmt6::eASCII);
        return writer;
    }
    VQmtWriterQmt* writer = new VQmtWriterQmt(manager, &exporter);
    // Only 3 and 4 get this far, so index 3 is binary and anything else is ASCII.
    const bool binary = index == kQmt6SubFormats;
    writer->SetExportMode(binary ? VQmtWriterQmt::eBINARY : VQmtWriterQmt::eASCII);
    writer->SetWritesText(!binary);
    return writer;
}

// Only the version list depends on the index: 2 gives the version 6 list, 3 the version 5 one, 5
// or -1 none. Extensions and descriptions are answered whole for any index.
void* GetInfoQMTWriter(VQmtWriter::VInfoRequest request, int index)
{
    const char* const* versions = nullptr;
    if (index >= 0 && index < kQmt6SubFormats)
        versions = kQmt6Versions;
    else if (index >= kQmt6SubFormats && index < kQmtWriterSubFormats)
        versions = kQmt5Versions;
    return NativeFormatInfo(request, kQmtWriterExtensions, kQmtWriterDescriptions, versions);
}

// A plug-in of its own, so its indices start again at 0 although its format ids follow those of
// CreateQMTWriter. Here the mode goes in through the constructor instead of a setter.
VQmtWriter* CreateQmt7Writer(VQmtSdkManager& manager, VQmtExporter& exporter, int index)
{
    // Sub-formats 0 to 2: binary, ASCII, encrypted.
    if (index < 0 || index >= kQmt7WriterSubFormats)
        return nullptr;
    static const VQmtWriterQmt7::EExportMode kModes[kQmt7WriterSubFormats] = {
        VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII, VQmtWriterQmt7::eENCRYPTED};
    VQmtWriterQmt7* writer = new VQmtWriterQmt7(manager, &exporter, kModes[index]);
    writer->SetWritesText(kModes[index] == VQmtWriterQmt7::eASCII);
    return writer;
}

// An index outside 0 to 2 gets no versions but still gets the full extension and description
// lists.
void* GetInfoQmt7Writer(VQmtWriter::VInfoRequest request, int index)
{
    const char* const* versions = index >= 0 && index < kQmt7WriterSubFormats ? kQmt7Versions : nullptr;
    return NativeFormatInfo(request, kQmt7WriterExtensions, kQmt7WriterDescriptions, versions);
}

// ---- Scenes nested in an open scene-file stream ---------------------------------------------

VQmtStreamOptions* GetNestedSceneReadOptions(VQmtSdkManager& manager, VQmtImporter& importer, VQmt& stream,
                                             VString& reason)
{
    // The reader lives only for this call, so the reason must be copied out before it returns. The
    // generation is fixed: the stream's version is not probed as it is in ChooseQmtReader.
    VQmtReaderQmt reader(manager, &importer);
    VQmtStreamOptions* options = reader.GetReadOptions(&stream, true);
    if (options == nullptr)
        reason = reader.GetLastErrorString();
    return options;
}

bool ReadNestedScene(VQmtSdkManager& manager, VQmtImporter& importer, VQmtScene& scene, VQmtStreamOptions* options,
                     VQmt& stream, VString& reason)
{
    // A new reader, not the one that produced the options, so whatever the two steps share has to
    // travel in options and the stream. On success reason is left untouched.
    VQmtReaderQmt reader(manager, &importer);
    const bool read = reader.Read(scene, options, &stream);
    if (!read)
        reason = reader.GetLastErrorString();
    return read;
}

bool WriteNestedScene(VQmtSdkManager& manager, VQmtExporter& exporter, VQmtDocument& document,
                      VQmtStreamOptions* options, VQmt& stream, VString& reason)
{
    // No export mode is set here, unlike in CreateQMTWriter, so the writer keeps the one it starts
    // with. The result is the writer's own, and reason changes only on failure.
    VQmtWriterQmt writer(manager, &exporter);
    const bool written = writer.Write(&document, options, &stream);
    if (!written)
        reason = writer.GetLastErrorString();
    return written;
}

// ---- The side formats -----------------------------------------------------------------------

// 3DS: the reader and the writer.
namespace {
// One list serves the reader and the writer. Its single extension makes one sub-format for each,
// which is why the functions below take no notice of their index.
const char* const k3dsExtensions[] = {"3ds", nullptr};
const char* const k3dsDescriptions[] = {"Meshwright 3DS (*.3ds)", nullptr};
} // namespace
// Gets only the manager; unlike the native readers it is not tied to the importer.
VQmtReader* CreateMeshwrightReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new VQmtReader3ds(manager);
}
void* GetInfoMeshwrightReader(VQmtReader::VInfoRequest request, int)
{
    return SideFormatInfo(request, k3dsExtensions, k3dsDescriptions);
}
VQmtWriter* CreateMeshwrightWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new VQmtWriter3DS(manager);
}
void* GetInfoMeshwrightWriter(VQmtWriter::VInfoRequest request, int)
{
    return SideFormatInfo(request, k3dsExtensions, k3dsDescriptions);
}

// ---- Collada --------------------------------------------------------------------------------

namespace {
// Shared by both directions, so a changed text shows up for the reader and the writer alike.
const char* const kColladaExtensions[] = {"dae", nullptr};
const char* const kColladaDescriptions[] = {"Collada DAE (*.dae)", nullptr};
} // namespace

VQmtReader* CreateDAEColladaReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new VQmtReaderCollada(manager);
}

void* GetDAEColladaInfoReader(VQmtReader::VInfoRequest request, int)
{
    return SideFormatInfo(request, kColladaExtensions, kColladaDescriptions);
}

VQmtWriter* CreateDAEColladaWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new VQmtWriterCollada(manager);
}

void* GetDAEColladaInfoWriter(VQmtWriter::VInfoRequest request, int)
{
    return SideFormatInfo(request, kColladaExtensions, kColladaDescriptions);
}

// ---- Motion-capture marker files ------------------------------------------------------------

// Defines the four functions of a marker format from the expressions that
// make its reader and writer (of manager).
#define QMT_MARKER_FORMAT(CreateReader, InfoReader, CreateWriter, InfoWriter, Extension, Description, NewReader,        \
                          NewWriter)                                                                                   \
    namespace {                                                                                                        \
    const char* const k##InfoReader##Extensions[] = {Extension, nullptr};                                              \
    const char* const k##InfoReader##Descriptions[] = {Description, nullptr};                                          \
    }                                                                                                                  \
    VQmtReader* CreateReader(VQmtSdkManager& manager, VQmtImporter&, int)                                              \
    {                                                                                                                  \
        return NewReader;                                                                                              \
    }                                                                                                                  \
    void* InfoReader(VQmtReader::VInfoRequest request, int)                                                            \
    {                                                                                                                  \
        return SideFormatInfo(request, k##InfoReader##Extensions, k##InfoReader##Descriptions);                        \
    }                                                                                                                  \
    VQmtWriter* CreateWriter(VQmtSdkManager& manager, VQmtExporter&, int)                                              \
    {                                                                                                                  \
        return NewWriter;                                                                                              \
    }                                                                                                                  \
    void* InfoWriter(VQmtWriter::VInfoRequest request, int)                                                            \
    {                                                                                                                  \
        return SideFormatInfo(request, k##InfoReader##Extensions, k##InfoReader##Descriptions);                        \
    }

// Each use expands to complete function definitions and so needs no semicolon. The lists are named
// after the reader's info function, which must therefore be unique, and the writer's info function
// answers the same lists. The "aoa" and "mcd" formats share one reader class and one writer class,
// told apart by the flag: false for "aoa", true for "mcd".
QMT_MARKER_FORMAT(CreateBiovisionBVHReader, GetInfoBiovisionBVHReader, CreateBiovisionBVHWriter,
                  GetInfoBiovisionBVHWriter, "bvh", "Biovision BVH (*.bvh)", new VQmtReaderBiovision(manager),
                  new VQmtWriterBiovision(manager))
QMT_MARKER_FORMAT(CreateMotionAnalysisHTRReader, GetInfoMotionAnalysisHTRReader, CreateMotionAnalysisHTRWriter,
                  GetInfoMotionAnalysisHTRWriter, "htr", "Motion Analysis HTR (*.htr)",
                  new VQmtReaderMotionAnalysisHtr(manager), new VQmtWriterMotionAnalysisHtr(manager))
QMT_MARKER_FORMAT(CreateAcclaimASFReader, GetInfoAcclaimASFReader, CreateAcclaimASFWriter, GetInfoAcclaimASFWriter,
                  "asf", "Acclaim ASF (*.asf)", new VQmtReaderAcclaimAsf(manager), new VQmtWriterAcclaimAsf(manager))
QMT_MARKER_FORMAT(CreateAcclaimAMCReader, GetInfoAcclaimAMCReader, CreateAcclaimAMCWriter, GetInfoAcclaimAMCWriter,
                  "amc", "Acclaim AMC (*.amc)", new VQmtReaderAcclaimAmc(manager), new VQmtWriterAcclaimAmc(manager))
QMT_MARKER_FORMAT(CreateViconC3DReader, GetInfoViconC3DReader, CreateViconC3DWriter, GetInfoViconC3DWriter, "c3d",
                  "Vicon C3D (*.c3d)", new VQmtReaderVicon(manager), new VQmtWriterVicon(manager))
QMT_MARKER_FORMAT(CreateMotionAnalysisTRCReader, GetInfoMotionAnalysisTRCReader, CreateMotionAnalysisTRCWriter,
                  GetInfoMotionAnalysisTRCWriter, "trc", "Motion Analysis TRC (*.trc)",
                  new VQmtReaderMotionAnalysisTrc(manager), new VQmtWriterMotionAnalysisTrc(manager))
QMT_MARKER_FORMAT(CreateAdaptiveOpticsAOAReader, GetInfoAdaptiveOpticsAOAReader, CreateAdaptiveOpticsAOAWriter,
                  GetInfoAdaptiveOpticsAOAWriter, "aoa", "Adaptive Optics AOA (*.aoa)",
                  new VQmtReaderAdaptiveOptics(manager, false), new VQmtWriterAdaptiveOptics(manager, false))
QMT_MARKER_FORMAT(CreateSuperfluoMCDReader, GetInfoSuperfluoMCDReader, CreateSuperfluoMCDWriter,
                  GetInfoSuperfluoMCDWriter, "mcd", "Superfluo MCD (*.mcd)", new VQmtReaderAdaptiveOptics(manager, true),
                  new VQmtWriterAdaptiveOptics(manager, true))
QMT_MARKER_FORMAT(CreatePuppeteerVPMReader, GetInfoPuppeteerVPMReader, CreatePuppeteerVPMWriter,
                  GetInfoPuppeteerVPMWriter, "vpm", "Puppeteer VPM (*.vpm)", new VQmtReaderPuppeteer(manager),
                  new VQmtWriterPuppeteer(manager))
QMT_MARKER_FORMAT(CreateTidevaneMOVReader, GetInfoTidevaneMOVReader, CreateTidevaneMOVWriter,
                  GetInfoTidevaneMOVWriter, "mov", "Tidevane MOV (*.mov)", new VQmtReaderTidevaneMov(manager),
                  new VQmtWriterTidevaneMov(manager))
QMT_MARKER_FORMAT(CreateAscensionBRDReader, GetInfoAscensionBRDReader, CreateAscensionBRDWriter,
                  GetInfoAscensionBRDWriter, "brd", "Ascension BRD (*.brd)", new VQmtReaderAscension(manager),
                  new VQmtWriterAscension(manager))

// ---- DXF ------------------------------------------------------------------------------------

namespace {
// Also what the lookups by extension and description compare against, so changing a text changes
// what callers can find.
const char* const kDxfExtensions[] = {"dxf", nullptr};
const char* const kDxfDescriptions[] = {"Draftel DXF (*.dxf)", nullptr};
} // namespace

VQmtReader* CreateDraftwerkDXFReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new VQmtReaderDxf(manager);
}

void* GetInfoDraftwerkDXFReader(VQmtReader::VInfoRequest request, int)
{
    return SideFormatInfo(request, kDxfExtensions, kDxfDescriptions);
}

VQmtWriter* CreateDraftwerkDXFWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new VQmtWriterDxf(manager);
}

void* GetInfoDraftwerkDXFWriter(VQmtWriter::VInfoRequest request, int)
{
    return SideFormatInfo(request, kDxfExtensions, kDxfDescriptions);
}

// ---- OBJ ------------------------------------------------------------------------------------

namespace {
// The closing null is required here too: without it a walk over the list would run past its one
// entry.
const char* const kObjExtensions[] = {"obj", nullptr};
const char* const kObjDescriptions[] = {"Orvel OBJ (*.obj)", nullptr};
} // namespace

VQmtReader* CreateOrvelOBJReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new VQmtReaderObj(manager);
}

void* GetInfoOrvelOBJReader(VQmtReader::VInfoRequest request, int)
{
    return SideFormatInfo(request, kObjExtensions, kObjDescriptions);
}

VQmtWriter* CreateOrvelOBJWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new VQmtWriterObj(manager);
}

void* GetInfoOrvelOBJWriter(VQmtWriter::VInfoRequest request, int)
{
    return SideFormatInfo(request, kObjExtensions, kObjDescriptions);
}

// ---- Registration ---------------------------------------------------------------------------

void VQmtIOPluginRegistry::RegisterInternalIOPlugins()
{
    // One row of the table below: the functions that RegisterReader takes for one plug-in, kept
    // together so that a format cannot be given another's info or fill function by position.
    struct ReaderPlugin
    {
        VQmtReaderCreateFunction mCreate;
        VQmtReaderInfoFunction mInfo;
        VQmtIOSettingsFillFunction mFill;
    };
    // The same row for writers; a separate type because the create and info function types differ.
    struct WriterPlugin
    {
        VQmtWriterCreateFunction mCreate;
        VQmtWriterInfoFunction mInfo;
        VQmtIOSettingsFillFunction mFill;
    };
    // The order fixes the format ids.
    static const ReaderPlugin kSideReaders[] = {
        {CreateDraftwerkDXFReader, GetInfoDraftwerkDXFReader, FillDxfReaderIOSettings},
        {CreateMeshwrightReader, GetInfoMeshwrightReader, Fill3DSReaderIOSettings},
        {CreateOrvelOBJReader, GetInfoOrvelOBJReader, FillObjReaderIOSettings},
        {CreateBiovisionBVHReader, GetInfoBiovisionBVHReader, Fill_Biovision_BVH_ReaderIOSettings},
        {CreateMotionAnalysisHTRReader, GetInfoMotionAnalysisHTRReader, Fill_MotionAnalysis_HTR_ReaderIOSettings},
        {CreateMotionAnalysisTRCReader, GetInfoMotionAnalysisTRCReader, Fill_MotionAnalysis_TRC_ReaderIOSettings},
        {CreateAcclaimASFReader, GetInfoAcclaimASFReader, Fill_Acclaim_ASF_ReaderIOSettings},
        {CreateAcclaimAMCReader, GetInfoAcclaimAMCReader, Fill_Acclaim_AMC_ReaderIOSettings},
        {CreateViconC3DReader, GetInfoViconC3DReader, Fill_Vicon_C3D_ReaderIOSettings},
        {CreateAdaptiveOpticsAOAReader, GetInfoAdaptiveOpticsAOAReader, Fill_AdaptiveOptics_AOA_ReaderIOSettings},
        {CreateSuperfluoMCDReader, GetInfoSuperfluoMCDReader, Fill_Superfluo_MCD_ReaderIOSettings},
        {CreatePuppeteerVPMReader, GetInfoPuppeteerVPMReader, Fill_Puppeteer_VPM_ReaderIOSettings},
        {CreateTidevaneMOVReader, GetInfoTidevaneMOVReader, Fill_Tidevane_MOV_ReaderIOSettings},
        {CreateAscensionBRDReader, GetInfoAscensionBRDReader, Fill_Ascension_BRD_ReaderIOSettings},
        {CreateDAEColladaReader, GetDAEColladaInfoReader, FillColladaReaderIOSettings},
    };
    // Same format order as the readers but not the same ids: "dxf" is reader 1 and writer 8, "dae"
    // reader 15 and writer 22, since eight native writer entries come first against one native
    // reader. An id must not be carried from one side to the other.
    static const WriterPlugin kSideWriters[] = {
        {CreateDraftwerkDXFWriter, GetInfoDraftwerkDXFWriter, FillDxfWriterIOSettings},
        {CreateMeshwrightWriter, GetInfoMeshwrightWriter, Fill3DSWriterIOSettings},
        {CreateOrvelOBJWriter, GetInfoOrvelOBJWriter, FillObjWriterIOSettings},
        {CreateBiovisionBVHWriter, GetInfoBiovisionBVHWriter, Fill_Biovision_BVH_WriterIOSettings},
        {CreateMotionAnalysisHTRWriter, GetInfoMotionAnalysisHTRWriter, Fill_MotionAnalysis_HTR_WriterIOSettings},
        {CreateMotionAnalysisTRCWriter, GetInfoMotionAnalysisTRCWriter, Fill_MotionAnalysis_TRC_WriterIOSettings},
        {CreateAcclaimASFWriter, GetInfoAcclaimASFWriter, Fill_Acclaim_ASF_WriterIOSettings},
        {CreateAcclaimAMCWriter, GetInfoAcclaimAMCWriter, Fill_Acclaim_AMC_WriterIOSettings},
        {CreateViconC3DWriter, GetInfoViconC3DWriter, Fill_Vicon_C3D_WriterIOSettings},
        {CreateAdaptiveOpticsAOAWriter, GetInfoAdaptiveOpticsAOAWriter, Fill_AdaptiveOptics_AOA_WriterIOSettings},
        {CreateSuperfluoMCDWriter, GetInfoSuperfluoMCDWriter, Fill_Superfluo_MCD_WriterIOSettings},
        {CreatePuppeteerVPMWriter, GetInfoPuppeteerVPMWriter, Fill_Puppeteer_VPM_WriterIOSettings},
        {CreateTidevaneMOVWriter, GetInfoTidevaneMOVWriter, Fill_Tidevane_MOV_WriterIOSettings},
        {CreateAscensionBRDWriter, GetInfoAscensionBRDWriter, Fill_Ascension_BRD_WriterIOSettings},
        {CreateDAEColladaWriter, GetDAEColladaInfoWriter, FillColladaWriterIOSettings},
    };

    // Stays -1 if the native plug-in adds no entry, so that the getters do not name some other
    // format as native.
    mNativeReaderFormat = -1;
    mNativeWriterFormat = -1;
    int firstId = -1;
    int count = 0;

    // Must come before the side readers to receive id 0.
    RegisterReader(CreateQMTReader, GetInfoQMTReader, firstId, count, FillQmtReaderIOSettings);
    // Stored at once, because firstId is overwritten by the next registration.
    if (firstId >= 0)
        mNativeReaderFormat = firstId;
    for (const ReaderPlugin& plugin : kSideReaders)
        RegisterReader(plugin.mCreate, plugin.mInfo, firstId, count, plugin.mFill);

    // Takes ids 0 to 4, so the native writer format is sub-format 0, version 6 binary.
    RegisterWriter(CreateQMTWriter, GetInfoQMTWriter, firstId, count, FillQmtWriterIOSettings);
    if (firstId >= 0)
        mNativeWriterFormat = firstId;
    // Takes ids 5 to 7. The result is not stored as the native format, which stays at 0, although
    // its info function answers the native flag as well.
    RegisterWriter(CreateQmt7Writer, GetInfoQmt7Writer, firstId, count, FillQmtWriterIOSettings);
    // The ids and counts of the side formats are not kept; callers find these formats through the
    // lookups.
    for (const WriterPlugin& plugin : kSideWriters)
        RegisterWriter(plugin.mCreate, plugin.mInfo, firstId, count, plugin.mFill);
}
