// A tree of animated transforms through the plug-in, as a user exports and
// imports it: branches ten deep under four roots, every node keyed on its
// three translate and three rotate channels at three frames, built through
// the host API (not timed). The plug-in's export command writes the whole
// scene to a QMT binary file, then its import command reads that file into
// an empty scene. Beside them, in the same run, the library's own reader
// and writer on the same file and scene. Linear work shows as the same time
// per node at every size; the last column of the summary is the ratio of
// the largest size's time per node to the smallest's.
//
// Then the export and the import run once more inside an HXL script with
// the script's default budget at the largest size, and the errors it
// printed are counted ("the script ran too long" ones apart).
//
//   bench_animated_tree [--no-script] [--export-only] [--import-only] [--from FOLDER] [--keys K]
//                       [--keep FOLDER] [N...]                         (default 10000 100000)
//
// With --export-only each size runs the plug-in's export alone (no import,
// no library reader or writer, no script), for profiles of the export.
// With --keep the exported file of each size stays as FOLDER/tree-N.qmt,
// so that the files of two builds can be compared byte for byte (with
// SOURCE_DATE_EPOCH set, the same scene gives the same bytes).
// With --keys the curves hold K keys each (frames 1 to K), for the time per
// key of long curves.
// With --import-only the library's reader and writer are not run and only
// the import's figures are printed. With --from FOLDER (implies
// --import-only) the files FOLDER/tree-N.qmt that --keep left are imported
// and no tree is built or exported, so that a memory profile of the process
// shows the import's peak.

#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchPluginHost.h"
#include "BenchQmt6.h"

#include "api/HCommandResult.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "host/HostPluginLoader.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/HoxaTestHost.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "core/QmtHoxaSdkManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using hoxa::HostSession;
using hoxa::HoxaTestHost;

