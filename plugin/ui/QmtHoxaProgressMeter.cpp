#include "ui/QmtHoxaProgressMeter.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"

int QmtHoxaProgressMeter::smIndex = 0;
HString QmtHoxaProgressMeter::smSection;

void QmtHoxaProgressMeter::Show()
{
    smIndex = 0;
    smSection = "";
    HGlobal::executeCommand("progressBar -edit -beginProgress -isInterruptable false -minValue 0 -maxValue 100 "
                            "$gMainProgressBar",
                            false, false);
}

void QmtHoxaProgressMeter::Hide()
{
    HGlobal::executeCommand("progressBar -edit -endProgress $gMainProgressBar", false, false);
}

void QmtHoxaProgressMeter::ShowStatus(const HString& status, const char* tail)
{
    HGlobal::executeCommand(HString("progressBar -edit -status ") + QmtHoxaHxl::Quote(status) + " " + tail, false,
                            false);
}

void QmtHoxaProgressMeter::Activate(const char* text)
{
    if (++smIndex > 100) {
        smIndex = 0;
        HGlobal::executeCommand("progressBar -edit -progress 0 $gMainProgressBar", false, false);
    }
    ShowStatus(smSection + "  " + (text != nullptr ? text : ""), " -step 1 $gMainProgressBar");
}

void QmtHoxaProgressMeter::Label(const char* text)
{
    ShowStatus(smSection + "  " + (text != nullptr ? text : ""), "$gMainProgressBar");
}

void QmtHoxaProgressMeter::Section(const char* text)
{
    smSection = text != nullptr ? text : "";
    ShowStatus(smSection, "$gMainProgressBar");
}
