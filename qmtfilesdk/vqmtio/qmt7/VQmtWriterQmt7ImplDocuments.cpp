// The document information of the header, the "Documents" section with the
// tree of documents written, and the collection records of the objects
// section.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/SummaryRecords.h"

// Writes the records that describe documents as a whole: the scene information with its thumbnail
// and metadata, the list of documents, and the collections. WriteDocumentsSection gathers the
// document tree and hands it on one document at a time to WriteDocumentDescription, which adds the
// scene information for every entry but the first. WriteCollections gathers the same tree again
// for its own records. They all write to the one stream that File() gives, so a block that is
// begun has to be ended before the next record starts.
bool VQmtWriterQmt7Impl::WriteThumbnail(VQmtThumbnail* thumbnail)
{
    qmt6::WriteThumbnailRecord(*File(), thumbnail, true, [&]() { WriteVQmtObjectPropertiesAndFlags(thumbnail); });
    return true;
}

// Having no information is no failure: nothing is written and the result is true.
bool VQmtWriterQmt7Impl::WriteDocumentInfo(VQmtDocumentInfo* info)
{
    if (info == nullptr)
        return true;
    VQmt* file = File();
    file->FieldWriteBegin("SceneInfo");
    file->FieldWriteC("SceneInfo::GlobalInfo");
    file->FieldWriteC("UserData");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Type", "UserData");
    file->FieldWriteI("Version", 100);
    WriteThumbnail(info->GetSceneThumbnail());
    qmt6::WriteMetaData(*file, info);
    WriteVQmtObjectPropertiesAndFlags(info);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteDocumentsSection(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    std::vector<VQmtDocument*> documents;
    CollectDocumentHiearchy(documents, document);
    if (documents.empty())
        return false;
    VQmt* file = File();
    Comments(" Documents Description");
    file->FieldWriteBegin("Documents");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Count", static_cast<int>(documents.size()));
    bool ok = true;
    // Only the first entry goes without its SceneInfo block; of three documents, those at 1 and 2
    // get one. The loop stops at the first description that fails.
    for (size_t i = 0; i < documents.size() && ok; ++i)
        ok = WriteDocumentDescription(documents[i], i > 0);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    // The stream is asked again here because the closing writes above come after the last
    // description has reported its result.
    if (StreamFailed()) {
        SectionOk();
        return false;
    }
    return ok;
}

bool VQmtWriterQmt7Impl::WriteDocumentDescription(VQmtDocument* document, bool withInformation)
{
    if (document == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("Document");
    file->FieldWriteLL(GetObjectId(document));
    file->FieldWriteC(document->GetName());
    file->FieldWriteC(document->GetRuntimeClassId().GetQmtFileTypeName(true));
    file->FieldWriteBlockBegin();
    WriteVQmtObjectPropertiesAndFlags(document);
    // Only a scene has a root node, so other documents get no "RootNode" record. The node is named
    // by its id from GetObjectId, as the document itself is.
    if (VQmtScene* scene = dynamic_cast<VQmtScene*>(document)) {
        file->FieldWriteBegin("RootNode");
        file->FieldWriteLL(GetObjectId(scene->GetRootNode()));
        file->FieldWriteEnd();
    }
    if (withInformation)
        WriteDocumentInfo(document->GetDocumentInfo());
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return !StreamFailed();
}

// A null document counts as nothing to write and gives true, whereas WriteDocumentsSection gives
// false for it.
bool VQmtWriterQmt7Impl::WriteCollections(VQmtDocument* document)
{
    if (document == nullptr)
        return true;
    // The collections of every document of the tree: those of nested
    // documents are theirs as much as their nodes are.
    std::vector<VQmtDocument*> documents;
    CollectDocumentHiearchy(documents, document);
    for (VQmtDocument* each : documents) {
        for (VQmtObject* object : qmt6::SourceObjects(*each, VQmtCollection::ClassId)) {
            // Documents and other kinds of collection have records of their own.
            if (object->GetRuntimeClassId() == VQmtCollection::ClassId && !object->GetObjectFlags(VQmtObject::eHidden))
                WriteVQmtCollection(*static_cast<VQmtCollection*>(object));
        }
    }
    return true;
}

// The record holds the version, the properties and the flags; the members of the collection are
// not listed in it.
bool VQmtWriterQmt7Impl::WriteVQmtCollection(VQmtCollection& collection)
{
    WriteObjectRecord(&collection, "Collection", nullptr, [&]() {
        File()->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(&collection);
    });
    return true;
}
