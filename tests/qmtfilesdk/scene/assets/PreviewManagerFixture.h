/*
 * Supplies preview tests with a manager, shortcuts to its preview manager and to thumbnail
 * generators, and a factory whose answers are fixed when it is constructed. Factories can share
 * one record of who was asked, which makes the order of the questions visible to a test.
 */
#pragma once

#include "scene/assets/VQmtPreviewManager.h"
#include "../attributes/AttributeTestSupport.h"
#include "qmtimage/VQmtImage.h"
#include "scene/assets/VQmtImageWidgetPreviewGenerator.h"
#include "scene/assets/VQmtObjectThumbnailGenerator.h"
#include "scene/assets/VQmtPreviewGeneratorFactory.h"
#include "scene/assets/VQmtThumbnailGeneratorFactory.h"
#include "scene/graph/VQmtNode.h"
#include <gtest/gtest.h>
#include <vector>

// A manager and a preview generator factory that the tests steer.
namespace {

using namespace attrtest;

// Accepts what it is told to, makes object thumbnail generators (or nothing),
// and notes that it was asked.
class ProbeFactory : public VQmtPreviewGeneratorFactory
{
public:
    // The vector stays the caller's and must outlive the factory, since only its address is kept.
    ProbeFactory(bool accepts, bool makes, std::vector<const ProbeFactory*>* asked)
        : mAccepts(accepts), mMakes(makes), mAsked(asked)
    {
    }

    bool CanGeneratePreviewFor(const VQmtObject*, VQmtPreviewDescriptor) override
    {
        // Noted before answering, so a factory that declines shows up in the record too.
        mAsked->push_back(this);
        return mAccepts;
    }
    VQmtPreviewGenerator* CreateSpecificPreviewGenerator(const VQmtObject* object, VQmtPreviewDescriptor) override
    {
        // The new generator goes into the manager of the object, so the object must not be null
        // when mMakes is true. With mMakes false it is never touched.
        return mMakes ? VQmtObjectThumbnailGenerator::Create(object->GetQmtSdkManager(), "made") : nullptr;
    }

private:
    bool mAccepts;
    bool mMakes;
    std::vector<const ProbeFactory*>* mAsked;
};

class PreviewManagerTest : public ::testing::Test
{
protected:
    VQmtPreviewManager& Previews() { return *mManager->GetPreviewManager(); }

    VQmtObjectThumbnailGenerator* Generator(const char* name, VQmtObject* target)
    {
        VQmtObjectThumbnailGenerator* generator = VQmtObjectThumbnailGenerator::Create(mManager.get(), name);
        generator->SetTarget(target);
        return generator;
    }

    ManagerPtr mManager = MakeManager();
    const VQmtPreviewDescriptor mThumbnail = VQmtThumbnailGeneratorFactory::kThumbnailPreview;
};

} // namespace
