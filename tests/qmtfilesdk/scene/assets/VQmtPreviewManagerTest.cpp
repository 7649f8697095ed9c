/*
 * Tests when two preview descriptors are equal, how generators are cloned and compared by their
 * settings, and when the image widget generator resets its target property. In the comparisons a
 * nonzero result means equal.
 */
#include "PreviewManagerFixture.h"

using namespace attrtest;

namespace {

TEST(PreviewDescriptorTest, EqualOnlyWithAllFourStrings)
{
    const VQmtPreviewDescriptor thumbnail("ThumbnailPreview", "VQmtImage");
    const VQmtPreviewDescriptor half("ThumbnailPreview", nullptr);
    struct Case
    {
        VQmtPreviewDescriptor a;
        VQmtPreviewDescriptor b;
        bool equal;
    };
    // Both strings must match, including upper and lower case. A descriptor with a null class name
    // equals nothing, not even itself, so the row with half on both sides expects false.
    const Case cases[] = {
        {thumbnail, VQmtPreviewDescriptor("ThumbnailPreview", "VQmtImage"), true},
        {thumbnail, VQmtPreviewDescriptor("ThumbnailPreview", "VQmtRawImage"), false},
        {thumbnail, VQmtImageWidgetPreviewGenerator::kImageWidgetPreview, false},
        {thumbnail, VQmtPreviewDescriptor("thumbnailpreview", "VQmtImage"), false},
        {half, half, false},
        {half, thumbnail, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.a.GetPreviewName() << " " << c.b.GetPreviewName();
    }
    VQmtPreviewDescriptor assigned = half;
    assigned = thumbnail;
    EXPECT_TRUE(assigned == thumbnail);
    // Assignment has to carry the null class name over, replacing the "VQmtImage" set just before.
    assigned = half;
    EXPECT_EQ(nullptr, assigned.GetPreviewClassName());
}

TEST_F(PreviewManagerTest, GeneratorCopiesAndSettingsComparison)
{
    VQmtObjectThumbnailGenerator* source = Generator("source", nullptr);
    const double strength = 0.5;
    // Properties added at run time count as settings, so the clone must bring them along and the
    // comparison must look at them.
    VQmtProperty::Create(source, "Strength", DTDouble, "").Set(&strength, eQmtDouble);
    VQmtProperty::Create(source, "Link", DTReference, "");

    // A generator can't be cloned by reference; only the full clone below yields an object.
    EXPECT_EQ(nullptr, source->Clone(nullptr, VQmtObject::eReferenceClone));
    VQmtObjectThumbnailGenerator* copy = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("source", copy->GetName());
    double read = 0.0;
    ASSERT_TRUE(copy->FindProperty("Strength").Get(&read, eQmtDouble));
    EXPECT_EQ(0.5, read);
    EXPECT_TRUE(copy->FindProperty("Link").IsValid());
    // The qualified name bypasses virtual dispatch and runs the base class comparison, which looks
    // at the settings. A plain call would reach the override tested at the end.
    EXPECT_NE(0, copy->VQmtPreviewGenerator::Compare(source, VQmtObject::eCompareDefault));

    // A different value, or settings that only share a prefix, differ.
    const double other = 0.25;
    copy->FindProperty("Strength").Set(&other, eQmtDouble);
    EXPECT_EQ(0, copy->VQmtPreviewGenerator::Compare(source, VQmtObject::eCompareDefault));
    // Strength goes back to 0.5 first, so that the extra property alone accounts for the
    // difference. It is compared both ways, because a loop over just one side's properties would
    // miss it from the side that has fewer.
    copy->FindProperty("Strength").Set(&strength, eQmtDouble);
    VQmtProperty::Create(copy, "Extra", DTBool, "");
    EXPECT_EQ(0, copy->VQmtPreviewGenerator::Compare(source, VQmtObject::eCompareDefault));
    EXPECT_EQ(0, source->VQmtPreviewGenerator::Compare(copy, VQmtObject::eCompareDefault));
    // The object thumbnail generator compares by class only.
    EXPECT_NE(0, copy->Compare(source, VQmtObject::eCompareDefault));
}

} // namespace

namespace {

TEST(ImageWidgetPreviewGeneratorTest, TargetPropertyIsResetOnlyWhenForced)
{
    ManagerPtr manager = MakeManager();
    VQmtPlug* plug = VQmtImageWidgetPreviewGenerator::SdkManagerCreate(*manager, "widget", nullptr, nullptr, nullptr);
    VQmtImageWidgetPreviewGenerator* generator = dynamic_cast<VQmtImageWidgetPreviewGenerator*>(plug);
    ASSERT_NE(nullptr, generator);
    EXPECT_STREQ("", generator->TargetProperty.Get().Buffer());
    generator->TargetProperty.Set(VString("Diffuse"));
    // False must leave a value that is already set alone; true puts the default, an empty string,
    // back.
    generator->ConstructProperties(false);
    EXPECT_STREQ("Diffuse", generator->TargetProperty.Get().Buffer());
    generator->ConstructProperties(true);
    EXPECT_STREQ("", generator->TargetProperty.Get().Buffer());
    generator->Destroy(false, false);
}

} // namespace
