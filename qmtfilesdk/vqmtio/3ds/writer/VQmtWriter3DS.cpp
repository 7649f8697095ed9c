/*
 * Turns a scene into a 3DS file in two stages: the nodes are converted into records of an
 * in-memory toolkit database, and the database is then written to the file that FileCreate opened.
 * Write drives the run: InitWrite reads the switches, names the nodes and fixes the time span,
 * ExportQmtNode puts the records node by node, and CleanupWrite writes, warns, releases and
 * closes. WrittenAs is the common rule for what a node becomes, and it depends on the switches and
 * on mCarriedTargets. Toolkit failures collect in the toolkit's error list, which ToolkitOk turns
 * into the writer's error.
 */
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "base/core/VWorkProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"
#include "base/math/VQmtColor.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/3ds/toolkit/Background3ds.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/KeyInfo3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"
#include "vqmtio/3ds/toolkit/Prim3ds.h"
#include "vqmtio/3ds/toolkit/ToolkitGuard3ds.h"
#include "vqmtio/VQmtPreparedScene.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/3ds/writer/TdsRecordOwner.h"

namespace {
// Equals 1 / 2.54. It is the master scale of a rescaled file unless a reference root brings its
// own scaling.
const double kTdsInchesPerCentimetre = 0.3937007874015748;
// The reduced-name prefix of the node that carries a file's unit scale.
const char kTdsReferenceRootPrefix[] = "Qmt_Roo";

bool TdsIsReferenceRoot(const VQmtNode* node)
{
    // Only the first seven characters are compared, so a longer name such as Qmt_Root matches too.
    // A null name matches nothing.
    const char* name = node->GetName();
    return name != nullptr && std::strncmp(name, kTdsReferenceRootPrefix, sizeof(kTdsReferenceRootPrefix) - 1) == 0;
}

} // namespace

