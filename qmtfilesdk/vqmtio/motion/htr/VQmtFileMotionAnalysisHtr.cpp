/*
 * Reads a motion text file with a header, a segment hierarchy, base positions and one block of
 * frames per segment, builds nodes and keyed curves from it, and prints the same sections line by
 * line. ReadMain comes first and stops on the first frame section, where ReadFrames goes on.
 * CreateNodes then links the segments and gives each its node, KeyFrames writes the stored frames
 * to the curves, and FilterCurves compares the curves with those frames before it frees them. The
 * segment list owns the segments; the lookups by name and by node hold plain pointers into it.
 */
#include "vqmtio/motion/htr/VQmtFileMotionAnalysisHtr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "base/files/VConfigFile.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

namespace {

const char* const kType = "HTR";
const char* const kDelimiters = " \t\r\n";
const char* const kComments = "#";

// Values of mSection, which tells ReadMain how to take a line without a section keyword. The none
// value stands before [Header] and again once the last announced name is read; lines met in it are
// passed over.
const int kSectionNone = -1;
const int kSectionHeader = 0;
const int kSectionHierarchy = 1;
const int kSectionBasePosition = 2;
// Set once the last segment has its base position. The line after that belongs to the frames, so
// ReadMain returns there without consuming it.
const int kSectionDone = 100;

// The rotation order code of each entry of the rotation-order table: twice
// the rotation order of the name read backwards.
const int kRotationOrderCodes[] = {0, 8, 4, 6, 2, 10};
// Indexed like mCalibrationUnitsT (mm, cm, in), so the two must keep the same order. The factors
// bring lengths to centimetres: 10 in becomes 25.4.
const double kCalibrationFactors[] = {0.1, 1.0, 2.54};
// Indexed like mRotationUnitsT: degrees stay as they are, and radians are multiplied by 180/pi, so
// that angles are in degrees from there on.
const double kRotationFactors[] = {1.0, 57.29577951308232};

// The axis index (0 X, 1 Y, 2 Z) of a letter of a rotation order name.
int AxisOf(char letter)
{
    return letter == 'X' ? 0 : letter == 'Y' ? 1 : 2;
}

// One axis gets the angle and the other two stay 0, so the order in which SetR combines its axes
// has no effect. RotationFromAngles relies on this to build any order from three such factors.
VQmtXMatrix AxisRotation(int axis, double degrees)
{
    VQmtVector4 angles(0.0, 0.0, 0.0, 0.0);
    angles[axis] = degrees;
    VQmtXMatrix rotation;
    rotation.SetR(angles);
    return rotation;
}

} // namespace

// An entry's place in the table is the number Handle returns and the switch in ReadMain tests, so
// entries cannot be reordered or inserted without changing the cases. ReadOptions also counts on
// [Header] being 0 and on the other sections being greater.
VToken VQmtFileMotionAnalysisHtr::mMainT[] = {
    {"[Header]", 0}, {"[SegmentNames&Hierarchy]", 0}, {"[BasePosition]", 0}, {"[EndOfFile]", 0}, {"", 0}};
// The places are the case numbers of ReadHeader: FileType is case 0, ScaleFactor case 11. A new
// keyword belongs just before the empty end entry, with a case of its own.
VToken VQmtFileMotionAnalysisHtr::mHeaderT[] = {{"FileType", 0},
                                                {"DataType", 0},
                                                {"FileVersion", 0},
                                                {"NumSegments", 0},
                                                {"NumFrames", 0},
                                                {"DataFrameRate", 0},
                                                {"EulerRotationOrder", 0},
                                                {"CalibrationUnits", 0},
                                                {"RotationUnits", 0},
                                                {"GlobalAxisofGravity", 0},
                                                {"BoneLengthAxis", 0},
                                                {"ScaleFactor", 0},
                                                {"", 0}};
VToken VQmtFileMotionAnalysisHtr::mFileTypeT[] = {{"htr", 0}, {"", 0}};
// HTRS has index 0, the value ReadFrames insists on before it reads a frame. A further entry here
// would be accepted by the header and refused there.
VToken VQmtFileMotionAnalysisHtr::mDataTypeT[] = {{"HTRS", 0}, {"", 0}};
// The place is kept in mRotationOrder and also picks from kRotationOrderCodes, so both lists need
// the same order and length. The letters themselves are used too: RotationFromAngles and
// FilterCurves take the axes from them.
VToken VQmtFileMotionAnalysisHtr::mRotationOrderT[] = {{"ZYX", 0}, {"YXZ", 0}, {"XZY", 0}, {"ZXY", 0},
                                                       {"YZX", 0}, {"XYZ", 0}, {"", 0}};
VToken VQmtFileMotionAnalysisHtr::mCalibrationUnitsT[] = {{"mm", 0}, {"cm", 0}, {"in", 0}, {"", 0}};
VToken VQmtFileMotionAnalysisHtr::mRotationUnitsT[] = {{"Degrees", 0}, {"Radians", 0}, {"", 0}};
// Serves both the gravity axis and the bone length axis. The index doubles as the vector
// component, which SetLimitsEnd uses to place the end node.
VToken VQmtFileMotionAnalysisHtr::mAxisT[] = {{"X", 0}, {"Y", 0}, {"Z", 0}, {"", 0}};

VQmtFileMotionAnalysisHtr::VQmtFileMotionAnalysisHtr(bool messages)
    : VTextFile(kType, kDelimiters, kComments, true, messages)
{
    SetStringDel(kDelimiters);
    VConfigFile configuration("@Application.txt", nullptr);
    const char* value = configuration.Get("MotionImportHTR", "MinimizeRotationOffset", "No");
    // Compared without regard to case, so "yes" and "YES" turn it on too; a null value or any
    // other word leaves it off. FilterCurves reads the flag to know which values and which axes
    // the curves have to match.
    mMinimizeRotationOffset = value != nullptr && strcasecmp(value, "Yes") == 0;
}

// A file written but not closed is discarded by the base: only Close puts
// a written file in place.
VQmtFileMotionAnalysisHtr::~VQmtFileMotionAnalysisHtr() = default;

// Sends the reason and then each further message, up to the null that ends the list, to Error, but
// hands just the reason to FailRead. As FailRead keeps the first reason of a read, a later failure
// does not hide the cause. The result is false, so a caller can fail with a single return.
bool VQmtFileMotionAnalysisHtr::Fail(const char* reason, const char* const* more)
{
    Error("%s", reason);
    if (more != nullptr) {
        for (const char* const* message = more; *message != nullptr; ++message)
            Error("%s", *message);
    }
    return FailRead(reason);
}

