/*
 * Reads an Acclaim ASF skeleton file into a VQmtAsfScene and writes one back. Read sends each
 * section to its own reader, and each reader that succeeds stops at the next section line or the
 * end of the file. Bones first hang under the root as they are read, and the hierarchy section
 * then moves them to their parents, so the root has to come before both. Lengths are converted as
 * they are read, so the units have to come before the lengths they apply to. mScene and mBones are
 * working state that a read or write sets up and clears again at its end.
 */
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>

#include "vqmtio/motion/acclaim/VQmtAsfNode.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

namespace {

// The values are the row numbers of mMain, which Handle returns, so the two lists must keep the
// same order. eOtherSection is the row ":" and has no case of its own in Read: it takes the
// default branch.
enum EMain
{
    eVersion,
    eName,
    eUnits,
    eDocumentation,
    eRoot,
    eBoneData,
    eHierarchy,
    eSkin,
    eOtherSection,
};

VToken mMain[] = {{":version", 0},   {":name", 0},      {":units", 0}, {":documentation", 0}, {":root", 0},
                  {":bonedata", 0},  {":hierarchy", 0}, {":skin", 0},  {":", 0},              {"", 0}};
VToken mUnits[] = {{"mass", 0}, {"length", 0}, {"angle", 0}, {"", 0}};
VToken mAngleUnits[] = {{"deg", 0}, {"rad", 0}, {"", 0}};
VToken mRoot[] = {{"axis", 0}, {"order", 0}, {"position", 0}, {"orientation", 0}, {"", 0}};
// The row number picks the order code from kAxisOrderCodes: "zyx" is row 0 and gives 10, "xyz" is
// row 5 and gives 0. A row added or moved here needs the same change there.
VToken mAxis[] = {{"zyx", 0}, {"xzy", 0}, {"yxz", 0}, {"yzx", 0}, {"zxy", 0}, {"xyz", 0}, {"", 0}};
// The row numbers are the DOF kinds handed to AddDof, and they index mLimits, mLimitActive and
// kDofNames too. Translations are 0 to 2, and rotations run backwards from rz at 3 to rx at 5.
VToken mOrder[] = {{"tx", 0}, {"ty", 0}, {"tz", 0}, {"rz", 0}, {"ry", 0}, {"rx", 0}, {"", 0}};
// The first six rows match mOrder. The extra row "l" is 6, which is no DOF kind, and ReadBone must
// catch it before AddDof.
VToken mDof[] = {{"tx", 0}, {"ty", 0}, {"tz", 0}, {"rz", 0}, {"ry", 0}, {"rx", 0}, {"l", 0}, {"", 0}};
// ReadBone uses the row numbers both as its case labels and to look up mCount for the lines a bone
// must have.
VToken mBoneData[] = {{"id", 0},     {"name", 0},   {"direction", 0}, {"length", 0},  {"axis", 0},
                      {"dof", 0},    {"limits", 0}, {"bodymass", 0},  {"cofmass", 0}, {"", 0}};
VToken mGroup[] = {{"begin", 0}, {"end", 0}, {"", 0}};

// Order codes of the axis order tokens of mAxis, each as its name says.
const int kAxisOrderCodes[6] = {10, 2, 6, 4, 8, 0};
const char* const kDofNames[6] = {"tx", "ty", "tz", "rz", "ry", "rx"};

bool IsVector(const double* values)
{
    return VAcclaimTextFile::IsValue(values[0]) && VAcclaimTextFile::IsValue(values[1]) &&
           VAcclaimTextFile::IsValue(values[2]);
}

// Keeps, as the read's reason, the text of an infinity or NaN among values
// (the reason a caller's own failure then gives).
void NameNotFinite(VTextFile& file, const double* values, int count)
{
    // Only the first infinity or NaN is reported. If all the values are finite but one is out of
    // range, nothing is recorded here and the caller's own message stands.
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(values[k])) {
            file.FailNotFinite(values[k]);
            return;
        }
    }
}

} // namespace

VQmtFileAcclaimAsf::VQmtFileAcclaimAsf(bool messages) : VAcclaimTextFile("ASF", messages) {}

VQmtFileAcclaimAsf::~VQmtFileAcclaimAsf() {}

