#include "app/HoxaApplication.h"

#include "api/HFileObject.h"
#include "api/HGlobal.h"
#include "api/HPxFileTranslator.h"
#include "host/HostFile.h"
#include "host/HostPluginLoader.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/SceneComparison.h"
#include "testapi/SceneDump.h"
#include "ui/UiControl.h"
#include "ui/UiModel.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <set>
#include <sstream>

#include <sys/stat.h>

namespace hoxa {

namespace {

const size_t kMaxScriptSize = 64 * 1024 * 1024;
const size_t kIdentifyBytes = 512;

std::unique_ptr<HPxFileTranslator> makeTranslator(const HostRegistry::Translator& entry)
{
    void* made = entry.creator();
    // Creators hand back their translator as an untyped pointer to an
    // object whose first base is HPxFileTranslator.
    return std::unique_ptr<HPxFileTranslator>(static_cast<HPxFileTranslator*>(made));
}

const HostRegistry::Translator* chooseTranslator(const std::string& name, const std::string& file, bool reading)
{
    HostSession& session = HostSession::instance();
    if (!name.empty()) {
        const auto* t = session.registry().findTranslator(name);
        if (!t) {
            session.reportError("No translator named \"" + name + "\".");
        }
        return t;
    }
    std::string head;
    if (reading) {
        std::ifstream in(file, std::ios::binary);
        char buffer[kIdentifyBytes];
        in.read(buffer, sizeof buffer);
        head.assign(buffer, static_cast<size_t>(in.gcount()));
    }
    HFileObject fileObject;
    fileObject.setRawFullName(HString(file));
    const auto& all = session.registry().translators();
    for (size_t i = 0; i < all.size(); ++i) {
        auto translator = makeTranslator(all[i]);
        if (!translator) {
            continue;
        }
        bool can = reading ? translator->haveReadMethod() : translator->haveWriteMethod();
        if (can && translator->identifyFile(fileObject, head.data(), static_cast<short>(head.size())) ==
                       HPxFileTranslator::kIsMyFileType) {
            return &all[i];
        }
    }
    session.reportError("No translator claims " + file + ".");
    return nullptr;
}

// A window that a translator left open: its import or export waits for a
// button that nobody presses in a run without a screen.
struct PendingWindow
{
    std::string path;
    std::string title;
    std::string action;
};

std::vector<PendingWindow>& pendingWindows()
{
    static std::vector<PendingWindow> pending;
    return pending;
}

std::set<std::string> openWindowPaths()
{
    std::set<std::string> paths;
    if (HxlScriptEngine* engine = HxlScriptEngine::current()) {
        for (UiControl* window : engine->ui().windows()) {
            if (window->name != UiModel::kMainWindow) {
                paths.insert(window->path());
            }
        }
    }
    return paths;
}

// Remembers the windows that the translator's call opened and left open.
void notePendingWindows(const std::set<std::string>& before, const std::string& action)
{
    HxlScriptEngine* engine = HxlScriptEngine::current();
    if (!engine) {
        return;
    }
    for (const std::string& path : openWindowPaths()) {
        if (before.count(path) == 0) {
            UiControl* window = engine->ui().find(path, "window");
            pendingWindows().push_back({path, window ? window->title : std::string(), action});
        }
    }
}

// Reports the windows of translators still open at the end; false when
// there was one.
bool reportPendingWindows()
{
    bool none = true;
    const std::set<std::string> open = openWindowPaths();
    for (const PendingWindow& pending : pendingWindows()) {
        if (open.count(pending.path) == 0) {
            continue;
        }
        HostSession::instance().reportError("The " + pending.action + " was not done: its window \"" +
                                            (pending.title.empty() ? pending.path : pending.title) +
                                            "\" was still open when the run ended.");
        none = false;
    }
    pendingWindows().clear();
    return none;
}

HStatus runTranslator(const std::string& name, const std::string& file, bool reading,
                      HPxFileTranslator::FileAccessMode mode)
{
    const auto* entry = chooseTranslator(name, file, reading);
    if (!entry) {
        return HStatus::kNotFound;
    }
    auto translator = makeTranslator(*entry);
    if (!translator) {
        return HStatus::kFailure;
    }
    if (reading ? !translator->haveReadMethod() : !translator->haveWriteMethod()) {
        HostSession::instance().reportError("Translator " + entry->name + " cannot " + (reading ? "read." : "write."));
        return HStatus::kFailure;
    }
    HFileObject fileObject;
    fileObject.setRawFullName(HString(file));
    const std::set<std::string> windowsBefore = openWindowPaths();
    HPxFileTranslator::setFileAccessMode(mode);
    HStatus status = reading ? translator->reader(fileObject, HString(entry->defaultOptions), mode)
                             : translator->writer(fileObject, HString(entry->defaultOptions), mode);
    HPxFileTranslator::setFileAccessMode(HPxFileTranslator::kUnknownAccessMode);
    notePendingWindows(windowsBefore, (reading ? "import of " : "export to ") + file);
    return status;
}

// Reads a text file of at most kMaxScriptSize bytes; what names it in
// messages ("script").
HStatus readTextFile(const std::string& path, const std::string& what, std::string& text)
{
    const std::string capitalised =
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])))) + what.substr(1);
    // Only a regular file is read: a folder, a device or a pipe is not,
    // and the size a file reports is not trusted (some report none).
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        HostSession::instance().reportError("Cannot open " + what + " " + path + ".");
        return HStatus::kNotFound;
    }
    if (!S_ISREG(info.st_mode)) {
        HostSession::instance().reportError(capitalised + " " + path + " is not a regular file.");
        return HStatus::kFailure;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        HostSession::instance().reportError("Cannot open " + what + " " + path + ".");
        return HStatus::kNotFound;
    }
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (text.size() + static_cast<size_t>(in.gcount()) > kMaxScriptSize) {
            HostSession::instance().reportError(capitalised + " " + path + " is too large.");
            return HStatus::kFailure;
        }
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        HostSession::instance().reportError("Cannot read " + what + " " + path + ".");
        return HStatus::kFailure;
    }
    return HStatus::kSuccess;
}

