/*
 * Defines the plug-in's warning categories and delivers what was gathered under them to the user.
 * Create makes the notification and hands it to the SDK manager, and AccumulatorInit registers the
 * category table. The SendToExtraDevices overloads each reduce their input to one list of entries
 * and pass it to ShowInDialog. That method prints the list as host warnings in a batch run and
 * fills the report dialog if one is open. OpenExtraDevices must therefore have run before a report
 * window can appear, and CloseExtraDevices ends the dialog's life.
 */
#include "ui/VQmtHoxaWarning.h"

#include "base/core/VLibEnvironment.h"
#include "object/VQmtSdkManager.h"
#include "ui/QmtHoxaWarningDialog.h"

#include "api/HGlobal.h"
#include "api/HString.h"

#include <new>
#include <string>

namespace {

// One row of the category table. The texts are string literals, so the pointers stay valid for the
// whole run; AccumulatorInit makes a VString from each when it registers the row.
struct Category
{
    // The number the category is registered under. It does not follow the row order: 32 comes
    // right after 26, and 45 after 57. A row can be moved to change the display order without
    // touching its number.
    int mId;
    // Decides the prefix of the title in the report window: kError rows start with "Error: " and
    // kWarning rows with "Warning: ".
    AccumulatorEntry::AEClass mClass;
    // Shown in the report window and put before each line of the batch output. It does not
    // identify a row, as several share one: 13 and 14 are both "Constraint Import Error".
    // HoldsFailureReason does compare titles, so those of 8 and 10 must stay different from the
    // others, or the batch output would lose further categories.
    const char* mTitle;
    // Explains the category in the report window; the batch output prints only titles and details.
    // Real line feeds and tabs are removed before display, so "supported by \n\tHoxa" in row 9
    // reads "supported by Hoxa". Words on both sides of such a break need a space in the text
    // itself, or they run together.
    const char* mText;
};

// Short names that keep the table rows readable.
constexpr AccumulatorEntry::AEClass kError = AccumulatorEntry::eError;
constexpr AccumulatorEntry::AEClass kWarning = AccumulatorEntry::eWarning;

// In display order. "\\n" in a text is a line break of the report window.
const Category kCategories[] = {
    {8, kError, "File Input/Output Error", "The following error(s) occured while attempting to access the QMT file:"},
    {9, kWarning, "Unsupported Rotation Limit",
     "The following object(s) use a rotation limit mode that is not supported by \n\tHoxa "
     "(UseLimitsForRotationSpaceOnly). The rotation limits for the following \n\tnode(s) will be ignored : "},
    {10, kError, "Import Failed!", "The file could not be imported for the following reason : "},
    {11, kError, "Blendshape Animation Import Failed!",
     "You must have at least one keyframe on each blend shape slider to import \n\tblend shape animation."},
    {12, kWarning, "Constraint Import Warning", " "},
    {13, kWarning, "Constraint Import Error", "The following constraint(s) could not be imported : "},
    {14, kWarning, "Constraint Import Error",
     "Verify that constrained object(s) and their target(s), \n\tdo not conflict with existing constraints in the "
     "current Hoxa scene.\\nThe following constraint(s) will not be imported : "},
    {15, kError, "Malformed Mesh",
     "The mesh has polygons which use the same vertex twice. This may cause Hoxa to \n\tcrash."},
    {16, kError, "Malformed Mesh",
     "The following mesh could not be created correctly because it seams that the number \n\tof polygons in the "
     "file does not match the number of polygons in hoxa possibly because \n\tsome polygons are defined with only "
     "2 vertices. Affected elements:\t"},
    {17, kWarning, "Materials Assigned by Control Points",
     "Hoxa does not support materials assigned by Control Points (vertices). Instead, \n\tassign materials by "
     "object, or face, and assign colors by vertex. The following objects' \n\tmaterial assignments will be "
     "different : "},
    {18, kError, "Unexpected Skin Hierarchy", "The plug-in encountered the following unexpected skin hierarchy : "},
    {19, kError, "Skin by Object Hierarchy", "The following skinnable object(s) is/are used as skin deformer(s):"},
    {20, kError, "Missing Skin Cluster", "The plug-in could not locate the following skin cluster elements: "},
    {21, kError, "Skin Defined with Non-Joint Objects",
     "In Hoxa, skins are deformed only by Joint objects. The plug-in has detected \n\tnon-Joint objects deforming "
     "the skin in the imported file. They will be \n\tignored, creating unexpected results in Hoxa. \n\t(If the "
     "nodes are Locators (Nulls), use the 'Convert incoming deforming Nulls \n\tto Joints' Import option so they "
     "are converted to Joints before being \n\tassigned to skin.) The following non-Joint objects will be "
     "ignored : "},
    {22, kWarning, "Keyframes found in the rotation channel.",
     "Keyframing rotation in a PreRotation node can create undefined behavior."},
    {23, kWarning, "KeyFrames found in the Animation Channel.",
     "Keyframing rotation in a PreRotation node can create undefined behavior."},
    {24, kWarning, "Rotation Animation Modified because of JointOrient and Limits",
     "The plug\x96in has detected nodes with JointOrient (PreRotation) values, which \n\tHoxa does not support. The "
     "effect of the JointOrient values will be applied \n\tto the rotation animation through resampling. All the "
     "rotation limits for \n\tthe following node(s) will be ignored: "},
    {25, kWarning, "Rotation Animation Modified due to Unsupported Rotation Mode and Limits",
     "The plug-in has detected Nodes that use the Spheric rotation mode which Hoxa \n\tdoes not support. The "
     "rotation animation will be converted to Euler curves \n\tthrough resampling and all rotation limits will be "
     "ignored. This affects the following nodes:\n\t"},
    {26, kWarning, "Non-uniform Scale Error",
     "The following Nodes have Non-uniform scaling values that should be propagated to \n\tchild nodes following "
     "the rotation values (RrSs mode). This is not supported by \n\tHoxa. The following nodes will produce "
     "unexpected results: "},
    {32, kWarning, "Unable to import some light(s)", "The plug-in does not support the following light types:\n"},
    {33, kError, "File Export Failed!", "The following errors have occurred : "},
    {74, kWarning, "Not kept by the file format",
     "The writer of the file format could not keep the following, or kept it changed:\n"},
    {80, kWarning, "Nodes without a usable name",
     "The following node(s) had no name that Hoxa can take (an empty one among them) and were named by their "
     "kind and a number: "},
    {81, kWarning, "Nodes not imported",
     "The following node(s) of the file were not brought into the scene (left out by the import options, or "
     "of a kind the plug-in does not build): "},
    {82, kWarning, "Animation not imported",
     "The following animation of the file has no place in the scene and was left out: "},
    {83, kWarning, "Names changed",
     "Names in Hoxa hold ASCII letters, digits and \"_\" only: each other character of the following name(s) "
     "of the file became \"_\": "},
    {84, kWarning, "Frame rate not kept",
     "Hoxa has no time unit of the file's frame rate and plays the scene at its own, at which an export "
     "samples it: "},
    {85, kWarning, "Values changed by limits",
     "The limits of the following joint(s) hold values of the file's animation outside them: in the scene those "
     "values stand at the limits, not as the file gives them: "},
    {86, kWarning, "Frames not kept",
     "The export samples the scene at other frames than those of the motion it holds: "},
    {34, kWarning, "Skin Definition", "The plug-in has found the following skin definition problems : "},
    {35, kWarning, "Duplicated Object Names",
     "The plug-in has detected two or more objects with the same name. This may cause \n\terratic behavior on "
     "merge-back."},
    {36, kWarning, "Wrap Deformer Detected",
     "The plug-in does not support Wrap deformers. The following object(s) will be \n\texported without deforming "
     "influences : "},
    {37, kWarning, "PolygonSmoothFacet and skinCluster operators detected.",
     "This plug-in does not support this combination of operators. The 'divisions' attribute will be reset to 0 "
     "on export. Affected nodes:"},
    {38, kError, "Unsupported Operation on Mesh Vertices",
     "The plug-in has detected mesh nodes with unsupported operators that \n\taffect the vertex count. The "
     "following nodes will not be processed: "},
    {39, kWarning, "Malformed Mesh",
     "The following vertices have identical 3D coordinates.\n\tThis may cause import problems : "},
    {40, kWarning, "Malformed Mesh",
     "The plug-in has detected mesh nodes containing polygons with overlapping vertices.\n\tThe following objects "
     "have been automatically cleaned up: "},
    {41, kWarning, "Skin definition",
     "Unable to export the original bind poses of the following nodes because their \n\tskin was defined at "
     "different positions (i.e. different Bind Pose)."},
    {42, kWarning, "Multiple Target Weights", "The plug-in will use only the first target. "},
    {43, kWarning, "No Morph Target Found", "The Morph Target object's controlling slider may not have been deleted."},
    {44, kError, "Mismatched Morph Target Geometry", "The Morph targets will be ignored. "},
    {46, kError, "Unsupported operation on mesh faces",
     "The plug-in has detected mesh nodes that contain holes that cannot be triangulated. \nThe following nodes "
     "will not be processed : "},
    {56, kWarning, "Skin Definition",
     "The imported scene has no initial binding position (Bind Pose) for the skin. \n\tThe plug-in will compute "
     "one automatically. However, running the 'Go To Bind Pose' command \n\tmay create unexpected results. "},
    {57, kWarning, "Multiple Hierarchy in Namespaces",
     "The following namespace is used by more than one node hierarchy. This may not \n\tbe supported in some 3D "
     "software packages, including Poselathe version 7.0 \n\tand earlier : "},
    {45, kWarning, "Namespace Used in Material/Texture",
     "The following material or texture have a name defined in a namespace. Some software packages may \n\tnot "
     "support this, including Poselathe version \n\t7.0 and earlier : "},
    {58, kWarning, "Animation curve tangent type changed to User",
     "The plug-in has changed some FCurves tangents type to User to ensure interoperability.  This mode change "
     "will not affect the FCurve's values\n"},
    {59, kWarning, "Animation curve tangent type changed to Auto",
     "The plug-in has changed some FCurves tangents type to Auto to ensure interoperability.  This mode change "
     "will not affect the FCurve's values\n"},
    {60, kWarning, "Animation curve was dropped",
     "The plug-in does not support Global tangent types. The following FCurves were dropped:\n"},
    {61, kWarning, "Unable to export some light(s)", "The plug-in does not support the following light types:\n"},
    {62, kWarning, "Unsupported texture blend mode",
     "The plug-in does not support the following texture blend types: Over, In, Out, Subtract, Difference, "
     "Lighten, Darken, Saturate, Desaturate  and Illuminate.  \nThe texture will be exported with the None blend "
     "type. The following node(s) are affected: \n"},
    {47, kWarning, "Unable to export some material(s)", "The plug-in does not support the following material types:\n"},
    {29, kWarning, "Unable to import some material(s)", "The plug-in does not support the following material types:\n"},
    {30, kWarning, "Unsupported Onmi lights feature(s)",
     "The following Omni light(s) are linked to a target object. \n\tThe link is ignored."},
    {31, kWarning, "Unsupported Camera Focal Length",
     "Camera focal length is not within Hoxa's accepted focal length range and will be adjusted accordingly. The "
     "following cameras will be affected: "},
    {63, kWarning, "Complex animation baked", " - \n"},
    {73, kWarning, "Driven keys not exported",
     "The following attribute(s) are driven by the values of other attributes (driven keys), which QMT files "
     "cannot carry. Activate the Bake complex animation option to export their animation over time. Affected "
     "attribute(s):\n"},
    {64, kWarning, "Constraints export failed",
     "The scene contains constraints. Activate the Export constraints or Bake complex animation options before "
     "exporting.\n"},
    {65, kWarning, "Unsupported constraints export failed",
     "The scene contains constraints that are not supported by the QMT file format. Activate the Bake complex "
     "animation option before exporting.\n"},
    {66, kWarning, "Constraints export failed",
     "The scene contains constraints that must be baked. Activate the Bake complex animation option before "
     "exporting.\n"},
    {67, kWarning, "Character definition export failed",
     "The scene contains characters. Activate the Export character definition or Bake complex animation options "
     "before exporting.\n"},
    {27, kWarning, "Visibility import",
     "Hoxa treats object visibility set to 1 as visible and 0 as invisible. Any value other than 0 is treated as "
     "visible. Affected object(s):\n"},
    {68, kWarning, "Non-keyable attribute", "Cannot transfer data. Affected object(s):\n"},
    {71, kWarning, "Geometry conversion",
     "When 'Split per-vertex Normals' is activated, some vertices on exported geometries are \n\tduplicated so "
     "that the correct number of normals are defined. If you want to keep the original \n\tnumber of vertices "
     "with the geometry, disable this option. \n\tNote: Hard edges and smoothing groups are also lost. \n\t"},
    {28, kWarning, "Constraint merge is not supported",
     "The merge of constraints is not supported yet. Affected object(s):\n"},
    {72, kWarning, "Geometry conversion",
     "The conversion of NURBS surfaces to meshes is not compatible with the Vertex \n\tcache export. No Vertex "
     "cache is exported for the following object(s):\n"},
    {69, kError, "Vertex Cache deformers Import", "Unable to find the Vertex Cache file(s).\n\t"},
    {48, kWarning, "NURBS curves will not be exported",
     "NURBS curves are not supported when you export to file versions earlier than 2006.08. The following nodes "
     "will be exported as nulls: \n\t"},
    {49, kWarning, "Trim NURBS will not be exported",
     "Trim NURBS are not supported when you export to file versions earlier than 2006.08. The following nodes "
     "will be exported as nulls: \n\t"},
    {70, kWarning, "Vertex Cache deformers",
     "Vertex Cache deformers cannot be exported to older versions of QMT files.\n\tThe Vertex Cache data for the "
     "following object(s) will not be exported: "},
    {50, kWarning, "Geometry conversion",
     "Cannot export subdivision surfaces.\n\tThe following object(s) will not be exported: "},
    {51, kWarning, "Geometry conversion",
     "Skipping instanced geometry.\n\tThe following instance(s) will not be exported: "},
    {52, kWarning, "Geometry conversion",
     "Converted instaced geometries to copies.\n\tThe following instances(s) will be converted: "},
    {53, kWarning, "Animation conversion",
     "Converting unsupported animation curve pre/post infinity type (cycle with offset) to cycle type.\n\t The "
     "following curve(s) will be converted: "},
    {54, kWarning, "Unsupported transform with multiply shape children",
     "This scene contains at least one transform node with multiple shape nodes. The plug-in will export only one "
     "of the shape nodes.\\nThe name(s) of transform node(s): "},
    {55, kWarning, "Unsupported node type: transformGeometry",
     "The plug-in cannot export TransformGeometry nodes. This might create unitended effects. \\nWork Around: "
     "\\n\\t1. Selected the deformed shape(s), \\n\\t2. select Edit > Delete by Type > Non-Deformer History "
     "menu. \\nThe following deformed shapeds are affected: "},
};

} // namespace

