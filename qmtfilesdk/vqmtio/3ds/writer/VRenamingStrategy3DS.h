#pragma once

#include <map>
#include <set>
#include <string>

#include "base/core/VNumberRenamingStrategy.h"

class VString;

// Makes the short names a 3DS file holds (10 characters for objects, 15
// for materials) out of free scene names. A namespace prefix up to the
// first "::" is dropped, the name is cut to leave room for a number of up
// to three digits, and a name already given by this strategy is numbered
// (Box01, Box011, Box012) so that every name it gives is unique. The names
// are the caller's to keep: nothing here renames a scene object.
class VRenamingStrategy3DS : public VNumberRenamingStrategy
{
public:
    VRenamingStrategy3DS();
    ~VRenamingStrategy3DS() override;

    void Clear() override;
    // Reduces the name's current name with the limit 10.
    bool Rename(VName& name) override;
    // A new strategy that has seen no name.
    VRenamingStrategy* Clone() override;

    // Replaces name by its unique reduced form of at most limit characters;
    // true when a number was added because the reduced form was given
    // before.
    bool Rename(VString& name, int limit);
    bool Rename(std::string& name, int limit);

    // Removes everything up to and including the first "::".
    static bool RemoveTBPrefix(std::string& text);
    // Cuts text to at most length bytes, between two UTF-8 characters.
    static bool ReduceName(std::string& text, size_t length);

private:
    // Every name given so far, numbered ones included, so that no later
    // name can repeat one.
    std::set<std::string> mGiven;
    // Per reduced name that was repeated, the number its next repeat tries
    // first: numbers below it are taken, so repeats of one name cost no
    // scan from 1.
    std::map<std::string, unsigned long> mNextNumber;
};
