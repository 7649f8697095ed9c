#pragma once

#include "api/HStatus.h"

#include <string>
#include <vector>

namespace hoxa {

// The `hoxa` program: loads plug-ins, runs script text and files, runs
// file translators as the File menu does, lists what plug-ins registered
// and prints the scene. Actions run in the order of the command line;
// plug-ins are unloaded at the end, the last loaded first.
//
//   hoxa [-p PLUGIN]... [-c TEXT]... [-f SCRIPT]... [-t TRANSLATOR]
//        [--import FILE] [--export FILE] [--export-selection FILE]
//        [--list] [--dump] [--save-dump FILE] [--load-dump FILE] [--compare FILE]
//        [--counts]
//        [--empty-scene] [--interactive] [-q]
class HoxaApplication
{
public:
    // Runs the program; returns its exit status (0 all actions succeeded,
    // 1 an action failed, 2 a usage error).
    static int run(const std::vector<std::string>& args);
    static std::string usage();

    // The scene a new session starts with: the four default cameras.
    static void createDefaultScene();
    // Runs script text or a script file (at most 64 MiB) with display on.
    // Fails when the text or any text it deferred failed.
    static HStatus runScriptText(const std::string& text);
    static HStatus runScriptFile(const std::string& path);
    // Runs a translator's reader or writer on a file. An empty translator
    // name takes the first translator whose identifyFile claims the file.
    static HStatus importFile(const std::string& translator, const std::string& file);
    static HStatus exportFile(const std::string& translator, const std::string& file, bool selectionOnly);
    // "translator NAME" and "command NAME" lines in registration order.
    static std::string listing();
};

} // namespace hoxa
