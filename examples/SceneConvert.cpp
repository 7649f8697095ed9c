// qmtconvert: reads a scene file in any format the library reads and writes
// it with one of the library's writers, as a program built on the library
// does it: the format registry picks the reader from the input's file name
// and the writer from its description (or from the output's file name).
//
//   qmtconvert [--skeleton NODE] [--asf SKELETON.asf] INPUT OUTPUT ["WRITER DESCRIPTION"]
//   qmtconvert --writers
//
// For example
//   qmtconvert scene.qmt scene7.qmt "QMT 7.0 binary (*.qmt)"
//   qmtconvert scene.qmt scene.obj
//   qmtconvert --skeleton joint1 scene.qmt scene.bvh
// The motion writers write the joints under one selected node that is the
// only child of the scene's root: --skeleton makes the named node that one
// node (the other nodes are left out of the file) and selects it. They
// sample the current take (else the timeline) at the scene's frame rate.
// An AMC input moves the skeleton of the ASF file --asf names, else of the
// ASF file of its name beside it.
// It exits 0 when the file was written, after a line "qmtconvert: warning:"
// for each thing of the scene the writer could not keep; else it says what
// failed and why, and exits 1 (2 for a wrong command line). An output that
// is the input file itself is refused before anything is read or written.

#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The message of an importer or exporter, or a plain one when it gave none.
std::string Reason(const char* text)
{
    return text != nullptr && text[0] != '\0' ? text : "no reason given";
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

// Whether the output names the input file itself (the same file, whatever
// the name or link), also once a QMT writer has added ".qmt" to it.
bool OutputIsInput(VQmtIOPluginRegistry* registry, const char* input, const char* output, const char* description)
{
    struct stat in;
    if (stat(input, &in) != 0)
        return false;
    std::string names[2] = {output, ""};
    if (registry != nullptr && description != nullptr &&
        registry->WriterIsQMT(registry->FindWriterIDByDescription(description)) &&
        strcasecmp(Extension(output).c_str(), "qmt") != 0 && strcasecmp(Extension(output).c_str(), "tmp") != 0)
        names[1] = std::string(output) + ".qmt";
    for (const std::string& name : names) {
        struct stat out;
        if (!name.empty() && stat(name.c_str(), &out) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
            std::fprintf(stderr, "qmtconvert: the output \"%s\" is the input file \"%s\": it is not written over\n",
                         name.c_str(), input);
            return true;
        }
    }
    return false;
}

int ListWriters(VQmtIOPluginRegistry& registry)
{
    for (int id = 0; id < registry.GetWriterFormatCount(); ++id) {
        const char* description = registry.GetWriterFormatDescription(id);
        if (description != nullptr)
            std::printf("%s\n", description);
    }
    return 0;
}

bool Read(VQmtSdkManager& manager, VQmtScene& scene, const char* fileName, const char* asf)
{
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
    if (read && asf != nullptr) {
        options = importer->GetImportOptions(VQmtImporter::eParseFile);
        const VString path(asf);
        if (options != nullptr && options->GetOption("ASF FILE").IsValid())
            options->GetOption("ASF FILE").Set(&path, eQmtString);
        read = options != nullptr;
    }
    if (read)
        read = importer->Import(&scene, options);
    if (options != nullptr)
        importer->ReleaseImportOptions(options);
    if (!read)
        std::fprintf(stderr, "qmtconvert: cannot read \"%s\": %s\n", fileName,
                     Reason(importer->GetLastErrorString()).c_str());
    else
        PrintWarnings(importer);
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

// The frames a motion writer samples: the scene's timeline at its rate.
void SetMotionFrames(VQmtScene& scene, VQmtStreamOptionsMotionWriter& options)
{
    const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return;
    const double rate = VTime::GetFrameRate(time->GetTimeMode());
    // The current take's span, else the timeline's.
    VTimeSpan span;
    time->GetTimelineDefautTimeSpan(span);
    const char* take = scene.GetCurrentTakeName();
    if (const VQmtTakeInfo* info = take != nullptr ? scene.GetTakeInfo(VString(take)) : nullptr)
        span = info->mLocalTimeSpan;
    if (!(rate > 0.0))
        return;
    options.SetTimeMode(time->GetTimeMode(), rate);
    const double seconds = (span.GetStop() - span.GetStart()).GetSecondDouble();
    // A timeline longer than a day at the scene's rate is taken as broken.
    const double frames = seconds >= 0.0 && seconds < 86400.0 ? seconds * rate + 1.5 : 1.0;
    VMotionOptions::SetTime(options, "START", span.GetStart());
    VMotionOptions::SetInt(options, "FRAME COUNT", static_cast<int>(frames));
}

bool Write(VQmtSdkManager& manager, VQmtScene& scene, const char* fileName, const char* description)
{
    VQmtIOPluginRegistry* registry = manager.GetIOPluginRegistry();
    const std::string extension = Extension(fileName);
    int id = -1;
    if (registry != nullptr)
        id = description != nullptr ? registry->FindWriterIDByDescription(description)
                                     : registry->FindWriterIDByExtension(extension.c_str());
    if (id < 0) {
        if (description != nullptr)
            std::fprintf(stderr, "qmtconvert: no writer \"%s\" (qmtconvert --writers lists them)\n", description);
        else
            std::fprintf(stderr, "qmtconvert: no writer for the file name \"%s\"\n", fileName);
        return false;
    }
    VQmtExporter* exporter = VQmtExporter::Create(&manager, "");
    bool written = exporter->Initialize(fileName);
    VQmtStreamOptions* options = nullptr;
    if (written) {
        exporter->SetFileFormat(id);
        // The other writers' options keep their defaults.
        options = exporter->GetExportOptions();
        if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
            SetMotionFrames(scene, *motion);
        } else {
            exporter->ReleaseExportOptions(options);
            options = nullptr;
        }
        written = exporter->Export(&scene, options);
    }
    // What the format could not keep is said, also when the write failed.
    for (const std::string& warning : exporter->GetWarnings())
        std::fprintf(stderr, "qmtconvert: warning: %s\n", warning.c_str());
    if (!written)
        std::fprintf(stderr, "qmtconvert: cannot write \"%s\" as %s: %s\n", fileName,
                     registry->GetWriterFormatDescription(id), Reason(exporter->GetLastErrorString()).c_str());
    if (options != nullptr)
        exporter->ReleaseExportOptions(options);
    exporter->Destroy();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    const bool list = argc == 2 && std::strcmp(argv[1], "--writers") == 0;
    const char* skeleton = nullptr;
    const char* asf = nullptr;
    while (argc >= 3 && (std::strcmp(argv[1], "--skeleton") == 0 || std::strcmp(argv[1], "--asf") == 0)) {
        (std::strcmp(argv[1], "--skeleton") == 0 ? skeleton : asf) = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (!list && (argc < 3 || argc > 4)) {
        std::fprintf(stderr, "Use: qmtconvert [--skeleton NODE] [--asf SKELETON.asf] INPUT OUTPUT [\"WRITER DESCRIPTION\"]\n"
                             "     qmtconvert --writers\n");
        return 2;
    }
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    int status = 0;
    if (list) {
        status = manager->GetIOPluginRegistry() != nullptr ? ListWriters(*manager->GetIOPluginRegistry()) : 1;
    } else {
        VQmtScene* scene = VQmtScene::Create(manager, "");
        const bool done = !OutputIsInput(manager->GetIOPluginRegistry(), argv[1], argv[2], argc == 4 ? argv[3] : nullptr) &&
                          Read(*manager, *scene, argv[1], asf) && (skeleton == nullptr || KeepSkeleton(*scene, skeleton)) &&
                          Write(*manager, *scene, argv[2], argc == 4 ? argv[3] : nullptr);
        status = done ? 0 : 1;
        scene->Destroy();
    }
    manager->Destroy();
    return status;
}