// The log file name is kept here as well as passed to the base, because ShowInDialog and
// PrintForBatch build the log's path from it.
VQmtHoxaWarning::VQmtHoxaWarning(VQmtSdkManager* manager, const VString& logFileName, const VString& header)
    : VQmtUserNotification(manager, logFileName, header), mLogFileName(logFileName)
{
}

// Covers a notification that goes away while its dialog is still there. After CloseExtraDevices
// the pointer is null and the delete does nothing.
VQmtHoxaWarning::~VQmtHoxaWarning()
{
    delete mDialog;
}

// Answers the manager's notification, making one only if it has none. A second call therefore
// returns the existing object, and its log file name and header arguments are not used. A null
// manager gives null. The caller does not receive an object of its own to delete: a new one is
// handed to the manager.
VQmtUserNotification* VQmtHoxaWarning::Create(VQmtSdkManager* manager, const VString& logFileName,
                                              const VString& header)
{
    if (manager == nullptr)
        return nullptr;
    if (VQmtUserNotification* existing = manager->GetUserNotification())
        return existing;
    VQmtHoxaWarning* notification = new VQmtHoxaWarning(manager, logFileName, header);
    try {
        notification->InitAccumulator();
    } catch (const std::bad_alloc&) {
        // Not yet the manager's: a failed start gives it back here.
        delete notification;
        // Rethrown after the clean-up, so the caller learns of the memory shortage and the manager
        // is left without a notification.
        throw;
    }
    // Done last, so that the manager gets the notification only after InitAccumulator has
    // returned.
    manager->SetUserNotification(notification);
    return notification;
}

