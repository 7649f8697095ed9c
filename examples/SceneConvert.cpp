// qmtconvert: reads a scene file in any format the library reads and writes
// it with one of the library's writers, as a program built on the library
// does it: the format registry picks the reader from the input's file name
// and the writer from its description (or from the output's file name).
//
//   qmtconvert [--skeleton NODE] [--asf SKELETON.asf] [--opt NAME=VALUE]... [--] INPUT OUTPUT
//              ["WRITER DESCRIPTION"]
//   qmtconvert --writers
//
// An INPUT "-" is standard input (a QMT file or a Collada document, told by
// its content); an OUTPUT "-" is standard output, written by the writer the
// description names, unless its format is two files (OBJ, AMC).
//   qmtconvert --help
//
// For example
//   qmtconvert scene.qmt scene7.qmt "QMT 7.0 binary (*.qmt)"
//   qmtconvert scene.qmt scene.obj
//   qmtconvert --skeleton joint1 scene.qmt scene.bvh
// The skeleton writers write the selected node that is the only child of
// the scene's root, else the scene's first skeleton: --skeleton makes the
// named node that one node (the other nodes are left out of the file) and
// selects it. They
// sample the current take (else the timeline) at the scene's frame rate,
// which is the rate a motion file was read at.
// The motion readers and writers take the defaults of the host's import and
// export dialogs; --opt NAME=VALUE sets an option of the reader or the
// writer (ConvertOptions).
// An AMC input moves the skeleton of the ASF file --asf names, else of the
// ASF file of its name beside it.
// --help prints the usage, the options and the registry's readers and
// writers on stdout; --writers the writers' descriptions alone, one a line.
// While it converts, it shows each step of the reader and the writer on
// stderr when stderr is a terminal, and nothing otherwise.
// It exits 0 when the file was written, after a line "qmtconvert: warning:"
// for each thing of the scene the writer could not keep; else it says what
// failed and why, and exits 1 (2 for a wrong command line). An output that
// is the input file itself is refused before anything is read or written.

#include "object/VQmtSdkManager.h"
#include "base/files/VFileReplacement.h"
#include "base/core/VAddressSpace.h"
#include "base/core/VStandardStreams.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtOutputTarget.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/dxf/VDxfSceneBuilder.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include "ConvertOptions.h"
#include "ConvertProgress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The message of an importer or exporter, or a plain one when it gave none.
std::string Reason(const char* text)
{
    return text != nullptr && text[0] != '\0' ? text : "no reason given";
}

// The line that says a file could not be read or written: "cannot read
// "F": reason", or the reason alone when it names the file itself (as the
// library's "could not read "F": out of memory" does), so that the file is
// named once.
void PrintFailure(const char* verb, const char* fileName, const std::string& how, const std::string& reason)
{
    const std::string name = VFileReplacement::NameForUser(fileName);
    if (reason.find(name) != std::string::npos)
        std::fprintf(stderr, "qmtconvert: %s\n", reason.c_str());
    else
        std::fprintf(stderr, "qmtconvert: cannot %s %s%s: %s\n", verb, name.c_str(), how.c_str(), reason.c_str());
}

// The extension of a file name, without its dot; empty when it has none.
std::string Extension(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    const char* dot = std::strrchr(slash != nullptr ? slash : fileName, '.');
    return dot != nullptr ? dot + 1 : "";
}

// What the reader said while it read (what it left out or changed), each
// line as a warning.
void PrintWarnings(VQmtImporter* importer)
{
    VString message;
    importer->GetMessage(message);
    for (const std::string& line : VQmtIO::MessageLines(message))
        std::fprintf(stderr, "qmtconvert: warning: %s\n", line.c_str());
}

const char kUsage[] = "Usage: qmtconvert [--skeleton NODE] [--asf SKELETON.asf] [--opt NAME=VALUE]... [--] INPUT OUTPUT "
                      "[\"WRITER DESCRIPTION\"]\n"
                      "       qmtconvert --writers\n"
                      "       qmtconvert --help\n";

// Whether the output names one of the input files (the same file, whatever
// the name or link), also once a QMT writer has added ".qmt" to it.
bool OutputIsInput(VQmtIOPluginRegistry* registry, const std::vector<std::string>& inputs, const char* output,
                   const char* description)
{
    const int writerId =
        registry != nullptr && description != nullptr ? registry->FindWriterIDByDescription(description) : -1;
    for (const std::string& input : inputs) {
        const std::string name = VQmtOutputTarget::NameOfInput(registry, writerId, input.c_str(), output);
        if (!name.empty()) {
            std::fprintf(stderr, "qmtconvert: %s\n", VQmtOutputTarget::Refusal(name, input.c_str()).c_str());
            return true;
        }
    }
    return false;
}

