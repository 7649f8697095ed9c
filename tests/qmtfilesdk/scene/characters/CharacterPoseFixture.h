#pragma once

#include "scene/characters/VQmtCharacterPose.h"
#include "CharacterFixture.h"
#include "scene/graph/VQmtScene.h"
#include <string>

// A character fixture that also describes the shape of a node hierarchy.
namespace {

class CharacterPoseTest : public CharacterFixture
{
protected:
    // Twenty nodes under the root, four chains of five: "C<chain>_<depth>".
    static void BuildHierarchy(VQmtSdkManager* manager, VQmtNode* root, VQmtNode* nodes[20])
    {
        for (int chain = 0; chain < 4; ++chain) {
            VQmtNode* parent = root;
            for (int depth = 0; depth < 5; ++depth) {
                const std::string name = "C" + std::to_string(chain) + "_" + std::to_string(depth);
                VQmtNode* node = VQmtNode::Create(manager, name.c_str());
                parent->AddChild(node);
                nodes[chain * 5 + depth] = node;
                parent = node;
            }
        }
    }

    // The hierarchy as text: names in child order, children in brackets.
    static std::string Shape(const VQmtNode* node)
    {
        std::string text;
        for (int i = 0; i < node->GetChildCount(false); ++i) {
            const VQmtNode* child = node->GetChild(i);
            text += std::string(child->GetName()) + "[" + Shape(child) + "]";
        }
        return text;
    }
};

} // namespace