// Used after the units are applied, so it catches an infinity or NaN from the file as well as a
// product that overflows: 1e308 in inches times 2.54 is past the largest double and becomes
// infinite.
bool VQmtFileMotionAnalysisHtr::FinitePosition(const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// Takes degrees in the order of the file's columns, where the first column turns about the last
// letter of the name. For "ZYX" angles[0] is X, angles[1] Y and angles[2] Z, giving Rz * Ry * Rx.
VQmtXMatrix VQmtFileMotionAnalysisHtr::RotationFromAngles(const double angles[3], int order)
{
    // An index outside the six names falls back to the first, ZYX, so the table is not read out of
    // bounds.
    if (order < 0 || order > 5)
        order = 0;
    const char* name = mRotationOrderT[order].mText;
    // "ABC": R = R_A(third) · R_B(second) · R_C(first), the first applied
    // first.
    return AxisRotation(AxisOf(name[0]), angles[2]) * AxisRotation(AxisOf(name[1]), angles[1]) *
           AxisRotation(AxisOf(name[2]), angles[0]);
}

// ---- Header ------------------------------------------------------------------------------------

bool VQmtFileMotionAnalysisHtr::StartsAsHtr()
{
    if (!FirstLine())
        return Fail("not an HTR file: the file is empty");
    // Check tests for the keyword and does not use it up: the loops of ReadOptions and ReadMain
    // must meet [Header] themselves to enter the header section.
    if (!IsText() || Check(mMainT) != 0)
        return Fail("not an HTR file: the first line is not [Header]");
    return true;
}

// False means the read has failed; true means just that this line is finished, even when part of
// it was not understood. ReadOptions passes options to publish the frame count and rate, while
// ReadMain passes null and fills the members alone.
bool VQmtFileMotionAnalysisHtr::ReadHeader(VQmtStreamOptionsMotionReader* options)
{
    // A line may hold several keywords with their values; anything else
    // ends it.
    while (!AtLineEnd()) {
        const int keyword = Handle(mHeaderT);
        int index = -1;
        switch (keyword) {
        case 0:
            if ((index = Handle(mFileTypeT)) < 0)
                return Fail("Unknown file type");
            mFileType = index;
            break;
        case 1:
            if ((index = Handle(mDataTypeT)) < 0)
                return Fail("Unknown data type");
            mDataType = index;
            break;
        case 2:
            // A missing version is no error. The read position stays on the word that is no
            // number, and unless that word is a keyword, the next turn takes the default case and
            // leaves the rest of the line.
            if (!GetInteger(mFileVersion))
                Warning("Can't read version");
            break;
        case 3:
        {
            int count = 0;
            // Zero passes here. ReadMain refuses it later, when [BasePosition] comes up with no
            // segments to place.
            if (!GetInteger(count) || count < 0)
                return Fail("Can't read segment count");
            // Checked before the count is kept, so that the limit is named to the user with the
            // number that broke it.
            if (count > kMaxSegments) {
                char text[160];
                std::snprintf(text, sizeof(text), "NumSegments %d is more segments than the %d a file may hold here",
                              count, kMaxSegments);
                return Fail(text);
            }
            mNumSegments = count;
            break;
        }
        case 4:
        {
            int count = 0;
            if (!GetInteger(count) || count < 0)
                return Fail("Can't read frame count");
            mNumFrames = count;
            if (options != nullptr)
                VMotionOptions::SetInt(*options, "FRAME COUNT", count);
            break;
        }
        case 5:
        {
            // Kept as given: a rate of 29.97 stays 29.97.
            double rate = 0.0;
            if (!GetDouble(rate) || !VTime::IsFrameRate(rate))
                return Fail("Can't read data frame rate");
            mDataFrameRate = rate;
            if (options != nullptr)
                options->SetTimeMode(VTime::eModeDefault, rate);
            break;
        }
        case 6:
            if ((index = Handle(mRotationOrderT)) < 0)
                return Fail("Unknown euler rotation order");
            // The index and the code describe the same order and are set together; changing one
            // alone would make them disagree.
            mRotationOrder = index;
            mRotationOrderCode = kRotationOrderCodes[index];
            break;
        case 7:
            if ((index = Handle(mCalibrationUnitsT)) < 0) {
                // Unknown units keep the factor already in force and drop the rest of the line,
                // whereas unknown rotation units fail the read.
                Warning("Unknown calibration units");
                return true;
            }
            mCalibrationUnits = index;
            mCalibrationFactor = kCalibrationFactors[index];
            break;
        case 8:
            if ((index = Handle(mRotationUnitsT)) < 0)
                return Fail("Unknown rotation units");
            mRotationUnits = index;
            mRotationFactor = kRotationFactors[index];
            break;
        case 9:
            if ((index = Handle(mAxisT)) < 0) {
                Warning("Unknown axis of gravity");
                return true;
            }
            mGravityAxis = index;
            break;
        case 10:
            if ((index = Handle(mAxisT)) < 0)
                return Fail("Unknown bone length axis");
            mBoneLengthAxis = index;
            break;
        case 11:
        {
            // "inf" is a number here (every length becomes 0); zero and
            // "nan" would make every length no number.
            double scale = 0.0;
            // The comparison of scale with itself is false for NaN alone. A negative factor passes
            // and mirrors the lengths; MatchesFrame takes the absolute value for its tolerance.
            if (!GetDouble(scale) || !(scale != 0.0 && scale == scale))
                return Fail("Can't read scale factor");
            mScaleFactor = scale;
            break;
        }
        default:
            // An unknown word ends the line without an error, so keywords after it on the same
            // line are not seen.
            return true;
        }
    }
    return true;
}

// Reads no further than the first section keyword after the header, and succeeds only when it gets
// there: a file that ends inside its header fails. The segments are left alone, and ReadMain later
// goes through the header again from the first line.
bool VQmtFileMotionAnalysisHtr::ReadOptions(VQmtStreamOptionsMotionReader* options)
{
    ClearReadError();
    mSection = kSectionNone;
    bool read = false;
    if (StartsAsHtr()) {
        for (;;) {
            const int section = Handle(mMainT);
            if (section == 0) {
                mSection = kSectionHeader;
            } else if (section > 0) {
                read = mSection == kSectionHeader || Fail("Header not found");
                break;
            } else if (mSection == kSectionHeader && !ReadHeader(options)) {
                break;
            }
            if (!NextLine()) {
                Fail("Unexpected end of file");
                break;
            }
        }
    }
    // Set whether the header could be read or not, so the option is there after a failure too.
    if (options != nullptr)
        VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", true);
    return read;
}

// ---- Hierarchy and base positions --------------------------------------------------------------

bool VQmtFileMotionAnalysisHtr::ReadSegments()
{
    // Holds whatever NumSegments said, so the list cannot pass the limit.
    if (static_cast<int>(mSegments.size()) >= kMaxSegments)
        return Fail("Too many segments");
    // Room for one character over the limit and the terminator. A name that is too long then
    // arrives with a length above the limit and is refused below, instead of being cut to a
    // shorter name that might belong to another segment.
    char name[VQmtHtrSegment::kMaxNameLength + 2];
    char parent[VQmtHtrSegment::kMaxNameLength + 2];
    static const char* const kAfterName[] = {"Unexpected end of file", nullptr};
    static const char* const kAfterParent[] = {nullptr};
    if (!GetString(name, VQmtHtrSegment::kMaxNameLength + 1) || name[0] == '\0')
        return Fail("Can't read parent name", kAfterName);
    if (std::strlen(name) > static_cast<size_t>(VQmtHtrSegment::kMaxNameLength))
        return Fail("Segment name longer than 255 characters");
    if (!GetString(parent, VQmtHtrSegment::kMaxNameLength + 1) || parent[0] == '\0')
        return Fail("Unexpected end of file", kAfterParent);
    if (std::strlen(parent) > static_cast<size_t>(VQmtHtrSegment::kMaxNameLength))
        return Fail("Parent name longer than 255 characters");
    // Owned before the list grows: a segment is not lost when the list
    // cannot grow.
    mSegments.push_back(std::unique_ptr<VQmtHtrSegment>(new VQmtHtrSegment()));
    VQmtHtrSegment* segment = mSegments.back().get();
    segment->Init(name, parent);
    // The lookup keeps a bare pointer, which stays good while the list grows because the list
    // holds owning pointers and not the segments themselves.
    mByName.emplace(segment->mName, segment);
    // With NumSegments 3, the third name brings the index to 3 and closes the section. Lines that
    // follow are passed over until the next section keyword.
    if (++mSegmentIndex >= mNumSegments)
        mSection = kSectionNone;
    return true;
}

bool VQmtFileMotionAnalysisHtr::ReadBasePosition()
{
    // mSegmentIndex was set back to 0 at [BasePosition] and moves on by one a line; here it picks
    // the segment this line must belong to.
    if (mSegmentIndex >= static_cast<int>(mSegments.size()))
        return Fail("Base position without a segment");
    VQmtHtrSegment* segment = mSegments[static_cast<size_t>(mSegmentIndex)].get();
    static const char* const kAfterName[] = {"Can't read segment base rotation", "Can't read segment length",
                                             "Unexpected end of file", nullptr};
    static const char* const kAfterTranslation[] = {"Can't read segment length", "Unexpected end of file", nullptr};
    static const char* const kAfterRotation[] = {"Unexpected end of file", nullptr};
    char name[VQmtHtrSegment::kMaxNameLength + 2];
    if (!GetString(name, VQmtHtrSegment::kMaxNameLength + 1) || name[0] == '\0')
        return Fail("Can't read segment base translation", kAfterName);
    // Base positions have to come in the order of the hierarchy section. The name is compared just
    // to confirm that the line and the index agree.
    if (std::strcmp(name, segment->mName) != 0)
        return Fail("Base position not in hierarchy order");
    double translation[3];
    double angles[3];
    double length = 0.0;
    for (double& value : translation) {
        if (!GetDouble(value))
            return Fail("Can't read segment base rotation", kAfterTranslation);
    }
    for (double& value : angles) {
        if (!GetDouble(value))
            return Fail("Can't read segment length", kAfterRotation);
    }
    if (!GetDouble(length))
        return Fail("Unexpected end of file");
    // One factor turns file lengths into scene lengths. With inches and a ScaleFactor of 2 it is
    // 2.54 / 2 = 1.27, so a bone length of 10 becomes 12.7. ReadFrame uses the same factor, which
    // lets base and frame translations be added.
    const double s = mCalibrationFactor / mScaleFactor;
    for (double& value : translation)
        value *= s;
    for (double& value : angles)
        value *= mRotationFactor;
    length *= s;
    // GetDouble takes infinities and NaNs as numbers, so they are refused here, together with
    // values that overflowed in the scaling above.
    if (!FinitePosition(translation, 3) || !FinitePosition(angles, 3) || !std::isfinite(length))
        return Fail("Base position out of range");
    segment->SetBasePosition(VQmtVector4(translation[0], translation[1], translation[2], 1.0),
                             RotationFromAngles(angles, mRotationOrder), length);
    // After the last segment the section is marked done and the index starts over at 0; a further
    // line is then not taken for a base position.
    if (++mSegmentIndex >= static_cast<int>(mSegments.size())) {
        mSection = kSectionDone;
        mSegmentIndex = 0;
    }
    return true;
}

// Walks the file line by line, with a section keyword changing the state and other lines going to
// the reader of the current section. On success the segments hold names, parents and base
// positions, and the line after the last base position is still unread for ReadFrames.
bool VQmtFileMotionAnalysisHtr::ReadMain(VQmtStreamOptionsMotionReader*)
{
    ClearReadError();
    mSection = kSectionNone;
    struct stat status;
    // ReadFrames measures the announced counts against this size. When the size cannot be had it
    // is 0, and the check there then lets through no more than one segment without frames.
    mFileSize = GetStream() != nullptr && fstat(fileno(GetStream()), &status) == 0 ? status.st_size : 0;
    bool header = false;
    bool hierarchy = false;
    if (!StartsAsHtr())
        return false;
    for (;;) {
        switch (Handle(mMainT)) {
        case 0:
            mSection = kSectionHeader;
            header = true;
            break;
        case 1:
            if (!header)
                return Fail("Header not found");
            // The lookups point into the segment list, so they are emptied along with it; a
            // pointer left in one of them would outlive its segment. A second hierarchy section
            // thus starts from nothing.
            mSegments.clear();
            mByName.clear();
            mByNode.clear();
            mParents.clear();
            mSegmentIndex = 0;
            // With no segments announced, the lines of this section are passed over instead of
            // being read as names.
            mSection = mNumSegments > 0 ? kSectionHierarchy : kSectionNone;
            hierarchy = true;
            break;
        case 2:
            if (!hierarchy)
                return Fail("Hierarchy not found");
            // Catches a hierarchy that stopped short, such as two names under NumSegments 3. Names
            // beyond the count are not added, so the list cannot be longer than announced.
            if (static_cast<int>(mSegments.size()) != mNumSegments)
                return Fail("Bad segment count");
            // Without segments no base position can follow.
            if (mNumSegments == 0)
                return Fail("No segments");
            mSection = kSectionBasePosition;
            mSegmentIndex = 0;
            break;
        case 3:
            // Met in any state, also when all base positions are in: a file whose [EndOfFile]
            // comes before the first frame section has no motion and fails.
            return Fail("Animation data not found");
        default:
            switch (mSection) {
            case kSectionHeader:
                if (!ReadHeader(nullptr))
                    return false;
                break;
            case kSectionHierarchy:
                if (!ReadSegments())
                    return false;
                break;
            case kSectionBasePosition:
                if (!ReadBasePosition())
                    return false;
                break;
            case kSectionDone:
                // The line is already loaded and holds the first frame section's name, so it must
                // not be passed by another NextLine.
                return true;
            default:
                break;
            }
            break;
        }
        // The end of the file is accepted just after the last base position; in any other state
        // the file is cut short.
        if (!NextLine())
            return mSection == kSectionDone || Fail("Unexpected end of file");
    }
}

// ---- Frames ------------------------------------------------------------------------------------

VQmtHtrSegment* VQmtFileMotionAnalysisHtr::ReadSegmentName()
{
    // The shortest name has three characters, the two brackets and one letter. "[Hips]" has length
    // 6, and the 4 characters from index 1 give "Hips". Null means failure, with the error already
    // kept.
    VString token;
    if (!GetString(token) || token.GetLen() < 3 || token.Buffer()[0] != '[' ||
        token.Buffer()[token.GetLen() - 1] != ']') {
        Fail("Can't read frame name");
        return nullptr;
    }
    const std::string name(token.Buffer() + 1, token.GetLen() - 2);
    VQmtHtrSegment* segment = GetSegmentByName(name.c_str());
    if (segment == nullptr)
        Fail("Frame section of no segment");
    return segment;
}

// The caller must have loaded the frame's line and pointed mFrames at a block with room for this
// key. The result is stored as translation x, y, z and then rotation x, y, z in degrees, the
// layout KeyFrames and MatchesFrame rely on.
bool VQmtFileMotionAnalysisHtr::ReadFrame(VQmtHtrSegment* segment, int key)
{
    static const char* const kAfterFrame[] = {"Can't read frame rotation", "Can't read frame scaling", nullptr};
    static const char* const kAfterTranslation[] = {"Can't read frame scaling", nullptr};
    int frame = 0;
    double translation[3];
    double angles[3];
    double scale = 0.0;
    // The frame number has to be on the line, but a row is stored by its place in the section,
    // which is the key passed in.
    if (!GetInteger(frame))
        return Fail("Can't read frame translation", kAfterFrame);
    for (double& value : translation) {
        if (!GetDouble(value))
            return Fail("Can't read frame rotation", kAfterTranslation);
        // Tested before scaling, so that FailNotFinite can quote the word as the file has it.
        // Overflow from the scaling is caught separately below.
        if (!std::isfinite(value))
            return FailNotFinite(value);
    }
    for (double& value : angles) {
        if (!GetDouble(value))
            return Fail("Can't read frame scaling");
        if (!std::isfinite(value))
            return FailNotFinite(value);
    }
    // The last number must be present but is not stored; KeyFrames keys a scaling of 1.
    if (!GetDouble(scale))
        return Fail("Frame scaling missing");
    const double s = mCalibrationFactor / mScaleFactor;
    for (int k = 0; k < 3; ++k) {
        translation[k] *= s;
        angles[k] *= mRotationFactor;
    }
    if (!FinitePosition(translation, 3) || !FinitePosition(angles, 3))
        return Fail("Frame out of range");
    VQmtVector4 t(translation[0], translation[1], translation[2], 1.0);
    // The base translation goes into either the node's offset or the keys. Without the offset it
    // is added here, and the choice has to match the one made in CreateNodes or the bone is
    // displaced by it.
    if (!mBaseTInOffset)
        t = t + segment->mBaseTranslation;
    VQmtXMatrix rotation = RotationFromAngles(angles, mRotationOrder);
    // The frame rotation applied first, then the base rotation.
    if (!mBaseRInPreRotation)
        rotation = segment->mBaseRotation * rotation;
    // Taken back from the matrix in the scene's own angle order, so the stored angles no longer
    // depend on the file's EulerRotationOrder.
    const VQmtVector4 r = rotation.GetR();
    double* values = segment->mFrames + static_cast<size_t>(key) * VQmtHtrSegment::kFrameValues;
    for (int k = 0; k < 3; ++k) {
        values[k] = t[k];
        values[3 + k] = r[k];
    }
    return true;
}

// Reads one section for each segment and stores at most count frames of it. A count below 0
// becomes 0 and one above NumFrames becomes NumFrames. The read position must be on the first
// "[name]" line, as ReadMain leaves it.
bool VQmtFileMotionAnalysisHtr::ReadFrames(VQmtStreamOptionsMotionReader* options, int count)
{
    if (mDataType != 0)
        return Fail("Unknown data type");
    if (count < 0)
        count = 0;
    if (count > mNumFrames)
        count = mNumFrames;
    if (options != nullptr) {
        // Both flags are kept for ReadFrame and FilterCurves. With null options their earlier
        // values stay in force, while CreateNodes takes null as true for both.
        mBaseTInOffset = VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
        mBaseRInPreRotation = VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
    }
    // Every frame of every segment takes a line, every line read whole its
    // eight numbers: the buffers never outgrow what the file can hold.
    const long long segments = static_cast<long long>(mSegments.size());
    // The first test needs two bytes a line: 2 segments of 100 frames make 2 * 101 * 2 = 404,
    // which a file of 402 bytes still passes because its last line may lack an end. The second
    // asks more of the lines whose numbers are read. Both are worked out in long long, as the
    // products can outgrow an int, and come before the store is allocated.
    if (segments * (static_cast<long long>(mNumFrames) + 1) * 2 > mFileSize + 2 ||
        segments * count * kMinFrameLineBytes > mFileSize + kMinFrameLineBytes)
        return Fail("More frames than the file can hold");
    ReleaseFrames();
    for (auto& segment : mSegments)
        segment->mFramesRead = false;
    const size_t perSegment = static_cast<size_t>(count) * VQmtHtrSegment::kFrameValues;
    // Sized once for all segments. Each segment gets a plain pointer into this store, so growing
    // it later would leave those pointers dangling.
    mFrameStore.assign(static_cast<size_t>(segments) * perSegment, 0.0);
    for (long long section = 0; section < segments; ++section) {
        // Sections may come in any order, as the segment is found by name. The blocks in the store
        // follow the order of the sections, not that of the hierarchy.
        VQmtHtrSegment* segment = ReadSegmentName();
        if (segment == nullptr)
            return false;
        // As many sections are read as there are segments, and none may repeat, so at the end each
        // segment has its frames.
        if (segment->mFramesRead)
            return Fail("Frame section given twice");
        segment->mFramesRead = true;
        segment->mFrames = mFrameStore.data() + static_cast<size_t>(section) * perSegment;
        segment->mFrameCount = count;
        // The current line is still the section's name, so the next line is loaded before each
        // frame is read.
        for (int j = 0; j < count; ++j) {
            if (!NextLine())
                return Fail("Unexpected end of file");
            if (!ReadFrame(segment, j))
                return false;
        }
        // Frames beyond the wanted count are stepped over without being parsed, so the next
        // section is found at its place. With NumFrames 100 and a count of 10, that is 90 lines.
        for (int j = count; j < mNumFrames; ++j) {
            if (!NextLine())
                return Fail("Unexpected end of file");
        }
        // Moves on to the next section's name. After the last section the file may simply end, so
        // [EndOfFile] is not required.
        if (!NextLine() && section + 1 < segments)
            return Fail("Unexpected end of file");
    }
    return true;
}

// ---- Skeleton ----------------------------------------------------------------------------------

VQmtHtrSegment* VQmtFileMotionAnalysisHtr::GetSegmentByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = mByName.find(name);
    return found != mByName.end() ? found->second : nullptr;
}