// Fills a scene that the caller owns and keeps, also after a failure, when it may hold the part
// read so far. Sections are taken in the order the file has them, and the first reader that fails
// ends the loop.
bool VQmtFileAcclaimAsf::Read(VQmtAsfScene* scene, bool removeDummies, bool baseT, bool baseR)
{
    ClearReadError();
    if (scene == nullptr)
        return false;
    mScene = scene;
    mBones.clear();
    bool ok = StartsAsAcclaim(false);
    InitTokens(mMain);
    while (ok && !IsEndOfFile()) {
        const int section = Handle(mMain);
        switch (section) {
        case eVersion:
            // ReadVersion, ReadName, ReadUnits and ReadDocumentation return false just when the
            // file ends before another section, so the message is added here. The readers of the
            // root, bones and hierarchy report their own failures.
            ok = ReadVersion() || Fail("Unexpected end of file in the %s section\n", ":version");
            break;
        case eName:
            ok = ReadName() || Fail("Unexpected end of file in the %s section\n", ":name");
            break;
        case eUnits:
            ok = ReadUnits() || Fail("Unexpected end of file in the %s section\n", ":units");
            break;
        case eDocumentation:
            ok = ReadDocumentation() || Fail("Unexpected end of file in the %s section\n", ":documentation");
            break;
        case eRoot:
            ok = ReadRoot();
            break;
        case eBoneData:
            ok = ReadBoneData();
            break;
        case eHierarchy:
            ok = ReadHierarchy();
            break;
        case eSkin:
            ReadSkin();
            break;
        default:
            Warning("Ignoring unknown keyword (:%s)\n", GetPosition() != nullptr ? GetPosition() : "");
            // An unknown section is passed over whole, so that its lines are not taken for
            // keywords one by one.
            SkipToSection();
            break;
        }
    }
    if (ok && mScene->mRoot == nullptr)
        ok = Fail("No root section\n");
    // ReadHierarchy counts just the bones above a new parent, not those already hanging below the
    // bone it moves. The depth of the finished tree is therefore measured again here, before the
    // steps below work on it.
    if (ok && mScene->mRoot->GetDepth() > VQmtAsfScene::kMaxDepth)
        ok = Fail("Bone hierarchy deeper than %d bones\n", VQmtAsfScene::kMaxDepth);
    if (ok) {
        // Positions are set up once every bone has its final parent, and before the dummies are
        // taken out.
        mScene->mRoot->SetupPosition(baseT, baseR);
        if (removeDummies)
            mScene->mRoot->RemoveDummy(baseT, baseR);
    }
    // The map holds plain pointers to bones that the scene owns, so it must not outlive the read.
    mBones.clear();
    mScene = nullptr;
    return ok;
}

// The version never stops a read. 1.10 becomes 110 and passes silently; 1.0 becomes 100 and gives
// a warning, as does text that is no number, and reading goes on as for 1.10.
bool VQmtFileAcclaimAsf::ReadVersion()
{
    double version = 0.0;
    if (GetDouble(version)) {
        // Compared in hundredths only within the range of an int.
        if (!IsValue(version) || !(version > 0.0 && version < 100.0) || static_cast<int>(version * 100.0) != 110)
            Warning("Bad File format version (%f), trying 1.10\n", version);
    } else {
        Warning("Can't read file format version (%s), trying version 1.10\n", GetPosition() != nullptr ? GetPosition() : "");
    }
    return SkipToSection();
}

// A missing name becomes "Untitled". ReadUnits then moves on to the next section, so unit lines
// that follow the name directly are taken as well.
bool VQmtFileAcclaimAsf::ReadName()
{
    char name[kMaxName + 1];
    if (!AtLineEnd() && GetString(name, kMaxName) && name[0] != '\0') {
        std::snprintf(mScene->mName, sizeof(mScene->mName), "%s", name);
    } else {
        std::snprintf(mScene->mName, sizeof(mScene->mName), "%s", "Untitled");
        Warning("Can't read skeleton name, using \"%s\"\n", mScene->mName);
    }
    return ReadUnits();
}

