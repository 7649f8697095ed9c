#pragma once

#include "api/HDGModifier.h"
#include "api/HObject.h"

// Zeroes the envelope of the blend shape upstream of a shape while the
// exporter reads the shape without the blend shape's effect, and puts the
// envelope back as it was when the hold ends, through the host's own undo
// of the change: an export leaves the host scene exactly as it found it.
class QmtHoxaEnvelopeHold
{
public:
    // Looks upstream of `shape` (a null object holds nothing).
    explicit QmtHoxaEnvelopeHold(const HObject& shape);
    ~QmtHoxaEnvelopeHold();
    QmtHoxaEnvelopeHold(const QmtHoxaEnvelopeHold&) = delete;
    QmtHoxaEnvelopeHold& operator=(const QmtHoxaEnvelopeHold&) = delete;

    // Whether a blend shape was found upstream.
    bool Found() const { return mFound; }

private:
    HDGModifier mChange;
    bool mFound = false;
};