VQmtHtrSegment* VQmtFileMotionAnalysisHtr::GetSegmentByNode(const VQmtNode* node) const
{
    const auto found = mByNode.find(node);
    return found != mByNode.end() ? found->second : nullptr;
}

// Gives an answer only once LinkSegments has filled mParents; before that the list is empty and
// the result is null. After a successful link there is exactly one root.
VQmtHtrSegment* VQmtFileMotionAnalysisHtr::GetRootSegment() const
{
    for (size_t i = 0; i < mParents.size() && i < mSegments.size(); ++i) {
        if (mParents[i] < 0)
            return mSegments[i].get();
    }
    return nullptr;
}

// Turns parent names into indices and makes sure they form one tree. A parent name that belongs to
// no segment, such as the GLOBAL that PrintHierarchy writes, marks a root. A misspelt parent
// therefore shows up as a second root and fails.
bool VQmtFileMotionAnalysisHtr::LinkSegments()
{
    mParents.assign(mSegments.size(), -1);
    std::unordered_map<const VQmtHtrSegment*, int> indices;
    for (size_t i = 0; i < mSegments.size(); ++i)
        indices.emplace(mSegments[i].get(), static_cast<int>(i));
    int roots = 0;
    for (size_t i = 0; i < mSegments.size(); ++i) {
        const VQmtHtrSegment* parent = GetSegmentByName(mSegments[i]->mParentName);
        if (parent == nullptr) {
            if (++roots > 1)
                return Fail("More than one root segment");
        } else {
            mParents[i] = indices[parent];
        }
    }
    if (roots == 0)
        return Fail("No root segment");
    // Every segment must reach the root: parents that name each other in a
    // ring would link nodes into a cycle. The depth of each segment is
    // counted once; a path longer than the segments there are goes round a
    // ring. A chain may be as deep as the segments the file holds: nothing
    // that reads or places them recurses a level a segment.
    std::vector<int> depth(mSegments.size(), -1);
    for (size_t i = 0; i < mSegments.size(); ++i) {
        std::vector<int> path;
        int at = static_cast<int>(i);
        // Climbs from a segment until it passes the root or meets one whose depth is known, so
        // shared ancestors are walked once. With three segments, two of which name each other, the
        // path reaches 4 entries and fails.
        while (at >= 0 && depth[static_cast<size_t>(at)] < 0) {
            path.push_back(at);
            if (path.size() > mSegments.size())
                return Fail("Segments name each other as parents in a ring");
            at = mParents[static_cast<size_t>(at)];
        }
        // Starts from the known ancestor's depth, or from -1 above the root, and numbers the path
        // from its top down. For a new chain of three, the root gets 0, its child 1 and the last
        // 2.
        int level = at >= 0 ? depth[static_cast<size_t>(at)] : -1;
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            depth[static_cast<size_t>(*it)] = ++level;
    }
    return true;
}

