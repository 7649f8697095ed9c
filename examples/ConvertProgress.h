#pragma once

#include "base/core/VProgress.h"

#include <cstdio>
#include <string>

// The progress of a conversion on a terminal. The library's readers and
// writers report through the calling thread's global progress object: an
// operation ("Import", "Export") with its file name and a percentage, and
// its steps ("Retrieving models", "Storing take Take 001") with theirs.
// Once installed, this object shows each step on a line of its own,
//
//   qmtconvert: Import scene.qmt 10%
//   qmtconvert: Import scene.qmt: Retrieving models 45%
//
// and rewrites the percentage of the line in place; a line ends when its
// step reaches 100 % or the next step begins. It writes terminal control
// characters, so it is installed only when its stream is a terminal;
// nothing is written otherwise. The readers release the global progress
// object when they are done: this one stays, since the program owns it.
class ConvertProgress : public VProgress
{
public:
    explicit ConvertProgress(std::FILE* terminal);
    ~ConvertProgress() override;

    ConvertProgress(const ConvertProgress&) = delete;
    ConvertProgress& operator=(const ConvertProgress&) = delete;

    // Makes this object the calling thread's global progress object, in
    // place of the one the library made, if any.
    void Install();
    // Ends the line being shown, so that a message starts on its own line.
    void EndLine();

    bool SetProgressInfo(const char* title, const char* value, int percent) override;
    bool SetProgressTitle(const char* title) override;
    bool SetProgressValue(const char* value) override;
    bool SetProgressPercent(int percent) override;
    void Destroy(int flags) override;

private:
    void Show();

    std::FILE* mTerminal;
    // The operation and the file it works on, the step within it (empty
    // between steps) and the percentage last reported.
    std::string mOperation;
    std::string mFile;
    std::string mStep;
    int mPercent = 0;
    // The step's text and percentage on the open line, if any.
    std::string mShown;
    int mShownPercent = -1;
    bool mLineOpen = false;
};
