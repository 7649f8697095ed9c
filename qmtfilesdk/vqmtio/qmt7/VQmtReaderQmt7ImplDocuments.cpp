// The document information of the header, and the "Documents" section:
// the document read into, the documents nested in it, and their root nodes.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtEventReferencedDocument.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/SummaryRecords.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Reads the document information and the tree of documents. The header's information is read
// through a borrowed stream and held by the header object until it is taken over. In the
// "Documents" section the first record describes the document being read and each later one makes
// a nested document. Their ids, and those of their root nodes, go into the id maps through which
// later records find them. A damaged section sets the error and returns false, while an absent one
// is accepted.
VString Qmt7DocumentText(const char* text)
{
    return VString(text != nullptr ? text : "");
}

} // namespace

// ---- Header --------------------------------------------------------------------------------

VQmtReaderQmt7Impl::VQmt7FileHeaderInfo::VQmt7FileHeaderInfo(VQmtReaderQmt7Impl& reader)
    : mDocumentInfo(nullptr), mReader(reader)
{
}

// Information that nobody took with TakeHeaderDocumentInfo still belongs to the header and goes
// with it.
VQmtReaderQmt7Impl::VQmt7FileHeaderInfo::~VQmt7FileHeaderInfo()
{
    if (mDocumentInfo != nullptr)
        mDocumentInfo->Destroy();
}

void VQmtReaderQmt7Impl::VQmt7FileHeaderInfo::Reset()
{
    VQmtFileHeaderInfo::Reset();
    if (mDocumentInfo != nullptr)
        mDocumentInfo->Destroy();
    // Cleared after the destroy, so that neither the destructor nor a second reset destroys it
    // again.
    mDocumentInfo = nullptr;
}

bool VQmtReaderQmt7Impl::VQmt7FileHeaderInfo::ReadExtendedHeaderInformation(VQmt* file)
{
    VQmtDocumentInfo* info = mReader.ReadDocumentInfoFrom(file);
    // Information from an earlier header read is replaced, even by null when this file has none; a
    // header without it still counts as read.
    if (mDocumentInfo != nullptr)
        mDocumentInfo->Destroy();
    mDocumentInfo = info;
    return true;
}

// Ownership passes to the caller. The header's pointer is cleared so that its destructor leaves
// the information alone, and a second call returns null.
VQmtDocumentInfo* VQmtReaderQmt7Impl::TakeHeaderDocumentInfo(VQmt7FileHeaderInfo& header)
{
    VQmtDocumentInfo* info = header.mDocumentInfo;
    header.mDocumentInfo = nullptr;
    return info;
}

VQmtDocumentInfo* VQmtReaderQmt7Impl::ReadDocumentInfoFrom(VQmt* file)
{
    // The header is read before any Read: the record readers take the
    // stream they are given for this one record.
    VQmt* previous = mFileInUse;
    mFileInUse = file;
    VQmtDocumentInfo* info = ReadDocumentInfo();
    mFileInUse = previous;
    return info;
}

// Serves both the header and each "Document" record. Null means that there is no "SceneInfo"
// record, that it has no block, or that the information could not be made.
VQmtDocumentInfo* VQmtReaderQmt7Impl::ReadDocumentInfo()
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("SceneInfo"))
        return nullptr;
    // The holder lives outside the block so that the information is still owned while the block
    // and the record are closed.
    VQmtMadeObject<VQmtDocumentInfo> info;
    if (stream->FieldReadBlockBegin()) {
        info.Keep(ReadDocumentInfo(Qmt7DocumentText(stream->FieldReadC("Type", ""))));
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return info.Release();
}

VQmtDocumentInfo* VQmtReaderQmt7Impl::ReadDocumentInfo(const VString& type)
{
    // The type is compared without regard to case, so "userdata" is accepted as well; another type
    // makes no information.
    if (strcasecmp(type.Buffer(), "UserData") != 0)
        return nullptr;
    VQmt* stream = Stream();
    // The information is the caller's once returned: a throw while it is
    // read gives it back to the manager.
    VQmtMadeObject<VQmtDocumentInfo> info(VQmtDocumentInfo::Create(&mManager, ""));
    if (!info)
        return nullptr;
    stream->FieldReadI("Version", 100);
    if (VQmtThumbnail* thumbnail = ReadThumbnail())
        info->SetSceneThumbnail(thumbnail);
    qmt6::ReadMetaData(*stream, *info);
    ReadPropertiesAndFlags(info.Get());
    return info.Release();
}

