/*
 * Tests an asset library: its settings and localization, what it takes as a shading object, and
 * how assets are moved or cloned into another library together with the objects they depend on.
 * The import and clone tests start from a material whose texture is only connected, not added, so
 * a texture found in the target proves that connections were followed. The last test covers the
 * swatch scene, which decides from type and name whether it can render an asset.
 */
#include "LibraryFixture.h"

using namespace attrtest;

namespace {

TEST_F(LibraryTest, SettingsLiveOnTheDocumentInformation)
{
    VQmtDocumentInfo* info = mLibrary->GetDocumentInfo();
    ASSERT_NE(nullptr, info);
    // The settings are properties of the document information, not of the library. The stored
    // prefix is empty, yet the getter below answers "QMTASSET", so an empty value stands for that
    // default.
    ExpectRows(*info, {{"SystemLibrary", &DTBool, B(false), 0}, {"LocalizationPrefix", &DTString, S(""), 0}});
    EXPECT_FALSE(mLibrary->IsSystemLibrary());
    EXPECT_STREQ("QMTASSET", mLibrary->LocalizationBaseNamePrefix().Buffer());
    mLibrary->SystemLibrary(true);
    EXPECT_TRUE(mLibrary->IsSystemLibrary());

    mLibrary->LocalizationBaseNamePrefix("/nowhere/assets/Shaders");
    EXPECT_STREQ("/nowhere/assets/Shaders", mLibrary->LocalizationBaseNamePrefix().Buffer());
    VQmtLocalizationManager* localization = mLibrary->GetLocalizationManager();
    ASSERT_NE(nullptr, localization);
    // The localization manager gets only the last part of the path: "/nowhere/assets/Shaders"
    // becomes "Shaders". A second request has to return the same manager, not a new one.
    EXPECT_STREQ("Shaders", localization->GetLocalizationBaseNamePrefix().Buffer());
    EXPECT_EQ(localization, mLibrary->GetLocalizationManager());
    // No text is found for this id, so the default passed in comes back.
    EXPECT_STREQ("fallback", mLibrary->Localize("SomeId", "fallback"));
}

TEST_F(LibraryTest, OnlyShadingObjectsAreTaken)
{
    // A plain node is refused and must not count, which leaves texture, material and light as the
    // 3 objects below. The sub-library has a count of its own.
    EXPECT_FALSE(mLibrary->AddShadingObject(VQmtNode::Create(mManager.get(), "node")));
    EXPECT_TRUE(mLibrary->AddShadingObject(VQmtTexture::Create(mManager.get(), "texture")));
    EXPECT_TRUE(mLibrary->AddShadingObject(VQmtSurfacePhong::Create(mManager.get(), "material")));
    EXPECT_TRUE(mLibrary->AddShadingObject(VQmtLight::Create(mManager.get(), "light")));
    mLibrary->AddSubLibrary(VQmtLibrary::Create(mManager.get(), "sub"));
    EXPECT_EQ(3, mLibrary->GetShadingObjectCount());
    EXPECT_EQ(1, mLibrary->GetSubLibraryCount());
    // Indices follow the order of adding, so the light is at 2. Index 3 equals the count and gives
    // null, not a failure.
    EXPECT_STREQ("light", mLibrary->GetShadingObject(2)->GetName());
    EXPECT_EQ(nullptr, mLibrary->GetShadingObject(3));
}

TEST_F(LibraryTest, ImportMovesAssetsWithWhatTheyDependOn)
{
    VQmtLibrary* source = VQmtLibrary::Create(mManager.get(), "source");
    // An empty source counts as success.
    EXPECT_TRUE(mLibrary->ImportAssets(source)); // nothing to move

    VQmtSurfacePhong* material = MaterialWithTexture(source, "wood");
    VQmtObject* texture = material->DiffuseColor.GetSrcObject(0);
    // A texture that depends on the material closes a cycle.
    VQmtProperty back = VQmtProperty::Create(texture, "Owner", DTString, "");
    // Following dependencies now leads from material to texture and back to the material, so the
    // import has to notice objects it has already met or it would never end.
    back.ConnectSrcObject(material);

    EXPECT_TRUE(mLibrary->ImportAssets(source));
    // The import moves the objects themselves: the same pointers are now connected to the target,
    // no longer to the source, and the name is unchanged.
    EXPECT_TRUE(mLibrary->GetRootProperty().IsConnectedSrcObject(material));
    EXPECT_TRUE(mLibrary->GetRootProperty().IsConnectedSrcObject(texture));
    EXPECT_FALSE(source->GetRootProperty().IsConnectedSrcObject(material));
    EXPECT_FALSE(source->GetRootProperty().IsConnectedSrcObject(texture));
    EXPECT_STREQ("wood", material->GetName());
}

TEST_F(LibraryTest, CloneAssetClonesItsDependentsButNotItsShaders)
{
    VQmtSurfacePhong* material = MaterialWithTexture(mLibrary, "stone");
    VQmtImplementation* implementation = VQmtImplementation::Create(mManager.get(), "shader");
    VQmtBindingTable* table = VQmtBindingTable::Create(mManager.get(), "table");
    VQmtProperty hook = VQmtProperty::Create(material, "Shader", DTString, "");
    // The shader and its table hang on the material just as the texture does, through a property.
    // Only their class can tell the clone to leave them out.
    hook.ConnectSrcObject(implementation);
    hook.ConnectSrcObject(table);

    VQmtLibrary* target = VQmtLibrary::Create(mManager.get(), "target");
    VQmtObject* clone = mLibrary->CloneAsset(material, target);
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(material, clone);
    EXPECT_TRUE(clone->Is(VQmtSurfacePhong::ClassId));
    VQmtSurfacePhong* phong = dynamic_cast<VQmtSurfacePhong*>(clone);
    // Fatal, since the next line takes source object 0.
    ASSERT_EQ(1, phong->DiffuseColor.GetSrcObjectCount());
    VQmtObject* textureClone = phong->DiffuseColor.GetSrcObject(0);
    // The cloned material must refer to the cloned texture. Sharing the original would tie the two
    // libraries together.
    EXPECT_NE(material->DiffuseColor.GetSrcObject(0), textureClone);
    EXPECT_TRUE(target->GetRootProperty().IsConnectedSrcObject(textureClone));
    // The material and its texture, not its shader or binding table.
    EXPECT_EQ(2, target->GetRootProperty().GetSrcObjectCount());
    EXPECT_EQ(0, target->GetRootProperty().GetSrcObjectCount(VQmtImplementation::ClassId));
}

// ---- Swatch scene ------------------------------------------------------------------------

TEST_F(LibraryTest, SwatchSceneRendersAssetsOfItsType)
{
    VQmtSwatchScene::Create(mManager.get(), "first");
    VQmtSwatchScene* swatch = VQmtSwatchScene::Create(mManager.get(), "swatch");
    ExpectRows(*swatch, {{"Scene", &DTXRefUrl, S(""), 0},
                         {"Settings", &DTXRefUrl, S(""), 0},
                         {"description", &DTString, S(""), 0},
                         {"asset_type", &DTString, S(""), 0},
                         {"asset_render", &DTString, S(""), 0}});

    // Makes a material whose InternalType holds the given type. With a null type the property is
    // not created at all, which is a different case from an empty one.
    auto asset = [this](const char* name, const char* type) {
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(mManager.get(), name);
        if (type != nullptr) {
            VQmtTypedProperty<VString>(VQmtProperty::Create(material, "InternalType", DTString, "")).Set(VString(type));
        }
        return material;
    };
    VQmtSurfacePhong* glass = asset("glass", "material");
    EXPECT_EQ(0, swatch->CanRenderAsset(glass)); // the scene has no type yet
    swatch->AssetType.Set(VString("material"));

    // The answers in the table are 0 for a null asset or one whose type does not match, 1 for an
    // asset the scene renders, and 2 for one of the right type that is missing from the list. An
    // empty list admits each asset of the type.
    struct Case
    {
        const char* mList;
        VQmtObject* mAsset;
        int mAnswer;
    };
    VQmtSurfacePhong* metal = asset("metal", "material");
    // "met" is the start of "metal", so its answer of 2 shows that list entries are compared as
    // whole names and not as substrings. The reference clone of metal is answered like metal
    // itself.
    VQmtSurfacePhong* met = asset("met", "material");
    const Case cases[] = {
        {"", glass, 1},
        {"", asset("untyped", nullptr), 0},
        {"", asset("light", "light"), 0},
        {"glass:metal", metal, 1},
        {"glass:metal", met, 2},
        {"glass:metal", asset("wood", "material"), 2},
        {"glass:metal", metal->TypedClone(nullptr, VQmtObject::eReferenceClone), 1},
        {"glass:metal", nullptr, 0},
    };
    for (const Case& c : cases) {
        // Names the asset in a failure message, since the rows share one loop.
        SCOPED_TRACE(c.mAsset != nullptr ? c.mAsset->GetName() : "null");
        swatch->AssetRender.Set(VString(c.mList));
        EXPECT_EQ(c.mAnswer, swatch->CanRenderAsset(c.mAsset));
    }
}

} // namespace
