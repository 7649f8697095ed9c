#pragma once

#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HStatus.h"
#include "host/HostSession.h"

#include <string>
#include <utility>
#include <vector>

namespace hoxa {

// What tests use to set up and watch the stand-in host without going
// through the plug-in: build a scene directly, read it back as canonical
// text, watch executed scripts and messages, make calls fail on purpose
// and queue answers for modal dialogs.
class HoxaTestHost
{
public:
    // A fresh scene with default units and time; recorded scripts,
    // messages, planned failures and queued answers are cleared. Loaded
    // plug-ins and what they registered stay.
    static void reset();

    // The file the host opens as the TIFF library at the next TIFF image
    // (null: the default one), for tests of a library that cannot load.
    static void useTiffLibrary(const char* file);

    // Scene building. Names and plug texts are those of HSelectionList
    // ("name", "|a|b", "name.attr[2].child"). Failures throw
    // std::runtime_error: a test set-up that does not hold is a test error.
    static HObject createNode(const std::string& type, const std::string& name = "", const std::string& parent = "");
    static HObject node(const std::string& name);
    static HPlug plug(const std::string& text);
    static void setValue(const std::string& plugText, double value);
    static void setValue(const std::string& plugText, const std::string& text);
    static double getNumber(const std::string& plugText);
    static std::string getText(const std::string& plugText);
    static void connect(const std::string& source, const std::string& destination);
    // A driven key: a curve over the driver plug's value (linear keys at the
    // given driver values) whose output drives the driven plug. Its name.
    static std::string addDrivenKey(const std::string& driver, const std::string& driven,
                                    const std::vector<std::pair<double, double>>& keys);
    // Adds dynamic attributes written as attribute specs (see
    // HostAttributeSpec), for example "speed/spd:double=1!k".
    static void addAttributes(const std::string& node, const std::string& spec);
    static void parent(const std::string& child, const std::string& parent);
    static void addInstance(const std::string& child, const std::string& parent);
    static void select(const std::vector<std::string>& names);
    // The node's full DAG path names, in instance order.
    static std::vector<std::string> paths(const std::string& name);

    // Canonical text of the scene and building a scene from such a text.
    static std::string dump();
    static bool load(const std::string& text, std::string* error = nullptr);

    // Scripts executed through HGlobal::executeCommand, in order.
    static std::vector<HostSession::ExecutedScript> executedScripts();
    static std::vector<std::string> executedTexts();
    static void clearExecutedScripts();
    // Messages shown to the user (errors, warnings, infos).
    static std::vector<std::string> messages(HostSession::MessageKind kind);
    static void setEcho(bool echo);

    // The next `times` calls of an API function ("HDGModifier::doIt",
    // "HFnPlugin::registerCommand", "HGlobal::executeCommand", ...) or of a
    // registered command (by its name) fail; -1 for every call.
    static void failCall(const std::string& name, int times = -1);
    static void clearFailures();

    // Answers that modal dialogs take in order; the questions asked.
    static void queueDialogAnswer(const std::string& answer);
    static const std::vector<std::string>& dialogQuestions();

    // Registered commands and translators, in registration order.
    static std::vector<std::string> commandNames();
    static std::vector<std::string> translatorNames();
};

} // namespace hoxa