void VQmtFileMotionAnalysisHtr::SetLimitsEnd(VQmtHtrSegment* segment, VQmtNode* end)
{
    VQmtLimitsUtilities limits(end->GetLimits());
    limits.SetAuto(VQmtLimitsUtilities::eTranslation, false);
    limits.SetAuto(VQmtLimitsUtilities::eRotation, false);
    limits.SetEnable(VQmtLimitsUtilities::eTranslation, true);
    // The end site lies at the bone's length along the bone-length axis (a
    // length of 0 puts it at the joint); a file without a usable length
    // gives one unit.
    const double length =
        segment->mBoneLength >= 0.0 && std::isfinite(segment->mBoneLength) ? segment->mBoneLength : 1.0;
    VQmtVector4 offset(0.0, 0.0, 0.0, 1.0);
    // With the Y axis and a length of 12 the end lies at (0, 12, 0). The same offset becomes the
    // node's default and the limit's default, so the two agree.
    offset[mBoneLengthAxis] = length;
    end->SetDefaultT(offset);
    limits.SetDefault(VQmtLimitsUtilities::eTranslation, offset);
}

// Works in three passes. All nodes are made first because a segment may be listed before its
// parent; then they are linked; and the end nodes come last, as a segment is known to be a leaf
// only when all links are in place.
bool VQmtFileMotionAnalysisHtr::CreateNodes(VQmtScene& scene, VQmtNode* reference,
                                            VQmtStreamOptionsMotionReader* options)
{
    if (mSegments.empty())
        return Fail("No segments");
    if (!LinkSegments())
        return false;
    // These have to be the same choices that ReadFrames works with: what is put into the offset or
    // pre-rotation here must be left out of the keys there, and the other way round.
    const bool baseTInOffset = options == nullptr || VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
    const bool baseRInPreRotation = options == nullptr || VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
    mByNode.clear();
    for (auto& owned : mSegments) {
        VQmtHtrSegment* segment = owned.get();
        VQmtNode* node = VQmtNode::Create(&scene, segment->mName);
        if (node == nullptr)
            return Fail("Cannot make a node");
        if (VQmtSkeleton* skeleton = VQmtSkeleton::Create(&scene, "")) {
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            node->SetNodeAttribute(skeleton);
        }
        // Ties segment and node both ways: KeyFrames and FillRestPose go from the segment to its
        // node, MinimizeRotationOffset from a node to its segment.
        segment->mNode = node;
        mByNode.emplace(node, segment);
        const VQmtVector4 r = segment->mBaseRotation.GetR();
        const VQmtVector4& t = segment->mBaseTranslation;
        if (baseTInOffset)
            node->SetRotationOffset(VQmtNode::eSourcePivotSet, t);
        else
            node->SetDefaultT(t);
        if (baseRInPreRotation) {
            node->SetRotationActive(true);
            node->SetPreRotation(VQmtNode::eSourcePivotSet, r);
        } else {
            node->SetDefaultR(r);
        }
    }
    for (size_t i = 0; i < mSegments.size(); ++i) {
        const int parent = mParents[i];
        // The one segment without a parent hangs below the reference node, which must not be null.
        VQmtNode* up = parent >= 0 ? mSegments[static_cast<size_t>(parent)]->mNode : reference;
        up->AddChild(mSegments[i]->mNode);
    }
    for (auto& owned : mSegments) {
        VQmtHtrSegment* segment = owned.get();
        // Each leaf segment gets an end node, so afterwards every segment's node has a child.
        // MinimizeRotationOffset counts on that when it takes a node without children for an end.
        if (segment->mNode->GetChildCount() > 0)
            continue;
        // The extra 8 characters hold "_End" and the terminator after a name of full length.
        char name[VQmtHtrSegment::kMaxNameLength + 8];
        std::snprintf(name, sizeof(name), "%s%s", segment->mName, "_End");
        VQmtNode* end = VQmtNode::Create(&scene, name);
        if (end == nullptr)
            return Fail("Cannot make a node");
        if (VQmtSkeleton* skeleton = VQmtSkeleton::Create(&scene, "")) {
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            end->SetNodeAttribute(skeleton);
        }
        segment->mNode->AddChild(end);
        SetLimitsEnd(segment, end);
    }
    return true;
}

