#include "ui/QmtHoxaProgressMeter.h"

#include "api/HGlobal.h"
#include "api/HMainProgressBar.h"
#include "core/QmtHoxaHxl.h"

#include <new>
#include <string>

int QmtHoxaProgressMeter::smIndex = 0;
HString QmtHoxaProgressMeter::smSection;
int QmtHoxaProgressMeter::smValue = 0;
int QmtHoxaProgressMeter::smPending = 0;
HString QmtHoxaProgressMeter::smPendingStatus;

void QmtHoxaProgressMeter::Show()
{
    smIndex = 0;
    smValue = 0;
    smPending = 0;
    smSection = "";
    if (!HMainProgressBar::beginProgress(0, 100, false)) {
        HGlobal::executeCommand("progressBar -edit -beginProgress -isInterruptable false -minValue 0 -maxValue 100 "
                                "$gMainProgressBar",
                                false, false);
    }
}

void QmtHoxaProgressMeter::Hide() noexcept
{
    // Taking the bar down ends a transfer whose outcome is decided (a file
    // written whole, a scene imported): memory running short here does not
    // undo it. A status still waiting to be shown is then left unshown; the
    // host's own call takes the bar down without taking memory; a bar that
    // cannot be taken down otherwise stays up, a display and no more.
    try {
        Flush();
    } catch (const std::bad_alloc&) {
        smPending = 0;
    }
    try {
        if (!HMainProgressBar::endProgress())
            HGlobal::executeCommand("progressBar -edit -endProgress $gMainProgressBar", false, false);
    } catch (const std::bad_alloc&) {
    }
}

void QmtHoxaProgressMeter::ShowStatus(const HString& status, int progress)
{
    // The host's call costs far less than a command; the command serves a
    // host that does not answer the call.
    const HStatus shown = progress < 0 ? HMainProgressBar::setStatus(status)
                                       : HMainProgressBar::setStatusAndProgress(status, progress);
    if (shown) {
        return;
    }
    const std::string tail = progress < 0 ? std::string() : " -progress " + std::to_string(progress);
    HGlobal::executeCommand(HString("progressBar -edit -status ") + QmtHoxaHxl::Quote(status) + tail.c_str() +
                                " $gMainProgressBar",
                            false, false);
}

void QmtHoxaProgressMeter::Flush()
{
    if (smPending == 0) {
        return;
    }
    smPending = 0;
    ShowStatus(smPendingStatus, smValue);
}

void QmtHoxaProgressMeter::Activate(const char* text)
{
    // The bar goes back to 0 after 100 steps, the step that wraps it
    // included, and never past its maximum of 100.
    bool wrapped = false;
    if (++smIndex > 100) {
        smIndex = 0;
        smValue = 0;
        wrapped = true;
    }
    if (smValue < 100) {
        ++smValue;
    }
    smPendingStatus = smSection;
    smPendingStatus += "  ";
    smPendingStatus += text != nullptr ? text : "";
    // Going back to 0 is shown at once.
    if (++smPending >= kStepsShown || wrapped) {
        Flush();
    }
}

void QmtHoxaProgressMeter::Label(const char* text)
{
    Flush();
    ShowStatus(smSection + "  " + (text != nullptr ? text : ""), -1);
}

void QmtHoxaProgressMeter::Section(const char* text)
{
    Flush();
    smSection = text != nullptr ? text : "";
    ShowStatus(smSection, -1);
}

void QmtHoxaProgressMeter::Percent(int percent)
{
    Flush();
    ShowStatus(smSection + "  " + std::to_string(percent).c_str() + "%", percent);
}