VQmtWriter3DS::VQmtWriter3DS(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriter3DS::~VQmtWriter3DS()
{
    // The toolkit's error list is read after the file is closed.
    ToolkitGuard3ds guard;
    ReleaseAll();
    // Still set here only when no Write has closed the file: CleanupWrite sets it to null after
    // closing. The pushed error makes CloseFile3ds drop the new file.
    if (mFile != nullptr) {
        // A file created and never written keeps whatever was at its path.
        PushErrList3ds(ERR_WRITING_DATABASE);
        CloseFile3ds(mFile);
        // The error pushed above served only this close, and the list is shared by the whole
        // process, so it is emptied before the guard goes.
        ClearErrList3ds();
    }
}

bool VQmtWriter3DS::FileCreate(const char* fileName)
{
    NoteFileBegun();
    // A file left open by an earlier FileCreate is dropped in the same way as in the destructor,
    // so that the new one can take its place in mFile.
    if (mFile != nullptr) {
        PushErrList3ds(ERR_WRITING_DATABASE);
        CloseFile3ds(mFile);
    }
    mFile = nullptr;
    mFileName.clear();
    if (fileName == nullptr || fileName[0] == '\0') {
        mError.SetLastErrorID(eFileNotCreated);
        return false;
    }
    mFile = OpenFile3ds(fileName, "wb");
    if (mFile == nullptr) {
        // The reason the file could not be made, when the toolkit has one.
        if (ErrDetail3ds()[0] != '\0')
            mError.SetLastError(eFileNotCreated, (std::string("File not created: ") + ErrDetail3ds()).c_str());
        else
            mError.SetLastErrorID(eFileNotCreated);
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtWriter3DS::FileClose()
{
    // Closes nothing itself: CleanupWrite closes the file at the end of a write, and the
    // destructor or the next FileCreate closes one that was never written.
    return true;
}

bool VQmtWriter3DS::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtWriter3DS::GetWriteOptions()
{
    VQmtStreamOptions3dsWriter* options = VQmtStreamOptions3dsWriter::Create(&mManager, "");
    if (options != nullptr)
        options->Reset();
    return options;
}

bool VQmtWriter3DS::PreprocessScene(VQmtScene& scene)
{
    // The mesh and material conversions find textures only in the layer
    // elements of the geometries; the caller's scene gets its own back.
    mTextureMove.Move(mManager, scene);
    WarnUncarriedTextures(scene, 2, "3DS");
    return true;
}

bool VQmtWriter3DS::PostprocessScene(VQmtScene&)
{
    mTextureMove.Restore();
    return false;
}

// Decides what a node becomes in the file: an object, a dummy or nothing. HoldsObject,
// FindCarriedTargets and ExportOneNode all ask here, so a change of the rule reaches the emptiness
// check, the targets and the export together. The switches must have been read before the first
// call.
VQmtWriter3DS::EWrittenAs VQmtWriter3DS::WrittenAs(VQmtNode* node) const
{
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    // -1 stands for a node without an attribute, which passes the geometry, light and camera tests
    // and reaches the dummy rules at the end.
    const int type = attribute != nullptr ? attribute->GetAttributeType() : -1;
    if (type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::eNurb || type == VQmtNodeAttribute::ePatch) {
        if (!mMesh)
            return eNotWritten;
        // A polygon mesh without points or polygons becomes a dummy. A NURBS surface or patch
        // counts as an object before it is triangulated; ExportOneNode falls back to a dummy if no
        // mesh comes of it.
        const VQmtMesh* mesh = node->GetMesh();
        if (type == VQmtNodeAttribute::eMesh &&
            (mesh == nullptr || mesh->GetControlPointsCount() <= 0 || mesh->GetPolygonCount() <= 0))
            return eWrittenAsDummy;
        return eWrittenAsObject;
    }
    if (type == VQmtNodeAttribute::eLight) {
        // Only point and spot lights are written. A light of another type, or one with the LIGHT
        // switch off, is left out and gets no dummy either.
        const int lightType = static_cast<VQmtLight*>(attribute)->LightType.Get();
        return mLight && (lightType == VQmtLight::ePoint || lightType == VQmtLight::eSpot) ? eWrittenAsObject
                                                                                          : eNotWritten;
    }
    if (type == VQmtNodeAttribute::eCamera)
        return mCamera ? eWrittenAsObject : eNotWritten;
    // The reference root is left out because ExportOneNode moves its scaling into the master
    // scale. A carried target is left out as a node of its own.
    if (TdsIsReferenceRoot(node) || mCarriedTargets.count(node) != 0)
        return eNotWritten;
    // A node without a parent, which is the scene's root, becomes a dummy only when REFERENCENODE
    // is on.
    return node->GetParent() != nullptr || mReferenceNode ? eWrittenAsDummy : eNotWritten;
}

// True when the node or one below it is written as an object. Dummies do not count, so a scene of
// empty nodes gives false.
bool VQmtWriter3DS::HoldsObject(VQmtNode* node) const
{
    bool holds = false;
    VQmtNodeWalk::DepthFirst(
        node,
        [&](VQmtNode* each) {
            // Once an object is found, the flag short-circuits the test and WrittenAs is not asked
            // again.
            holds = holds || (each != nullptr && WrittenAs(each) == eWrittenAsObject);
            return !holds;
        },
        [](VQmtNode*) {});
    return holds;
}

// Copies at most limit bytes and adds the terminator, so field needs room for limit + 1 bytes.
// With a limit of 10, "LongObjectName" is stored as "LongObject".
void VQmtWriter3DS::SetRecordName(char* field, const std::string& text, size_t limit)
{
    const size_t length = text.size() < limit ? text.size() : limit;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Gives the value a property has at time 0. It starts from zeros, takes the property's own value
// if the property exists, and lets the animation curves replace that value. An absent property
// without curves gives 0, 0, 0, for a scaling too.
VQmtVector4 VQmtWriter3DS::StartValue(VQmtObject* owner, const char* property) const
{
    double value[3] = {0.0, 0.0, 0.0};
    VQmtProperty found = owner != nullptr ? owner->FindProperty(property) : VQmtProperty();
    if (found.IsValid())
        found.Get(value, eQmtDouble3);
    VFCurve* curves[3] = {CurveOf(owner, property, "X"), CurveOf(owner, property, "Y"), CurveOf(owner, property, "Z")};
    // The curves count only as a full set of X, Y and Z. With one of them missing, the property's
    // own value stands for all three components.
    if (curves[0] != nullptr && curves[1] != nullptr && curves[2] != nullptr) {
        for (int i = 0; i < 3; ++i)
            value[i] = curves[i]->CandidateEvaluate(VTime(0));
    }
    return VQmtVector4(value[0], value[1], value[2], 0.0);
}

// Gives the name that NameObjects chose, not the scene's name. A node NameObjects did not reach
// gives an empty string.
std::string VQmtWriter3DS::NameOf(const VQmtNode* node) const
{
    const auto found = mNodeNames.find(node);
    return found != mNodeNames.end() ? found->second : std::string();
}

// Returns true while the toolkit has no stopping error. Otherwise it puts a message made from the
// first error in the list into mError and returns false. With a step and a detail the text reads
// "The 3DS file could not be written: step: error (detail)"; a null step leaves its part out.
bool VQmtWriter3DS::ToolkitOk(const char* step)
{
    if (!FtkStop3ds())
        return true;
    const errentry3ds* errors = ReturnErrorList3ds();
    const bool first = errors != nullptr && errors[0].id != NO_FTK_ERRORS;
    std::string text = "The 3DS file could not be written: ";
    if (first && errors[0].id == ERR_WRITING_FILE && ErrDetail3ds()[0] != '\0') {
        // The system's reason of a failed write (a full disk, say) is the
        // whole reason: the file and what the system said.
        text += ErrDetail3ds();
    } else {
        if (step != nullptr)
            text += std::string(step) + ": ";
        text += first ? ErrCodeToString3ds(errors[0].id) : "toolkit error";
        if (ErrDetail3ds()[0] != '\0')
            text += std::string(" (") + ErrDetail3ds() + ")";
    }
    mError.SetLastError(eUnidentifiedError, text.c_str());
    return false;
}

// Runs the whole write. Each stage starts only if the one before it succeeded, but giving the
// scene back and CleanupWrite happen in either case, so the records are released and the file is
// closed after a failure too.
bool VQmtWriter3DS::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    // The errors of the closing are read after the file is closed.
    ToolkitGuard3ds guard;
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // The scene is the caller's again on every way out, a throw included.
    VQmtPreparedScene prepared(*this, *scene);
    mScene = scene;
    mCopiedTextures.clear();
    mNonFiniteFaces = 0;
    mFirstNonFiniteNode.clear();
    mPendingTextures.clear();
    mMadeTextures.clear();
    // An error left by earlier toolkit work must not stop this write; the
    // file itself was opened after it.
    ClearErrList3ds();
    // Comes before HoldsObject because it sets mRootNode and the switches that WrittenAs reads.
    // The short-circuit below also keeps a null root away from HoldsObject.
    bool written = InitWrite(options);
    // Dummy nodes alone would make a file that reads back as no scene.
    if (written && !HoldsObject(mRootNode)) {
        mError.SetLastError(eFileNotCreated, "File not created: the scene holds no mesh: a 3DS file holds meshes, "
                                             "cameras and point and spot lights, and the scene has none to write");
        written = false;
    }
    if (written) {
        mNodesDone = 0.0;
        // The root itself plus all nodes below it, the total against which ExportOneNode reports
        // its progress.
        mNodesInAll = mRootNode != nullptr ? 1.0 + mRootNode->GetChildCount(true) : 0.0;
        ExportQmtNode(mRootNode);
        written = ToolkitOk("an object could not be put");
    }
    if (written) {
        // Without global light settings, or with the AMBIENT LIGHT switch off, the ambient colour
        // is black.
        const VQmtColor ambient = scene->GetGlobalLightSettings() != nullptr && mAmbient
                                      ? scene->GetGlobalLightSettings()->GetAmbientColor()
                                      : VQmtColor(0.0, 0.0, 0.0, 1.0);
        mMeshSettings->ambientColor.r = static_cast<float>(ambient.mRed);
        mMeshSettings->ambientColor.g = static_cast<float>(ambient.mGreen);
        mMeshSettings->ambientColor.b = static_cast<float>(ambient.mBlue);
        // Must be read after ExportQmtNode, because a reference root met during the export
        // replaces mMasterScale. With RESCALING off the file gets 1, whatever that node held.
        mMeshSettings->masterScale = mRescaling ? static_cast<float>(mMasterScale) : 1.0f;
        mMeshSettings->shadowMapSize = 500;
        mMeshSettings->rayBias = 3.0f;
        mMeshSettings->shadowFilter = 3.0f;
        mMeshSettings->spare = 0;
        PutMeshSet3ds(mDatabase, mMeshSettings);
        written = ToolkitOk("the mesh settings could not be put");
    }
    if (written) {
        TdsRecordOwner<kfsets3ds, ReleaseKfSets3ds> setsBack;
        InitKfSets3ds(setsBack.Handle());
        if (kfsets3ds* sets = setsBack.Get()) {
            // The length is counted in frames of the 30 frame mode, not at mFrameRate: an
            // animation that stops at 2 seconds gives 60.
            const int64_t length = mAnimationStop.GetFrame(true, VTime::eMode30);
            sets->keyInfo.length = static_cast<int32_t>(length);
            PutKfSets3ds(mDatabase, sets);
        }
        written = ToolkitOk("the keyframer settings could not be put");
    }
    // The scene is given back before the file goes in place, so that memory
    // running short while it is given back still fails the write. A file
    // made while memory ran short may lack what could not be held: it never
    // replaces the target. The exporter gives the reason.
    prepared.GiveBack();
    written = written && !RanShortSinceFileBegun();
    // CleanupWrite stands first in the expression so that it also runs when written is already
    // false. The second operand then keeps its result from turning the failure into a success.
    written = CleanupWrite(written) && written;
    // A failed write leaves no copy of its own beside the old file.
    if (!written) {
        for (const std::string& made : mMadeTextures)
            std::remove(made.c_str());
    }
    return written;
}

// Ends a write. With write true, the database goes to the file, the warnings are raised and the
// textures are copied; with write false, only the release and the dropping of the file remain.
// Returns false if one of the writing steps failed.
bool VQmtWriter3DS::CleanupWrite(bool write)
{
    bool done = true;
    if (write) {
        // The result is dropped on purpose, so that the call after the write reports the values
        // met by WriteDatabase3ds and not earlier ones.
        TakeUnwritableFloats3ds();
        WriteDatabase3ds(mFile, mDatabase);
        done = ToolkitOk(nullptr);
        if (mNonFiniteFaces > 0)
            AddWarning((std::to_string(mNonFiniteFaces) +
                        (mNonFiniteFaces == 1 ? " triangle has a corner" : " triangles have corners") +
                        " at a point that is not a number (NaN; the first in the mesh of \"" + mFirstNonFiniteNode +
                        "\"), which no 3DS number holds: " + (mNonFiniteFaces == 1 ? "it is" : "they are") +
                        " left out.")
                           .c_str());
        if (mTexturedRecords > 0) {
            const size_t count = mTexturedMaterials.size();
            AddWarning((std::to_string(count) +
                        (count == 1 ? " material with a texture is" : " materials with textures are") + " written as " +
                        std::to_string(mTexturedRecords) +
                        (mTexturedRecords == 1 ? " 3DS material" : " 3DS materials") +
                        " named after the mesh and the texture, one for each mesh that shows " +
                        (count == 1 ? "it" : "them") + " (a 3DS material holds its texture maps): \"" + mFirstTextured +
                        "\" is written \"" + mFirstTexturedAs + "\".")
                           .c_str());
        }
        const UnwritableFloats3ds unwritable = TakeUnwritableFloats3ds();
        if (unwritable.count > 0) {
            const std::string first = std::isnan(unwritable.first)
                                          ? std::string("NaN")
                                          : std::string(unwritable.first > 0.0f ? "+" : "-") +
                                                "infinity, what a value past 3.4e38 becomes";
            AddWarning((std::to_string(unwritable.count) + (unwritable.count == 1 ? " value is" : " values are") +
                        " beyond the single precision of 3DS numbers (the first is " + first +
                        "): written as the largest single-precision number of its sign, and NaN as 0.")
                           .c_str());
        }
        // The texture copies go in place just before the file: a copy that
        // fails fails the write, and a kill leaves at most whole copies
        // beside the old file.
        done = done && CopyPendingTextures();
    }
    // Runs on success and on failure alike, after the last use of mDatabase.
    ReleaseAll();
    if (mFile != nullptr) {
        if (!write || !done) {
            // The target keeps what it held: the toolkit drops a file
            // written under an error.
            if (!FtkStop3ds())
                PushErrList3ds(ERR_WRITING_DATABASE);
        }
        CloseFile3ds(mFile);
        mFile = nullptr;
        // CloseFile3ds can add errors of its own, so the list is read once more. After a failure
        // it is not read, because the error pushed above would then replace the reason already
        // held in mError.
        if (write && done)
            done = ToolkitOk("the file could not be put in place");
    }
    return done;
}

// Gives back the mesh settings and the database. The pointers end as null, so the destructor can
// call this again after CleanupWrite without releasing anything twice.
void VQmtWriter3DS::ReleaseAll()
{
    if (mMeshSettings != nullptr)
        ReleaseMeshSet3ds(&mMeshSettings);
    mMeshSettings = nullptr;
    if (mDatabase != nullptr)
        ReleaseDatabase3ds(&mDatabase);
    mDatabase = nullptr;
}

void VQmtWriter3DS::ReadSwitches(VQmtStreamOptions* options)
{
    // Each member is passed as its own fallback, so an option that is absent leaves the switch as
    // it was, including a value set by an earlier write.
    mTexture = options->GetBoolOption("TEXTURE", mTexture);
    mMaterial = options->GetBoolOption("MATERIAL", mMaterial);
    mAnimationOption = options->GetBoolOption("ANIMATION", mAnimationOption);
    mMesh = options->GetBoolOption("MESH", mMesh);
    mLight = options->GetBoolOption("LIGHT", mLight);
    mCamera = options->GetBoolOption("CAMERA", mCamera);
    mAmbient = options->GetBoolOption("AMBIENT LIGHT", mAmbient);
    mReferenceNode = options->GetBoolOption("REFERENCENODE", mReferenceNode);
    mRescaling = options->GetBoolOption("RESCALING", mRescaling);
    mUVByPolygon = options->GetBoolOption("TEXUVBYPOLY", mUVByPolygon);
}

// Prepares the state the export relies on. The order matters: the switches come first because
// FindCarriedTargets decides through WrittenAs. On false, mDatabase or mMeshSettings may already
// exist; Write still calls CleanupWrite, which releases them.
bool VQmtWriter3DS::InitWrite(VQmtStreamOptions* options)
{
    mRootNode = mScene->GetRootNode();
    if (mRootNode == nullptr) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: the scene has no root node");
        return false;
    }
    // Options that are null or of another class do not stop the write: the error id is set and the
    // switches keep their present values.
    if (options == nullptr || !options->Is(VQmtStreamOptions3dsWriter::ClassId))
        mError.SetLastErrorID(eStreamOptionsNotSet);
    else
        ReadSwitches(options);
    mMasterScale = mRescaling ? kTdsInchesPerCentimetre : 1.0;

    InitDatabase3ds(&mDatabase);
    if (mDatabase != nullptr)
        CreateNewDatabase3ds(mDatabase, MeshFile3ds);
    InitMeshSet3ds(&mMeshSettings);
    if (!ToolkitOk("the database could not be made"))
        return false;
    // Catches a record that was not made although the toolkit reported no error, since the code
    // after this point uses both pointers without a test.
    if (mDatabase == nullptr || mMeshSettings == nullptr) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: the 3DS database could not be made");
        return false;
    }

    NameObjects(mRootNode);
    FindCarriedTargets(mRootNode);

    // The samples are taken at the export's frame rate: the resampling
    // rate when one is set, else the scene's.
    mFrameRate = 30.0;
    // A resampling rate of zero, below zero or NaN falls through to the scene's rate. A rate that
    // is not above 0 or is over 1000 leaves 30: a resampling rate of 0 with a scene rate of 24
    // samples at 24, while 2000 samples at 30.
    double rate = GetResamplingRate();
    if (!(rate > 0.0) && mScene->GetGlobalTimeSettings() != nullptr)
        rate = mScene->GetGlobalTimeSettings()->GetFrameRate();
    if (rate > 0.0 && rate <= 1000.0 && std::isfinite(rate))
        mFrameRate = rate;

    mAnimation = mAnimationOption;
    mAnimationStart = VTime(0);
    mAnimationStop = VTime(0);
    mRootNode->GetAnimationInterval(mAnimationStart, mAnimationStop);
    // Both ends were set to 0 before the call, so an interval that was not filled in compares
    // equal as well. Such a scene is written without animation but with a nominal span of 100
    // frames, from which Write takes the keyframer length.
    if (mAnimationStart == mAnimationStop) {
        mAnimation = false;
        mAnimationStart = VTime(0);
        mAnimationStop.SetTime(0, 0, 0, 100, 0, VTime::eModeDefault, 0.0);
    }
    // Every track holds one key per frame: a span that would make more keys
    // than a file can sensibly hold stops the write.
    if (mAnimation && mAnimationStop.GetFrame(true, VTime::eMode30) > kMaxKeyFrames) {
        mError.SetLastError(eUnidentifiedError,
                            "Unidentified error: the animation is too long for a 3DS file (more than 1000000 frames)");
        return false;
    }
    return true;
}

// Chooses the file's names for all nodes and materials before a record is made, so that later
// steps look them up by pointer. Whatever an earlier write left in the name and material tables is
// cleared first.
void VQmtWriter3DS::NameObjects(VQmtNode* root)
{
    mNodeNames.clear();
    mMaterialNames.clear();
    mNodeRenaming.Clear();
    mPutMaterials.clear();
    mMaterialRenaming.Clear();
    mMadeMaterialNames.clear();
    mTexturedMaterials.clear();
    mTexturedRecords = 0;
    mFirstTextured.clear();
    mFirstTexturedAs.clear();
    // Names that the 3DS limits change (cut to the length the format
    // holds, a namespace dropped, numbered to stay apart, text beyond
    // ASCII): counted for one warning, which names the first.
    long changed = 0;
    std::string first;
    std::string written;
    // Counts the names that differ from what they were and keeps the first such pair for the
    // warning.
    auto count = [&](const std::string& name, const std::string& renamed) {
        if (renamed == name)
            return;
        if (changed++ == 0) {
            first = name;
            written = renamed;
        }
    };
    // Parents before children, siblings in child order: the same scene
    // always gives the same names.
    std::vector<VQmtNode*> stack{root};
    while (!stack.empty()) {
        VQmtNode* node = stack.back();
        stack.pop_back();
        std::string name = node->GetName() != nullptr ? node->GetName() : "";
        if (name.empty())
            name = "Object";
        // Taken after the default is filled in, so a nameless node that ends up as "Object" is not
        // counted as changed, while one whose default name has to be altered is.
        const std::string given = name;
        // Rename changes the string in place. The limit of 10 is the one SetRecordName uses for
        // node names; materials below get 15.
        mNodeRenaming.Rename(name, 10);
        // The root node is no object of the file.
        if (node != root)
            count(given, name);
        mNodeNames[node] = name;
        for (int m = 0; m < node->GetMaterialCount(); ++m) {
            VQmtSurfaceMaterial* material = node->GetMaterial(m);
            // A material shared by several nodes is named once, at the first node that shows it.
            // Naming it again would give the same material a second name.
            if (material == nullptr || mMaterialNames.count(material) != 0)
                continue;
            std::string text = material->GetName() != nullptr ? material->GetName() : "";
            if (text.empty())
                text = "Material";
            const std::string given = text;
            mMaterialRenaming.Rename(text, 15);
            count(given, text);
            mMaterialNames[material] = text;
        }
        // Pushed from last to first because the stack gives back the latest entry: children A, B,
        // C are pushed as C, B, A, and A is named first.
        for (int i = node->GetChildCount() - 1; i >= 0; --i) {
            if (VQmtNode* child = node->GetChild(i))
                stack.push_back(child);
        }
    }
    WarnChangedNames(changed, first, written, "3DS");
}

// Collects the target nodes that need no dummy of their own because a written camera or spotlight
// aims at them.
void VQmtWriter3DS::FindCarriedTargets(VQmtNode* root)
{
    // Must be empty before the walk, because WrittenAs reads the set and would treat targets of an
    // earlier write as left out.
    mCarriedTargets.clear();
    std::vector<VQmtNode*> stack{root};
    while (!stack.empty()) {
        VQmtNode* node = stack.back();
        stack.pop_back();
        for (int i = 0; i < node->GetChildCount(); ++i) {
            if (VQmtNode* child = node->GetChild(i))
                stack.push_back(child);
        }
        VQmtNode* target = node->GetTarget();
        VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        // A target is dropped only for the sake of a camera or light that is itself written. With
        // the CAMERA switch off, for example, a camera's target stays a dummy.
        if (target == nullptr || attribute == nullptr || WrittenAs(node) != eWrittenAsObject)
            continue;
        const int type = attribute->GetAttributeType();
        // Point lights have no direction, so a target set on one keeps its dummy.
        const bool aims = type == VQmtNodeAttribute::eCamera ||
                          (type == VQmtNodeAttribute::eLight &&
                           static_cast<VQmtLight*>(attribute)->LightType.Get() == VQmtLight::eSpot);
        // A target with children, or one that is itself an object of the
        // file, keeps its own record: the children need it as a parent.
        if (aims && target->GetChildCount() == 0 && WrittenAs(target) == eWrittenAsDummy)
            mCarriedTargets.insert(target);
    }
}

void VQmtWriter3DS::ExportQmtNode(VQmtNode* root)
{
    // Without recursion: a hierarchy may be as deep as the file it came
    // from. Parents first, each node's children in their order.
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* node) {
        // After a toolkit error the remaining nodes are passed over, and ToolkitOk in Write
        // reports the failure once the walk is done.
        if (node != nullptr && !FtkStop3ds())
            ExportOneNode(node);
    });
}

