/*
 * Pairs a writer's scene preparation with its undoing.
 */
#include "vqmtio/VQmtPreparedScene.h"

#include "vqmtio/VQmtWriter.h"
#include "vqmtio/RestoreSteps.h"

#include <new>

VQmtPreparedScene::VQmtPreparedScene(VQmtWriter& writer, VQmtScene& scene) : mWriter(writer), mScene(scene)
{
    try {
        mWriter.PreprocessScene(mScene);
    } catch (const std::bad_alloc&) {
        // A constructor that throws gets no destructor call, so the undoing happens here.
        GiveBack();
        throw;
    }
}

VQmtPreparedScene::~VQmtPreparedScene()
{
    GiveBack();
}

void VQmtPreparedScene::GiveBack() noexcept
{
    if (mGivenBack)
        return;
    // Set first, so the destructor's later call does nothing.
    mGivenBack = true;
    RestoreSteps::RunToTheEnd([this] { mWriter.PostprocessScene(mScene); });
}
