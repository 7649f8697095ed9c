// The record readers of the kinds whose content the reader does not read
// yet: characters and constraints, and takes. Each is called at its place in
// the read order. The objects the dispatch creates for them keep their
// defaults, and the user is told so; constraints, which make no sense
// without their content, answer false and are dropped.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

bool VQmtReaderQmt::ReadVQmtConstraint(VQmtConstraint&)
{
    WarnContentNotRead("Constraint");
    return false;
}

bool VQmtReaderQmt::ReadVQmtCharacter(VQmtCharacter&)
{
    WarnContentNotRead("Character");
    return true;
}

bool VQmtReaderQmt::ReadCharacters(VQmtScene&)
{
    return true;
}