// The writers' descriptions, one a line.
void ListWriters(VQmtIOPluginRegistry& registry, const char* indent)
{
    for (int id = 0; id < registry.GetWriterFormatCount(); ++id) {
        const char* description = registry.GetWriterFormatDescription(id);
        if (description != nullptr)
            std::printf("%s%s\n", indent, description);
    }
}

void PrintHelp(VQmtIOPluginRegistry& registry)
{
    std::printf("%s", kUsage);
    std::printf("\n"
                "Reads INPUT with the reader of its file name and writes the scene to OUTPUT with the writer\n"
                "of the description given, else with the writer of OUTPUT's extension. It exits 0 when\n"
                "OUTPUT was written (each thing the writer could not keep is a warning on stderr), 1 when\n"
                "the conversion failed, saying what failed and why, and 2 for a wrong command line.\n"
                "\n"
                "Options:\n"
                "  --skeleton NODE      write only NODE and what lies below it, NODE selected (the motion\n"
                "                       writers write the skeleton under the selected node)\n"
                "  --asf SKELETON.asf   the skeleton an AMC input moves (default: the ASF file of the\n"
                "                       AMC file's name beside it)\n"
                "  --opt NAME=VALUE     set the reader's or the writer's option NAME (both, when both have\n"
                "                       it; repeatable); the motion readers and writers start from the\n"
                "                       defaults of the host's import and export dialogs, such as\n"
                "                       TRANSLATION=true for BVH and AMC\n"
                "  --writers            list the writers' descriptions, one a line\n"
                "  --help               show this text\n"
                "  --                   end the options: what follows are file names, also those that\n"
                "                       start with '-'\n"
                "INPUT - reads standard input (a QMT file or a Collada document); OUTPUT - writes standard\n"
                "output with the writer named (not OBJ nor AMC, whose files go in pairs).\n"
                "A file name that starts with '-' is given as ./NAME or after --. While it converts, each\n"
                "step is shown on stderr when stderr is a terminal.\n"
                "\n"
                "Bounds: a DXF file whose blocks nest more than %d levels deep, or whose INSERTs would make\n"
                "nodes, meshes and points taking more than %lld MB (reckoned at %lld KB a node, %lld KB a mesh,\n"
                "%lld bytes a point), is refused, naming the INSERT and the bound.\n"
                "\n"
                "Readers (chosen by the input's file name):\n",
                VDxfSceneBuilder::kMaxInsertDepth, static_cast<long long>(VDxfSceneBuilder::kMaxInsertBytes >> 20),
                static_cast<long long>(VDxfSceneBuilder::kNodeBytes >> 10),
                static_cast<long long>(VDxfSceneBuilder::kMeshBytes >> 10),
                static_cast<long long>(VDxfSceneBuilder::kPointBytes));
    for (int id = 0; id < registry.GetReaderFormatCount(); ++id) {
        const char* description = registry.GetReaderFormatDescription(id);
        if (description != nullptr)
            std::printf("  %s\n", description);
    }
    std::printf("\nWriters (named by their description, else chosen by the output's extension):\n");
    ListWriters(registry, "  ");
    std::printf("\nExample:\n  qmtconvert scene.qmt scene7.qmt \"QMT 7.0 binary (*.qmt)\"\n");
}

// Whether the input names a file that can be read, saying why not.
bool InputExists(const char* fileName)
{
    struct stat info;
    if (::stat(fileName, &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            std::fprintf(stderr, "qmtconvert: \"%s\" not found\n", fileName);
        else
            std::fprintf(stderr, "qmtconvert: cannot read \"%s\": %s\n", fileName, std::strerror(errno));
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "qmtconvert: \"%s\" is a folder, not a file\n", fileName);
        return false;
    }
    return true;
}

// "-" names standard input or output, as for other command-line tools.
bool IsStandardStream(const char* fileName)
{
    return std::strcmp(fileName, "-") == 0;
}

