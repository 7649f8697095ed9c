#include "hxl/HxlBuiltins.h"

#include "hxl/HxlInterpreter.h"

#include <algorithm>
#include <cctype>

namespace hoxa {

namespace {

HxlCommandSpec function(const std::string& name, int minArgs, int maxArgs, std::function<bool(HxlCall&)> run)
{
    HxlCommandSpec spec;
    spec.name = name;
    spec.rawArgs = true;
    spec.minObjects = minArgs;
    spec.maxObjects = maxArgs;
    spec.run = std::move(run);
    return spec;
}

} // namespace

void registerHxlBuiltins(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();

    commands.add(function("print", 1, 1, [](HxlCall& call) {
        const HxlValue& value = call.objects[0];
        if (value.isArray()) {
            for (const std::string& line : value.asStringArray()) {
                call.interpreter().print(line + "\n");
            }
        } else {
            call.interpreter().print(value.asString());
        }
        return true;
    }));

    commands.add(function("size", 1, 1, [](HxlCall& call) {
        const HxlValue& value = call.objects[0];
        call.result = HxlValue(static_cast<int>(value.isArray() ? value.size() : value.asString().size()));
        return true;
    }));

    commands.add(function("exists", 1, 1, [](HxlCall& call) {
        call.result = HxlValue(call.interpreter().isCallable(call.object()) ? 1 : 0);
        return true;
    }));

    commands.add(function("eval", 1, 1, [](HxlCall& call) {
        HxlValue result;
        if (!call.interpreter().run(call.object(), result)) {
            return call.fail("the evaluated script failed");
        }
        call.result = result;
        return true;
    }));

    commands.add(function("evalDeferred", 1, 1, [](HxlCall& call) {
        if (!call.interpreter().defer(call.object())) {
            return call.fail("too many scripts are waiting to run");
        }
        return true;
    }));

    commands.add(function("strcmp", 2, 2, [](HxlCall& call) {
        int c = call.object(0).compare(call.object(1));
        call.result = HxlValue(c < 0 ? -1 : (c > 0 ? 1 : 0));
        return true;
    }));

    commands.add(function("substring", 3, 3, [](HxlCall& call) {
        // 1-based, both ends included.
        std::string text = call.object(0);
        int start = call.objects[1].asInt();
        int end = call.objects[2].asInt();
        int size = static_cast<int>(text.size());
        if (start < 1 || end < start || start > size) {
            return call.fail("index out of range");
        }
        end = std::min(end, size);
        call.result = HxlValue(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1)));
        return true;
    }));

    commands.add(function("toupper", 1, 1, [](HxlCall& call) {
        std::string text = call.object();
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        call.result = HxlValue(text);
        return true;
    }));

    commands.add(function("tolower", 1, 1, [](HxlCall& call) {
        std::string text = call.object();
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        call.result = HxlValue(text);
        return true;
    }));
}

} // namespace hoxa