// Reads unit lines until the next section line and returns false when the file ends first. A line
// that can't be read leaves the scene's unit as it was and gives a warning.
bool VQmtFileAcclaimAsf::ReadUnits()
{
    InitTokens(mUnits);
    for (;;) {
        if (!NextLine())
            return false;
        if (AtSection())
            return true;
        double value = 0.0;
        switch (Handle(mUnits)) {
        case 0:
            if (GetDouble(value) && IsValue(value))
                mScene->mMassUnit = value;
            else
                Warning("Can't read mass unit, using %f\n", mScene->mMassUnit);
            break;
        case 1:
            // A unit near zero would scale lengths beyond any measurement.
            if (GetDouble(value) && IsValue(value) && (value <= 0.0 || value >= 1.0e-6))
                mScene->mLengthUnit = value;
            else
                Warning("Can't read length unit, using %f\n", mScene->mLengthUnit);
            break;
        case 2:
            switch (Handle(mAngleUnits)) {
            case 0:
                // mRotationUnit is the number of degrees in one angle unit of the file: 1 for
                // degrees, 180 / pi for radians. Reading the motion passes it on with each bone's
                // values.
                mScene->mRotationUnit = 1.0;
                break;
            case 1:
                mScene->mRotationUnit = 57.29577951308232;
                break;
            default:
                Warning("Unknown angle unit, using default (deg)\n");
                break;
            }
            break;
        default:
            Warning("Unknown unit token\n");
            break;
        }
    }
}

bool VQmtFileAcclaimAsf::ReadDocumentation()
{
    return SkipToSection();
}

// Returns the order code of the axis order token at the current position, or -1 when there is
// none, which both callers turn into a failure.
int VQmtFileAcclaimAsf::ReadAxisOrder()
{
    const int index = Handle(mAxis);
    return index >= 0 ? kAxisOrderCodes[index] : -1;
}

// Builds the root apart from the scene and hands it over at the end, so a failure on the way
// leaves mScene->mRoot null. Each early return therefore has to delete the node itself.
bool VQmtFileAcclaimAsf::ReadRoot()
{
    if (mScene->mRoot != nullptr)
        return Fail("More than one root section\n");
    VQmtAsfNode* node = new VQmtAsfNode();
    node->SetName("root");
    InitTokens(mRoot);
    for (;;) {
        if (!NextLine()) {
            delete node;
            return Fail("Unexpected end of file in the %s section\n", ":root");
        }
        if (AtSection())
            break;
        switch (Handle(mRoot)) {
        case 0: {
            const int code = ReadAxisOrder();
            if (code < 0) {
                delete node;
                return Fail("Unknown rotation order\n");
            }
            node->mAxisOrder = code;
            break;
        }
        case 1:
            // A second order line replaces the first instead of adding to it.
            node->mDofCount = 0;
            // Check looks at the token without taking it and Handle takes it, so the loop stops at
            // the first word that is no DOF name. The order of the names is kept, since motion
            // lines give their values in that order.
            while (Check(mOrder) >= 0) {
                if (!node->AddDof(Handle(mOrder))) {
                    delete node;
                    return Fail("More than %d degrees of freedom\n", VQmtAsfNode::kMaxDofs);
                }
            }
            break;
        case 2: {
            double position[3] = {0.0, 0.0, 0.0};
            const bool read = GetVector(position);
            if (read && IsVector(position)) {
                // The root position is a length like every other: centimetres.
                const double scale = mScene->mLengthUnit > 0.0 ? 2.54 / mScene->mLengthUnit : 1.0;
                // The factor is 2.54 / unit: with a length unit of 0.45, a position of 9 becomes 9
                // * 2.54 / 0.45 = 50.8.
                node->mPosition = VQmtVector4(position[0] * scale, position[1] * scale, position[2] * scale, 1.0);
            } else if (read || !AtLineEnd()) {
                // Values that are there but not numbers in range are not
                // replaced by zeros without a word.
                if (read)
                    NameNotFinite(*this, position, 3);
                delete node;
                return Fail("Can't read the root position\n");
            } else {
                // An empty position line is let through with a warning, and the node keeps the
                // position it was created with.
                Warning("Can't read position, using 0.0 0.0 0.0\n");
            }
            break;
        }
        case 3: {
            double axis[3] = {0.0, 0.0, 0.0};
            const bool read = GetVector(axis);
            if (read && IsVector(axis)) {
                for (int k = 0; k < 3; ++k)
                    node->mAxis[k] = axis[k];
            } else if (read || !AtLineEnd()) {
                if (read)
                    NameNotFinite(*this, axis, 3);
                delete node;
                return Fail("Can't read the root orientation\n");
            } else {
                Warning("Can't read orientation, using 0.0 0.0 0.0\n");
            }
            break;
        }
        default:
            Warning("Unknown %s token (%s)\n", ":root", GetPosition() != nullptr ? GetPosition() : "");
            break;
        }
    }
    // The axis and orientation lines may come in either order, so the matrix is set up after the
    // last of them.
    node->SetupAxisMatrix();
    mScene->mRoot = node;
    return true;
}