// Copies standard input into a new file of the temporary folder, named with
// the extension of the format its first bytes show (a QMT file, binary or
// ASCII, or a Collada document), so that the reader of that format reads it
// as a regular file; the file's name, or empty with the reason said.
std::string StandardInputCopy()
{
    if (isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "qmtconvert: standard input (\"-\") is a terminal: give the scene through a pipe or "
                             "a file\n");
        return std::string();
    }
    std::vector<char> bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            std::fprintf(stderr, "qmtconvert: cannot read standard input: %s\n", std::strerror(errno));
            return std::string();
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const std::string head(bytes.data(), bytes.size() < 4096 ? bytes.size() : 4096);
    const char* extension = nullptr;
    if (VQmt::ExamineHead(head.data(), head.size()) != VQmt::eNoHead)
        extension = ".qmt";
    else if (head.find("<COLLADA") != std::string::npos)
        extension = ".dae";
    if (extension == nullptr) {
        std::fprintf(stderr, "qmtconvert: standard input (\"-\") holds neither a QMT file nor a Collada document, "
                             "the formats told by their content: save it to a file whose name gives its format\n");
        return std::string();
    }
    const char* variable = std::getenv("TMPDIR");
    std::string name = std::string(variable != nullptr && variable[0] == '/' ? variable : "/tmp") +
                       "/qmtconvert-stdin-XXXXXX" + extension;
    const int descriptor = mkstemps(&name[0], static_cast<int>(std::strlen(extension)));
    bool written = descriptor >= 0;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += written ? static_cast<size_t>(put) : 0;
    }
    const int error = errno;
    if (descriptor >= 0 && ::close(descriptor) != 0 && written)
        written = false;
    if (!written) {
        std::fprintf(stderr, "qmtconvert: cannot keep standard input in the temporary folder: %s\n",
                     std::strerror(error));
        if (descriptor >= 0)
            ::unlink(name.c_str());
        return std::string();
    }
    return name;
}

bool Read(VQmtSdkManager& manager, VQmtScene& scene, const char* fileName, const char* asf,
          ConvertOptions& choices, std::vector<std::string>& readFiles)
{
    if (!InputExists(fileName))
        return false;
    VQmtIOPluginRegistry* registry = manager.GetIOPluginRegistry();
    int id = -1;
    if (registry == nullptr || !registry->DetectFileFormat(fileName, id)) {
        std::fprintf(stderr, "qmtconvert: no reader for the file name \"%s\"\n", fileName);
        return false;
    }
    VQmtImporter* importer = VQmtImporter::Create(&manager, "");
    importer->SetFileFormat(id);
    bool read = importer->Initialize(fileName);
    VQmtStreamOptions* options = nullptr;
    const std::string extension = Extension(fileName);
    if (read && (asf != nullptr || !choices.IsEmpty() || ConvertOptions::TakesOptionTree(true, extension.c_str()))) {
        options = importer->GetImportOptions(VQmtImporter::eParseFile);
        const VString path(asf != nullptr ? asf : "");
        if (asf != nullptr && options != nullptr && options->GetOption("ASF FILE").IsValid())
            options->GetOption("ASF FILE").Set(&path, eQmtString);
        // A reader that gives no options reads with its own, unless the
        // skeleton must be named to it.
        read = options != nullptr || asf == nullptr;
        if (options != nullptr && !choices.Apply(*options, "reader", extension.c_str())) {
            importer->ReleaseImportOptions(options);
            importer->Destroy();
            return false;
        }
    }
    if (read)
        read = importer->Import(&scene, options);
    if (options != nullptr)
        importer->ReleaseImportOptions(options);
    if (!read)
        PrintFailure("read", fileName, "", Reason(importer->GetLastErrorString()));
    else
        PrintWarnings(importer);
    readFiles = importer->GetReadFiles();
    importer->Destroy();
    return read;
}

// Makes the named node the one child of the scene's root, selected.
bool KeepSkeleton(VQmtScene& scene, const char* name)
{
    VQmtNode* skeleton = scene.FindNodeByName(VString(name));
    VQmtNode* root = scene.GetRootNode();
    if (skeleton == nullptr || skeleton == root) {
        std::fprintf(stderr, "qmtconvert: the scene has no node \"%s\"\n", name);
        return false;
    }
    if (VQmtNode* parent = skeleton->GetParent())
        parent->RemoveChild(skeleton);
    while (root->GetChildCount() > 0)
        root->RemoveChild(root->GetChild(0));
    root->AddChild(skeleton);
    skeleton->SetSelected(true);
    return true;
}

