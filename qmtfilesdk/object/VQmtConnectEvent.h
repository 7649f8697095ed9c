#pragma once

class VQmtProperty;

// What both owning objects receive, through ConnecNotify, at each phase of
// a connect or disconnect between two properties.
class VQmtConnectEvent
{
public:
    enum EType
    {
        eConnectRequest = 0, // may be refused
        eAboutToConnect = 1,
        eConnected = 2,
        eDisconnectRequest = 3, // may be refused
        eAboutToDisconnect = 4,
        eDisconnected = 5,
    };

    enum EDirection
    {
        eOnDestination = 0, // the call was made on the destination property
        eOnSource = 1,      // the call was made on the source property
    };

    VQmtConnectEvent(int type, int direction, const VQmtProperty* source, const VQmtProperty* destination)
        : mType(type), mDirection(direction), mSrc(source), mDst(destination)
    {
    }

    int GetType() const { return mType; }
    int GetDirection() const { return mDirection; }
    const VQmtProperty* GetSrc() const { return mSrc; }
    const VQmtProperty* GetDst() const { return mDst; }

private:
    int mType;
    int mDirection;
    const VQmtProperty* mSrc;
    const VQmtProperty* mDst;
};
