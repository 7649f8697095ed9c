/*
 * Gives scripts their commands for windows, for deleting elements, for script jobs and for some
 * small host states, each working on one shared UiModel. A command arrives as an HxlCall: its
 * flags and objects are read, the model is asked or changed, and the answer goes into call.result
 * or a failure message into call.fail. Nothing appears on a screen or is started outside; a
 * launch, for instance, only leaves an entry in the model. Commands affect one another through the
 * model's current window, parent and menu, so the order in which a script issues them matters.
 */
#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

#include <sys/stat.h>

namespace hoxa {

namespace {

// Describes the window element as a UiKind and hands it to addUiElementCommand. Only what is
// special to windows stands here: the paired size flag, the menu queries and the state a new
// window leaves behind.
void addWindow(UiModel& model)
{
    UiKind kind;
    kind.type = "window";
    kind.commonFlags = false;
    kind.startsHidden = true;
    // Each entry is long name, short name and, after the colon, the argument types:
    // "widthHeight|wh:ii" takes two integers. numberOfMenus and menuArray have no types because
    // they are only asked for, in the query below.
    kind.flags = "title|t:s widthHeight|wh:ii width|w:i height|h:i menuBar|mb:b resizeToFitChildren|rtf:b sizeable|s:b "
                 "visible|vis:b iconName|in:s topLeftCorner|tlc:ii leftEdge|le:i topEdge|te:i minimizeButton|mnb:b "
                 "maximizeButton|mxb:b titleBar|tb:b menuBarVisible|mbv:b retain|ret:b toolbox|tbx:b iconify|i:b "
                 "backgroundColor|bgc:fff docTag|dtg:s numberOfMenus|nm menuArray|ma";
    // Splits the one widthHeight flag into the control's two size fields. handled is set for that
    // flag alone; for any other flag it stays as it came in, and the return value is true either
    // way.
    kind.apply = [](UiModel&, UiControl& control, const HxlCall::FlagUse& use, HxlCall&, bool& handled) {
        if (use.spec->longName == "widthHeight" && use.args.size() == 2) {
            control.width = use.args[0].asInt();
            control.height = use.args[1].asInt();
            handled = true;
        }
        return true;
    };
    kind.query = [](UiModel&, UiControl& control, const std::string& flag, HxlCall& call, bool& handled) {
        if (flag == "widthHeight") {
            call.result = HxlValue(std::vector<int>{control.width, control.height});
            handled = true;
        } else if (flag == "numberOfMenus" || flag == "menuArray") {
            // Menus are not stored separately but gathered from the direct children at each query,
            // so both flags agree with the tree as it is now. A menu nested deeper is not counted.
            std::vector<std::string> menus;
            for (const UiControl* child : control.children) {
                if (child->type == "menu") {
                    menus.push_back(child->path());
                }
            }
            call.result = flag == "menuArray" ? HxlValue(menus) : HxlValue(static_cast<int>(menus.size()));
            handled = true;
        }
        return true;
    };
    // Fills in a size that is still zero, each side by itself: 0 by 200 becomes 400 by 200.
    kind.created = [](UiModel& model, UiControl& control) {
        if (control.width == 0) {
            control.width = 400;
        }
        if (control.height == 0) {
            control.height = 300;
        }
        // The new window becomes the place where following elements go. Menu and last control are
        // cleared so that later commands do not carry on with those of an earlier window.
        model.setCurrentWindow(&control);
        model.setCurrentParent(&control);
        model.setCurrentMenu(nullptr);
        model.setLastControl(nullptr);
    };
    addUiElementCommand(model, kind);
}

// Finds the element a deleteUI name means, honouring the class flags. The classes are tried in
// table order and the first match wins, so with both window and control given, a window of that
// name is preferred.
UiControl* findForDelete(UiModel& model, const std::string& name, const HxlCall& call)
{
    static const char* const kClasses[][2] = {
        {"window", "window"}, {"control", "control"}, {"layout", "layout"}, {"menu", "menu"}, {"menuItem", "menuItem"}};
    for (const auto& entry : kClasses) {
        if (call.has(entry[0])) {
            if (UiControl* control = model.find(name, entry[1])) {
                return control;
            }
        }
    }
    // Tells "a class was asked for but nothing matched" from "no class was given". Only the latter
    // may fall back to an element of any type; otherwise a wrong kind of element would be deleted.
    // Flags outside the table, such as panel or editor, do not restrict the search.
    bool restricted = false;
    for (const auto& entry : kClasses) {
        restricted = restricted || call.has(entry[0]);
    }
    return restricted ? nullptr : model.find(name);
}

// Makes one folder, open to its owner only, and returns the path whatever mkdir answers, so a
// folder that already exists is no obstacle. mkdir does not make missing parents; the caller has
// to go from the outermost folder inwards.
std::string makeFolder(const std::string& path)
{
    mkdir(path.c_str(), 0700);
    return path;
}

} // namespace

void registerUiWindowCommands(UiModel& model)
{
    HxlCommandRegistry& commands = model.interpreter().commands();
    // The handlers below outlive this function and keep this plain pointer, so the model must live
    // as long as the commands can be called.
    UiModel* m = &model;

    addWindow(model);

    HxlCommandSpec& show = commands.add("showWindow", "", HxlCommandSpec::kCreateMode, [m](HxlCall& call) {
        // Without an object the current window is shown. Showing a window by name does not make it
        // the current one.
        UiControl* window = call.objects.empty() ? m->currentWindow() : m->find(call.object(), "window");
        if (!window) {
            return call.fail("window \"" + call.object() + "\" not found");
        }
        window->visible = true;
        return true;
    });
    show.maxObjects = 1;

    HxlCommandSpec& del = commands.add(
        "deleteUI",
        "window|wnd control|ctl layout|lay menu|m menuItem|mi panel|pnl editor|ed collection|cl uiTemplate|uit",
        HxlCommandSpec::kCreateMode, [m](HxlCall& call) {
            // Names are looked up one at a time, after the deletions before them, so no pointer is
            // held across a remove. A failure stops the loop but does not bring back what was
            // already deleted.
            for (size_t i = 0; i < call.objects.size(); ++i) {
                std::string name = call.object(i);
                UiControl* control = findForDelete(*m, name, call);
                if (!control) {
                    return call.fail("object \"" + name + "\" not found");
                }
                // Only the top-level element of this name is protected; one with the same name
                // inside another element can be deleted.
                if (control->name == UiModel::kMainWindow && !control->parent) {
                    return call.fail("the main window cannot be deleted");
                }
                m->remove(control);
            }
            return true;
        });
    del.minObjects = 1;

    // One action is carried out per call, the first that matches in the order of the tests below:
    // with uiDeleted and kill together, only uiDeleted counts. Flags such as runOnce or protected
    // are accepted but not read, and alone they end in "no job given".
    HxlCommandSpec& job =
        commands.add("scriptJob",
                     "uiDeleted|uid:ss kill|k:i exists|ex:i runOnce|ro:b parent|p:s killAll|ka force|f:b listJobs|lj "
                     "event|e:ss idleEvent|ie:s protected|pro:b permanent|per:b",
                     HxlCommandSpec::kCreateMode, [m](HxlCall& call) {
                         if (call.has("uiDeleted")) {
                             UiControl* watched = m->find(call.str("uiDeleted", 0));
                             if (!watched) {
                                 return call.fail("object \"" + call.str("uiDeleted", 0) + "\" not found");
                             }
                             // The job keeps the element's full path rather than the name the
                             // script gave, which might later fit another element.
                             call.result = HxlValue(m->addJob(watched->path(), call.str("uiDeleted", 1)));
                         } else if (call.has("kill")) {
                             if (!m->killJob(call.integer("kill"))) {
                                 return call.fail("job " + std::to_string(call.integer("kill")) + " does not exist");
                             }
                         } else if (call.has("exists")) {
                             call.result = HxlValue(m->hasJob(call.integer("exists")) ? 1 : 0);
                         } else if (call.has("event") || call.has("idleEvent")) {
                             // Host events never happen here; the job only takes a number.
                             call.result = HxlValue(m->addJob(std::string(), std::string()));
                         } else if (call.has("listJobs")) {
                             // Each entry is the number and the script, as in "3: print done". A
                             // job made for an event has an empty script and shows only "4: ".
                             std::vector<std::string> list;
                             for (const UiModel::Job& j : m->jobs()) {
                                 list.push_back(std::to_string(j.id) + ": " + j.script);
                             }
                             call.result = HxlValue(list);
                         } else if (call.has("killAll")) {
                             // The front is read anew each round because killJob changes the list
                             // being walked; an iterator over it would not survive.
                             while (!m->jobs().empty()) {
                                 m->killJob(m->jobs().front().id);
                             }
                         } else {
                             return call.fail("no job given");
                         }
                         return true;
                     });
    job.maxObjects = 0;

    // Moves the place where new elements go, or with the menu flag the current menu, and answers
    // the new path. An empty string means there is none.
    HxlCommandSpec& parent =
        commands.add("setParent", "menu|m topLevel|top upLevel|u defineTemplate|dt:s useTemplate|ut:s",
                     HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, [m](HxlCall& call) {
                         bool menu = call.has("menu");
                         if (call.mode == HxlCall::kQuery) {
                             UiControl* current = menu ? m->currentMenu() : m->currentParent();
                             call.result = HxlValue(current ? current->path() : std::string());
                             return true;
                         }
                         std::string name = call.object();
                         if (menu) {
                             UiControl* current = m->currentMenu();
                             UiControl* target = nullptr;
                             if (name == "..") {
                                 target = current ? current->parent : nullptr;
                                 // Going up from a menu that sits directly in a window or layout
                                 // leaves no current menu, since a parent that is not itself a
                                 // menu cannot take menu items. That is a valid result, not a
                                 // failure.
                                 if (target && !target->isMenu() && !target->isOptionMenu()) {
                                     target = nullptr;
                                 }
                             } else {
                                 target = m->find(name);
                                 if (!target || (!target->isMenu() && !target->isOptionMenu())) {
                                     return call.fail("menu \"" + name + "\" not found");
                                 }
                             }
                             m->setCurrentMenu(target);
                             call.result = HxlValue(target ? target->path() : std::string());
                             return true;
                         }
                         UiControl* target = nullptr;
                         // topLevel comes first, so an object given with it is not looked up. With
                         // no current parent, going up simply stays at none.
                         if (call.has("topLevel")) {
                             target = nullptr;
                         } else if (name == ".." || call.has("upLevel")) {
                             UiControl* current = m->currentParent();
                             target = current ? current->parent : nullptr;
                         } else {
                             target = m->find(name);
                             if (!target || (!target->isLayout() && !target->isWindow())) {
                                 return call.fail("layout \"" + name + "\" not found");
                             }
                         }
                         m->setCurrentParent(target);
                         // Entering a window also makes it current, which showWindow without an
                         // object relies on. Entering a layout or clearing the parent leaves the
                         // current window as it was.
                         if (target && target->isWindow()) {
                             m->setCurrentWindow(target);
                         }
                         call.result = HxlValue(target ? target->path() : std::string());
                         return true;
                     });
    parent.maxObjects = 1;

    commands
        .add("waitCursor", "state|st:b", HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
             [m](HxlCall& call) {
                 if (call.mode == HxlCall::kQuery) {
                     call.result = HxlValue(m->waitCursor ? 1 : 0);
                 } else if (call.has("state")) {
                     m->waitCursor = call.boolean("state");
                 }
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("commandEcho", "state|st:b lineNumbers|ln:b filter|f:s addFilter|af:s",
             HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
             [m](HxlCall& call) {
                 // Only state has an effect; the line number and filter flags are accepted so that
                 // scripts using them still run. A call without state changes nothing and
                 // succeeds.
                 if (call.mode == HxlCall::kQuery) {
                     call.result = HxlValue(m->commandEcho ? 1 : 0);
                 } else if (call.has("state")) {
                     m->commandEcho = call.boolean("state");
                 }
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("launch", "webPage|web:s pdfFile|pdf:s movie|mov:s directory|dir:s", HxlCommandSpec::kCreateMode,
             [m](HxlCall& call) {
                 if (call.flags.empty()) {
                     return call.fail("nothing to launch");
                 }
                 // Each flag adds one entry of long name and argument, such as "movie:intro.mov",
                 // even if the script wrote the short name. args[0] can be read because every flag
                 // above is declared with one string.
                 for (const HxlCall::FlagUse& use : call.flags) {
                     m->launched.push_back(use.spec->longName + ":" + use.args[0].asString());
                 }
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("internalVar",
             "userAppDir|uad userScriptDir|usd userPrefDir|upd userTmpDir|utd userWorkspaceDir|uwd "
             "userBitmapsDir|ubd userShelfDir|ush userPresetsDir|ups userMarkingMenuDir|umm",
             HxlCommandSpec::kCreateMode,
             [m](HxlCall& call) {
                 // Exactly one flag is allowed, as the call has a single result; flags[0] below
                 // depends on this.
                 if (call.flags.size() != 1) {
                     return call.fail("give one folder to ask for");
                 }
                 std::string base = m->userAppDir();
                 if (base.empty()) {
                     return call.fail("the user folder cannot be made");
                 }
                 // Folders relative to the base. They are appended without a separator, so the
                 // base has to end in a slash itself.
                 static const char* const kFolders[][2] = {{"userAppDir", ""},
                                                           {"userScriptDir", "scripts/"},
                                                           {"userPrefDir", "prefs/"},
                                                           {"userTmpDir", "tmp/"},
                                                           {"userWorkspaceDir", "projects/"},
                                                           {"userBitmapsDir", "prefs/icons/"},
                                                           {"userShelfDir", "prefs/shelves/"},
                                                           {"userPresetsDir", "presets/"},
                                                           {"userMarkingMenuDir", "prefs/markingMenus/"}};
                 for (const auto& folder : kFolders) {
                     if (call.flags[0].spec->longName == folder[0]) {
                         std::string path = base;
                         std::string rest = folder[1];
                         // Makes the folder at every slash, outermost first. For "prefs/icons/"
                         // the slashes at 5 and 11 make "prefs" and then "prefs/icons". The empty
                         // entry of userAppDir has no slash, so nothing is made and the base
                         // itself is the answer.
                         for (size_t slash = rest.find('/'); slash != std::string::npos;
                              slash = rest.find('/', slash + 1)) {
                             makeFolder(base + rest.substr(0, slash));
                         }
                         call.result = HxlValue(path + rest);
                     }
                 }
                 return true;
             })
        .maxObjects = 0;
}

} // namespace hoxa