namespace {

const int kRoots = 4;
const int kDepth = 10;
const char* const kChannels[] = {"translateX", "translateY", "translateZ", "rotateX", "rotateY", "rotateZ"};
// Keys per curve: three by default (frames 1, 12 and 24), or one a frame
// from frame 1 with --keys.
int gKeys = 3;
// Where --keep puts the exported files; empty: they are removed.
std::string gKeep;
// --export-only: time the plug-in's export and nothing else.
bool gExportOnly = false;
// --import-only: no library reader and writer beside the import.
bool gImportOnly = false;
// --from: the folder of the files --keep left, imported instead of a
// tree built and exported in this run.
std::string gFrom;

double KeyFrame(int k)
{
    return gKeys == 3 ? (k == 0 ? 1.0 : k * 12.0) : 1.0 + k;
}

// n transforms: kRoots roots, the others in branches of kDepth nodes, the
// top of each branch under a root in turn.
void BuildTree(int n)
{
    HoxaTestHost::reset();
    HostSession::instance().setEcho(false);
    std::vector<HObject> roots;
    HObject above;
    for (int i = 0; i < n; ++i) {
        HObject parent;
        std::string name;
        if (i < kRoots) {
            name = "root" + std::to_string(i);
        } else {
            const int branch = (i - kRoots) / kDepth;
            const int level = (i - kRoots) % kDepth;
            parent = level == 0 ? roots[static_cast<size_t>(branch % kRoots)] : above;
            name = "b" + std::to_string(branch) + "_" + std::to_string(level);
        }
        HFnDagNode dag;
        HStatus status;
        HObject node = dag.create("transform", name.c_str(), parent, &status);
        if (!status) {
            std::printf("node %d was not made\n", i);
            return;
        }
        if (i < kRoots)
            roots.push_back(node);
        above = node;
        HFnDagNode fn(node);
        for (int c = 0; c < 6; ++c) {
            HFnAnimCurve curve;
            curve.create(fn.findPlug(kChannels[c]));
            for (int k = 0; k < gKeys; ++k)
                curve.addKey(HTime(KeyFrame(k), HTime::uiUnit()), 0.1 * ((i + c * 3 + k * 7) % 11));
        }
    }
}

bool Run(const std::string& text)
{
    HCommandResult result;
    return static_cast<bool>(HGlobal::executeCommand(HString(text.c_str()), result, false, false));
}

struct Errors
{
    size_t mTotal = 0;
    size_t mBudget = 0;
};

Errors CountErrors()
{
    Errors errors;
    for (const std::string& text : HoxaTestHost::messages(HostSession::MessageKind::Error)) {
        ++errors.mTotal;
        if (text.find("ran too long") != std::string::npos)
            ++errors.mBudget;
    }
    return errors;
}

using bench::Measure;
using bench::Time;

// The library's reader alone, reading the exported file into scene.
bool ReaderRead(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    VQmtReaderQmt6 reader(*manager, nullptr);
    if (!reader.FileOpen(path.c_str()))
        return false;
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    const bool read = options != nullptr && reader.Read(scene, options);
    if (options != nullptr)
        options->Destroy();
    reader.FileClose();
    return read;
}

struct Row
{
    int mNodes = 0;
    Time mExport;
    Time mImport;
    Time mWriter;
    Time mReader;
    size_t mImported = 0;
};

size_t TransformCount()
{
    HStringArray names;
    if (!HGlobal::executeCommand("ls -type transform", names, false, false))
        return 0;
    return names.length();
}

void PrintTime(const char* what, const Time& time, int n)
{
    std::printf("  %-28s wall %9.1f ms  cpu %9.1f ms   %8.2f us/node wall  %8.2f us/node cpu   peak +%.2f KB/node\n",
                what, time.mWall * 1e3, time.mCpu * 1e3, time.mWall * 1e6 / n, time.mCpu * 1e6 / n,
                time.mPeakKb >= 0 ? static_cast<double>(time.mPeakKb) / n : -1.0);
}

// The exported file of a size moves to the --keep folder, or goes; a file
// given with --from stays where it is.
void KeepOrRemove(const std::string& exported, int n, bool given)
{
    if (given)
        return;
    const std::string kept = gKeep + "/tree-" + std::to_string(n) + ".qmt";
    if (gKeep.empty() || std::rename(exported.c_str(), kept.c_str()) != 0)
        std::remove(exported.c_str());
}

Row MeasureSize(int n, const std::string& folder)
{
    Row row;
    row.mNodes = n;
    const bool given = !gFrom.empty();
    const std::string exported = given ? gFrom + "/tree-" + std::to_string(n) + ".qmt" : folder + "/tree.qmt";
    const std::string rewritten = folder + "/rewritten.qmt";
    bool ok = false;
    size_t exportScripts = 0;
    if (!given) {
        BuildTree(n);
        const std::string exportText = "QMTExport -f \"" + exported + "\" -exportFormat \"QMT binary (*.qmt)\"";
        const size_t scriptsBefore = HostSession::instance().executedScriptCount();
        row.mExport = Measure([&] { ok = Run(exportText); });
        // Commands the export ran in the host, its own command included.
        exportScripts = HostSession::instance().executedScriptCount() - scriptsBefore;
        if (!ok)
            std::printf("N=%d: the export failed\n", n);
    }
    const Errors exportErrors = CountErrors();
    HoxaTestHost::reset();
    if (gExportOnly) {
        std::printf("N=%d (errors: export %zu; host commands run by the export: %zu, %.2f a node)\n", n,
                    exportErrors.mTotal, exportScripts, static_cast<double>(exportScripts) / n);
        PrintTime("plug-in export command", row.mExport, n);
        std::fflush(stdout);
        KeepOrRemove(exported, n, given);
        return row;
    }
    HostSession::instance().setEcho(false);
    row.mImport = Measure([&] { ok = Run("QMTImport -f \"" + exported + "\""); });
    if (!ok)
        std::printf("N=%d: the import failed\n", n);
    const Errors importErrors = CountErrors();
    row.mImported = TransformCount();
    HoxaTestHost::reset();

    if (!gImportOnly) {
        VQmtSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        VQmtScene* scene = VQmtScene::Create(manager, "read");
        row.mReader = Measure([&] { ok = ReaderRead(manager, scene, exported); });
        if (!ok)
            std::printf("N=%d: the library's reader failed\n", n);
        row.mWriter = Measure([&] { ok = bench::WriteQmt6(manager, scene, rewritten); });
        if (!ok)
            std::printf("N=%d: the library's writer failed\n", n);
        scene->Destroy();
    }

    std::printf("N=%d (%zu transforms back in the host after the import; errors: export %zu, %zu of the budget; "
                "import %zu, %zu of the budget)\n",
                n, row.mImported, exportErrors.mTotal, exportErrors.mBudget, importErrors.mTotal,
                importErrors.mBudget);
    if (gImportOnly) {
        PrintTime("plug-in import command", row.mImport, n);
        std::fflush(stdout);
        KeepOrRemove(exported, n, given);
        return row;
    }
    PrintTime("plug-in export command", row.mExport, n);
    PrintTime("library writer alone", row.mWriter, n);
    PrintTime("plug-in import command", row.mImport, n);
    PrintTime("library reader alone", row.mReader, n);
    if (row.mImport.mPeakKb >= 0 && row.mReader.mPeakKb >= 0)
        std::printf("  import peak above the reader's: %+.2f KB/node; import %.2fx the reader's cpu per node\n",
                    static_cast<double>(row.mImport.mPeakKb - row.mReader.mPeakKb) / n,
                    row.mReader.mCpu > 0.0 ? row.mImport.mCpu / row.mReader.mCpu : 0.0);
    std::fflush(stdout);
    KeepOrRemove(exported, n, given);
    std::remove(rewritten.c_str());
    return row;
}

// The export and the import inside one HXL script each, with the script's
// own budget as a user has it.
void RunInScript(int n, const std::string& folder)
{
    const std::string path = folder + "/script.qmt";
    BuildTree(n);
    hoxa::HxlScriptEngine& engine = hoxa::HxlScriptEngine::install();
    const std::string exportScript = "string $r = `QMTExport -f \"" + path +
                                     "\" -exportFormat \"QMT binary (*.qmt)\"`;";
    bool ok = false;
    const Time exportTime = Measure([&] { ok = engine.interpreter().run(exportScript); });
    const Errors exportErrors = CountErrors();
    std::printf("HXL script, N=%d: export %s in %.1f s wall; %zu errors, %zu of them \"ran too long\"\n", n,
                ok ? "succeeded" : "FAILED", exportTime.mWall, exportErrors.mTotal, exportErrors.mBudget);
    HoxaTestHost::reset();
    HostSession::instance().setEcho(false);
    const std::string importScript = "string $r = `QMTImport -f \"" + path +
                                     "\"`; "
                                     "string $all[] = `ls -type transform`; print (size($all) + \"\\n\");";
    const Time importTime = Measure([&] { ok = engine.interpreter().run(importScript); });
    const Errors importErrors = CountErrors();
    std::printf("HXL script, N=%d: import %s in %.1f s wall; %zu errors, %zu of them \"ran too long\"; "
                "%zu transforms back\n",
                n, ok ? "succeeded" : "FAILED", importTime.mWall, importErrors.mTotal, importErrors.mBudget,
                TransformCount());
    for (const std::string& text : HoxaTestHost::messages(HostSession::MessageKind::Error))
        std::printf("    %s\n", text.c_str());
    std::fflush(stdout);
    std::remove(path.c_str());
    HoxaTestHost::reset();
}

} // namespace