// Loops over the bones from begin line to begin line. ReadBone leaves its closing line unread, so
// the next turn sees it: "end" is stepped over, while a "begin" starts another bone even if the
// "end" before it is left out.
bool VQmtFileAcclaimAsf::ReadBoneData()
{
    if (mScene->mRoot == nullptr)
        return Fail("Bone data before the root section\n");
    InitTokens(mGroup);
    if (!NextLine())
        return Fail("Unexpected end of file in the %s section\n", ":bonedata");
    for (;;) {
        if (AtSection())
            return true;
        switch (Handle(mGroup)) {
        case 0:
            if (!ReadBone())
                return false;
            break;
        case 1:
            if (!NextLine())
                return Fail("Unexpected end of file in the %s section\n", ":bonedata");
            break;
        default:
            Warning("Begin/End keyword expected\n");
            if (!NextLine())
                return Fail("Unexpected end of file in the %s section\n", ":bonedata");
            break;
        }
    }
}

// Starts on the begin line and reads the lines after it until the next begin or end. The finished
// bone becomes a child of the root, whatever its real parent is; ReadHierarchy moves it later.
bool VQmtFileAcclaimAsf::ReadBone()
{
    // The bone goes again on every way out (memory running out included)
    // until the skeleton holds it.
    std::unique_ptr<VQmtAsfNode> owned(new VQmtAsfNode());
    VQmtAsfNode* node = owned.get();
    // The counts kept in mBoneData belong to one bone. They are started afresh here so that the
    // tests for missing lines below don't see those of the bone before.
    InitTokens(mBoneData);
    auto fail = [this](const char* message) { return Fail(message); };
    for (;;) {
        if (!NextLine())
            return fail("Unexpected end of file in a bone\n");
        if (Check(mGroup) >= 0)
            break;
        double value = 0.0;
        switch (Handle(mBoneData)) {
        case 0: {
            int id = 0;
            // The id is read but not kept: the hierarchy and the motion refer to bones by name.
            if (!GetInteger(id))
                Warning("Can't read bone id value\n");
            break;
        }
        case 1: {
            char name[kMaxName + 1];
            if (!GetString(name, kMaxName) || name[0] == '\0')
                return fail("Can't read bone name\n");
            // "root" stands for the root node in the hierarchy and in motion files, and FindBone
            // tests the root first, so a bone of that name could never be reached.
            if (std::strcmp(name, "root") == 0)
                return fail("Forbidden bone name\n");
            node->SetName(name);
            break;
        }
        case 2: {
            double direction[3];
            const bool read = GetVector(direction);
            if (!read || !IsVector(direction)) {
                if (read)
                    NameNotFinite(*this, direction, 3);
                return fail("Can't read bone direction\n");
            }
            // The direction is stored with unit length: (3, 0, 4) has length 5 and becomes (0.6,
            // 0, 0.8). A zero direction stays zero instead of being divided by zero.
            const double length =
                std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
            for (int k = 0; k < 3; ++k)
                node->mDirection[k] = length > 0.0 ? direction[k] / length : 0.0;
            break;
        }
        case 3:
            if (!GetDouble(value))
                return fail("Can't read bone length\n");
            if (!IsValue(value)) {
                FailNotFinite(value);
                return fail("Can't read bone length\n");
            }
            // Same conversion as the root position: a length of 4.5 with a unit of 0.45 becomes
            // 4.5 * 2.54 / 0.45 = 25.4. Without a unit above zero the value is kept as it is.
            node->mLength = mScene->mLengthUnit > 0.0 ? value * 2.54 / mScene->mLengthUnit : value;
            break;
        case 4: {
            double axis[3];
            const bool read = GetVector(axis);
            if (!read || !IsVector(axis)) {
                if (read)
                    NameNotFinite(*this, axis, 3);
                return fail("Can't read bone local coordinate system\n");
            }
            for (int k = 0; k < 3; ++k)
                node->mAxis[k] = axis[k];
            // A bone gives its axis order on the same line, after the three angles, whereas the
            // root has separate lines for the two.
            const int code = ReadAxisOrder();
            if (code < 0)
                return fail("Unknown rotation order\n");
            node->mAxisOrder = code;
            break;
        }
        case 5:
            node->mDofCount = 0;
            while (Check(mDof) >= 0) {
                const int kind = Handle(mDof);
                // "l" has a row in the table so that the loop doesn't stop at it: the DOFs named
                // after it on the line are still read.
                if (kind == 6) {
                    Warning("Unknown degree of freedom (%s)\n", GetPosition() != nullptr ? GetPosition() : "");
                } else if (!node->AddDof(kind)) {
                    return fail("More than six degrees of freedom\n");
                }
            }
            break;
        case 6:
            // One pair is expected for each DOF in the order of the dof line, so that line has to
            // come first; before it mDofCount gives nothing to loop over.
            for (int i = 0; i < node->mDofCount; ++i) {
                double pair[2];
                // The first pair may stand on the limits line itself and the others on lines of
                // their own, so a pair not found here is tried once more on the next line.
                if (!GetPair(pair)) {
                    if (!NextLine() || !GetPair(pair))
                        return fail("Can't read dof limits\n");
                }
                const int kind = node->mDof[i];
                const double maximum = std::numeric_limits<double>::max();
                // A minimum of minus infinity, a maximum of plus infinity or a NaN means no limit
                // on that side. The pair (-inf, 45) gives an inactive minimum stored as 0 and an
                // active maximum of 45. No infinity reaches mLimits this way from an open side.
                const bool hasMin = !std::isnan(pair[0]) && pair[0] >= -maximum;
                const bool hasMax = !std::isnan(pair[1]) && pair[1] <= maximum;
                node->mLimitActive[kind][0] = hasMin;
                node->mLimitActive[kind][1] = hasMax;
                node->mLimits[kind][0] = hasMin ? pair[0] : 0.0;
                node->mLimits[kind][1] = hasMax ? pair[1] : 0.0;
            }
            break;
        case 7:
            if (!GetDouble(value, mScene->mMassUnit))
                Warning("Can't read bodymass value\n");
            break;
        case 8:
            if (!GetDouble(value))
                Warning("Can't read cofmass value\n");
            break;
        default:
            Warning("Unknown bonedata token\n");
            break;
        }
    }
    // Name, direction and length are required. Axis, dof and limits may be left out, and a bone
    // without a dof line has no values in the motion.
    if (mBoneData[1].mCount == 0)
        return fail("Bone has no name\n");
    if (mBoneData[2].mCount == 0)
        return fail("Bone has no direction\n");
    if (mBoneData[3].mCount == 0)
        return fail("Bone has no length\n");
    node->SetupAxisMatrix();
    mScene->mRoot->AddChild(node);
    // Ownership is given up only after AddChild has returned. Released earlier, the bone would
    // leak if AddChild threw; released never, it would be deleted twice.
    owned.release();
    // Names are looked up in the hierarchy without walking the skeleton;
    // of two bones of one name the first stays found.
    mBones.emplace(node->mName, node);
    return true;
}