// Whether the command line's options all went to the reader or to this
// writer, given to the writer's options.
bool WriterTakesChoices(ConvertOptions& choices, VQmtStreamOptions* options, const char* extension)
{
    return (options == nullptr || choices.Apply(*options, "writer", extension)) && choices.AllTaken();
}

bool Write(VQmtSdkManager& manager, VQmtScene& scene, const char* fileName, const char* description,
           ConvertOptions& choices, const std::vector<std::string>& readFiles)
{
    VQmtIOPluginRegistry* registry = manager.GetIOPluginRegistry();
    const bool standardOutput = IsStandardStream(fileName);
    const std::string extension = standardOutput ? std::string() : Extension(fileName);
    int id = -1;
    if (registry != nullptr)
        id = description != nullptr ? registry->FindWriterIDByDescription(description)
                                     : registry->FindWriterIDByExtension(extension.c_str());
    if (id < 0 && standardOutput && description == nullptr) {
        std::fprintf(stderr, "qmtconvert: standard output (\"-\") has no file name to choose the writer by: name "
                             "the writer (qmtconvert --writers lists them)\n");
        return false;
    }
    if (id >= 0 && standardOutput) {
        // Standard output holds one stream: a format of two files cannot be
        // written into it.
        const char* written = registry->GetWriterFormatExtension(id);
        const char* companion = written == nullptr                          ? nullptr
                                : VString(written).CompareNoCase("obj") == 0 ? "its material library (.mtl)"
                                : VString(written).CompareNoCase("amc") == 0 ? "its skeleton (.asf)"
                                                                             : nullptr;
        if (companion != nullptr) {
            std::fprintf(stderr,
                         "qmtconvert: cannot write standard output (\"-\") as %s: the file goes with %s, "
                         "and standard output holds one stream; write it to a file\n",
                         registry->GetWriterFormatDescription(id), companion);
            return false;
        }
        fileName = "/dev/stdout";
    }
    if (id < 0) {
        if (description != nullptr)
            std::fprintf(stderr, "qmtconvert: no writer \"%s\" (qmtconvert --writers lists them)\n", description);
        else
            std::fprintf(stderr, "qmtconvert: no writer for the file name \"%s\"\n", fileName);
        return false;
    }
    // No file the read opened is written over: neither the input nor a
    // file read beside it (a material library, a skeleton), whatever the
    // writer writes beside its file.
    const VFileReplacement::Inputs inputs(readFiles);
    VQmtExporter* exporter = VQmtExporter::Create(&manager, "");
    bool written = exporter->Initialize(fileName);
    VQmtStreamOptions* options = nullptr;
    if (written) {
        exporter->SetFileFormat(id);
        // The motion writers' options take the scene's frames and the
        // option tree's values; the other writers keep their own defaults,
        // unless the command line names some of their options.
        options = exporter->GetExportOptions();
        if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
            motion->SetFramesOf(scene);
        } else if (choices.IsEmpty()) {
            exporter->ReleaseExportOptions(options);
            options = nullptr;
        }
        if ((options != nullptr || !choices.IsEmpty()) &&
            !WriterTakesChoices(choices, options, registry->GetWriterFormatExtension(id))) {
            if (options != nullptr)
                exporter->ReleaseExportOptions(options);
            exporter->Destroy();
            return false;
        }
        written = exporter->Export(&scene, options);
    }
    // What the format could not keep is said, also when the write failed.
    for (const std::string& warning : exporter->GetWarnings())
        std::fprintf(stderr, "qmtconvert: warning: %s\n", warning.c_str());
    if (!written) {
        std::string reason = Reason(exporter->GetLastErrorString());
        // The library's option that picks a skeleton is --skeleton here.
        if (reason.find("option SKELETON") != std::string::npos)
            reason += " (qmtconvert --skeleton NODE picks the skeleton)";
        PrintFailure("write", fileName, std::string(" as ") + registry->GetWriterFormatDescription(id), reason);
    }
    if (options != nullptr)
        exporter->ReleaseExportOptions(options);
    exporter->Destroy();
    return written;
}