// Needs the nodes of CreateNodes and the frames of ReadFrames. The curves are kept in the segment
// as translation 0 to 2, rotation 3 to 5 and scaling 6 to 8, an order that the rotation offset
// pass and FilterCurves use as well.
void VQmtFileMotionAnalysisHtr::KeyFrames(const char* take, int count, VTime start, VTime period)
{
    static const char* const kAxes[] = {"X", "Y", "Z"};
    const VQmtVector4 unit(1.0, 1.0, 1.0, 1.0);
    for (auto& owned : mSegments) {
        VQmtHtrSegment* segment = owned.get();
        VQmtNode* node = segment->mNode;
        if (node == nullptr)
            continue;
        VQmtProperty* properties[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
        for (int p = 0; p < 3; ++p) {
            // Where the property gives no curve node for the take, its three curves are set to
            // null, so that no pointer from an earlier take remains.
            const bool made = properties[p]->GetVFCurveNode(true, take) != nullptr;
            for (int k = 0; k < 3; ++k)
                segment->mCurves[3 * p + k] = made ? properties[p]->GetVFCurve(kAxes[k], take) : nullptr;
        }
        // Never more keys than frames were stored, so the reads below stay inside the segment's
        // block. After ReleaseFrames this is 0.
        const int keys = std::min(count, segment->mFrameCount);
        segment->StartSampling(keys);
        for (int j = 0; j < keys; ++j) {
            const double* values = segment->mFrames + static_cast<size_t>(j) * VQmtHtrSegment::kFrameValues;
            // Keys are evenly spaced from the start: with a period of 1/30 s, frame 3 lies 0.1 s
            // after it. Scaling is keyed as 1 throughout.
            segment->AddFrame(j, start + period * j, VQmtVector4(values[0], values[1], values[2], 1.0),
                              VQmtVector4(values[3], values[4], values[5], 0.0), unit);
        }
        segment->StopSampling();
    }
}

// The segments' pointers are cleared because the store they point into goes away.
void VQmtFileMotionAnalysisHtr::ReleaseFrames()
{
    for (auto& segment : mSegments) {
        segment->mFrames = nullptr;
        segment->mFrameCount = 0;
    }
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<double, VLargePageAllocator<double>>().swap(mFrameStore);
}

void VQmtFileMotionAnalysisHtr::FileRotation(const double* base, const double rotation[3], double matrix[3][3]) const
{
    VMotionCurveFilter::SceneRotation(rotation, matrix);
    if (base == nullptr)
        return;
    // The node turns by the file's rotation, then by the base rotation:
    // the file's is the base's inverse (its transpose) after the node's.
    double inverse[3][3];
    // base holds nine values row by row, so reading it with the indices exchanged gives the
    // transpose: base[1], from row 0 and column 1, lands in inverse[1][0].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = base[3 * j + i];
    // Multiply leaves the product in its first argument, from which it is copied to the caller's
    // matrix.
    VMotionCurveFilter::Multiply(inverse, matrix);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = inverse[i][j];
}

// Tells whether a translation and rotation taken from the curves are still close enough to the
// stored frame. It reads the segment's frame block, so it can be used only until ReleaseFrames.
bool VQmtFileMotionAnalysisHtr::MatchesFrame(const VQmtHtrSegment& segment, const double* base, const int axes[3],
                                             int frame, const double translation[3], const double rotation[3],
                                             double tolerance) const
{
    const double* read = segment.mFrames + static_cast<size_t>(frame) * VQmtHtrSegment::kFrameValues;
    // The node's translation is the file's times its length scale (the
    // base translation added or not alike): the tolerance holds in the
    // file's unit and in the scene's.
    const double scale = std::fabs(mCalibrationFactor / mScaleFactor);
    // Takes the stricter of the two units. For millimetres the scale is 0.1, so the limit is a
    // tenth of the tolerance in the scene, which is the full tolerance in the file. For inches the
    // scale is 2.54 and the tolerance is used as it is.
    const double limit = tolerance * std::min(1.0, scale);
    for (int k = 0; k < 3; ++k) {
        // Written as a negated comparison so that a NaN counts as a mismatch.
        if (!(std::fabs(translation[k] - read[k]) <= limit))
            return false;
    }
    // Angles compare in degrees: a file in radians is held closer still.
    double expected[3][3];
    // The stored and the given rotation both have the base taken off in the same way, so the
    // comparison is made on the angles a file would hold.
    FileRotation(base, read + 3, expected);
    double angles[3];
    VMotionCurveFilter::MatrixAngles(expected, axes, angles);
    double given[3][3];
    FileRotation(base, rotation, given);
    return VMotionCurveFilter::AnglesMatch(given, axes, angles, 3, tolerance);
}

// Runs after KeyFrames, and after MinimizeRotationOffset when that is used. It frees the frames at
// its end, so a second call would filter without anything to compare with.
void VQmtFileMotionAnalysisHtr::FilterCurves(VTime start, VTime period)
{
    // The file's rotation order: for the name "ABC", R = R_A * R_B * R_C.
    const char* name = mRotationOrderT[mRotationOrder >= 0 && mRotationOrder <= 5 ? mRotationOrder : 0].mText;
    // For "XYZ" this is {0, 1, 2}; for "ZYX" it is {2, 1, 0}, the same as the scene's own order.
    const int fileAxes[3] = {AxisOf(name[0]), AxisOf(name[1]), AxisOf(name[2])};
    // The node's own, after a rotation-offset pass: R = Rz * Ry * Rx.
    const int sceneAxes[3] = {2, 1, 0};
    // Scaling curves are never filtered.
    for (auto& owned : mSegments) {
        VQmtHtrSegment* segment = owned.get();
        // Without stored frames there is nothing to hold the curves to, so they get the plain
        // filter.
        if (segment->mFrames == nullptr) {
            VMotionCurveFilter::Apply(segment->mCurves);
            continue;
        }
        double* frames = segment->mFrames;
        const size_t width = VQmtHtrSegment::kFrameValues;
        const int count = segment->mFrameCount;
        // The base rotation as the node turns by it after the file's
        // rotation, on column vectors.
        double base[9];
        const VQmtVector4 r = segment->mBaseRotation.GetR();
        const double baseAngles[3] = {r[0], r[1], r[2]};
        double matrix[3][3];
        VMotionCurveFilter::SceneRotation(baseAngles, matrix);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                base[3 * i + j] = matrix[i][j];
        // With the base in the pre-rotation the curves hold the file's rotation alone, and null
        // tells FileRotation to take nothing off. Otherwise ReadFrame multiplied the base in, and
        // it has to come out before comparing.
        const double* held = mBaseRInPreRotation ? nullptr : base;
        const int* axes = fileAxes;
        if (mMinimizeRotationOffset) {
            // The pass gave the curves other values of the same motion: the
            // values to keep are the keys it left, in the node's channels.
            held = nullptr;
            axes = sceneAxes;
            for (int i = 0; i < 6; ++i) {
                VFCurve* curve = segment->mCurves[i];
                // A channel without a curve, or with another number of keys, keeps the values
                // ReadFrame stored, as its keys cannot be matched to frames one by one.
                if (curve == nullptr || curve->KeyGetCount() != count)
                    continue;
                for (int j = 0; j < count; ++j)
                    frames[static_cast<size_t>(j) * width + static_cast<size_t>(i)] = curve->KeyGetValue(j);
            }
        }
        VMotionCurveFilter::Apply(
            segment->mCurves, start, period, count,
            [this, segment, held, axes](int frame, const double translation[3], const double rotation[3],
                                        double tolerance) {
                return MatchesFrame(*segment, held, axes, frame, translation, rotation, tolerance);
            },
            [frames, width](int frame, int other) {
                // Two frames count as equal only when their values agree bit for bit, so 0.0 and
                // -0.0 differ here.
                return std::memcmp(frames + static_cast<size_t>(frame) * width,
                                   frames + static_cast<size_t>(other) * width, width * sizeof(double)) == 0;
            });
    }
    // Comes after the loop because both functions passed to Apply read the frame store through
    // plain pointers.
    ReleaseFrames();
}

// ---- Rest pose and rotation offsets ------------------------------------------------------------

bool VQmtFileMotionAnalysisHtr::StoreRestPose(VQmtSdkManager& manager, VQmtScene& scene, const char* name)
{
    const VString poseName = VString(name != nullptr ? name : "") + "_RESTPOSE";
    VQmtPose* pose = VQmtPose::Create(&manager, poseName.Buffer());
    if (pose == nullptr)
        return false;
    // The pose is this function's until the scene holds it: a throw while it
    // is filled gives it back to the manager.
    bool added = false;
    try {
        // The pose goes to the scene only when it is completely filled. If filling or adding fails
        // it is destroyed, so RetrieveRestPose does not find half a pose.
        added = FillRestPose(*pose) && scene.AddPose(pose);
    } catch (...) {
        pose->Destroy();
        throw;
    }
    if (!added)
        pose->Destroy();
    return added;
}

// Stores each segment's base position as a local matrix with unit scaling. It needs the nodes of
// CreateNodes: a segment without one fails the whole pose. End nodes are not included.
bool VQmtFileMotionAnalysisHtr::FillRestPose(VQmtPose& pose) const
{
    for (const auto& owned : mSegments) {
        const VQmtHtrSegment* segment = owned.get();
        const VQmtVector4 r = segment->mBaseRotation.GetR();
        const VQmtMatrix local(segment->mBaseTranslation, VQmtVector4(r[0], r[1], r[2], 1.0),
                               VQmtVector4(1.0, 1.0, 1.0, 1.0));
        if (segment->mNode == nullptr || pose.Add(segment->mNode, local, true, true) < 0)
            return false;
    }
    return true;
}

VQmtPose* VQmtFileMotionAnalysisHtr::RetrieveRestPose(VQmtScene& scene, const char* name)
{
    // Must build the name exactly as StoreRestPose does, suffix and null handling included, or a
    // stored pose is not found. The comparison heeds case.
    const VString poseName = VString(name != nullptr ? name : "") + "_RESTPOSE";
    const int count = scene.GetPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtPose* pose = scene.GetPose(i);
        if (pose != nullptr && std::strcmp(pose->GetName(), poseName.Buffer()) == 0)
            return pose;
    }
    return nullptr;
}