// Needs a root, which ReadHierarchy checks before it starts. Returns null for an unknown name.
VQmtAsfNode* VQmtFileAcclaimAsf::FindBone(const char* name)
{
    if (std::strcmp(mScene->mRoot->mName, name) == 0)
        return mScene->mRoot;
    const auto found = mBones.find(name);
    return found != mBones.end() ? found->second : nullptr;
}

// Moves bones from under the root to the parents named by the family lines, each a parent followed
// by its children. The file may end anywhere in this section: bones that no line has placed simply
// stay under the root.
bool VQmtFileAcclaimAsf::ReadHierarchy()
{
    if (mScene->mRoot == nullptr)
        return Fail("Hierarchy before the root section\n");
    InitTokens(mGroup);
    if (!NextLine())
        return true;
    for (;;) {
        if (AtSection())
            return true;
        const int group = Handle(mGroup);
        if (group != 0) {
            if (group != 1)
                Warning("Begin/End keyword expected\n");
            if (!NextLine())
                return true;
            continue;
        }
        // Family lines up to the closing line.
        for (;;) {
            if (!NextLine())
                return true;
            if (Check(mGroup) >= 0)
                break;
            char name[kMaxName + 1];
            if (!GetString(name, kMaxName) || name[0] == '\0') {
                Warning("Can't read parent bone name\n");
                continue;
            }
            // Children of the root need no work, since ReadBone has put every bone there already.
            if (std::strcmp(name, "root") == 0)
                continue;
            VQmtAsfNode* parent = FindBone(name);
            if (parent == nullptr)
                return Fail("Unknown parent bone name (%s)\n", name);
            while (!AtLineEnd()) {
                if (!GetString(name, kMaxName) || name[0] == '\0')
                    break;
                VQmtAsfNode* child = FindBone(name);
                if (child == nullptr)
                    return Fail("Unknown child bone name (%s)\n", name);
                // A bone is moved just while it still hangs under the root, so the first parent
                // named for it wins: after "hips leg", a later "spine leg" changes nothing. The
                // root itself named as a child is passed over here too.
                if (child->mParent != mScene->mRoot)
                    continue;
                // A bone placed under itself or under one of its own
                // descendants would make the tree a loop.
                int depth = 0;
                // Walks from the new parent up to the root. With b under a, the line "b a" starts
                // at b, reaches a, which is the child itself, and fails.
                for (VQmtAsfNode* up = parent; up != nullptr; up = up->mParent) {
                    if (up == child)
                        return Fail("Bone hierarchy loops (%s is above %s)\n", child->mName, parent->mName);
                    if (++depth > VQmtAsfScene::kMaxDepth)
                        return Fail("Bone hierarchy deeper than %d bones\n", VQmtAsfScene::kMaxDepth);
                }
                // The new parent takes the bone before the root lets it go:
                // a bone the parent has no room for (out of memory) stays
                // the root's, to go with the skeleton.
                parent->AddChild(child);
                mScene->mRoot->RemoveChild(child);
                // Set after RemoveChild, so that the bone ends up naming its new parent whatever
                // the removal did to the field.
                child->mParent = parent;
            }
        }
        // The closing line is skipped.
        if (!NextLine())
            return true;
    }
}