int main(int argc, char** argv)
{
    bool script = true;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-script") == 0)
            script = false;
        else if (std::strcmp(argv[i], "--export-only") == 0) {
            gExportOnly = true;
            script = false;
        }
        else if (std::strcmp(argv[i], "--import-only") == 0)
            gImportOnly = true;
        else if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
            gImportOnly = true;
            gFrom = argv[++i];
        }
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            gKeys = std::max(1, std::min(100000, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            gKeep = argv[++i];
        else if (std::atoi(argv[i]) >= 100 && std::atoi(argv[i]) <= 2000000)
            sizes.push_back(std::atoi(argv[i]));
        else {
            // Help, or an argument not understood: the usage, and no run.
            const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
            std::fprintf(help ? stdout : stderr,
                         "usage: %s [--no-script] [--export-only] [--import-only] [--from FOLDER] [--keys K] "
                         "[--keep FOLDER] [N...]\n  N: tree sizes from 100 to 2000000 nodes (default 10000 100000)\n",
                         argv[0]);
            if (!help)
                std::fprintf(stderr, "%s: not understood: %s\n", argv[0], argv[i]);
            return help ? 0 : 2;
        }
    }
    if (sizes.empty())
        sizes = {10000, 100000};

    std::string name;
    if (!bench::StartHostWithPlugIn(name))
        return 1;
    char folder[] = "/tmp/qmtanimatedtreeXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;

    std::vector<Row> rows;
    for (int n : sizes)
        rows.push_back(MeasureSize(n, folder));
    if (rows.size() > 1 && !gExportOnly && !gImportOnly) {
        const Row& small = rows.front();
        const Row& large = rows.back();
        auto ratio = [&](const Time& a, const Time& b, bool cpu) {
            const double x = (cpu ? a.mCpu : a.mWall) / large.mNodes;
            const double y = (cpu ? b.mCpu : b.mWall) / small.mNodes;
            return y > 0.0 ? x / y : 0.0;
        };
        std::printf("per-node ratio N=%d / N=%d (wall, cpu): export %.2f %.2f | writer %.2f %.2f | "
                    "import %.2f %.2f | reader %.2f %.2f\n",
                    large.mNodes, small.mNodes, ratio(large.mExport, small.mExport, false),
                    ratio(large.mExport, small.mExport, true), ratio(large.mWriter, small.mWriter, false),
                    ratio(large.mWriter, small.mWriter, true), ratio(large.mImport, small.mImport, false),
                    ratio(large.mImport, small.mImport, true), ratio(large.mReader, small.mReader, false),
                    ratio(large.mReader, small.mReader, true));
        std::printf("plug-in / library per node at N=%d: export %.1fx the writer, import %.1fx the reader\n",
                    large.mNodes, large.mExport.mWall / large.mWriter.mWall, large.mImport.mWall / large.mReader.mWall);
        std::fflush(stdout);
    }
    if (script && !gImportOnly)
        RunInScript(sizes.back(), folder);
    rmdir(folder);
    hoxa::HostPluginLoader::instance().unload(name);
    HoxaTestHost::reset();
    return 0;
}