VQmtThumbnail* VQmtReaderQmt7Impl::ReadThumbnail()
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("Thumbnail"))
        return nullptr;
    // Held until it is returned whole; one that is not goes.
    VQmtMadeObject<VQmtThumbnail> thumbnail;
    bool kept = false;
    if (stream->FieldReadBlockBegin()) {
        thumbnail.Keep(VQmtThumbnail::Create(&mManager, ""));
        stream->FieldReadI("Version", 100);
        const int format = stream->FieldReadI("Format", 0);
        // Any format number other than the one for RGBA is taken as RGB. Format and size are both
        // set before the image is asked for, because its byte count depends on them.
        thumbnail->SetDataFormat(format == VQmtThumbnail::eRGBA_32 ? VQmtThumbnail::eRGBA_32 : VQmtThumbnail::eRGB_24);
        // Only the sizes the thumbnail knows: any other number would size
        // its image from the file.
        const int size = stream->FieldReadI("Size", 0);
        const bool known =
            size == VQmtThumbnail::e64x64 || size == VQmtThumbnail::e128x128 || size == VQmtThumbnail::eCustomSize;
        thumbnail->SetSize(known ? static_cast<VQmtThumbnail::EImageSize>(size) : VQmtThumbnail::eNotSet);
        // Only encoding 0 with a known size is kept. The rest of the record is still read, so that
        // the stream closes it in order.
        kept = stream->FieldReadI("ImageEncoding", 0) == 0 && thumbnail->GetSize() != VQmtThumbnail::eNotSet;
        unsigned char* image = thumbnail->GetThumbnailImage();
        // Without an image there are no bytes to fill and the data is skipped, but the thumbnail
        // itself can still be kept.
        const size_t bytes = image != nullptr ? thumbnail->GetSizeInBytes() : 0;
        if (kept && bytes > 0 && stream->FieldReadBegin("ImageData")) {
            int count = 0;
            const unsigned char* data = stream->FieldReadArrayBytes(count);
            if (data == nullptr || count <= 0) {
                std::memset(image, 0, bytes);
            } else {
                // The copy is bounded by both lengths. A 64 by 64 image at three bytes a pixel
                // needs 12288 bytes: 10000 from the file are copied and the last 2288 zeroed,
                // while 20000 are cut to 12288.
                const size_t copied = std::min(bytes, static_cast<size_t>(count));
                std::memcpy(image, data, copied);
                std::memset(image + copied, 0, bytes - copied);
            }
            stream->FieldReadEnd();
        }
        ReadPropertiesAndFlags(thumbnail.Get());
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    // A thumbnail that is not released stays with its holder and is destroyed on return.
    return kept ? thumbnail.Release() : nullptr;
}

// ---- Documents section -----------------------------------------------------------------------