// Written as the library's writers write their files (HostFile::write): a
// regular file is replaced once the text is complete, a device or FIFO is
// written into, and a folder or a file that may not be written is refused
// with the reason.
// "-" is standard output, as for other command-line tools.
HStatus saveDump(const std::string& path)
{
    std::string error;
    // Written as it is made: a large scene's text is never held whole.
    std::cout.flush();
    if (!HostFile::write(
            path == "-" ? "/dev/stdout" : path, [](std::ostream& out) { SceneDump::write(out); }, error)) {
        HostSession::instance().reportError("Cannot write the scene text: " + error + ".");
        return HStatus::kFailure;
    }
    return HStatus::kSuccess;
}

// Prints with `print` on standard output and flushes it; a failure to
// write there (a full disk, a closed stream) fails the action with the
// reason, where the text would otherwise end cut with success.
HStatus printOut(const std::string& what, const std::function<void()>& print)
{
    errno = 0;
    print();
    std::cout.flush();
    if (std::cout) {
        return HStatus::kSuccess;
    }
    const int error = errno;
    // What comes after is printed, or fails, on its own.
    std::cout.clear();
    HostSession::instance().reportError("Cannot write " + what + " to standard output: " +
                                        (error != 0 ? std::strerror(error) : "the write failed") + ".");
    return HStatus::kFailure;
}

HStatus loadDump(const std::string& path)
{
    std::string saved;
    HStatus read = readTextFile(path, "scene text", saved);
    if (!read) {
        return read;
    }
    std::string error;
    if (!SceneDump::read(saved, &error)) {
        HostSession::instance().reportError("Scene text " + path + ": " + error);
        return HStatus::kFailure;
    }
    return HStatus::kSuccess;
}

HStatus compareWith(const std::string& path)
{
    std::string saved;
    HStatus read = readTextFile(path, "scene text", saved);
    if (!read) {
        return read;
    }
    std::vector<SceneComparison::Difference> differences = SceneComparison::compare(saved, SceneDump::write());
    std::map<std::string, int> byPart;
    for (const auto& d : differences) {
        byPart[d.part] += 1;
    }
    // A part that the saved scene does not hold is not said to be kept.
    const std::set<std::string> held = SceneComparison::heldParts(saved);
    const HStatus printed = printOut("the comparison", [&] {
        for (const std::string& part : SceneComparison::parts()) {
            std::cout << "  " << part << ": "
                      << (byPart[part] != 0       ? std::to_string(byPart[part]) + " differences"
                          : held.count(part) != 0 ? std::string("kept")
                                                  : std::string("not in the scene"))
                      << "\n";
        }
        for (const auto& d : differences) {
            std::cout << "    " << d.part << ": " << d.text << "\n";
        }
    });
    return !printed ? printed : differences.empty() ? HStatus::kSuccess : HStatus::kFailure;
}

std::string countsLine()
{
    std::string line;
    for (const auto& entry : SceneComparison::counts()) {
        line += (line.empty() ? "" : " ") + entry.first + " " + std::to_string(entry.second);
    }
    return line + "\n";
}

// The actions that act on the scene or run a plug-in's code; the ones
// that only print or compare the scene do not stop the run when they fail
// (a comparison that finds differences still lets the run go on).
bool stopsRun(const std::string& kind)
{
    return kind != "--compare" && kind != "--list" && kind != "--dump" && kind != "--counts";
}

