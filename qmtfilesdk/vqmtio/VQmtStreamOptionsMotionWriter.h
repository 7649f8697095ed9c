#pragma once

#include <string>

#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"

class VQmtAsfScene;
class VQmtScene;

// The options of every motion-capture writer. Beside the options it keeps a
// time mode, which with "FRAME RATE" gives the frame length, and the Acclaim
// skeleton that an ASF transfer hands to the AMC transfer after it. The
// options record whether that skeleton is owned ("ASF SCENE OWNED"); an
// owned skeleton is destroyed with the options, when they are reset or when
// another skeleton replaces it. Copies of the options never own it.
class VQmtStreamOptionsMotionWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsMotionWriter, VQmtStreamOptions)

public:
    // Every option to its type default, then the global time mode and its
    // rate; the skeleton is forgotten.
    void Reset() override;
    // The Motion_Base switches and the entries of the format's group, the
    // format named by its file extension.
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

    void SetTimeMode(VTime::ETimeMode mode, double rate);
    VTime GetFramePeriod() const;
    VTime::ETimeMode GetTimeMode() const { return mTimeMode; }
    // The frames a writer samples: the scene's current take (else its
    // timeline) at the scene's own frame rate, so that a motion read at any
    // rate is written at that rate, frame for frame. Nothing changes for a
    // scene without time settings or rate.
    void SetFramesOf(VQmtScene& scene);
    // Why the frames asked for cannot be written, empty when they can: a
    // "FRAME RATE" that no take runs at (VTime::IsFrameRate), a negative
    // "FRAME COUNT", or, once SetFramesOf gave the take, more frames than
    // the take holds at that rate.
    std::string FramesRefusal() const;

    void SetASFScene(VQmtAsfScene* scene, bool owned);
    VQmtAsfScene* GetASFScene() const { return mASFScene; }

protected:
    VQmtStreamOptionsMotionWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsMotionWriter() override;

    OptionTable GetOptionTable() const override;

    void CopyMembersTo(VQmtStreamOptions& copy) const override;

private:
    // Destroys the skeleton when the options own it.
    void ReleaseASFScene();
    // The frames a take of that many seconds holds at the rate, the last
    // included; at most what an int holds.
    static int TakeFrames(double seconds, double rate);

    VQmtAsfScene* mASFScene;
    bool mASFSceneOwned = false;
    VTime::ETimeMode mTimeMode;
    // The span of the take that SetFramesOf gave, in seconds; negative when
    // none was given.
    double mTakeSeconds = -1.0;
};
