/*
 * Walks a collection's objects, resolves the urls of their url properties and records the files in
 * a map keyed by full path, so that different urls leading to one file share an entry. The
 * property filter has to be set before the walk, which consults it as it goes. Visited objects and
 * files are kept between runs, so a second run over the same objects adds nothing.
 */
#include "vqmtio/qmt7/VQmtEmbeddedFilesAccumulator.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtCollection.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtEmbeddedFilesAccumulator)

VQmtEmbeddedFilesAccumulator::VQmtEmbeddedFilesAccumulator(VQmtSdkManager& manager, const char* name)
    : VQmtProcessor(manager, name)
{
}

bool VQmtEmbeddedFilesAccumulator::internal_ProcessObject(VQmtObject* object)
{
    // The object is marked before its contents are walked, which ends the recursion when nested
    // collections contain each other.
    if (object == nullptr || !mVisited.insert(object).second)
        return false;
    VQmtSdkManager* manager = GetQmtSdkManager();
    const VQmtXRefManager* references = manager != nullptr ? manager->GetXRefManager() : nullptr;
    for (const VQmtProperty& property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        // The property type is recognised by its name, not by comparing type objects.
        if (std::strcmp(property.GetPropertyDataType().GetName(), DTXRefUrl.GetName()) != 0)
            continue;
        const VString name = property.GetHierarchicalName();
        if (mSkip.count(name.Buffer()) != 0)
            continue;
        const int count = VQmtXRefManager::GetUrlCount(property);
        for (int i = 0; i < count; ++i) {
            VString resolved;
            // Without a reference manager no url resolves: the object counts as processed but
            // contributes no file.
            if (references == nullptr || !references->GetResolvedUrl(property, i, resolved))
                continue;
            // Only files: a folder has no bytes to carry. Nothing is opened
            // here; the writer takes only the images and movies.
            if (VDirectoryExist(resolved))
                continue;
            FileInfo& file = mFiles[VFullPath(resolved).Buffer()];
            file.mUrl = VQmtXRefManager::GetUrl(property, i).Buffer();
            // The index keeps the urls of one property apart: two urls naming the same file add
            // (name, 0) and (name, 1) under this object.
            file.mConsumers[object].insert(std::make_pair(std::string(name.Buffer()), i));
        }
    }
    // The objects of nested documents and collections are visited too.
    if (VQmtCollection* nested = dynamic_cast<VQmtCollection*>(object))
        ProcessCollection(nested);
    return true;
}