// The action as it was given on the command line; a long script text is
// cut.
std::string describe(const std::string& kind, const std::string& full)
{
    const size_t kShown = 200;
    const std::string value = full.size() > kShown ? full.substr(0, kShown) + "..." : full;
    if (kind == "plugin") {
        return "-p " + value;
    }
    if (kind == "command") {
        return "-c '" + value + "'";
    }
    if (kind == "file") {
        return "-f " + value;
    }
    return kind + " " + value;
}

} // namespace

std::string HoxaApplication::usage()
{
    return "usage: hoxa [options]\n"
           "  -p, --plugin PATH         load a plug-in\n"
           "  -c, --command TEXT        run script text\n"
           "  -f, --file PATH           run a script file\n"
           "  -t, --translator NAME     translator for the next import or export\n"
           "      --import FILE         import a file through a translator\n"
           "      --export FILE         export the scene through a translator\n"
           "      --export-selection FILE  export the active selection\n"
           "      --list                list the registered translators and commands\n"
           "      --dump                print the scene as canonical text\n"
           "      --save-dump FILE      write the scene's canonical text to a file (\"-\":\n"
           "                            standard output)\n"
           "      --load-dump FILE      replace the scene by a saved canonical text\n"
           "      --compare FILE        compare the scene with a saved canonical text in\n"
           "                            what scene files carry; fails when they differ\n"
           "      --counts              print the counts of nodes, meshes, materials,\n"
           "                            curves and keys of the scene\n"
           "      --empty-scene         start without the default cameras\n"
           "      --interactive         run as a session with a user interface (headless):\n"
           "                            translators open their option windows instead of\n"
           "                            using the stored options, and scripts drive the\n"
           "                            windows with uiDrive (see below); without it the\n"
           "                            program runs as a batch run\n"
           "  -q, --quiet               print no information or progress; warnings and\n"
           "                            errors still go to stderr\n"
           "  -h, --help                show this text\n"
           "\n"
           "The options -p, -c, -f, --import, --export, --export-selection, --load-dump and\n"
           "--save-dump run in order; the first that fails stops the run (exit status 1).\n"
           "\n"
           "Script command to drive the windows (with --interactive), controls by name,\n"
           "path or label:\n"
           "  uiDrive -click BUTTON | -check BOX 0|1 | -field FIELD TEXT | -pick MENUITEM |\n"
           "          -selectLine LIST N | -close WINDOW (name or title) | -answer TEXT (for the\n"
           "          next dialog)\n";
}

void HoxaApplication::createDefaultScene()
{
    HostScene& scene = HostSession::instance().scene();
    struct Camera
    {
        const char* name;
        double tx, ty, tz, rx, ry;
        bool ortho;
    };
    const double deg = 3.14159265358979323846 / 180.0;
    const Camera cameras[] = {
        {"persp", 28, 21, 28, -27.938 * deg, 45 * deg, false},
        {"top", 0, 100.1, 0, -90 * deg, 0, true},
        {"front", 0, 0, 100.1, 0, 0, true},
        {"side", 100.1, 0, 0, 0, 90 * deg, true},
    };
    for (const auto& c : cameras) {
        int code = 0;
        auto transform = scene.createNode("transform", nullptr, c.name, code);
        auto shape = scene.createNode("camera", transform.get(), std::string(c.name) + "Shape", code);
        if (!transform || !shape) {
            continue;
        }
        const char* channels[] = {"translateX", "translateY", "translateZ", "rotateX", "rotateY"};
        const double values[] = {c.tx, c.ty, c.tz, c.rx, c.ry};
        for (int i = 0; i < 5; ++i) {
            HostPlugAddress plug;
            if (HostPlugAddress::parse(transform, channels[i], plug)) {
                scene.setValue(plug, HostValue::ofNumber(values[i]));
            }
        }
        HostPlugAddress ortho;
        if (c.ortho && HostPlugAddress::parse(shape, "orthographic", ortho)) {
            scene.setValue(ortho, HostValue::ofNumber(1));
        }
    }
}

HStatus HoxaApplication::runScriptText(const std::string& text)
{
    // The texts a script defers run as it ends; when one of them fails,
    // so has the script, though the text itself got through.
    HxlScriptEngine* engine = HxlScriptEngine::current();
    size_t failedBefore = engine ? engine->interpreter().failedTexts() : 0;
    HStatus status = HGlobal::executeCommand(HString(text), true, false);
    if (status && engine && engine == HxlScriptEngine::current() &&
        engine->interpreter().failedTexts() > failedBefore) {
        return HStatus::kFailure;
    }
    return status;
}

HStatus HoxaApplication::runScriptFile(const std::string& path)
{
    std::string text;
    HStatus read = readTextFile(path, "script", text);
    if (!read) {
        return read;
    }
    return runScriptText(text);
}

HStatus HoxaApplication::importFile(const std::string& translator, const std::string& file)
{
    return runTranslator(translator, file, true, HPxFileTranslator::kImportAccessMode);
}