// Adds nothing to the base's work; the dialog is released by CloseExtraDevices or by the
// destructor.
void VQmtHoxaWarning::Destroy(VQmtSdkManager* manager)
{
    VQmtUserNotification::Destroy(manager);
}

bool VQmtHoxaWarning::OutputFormatted()
{
    return Output(eAccumulatorEntry, -1, false);
}

// Gives the directory alone, through the reference parameter. The file name is not part of it; the
// places that show the full path append mLogFileName themselves.
void VQmtHoxaWarning::GetLogFilePath(VString& directory)
{
    directory = VLib_GetMasterDirectory();
}

// Registers the rows from top to bottom, so the table's order is the order in which the categories
// are added. A new category needs only a new row, with a number no other row uses.
void VQmtHoxaWarning::AccumulatorInit()
{
    for (const Category& category : kCategories)
        AddEntry(category.mId, VString(category.mTitle), VString(category.mText), category.mClass);
}

// Keeps a dialog that is already open, so repeated calls neither leak one nor lose its contents.
void VQmtHoxaWarning::OpenExtraDevices()
{
    if (mDialog == nullptr)
        mDialog = new QmtHoxaWarningDialog();
}

namespace {

// The categories that hold why a transfer failed: the command that ran it
// reports that reason as its error, so the batch output does not repeat it
// as a warning (the log keeps it).
bool HoldsFailureReason(const AccumulatorEntry& entry)
{
    // The entry is matched through its title: the table supplies the titles of rows 8 and 10, and
    // an entry with either name counts. Because the titles are read from the table, rewording one
    // there needs no change here. Renumbering those rows does, as the two numbers are written out
    // in the test.
    for (const Category& category : kCategories) {
        if ((category.mId == 8 || category.mId == 10) && entry.GetName() == VString(category.mTitle))
            return true;
    }
    return false;
}

} // namespace