// Rewrites one key of every bone below root so that each bone stays where it was in the scene
// although root's parent transform has changed. The curves must have been filled by KeyFrames; a
// bone without a segment, or with one of its six curves missing this key, makes it return false.
bool VQmtFileMotionAnalysisHtr::MinimizeRotationOffset(VQmtNode* root, const VQmtXMatrix& oldParent,
                                                       const VQmtXMatrix& newParent, int key)
{
    // The nodes still to place, each with its parent's global transform
    // before the pass and after it, held on the heap: a chain may be as deep
    // as its file.
    struct Pending
    {
        VQmtNode* mNode;
        VQmtXMatrix mOldParent;
        VQmtXMatrix mNewParent;
    };
    std::vector<Pending> pending;
    pending.push_back({root, oldParent, newParent});
    while (!pending.empty()) {
        // Copied and not referenced, because the entry is removed at once and adding the children
        // may move the others.
        const Pending next = pending.back();
        pending.pop_back();
        VQmtNode* node = next.mNode;
        if (node == nullptr)
            return false;
        // End nodes keep the place the bone gave them.
        if (node->GetChildCount() == 0)
            continue;
        VQmtHtrSegment* segment = GetSegmentByNode(node);
        if (segment == nullptr)
            return false;
        double values[6];
        // All six values are read and checked before one is written, so a missing curve does not
        // leave this bone half changed.
        for (int i = 0; i < 6; ++i) {
            VFCurve* curve = segment->mCurves[i];
            if (curve == nullptr || key < 0 || key >= curve->KeyGetCount())
                return false;
            values[i] = curve->KeyGetValue(key);
        }
        const VQmtXMatrix local(VQmtVector4(values[0], values[1], values[2], 1.0),
                                VQmtVector4(values[3], values[4], values[5], 0.0), VQmtVector4(1.0, 1.0, 1.0, 1.0));
        // The node's global transform before the pass, then its local
        // transform under the new parent.
        const VQmtXMatrix global = next.mOldParent * local;
        // With the old parent at x = 5 and a local x of 2 the bone lies at 7; under a new parent
        // at x = 4 its local x becomes 3. As the bone itself has not moved, its children get the
        // same transform as old and new parent.
        const VQmtXMatrix moved = next.mNewParent.Inverse() * global;
        const VQmtVector4 t = moved.GetT();
        const VQmtVector4 r = moved.GetR();
        const double rewritten[6] = {t[0], t[1], t[2], r[0], r[1], r[2]};
        for (int i = 0; i < 6; ++i)
            segment->mCurves[i]->KeySetValue(key, static_cast<float>(rewritten[i]));
        // The children from the last, so that the first is placed first.
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.push_back({node->GetChild(i), global, global});
    }
    return true;
}

