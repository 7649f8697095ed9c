#pragma once

#include "object/VQmtTakeInfo.h"

#include <functional>
#include <vector>

class VQmt;
class VQmtDocument;
class VQmtObject;
class VQmtThumbnail;

// Writes the "Takes" section that scene files of versions 6 and 7 share:
// "Current", then per take of the document (but "Default" and takes whose
// description is not selected) its "FileName", spans, comments, thumbnail,
// named layers, time warps and one record per animated object holding that
// object's "Channel" records. The two versions differ only in the values
// that begin an object's record, which the caller writes.
//
// The section only reads the document: a take without description is
// written from a fresh one, the spans computed for a take are written but
// not stored, and no current take of the scene or of an object changes.
// Each take's computed span covers that take's own keys alone.
class TakesSectionWriter
{
public:
    // Writes the values of an object's record once it is begun: its
    // prefixed name (version 6), or its id and prefixed name (version 7).
    using ObjectValues = std::function<void(VQmtObject&)>;
    // Writes the "Thumbnail" record of a take description.
    using ThumbnailWriter = std::function<void(VQmtThumbnail*)>;

    // dashes: the length of the comment lines under the titles of the
    // object kinds inside a take (ASCII files only).
    TakesSectionWriter(VQmt& file, ObjectValues objectValues, ThumbnailWriter thumbnail, int dashes);
    // Called with each take's name before the take is written (to report
    // progress).
    using TakeStarted = std::function<void(const VString&)>;
    void SetTakeStarted(TakeStarted started) { mTakeStarted = std::move(started); }

    // The whole section; false only for a null document. Every take written
    // is appended to written (when given) with the spans written for it.
    bool Write(VQmtDocument* document, std::vector<VQmtTakeInfo>* written = nullptr);
    // The "Model" records of the nodes animated in the take; false when an
    // animated node lacks the take.
    bool WriteNodeRecords(VQmtDocument& document, const char* take);
    // One object's curve nodes of the take; typeWord is the object's record
    // name, or null for a node attribute written inside its node's record.
    bool WriteFCurves(VQmtObject* object, const char* take, const char* typeWord);
    // Whether a property of the object has keys in the take, or a value held
    // all along other than its own.
    static bool HasSomeFCurves(VQmtObject* object, const char* take);

private:
    void Comments(const char* title, int dashes, bool leadingEmpty);
    // Begins the object's record, writes its version and channels, ends it.
    bool WriteObjectRecord(VQmtObject& object, const char* recordName, const char* take,
                           VQmtObject* attribute = nullptr);

    VQmt& mFile;
    ObjectValues mObjectValues;
    ThumbnailWriter mThumbnail;
    TakeStarted mTakeStarted;
    int mDashes;
};
