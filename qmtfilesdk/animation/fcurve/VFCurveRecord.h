/*
 * Writes a curve to a field stream and rebuilds it from one, using letters to tell which values
 * follow in a key. The keys form one flat run in the "Key" field, so InternalRetrieve must consume
 * what WriteKey put out for the same KeyVer. The left side of a key is stored on the key before
 * it, so reading edits the two together and leaves refused keys in place until the run ends. Those
 * are then deleted in one pass, and ConvertOldestTangents runs last, on what remains, when KeyVer
 * is 3999 or less.
 */
#pragma once

#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

// The curve record of scene files: "Default", "KeyVer", "KeyCount", "Key",
// the extrapolation blocks and "Color", written and read through a field
// stream (the scene file's VQmt). Written over the stream type so that the
// record logic does not depend on the file layers under it.
template <class TStream>
class VFCurveRecord
{
public:
    // The reader picks the layout by this number. From 4005 on, a clamp letter follows an auto
    // key; above 4003, a constant key carries a second letter for its mode. Changing what WriteKey
    // puts out needs a new number here and a matching test in InternalRetrieve.
    static constexpr int kKeyVersion = 4005;
    // Written when version5Keys is set: auto keys then go out as measured derivatives and without
    // the clamp letter, which the reader does not expect below 4005.
    static constexpr int kKeyVersion5 = 4004;

    // Returns true on every path. The keys must already be in time order, since they are written
    // by index as they stand.
    static bool Store(VFCurve& curve, TStream* file, bool onlyDefaults, bool writeColor, bool version5Keys);
    // Expects the "Default" field begun.
    static bool InternalRetrieve(VFCurve& curve, TStream* file, bool onlyDefaults, bool readColor);
    static bool Retrieve(VFCurve& curve, TStream* file, bool onlyDefaults, bool readColor)
    {
        // Without the field the curve is left as it was. When the field is there it stays open,
        // and InternalRetrieve reads the value from it and ends it.
        if (!file->FieldReadBegin("Default"))
            return false;
        return InternalRetrieve(curve, file, onlyDefaults, readColor);
    }
    // The curve read (into the given one, or a new one), or null when the
    // current block has no "Default" field.
    static VFCurve* Create(TStream* file, VFCurve* curve, bool onlyDefaults, bool readColor)
    {
        // Tested before a curve is created or cleared, so a null result leaves a given curve with
        // its keys.
        if (!file->FieldReadBegin("Default"))
            return nullptr;
        if (curve == nullptr)
            curve = VFCurveCreate();
        else
            curve->KeyClear();
        // The result can be dropped because InternalRetrieve has no path that returns false.
        InternalRetrieve(*curve, file, onlyDefaults, readColor);
        return curve;
    }

private:
    static char ExtrapolationLetter(unsigned int type);
    static unsigned int ExtrapolationType(char letter);
    static void WriteExtrapolation(TStream* file, const char* name, unsigned int type, unsigned int count);
    static void WriteWeights(TStream* file, const VFCurveKey* key);
    static void WriteKey(VFCurve& curve, TStream* file, int index, bool version5Keys);
    static void ReadWeights(TStream* file, VFCurveKey* key);
    static void ReadExtrapolation(VFCurve& curve, TStream* file, const char* name, bool pre);
    static void ConvertOldestTangents(VFCurve& curve);
    // A key holds its own right weight in slot 0 and the left weight of the key after it in slot
    // 1. When an auto key is read without a weight for its left side, this is called on the key
    // before it.
    static void ResetNextLeftWeight(VFCurveKey* key)
    {
        key->SetTangeantWeightMode(0, kVFCURVE_WEIGHTED_NEXT_LEFT);
        key->SetStoredWeight(1, kVFCURVE_DEFAULT_WEIGHT);
    }
};

// ---- Writing ----------------------------------------------------------------------

template <class TStream>
char VFCurveRecord<TStream>::ExtrapolationLetter(unsigned int type)
{
    // Must stay the mirror of ExtrapolationType: a type without a letter becomes '0', which reads
    // back as 0.
    switch (type) {
    case kVFCURVE_EXTRAPOLATION_CONST:
        return 'C';
    case kVFCURVE_EXTRAPOLATION_REPETITION:
        return 'R';
    case kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
        return 'M';
    case kVFCURVE_EXTRAPOLATION_KEEP_SLOPE:
        return 'K';
    default:
        return '0';
    }
}

template <class TStream>
unsigned int VFCurveRecord<TStream>::ExtrapolationType(char letter)
{
    switch (letter) {
    case 'C':
        return kVFCURVE_EXTRAPOLATION_CONST;
    case 'R':
        return kVFCURVE_EXTRAPOLATION_REPETITION;
    case 'M':
        return kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    case 'K':
        return kVFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    default:
        return 0;
    }
}