// Writes one node: the object's own record first, then its motion record. A node that is to be a
// dummy, or whose geometry gave no mesh, gets only a motion record. The record owners give each
// record back at the end of its scope, after it was put.
void VQmtWriter3DS::ExportOneNode(VQmtNode* node)
{
    VWorkProgress::Report(++mNodesDone, mNodesInAll);
    const VQmtVector4 t = StartValue(node, "Lcl Translation");
    const VQmtVector4 r = StartValue(node, "Lcl Rotation");
    const VQmtVector4 s = StartValue(node, "Lcl Scaling");
    const std::string name = NameOf(node);

    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    const int type = attribute != nullptr ? attribute->GetAttributeType() : -1;
    // Only the first answer: the mesh branch below may still set this to true when the geometry
    // could not be exported.
    bool dummy = WrittenAs(node) == eWrittenAsDummy;
    if (type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::eNurb || type == VQmtNodeAttribute::ePatch) {
        if (mMesh) {
            bool put = false;
            if (type == VQmtNodeAttribute::eMesh) {
                put = ExportMesh(node, static_cast<VQmtMesh*>(attribute), t, r, s, mTexture);
            } else {
                // A surface is written through a triangle mesh of the
                // writer's own, without texture maps; the scene keeps it.
                VQmtGeometryConverter converter(&mManager);
                VQmtMesh* mesh = type == VQmtNodeAttribute::eNurb
                                     ? converter.TriangulateNurb(static_cast<VQmtNurb*>(attribute))
                                     : converter.TriangulatePatch(static_cast<VQmtPatch*>(attribute));
                if (mesh != nullptr) {
                    put = ExportMesh(node, mesh, t, r, s, false);
                    // The triangulated mesh was made for this node alone, so it is destroyed
                    // whether or not ExportMesh succeeded.
                    mesh->Destroy();
                }
            }
            if (put) {
                const TdsRecordOwner<kfmesh3ds, ReleaseObjectMotion3ds> motion(ConvMeshNodeTBto3DS(node, name));
                if (motion.Get() != nullptr)
                    PutObjectMotion3ds(mDatabase, motion.Get());
                PutPartMotions(node);
            } else {
                // A node whose geometry gave no mesh still holds its place
                // in the hierarchy.
                dummy = true;
            }
        }
    } else if (type == VQmtNodeAttribute::eLight) {
        VQmtLight* light = static_cast<VQmtLight*>(attribute);
        const int lightType = light->LightType.Get();
        if (mLight && lightType == VQmtLight::ePoint) {
            const TdsRecordOwner<light3ds, ReleaseLight3ds> record(ConvOmnilightTBto3DS(light, t, name));
            if (record.Get() != nullptr)
                PutOmnilight3ds(mDatabase, record.Get());
            const TdsRecordOwner<kfomni3ds, ReleaseOmnilightMotion3ds> motion(ConvOmnilightNodeTBto3DS(node));
            if (motion.Get() != nullptr)
                PutOmnilightMotion3ds(mDatabase, motion.Get());
        } else if (mLight && lightType == VQmtLight::eSpot) {
            const TdsRecordOwner<light3ds, ReleaseLight3ds> record(ConvSpotlightTBto3DS(light, t, name));
            if (record.Get() != nullptr)
                PutSpotlight3ds(mDatabase, record.Get());
            const TdsRecordOwner<kfspot3ds, ReleaseSpotlightMotion3ds> motion(ConvSpotlightNodeTBto3DS(node));
            if (motion.Get() != nullptr)
                PutSpotlightMotion3ds(mDatabase, motion.Get());
        }
    } else if (type == VQmtNodeAttribute::eCamera) {
        if (mCamera) {
            const TdsRecordOwner<camera3ds, ReleaseCamera3ds> record(ConvCameraTBto3DS(static_cast<VQmtCamera*>(attribute), t, name));
            if (record.Get() != nullptr)
                PutCamera3ds(mDatabase, record.Get());
            const TdsRecordOwner<kfcamera3ds, ReleaseCameraMotion3ds> motion(ConvCameraNodeTBto3DS(node));
            if (motion.Get() != nullptr)
                PutCameraMotion3ds(mDatabase, motion.Get());
        }
    }
    const bool other = type != VQmtNodeAttribute::eMesh && type != VQmtNodeAttribute::eNurb &&
                       type != VQmtNodeAttribute::ePatch && type != VQmtNodeAttribute::eLight &&
                       type != VQmtNodeAttribute::eCamera;
    if (other && TdsIsReferenceRoot(node)) {
        // The node that carries the scene's unit scale: the file's master
        // scale holds it in its place.
        VQmtVector4 scaling;
        node->GetDefaultS(scaling);
        // Only the first scaling component is used, so the scaling is taken as uniform. A scaling
        // of 2.54 gives 2.54 * 0.3937 = 1, meaning one file unit is one inch.
        mMasterScale = kTdsInchesPerCentimetre * scaling[0];
    }
    if (dummy) {
        const TdsRecordOwner<kfmesh3ds, ReleaseObjectMotion3ds> motion(ConvMeshNodeTBto3DS(node, name));
        if (motion.Get() != nullptr) {
            // Replaces the name that ConvMeshNodeTBto3DS was given: all dummies share DummyName3ds
            // as their object name, and the node's own name goes into the instance field, which
            // tells them apart.
            SetRecordName(motion->name, DummyName3ds, 10);
            SetRecordName(motion->instance, name, 10);
            // A dummy has no geometry to measure, so it gets a box of side 1 centred on its
            // origin.
            motion->boundMin = point3ds{-0.5f, -0.5f, -0.5f};
            motion->boundMax = point3ds{0.5f, 0.5f, 0.5f};
            PutObjectMotion3ds(mDatabase, motion.Get());
        }
    }
}

