/*
 * Turns a Collada document, from an open file or from memory, into the contents of a scene. Read
 * checks the file and ReadMemory takes a buffer; both hand ReadDocument a small parse function,
 * and the work after parsing is shared. One VColladaModel, filled by the parser, feeds the scene
 * builder and then the animation builder, and a failed stage keeps the later ones from running.
 * Messages pass through Report, while the first error becomes the reason set in mError. The frame
 * rate, the take's span and the names are settled last, in that order, once the build has
 * succeeded.
 */
#include "vqmtio/collada/VQmtReaderCollada.h"

#include <climits>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/Utf8Text.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/time/VTimeSpan.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/collada/VColladaAnimationBuilder.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaKeyRate.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaSceneBuilder.h"

namespace {
const char kUnableToParse[] = "Unable to parse xml/dae file";
const char kTakeName[] = "Take 001";
// The user notification's entry for problems of reads and writes.
const int kReadWriteEntry = 6;

// Whether a name holds a byte that no name keeps: a control character, or
// a byte beyond ASCII that is no part of a UTF-8 character.
bool HoldsUnkeptBytes(const std::string& name)
{
    // A valid sequence is stepped over whole, so its bytes are not tested one by one. Where
    // UTF8_Sequence gives 0 the loop moves on by a single byte, which lets it find the next good
    // character and guarantees that it ends.
    for (size_t at = 0; at < name.size();) {
        uint32_t codePoint = 0;
        const size_t sequence = UTF8_Sequence(name.data() + at, name.size() - at, codePoint);
        if (sequence > 0) {
            at += sequence;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(name[at++]);
        if (c < 0x20 || c >= 0x7f)
            return true;
    }
    return false;
}

// The name with each byte that no name keeps written as \xNN, for a message.
std::string Printable(const std::string& name)
{
    std::string out;
    for (size_t at = 0; at < name.size();) {
        uint32_t codePoint = 0;
        const size_t sequence = UTF8_Sequence(name.data() + at, name.size() - at, codePoint);
        if (sequence > 0) {
            out.append(name, at, sequence);
            at += sequence;
            continue;
        }
        // The byte has to be unsigned before it is split: where plain char is signed, 0xE9 would
        // be negative and index before the start of kHex. As 233 it gives kHex[14] and kHex[9],
        // written \xE9.
        const unsigned char c = static_cast<unsigned char>(name[at++]);
        if (c < 0x20 || c >= 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Walks the tree depth first, a parent before its children, with two dashes for each level: the
// root has none and its grandchildren four. The node must not be null; WriteTrace checks the root
// before the first call.
void TraceNode(FILE* file, VQmtNode* node, int depth)
{
    for (int i = 0; i < depth; ++i)
        std::fputs("--", file);
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    // A node without an attribute is listed with empty parentheses.
    std::fprintf(file, "%s  (%s)\n", node->GetName(),
                 attribute != nullptr ? static_cast<const char*>(attribute->GetTypeName()) : "");
    for (int i = 0; i < node->GetChildCount(); ++i)
        TraceNode(file, node->GetChild(i), depth + 1);
}
} // namespace

VQmtReaderCollada::VQmtReaderCollada(VQmtSdkManager& manager) : VQmtTextFileReader(manager) {}

// Needs an open file: without one it sets eFileNotOpened and returns null, which Read in turn
// refuses as missing options. The argument has no effect.
VQmtStreamOptions* VQmtReaderCollada::GetReadOptions(bool)
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptions* options = VQmtStreamOptionsColladaReader::Create(&mManager, "");
    if (options != nullptr) {
        VTime start;
        options->GetOption("START").Set(&start, eQmtTime);
    }
    return options;
}

// Works in two passes, since the first line of a kind already states how many there are: the
// warnings are counted, then the lines are written in the order they came. Errors are never
// merged. The counts last for one call, so the same kind of warning from the parser and from a
// builder makes two lines.
void VQmtReaderCollada::Report(const std::vector<VColladaMessage>& messages)
{
    // Warnings of one kind (or of one text) make one line: the first, with
    // the count of them when there are more.
    auto kindOf = [](const VColladaMessage& message) -> const std::string& {
        // Both choices are members of the message, so the reference returned stays valid as long
        // as the message does, and no string is copied.
        return message.mKind.empty() ? message.mText : message.mKind;
    };
    std::unordered_map<std::string, size_t> counts;
    for (const VColladaMessage& message : messages) {
        if (!message.mError)
            ++counts[kindOf(message)];
    }
    VQmtUserNotification* notification = mManager.GetUserNotification();
    for (const VColladaMessage& message : messages) {
        // Links to other documents are printed as the file wrote them.
        std::string text = (message.mError ? "ERROR: " : "Warning: ") + VColladaDocumentSet::Readable(message.mText);
        if (!message.mError) {
            const auto found = counts.find(kindOf(message));
            // The entry is erased when its first warning is written, so a missing entry means the
            // kind has had its line. Of three warnings of one kind, the first finds 3 and is
            // written with that count; the other two find nothing and are skipped.
            if (found == counts.end())
                continue;
            const size_t count = found->second;
            counts.erase(found);
            if (count > 1) {
                // A closing newline is taken off and put back after the count, so that the count
                // stands on the warning's own line.
                const bool newline = !text.empty() && text.back() == '\n';
                if (newline)
                    text.pop_back();
                text += message.mKind.empty() ? " (" + std::to_string(count) + " times)"
                                              : " (the first of " + std::to_string(count) + " such warnings)";
                if (newline)
                    text += '\n';
            }
        }
        if (notification != nullptr)
            notification->AddDetail(kReadWriteEntry, VString(text.c_str()));
        mMessage += text.c_str();
        // The message text gets exactly one line end added where the text has none; the
        // notification above gets the text as it is.
        if (text.empty() || text.back() != '\n')
            mMessage += "\n";
    }
}

bool VQmtReaderCollada::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    VQmtScene* scene = SceneToRead(document);
    if (scene == nullptr)
        return false;
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // The file is parsed as it is read, from its start: one that changes
    // meanwhile is refused, never mapped (a mapping of a file that shrinks
    // kills the process).
    std::fflush(mFile);
    // From here the file is read through its descriptor, past the buffer of mFile, which is why
    // the position is set with lseek rather than by a stdio call.
    const int descriptor = fileno(mFile);
    struct stat status;
    // The order matters: status holds values only once fstat has succeeded. Pipes, devices and
    // folders are refused, as their st_size is not the length of a text to parse.
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        lseek(descriptor, 0, SEEK_SET) != 0) {
        mError.SetLastError(eFileCorrupted, "The file could not be read.");
        return false;
    }
    // A size of exactly INT_MAX, 2147483647 bytes, still passes; one byte more is refused. The
    // size is known not to be negative here, so the cast cannot turn it into a huge number.
    if (static_cast<unsigned long long>(status.st_size) > static_cast<unsigned long long>(INT_MAX)) {
        const std::string text = std::string(kUnableToParse) + ": the file is larger than 2 GB.\n";
        mMessage += text.c_str();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    // Relative texture names are taken from the file's own folder, in full so
    // that they stay right whatever the current folder is later.
    const VString folder = ExtractDirectory(VFullPath(mFilePath.c_str()));
    // Set only while ReadDocument runs, which gives it to the document set. It is cleared
    // afterwards so that a later ReadMemory on the same reader does not follow links from this
    // file's folder.
    mLinkPath = mFilePath;
    const bool read = ReadDocument(
        *scene,
        [this, descriptor](VColladaParser& parser, VColladaDocumentSet& documents) {
            return parser.ParseFile(descriptor, documents, &mOpenStamp);
        },
        static_cast<const char*>(folder), options->GetBoolOption("TRACE", false));
    mLinkPath.clear();
    return read;
}

// Uses neither mFile nor any stream options. The parse function can ignore the document set
// because ReadDocument has already given it to the parser.
bool VQmtReaderCollada::ReadMemory(VQmtScene& scene, const char* data, size_t size, const std::string& folder,
                                   bool trace)
{
    return ReadDocument(
        scene, [data, size](VColladaParser& parser, VColladaDocumentSet&) { return parser.Parse(data, size); }, folder,
        trace);
}

// Shared by Read and ReadMemory. The parse function is called once, after the parser has been
// given its model and documents, and its result decides whether anything is built. On failure the
// error is set and reported here, so callers just pass the result on.
bool VQmtReaderCollada::ReadDocument(VQmtScene& scene, const Parse& parse, const std::string& folder, bool trace)
{
    // SetCurrentTake is given a writable copy; sizeof counts the closing zero, so the copy is a
    // complete C string.
    char take[sizeof(kTakeName)];
    std::copy(kTakeName, kTakeName + sizeof(kTakeName), take);
    scene.SetCurrentTake(take);
    VColladaModel model;
    bool read = false;
    // The first error of the read is the reason the file is refused.
    std::string reason;
    // Used after each stage, failed or not, so that warnings are shown even for a refused file.
    // The reason is filled once: an error of the parser wins over a later one of a builder.
    auto report = [this, &reason](const std::vector<VColladaMessage>& messages) {
        for (const VColladaMessage& message : messages) {
            if (message.mError && reason.empty())
                reason = VColladaDocumentSet::Readable(message.mText);
        }
        Report(messages);
    };
    {
        // The document set and the parser live only in this block; what the later stages need of
        // the document is in the model, which outlives it.
        VColladaDocumentSet documents(mLinkPath);
        VColladaParser parser(model);
        parser.SetDocuments(&documents, documents.GetMainPath(), 0);
        read = parse(parser, documents);
        report(parser.GetMessages());
        // Recorded whether or not the parse succeeded.
        for (const std::string& opened : documents.GetOpenedPaths())
            RecordOpenedFile(opened);
    }
    bool hasKeys = false;
    VColladaKeyRate::EResult keyRate = VColladaKeyRate::eNoKeys;
    double rate = 0.0;
    double spacing = 0.0; // the keys' own spacing when the scene keeps a finer rate
    VTime start, stop;
    if (read) {
        VColladaSceneBuilder builder(scene, model, folder);
        read = builder.Build();
        report(builder.GetMessages());
        if (read) {
            VColladaAnimationBuilder animation(scene, builder.GetBuiltScene());
            // The first animation that fails ends the loop and fails the whole read; the stacks
            // are baked only once every animation has been built.
            for (const auto& element : model.mAnimations) {
                if (!animation.Build(*element)) {
                    read = false;
                    break;
                }
            }
            if (read)
                animation.BakeStacks();
            report(animation.GetMessages());
            VColladaKeyRate& keys = animation.GetKeyRate();
            keyRate = keys.Find();
            rate = keys.GetRate();
            // Keys set by hand a second or so apart are no frames: the
            // scene keeps its rate when they lie on its frames.
            const double own = VTime::GetFrameRate(VTime::eModeDefault);
            // For example, keys one second apart give a rate of 1. If that is below kMinFrameRate
            // and the keys lie on the frames of a default rate of 30, spacing becomes 1 and rate
            // becomes 30. Otherwise spacing stays 0, which later selects the other message.
            if (keyRate == VColladaKeyRate::eEven && rate < VColladaKeyRate::kMinFrameRate && keys.LiesOn(own)) {
                spacing = rate;
                rate = own;
            }
            // Copied out here because the animation builder ends with this block, while the span
            // is needed for the timeline and the take below.
            hasKeys = animation.HasKeys();
            start = animation.GetStart();
            stop = animation.GetStop();
        }
    }
    if (!read) {
        // Trailing line ends and spaces are cut so that the reason closes the sentence; with no
        // reason the general text stands alone.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        const std::string text = std::string(kUnableToParse) + (reason.empty() ? "" : ": " + reason);
        mError.SetLastError(eFileCorrupted, text.c_str());
        Report({VColladaMessage{true, text}});
        return false;
    }
    // A rate the document names for the scene it shows.
    double named = 0.0;
    // The first instanced scene with a positive rate wins. An id that matches no visual scene is
    // passed over, and a rate of 0 counts as none.
    for (const std::string& id : model.mSceneInstances) {
        const int index = model.FindVisualScene(id);
        if (index >= 0 && model.mVisualScenes[static_cast<size_t>(index)]->mFrameRate > 0.0) {
            named = model.mVisualScenes[static_cast<size_t>(index)]->mFrameRate;
            break;
        }
    }
    const VTimeSpan span = hasKeys ? VTimeSpan(start, stop) : VTimeSpan();
    if (VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings()) {
        // The mode comes first, so it decides the rate when neither the document nor the keys give
        // one. A rate the document names goes before one found from the keys.
        time->SetTimeMode(VTime::eModeDefault);
        time->SetTimelineDefautTimeSpan(span);
        // The file holds key times and no rate: the scene runs at the rate
        // they are spaced at, and a read that finds none says which rate
        // the scene is given.
        if (named > 0.0)
            time->SetFrameRate(named);
        else if (keyRate == VColladaKeyRate::eEven)
            time->SetFrameRate(rate);
        // Read back from the settings, so that the messages state the rate the scene has, not the
        // one asked for.
        const std::string taken = VColladaKeyRate::RateText(time->GetFrameRate());
        // The cases follow the same precedence as the choice above. The one with spacing must come
        // before the plain even case, as keyRate is eEven in both. A scene without keys or a named
        // rate gets no message.
        if (named > 0.0)
            Report({VColladaMessage{false, "The document names its frame rate: the scene runs at " + taken +
                                               " frames a second."}});
        else if (keyRate == VColladaKeyRate::eEven && spacing > 0.0)
            Report({VColladaMessage{false, "The animation's key times are evenly spaced at " +
                                               VColladaKeyRate::RateText(spacing) +
                                               " a second, too far apart for frames, and lie on the frames of " +
                                               taken + " frames a second: the scene runs at that rate."}});
        else if (keyRate == VColladaKeyRate::eEven)
            Report({VColladaMessage{false, "The animation's key times are evenly spaced at " + taken +
                                               " frames a second: the scene runs at that rate."}});
        else if (keyRate == VColladaKeyRate::eOneTime)
            Report({VColladaMessage{false, "The animation's keys all lie at one time, which gives no frame rate: "
                                           "the scene is given " + taken + " frames a second."}});
        else if (keyRate == VColladaKeyRate::eUneven)
            Report({VColladaMessage{false, "The animation's key times are not evenly spaced, which gives no frame "
                                           "rate: the scene is given " + taken +
                                               " frames a second and the keys keep their times."}});
    }
    // With no keys both spans are the default VTimeSpan, the same one the timeline was given.
    VQmtTakeInfo info;
    info.mName = scene.GetCurrentTakeName();
    info.mLocalTimeSpan = span;
    info.mReferenceTimeSpan = span;
    scene.SetTakeInfo(info);
    // Written before the renaming below, so the trace lists the names as the builders left them.
    if (trace)
        WriteTrace(scene);
    // Names keep their UTF-8 characters; a byte that is none, or a control
    // character, is replaced, and the names so changed make one warning.
    VQmtSceneRenamer renamer(&scene);
    renamer.SetTextRule(VQmtRenamingStrategy::eKeepUtf8);
    long changed = 0;
    VQmtObject* first = nullptr;
    std::string firstName;
    // Relies on being called while the object still has its old name: the unkept bytes are looked
    // for in it, and the first such name is copied. The object's pointer is kept so that its new
    // name can be read after RenameFor. Both the text rule and this observer have to be set before
    // that call.
    renamer.SetRenameObserver([&](VQmtObject& object) {
        const std::string name = object.GetName() != nullptr ? object.GetName() : "";
        if (!HoldsUnkeptBytes(name))
            return;
        ++changed;
        if (first == nullptr) {
            first = &object;
            firstName = name;
        }
    });
    renamer.RenameFor(VQmtSceneRenamer::eFromCollada);
    if (first != nullptr) {
        const std::string now = first->GetName() != nullptr ? first->GetName() : "";
        // The count is of objects, not of different names. The old name goes through Printable,
        // since its raw bytes could not be shown in a message.
        Report({VColladaMessage{false, std::to_string(changed) + (changed == 1 ? " name holds" : " names hold") +
                                           " bytes that are no UTF-8 characters or are control characters and " +
                                           (changed == 1 ? "was" : "were") + " changed: \"" + Printable(firstName) +
                                           "\" is read \"" + now + "\"."}});
    }
    return true;
}

// A trace that cannot be opened is skipped without a message and does not fail the read. An
// earlier trace is overwritten, and a scene without a root node leaves just the heading.
void VQmtReaderCollada::WriteTrace(VQmtScene& scene)
{
    const std::string path = std::string(static_cast<const char*>(kGetTempPath())) + "collada_trace.txt";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    std::fputs("Final\n", file);
    if (scene.GetRootNode() != nullptr)
        TraceNode(file, scene.GetRootNode(), 0);
    std::fputs("\n", file);
    std::fclose(file);
}
