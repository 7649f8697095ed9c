#pragma once

// The record names under which a character's links are stored in a
// version-6 file: five single links by body-node id, then eleven groups of
// links by group number, in file order. Group 8 is never stored.
namespace qmt6 {
struct CharacterRecord
{
    const char* mName;
    int mId;
};

constexpr CharacterRecord kCharacterSingleLinks[] = {
    {"REFERENCE", 67}, {"LEFT_FLOOR", 68}, {"RIGHT_FLOOR", 69}, {"LEFT_HANDFLOOR", 88}, {"RIGHT_HANDFLOOR", 89},
};

constexpr CharacterRecord kCharacterGroups[] = {
    {"BASE", 0},     {"AUXILIARY", 1}, {"SPINE", 2},     {"NECK", 9},       {"ROLL", 3},  {"SPECIAL", 4},
    {"LEFTHAND", 5}, {"RIGHTHAND", 6}, {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}, {"PROPS", 7},
};
} // namespace qmt6
