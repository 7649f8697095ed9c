#include "../graph/SceneFixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtEnvironment.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtImplementationFilter.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

namespace {
class ImplementationFilterTest : public SceneFixture
{
protected:
    VQmtImplementation* Implementation(const char* language, const char* languageVersion, const char* api,
                                       const char* apiVersion)
    {
        VQmtImplementation* implementation = VQmtImplementation::Create(mManager.get(), "implementation");
        const char* names[] = {"ShaderLanguage", "ShaderLanguageVersion", "RenderAPI", "RenderAPIVersion"};
        const char* values[] = {language, languageVersion, api, apiVersion};
        for (int i = 0; i < 4; ++i) {
            VQmtProperty property = VQmtProperty::Create(implementation, names[i], DTString, "", true);
            const VString value(values[i]);
            property.Set(&value, eQmtString);
        }
        return implementation;
    }
};
} // namespace

TEST_F(ImplementationFilterTest, CriteriaMatchExactlyOrByWildcard)
{
    VQmtImplementation* cg = Implementation("CGFX", "1.5", "OpenGL", "");
    struct Case
    {
        const char* api;
        const char* apiVersion;
        const char* language;
        const char* languageVersion;
        bool matches;
    };
    const Case cases[] = {
        {"*", "*", "*", "*", true},          {"*", "*", "CGFX", "*", true},
        {"OpenGL", "", "CGFX", "1.5", true}, {"*", "*", "cgfx", "*", false}, // letter case counts
        {"*GL", "*", "*", "*", false},                                       // only "*" itself is a wildcard
        {"*", "*", "", "*", false},          {"*", "x", "*", "*", false},
    };
    for (const Case& c : cases) {
        const VQmtImplementationFilter filter(c.api, c.apiVersion, c.language, c.languageVersion);
        EXPECT_EQ(c.matches, filter.Match(cg)) << c.api << " " << c.apiVersion << " " << c.language;
        EXPECT_EQ(!c.matches, filter.NotMatch(cg));
    }
    const VQmtImplementationFilter any("*", "*", "*", "*");
    EXPECT_FALSE(any.Match(nullptr));
    EXPECT_FALSE(any.Match(VQmtTexture::Create(mManager.get(), "texture")));
    // An empty criterion matches an empty value only.
    EXPECT_TRUE(VQmtImplementationFilter("*", "", "*", "*").Match(cg));
}

TEST_F(ImplementationFilterTest, ShadingObjectsAndTheirCriteria)
{
    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    struct Case
    {
        VQmtObject* object;
        bool shading;
        bool passesCriteria;
    };
    const Case cases[] = {
        {VQmtLight::Create(mManager.get(), "light"), true, true},
        {VQmtSurfaceMaterial::Create(mManager.get(), "material"), true, true},
        {VQmtTexture::Create(mManager.get(), "texture"), true, true},
        {VQmtLayeredTexture::Create(mManager.get(), "layered"), true, false},
        {VQmtEnvironment::Create(mManager.get(), "environment"), false, true},
        {VQmtNode::Create(mManager.get(), "node"), false, false},
    };
    const VQmtCriteria criteria = VQmtImplementationFilter::Criteria();
    int passing = 0;
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.object);
        EXPECT_EQ(c.shading, VQmtImplementationFilter::IsShadingObject(c.object)) << c.object->GetName();
        container->GetRootProperty().ConnectSrcObject(c.object);
        passing += c.passesCriteria ? 1 : 0;
        EXPECT_EQ(passing, container->GetRootProperty().GetSrcObjectCount(criteria)) << c.object->GetName();
    }
    EXPECT_FALSE(VQmtImplementationFilter::IsShadingObject(nullptr));
}