// Returns a filled record that the caller must give back, or null if the toolkit made none. The
// spotlight conversion uses it too, for the fields both kinds of light share.
light3ds* VQmtWriter3DS::ConvOmnilightTBto3DS(VQmtLight* light, const VQmtVector4& t, const std::string& name)
{
    TdsRecordOwner<light3ds, ReleaseLight3ds> made;
    InitLight3ds(made.Handle());
    light3ds* record = made.Get();
    if (record == nullptr)
        return nullptr;
    SetRecordName(record->name, name, 10);
    double position[3];
    ConvTTBto3DS(position, t);
    record->position = point3ds{float(position[0]), float(position[1]), float(position[2])};
    const VQmtVector4 color = StartValue(light, "Color");
    record->color = fcolor3ds{float(color[0]), float(color[1]), float(color[2])};
    // The scene holds intensity in percent and the file a factor: 100 becomes 1.0 and 50 becomes
    // 0.5.
    record->multiplier = static_cast<float>(light->Intensity.Get() / 100.0);
    return made.Release();
}

// Converts the light as a point light first and copies name, position, colour and multiplier from
// that record, so both kinds of light follow the same rules. The temporary record is given back on
// return.
light3ds* VQmtWriter3DS::ConvSpotlightTBto3DS(VQmtLight* light, const VQmtVector4& t, const std::string& name)
{
    const TdsRecordOwner<light3ds, ReleaseLight3ds> omni(ConvOmnilightTBto3DS(light, t, name));
    if (omni.Get() == nullptr)
        return nullptr;
    TdsRecordOwner<light3ds, ReleaseLight3ds> made;
    InitSpotlight3ds(made.Handle());
    light3ds* record = made.Get();
    if (record == nullptr || record->spot == nullptr)
        return nullptr;
    std::memcpy(record->name, omni->name, sizeof(record->name));
    record->position = omni->position;
    record->color = omni->color;
    record->multiplier = omni->multiplier;
    // The fall-off keeps the value from InitSpotlight3ds unless the cone is wider: with a fall-off
    // of 45, a cone of 60 makes both 60, and a cone of 30 leaves it at 45.
    record->spot->hotspot = static_cast<float>(light->ConeAngle.Get());
    // The hot spot lies inside the fall-off cone.
    if (record->spot->falloff < record->spot->hotspot)
        record->spot->falloff = record->spot->hotspot;
    return made.Release();
}