// ---- Writing -----------------------------------------------------------------------------------

void VQmtFileMotionAnalysisHtr::PrintHeader(int segments, int frames, double rate, int boneLengthAxis)
{
    Print(0, "[Header]\n");
    Print(0, "FileType HTR\n");
    Print(0, "DataType HTRS\n");
    Print(0, "FileVersion 1\n");
    Print(0, "NumSegments %d\n", segments);
    Print(0, "NumFrames %d\n", frames);
    // As the export gives it: a whole rate prints without a fraction.
    Print(0, "DataFrameRate %.10g\n", rate);
    Print(0, "EulerRotationOrder ZYX\n");
    Print(0, "CalibrationUnits mm\n");
    Print(0, "RotationUnits Degrees\n");
    Print(0, "GlobalAxisofGravity Y\n");
    // An axis other than 0 or 2 is written as Y.
    Print(0, "BoneLengthAxis %s\n", boneLengthAxis == 0 ? "X" : boneLengthAxis == 2 ? "Z" : "Y");
    Print(0, "ScaleFactor 1.0\n");
}

void VQmtFileMotionAnalysisHtr::PrintHierarchyHeader()
{
    Print(0, "[SegmentNames&Hierarchy]\n");
}

void VQmtFileMotionAnalysisHtr::PrintHierarchy(const char* name, const char* parent)
{
    // A null parent marks the root. GLOBAL matches no segment when read back, as long as none
    // bears that name, and LinkSegments then takes this segment as the root.
    Print(0, "%s\t%s\n", name, parent != nullptr ? parent : "GLOBAL");
}

