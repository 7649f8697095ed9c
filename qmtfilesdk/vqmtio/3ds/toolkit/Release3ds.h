#pragma once

// The release levels of a 3DS file: the file version
// under M3DMAGIC, the mesh version under MDATA and the revision of the
// keyframer header KFHDR, read and written as one enumeration.

#include "vqmtio/3ds/toolkit/Database3ds.h"

enum releaselevel3ds : uint32_t
{
    Release1_3ds = 0, // versions 1, revision 1
    Release2_3ds = 1, // versions 2, revision 2
    Release3_3ds = 2, // versions 3, revision 5
    ReleaseNot3ds = 3 // written: versions 4, revision 6; read: any other number or no chunk
};

releaselevel3ds GetM3dMagicRelease3ds(database3ds* db);
void PutM3dMagicRelease3ds(database3ds* db, releaselevel3ds level);
releaselevel3ds GetMeshRelease3ds(database3ds* db);
void PutMeshRelease3ds(database3ds* db, releaselevel3ds level);
releaselevel3ds GetKfRelease3ds(database3ds* db);
// An existing KFHDR keeps its file name and length; a new one has an empty
// name and the length 30.
void PutKfRelease3ds(database3ds* db, releaselevel3ds level);
// By the kind of the database: a mesh file its file version, a project file
// its mesh version, a material library release 3, anything else 3.
releaselevel3ds GetDatabaseRelease3ds(database3ds* db);
void PutDatabaseRelease3ds(database3ds* db, releaselevel3ds level);