// Besides returning the camera record, which the caller must give back, this puts the camera's
// background colour straight into mDatabase.
camera3ds* VQmtWriter3DS::ConvCameraTBto3DS(VQmtCamera* camera, const VQmtVector4& t, const std::string& name)
{
    TdsRecordOwner<camera3ds, ReleaseCamera3ds> made;
    InitCamera3ds(made.Handle());
    camera3ds* record = made.Get();
    if (record == nullptr)
        return nullptr;
    SetRecordName(record->name, name, 10);
    double position[3];
    ConvTTBto3DS(position, t);
    record->position = point3ds{float(position[0]), float(position[1]), float(position[2])};

    TdsRecordOwner<background3ds, ReleaseBackground3ds> background;
    InitBackground3ds(background.Handle());
    // Without a background record the colour is skipped and the camera is still returned.
    if (background.Get() != nullptr) {
        const VQmtVector4 color = StartValue(camera, "BackgroundColor");
        background->solidColor = fcolor3ds{float(color[0]), float(color[1]), float(color[2])};
        PutBackground3ds(mDatabase, background.Get());
    }
    return made.Release();
}

// Turns a position from Y up to Z up, a quarter turn about X: (1, 2, 3) becomes (1, -3, 2). The
// minus sign keeps the handedness; without it the scene would be mirrored.
void VQmtWriter3DS::ConvTTBto3DS(double out[3], const VQmtVector4& translation)
{
    out[0] = translation[0];
    out[1] = -translation[2];
    out[2] = translation[1];
}

