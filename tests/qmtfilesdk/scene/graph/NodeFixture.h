/*
 * Gives each node test a fresh manager and short helpers that create nodes and nulls in it.
 * SetUp() has to run before the helpers are used. TearDown() destroys the manager, so pointers
 * from Node() and Null() must not be kept beyond the test.
 */
#pragma once

#include "scene/graph/VQmtNode.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

// A manager to make nodes and nulls in.
namespace {

class NodeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = VQmtSdkManager::Create(); }
    // The manager is held by a raw pointer and needs this explicit call. gtest runs it even when a
    // fatal assertion ended the test body early.
    void TearDown() override { mManager->Destroy(); }

    VQmtNode* Node(const char* name) { return VQmtNode::Create(mManager, name); }
    VQmtNull* Null(const char* name) { return VQmtNull::Create(mManager, name); }

    VQmtSdkManager* mManager = nullptr;
};

} // namespace
