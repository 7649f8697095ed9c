#pragma once

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

// A manager, nodes made in it, and a count of the entries a node carries.
class CharacterFixture : public ::testing::Test
{
protected:
    void SetUp() override { mManager = VQmtSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    VQmtNode* Node(const char* name) { return VQmtNode::Create(mManager, name); }

    // Entries of that kind that the node carries for the character.
    static int Entries(const VQmtNode* node, const VQmtCharacter* character, int kind)
    {
        int found = 0;
        for (int i = 0; i < node->GetCharacterLinkCount(); ++i) {
            VQmtCharacter* owner = nullptr;
            int type = 0, id = 0, sub = 0;
            node->GetCharacterLink(i, &owner, &type, &id, &sub);
            found += owner == character && type == kind ? 1 : 0;
        }
        return found;
    }

    VQmtSdkManager* mManager = nullptr;
};