HStatus HoxaApplication::exportFile(const std::string& translator, const std::string& file, bool selectionOnly)
{
    return runTranslator(translator, file, false,
                         selectionOnly ? HPxFileTranslator::kExportActiveAccessMode
                                       : HPxFileTranslator::kExportAccessMode);
}

std::string HoxaApplication::listing()
{
    std::string out;
    const auto& registry = HostSession::instance().registry();
    for (const auto& t : registry.translators()) {
        out += "translator " + t.name + "\n";
    }
    for (const auto& c : registry.commands()) {
        out += "command " + c.name + "\n";
    }
    return out;
}

int HoxaApplication::run(const std::vector<std::string>& args)
{
    struct Action
    {
        std::string kind;
        std::string value;
        std::string translator;
    };
    std::vector<Action> actions;
    std::string translator;
    bool emptyScene = false;
    bool interactive = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            std::cout << usage();
            return 0;
        } else if (a == "-q" || a == "--quiet") {
            HostSession::instance().setQuiet(true);
        } else if (a == "--empty-scene") {
            emptyScene = true;
        } else if (a == "--interactive") {
            interactive = true;
        } else if (a == "--list" || a == "--dump" || a == "--counts") {
            actions.push_back({a, "", ""});
        } else if ((a == "-p" || a == "--plugin" || a == "-c" || a == "--command" || a == "-f" || a == "--file") &&
                   value(v)) {
            std::string kind =
                a == "-p" || a == "--plugin" ? "plugin" : (a == "-c" || a == "--command" ? "command" : "file");
            actions.push_back({kind, v, ""});
        } else if ((a == "-t" || a == "--translator") && value(v)) {
            translator = v;
        } else if ((a == "--save-dump" || a == "--load-dump" || a == "--compare") && value(v)) {
            actions.push_back({a, v, ""});
        } else if ((a == "--import" || a == "--export" || a == "--export-selection") && value(v)) {
            actions.push_back({a, v, translator});
        } else {
            std::cerr << "hoxa: unknown or incomplete option " << a << "\n" << usage();
            return 2;
        }
    }
    if (!emptyScene) {
        createDefaultScene();
    }
    pendingWindows().clear();
    // By default the program runs as a host's batch run does, and a
    // plug-in that would ask in a window takes its stored options instead.
    // Interactive, it runs as a session whose user interface has no screen:
    // windows open in the headless interface and scripts drive them.
    HostSession::instance().batch = !interactive;
    // The host running short of memory at its n-th allocation (a node made
    // or a value set), as tests of what an import leaves behind ask.
    if (const char* at = std::getenv("HOXA_FAIL_ALLOCATION_AT")) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(at, &end, 10);
        if (end != at && *end == '\0') {
            HostSession::instance().failAllocationAt(n);
        }
    }
    bool ok = true;
    for (const auto& action : actions) {
        // An action fails also when a command it ran failed or reported an
        // error though the action itself went on (a plug-in's command that
        // runs other commands, a script that catches the failure).
        const size_t errorsBefore = HostSession::instance().errorsReported();
        HStatus status;
        if (action.kind == "plugin") {
            status = HostPluginLoader::instance().load(action.value);
        } else if (action.kind == "command") {
            status = runScriptText(action.value);
        } else if (action.kind == "file") {
            status = runScriptFile(action.value);
        } else if (action.kind == "--import") {
            status = importFile(action.translator, action.value);
        } else if (action.kind == "--export" || action.kind == "--export-selection") {
            status = exportFile(action.translator, action.value, action.kind == "--export-selection");
        } else if (action.kind == "--list") {
            status = printOut("the listing", [] { std::cout << listing(); });
        } else if (action.kind == "--dump") {
            status = printOut("the scene text", [] { SceneDump::write(std::cout); });
        } else if (action.kind == "--save-dump") {
            status = saveDump(action.value);
        } else if (action.kind == "--load-dump") {
            status = loadDump(action.value);
        } else if (action.kind == "--compare") {
            status = compareWith(action.value);
        } else if (action.kind == "--counts") {
            status = printOut("the counts", [] { std::cout << countsLine(); });
        }
        if (!status || HostSession::instance().errorsReported() > errorsBefore) {
            ok = false;
            // A failed command stops the run: what comes after it may rely
            // on it (an export after a failed import would write the scene
            // without what the import could not read over that file).
            if (stopsRun(action.kind)) {
                std::cerr << "hoxa: stopped at " << describe(action.kind, action.value)
                          << ", which failed; nothing after it was run.\n";
                break;
            }
        }
    }
    if (!reportPendingWindows()) {
        ok = false;
    }
    HostPluginLoader::instance().unloadAll();
    return ok ? 0 : 1;
}

} // namespace hoxa
