/*
 * Adds the script language's own commands to the interpreter's registry, each as a small lambda
 * wrapped in a command spec. A command reads its arguments from call.objects, leaves its answer in
 * call.result and returns false when it cannot finish. Arguments wanted as text go through textOf,
 * which borrows a string's own text and converts other values into a scratch buffer.
 */
#include "hxl/HxlBuiltins.h"

#include "hxl/HxlInterpreter.h"

#include <algorithm>
#include <cctype>

namespace hoxa {

namespace {

// The command bodies index call.objects without checking its size, so minArgs must cover the
// highest index a body reads: substring reads objects[2] and therefore asks for 3.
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

// The text of a value: a string's own text without a copy, else the text
// the value reads as, made in `scratch`.
const std::string& textOf(const HxlValue& value, std::string& scratch)
{
    // The reference returned points into `value` or into `scratch`, so both must outlive its use,
    // and two texts needed at once need two scratch strings.
    if (value.type() == HxlValue::kString) {
        return value.text();
    }
    scratch = value.asString();
    return scratch;
}

// Shared by toupper and tolower. The length is charged before the copy is made, so a refused call
// costs no allocation and leaves the result alone.
bool changeCase(HxlCall& call, int (*change)(unsigned char))
{
    std::string scratch;
    const std::string& source = textOf(call.objects[0], scratch);
    if (!call.charge(source.size())) {
        return false;
    }
    std::string text = source;
    for (char& c : text) {
        // Going through unsigned char matters: the C case functions are undefined for negative
        // values other than EOF, which a plain char above 127 can be. Bytes are mapped one at a
        // time, so the length stays the same.
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    }
    call.result = HxlValue(std::move(text));
    return true;
}

} // namespace

void registerHxlBuiltins(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();

    // Each builtin pays for the bytes or elements it touches before it
    // touches them, so a loop of builtins on long texts stops in time.
    commands.add(function("print", 1, 1, [](HxlCall& call) {
        const HxlValue& value = call.objects[0];
        // An array prints one element per line, each with a newline added; a single value prints
        // exactly its text, with no newline.
        if (value.isArray()) {
            if (!call.charge(value.heapBytes())) {
                return false;
            }
            for (const std::string& line : value.asStringArray()) {
                call.interpreter().print(line + "\n");
            }
        } else {
            std::string scratch;
            const std::string& text = textOf(value, scratch);
            if (!call.charge(text.size())) {
                return false;
            }
            call.interpreter().print(text);
        }
        return true;
    }));

    commands.add(function("size", 1, 1, [](HxlCall& call) {
        const HxlValue& value = call.objects[0];
        std::string scratch;
        // The count is elements for an array and bytes, not characters, for the text of anything
        // else.
        call.result = HxlValue(static_cast<int>(value.isArray() ? value.size() : textOf(value, scratch).size()));
        return true;
    }));

    commands.add(function("exists", 1, 1, [](HxlCall& call) {
        call.result = HxlValue(call.interpreter().isCallable(call.object()) ? 1 : 0);
        return true;
    }));

    commands.add(function("eval", 1, 1, [](HxlCall& call) {
        // The script writes into a local value, so call.result changes only after a successful
        // run.
        HxlValue result;
        if (!call.interpreter().run(call.object(), result)) {
            return call.fail("the evaluated script failed");
        }
        call.result = result;
        return true;
    }));

    commands.add(function("evalDeferred", 1, 1, [](HxlCall& call) {
        std::string scratch;
        const std::string& script = textOf(call.objects[0], scratch);
        if (!call.charge(script.size())) {
            return false;
        }
        // The script is only queued here, so its own errors cannot show up in this call; the one
        // failure reported is a refused queue entry.
        if (!call.interpreter().defer(script)) {
            return call.fail("too many scripts are waiting to run");
        }
        return true;
    }));

    commands.add(function("strcmp", 2, 2, [](HxlCall& call) {
        std::string scratchLeft;
        std::string scratchRight;
        const std::string& left = textOf(call.objects[0], scratchLeft);
        const std::string& right = textOf(call.objects[1], scratchRight);
        // A comparison never looks further than the shorter text, so that length is the price.
        if (!call.charge(std::min(left.size(), right.size()))) {
            return false;
        }
        int c = left.compare(right);
        // compare only promises a sign, so it is reduced to -1, 0 or 1. A prefix sorts first: "ab"
        // against "abc" gives -1.
        call.result = HxlValue(c < 0 ? -1 : (c > 0 ? 1 : 0));
        return true;
    }));

    commands.add(function("substring", 3, 3, [](HxlCall& call) {
        // 1-based, both ends included.
        std::string scratch;
        const std::string& text = textOf(call.objects[0], scratch);
        int start = call.objects[1].asInt();
        int end = call.objects[2].asInt();
        int size = static_cast<int>(text.size());
        // A start past the text is an error, so an empty text always fails, while an end past it
        // is cut back. With "hello", 2 and 4 give substr(1, 3), "ell"; 4 and 99 become 4 and 5,
        // "lo".
        if (start < 1 || end < start || start > size) {
            return call.fail("index out of range");
        }
        end = std::min(end, size);
        call.result = HxlValue(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1)));
        return true;
    }));

    commands.add(function("toupper", 1, 1, [](HxlCall& call) {
        return changeCase(call, [](unsigned char c) { return std::toupper(c); });
    }));

    commands.add(function("tolower", 1, 1, [](HxlCall& call) {
        return changeCase(call, [](unsigned char c) { return std::tolower(c); });
    }));
}

} // namespace hoxa