template <class TStream>
void VFCurveRecord<TStream>::WriteExtrapolation(TStream* file, const char* name, unsigned int type, unsigned int count)
{
    // These two cases write no block, and ReadExtrapolation leaves the curve's setting alone when
    // the block is missing. A repetition with count 0 is still written.
    if (type == 0 || (type == kVFCURVE_EXTRAPOLATION_CONST && count == 0))
        return;
    file->FieldWriteBegin(name);
    file->FieldWriteBlockBegin();
    file->FieldWriteBegin("Type");
    file->FieldWriteCH(ExtrapolationLetter(type));
    file->FieldWriteEnd();
    file->FieldWriteBegin("Repetition");
    file->FieldWriteI(static_cast<int>(count));
    file->FieldWriteEnd();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

// The letter goes out even when there are no weights ('n'), so ReadWeights can take one without
// looking ahead. The weights follow right side first, picked by the same bit tests on both sides.
template <class TStream>
void VFCurveRecord<TStream>::WriteWeights(TStream* file, const VFCurveKey* key)
{
    const unsigned int mode = key->GetTangeantWeightMode();
    switch (mode) {
    case kVFCURVE_WEIGHTED_RIGHT:
        file->FieldWriteCH('r');
        break;
    case kVFCURVE_WEIGHTED_NEXT_LEFT:
        file->FieldWriteCH('l');
        break;
    case kVFCURVE_WEIGHTED_ALL:
        file->FieldWriteCH('a');
        break;
    default:
        file->FieldWriteCH('n');
        break;
    }
    if ((mode & kVFCURVE_WEIGHTED_RIGHT) != 0)
        file->FieldWriteD(VFCurveKey::StoredToFloat(key->GetStoredWeight(0)));
    if ((mode & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0)
        file->FieldWriteD(VFCurveKey::StoredToFloat(key->GetStoredWeight(1)));
}

// A key is its time, its value and an interpolation letter, followed by whatever that letter calls
// for. Nothing separates one key from the next, so a value added or left out here shifts the
// reading of the keys after it.
template <class TStream>
void VFCurveRecord<TStream>::WriteKey(VFCurve& curve, TStream* file, int index, bool version5Keys)
{
    const VFCurveKey key = curve.KeyGet(index);
    file->FieldWriteT(key.GetTime());
    file->FieldWriteD(key.GetValue());
    switch (key.GetInterpolation()) {
    case kVFCURVE_INTERPOLATION_CONSTANT:
        file->FieldWriteCH('C');
        // The reader takes this letter for a KeyVer above 4003, which holds for both numbers Store
        // writes.
        file->FieldWriteCH((key.GetConstantMode() & kVFCURVE_CONSTANT_NEXT) != 0 ? 'n' : 's');
        return;
    case kVFCURVE_INTERPOLATION_LINEAR:
        file->FieldWriteCH('L');
        return;
    case kVFCURVE_INTERPOLATION_CUBIC:
        file->FieldWriteCH('U');
        break;
    default:
        // A key without interpolation: a letter the reader refuses, so that
        // it drops this key and stays in step with the next one.
        file->FieldWriteCH('X');
        return;
    }

    const unsigned int mode = key.GetTangeantMode();
    // What the two words mean depends on the mode: slopes for user and break keys, tension and
    // continuity for TCB keys, where they are written ahead of the bias.
    const float data0 = key.GetDataFloat(eVFCURVE_RIGHT_SLOPE);
    const float data1 = key.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
    const char clamp = (key.GetFlags() & kVFCURVE_GENERIC_CLAMP) != 0 ? 'c' : 'n';
    const bool isAuto = mode == kVFCURVE_TANGEANT_AUTO || mode == kVFCURVE_TANGEANT_AUTO_BREAK;

    // In this layout an auto key takes one of three forms: 'a' alone when flat, 'd' when flat but
    // followed by a user key, or 's'/'b' with derivatives asked of the curve. The last form reads
    // back as a user or break key, no longer as auto.
    if (isAuto && version5Keys) {
        // The left side of key i is described by the second word of key i - 1. For key 3 this
        // tests the first word of key 3 and the second word of key 2; key 0 has no left side to
        // test.
        const bool flat =
            data0 == 0.0f && (index == 0 || curve.KeyGet(index - 1).GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE) == 0.0f);
        const bool hasNext = index < curve.KeyGetCount() - 1;
        const VFCurveKey next = hasNext ? curve.KeyGet(index + 1) : VFCurveKey{};
        if (flat && hasNext && next.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
            (next.GetTangeantMode() & kVFCURVE_TANGEANT_USER) != 0) {
            // A lone 'a' would make the reader put 0 in the next-left word and so lose the slope
            // at which the curve enters the user key. 'd' carries that slope.
            file->FieldWriteCH('d');
            file->FieldWriteD(curve.KeyGetLeftDerivative(index + 1));
            WriteWeights(file, &key);
        } else if (flat) {
            file->FieldWriteCH('a');
        } else {
            file->FieldWriteCH(mode == kVFCURVE_TANGEANT_AUTO ? 's' : 'b');
            file->FieldWriteD(curve.KeyGetRightDerivative(index));
            // The last key has no segment after it, so 0 fills the place; the reader expects two
            // numbers after 's' or 'b' regardless.
            file->FieldWriteD(hasNext ? curve.KeyGetLeftDerivative(index + 1) : 0.0f);
            WriteWeights(file, &key);
        }
        // Leaves before the clamp letter, which a record numbered 4004 must not contain.
        return;
    }

    switch (mode) {
    case kVFCURVE_TANGEANT_TCB:
        file->FieldWriteCH('t');
        file->FieldWriteD(data0);
        file->FieldWriteD(data1);
        file->FieldWriteD(key.GetDataFloat(eVFCURVE_TCB_BIAS));
        return;
    case kVFCURVE_TANGEANT_USER:
    case kVFCURVE_TANGEANT_BREAK:
        file->FieldWriteCH(mode == kVFCURVE_TANGEANT_USER ? 's' : 'b');
        file->FieldWriteD(data0);
        file->FieldWriteD(data1);
        WriteWeights(file, &key);
        return;
    case kVFCURVE_TANGEANT_AUTO:
    case kVFCURVE_TANGEANT_AUTO_BREAK:
        // For 'a' the reader sets both words to 0 itself, so they need not be written. Otherwise
        // 'p' or 'q' tells auto from auto-break and the words and weights follow.
        if (data0 == 0.0f && data1 == 0.0f) {
            file->FieldWriteCH('a');
        } else {
            file->FieldWriteCH(mode == kVFCURVE_TANGEANT_AUTO ? 'p' : 'q');
            file->FieldWriteD(data0);
            file->FieldWriteD(data1);
            WriteWeights(file, &key);
        }
        // Follows the short and the long form alike; the reader sets expectClamp for 'a', 'p' and
        // 'q' from version 4005 on.
        file->FieldWriteCH(clamp);
        return;
    default:
        // Any other tangent mode (none, break alone): its bits and words
        // verbatim, so that ASCII and binary records read it back as it was.
        file->FieldWriteCH('x');
        file->FieldWriteD(double(key.GetTangeantMode(true)));
        file->FieldWriteD(data0);
        file->FieldWriteD(data1);
        WriteWeights(file, &key);
        return;
    }
}

template <class TStream>
bool VFCurveRecord<TStream>::Store(VFCurve& curve, TStream* file, bool onlyDefaults, bool writeColor, bool version5Keys)
{
    file->FieldWriteBegin("Default");
    file->FieldWriteD(curve.GetValue());
    file->FieldWriteEnd();
    if (onlyDefaults)
        return true;

    const int count = curve.KeyGetCount();
    // A curve without keys writes none of these fields, nor its extrapolation. The reader then
    // takes 0 for KeyVer and KeyCount and skips the whole key part.
    if (count > 0) {
        file->FieldWriteBegin("KeyVer");
        file->FieldWriteI(version5Keys ? kKeyVersion5 : kKeyVersion);
        file->FieldWriteEnd();
        file->FieldWriteBegin("KeyCount");
        file->FieldWriteI(count);
        file->FieldWriteEnd();
        file->FieldWriteBegin("Key");
        for (int i = 0; i < count; ++i)
            WriteKey(curve, file, i, version5Keys);
        file->FieldWriteEnd();
        WriteExtrapolation(file, "Pre-Extrapolation", curve.mPreExtrapolation, curve.mPreExtrapolationCount);
        WriteExtrapolation(file, "Post-Extrapolation", curve.mPostExtrapolation, curve.mPostExtrapolationCount);
    }
    if (writeColor) {
        file->FieldWriteBegin("Color");
        file->FieldWriteD(curve.mColor[0]);
        file->FieldWriteD(curve.mColor[1]);
        file->FieldWriteD(curve.mColor[2]);
        file->FieldWriteEnd();
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------

template <class TStream>
void VFCurveRecord<TStream>::ReadWeights(TStream* file, VFCurveKey* key)
{
    // A letter other than 'l', 'r' or 'a' counts as no weights, and no number is read after it.
    const char letter = file->FieldReadCH();
    unsigned int mode = kVFCURVE_WEIGHTED_NONE;
    if (letter == 'l')
        mode = kVFCURVE_WEIGHTED_NEXT_LEFT;
    else if (letter == 'r')
        mode = kVFCURVE_WEIGHTED_RIGHT;
    else if (letter == 'a')
        mode = kVFCURVE_WEIGHTED_ALL;
    key->SetTangeantWeightMode(mode);
    if ((mode & kVFCURVE_WEIGHTED_RIGHT) != 0)
        key->SetStoredWeight(0, VFCurveKey::WeightToStored(float(file->FieldReadD())));
    if ((mode & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0)
        key->SetStoredWeight(1, VFCurveKey::WeightToStored(float(file->FieldReadD())));
}

template <class TStream>
void VFCurveRecord<TStream>::ReadExtrapolation(VFCurve& curve, TStream* file, const char* name, bool pre)
{
    // A missing field keeps the curve's present extrapolation; a block without "Type" sets type 0,
    // through the default letter '0'.
    if (!file->FieldReadBegin(name))
        return;
    if (file->FieldReadBlockBegin()) {
        const unsigned int type = ExtrapolationType(file->FieldReadCH("Type", '0'));
        if (pre)
            curve.SetPreExtrapolation(type);
        else
            curve.SetPostExtrapolation(type);
        // The count was written as a signed int, so it goes back through unsigned int before
        // widening: -1 becomes 4294967295 even where unsigned long has 64 bits.
        const int count = file->FieldReadI("Repetition", 0);
        if (pre)
            curve.SetPreExtrapolationCount(static_cast<unsigned long>(static_cast<unsigned int>(count)));
        else
            curve.SetPostExtrapolationCount(static_cast<unsigned long>(static_cast<unsigned int>(count)));
        file->FieldReadBlockEnd();
    }
    file->FieldReadEnd();
}

// Replaces the curve's whole content. The "Default" field must be open on entry and is ended here.
// A damaged key does not make the call fail: the key is dropped and the result is still true.
template <class TStream>
bool VFCurveRecord<TStream>::InternalRetrieve(VFCurve& curve, TStream* file, bool onlyDefaults, bool readColor)
{
    // Off while the keys are half built, and on again only as the last step, after CallbackClear.
    curve.CallbackEnable(false);
    // Taken before the storage goes, because the removal event below needs the former count.
    const int oldCount = curve.mKeyCount;
    curve.ResetCandidateTime();
    curve.FreeStorage();
    curve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, 0);
    curve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, oldCount);

    curve.mValue = float(file->FieldReadD());
    curve.CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    file->FieldReadEnd();

    if (!onlyDefaults) {
        // A record without KeyVer counts as version 0, which sends it through the branches for the
        // oldest records, ConvertOldestTangents included.
        const int keyVersion = file->FieldReadI("KeyVer", 0);
        int keyCount = file->FieldReadI("KeyCount", 0);
        if (keyCount < 0)
            keyCount = 0; // a count no record can hold
        // Indices of refused keys. Deleting them at once would change which key stands at index -
        // 1, and the key being read may still have to change its neighbour in the file.
        std::vector<int> removal;

        if (keyCount != 0) {
            curve.FreeStorage();
            const bool binary = file->IsBinary();
            if (file->FieldReadBegin("Key")) {
                // Every key takes at least one value: the count is bounded by what is there.
                keyCount = std::min(keyCount, file->FieldReadGetRemain());
                curve.InitBuffers(keyCount);
                curve.KeyModifyBegin();
                // A key starts with its time, so the type of the field's first value is the type
                // that marks the start of a key in a binary record.
                const char timeType = file->FieldReadGetType();
                VTime lastKeptTime;
                bool hasKept = false;
                // The letter of the key before in the file, whether that key was kept or refused.
                char previousLetter = 0;

                for (int i = 0; i < keyCount && file->FieldReadGetRemain() > 0; ++i) {
                    // Appended with a placeholder time and value that are overwritten below. A
                    // negative index ends the reading, and the keys read so far stay.
                    const int index = curve.KeyAppendFast(VTime(0), 0.0f);
                    if (index < 0)
                        break;
                    // The key and the one before are edited aside and stored
                    // back before the curve itself looks at them.
                    const bool hasPrevious = index > 0;
                    VFCurveKey keyData = curve.KeyGet(index);
                    VFCurveKey previousData = hasPrevious ? curve.KeyGet(index - 1) : keyData;
                    VFCurveKey* key = &keyData;
                    VFCurveKey* previous = hasPrevious ? &previousData : nullptr;
                    // The curve sees nothing of the two copies until this runs, so it must come
                    // before a curve query about either key.
                    auto storeKeys = [&]() {
                        curve.KeyStore(index, keyData);
                        if (hasPrevious)
                            curve.KeyStore(index - 1, previousData);
                    };
                    key->SetFlags(key->GetFlags() & ~(kVFCURVE_SELECT_ALL | kVFCURVE_TANGEANT_SHOW_ALL));
                    bool remove = false;
                    bool expectClamp = false;

                    // Brings a binary record back in step: values left over from a key that was
                    // not fully read are skipped up to the next time. In ASCII the value types are
                    // not consulted, so there the reading depends on the exact count of values.
                    if (binary)
                        while (file->FieldReadGetType() != timeType && file->FieldReadGetRemain() > 0)
                            file->FieldReadD();

                    // Stands in when no time can be read; such a key is marked for removal just
                    // below.
                    VTime time(INT64_MAX);
                    if (binary && file->FieldReadGetType() != timeType)
                        remove = true;
                    else
                        time = file->FieldReadT();
                    if (time.IsMinusInfinity())
                        remove = true;
                    key->SetTime(time);

                    // Many key forms carry no weights, so the defaults go in first and ReadWeights
                    // replaces them where the record has some.
                    key->SetTangeantWeightMode(kVFCURVE_WEIGHTED_NONE);
                    key->SetTangeantVelocityMode(kVFCURVE_VELOCITY_NONE);
                    key->SetStoredWeight(0, kVFCURVE_DEFAULT_WEIGHT);
                    key->SetStoredWeight(1, kVFCURVE_DEFAULT_WEIGHT);
                    key->SetStoredVelocity(0, 0);
                    key->SetStoredVelocity(1, 0);

                    float value = 0.0f;
                    // On a wrong type the value is left unread and the key refused; the skip at
                    // the start of the next key moves past it.
                    const char valueType = binary ? file->FieldReadGetType() : 'D';
                    if (valueType != 'D' && valueType != 'F')
                        remove = true;
                    else
                        value = float(file->FieldReadD());
                    key->SetValue(value);

                    char letter = 0;
                    if (binary && file->FieldReadGetType() != 'C')
                        remove = true;
                    else
                        letter = file->FieldReadCH();

                    auto readCubicTwoWords = [&]() {
                        key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, float(file->FieldReadD()));
                        key->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, float(file->FieldReadD()));
                    };
                    auto setCubic = [&](unsigned int mode) {
                        key->SetInterpolation(kVFCURVE_INTERPOLATION_CUBIC);
                        key->SetTangeantMode(mode);
                    };
                    // Both words of a plain auto key become 0 above version 4003. Up to 4003 its
                    // neighbour matters: after a linear key the right word becomes -100, and a
                    // cubic user key before it loses its next-left slope. For example, a user key
                    // read with next-left slope 2.5 ends with 0 there in a 4003 record and keeps
                    // 2.5 in a 4004 one.
                    auto applyAuto = [&]() {
                        setCubic(kVFCURVE_TANGEANT_AUTO);
                        if (keyVersion > 4001 && previous != nullptr)
                            ResetNextLeftWeight(previous);
                        key->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
                        if (keyVersion <= 4003) {
                            if (previous != nullptr && previous->GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR) {
                                key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, -100.0f);
                            } else {
                                key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, 0.0f);
                                if (previous != nullptr &&
                                    previous->GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                                    (previous->GetTangeantMode() & kVFCURVE_TANGEANT_USER) != 0)
                                    previous->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
                            }
                        } else {
                            key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, 0.0f);
                        }
                    };

                    // WriteKey puts out 'C', 'L', 'U' and, for a key to be dropped, 'X'. The other
                    // letters accepted here come from records written differently.
                    switch (letter) {
                    case 0:
                        remove = true;
                        break;
                    case 'C':
                    case 'A':
                    case 'Z':
                        key->SetInterpolation(kVFCURVE_INTERPOLATION_CONSTANT);
                        key->SetConstantMode(kVFCURVE_CONSTANT_STANDARD);
                        // In a binary record the type test lets a key without the mode letter
                        // through as standard, instead of taking the next key's time for a letter.
                        if (keyVersion > 4003 && (!binary || file->FieldReadGetType() == 'C'))
                            key->SetConstantMode(file->FieldReadCH() == 'n' ? kVFCURVE_CONSTANT_NEXT
                                                                            : kVFCURVE_CONSTANT_STANDARD);
                        break;
                    case 'L':
                        key->SetInterpolation(kVFCURVE_INTERPOLATION_LINEAR);
                        key->SetTangeantMode(0);
                        break;
                    case 'T':
                    {
                        // Read in three statements because C++ does not fix the order in which
                        // call arguments are evaluated; reading inside the SetTCB call could swap
                        // the values.
                        const float tension = float(file->FieldReadD());
                        const float continuity = float(file->FieldReadD());
                        const float bias = float(file->FieldReadD());
                        key->SetTCB(time, value, tension, continuity, bias);
                        break;
                    }
                    case 'U':
                    {
                        // A binary cubic key with no tangent letter after 'U' is taken as plain
                        // auto.
                        if (binary && file->FieldReadGetType() != 'C') {
                            applyAuto();
                            break;
                        }
                        const char tangent = char(std::tolower(static_cast<unsigned char>(file->FieldReadCH())));
                        switch (tangent) {
                        case 'a':
                            applyAuto();
                            // Version 4000 alone has a number after 'a', the slope for the next
                            // key's left side.
                            if (keyVersion == 4000)
                                key->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, float(file->FieldReadD()));
                            expectClamp = keyVersion >= 4005;
                            break;
                        case 'p':
                        case 'q':
                            setCubic(tangent == 'p' ? kVFCURVE_TANGEANT_AUTO : kVFCURVE_TANGEANT_AUTO_BREAK);
                            readCubicTwoWords();
                            ReadWeights(file, key);
                            expectClamp = keyVersion >= 4005;
                            // An auto key whose two sides do not cancel out is really a broken
                            // one. Left 10 and right -10 add up to 0 and stay auto; left 0 and
                            // right 5 exceed 0.001 and become auto-break. The first key has no
                            // left side and is not tested.
                            if (tangent == 'p' && previous != nullptr) {
                                // The two auto queries read the curve's storage, so the copies
                                // must be there first. The mode change afterwards touches only the
                                // copy and reaches the curve with the later storeKeys.
                                storeKeys();
                                if (std::fabs(curve.KeyGetLeftAuto(index, false) +
                                              curve.KeyGetRightAuto(index, false)) > 0.001f)
                                    key->SetTangeantMode(kVFCURVE_TANGEANT_AUTO_BREAK);
                            }
                            break;
                        case 's':
                        case 'b':
                            setCubic(tangent == 's' ? kVFCURVE_TANGEANT_USER : kVFCURVE_TANGEANT_BREAK);
                            readCubicTwoWords();
                            // The values after the two slopes depend on the version: up to 3999 no
                            // weights follow, and an auto key before takes this key's right slope
                            // for its next-left word; 4000 and 4001 have just the slopes; from
                            // 4002 on the weights are read.
                            if (keyVersion <= 3999) {
                                if (previous != nullptr &&
                                    previous->GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                                    previous->GetTangeantMode() == kVFCURVE_TANGEANT_AUTO)
                                    previous->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE,
                                                           key->GetDataFloat(eVFCURVE_RIGHT_SLOPE));
                            } else if (keyVersion >= 4002) {
                                ReadWeights(file, key);
                            }
                            break;
                        case 'd':
                            setCubic(kVFCURVE_TANGEANT_AUTO);
                            key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, 0.0f);
                            // The one number is the slope at which the curve enters the next key,
                            // so it belongs in this key's next-left word.
                            key->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, float(file->FieldReadD()));
                            if (keyVersion > 4001) {
                                if (previous != nullptr)
                                    ResetNextLeftWeight(previous);
                                ReadWeights(file, key);
                                expectClamp = keyVersion >= 4005;
                            }
                            break;
                        case 't':
                        {
                            const float tension = float(file->FieldReadD());
                            const float continuity = float(file->FieldReadD());
                            const float bias = float(file->FieldReadD());
                            key->SetTCB(time, value, tension, continuity, bias);
                            break;
                        }
                        case 'x':
                        {
                            const double bits = file->FieldReadD();
                            // The range is tested before the cast because converting a double that
                            // unsigned int cannot hold is undefined. 65536 or more, a negative
                            // number and NaN all give mode 0.
                            const unsigned int mode =
                                (bits >= 0.0 && bits < 65536.0) ? static_cast<unsigned int>(bits) : 0u;
                            setCubic(mode & kVFCURVE_TANGEANT_ALL);
                            readCubicTwoWords();
                            ReadWeights(file, key);
                            break;
                        }
                        default:
                            remove = true;
                            break;
                        }
                        break;
                    }
                    case 'B':
                    case 'I':
                    case 'H':
                    case 'O':
                    case 'R':
                    {
                        char old = 'a';
                        if (!binary || file->FieldReadGetType() == 'C')
                            old = file->FieldReadCH();
                        // In a TCB key the word that would take the next-left slope holds its
                        // continuity, so a slope must not be written over it.
                        const bool previousTCB = previous != nullptr &&
                                                 previous->GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                                                 previous->GetTangeantMode() == kVFCURVE_TANGEANT_TCB;
                        if (old == 'A' || old == 'a') {
                            setCubic(kVFCURVE_TANGEANT_AUTO);
                            key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, 0.0f);
                            key->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
                        } else if (old == 'B' || old == 'b') {
                            setCubic(kVFCURVE_TANGEANT_BREAK);
                            // The left slope comes first and goes to the key before. Numbers 1.5
                            // and 2.0 put 1.5 in the previous key's next-left word and 2.0 in this
                            // key's right word.
                            const float left = float(file->FieldReadD());
                            if (previous != nullptr && !previousTCB)
                                previous->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, left);
                            key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, float(file->FieldReadD()));
                        } else {
                            setCubic(kVFCURVE_TANGEANT_USER);
                            // One number serves both sides: this key's right slope and, on the key
                            // before, the slope arriving here.
                            const float both = float(file->FieldReadD());
                            key->SetDataFloat(eVFCURVE_RIGHT_SLOPE, both);
                            if (previous != nullptr && !previousTCB)
                                previous->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, both);
                        }
                        break;
                    }
                    default:
                        remove = true;
                        break;
                    }

                    // Keys of older generations after an auto key.
                    if ((letter == 'C' || letter == 'A' || letter == 'Z' || letter == 'L') && keyVersion <= 4003 &&
                        previous != nullptr && previous->GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                        (previous->GetTangeantMode() & kVFCURVE_TANGEANT_AUTO) != 0) {
                        // KeySetLeftAuto works on the curve's storage, so the copies are stored
                        // first and fetched again afterwards. Without the second step the
                        // storeKeys at the end of the loop would put the old words back.
                        storeKeys();
                        curve.KeySetLeftAuto(index, 100.0f);
                        keyData = curve.KeyGet(index);
                        previousData = curve.KeyGet(index - 1);
                    }

                    // The oldest generation stores control values after a "B" key.
                    const bool oldLetter = letter == 'T' || letter == 'B' || letter == 'I' || letter == 'H' ||
                                           letter == 'O' || letter == 'R';
                    // The conversion waits for the following key because it needs the length of
                    // the segment and the value at its end.
                    if (oldLetter && previousLetter == 'B' && previous != nullptr) {
                        const double dt =
                            (double(time.Get()) - double(previous->GetTime().Get())) / double(VTime::kTicksPerSecond);
                        // Control values lie a third of the segment from their key, hence the
                        // factor 3. With dt of 2 seconds, a value of 10 and a control of 12, the
                        // right slope is 3 * (12 - 10) / 2 = 3. For the far end, a value of 4 and
                        // a control of 6 give -3 * (6 - 4) / 2 = -3. A segment of no or negative
                        // length is left unconverted.
                        if (dt > 0.0) {
                            previous->SetDataFloat(
                                eVFCURVE_RIGHT_SLOPE,
                                float(3.0 * (previous->GetDataFloat(eVFCURVE_RIGHT_SLOPE) - previous->GetValue()) /
                                      dt));
                            if (letter == 'B')
                                previous->SetDataFloat(
                                    eVFCURVE_NEXT_LEFT_SLOPE,
                                    float(-3.0 * (previous->GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE) - value) / dt));
                            else
                                previous->SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
                        }
                    }
                    previousLetter = letter;

                    // Keys stay in time order: each must come after the last key kept.
                    if (!remove && hasKept && !(lastKeptTime < time))
                        remove = true;

                    // Read even when the key is refused, so that the letter is not taken for the
                    // start of the next key.
                    if (expectClamp && file->FieldReadGetRemain() > 0 && (!binary || file->FieldReadGetType() == 'C')) {
                        if (file->FieldReadCH() == 'c')
                            key->SetFlags(key->GetFlags() | kVFCURVE_GENERIC_CLAMP);
                    }

                    // A refused key is stored too, since the next key in the file still treats it
                    // as its neighbour.
                    storeKeys();
                    if (remove) {
                        removal.push_back(index);
                    } else {
                        // Only kept keys move the limit: times 1, 3, 3, 2, 4 leave 1, 3 and 4, as
                        // the second 3 and the 2 are both compared with the kept 3.
                        lastKeptTime = time;
                        hasKept = true;
                    }
                }
                file->FieldReadEnd();
                curve.KeyModifyEnd();
            }

            // Looked for only when the record has keys, matching Store.
            ReadExtrapolation(curve, file, "Pre-Extrapolation", true);
            ReadExtrapolation(curve, file, "Post-Extrapolation", false);
        }

        if (readColor && file->FieldReadBegin("Color")) {
            curve.mColor[0] = float(file->FieldReadD());
            curve.mColor[1] = float(file->FieldReadD());
            curve.mColor[2] = float(file->FieldReadD());
            file->FieldReadEnd();
        }

        // The keys refused go in one pass, each as KeyRemove takes it.
        if (!removal.empty()) {
            std::vector<unsigned char> marks(static_cast<size_t>(curve.KeyGetCount()), 0);
            for (int index : removal)
                if (index >= 0 && index < curve.KeyGetCount())
                    marks[static_cast<size_t>(index)] = 1;
            curve.DeleteKeys(marks, true);
        }

        // Must follow the deletion, as the conversion works from neighbouring keys, and needs at
        // least one key because it starts by changing key n - 1.
        if (keyVersion <= 3999 && curve.KeyGetCount() > 0)
            ConvertOldestTangents(curve);
    }

    curve.CallbackClear();
    curve.CallbackEnable(true);
    return true;
}

