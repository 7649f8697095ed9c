#include "api/HCommandJournal.h"

#include "host/HostSession.h"

HCommandJournal::HCommandJournal()
{
    hoxa::HostSession::instance().beginCommand();
}

HCommandJournal::~HCommandJournal()
{
    keep();
}

unsigned int HCommandJournal::rollBack()
{
    if (!mOpen) {
        return 0;
    }
    mOpen = false;
    return static_cast<unsigned int>(hoxa::HostSession::instance().rollBackCommand());
}

bool HCommandJournal::hasChanges() const
{
    return mOpen && hoxa::HostSession::instance().commandChangedScene();
}

void HCommandJournal::keep()
{
    if (mOpen) {
        mOpen = false;
        hoxa::HostSession::instance().keepCommand();
    }
}