void VQmtFileMotionAnalysisHtr::PrintBasePositionHeader()
{
    Print(0, "[BasePosition]\n");
}

// The columns are those ReadBasePosition expects: name, translation, rotation, length. The lines
// must be printed in the order of the hierarchy, or reading them back fails.
void VQmtFileMotionAnalysisHtr::PrintBasePosition(const char* name, const VQmtVector4& t, const VQmtVector4& r,
                                                  double length)
{
    // Adding 0.0 writes no negative zero.
    Print(0, "%s\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\n", name, t[0] + 0.0, t[1] + 0.0, t[2] + 0.0,
          r[0] + 0.0, r[1] + 0.0, r[2] + 0.0, length + 0.0);
}

// Opens one segment's section. The name must be one from the hierarchy, and exactly NumFrames
// lines of PrintAnimation have to follow, since ReadFrames finds the next section by counting
// lines.
void VQmtFileMotionAnalysisHtr::PrintAnimationHeader(const char* name)
{
    Print(0, "[%s]\n", name);
}

// Writes the eight numbers ReadFrame looks for, the last being a constant scaling of 1.0. Adding
// 0.0 turns -0.0 into 0.0, so "0" is printed and not "-0".
void VQmtFileMotionAnalysisHtr::PrintAnimation(int frame, const VQmtVector4& t, const VQmtVector4& r)
{
    Print(0, "%d\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t1.0\n", frame, t[0] + 0.0, t[1] + 0.0, t[2] + 0.0,
          r[0] + 0.0, r[1] + 0.0, r[2] + 0.0);
}

void VQmtFileMotionAnalysisHtr::PrintFooter()
{
    // Comes after the last frame section: ReadMain fails on this keyword when it stands before the
    // frames. The printed file replaces its target only when Close succeeds.
    Print(0, "[EndOfFile]\n");
}