// Gives keys explicit slopes where tangent modes meet, in three passes whose order matters: from
// the end, keys judged by the one before; from the start, auto keys followed by another mode; from
// the end again, TCB keys after user or break keys. Later passes test the modes the earlier ones
// left.
template <class TStream>
void VFCurveRecord<TStream>::ConvertOldestTangents(VFCurve& curve)
{
    const int n = curve.KeyGetCount();
    // Returns a copy of the key as it stands now, so tests see earlier edits, but changing the
    // result does nothing to the curve; edits go through change.
    auto key = [&](int i) { return curve.KeyGet(i); };
    auto change = [&](int i, auto&& edit) { curve.KeyChange(i, edit); };
    auto isCubicMode = [&](int i, unsigned int mode) {
        return key(i).GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC && key(i).GetTangeantMode() == mode;
    };
    auto isCubicUser = [&](int i) {
        return isCubicMode(i, kVFCURVE_TANGEANT_USER) || isCubicMode(i, kVFCURVE_TANGEANT_BREAK);
    };
    // Time from a to b, so the earlier key is passed first.
    auto seconds = [](VTime a, VTime b) {
        return (double(b.Get()) - double(a.Get())) / double(VTime::kTicksPerSecond);
    };
    auto makeCubic = [](VFCurveKey& k, unsigned int mode) {
        k.SetInterpolation(kVFCURVE_INTERPOLATION_CUBIC);
        k.SetTangeantMode(mode);
    };
    // Key i made cubic in the mode, with the slopes of its two sides.
    auto makeCubicWithSlopes = [&](int i, unsigned int mode, float right, float nextLeft) {
        change(i, [&](VFCurveKey& k) {
            makeCubic(k, mode);
            k.SetDataFloat(eVFCURVE_RIGHT_SLOPE, right);
            k.SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, nextLeft);
        });
    };

    // Whatever it was, the last key starts as auto, which sends it through the first branch of the
    // loop below.
    change(n - 1, [&](VFCurveKey& k) { makeCubic(k, kVFCURVE_TANGEANT_AUTO); });
    // Going backwards, key i + 1 is already converted when its derivative is asked for, while key
    // p still has the mode it was read with.
    for (int i = n - 1; i >= 1; --i) {
        const int p = i - 1;
        const bool hasNext = i + 1 < n;
        if (isCubicMode(i, kVFCURVE_TANGEANT_AUTO)) {
            // The slope to arrive with at the next key. If that is the last key, the straight line
            // to it is used: values 1 and 7 two seconds apart give 3. The last key itself has
            // nothing after it and gets 0.
            float d = hasNext ? curve.KeyGetRightDerivative(i + 1) : 0.0f;
            if (i + 1 == n - 1)
                d = float((key(i + 1).GetValue() - key(i).GetValue()) /
                          seconds(key(i).GetTime(), key(i + 1).GetTime()));
            if (isCubicUser(p)) {
                makeCubicWithSlopes(i, kVFCURVE_TANGEANT_USER, key(p).GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE), d);
            } else if (isCubicMode(p, kVFCURVE_TANGEANT_TCB)) {
                // The key borrows the TCB values of the key before so that the curve can compute
                // the slope arriving here. That slope is then fixed in a user key; the last key
                // has no next and stays TCB.
                change(i, [&](VFCurveKey& k) {
                    k.SetTCB(key(i).GetTime(), key(i).GetValue(), key(p).GetDataFloat(eVFCURVE_TCB_TENSION),
                             key(p).GetDataFloat(eVFCURVE_TCB_CONTINUITY), key(p).GetDataFloat(eVFCURVE_TCB_BIAS));
                });
                if (hasNext) {
                    const float left = curve.KeyGetLeftDerivative(i);
                    makeCubicWithSlopes(i, kVFCURVE_TANGEANT_USER, left, d);
                }
            } else if (key(p).GetInterpolation() == kVFCURVE_INTERPOLATION_CONSTANT) {
                // The curve is level up to this key, so it leaves with slope 0. After a linear or
                // auto key nothing is changed and the key stays auto.
                makeCubicWithSlopes(i, kVFCURVE_TANGEANT_USER, 0.0f, d);
            }
        } else if (isCubicMode(i, kVFCURVE_TANGEANT_USER) && isCubicMode(p, kVFCURVE_TANGEANT_TCB)) {
            change(i, [&](VFCurveKey& k) { k.SetTangeantMode(kVFCURVE_TANGEANT_BREAK); });
        } else if (key(i).GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR &&
                   isCubicMode(p, kVFCURVE_TANGEANT_TCB)) {
            // Both ends of the segment get the same slope, and the break mode leaves the TCB side
            // before the key independent of it.
            const float right = curve.KeyGetRightDerivative(i);
            makeCubicWithSlopes(i, kVFCURVE_TANGEANT_BREAK, right, right);
        }
    }

    for (int i = 0; i + 1 < n; ++i) {
        // Only the last key of a run of auto keys is converted. With auto, auto, user, key 0 still
        // sees an auto key after it and stays; key 1 becomes user. Going backwards would carry the
        // change through the whole run.
        if (isCubicMode(i, kVFCURVE_TANGEANT_AUTO) && !isCubicMode(i + 1, kVFCURVE_TANGEANT_AUTO)) {
            // Both slopes are taken before the key is changed, since the change alters what the
            // curve would answer.
            const float right = curve.KeyGetRightDerivative(i);
            const float nextRight = curve.KeyGetRightDerivative(i + 1);
            makeCubicWithSlopes(i, kVFCURVE_TANGEANT_USER, right, nextRight);
        }
    }

    for (int i = n - 1; i >= 1; --i) {
        // Going backwards converts just the first key of a run of TCB keys: the second is tested
        // while the first is still TCB, and so it stays.
        if (!isCubicMode(i, kVFCURVE_TANGEANT_TCB) || !isCubicUser(i - 1))
            continue;
        const double t = key(i).GetDataFloat(eVFCURVE_TCB_TENSION);
        const double c = key(i).GetDataFloat(eVFCURVE_TCB_CONTINUITY);
        const double b = key(i).GetDataFloat(eVFCURVE_TCB_BIAS);
        const float right = curve.KeyGetRightDerivative(i);
        float left = curve.KeyGetLeftDerivative(i + 1);
        // When the next key is not TCB, the slope arriving there is worked out with this key's own
        // tension, continuity and bias.
        if (i + 1 < n && !isCubicMode(i + 1, kVFCURVE_TANGEANT_TCB)) {
            const VFCurveKey q = key(i);
            const VFCurveKey q1 = key(i + 1);
            const double d1 =
                (double(q1.GetValue()) - q.GetValue()) * (1.0 - c) * (1.0 + b) / seconds(q.GetTime(), q1.GetTime());
            if (i + 2 < n) {
                const VFCurveKey q2 = key(i + 2);
                const double d2 = (double(q2.GetValue()) - q1.GetValue()) * (1.0 + c) * (1.0 - b) /
                                  seconds(q1.GetTime(), q2.GetTime());
                // With all three parameters 0 and values 0, 2 and 6 one second apart, d1 is 2 and
                // d2 is 4, giving 0.5 * (2 + 4) = 3.
                left = float(0.5 * (1.0 - t) * (d1 + d2));
            } else {
                // With no key beyond the next one there is only the one difference, taken without
                // the half: the same values 0 and 2 give 2.
                left = float((1.0 - t) * d1);
            }
        }
        makeCubicWithSlopes(i, kVFCURVE_TANGEANT_BREAK, right, left);
    }
}