// Steps over the section: the text on its own line and on up to two more is read and dropped, and
// the rest is skipped.
bool VQmtFileAcclaimAsf::ReadSkin()
{
    char text[1025];
    if (!AtLineEnd())
        GetString(text, 1024);
    for (int i = 0; i < 2; ++i) {
        if (!NextLine())
            return true;
        if (AtSection())
            return true;
        GetString(text, 1024);
    }
    SkipToSection();
    return true;
}

// Reads a skeleton without messages, with its dummies kept. The caller owns the result and gets
// null on any failure.
VQmtAsfScene* VQmtFileAcclaimAsf::ReadSkeleton(const char* path)
{
    struct stat info;
    // The file type is tested before opening, because opening a named pipe for reading would wait
    // for a writer.
    if (path == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    VQmtFileAcclaimAsf file(false);
    std::unique_ptr<VQmtAsfScene> skeleton(new VQmtAsfScene());
    if (!file.Open(path, "r") || !file.Read(skeleton.get(), false, false, false))
        return nullptr;
    return skeleton.release();
}

// Returns -1 without a skeleton, otherwise what the last Print of the hierarchy returned. mScene
// is set for the helpers, which take the root from it.
int VQmtFileAcclaimAsf::Write(VQmtAsfScene* scene)
{
    if (scene == nullptr || scene->mRoot == nullptr)
        return -1;
    mScene = scene;
    Print(0, "%s 1.10\n", ":version");
    Print(0, "%s %s\n", ":name", scene->mName);
    Print(0, "%s\n", ":units");
    Print(1, "%s %g\n", "mass", 1.0);
    Print(1, "%s %g\n", "length", scene->mLengthUnit);
    Print(1, "%s %s\n", "angle", "deg");
    Print(0, "%s\n", ":documentation");
    Print(1, "%s\n", "ASF file generated by Velstro");
    WriteRoot();
    Print(0, "%s\n", ":bonedata");
    // The bones below the root in depth-first order, ids counted as they
    // come.
    int id = 1;
    VQmtAsfNode* root = scene->mRoot;
    VQmtAsfNode::ParentsFirst(root, [this, root, &id](VQmtAsfNode* bone) {
        // ParentsFirst visits the root as well, but that has its own section and must not appear
        // as a bone: ReadBone refuses the name "root".
        if (bone != root)
            WriteBone(bone, id);
    });
    const int result = WriteHierarchy();
    mScene = nullptr;
    return result;
}

// The root is written unturned and at the origin. Its place and axis go into the motion instead,
// where VQmtFileAcclaimAmc::WriteBone includes them in the root's values.
int VQmtFileAcclaimAsf::WriteRoot()
{
    VQmtAsfNode* root = mScene->mRoot;
    Print(0, "%s\n", ":root");
    Print(1, "%s %s\n", "axis", "xyz");
    Print(1, "%s ", "order");
    for (int i = 0; i < root->mDofCount; ++i)
        Print(0, " %s", kDofNames[root->mDof[i]]);
    Print(0, "\n");
    Print(1, "%s %g %g %g\n", "position", 0.0, 0.0, 0.0);
    return Print(1, "%s %g %g %g\n", "orientation", 0.0, 0.0, 0.0);
}

// Writes one bone block with the given id and counts id up for the next. The dof and limits lines
// are left out for a bone without DOFs.
int VQmtFileAcclaimAsf::WriteBone(VQmtAsfNode* node, int& id)
{
    Print(1, "%s\n", "begin");
    Print(2, "%s %d\n", "id", id);
    Print(2, "%s %s\n", "name", node->mName);
    Print(2, "%s %g %g %g\n", "direction", node->mDirection[0], node->mDirection[1], node->mDirection[2]);
    Print(2, "%s %g\n", "length", node->mLength);
    // Nine digits: a bone's axis turns every frame of its motion, and six
    // would move a joint set at an angle such as 176.53 by a hundredth of a
    // degree.
    Print(2, "%s %.9g %.9g %.9g %s\n", "axis", node->mAxis[0], node->mAxis[1], node->mAxis[2], "xyz");
    if (node->mDofCount > 0) {
        Print(2, "%s", "dof");
        for (int i = 0; i < node->mDofCount; ++i)
            Print(0, " %s", kDofNames[node->mDof[i]]);
        Print(0, "\n");
        Print(2, "%s", "limits");
        for (int i = 0; i < node->mDofCount; ++i) {
            const int kind = node->mDof[i];
            Print(0, "( ");
            // A side without a limit is written as infinity, which ReadBone turns back into an
            // inactive one. With just a minimum of -60 the pair reads "( -60.000000 , inf )".
            // mLimitsInvalid opens both sides of every DOF.
            if (node->mLimitActive[kind][0] && !node->mLimitsInvalid)
                Print(0, "%f", node->mLimits[kind][0]);
            else
                Print(0, "-inf");
            Print(0, " , ");
            if (node->mLimitActive[kind][1] && !node->mLimitsInvalid)
                Print(0, "%f", node->mLimits[kind][1]);
            else
                Print(0, "inf");
            Print(0, " )\n");
        }
        Print(0, "\n");
    }
    const int result = Print(1, "%s\n", "end");
    ++id;
    return result;
}

// Writes the tree as family lines, the form ReadHierarchy takes apart. Bones without children
// appear only on their parent's line.
int VQmtFileAcclaimAsf::WriteHierarchy()
{
    VQmtAsfNode* root = mScene->mRoot;
    Print(0, "%s\n", ":hierarchy");
    Print(1, "%s\n", "begin");
    // A family line for every bone with children, depth first.
    VQmtAsfNode::ParentsFirst(root, [this](VQmtAsfNode* bone) {
        if (!bone->mChildren.empty())
            WriteFamily(bone);
    });
    return Print(1, "%s\n", "end");
}

// Writes the parent's name and then its children on one line, since the reader takes the first
// name of a line as the parent.
int VQmtFileAcclaimAsf::WriteFamily(VQmtAsfNode* node)
{
    Print(2, "%s", node->mName);
    for (VQmtAsfNode* child : node->mChildren)
        Print(0, " %s", child->mName);
    return Print(0, "\n");
}