// Swaps Y and Z as for positions but without the sign, since a scaling factor has no direction
// along its axis: (1, 2, 3) becomes (1, 3, 2).
void VQmtWriter3DS::ConvSTBto3DS(double out[3], const VQmtVector4& scaling)
{
    out[0] = scaling[0];
    out[1] = scaling[2];
    out[2] = scaling[1];
}

// Builds the rotation that turns about X first, then Y, then Z. Each row is the image of one axis,
// so vectors multiply from the left: 90 degrees about Z makes the first row (0, 1, 0), X turned
// onto Y.
void VQmtWriter3DS::EulerMatrix(const double degrees[3], double m[3][3])
{
    const double a = degrees[0] * kRadiansPerDegree;
    const double b = degrees[1] * kRadiansPerDegree;
    const double c = degrees[2] * kRadiansPerDegree;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    m[0][0] = cb * cc;
    m[0][1] = cb * sc;
    m[0][2] = -sb;
    m[1][0] = sa * sb * cc - ca * sc;
    m[1][1] = ca * cc + sa * sb * sc;
    m[1][2] = sa * cb;
    m[2][0] = ca * sb * cc + sa * sc;
    m[2][1] = ca * sb * sc - sa * cc;
    m[2][2] = ca * cb;
}

// Converts a rotation matrix laid out as EulerMatrix builds it into a quaternion ordered x, y, z,
// w. The matrix must be a pure rotation, as scaling would upset the diagonal sums used here.
void VQmtWriter3DS::MatrixQuaternion(const double m[3][3], double q[4])
{
    const double epsilon = 1e-10;
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
    // This is w squared. For 90 degrees about Z the diagonal sums to 1, so w2 is 0.5, w is 0.7071
    // and z is (1 + 1) * 0.25 / 0.7071 = 0.7071.
    const double w2 = (m[0][0] + m[1][1] + m[2][2] + 1.0) * 0.25;
    if (w2 > epsilon) {
        w = std::sqrt(w2);
        const double h = 0.25 / w;
        x = (m[1][2] - m[2][1]) * h;
        y = (m[2][0] - m[0][2]) * h;
        z = (m[0][1] - m[1][0]) * h;
    } else {
        // With w near zero the rotation is a half turn, and dividing by w would blow up. The
        // components are then found from the diagonal, starting with x: a half turn about X has
        // the diagonal (1, -1, -1), so x2 is 1.
        const double x2 = (m[1][1] + m[2][2]) * -0.5;
        if (x2 > epsilon) {
            x = std::sqrt(x2);
            const double h = 0.5 / x;
            y = m[0][1] * h;
            z = m[0][2] * h;
        } else {
            const double y2 = (1.0 - m[2][2]) * 0.5;
            if (y2 > epsilon) {
                y = std::sqrt(y2);
                z = m[1][2] * (0.5 / y);
            } else {
                // With w, x and y all near zero, only the half turn about Z is left.
                z = 1.0;
            }
        }
    }
    q[0] = x;
    q[1] = y;
    q[2] = z;
    q[3] = w;
}

