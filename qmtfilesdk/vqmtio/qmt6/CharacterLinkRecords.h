#pragma once

#include <functional>

class VQmt;
class VQmtCharacter;
class VQmtCharacterLink;
class VQmtNode;
class VQmtScene;

// The records of a character definition after its properties, as files of
// version 6 and 7 store them alike: the three switches, five single links
// by node id and eleven groups of links, each link with its offsets and
// rotation space. Writing works on copies of the links, so that the
// character is never changed by a write; reading fills the links in place.
class CharacterLinkRecords
{
public:
    // Finds the node a link record names ("MODEL", files before version 6
    // only); links of newer files reach their nodes through connections.
    using NodeLookup = std::function<VQmtNode*(const char*)>;

    // ---- Writing ----------------------------------------------------------------------------
    static void WriteCharacter(VQmt& file, const VQmtCharacter& character, const VQmtScene& scene);
    // "CHARACTERIZE", "LOCK_XFORM" and "LOCK_PICK": the character's
    // switches as they are.
    static void WriteSwitches(VQmt& file, const VQmtCharacter& character);
    // The group's "LINK" records, one per element whose link is in use.
    static void WriteLinkGroup(VQmt& file, const VQmtCharacter& character, int group, const VQmtScene& scene);
    // The content of the link of the node id; nothing when it is not in use.
    static void WriteLink(VQmt& file, const VQmtCharacter& character, int id, const VQmtScene& scene);
    static void WriteRotationSpace(VQmt& file, const VQmtCharacterLink& link);
    // A link is in use when its node belongs to the scene written, or it
    // has a template name.
    static bool IsLinkInUse(const VQmtCharacterLink& link, const VQmtScene& scene);

    // ---- Reading ----------------------------------------------------------------------------
    // The switches, single links and groups of the open block (the
    // character's properties were read before).
    static void ReadCharacter(VQmt& stream, VQmtCharacter& character, const NodeLookup& nodes);
    // The three switches; an absent record turns its switch off.
    static void ReadSwitches(VQmt& stream, VQmtCharacter& character);
    // Named "LINK" records are found by name in the groups up to this one;
    // unnamed ones fill the group's elements in order.
    static void ReadLinkGroup(VQmt& stream, VQmtCharacter& character, int group, const NodeLookup& nodes);
    static void ReadLink(VQmt& stream, VQmtCharacter& character, int id, const NodeLookup& nodes);
    static void ReadRotationSpace(VQmt& stream, VQmtCharacterLink& link);
};
