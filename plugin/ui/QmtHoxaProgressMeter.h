#pragma once

#include "api/HString.h"

// Drives the host's main progress bar during a transfer: Show restarts it,
// each Activate steps it (wrapping after 100 steps) and shows the section
// and a text as its status.
class QmtHoxaProgressMeter
{
public:
    static void Show();
    static void Hide();
    static void Activate(const char* text);
    static void Label(const char* text);
    static void Section(const char* text);

    static int smIndex;
    static HString smSection;

private:
    static void ShowStatus(const HString& status, const char* tail);
};