// Converts X, Y, Z Euler angles in degrees to the angles of the Z up file, going through a matrix
// and a quaternion because the turns cannot be swapped one by one. A lone 90 about X stays (90, 0,
// 0), 90 about Y becomes (0, 0, 90) and 90 about Z becomes (0, -90, 0).
void VQmtWriter3DS::ConvRTBto3DS(double out[3], const VQmtVector4& rotation)
{
    const double degrees[3] = {rotation[0], rotation[1], rotation[2]};
    double m[3][3];
    EulerMatrix(degrees, m);
    double q[4];
    MatrixQuaternion(m, q);
    const double X = q[0], Y = q[1], Z = -q[2], W = q[3];
    const double n = X * X + Y * Y + Z * Z + W * W;
    // Dividing by the squared length makes up for a quaternion that is not quite of unit length; a
    // zero one gives 0 instead of a division by zero.
    const double s = n != 0.0 ? 2.0 / n : 0.0;
    // The sine of the middle angle with its sign reversed. Near 1 or -1 the outer two angles turn
    // about the same axis and cannot be told apart, so the whole turn goes into out[0] and out[2]
    // is 0. The limit of 0.999999 is reached about 0.08 degrees before the pole.
    const double p = s * (X * Y - Z * W);
    if (p >= 0.999999) {
        out[0] = std::atan2(s * (X * W - Y * Z), -s * (X * Y + Z * W)) * kDegreesPerRadian;
        out[1] = -90.0;
        out[2] = 0.0;
    } else if (p <= -0.999999) {
        out[0] = std::atan2(s * (X * Z - W * Y), 1.0 - s * (X * X + Y * Y)) * kDegreesPerRadian;
        out[1] = 90.0;
        out[2] = 0.0;
    } else {
        out[0] = std::atan2(s * (X * W + Y * Z), 1.0 - s * (X * X + Z * Z)) * kDegreesPerRadian;
        // The branches above have taken the values near and beyond 1 and -1, so asin stays within
        // its domain here even after rounding.
        out[1] = -std::asin(p) * kDegreesPerRadian;
        out[2] = std::atan2(s * (X * Z + W * Y), 1.0 - s * (Y * Y + Z * Z)) * kDegreesPerRadian;
    }
}
