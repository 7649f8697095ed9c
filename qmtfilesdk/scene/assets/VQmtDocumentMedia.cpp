#include "scene/assets/VQmtDocumentMedia.h"

#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/VQmtMadeObject.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtTexture.h"

namespace {

// Connects a new video of the media to the container unless it has one.
void ConnectVideo(VQmtDocument& document, VQmtTakeNodeContainer* container, const char* fileName,
                  const char* relativeFileName, const char* mediaName, const char* defaultName)
{
    if (container == nullptr || fileName == nullptr) {
        return;
    }
    if (container->GetRootProperty().GetSrcObjectCount(VQmtVideo::ClassId) > 0) {
        return;
    }
    const char* name = mediaName != nullptr && *mediaName != 0 ? mediaName : defaultName;
    // Held until it is both the container's and the document's: a video
    // that could not join them for want of memory goes again (the write
    // stops), and leaves no object to the manager that no one can reach.
    VQmtMadeObject<VQmtVideo> video(VQmtVideo::Create(document.GetQmtSdkManager(), name));
    if (!video) {
        return;
    }
    video->SetFileName(fileName);
    if (relativeFileName != nullptr) {
        video->SetRelativeFileName(relativeFileName);
    }
    video.HandOnTo(*container, [&]() { container->GetRootProperty().ConnectSrcObject(video.Get()); });
}

} // namespace

void VQmtDocumentMedia_ConnectVideos(VQmtDocument& document)
{
    const int count = document.GetRootProperty().GetSrcObjectCount();
    for (int i = 0; i < count; ++i) {
        VQmtObject* member = document.GetRootProperty().GetSrcObject(i);
        if (member == nullptr || !member->Is(VQmtTexture::ClassId) || member->IsAReferenceTo()) {
            continue;
        }
        VQmtTexture* texture = dynamic_cast<VQmtTexture*>(member);
        if (texture == nullptr) {
            continue;
        }
        const VString fileName(texture->GetFileName());
        const VString relativeFileName(texture->GetRelativeFileName());
        const VString mediaName(texture->GetMediaName());
        if (!fileName.IsEmpty() || !relativeFileName.IsEmpty() || !mediaName.IsEmpty()) {
            const VString name(texture->GetNameWithoutNameSpacePrefix());
            ConnectVideo(document, texture, fileName, relativeFileName, mediaName, name);
        }
    }
    // Light gobos. The document knows no file of its own to make an absolute
    // gobo path relative to, so a gobo's video gets no relative file name.
    for (int i = 0; i < count; ++i) {
        VQmtObject* member = document.GetRootProperty().GetSrcObject(i);
        if (member == nullptr || !member->Is(VQmtNode::ClassId) || member->IsAReferenceTo()) {
            continue;
        }
        VQmtNode* node = dynamic_cast<VQmtNode*>(member);
        VQmtLight* light = node != nullptr ? node->GetLight() : nullptr;
        if (light == nullptr || light->IsAReferenceTo()) {
            continue;
        }
        VString path("");
        const VQmtProperty fileName = light->FindProperty("FileName");
        if (!fileName.IsValid() || !fileName.Get(&path, eQmtString) || path.IsEmpty()) {
            continue;
        }
        const VString name(ExtractFileName(path, true));
        ConnectVideo(document, node, path, nullptr, nullptr, name);
    }
}
