#pragma once

#include "base/time/VTime.h"

class VQmtObject;

// Keeps a time mode and an Acclaim skeleton in step with the Motion_Base
// options of the shared option tree, the import or the export group by its
// direction.
class KsoInfo
{
public:
    enum EIMPEXP
    {
        eIMPORT = 0,
        eEXPORT = 1, // any value but 0 means export
    };

    // No skeleton, no time mode, import: a first Reset has nothing to destroy.
    KsoInfo() : mTimeMode(VTime::eModeDefault), mASFScene(nullptr), mDirection(eIMPORT) {}

    // Stores the direction, takes the global time mode and writes its rate
    // into the tree; destroys the held skeleton when the tree says it is
    // owned (or cannot say), and forgets it in every case.
    void Reset(EIMPEXP direction);
    // A mode; else a non-zero rate and the mode found for it within 0.001;
    // else the global mode. The rate goes into the tree.
    void SetTimeMode(VTime::ETimeMode mode, double rate);
    // One frame of the mode; without a mode one second divided by the tree's
    // rate (zero when that rate is missing, 0 or not a positive number).
    VTime GetFramePeriod();
    void SetASFScene(VQmtObject* scene, bool owned);

    VTime::ETimeMode GetTimeMode() const { return mTimeMode; }
    VQmtObject* GetASFScene() const { return mASFScene; }
    EIMPEXP GetDirection() const { return mDirection; }

private:
    const char* FrameRatePath() const;
    void WriteFrameRate(double rate);

    VTime::ETimeMode mTimeMode;
    VQmtObject* mASFScene;
    EIMPEXP mDirection;
};
