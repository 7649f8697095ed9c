#pragma once

#include "base/containers/VCharPtrSet.h"
#include "base/core/VString.h"
#include "object/VQmtObject.h"
#include "qmtimage/ImageConverterBuffer.h"

class VPrivateFolder;

// A converter function: direction 0 reads the image file into the buffer
// (its header, original file name, original-format flag and, when the
// original format is not kept, its pixels); direction 1 writes the buffer to
// the file in the file's own format. Answers 0 when it did its work.
typedef int (*VQmtImageConverterFunction)(int direction, VString& file, ImageConverterBuffer& buffer);

// The registry of converter functions by file extension (without the dot,
// compared without regard to case), which the host supplies to read and
// write the image formats it knows. The scene-file readers and writers turn
// embedded media into files and back through it.
class VQmtImageConverter : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImageConverter, VQmtObject)

public:
    enum EDirection
    {
        eRead = 0,
        eWrite = 1,
    };

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Reference (1) or full (2) clone with this converter's table.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // Empties the table and copies every entry of the other's.
    VQmtImageConverter& operator=(const VQmtImageConverter& other);

    // Adds the function for the extension unless the function is null or the
    // extension has one already (which is kept).
    void RegisterConverterFunction(VString extension, VQmtImageConverterFunction function);
    // Removes the first entry of the function.
    void UnregisterConverterFunction(VQmtImageConverterFunction function);

    // Runs the function registered for the file's extension; true only when
    // there is one and it answered 0. A write (direction 1) never replaces a
    // file: the function writes into a private folder, and the finished file
    // then takes the first free name of NewFileName's sequence (beside the
    // given file, or in folder when one is named) through a link that refuses
    // a name taken meanwhile (VPrivateFolder). The caller finds that name in
    // file; a failed write leaves nothing behind.
    bool Convert(int direction, VString& file, ImageConverterBuffer& buffer, const char* folder = nullptr);
    // Writes the buffer with the function of the file's extension into the
    // private folder, under the file's name or the one the function chooses
    // there; file then names the written file, for the caller to place. True
    // only when the function answered 0 and left its file in the folder.
    bool WriteInto(const VPrivateFolder& folder, VString& file, ImageConverterBuffer& buffer);

    // A name that no file has yet: the file's name in folder (beside the file
    // when folder is null or empty), with "_1", "_2"... before its extension
    // when that is taken. Empty when no free name is found. Only an answer of
    // the moment: a writer that must not replace a file made meanwhile
    // writes through a VPrivateFolder.
    static VString NewFileName(const VString& file, const char* folder);

protected:
    VQmtImageConverter(VQmtSdkManager& manager, const char* name);
    ~VQmtImageConverter() override;

private:
    VCharPtrSet mConverters;
};