bool VQmtReaderQmt7Impl::ReadDescriptionSection(VQmtDocument* document)
{
    VQmt* stream = Stream();
    if (stream == nullptr || !stream->FieldReadBegin("Documents"))
        return true;
    if (!stream->FieldReadBlockBegin()) {
        stream->FieldReadEnd();
        return true;
    }
    bool ok = true;
    // The claimed count only has to be at least 1; the loop below goes by the number of records
    // present.
    const int count = stream->FieldReadI("Count", 0);
    if (count < 1) {
        mError.SetLastError(VQmtReader::eFileCorrupted, "File is corrupted: the \"Documents\" section counts no document.");
        ok = false;
    }
    // After a bad count this is 0, so the loop does not run but the section is still closed at the
    // end.
    const int records = ok ? stream->FieldGetInstanceCount("Document") : 0;
    // Every nested document is an object of the manager and a level of the
    // tree the read walks: a file may hold only so many.
    if (records > kMaxNestedDocuments + 1) {
        mError.SetLastError(VQmtReader::eFileCorrupted,
                            "File is corrupted: the \"Documents\" section describes more documents than a file may nest.");
        ok = false;
    }
    for (int index = 0; index < records && ok; ++index) {
        if (!stream->FieldReadBegin("Document", index))
            break;
        const long long id = stream->FieldReadLL();
        const VString name = Qmt7DocumentText(stream->FieldReadC());
        const VString typeName = Qmt7DocumentText(stream->FieldReadC());
        if (stream->FieldReadBlockBegin()) {
            // -1 stands for no root node. For a nested document of unknown type this also decides
            // between a scene and a plain document.
            const long long rootNode = stream->FieldReadLL("RootNode", -1);
            VQmtDocument* described = document;
            if (index > 0)
                described = CreateChildDocument(typeName, name, rootNode != -1);
            if (described == nullptr) {
                mError.SetLastError(VQmtReader::eFileCorrupted,
                                    (VString("File is corrupted: the document \"") + name + "\" of type \"" + typeName +
                                     "\" cannot be made.").Buffer());
                // Ends the loop through its condition, so the block and the record opened here are
                // still closed first.
                ok = false;
            } else {
                // A nested document was given its name when it was made; only the document passed
                // in must take the name from the file.
                if (index == 0) {
                    described->SetInitialName(name);
                    described->SetName(name);
                }
                // The first owner of an id keeps it. If two documents both claim id 7, a lookup of
                // 7 finds the first, while the second is still noted with 7 in the map from object
                // to id.
                if (mIdMap.find(id) == mIdMap.end())
                    mIdMap.emplace(id, described);
                if (mObjectIds.find(described) == mObjectIds.end())
                    mObjectIds.emplace(described, id);
                if (rootNode != -1)
                    RegisterRootNodeId(described, rootNode);
                ReadPropertiesAndFlags(described);
                // The information inside this record belongs to this document, and its ownership
                // goes to JoinDocumentInfo with the holder.
                if (VQmtDocumentInfo* info = ReadDocumentInfo())
                    ObjectRecordFrame::JoinDocumentInfo(*described, VQmtMadeObject<VQmtDocumentInfo>(info));
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    stream->FieldReadEnd();
    return ok;
}

VQmtDocument* VQmtReaderQmt7Impl::CreateChildDocument(const VString& typeName, const VString& name, bool hasRootNode)
{
    // A file never registers a class: the type name is looked up among the
    // classes the manager knows, and an unknown one falls back to the
    // plain kinds.
    kQmtClassId classId = mManager.FindQmtFileClass(typeName, "");
    if (classId.IsValid() && !classId.Is(VQmtDocument::ClassId)) {
        Warn(eUnknownDocumentEntry, "Unknown document type",
             "Nested documents of a type that is not a document were skipped.", typeName + " " + name);
        return nullptr;
    }
    if (!classId.IsValid()) {
        // A record without a type name falls back silently; only a name the manager does not know
        // is worth a warning.
        if (!typeName.IsEmpty())
            Warn(eUnknownDocumentEntry, "Unknown document type",
                 "Nested documents of an unknown type were read as plain documents or scenes.", typeName + " " + name);
        // Root node ids are registered on scenes only, so a document that names one has to be made
        // as a scene.
        classId = hasRootNode ? VQmtScene::ClassId : VQmtDocument::ClassId;
    }
    VQmtPlug* plug = mManager.CreateClass(classId, name.Buffer());
    VQmtDocument* created = dynamic_cast<VQmtDocument*>(plug);
    // The class may make an object that is not a document. It is destroyed here, and the caller
    // gets null.
    if (created == nullptr && plug != nullptr)
        plug->Destroy();
    return created;
}

void VQmtReaderQmt7Impl::RegisterRootNodeId(VQmtDocument* document, long long id)
{
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    // A plain document, or a scene without a root, registers nothing. Otherwise the id is tied to
    // the root the scene already has, and no new node is made for it.
    if (scene == nullptr || scene->GetRootNode() == nullptr)
        return;
    VQmtNode* root = scene->GetRootNode();
    if (mIdMap.find(id) == mIdMap.end())
        mIdMap.emplace(id, root);
    if (mObjectIds.find(root) == mObjectIds.end())
        mObjectIds.emplace(root, id);
}

void VQmtReaderQmt7Impl::FieldReadDocumentPath(VString& rootName, VString& path, VString& lastName)
{
    VQmt* stream = Stream();
    // All three are emptied first, so when neither form of the path is present the caller gets
    // empty names.
    rootName = path = lastName = VString();
    if (stream->FieldReadBegin("DocumentPath")) {
        const int count = stream->FieldReadGetCount();
        // The names "Root", "A" and "B" give the root name "Root", the path "Root::A::B" and the
        // last name "B". A single name fills all three.
        for (int i = 0; i < count; ++i) {
            const VString name = Qmt7DocumentText(stream->FieldReadC());
            if (i == 0) {
                rootName = name;
                path = name;
            } else {
                path += "::";
                path += name;
            }
            lastName = name;
        }
        stream->FieldReadEnd();
        return;
    }
    // The older form: one nested "Document" record per level.
    int opened = 0;
    // An opened level stays open, so the next search looks inside it. A record without a block is
    // closed at once and changes only the last name: "Root" holding "A" holding such a "B" gives
    // the path "Root::A" and the last name "B".
    while (stream->FieldReadBegin("Document")) {
        const VString name = Qmt7DocumentText(stream->FieldReadC());
        if (!stream->FieldReadBlockBegin()) {
            lastName = name;
            stream->FieldReadEnd();
            continue;
        }
        if (opened == 0) {
            rootName = name;
            path = name;
        } else {
            path += "::";
            path += name;
        }
        lastName = name;
        ++opened;
    }
    // Each level left open above needs its block and its record closed, innermost first, or later
    // reads would start inside the nested records.
    for (; opened > 0; --opened) {
        stream->FieldReadBlockEnd();
        stream->FieldReadEnd();
    }
}

bool VQmtReaderQmt7Impl::IsInternalDocument(const VQmtEventReferencedDocument& event,
                                            const VTypeReadReferences& references) const
{
    // Builds the key with the separator FieldReadDocumentPath uses: parents "Root::A" and name "B"
    // give "Root::A::B", and a document without parents is known by its name alone.
    const VString key = event.mParentNames.IsEmpty() ? event.mName : event.mParentNames + "::" + event.mName;
    return !references.HasExternalReferenceInto(key);
}
