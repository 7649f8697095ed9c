/*
 * Looks up the flags of one command run by long name for its handler, and passes the handler's
 * costs on to the interpreter's budgets.
 */
#include "hxl/HxlCall.h"

#include "hxl/HxlInterpreter.h"

namespace hoxa {

const HxlCall::FlagUse* HxlCall::find(const std::string& longName) const
{
    // Searched from the back, so a flag given twice answers with its last use.
    for (auto it = flags.rbegin(); it != flags.rend(); ++it) {
        if (it->spec->longName == longName) {
            return &*it;
        }
    }
    return nullptr;
}

std::vector<const HxlCall::FlagUse*> HxlCall::findAll(const std::string& longName) const
{
    std::vector<const FlagUse*> uses;
    for (const FlagUse& use : flags) {
        if (use.spec->longName == longName) {
            uses.push_back(&use);
        }
    }
    return uses;
}

std::string HxlCall::queried() const
{
    if (mode != kQuery) {
        return std::string();
    }
    // A flag that takes arguments in query mode and got some is passed over, as it narrows the
    // question: in "-transform joint1 -value" the answer is value.
    for (const FlagUse& use : flags) {
        if (!use.spec->queryArgs || use.args.empty()) {
            return use.spec->longName;
        }
    }
    return std::string();
}

const HxlValue& HxlCall::arg(const std::string& longName, size_t index) const
{
    // Static because the result is a reference, which must outlive this call.
    static const HxlValue kNothing;
    const FlagUse* use = find(longName);
    if (!use || index >= use->args.size()) {
        return kNothing;
    }
    return use->args[index];
}

std::string HxlCall::object(size_t index) const
{
    return index < objects.size() ? objects[index].asString() : std::string();
}

bool HxlCall::charge(size_t bytes)
{
    std::string reason;
    // fail returns false, so a refusal sets error and gives the result at once.
    return mInterpreter.chargeWork(bytes, reason) || fail(reason);
}

bool HxlCall::hold(size_t bytes)
{
    std::string reason;
    return mInterpreter.holdBytes(bytes, reason) || fail(reason);
}

void HxlCall::release(size_t bytes)
{
    mInterpreter.releaseBytes(bytes);
}

} // namespace hoxa
