/*
 * Connects the TiffLibrary function table to the shared TIFF library at run time. One process-wide
 * loader holds the file name and Bind, which fills the table by symbol name; Get and UseFile both
 * go through that loader.
 */
#include "qmtimage/TiffLibrary.h"

#include "base/files/LazyLibrary.h"

namespace {

// Succeeds only when all symbols are found. The chain stops at the first one missing, so the table
// may then be partly filled and must not be used. A function added to the struct needs its entry
// here, or its pointer stays null.
bool Bind(const LazyLibrary<TiffLibrary>& library, void* handle, TiffLibrary& f, std::string& reason)
{
    // The generic parameter keeps each member's own function pointer type, so no cast is needed
    // per symbol.
    const auto find = [&](const char* symbol, auto& function) {
        return library.Find(handle, symbol, function, reason);
    };
    return find("TIFFOpen", f.open) && find("TIFFOpenExt", f.openExt) && find("TIFFClientOpen", f.clientOpen) &&
           find("TIFFOpenOptionsAlloc", f.openOptionsAlloc) && find("TIFFOpenOptionsFree", f.openOptionsFree) &&
           find("TIFFOpenOptionsSetMaxSingleMemAlloc", f.openOptionsSetMaxSingleMemAlloc) &&
           find("TIFFOpenOptionsSetErrorHandlerExtR", f.openOptionsSetErrorHandlerExtR) &&
           find("TIFFOpenOptionsSetWarningHandlerExtR", f.openOptionsSetWarningHandlerExtR) &&
           find("TIFFSetErrorHandler", f.setErrorHandler) && find("TIFFSetWarningHandler", f.setWarningHandler) &&
           find("TIFFErrorExtR", f.errorExtR) && find("TIFFFlush", f.flush) && find("TIFFClose", f.close) &&
           find("TIFFGetField", f.getField) && find("TIFFGetFieldDefaulted", f.getFieldDefaulted) &&
           find("TIFFSetField", f.setField) && find("TIFFIsTiled", f.isTiled) &&
           find("TIFFGetSizeProc", f.getSizeProc) && find("TIFFClientdata", f.clientdata) &&
           find("TIFFNumberOfStrips", f.numberOfStrips) && find("TIFFComputeStrip", f.computeStrip) &&
           find("TIFFGetStrileOffset", f.getStrileOffset) && find("TIFFGetStrileByteCount", f.getStrileByteCount) &&
           find("TIFFVStripSize64", f.vStripSize64) && find("TIFFScanlineSize", f.scanlineSize) &&
           find("TIFFScanlineSize64", f.scanlineSize64) && find("TIFFReadScanline", f.readScanline) &&
           find("TIFFWriteScanline", f.writeScanline) && find("TIFFReadEncodedStrip", f.readEncodedStrip) &&
           find("TIFFRGBAImageOK", f.rgbaImageOK) && find("TIFFReadRGBAStripExt", f.readRGBAStripExt) &&
           find("TIFFReadRGBAImageOriented", f.readRGBAImageOriented);
}

LazyLibrary<TiffLibrary>& TheLibrary()
{
    // A local static is built on first use, so other static initialisers may call Get or UseFile
    // without depending on initialisation order.
    static LazyLibrary<TiffLibrary> library("the TIFF library", "libtiff.so.6", &Bind);
    return library;
}

} // namespace

const TiffLibrary* TiffLibrary::Get(std::string& reason)
{
    return TheLibrary().Get(reason);
}

void TiffLibrary::UseFile(const char* file)
{
    TheLibrary().UseFile(file);
}
