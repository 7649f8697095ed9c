/*
 * Exercises the preview manager from both sides: how it picks a generator factory for an object,
 * and how it records and counts the previews that generators make. Factories are registered per
 * class at a position, and a lookup asks them until one accepts. Generators then share previews
 * through the manager's records, which go when their last reference is released. The last test
 * runs the thumbnail factory by itself, from its acceptance test to the finished image.
 */
#include "../scene/assets/PreviewManagerFixture.h"

using namespace attrtest;

namespace {

TEST_F(PreviewManagerTest, FactoriesAreAskedOwnClassFirstHighestPositionFirst)
{
    // The probes write themselves here in the order they are asked, which is how the test sees the
    // search order.
    std::vector<const ProbeFactory*> asked;
    // The first flag says whether the probe accepts an object, the second whether it then makes a
    // generator.
    ProbeFactory first(false, true, &asked);
    ProbeFactory second(false, true, &asked);
    ProbeFactory ancestor(true, true, &asked);
    const kQmtClassId node = VQmtNode::ClassId;

    EXPECT_FALSE(Previews().RegisterPreviewGeneratorFactory(nullptr, node, 0));
    ASSERT_TRUE(Previews().RegisterPreviewGeneratorFactory(&first, node, VQmtPreviewManager::kHighestPreviewIndex));
    // Registering at the highest index puts the factory above those already there, so second lands
    // at position 1 and first stays at 0.
    ASSERT_TRUE(Previews().RegisterPreviewGeneratorFactory(&second, node, VQmtPreviewManager::kHighestPreviewIndex));
    // A factory already registered for a class is refused a second time, whatever position is
    // asked for.
    EXPECT_FALSE(Previews().RegisterPreviewGeneratorFactory(&second, node, 3));
    EXPECT_FALSE(Previews().RegisterPreviewGeneratorFactory(&second, node, -4));
    ASSERT_TRUE(Previews().RegisterPreviewGeneratorFactory(&ancestor, VQmtObject::ClassId, 0));
    EXPECT_EQ(2, Previews().GetPreviewGeneratorFactoryCount(node, false));
    EXPECT_EQ(3, Previews().GetPreviewGeneratorFactoryCount(node, true));
    // With ancestor classes included, their factories take the low positions: ancestor is 0, first
    // is 1 and second is 2. Without them, first is 0 and second is 1.
    EXPECT_EQ(&ancestor, Previews().GetPreviewGeneratorFactory(node, 0, true));
    EXPECT_EQ(&first, Previews().GetPreviewGeneratorFactory(node, 1, true));
    EXPECT_EQ(&second, Previews().GetPreviewGeneratorFactory(node, VQmtPreviewManager::kHighestPreviewIndex, false));
    EXPECT_EQ(&first, Previews().GetPreviewGeneratorFactory(node, VQmtPreviewManager::kLowestPreviewIndex, false));
    EXPECT_EQ(nullptr, Previews().GetPreviewGeneratorFactory(node, 2, false));
    EXPECT_EQ(nullptr, Previews().GetPreviewGeneratorFactory(node, 3, true));

    VQmtNode* target = VQmtNode::Create(mManager.get(), "target");
    VQmtPreviewGenerator* generator = Previews().GetPreviewGenerator(target, mThumbnail, true);
    ASSERT_NE(nullptr, generator);
    EXPECT_EQ(target, generator->GetTarget());
    // The accepting factory is asked again when it makes the generator.
    EXPECT_EQ((std::vector<const ProbeFactory*>{&second, &first, &ancestor, &ancestor}), asked);
    asked.clear();
    // Both factories of the node class refuse, and without ancestor classes nobody else is asked.
    EXPECT_EQ(nullptr, Previews().GetPreviewGenerator(target, mThumbnail, false));

    // The first factory to accept decides, even when it makes nothing.
    ProbeFactory empty(true, false, &asked);
    // Position 2 is above first at 0 and second at 1, so this factory is asked before them.
    ASSERT_TRUE(Previews().RegisterPreviewGeneratorFactory(&empty, node, 2));
    asked.clear();
    EXPECT_EQ(nullptr, Previews().GetPreviewGenerator(target, mThumbnail, true));
    // It is listed twice, once for accepting and once for making. The ancestor, which could have
    // made a generator, is not reached.
    EXPECT_EQ((std::vector<const ProbeFactory*>{&empty, &empty}), asked);

    EXPECT_TRUE(Previews().UnregisterPreviewGeneratorFactory(&empty, node));
    EXPECT_FALSE(Previews().UnregisterPreviewGeneratorFactory(&empty, node));
    // Being found for a node through its base class is not enough: ancestor was registered for
    // VQmtObject and can't be taken off the node class.
    EXPECT_FALSE(Previews().UnregisterPreviewGeneratorFactory(&ancestor, node));
}

TEST_F(PreviewManagerTest, PreviewsAreSharedAndReleasedByReference)
{
    VQmtNode* target = VQmtNode::Create(mManager.get(), "target");
    VQmtObjectThumbnailGenerator* one = Generator("one", target);
    VQmtObjectThumbnailGenerator* two = Generator("two", target);

    VQmtObject* preview = one->GetPreview(nullptr);
    ASSERT_NE(nullptr, preview);
    // A second generator of the same kind with the same target gets the recorded preview and adds
    // a reference instead of making another image.
    EXPECT_EQ(preview, two->GetPreview(nullptr));
    const int index = Previews().GetPreviewId(preview);
    ASSERT_EQ(0, index);
    EXPECT_EQ(2, Previews().GetRefCount(index));

    // The generator that made it may go; its settings stay cached.
    one->Destroy(false, false);
    EXPECT_TRUE(two->ReleasePreview(preview));
    EXPECT_EQ(1, Previews().GetRefCount(index));
    // The count goes from 2 to 1 to 0 although one generator releases both references. At 0 the
    // record itself is removed, so a further release finds nothing and returns false.
    EXPECT_TRUE(two->ReleasePreview(preview));
    EXPECT_EQ(0, Previews().GetPreviewCount());
    EXPECT_FALSE(two->ReleasePreview(preview));

    // A changed target gets a new preview in a new record.
    VQmtObject* first = two->GetPreview(nullptr);
    // Adding a property and setting its value is what makes the target count as changed.
    VQmtProperty value = VQmtProperty::Create(target, "Mark", DTDouble, "");
    const double mark = 1.0;
    ASSERT_TRUE(value.Set(&mark, eQmtDouble));
    VQmtObject* second = two->GetPreview(nullptr);
    EXPECT_NE(first, second);
    // The old record stays beside the new one because its reference has not been released.
    EXPECT_EQ(2, Previews().GetPreviewCount());

    // Without a target nothing is recorded.
    VQmtObjectThumbnailGenerator* lost = Generator("lost", nullptr);
    EXPECT_EQ(nullptr, lost->GetPreview(nullptr));
    EXPECT_EQ(2, Previews().GetPreviewCount());
}

TEST_F(PreviewManagerTest, UnreferencingARecordWithoutReferencesChangesNothing)
{
    VQmtNode* target = VQmtNode::Create(mManager.get(), "target");
    VQmtObjectThumbnailGenerator* generator = Generator("g", target);
    VQmtObject* image = generator->GeneratePreview(nullptr);
    // Registering directly makes a record with no references, unlike GetPreview, which counts one
    // for its caller.
    const int index = Previews().RegisterPreview(target, generator, nullptr, image);
    ASSERT_EQ(0, index);
    // Taking a reference from a count of 0 is refused; it neither goes negative nor drops the
    // record with its image.
    EXPECT_EQ(VQmtPreviewManager::kInvalidPreviewIndex, Previews().UnrefPreview(index, generator));
    EXPECT_EQ(0, Previews().GetRefCount(index));
    EXPECT_EQ(image, Previews().GetPreview(index));
    EXPECT_EQ(VQmtPreviewManager::kInvalidPreviewIndex, Previews().UnrefPreview(index, nullptr));
    // Without an image there is nothing to record.
    EXPECT_EQ(VQmtPreviewManager::kInvalidPreviewIndex,
              Previews().RegisterPreview(target, generator, nullptr, nullptr));
}

TEST_F(PreviewManagerTest, ThumbnailFactoryWantsAThumbnailProperty)
{
    VQmtThumbnailGeneratorFactory factory;
    VQmtNode* plain = VQmtNode::Create(mManager.get(), "plain");
    VQmtNode* capital = VQmtNode::Create(mManager.get(), "capital");
    VQmtProperty::Create(capital, "Thumbnail", DTString, "");
    VQmtNode* with = VQmtNode::Create(mManager.get(), "with");
    // The name has to match in case, so the node with "Thumbnail" is refused below, while the
    // property's type does not matter: an integer will do.
    VQmtProperty::Create(with, "thumbnail", DTInteger, "");

    // The object would qualify, but a descriptor for another kind of preview is refused.
    EXPECT_FALSE(factory.CanGeneratePreviewFor(with, VQmtPreviewDescriptor("ThumbnailPreview", "VQmtRawImage")));
    EXPECT_FALSE(factory.CanGeneratePreviewFor(nullptr, mThumbnail));
    EXPECT_FALSE(factory.CanGeneratePreviewFor(plain, mThumbnail));
    EXPECT_FALSE(factory.CanGeneratePreviewFor(capital, mThumbnail));
    ASSERT_TRUE(factory.CanGeneratePreviewFor(with, mThumbnail));

    VQmtPreviewGenerator* generator = factory.CreatePreviewGenerator(with, mThumbnail);
    ASSERT_NE(nullptr, generator);
    EXPECT_TRUE(generator->Is(VQmtObjectThumbnailGenerator::ClassId));
    VQmtImage* image = dynamic_cast<VQmtImage*>(generator->GetPreview(nullptr));
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("ThumbnailPreview", image->GetName());
    EXPECT_EQ(100, image->GetWidth());
    EXPECT_EQ(100, image->GetHeight());
    EXPECT_EQ(VQmtImagePixelFormat::e8Bit, image->GetPixelFormat().GetComponentEncoding());
    EXPECT_EQ(VQmtImagePixelFormat::eRGBA, image->GetPixelFormat().GetPixelEncoding());
}

} // namespace

namespace {

} // namespace
