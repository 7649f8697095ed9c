/*
 * Represents a chunk tag as a plain number, so that copying and comparing tags costs no more than
 * handling an integer. Constructors from characters, text or a raw value lead to the same form,
 * and the named constants are compared against it with the equality operators.
 */
#pragma once

// A four-character chunk tag: one 32-bit value whose most significant byte
// is the first character, as the chunk-file library stores ids. The table
// of well-known tags is constant-initialised. kFORx, kCATx, kLISx and kPROx
// are group family prefixes to compare under kGMSK.

#include <cstdint>

// Holds no pointer and owns nothing, so tags are passed and stored by value. The value is not
// checked: any 32 bits make a tag, printable or not.
class otIffTag
{
public:
    constexpr otIffTag() : fValue(0) {}
    // Each character goes through unsigned char so that a negative char cannot spread ones into
    // the higher bytes, and is widened before the shift so that the top byte fits. F, O, R, M give
    // 0x464F524D.
    constexpr otIffTag(char a, char b, char c, char d)
        : fValue((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                 static_cast<uint32_t>(static_cast<unsigned char>(d)))
    {
    }
    // The first four characters of text (missing ones count as zero bytes).
    explicit otIffTag(const char* text);
    // Explicit, so a bare number is not silently taken for a tag. The value must have the first
    // character in its top byte already.
    constexpr explicit otIffTag(uint32_t value) : fValue(value) {}

    // Not constexpr, so a tag's value cannot serve as a case label; code that chooses by tag
    // compares instead.
    uint32_t value() const { return fValue; }
    // Points at the tag's own four bytes, with no terminator after them, so readers must stop at
    // four. The order is that of the machine: on a little-endian one FORM reads as M, R, O, F
    // unless swapBytes was called first. The pointer lasts as long as the tag does.
    const char* valueTchar() const { return reinterpret_cast<const char*>(&fValue); }
    void setValue(uint32_t value) { fValue = value; }
    bool operator==(const otIffTag& other) const { return fValue == other.fValue; }
    bool operator!=(const otIffTag& other) const { return fValue != other.fValue; }
    void swapBytes();

    // The constants are only declared here because the class is still incomplete at this point; a
    // new one also needs its definition in the source file.
    static const otIffTag kFORM;
    static const otIffTag kCAT;
    static const otIffTag kLIST;
    static const otIffTag kPROP;
    static const otIffTag kZERO;
    static const otIffTag kFOR4;
    static const otIffTag kFOR8;
    static const otIffTag kCAT4;
    static const otIffTag kCAT8;
    static const otIffTag kLIS4;
    static const otIffTag kLIS8;
    static const otIffTag kPRO4;
    static const otIffTag kPRO8;
    static const otIffTag kPATH;
    static const otIffTag kINCL;
    static const otIffTag kGEND;
    static const otIffTag kEOVC;
    static const otIffTag kAIFF;
    static const otIffTag kAIFC;
    static const otIffTag kAUTH;
    static const otIffTag kNAME;
    static const otIffTag kCPRT;
    static const otIffTag kANNO;
    static const otIffTag kCOMM;
    static const otIffTag kSSND;
    static const otIffTag kCOMT;
    static const otIffTag kDATE;
    static const otIffTag kBODY;
    static const otIffTag kFVER;
    static const otIffTag kFILE;
    static const otIffTag kDATA;
    static const otIffTag kMANY;
    static const otIffTag kUSER;
    static const otIffTag kWDGT;
    static const otIffTag kCIMG;
    static const otIffTag kTBHD;
    static const otIffTag kFLDS;
    static const otIffTag kCMAP;
    static const otIffTag kRAYT;
    static const otIffTag kTBMP;
    static const otIffTag kRGBA;
    static const otIffTag kZBUF;
    static const otIffTag kABUF;
    static const otIffTag kICON;
    static const otIffTag kRGB2;
    static const otIffTag kFONT;
    static const otIffTag kFHDR;
    static const otIffTag kFCHR;
    static const otIffTag kMDLF;
    static const otIffTag kMHDR;
    static const otIffTag kSGRP;
    static const otIffTag kPGSH;
    static const otIffTag kSHEL;
    static const otIffTag kSHDR;
    static const otIffTag kVRTX;
    static const otIffTag kEDGE;
    static const otIffTag kPOLY;
    static const otIffTag kCURV;
    static const otIffTag kSURF;
    static const otIffTag kTBUF;
    static const otIffTag kRPBM;
    static const otIffTag kGPBM;
    static const otIffTag kBPBM;
    static const otIffTag kAPBM;
    static const otIffTag kHTXT;
    static const otIffTag kPATN;
    static const otIffTag kPBGD;
    static const otIffTag kPAGE;
    static const otIffTag kPDEF;
    static const otIffTag kSHOW;
    static const otIffTag kSTYL;
    static const otIffTag kFTXT;
    static const otIffTag kRECT;
    static const otIffTag kCIRC;
    static const otIffTag kCARC;
    static const otIffTag kRCRV;
    static const otIffTag kSIMG;
    static const otIffTag kLINK;
    static const otIffTag kASDG;
    static const otIffTag kPROJ;
    static const otIffTag kGUIO;
    static const otIffTag kMRPH;
    static const otIffTag kPREV;
    static const otIffTag kOUTP;
    static const otIffTag kCOLR;
    static const otIffTag kGRUP;
    static const otIffTag kFRAM;
    static const otIffTag kSHAP;
    // A mask rather than a tag: combine it with value() before comparing with the four prefixes
    // below.
    static const otIffTag kGMSK;
    static const otIffTag kFORx;
    static const otIffTag kCATx;
    static const otIffTag kLISx;
    static const otIffTag kPROx;

private:
    uint32_t fValue;
};