// The conversion that main runs; its status. `closed` holds the standard
// descriptors the program was started without (VStandardStreamsHold).
int Convert(int argc, char** argv, unsigned closed)
{
    bool help = false;
    bool list = false;
    const char* skeleton = nullptr;
    const char* asf = nullptr;
    ConvertOptions choices;
    std::vector<const char*> names;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!options) {
            names.push_back(argv[i]);
        } else if (argument == "--") {
            // What follows are file names, also those that start with '-'.
            options = false;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--writers") {
            list = true;
        } else if (argument == "--opt") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "qmtconvert: %s needs a value\n%s", argv[i], kUsage);
                return 2;
            }
            if (!choices.Add(argv[++i]))
                return 2;
        } else if (argument == "--skeleton" || argument == "--asf") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "qmtconvert: %s needs a value\n%s", argv[i], kUsage);
                return 2;
            }
            (argument == "--skeleton" ? skeleton : asf) = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr,
                         "qmtconvert: unknown option \"%s\" (a file name that starts with '-' is given as ./%s, "
                         "or after --)\n%s",
                         argv[i], argv[i], kUsage);
            return 2;
        } else {
            names.push_back(argv[i]);
        }
    }
    if (!help && (list ? !names.empty() : names.size() < 2 || names.size() > 3)) {
        std::fprintf(stderr, "%s(qmtconvert --help says more)\n", kUsage);
        return 2;
    }
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    int status = 0;
    if (help || list) {
        if (registry == nullptr)
            status = 1;
        else if (help)
            PrintHelp(*registry);
        else
            ListWriters(*registry, "");
    } else {
        // The library's readers and writers report their steps through the
        // thread's progress object: shown on a terminal only.
        ConvertProgress progress(stderr);
        if (isatty(fileno(stderr)))
            progress.Install();
        // The motion readers and writers start from the host's dialogs'
        // defaults.
        choices.MakeOptionTree(*manager);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        const char* description = names.size() == 3 ? names[2] : nullptr;
        // Names that cannot be read or written are refused before anything
        // is read.
        bool named = true;
        if (names[0][0] == '\0') {
            std::fprintf(stderr, "qmtconvert: no input file named (the input's name is empty)\n");
            named = false;
        } else if (names[1][0] == '\0') {
            std::fprintf(stderr, "qmtconvert: no output file named (the output's name is empty)\n");
            named = false;
        } else if (IsStandardStream(names[1]) && (closed & (1u << STDOUT_FILENO)) != 0) {
            std::fprintf(stderr, "qmtconvert: cannot write standard output (\"-\"): standard output is closed\n");
            named = false;
        }
        // Standard input is read through a copy in the temporary folder,
        // removed when the conversion ends; a copy that failed said why.
        std::string inputCopy;
        if (named && IsStandardStream(names[0])) {
            inputCopy = StandardInputCopy();
            names[0] = inputCopy.c_str();
        }
        std::vector<std::string> readFiles;
        // The input is looked at before anything is read; the files the
        // read opened beside it once it is read.
        const bool done = named && names[0][0] != '\0' && !OutputIsInput(registry, {names[0]}, names[1], description) &&
                          Read(*manager, *scene, names[0], asf, choices, readFiles) &&
                          !OutputIsInput(registry, readFiles, names[1], description) &&
                          (skeleton == nullptr || KeepSkeleton(*scene, skeleton)) &&
                          Write(*manager, *scene, names[1], description, choices, readFiles);
        status = done ? 0 : choices.Refused() ? 2 : 1;
        if (!inputCopy.empty())
            ::unlink(inputCopy.c_str());
        scene->Destroy();
    }
    manager->Destroy();
    return status;
}

// Whether the program has the room to start. The C++ runtime takes its
// emergency room for exceptions (from which std::bad_alloc is thrown once
// memory has run out) while the program loads, and goes on without it,
// unsaid, when it finds no room; the first want of memory would then end
// the program (std::terminate) instead of failing what ran short. The
// runtime finds no room only when less than 1 MB can be mapped, so a
// program that cannot map 2 MB at the start of main stops at once.
bool RoomToStart()
{
    return VAddressSpaceHasRoom(size_t(2) << 20);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned closed = VStandardStreamsHold();
    if (!RoomToStart()) {
        std::fprintf(stderr, "qmtconvert: out of memory\n");
        return 1;
    }
    try {
        return Convert(argc, argv, closed);
    } catch (const std::bad_alloc&) {
        // The readers and writers fail on their own when memory runs out;
        // this is the rest: the manager, the scene and the options made
        // before any file is opened.
        std::fprintf(stderr, "qmtconvert: out of memory\n");
        return 1;
    }
}
