#pragma once

#include "hxl/HxlCommandSpec.h"
#include "hxl/HxlValue.h"

#include <string>
#include <vector>

namespace hoxa {

class HxlInterpreter;

// One run of a command: its mode, its flags with their arguments in the
// order given, its objects, and the result it sets. A handler that cannot
// do what it is asked returns fail(message).
class HxlCall
{
public:
    enum Mode
    {
        kCreate,
        kEdit,
        kQuery,
        kExists
    };

    struct FlagUse
    {
        const HxlFlagSpec* spec = nullptr;
        std::vector<HxlValue> args;
    };

    HxlCall(HxlInterpreter& interpreter, const HxlCommandSpec& spec) : mInterpreter(interpreter), mSpec(spec) {}

    HxlInterpreter& interpreter() const { return mInterpreter; }
    const HxlCommandSpec& spec() const { return mSpec; }
    const std::string& command() const { return mSpec.name; }

    Mode mode = kCreate;
    std::vector<FlagUse> flags;
    std::vector<HxlValue> objects;
    HxlValue result;
    std::string error;

    bool has(const std::string& longName) const { return find(longName) != nullptr; }
    // The last use of a flag, or null.
    const FlagUse* find(const std::string& longName) const;
    std::vector<const FlagUse*> findAll(const std::string& longName) const;
    // The long name of the first flag given in query mode (empty when none).
    std::string queried() const;

    // Argument i of the last use of a flag (the flag must have been given).
    const HxlValue& arg(const std::string& longName, size_t index = 0) const;
    std::string str(const std::string& longName, size_t index = 0) const { return arg(longName, index).asString(); }
    int integer(const std::string& longName, size_t index = 0) const { return arg(longName, index).asInt(); }
    double number(const std::string& longName, size_t index = 0) const { return arg(longName, index).asFloat(); }
    bool boolean(const std::string& longName, size_t index = 0) const { return arg(longName, index).asBool(); }

    // The first object as text, or empty.
    std::string object(size_t index = 0) const;

    bool fail(const std::string& message)
    {
        error = message;
        return false;
    }

    // Work of about `bytes` bytes against the script's budget of steps and
    // time; false, with the error set, when the budget is spent.
    bool charge(size_t bytes);
    // Bytes the command holds for a while against the script's memory
    // budget; false, with the error set, when they do not fit. Given back
    // with release.
    bool hold(size_t bytes);
    void release(size_t bytes);

private:
    HxlInterpreter& mInterpreter;
    const HxlCommandSpec& mSpec;
};

} // namespace hoxa