void VQmtHoxaWarning::PrintForBatch(const VArrayTemplate<const AccumulatorEntry*>& entries) const
{
    // Each line of a detail is one warning; an entry with many lines names
    // the first ones and sends the reader to the log for the rest.
    const std::string logPath = std::string(VLib_GetMasterDirectory()) + mLogFileName.Buffer();
    for (int i = 0; i < entries.GetCount(); ++i) {
        const AccumulatorEntry* entry = entries[i];
        // Null entries are possible, since a null record is passed on as a null entry. The null
        // test must come first because the other two use the entry.
        if (entry == nullptr || entry->IsMuted() || HoldsFailureReason(*entry))
            continue;
        const std::string title = entry->GetName().Buffer();
        // Both counters belong to the entry, not to a single detail, so the limit covers all its
        // details together. An entry with many one-line details is shortened just like one with a
        // single long detail.
        int printed = 0;
        int left = 0;
        for (int d = 0; d < entry->GetDetailsCount(); ++d) {
            const VString* detail = entry->GetDetail(d);
            const std::string text = detail != nullptr && detail->Buffer() != nullptr ? detail->Buffer() : "";
            size_t start = 0;
            // Cuts the detail at its line feeds and trims each piece. The text "a\n\n b" gives the
            // ranges 0 to 1, 2 to 2 and 3 to 5: the first prints "a", the second is blank and is
            // skipped, the third prints "b". Then start becomes 6, which is past the size of 5,
            // and the loop ends. An empty text makes one pass that prints nothing.
            while (start <= text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                size_t first = text.find_first_not_of(" \t\r", start);
                // Searches backwards from the last character of the line. If the text starts with
                // a line feed, end is 0 and end - 1 would wrap round to the largest size_t, so 0
                // is used instead.
                size_t last = text.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
                // The forward search does not stop at the end of the line. For a blank line it
                // lands on the line feed itself or finds nothing, and first < end rejects both
                // cases. Blank lines are thus neither printed nor counted as left over.
                if (first != std::string::npos && first < end && last != std::string::npos && last >= first) {
                    if (printed < kBatchLinesPerEntry) {
                        HGlobal::displayWarning(HString((title + ": " + text.substr(first, last - first + 1)).c_str()));
                        ++printed;
                    } else
                        ++left;
                }
                start = end + 1;
            }
        }
        // With three lines beyond kBatchLinesPerEntry, the entry ends with "<title>: 3 more in the
        // log file" and the path. An entry within the limit gets no such line.
        if (left > 0)
            HGlobal::displayWarning(
                HString((title + ": " + std::to_string(left) + " more in the log file \"" + logPath + "\".").c_str()));
    }
}

