/*
 * Turns names of any length into unique names within a byte limit by remembering what has been
 * handed out. The overloads for VName and VString convert to and from std::string, and the
 * std::string overload does the work: it strips the prefix, cuts the name and then consults the
 * two containers. The result depends on the order of calls, since the first name to reach a
 * reduced form keeps it without a number.
 */
#include "vqmtio/3ds/writer/VRenamingStrategy3DS.h"

#include "base/core/Utf8Text.h"
#include "base/core/VName.h"
#include "base/core/VString.h"

VRenamingStrategy3DS::VRenamingStrategy3DS() = default;

VRenamingStrategy3DS::~VRenamingStrategy3DS() = default;

void VRenamingStrategy3DS::Clear()
{
    mGiven.clear();
    mNextNumber.clear();
}

bool VRenamingStrategy3DS::Rename(VName& name)
{
    std::string text = name.GetCurrentName() != nullptr ? name.GetCurrentName() : "";
    const bool numbered = Rename(text, 10);
    name.SetCurrentName(text.c_str());
    return numbered;
}

VRenamingStrategy* VRenamingStrategy3DS::Clone()
{
    return new VRenamingStrategy3DS();
}

bool VRenamingStrategy3DS::Rename(VString& name, int limit)
{
    std::string text = static_cast<const char*>(name);
    const bool numbered = Rename(text, limit);
    name = text.c_str();
    return numbered;
}

bool VRenamingStrategy3DS::Rename(std::string& name, int limit)
{
    RemoveTBPrefix(name);
    // With limit 10 the name is cut to 7 bytes, so numbers up to 999 fit without a further cut.
    const size_t room = limit > 3 ? static_cast<size_t>(limit - 3) : name.size();
    ReduceName(name, room);
    if (mGiven.insert(name).second)
        return false;
    // A repeat: the first free number that fits the limit, cutting the
    // name further when the number outgrows the room left for it.
    const size_t most = limit > 0 ? static_cast<size_t>(limit) : name.size() + 12;
    unsigned long& next = mNextNumber.emplace(name, 1).first->second;
    for (unsigned long number = next;; ++number) {
        const std::string digits = std::to_string(number);
        std::string stem = name;
        // With limit 10, a 7-byte stem and number 1000 would make 11 bytes, so the stem is cut to
        // 6.
        if (stem.size() + digits.size() > most)
            ReduceName(stem, most > digits.size() ? most - digits.size() : 0);
        const std::string candidate = stem + digits;
        // A number can be taken by a name that arrived in that form: after Box1 and Box, a second
        // Box becomes Box2.
        if (mGiven.insert(candidate).second) {
            next = number + 1;
            name = candidate;
            return true;
        }
    }
}

bool VRenamingStrategy3DS::RemoveTBPrefix(std::string& text)
{
    const size_t at = text.find("::");
    if (at != std::string::npos)
        text.erase(0, at + 2);
    return true;
}

bool VRenamingStrategy3DS::ReduceName(std::string& text, size_t length)
{
    // The cut falls between two characters: a UTF-8 character is kept
    // whole or left out whole.
    if (text.size() > length)
        text.resize(UTF8_Boundary(text.data(), text.size(), length));
    return true;
}
