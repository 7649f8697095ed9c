#pragma once

class VQmtObject;
class VQmtProperty;

// Makes the connection of one connection record once its ends are known.
class ConnectionRecord
{
public:
    // With both properties valid the source property becomes a source of
    // the destination property; with only one valid, that property is
    // connected to the other end's object (its root property); with
    // neither, the source object becomes a source of the destination
    // object. A connection that exists already is not doubled. False, and
    // nothing connected, for a missing end, an object connected to itself,
    // or a connection that would make a node its own ancestor or a
    // document contain itself.
    static bool Connect(VQmtObject* source, VQmtObject* destination, VQmtProperty& sourceProperty,
                        VQmtProperty& destinationProperty);
};