void VQmtHoxaWarning::ShowInDialog(const VArrayTemplate<const AccumulatorEntry*>& entries)
{
    // A batch run has no report window: what it would show goes to the
    // host's warnings, which reach the terminal also in a quiet run.
    if (HGlobal::hostState() == HGlobal::kBatch)
        PrintForBatch(entries);
    // Tested after the batch output, so a batch run still prints its warnings when no dialog has
    // been opened.
    if (mDialog == nullptr)
        return;
    // The dialog is reused between calls, so the entries of the previous report are dropped first;
    // otherwise they would be listed again with the new ones.
    mDialog->Reset();
    mDialog->SetLogFilePath(VString(VLib_GetMasterDirectory()) + mLogFileName);
    for (int i = 0; i < entries.GetCount(); ++i) {
        // Add refuses an entry that is already listed. Records that name the entries A, B and A
        // therefore give two rows, A and B.
        if (entries[i] != nullptr && !entries[i]->IsMuted())
            mDialog->Add(entries[i]);
    }
    // With mHideWindow set the dialog is filled but not shown, so its list and log path are still
    // up to date.
    if (!mHideWindow)
        mDialog->Pop();
}

bool VQmtHoxaWarning::SendToExtraDevices(bool, VArrayTemplate<AccumulatorEntry*>& entries)
{
    // Copied one by one because an array of AccumulatorEntry* and an array of const
    // AccumulatorEntry* are unrelated template types. Only pointers are copied; the entries stay
    // where they are.
    VArrayTemplate<const AccumulatorEntry*> shown;
    for (int i = 0; i < entries.GetCount(); ++i)
        shown.Add(entries[i]);
    ShowInDialog(shown);
    return true;
}

bool VQmtHoxaWarning::SendToExtraDevices(bool, VArrayTemplate<AESequence*>& records)
{
    // Takes the entry out of each record. A null record becomes a null entry, which ShowInDialog
    // and PrintForBatch both skip, so the positions need no special care here.
    VArrayTemplate<const AccumulatorEntry*> shown;
    for (int i = 0; i < records.GetCount(); ++i)
        shown.Add(records[i] != nullptr ? records[i]->mEntry : nullptr);
    ShowInDialog(shown);
    return true;
}

// A single entry is wrapped in a list of one, so it passes the same muting and batch rules as a
// full report. It also replaces whatever the dialog listed before.
bool VQmtHoxaWarning::SendToExtraDevices(bool, const AccumulatorEntry* entry, int)
{
    VArrayTemplate<const AccumulatorEntry*> shown;
    shown.Add(entry);
    ShowInDialog(shown);
    return true;
}

// The pointer is cleared so that the destructor does not delete the dialog again, and so that
// OpenExtraDevices can make a new one.
void VQmtHoxaWarning::CloseExtraDevices()
{
    delete mDialog;
    mDialog = nullptr;
}
