/*
 * Gives library tests a manager with one library in it, made anew for each test, and a helper that
 * builds a material with a connected texture.
 */
#pragma once

#include "scene/assets/VQmtLibrary.h"
#include "../attributes/AttributeTestSupport.h"
#include "base/files/VQmtLocalizationManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtSwatchScene.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtImplementationMatch.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// A manager and a library in it.
namespace {

using namespace attrtest;

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLibrary = VQmtLibrary::Create(mManager.get(), "library");
        ASSERT_NE(nullptr, mLibrary);
    }

    // Only the material is added to the library. The texture, named for example "wood map", is
    // reachable just through DiffuseColor, so tests can see whether an operation on the library
    // follows connections.
    VQmtSurfacePhong* MaterialWithTexture(VQmtLibrary* library, const char* name)
    {
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(mManager.get(), name);
        VQmtTexture* texture = VQmtTexture::Create(mManager.get(), (std::string(name) + " map").c_str());
        material->DiffuseColor.ConnectSrcObject(texture);
        library->AddShadingObject(material);
        return material;
    }

    ManagerPtr mManager = MakeManager();
    // Made in SetUp through mManager and not deleted by the fixture, so it must not be used once
    // the manager is gone.
    VQmtLibrary* mLibrary = nullptr;
};

} // namespace
