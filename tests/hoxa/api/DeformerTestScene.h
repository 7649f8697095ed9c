/*
 * Rebuilds a small known scene for each test and offers short helpers to script it and read it
 * back. SetUp clears the host before it installs the engine, then makes the mesh through the API
 * and the joints through script. The script helpers go through the engine pointer, so they work
 * only once SetUp has set it.
 */
#pragma once

#include "api/HDagPath.h"
#include "api/HFloatPointArray.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnMesh.h"
#include "api/HIntArray.h"
#include "host/HostComponent.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh scene with the script engine: a box "body" stretched along X
// (x from -1 to 5) and two joints, "hip" at the origin and "knee" at x 4.
class DeformerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hoxa::HoxaTestHost::reset();
        hoxa::HoxaTestHost::setEcho(false);
        engine = &hoxa::HxlScriptEngine::install();
        // Even vertices lie at x = -1 and odd ones at x = 5, so parity tells which joint is
        // nearer.
        const float p[8][3] = {{-1, -1, 1}, {5, -1, 1}, {-1, 1, 1},   {5, 1, 1},
                               {-1, 1, -1}, {5, 1, -1}, {-1, -1, -1}, {5, -1, -1}};
        // Six quads of four indices each, matching the face counts HIntArray(6, 4): 6 * 4 = 24.
        const int faces[24] = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4};
        HFloatPointArray points;
        for (const auto& v : p) {
            points.append(HFloatPoint(v[0], v[1], v[2]));
        }
        HFnMesh mesh;
        // With a null parent the call returns a new transform, while mesh.object() is the shape,
        // so each is named separately.
        HObject transform = mesh.create(8, 6, points, HIntArray(6, 4), HIntArray(faces, 24), HObject::kNullObj);
        HFnDependencyNode(transform).setName(HString("body"));
        HFnDependencyNode(mesh.object()).setName(HString("bodyShape"));
        run("createNode joint -n hip; createNode joint -n knee -p hip; setAttr knee.translateX 4");
    }
    void TearDown() override { hoxa::HoxaTestHost::reset(); }

    // A script error is recorded without ending the test, which goes on with whatever the result
    // holds.
    hoxa::HxlValue run(const std::string& text)
    {
        hoxa::HxlValue result;
        const auto& errors = engine->interpreter().errors();
        EXPECT_TRUE(engine->interpreter().run(text, result)) << text << "\n" << (errors.empty() ? "" : errors.back());
        return result;
    }
    // Tells only that the script failed, not why.
    bool fails(const std::string& text)
    {
        hoxa::HxlValue result;
        return !engine->interpreter().run(text, result);
    }
    std::vector<std::string> strings(const std::string& text) { return run(text).asStringArray(); }

    std::vector<double> clusterWeights(const std::string& cluster, const std::string& points)
    {
        return run("percent -q -v " + cluster + " " + points).asFloatArray();
    }
    static HDagPath pathTo(const std::string& name)
    {
        HDagPath path;
        HFnDagNode(hoxa::HoxaTestHost::node(name)).getPath(path);
        return path;
    }
    // The component holds vertex numbers but no mesh; only the first index of an element is used,
    // the second stays 0.
    static HObject vertices(const std::vector<int>& indices)
    {
        auto component = std::make_shared<hoxa::HostComponent>(HFn::kMeshVertComponent);
        for (int i : indices) {
            component->elements.push_back({i, 0});
        }
        return HObject(component);
    }

    // Not owned here; null until SetUp.
    hoxa::HxlScriptEngine* engine = nullptr;
};
