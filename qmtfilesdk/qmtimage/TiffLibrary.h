#pragma once

// The header gives the types, tags and constants only: the TIFF library
// itself is opened when a TIFF file is first read or written (TiffLibrary::
// Get), so that a program that reads no image does not load it nor the
// compression libraries it brings at start-up.
#include <tiffio.h>

#include <string>

// The functions of the TIFF library that the library's and the host's
// image code call, named as the TIFF library names them without their
// "TIFF" prefix, with the same signatures.
struct TiffLibrary
{
    decltype(&TIFFOpen) open = nullptr;
    decltype(&TIFFOpenExt) openExt = nullptr;
    decltype(&TIFFClientOpen) clientOpen = nullptr;
    decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsFree) openOptionsFree = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) openOptionsSetErrorHandlerExtR = nullptr;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) openOptionsSetWarningHandlerExtR = nullptr;
    decltype(&TIFFSetErrorHandler) setErrorHandler = nullptr;
    decltype(&TIFFSetWarningHandler) setWarningHandler = nullptr;
    decltype(&TIFFErrorExtR) errorExtR = nullptr;
    decltype(&TIFFFlush) flush = nullptr;
    decltype(&TIFFClose) close = nullptr;
    decltype(&TIFFGetField) getField = nullptr;
    decltype(&TIFFGetFieldDefaulted) getFieldDefaulted = nullptr;
    decltype(&TIFFSetField) setField = nullptr;
    decltype(&TIFFIsTiled) isTiled = nullptr;
    decltype(&TIFFGetSizeProc) getSizeProc = nullptr;
    decltype(&TIFFClientdata) clientdata = nullptr;
    decltype(&TIFFNumberOfStrips) numberOfStrips = nullptr;
    decltype(&TIFFComputeStrip) computeStrip = nullptr;
    decltype(&TIFFGetStrileOffset) getStrileOffset = nullptr;
    decltype(&TIFFGetStrileByteCount) getStrileByteCount = nullptr;
    decltype(&TIFFVStripSize64) vStripSize64 = nullptr;
    decltype(&TIFFScanlineSize) scanlineSize = nullptr;
    decltype(&TIFFScanlineSize64) scanlineSize64 = nullptr;
    decltype(&TIFFReadScanline) readScanline = nullptr;
    decltype(&TIFFWriteScanline) writeScanline = nullptr;
    decltype(&TIFFReadEncodedStrip) readEncodedStrip = nullptr;
    decltype(&TIFFRGBAImageOK) rgbaImageOK = nullptr;
    decltype(&TIFFReadRGBAStripExt) readRGBAStripExt = nullptr;
    decltype(&TIFFReadRGBAImageOriented) readRGBAImageOriented = nullptr;

    // The TIFF library's functions, opening it on the first call; null,
    // with the reason ("the TIFF library libtiff.so.6 could not be loaded:
    // ..."), when it cannot be loaded or lacks one of them. A failed load is
    // tried again on the next call; one that succeeded holds for the
    // process.
    static const TiffLibrary* Get(std::string& reason);

    // The file the next load opens (null: the default, libtiff.so.6); for
    // tests that need a library that cannot load.
    static void UseFile(const char* file);
};
