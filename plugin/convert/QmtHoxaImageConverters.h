#pragma once

#include "base/core/VString.h"

class ImageConverterBuffer;
class VQmtSdkManager;

// Registers the image converter functions that read and write textures
// through the host's own image reader and writer: on export a texture can
// be embedded as a TIFF ("Export|IncludeGrp|EmbedTexture|Convert_2Tiff"), on
// import an embedded TIFF goes back to the texture's own format where the
// host writes it. Nothing happens without a manager.
void QmtHoxaRegisterImageConverters(VQmtSdkManager* manager);

// Removes the temporary files that the conversions of this transfer made;
// the exporter and importer call it when a transfer ends.
void QmtHoxaRemoveImageConverterFiles();

namespace QmtHoxaImageConverter {

// Operation 0: the texture is read into the buffer (and fileName becomes a
// temporary TIFF) unless it keeps its own format; 1: answers whether the
// texture was kept in its own format. 0 when an image was produced.
int Convert(int operation, VString& fileName, ImageConverterBuffer& buffer);
// As Convert for TIFF files on export (compressed ones keep their format);
// operation 1 writes the buffer to fileName as a TIFF and, where the host
// writes the texture's original format, turns it into a file of that format
// beside it, under a name no file has, which fileName then holds.
int ConvertTif(int operation, VString& fileName, ImageConverterBuffer& buffer);
// Reads the file through the host into the buffer, rows bottom up, and
// points fileName at a new temporary TIFF name. 0 on success.
int FillBuffer(ImageConverterBuffer& buffer, VString& fileName);

} // namespace QmtHoxaImageConverter
