/*
 * Builds tags from text, reverses their byte order and defines the shared table of named tags. The
 * table entries use the constexpr constructors with constant arguments, so they have their values
 * before dynamic initialisation starts and static objects elsewhere may use them.
 */
#include "otIffTag.h"

// Shifts the characters in from the right, so the first one ends up in the top byte: "AB" gives
// 0x41420000. Null or empty text gives 0, the value of kZERO.
otIffTag::otIffTag(const char* text) : fValue(0)
{
    for (int i = 0; i < 4; ++i) {
        // The pointer moves only past characters that are not zero, so it stays on the terminator
        // and short text is never read beyond its end. The cast keeps a character of 0x80 or more
        // from being sign-extended over the bytes already collected.
        const unsigned char c = text && *text ? static_cast<unsigned char>(*text++) : 0;
        fValue = (fValue << 8) | c;
    }
}

// Changes the tag in place, and a second call restores it. A swapped tag no longer equals its
// table entry.
void otIffTag::swapBytes()
{
    // Each term moves one byte to its mirrored place: 0x464F524D (FORM) becomes 0x4D524F46.
    fValue = ((fValue & 0xffu) << 24) | ((fValue & 0xff00u) << 8) | ((fValue >> 8) & 0xff00u) | (fValue >> 24);
}

const otIffTag otIffTag::kFORM('F', 'O', 'R', 'M');
// The fourth character is a space, giving 0x43415420; a tag built from the text "CAT" ends in a
// zero byte and does not match.
const otIffTag otIffTag::kCAT('C', 'A', 'T', ' ');
const otIffTag otIffTag::kLIST('L', 'I', 'S', 'T');
const otIffTag otIffTag::kPROP('P', 'R', 'O', 'P');
// The suffix selects the uint32_t constructor; a plain 0 would be ambiguous, since it converts
// equally well to a null text pointer.
const otIffTag otIffTag::kZERO(0u);
const otIffTag otIffTag::kFOR4('F', 'O', 'R', '4');
const otIffTag otIffTag::kFOR8('F', 'O', 'R', '8');
const otIffTag otIffTag::kCAT4('C', 'A', 'T', '4');
const otIffTag otIffTag::kCAT8('C', 'A', 'T', '8');
const otIffTag otIffTag::kLIS4('L', 'I', 'S', '4');
const otIffTag otIffTag::kLIS8('L', 'I', 'S', '8');
const otIffTag otIffTag::kPRO4('P', 'R', 'O', '4');
const otIffTag otIffTag::kPRO8('P', 'R', 'O', '8');
const otIffTag otIffTag::kPATH('P', 'A', 'T', 'H');
const otIffTag otIffTag::kINCL('I', 'N', 'C', 'L');
const otIffTag otIffTag::kGEND('G', 'E', 'N', 'D');
const otIffTag otIffTag::kEOVC('E', 'O', 'V', 'C');
const otIffTag otIffTag::kAIFF('A', 'I', 'F', 'F');
const otIffTag otIffTag::kAIFC('A', 'I', 'F', 'C');
const otIffTag otIffTag::kAUTH('A', 'U', 'T', 'H');
const otIffTag otIffTag::kNAME('N', 'A', 'M', 'E');
// The characters differ from the constant's name: the c is lower case and a space follows the
// bracket.
const otIffTag otIffTag::kCPRT('(', 'c', ')', ' ');
const otIffTag otIffTag::kANNO('A', 'N', 'N', 'O');
const otIffTag otIffTag::kCOMM('C', 'O', 'M', 'M');
const otIffTag otIffTag::kSSND('S', 'S', 'N', 'D');
const otIffTag otIffTag::kCOMT('C', 'O', 'M', 'T');
const otIffTag otIffTag::kDATE('D', 'A', 'T', 'E');
const otIffTag otIffTag::kBODY('B', 'O', 'D', 'Y');
const otIffTag otIffTag::kFVER('F', 'V', 'E', 'R');
const otIffTag otIffTag::kFILE('F', 'I', 'L', 'E');
const otIffTag otIffTag::kDATA('D', 'A', 'T', 'A');
const otIffTag otIffTag::kMANY('M', 'A', 'N', 'Y');
const otIffTag otIffTag::kUSER('U', 'S', 'E', 'R');
const otIffTag otIffTag::kWDGT('W', 'D', 'G', 'T');
const otIffTag otIffTag::kCIMG('C', 'I', 'M', 'G');
const otIffTag otIffTag::kTBHD('T', 'B', 'H', 'D');
const otIffTag otIffTag::kFLDS('F', 'L', 'D', 'S');
const otIffTag otIffTag::kCMAP('C', 'M', 'A', 'P');
const otIffTag otIffTag::kRAYT('R', 'A', 'Y', 'T');
const otIffTag otIffTag::kTBMP('T', 'B', 'M', 'P');
const otIffTag otIffTag::kRGBA('R', 'G', 'B', 'A');
const otIffTag otIffTag::kZBUF('Z', 'B', 'U', 'F');
const otIffTag otIffTag::kABUF('A', 'B', 'U', 'F');
const otIffTag otIffTag::kICON('I', 'C', 'O', 'N');
const otIffTag otIffTag::kRGB2('R', 'G', 'B', '2');
const otIffTag otIffTag::kFONT('F', 'O', 'N', 'T');
const otIffTag otIffTag::kFHDR('F', 'H', 'D', 'R');
const otIffTag otIffTag::kFCHR('F', 'C', 'H', 'R');
const otIffTag otIffTag::kMDLF('M', 'D', 'L', 'F');
const otIffTag otIffTag::kMHDR('M', 'H', 'D', 'R');
const otIffTag otIffTag::kSGRP('S', 'G', 'R', 'P');
const otIffTag otIffTag::kPGSH('P', 'G', 'S', 'H');
const otIffTag otIffTag::kSHEL('S', 'H', 'E', 'L');
const otIffTag otIffTag::kSHDR('S', 'H', 'D', 'R');
const otIffTag otIffTag::kVRTX('V', 'R', 'T', 'X');
const otIffTag otIffTag::kEDGE('E', 'D', 'G', 'E');
const otIffTag otIffTag::kPOLY('P', 'O', 'L', 'Y');
const otIffTag otIffTag::kCURV('C', 'U', 'R', 'V');
const otIffTag otIffTag::kSURF('S', 'U', 'R', 'F');
const otIffTag otIffTag::kTBUF('T', 'B', 'U', 'F');
const otIffTag otIffTag::kRPBM('R', 'P', 'B', 'M');
const otIffTag otIffTag::kGPBM('G', 'P', 'B', 'M');
const otIffTag otIffTag::kBPBM('B', 'P', 'B', 'M');
const otIffTag otIffTag::kAPBM('A', 'P', 'B', 'M');
const otIffTag otIffTag::kHTXT('H', 'T', 'X', 'T');
const otIffTag otIffTag::kPATN('P', 'A', 'T', 'N');
const otIffTag otIffTag::kPBGD('P', 'B', 'G', 'D');
const otIffTag otIffTag::kPAGE('P', 'A', 'G', 'E');
const otIffTag otIffTag::kPDEF('P', 'D', 'E', 'F');
const otIffTag otIffTag::kSHOW('S', 'H', 'O', 'W');
const otIffTag otIffTag::kSTYL('S', 'T', 'Y', 'L');
const otIffTag otIffTag::kFTXT('F', 'T', 'X', 'T');
const otIffTag otIffTag::kRECT('R', 'E', 'C', 'T');
const otIffTag otIffTag::kCIRC('C', 'I', 'R', 'C');
const otIffTag otIffTag::kCARC('C', 'A', 'R', 'C');
const otIffTag otIffTag::kRCRV('R', 'C', 'R', 'V');
const otIffTag otIffTag::kSIMG('S', 'I', 'M', 'G');
const otIffTag otIffTag::kLINK('L', 'I', 'N', 'K');
const otIffTag otIffTag::kASDG('A', 'S', 'D', 'G');
const otIffTag otIffTag::kPROJ('P', 'R', 'O', 'J');
const otIffTag otIffTag::kGUIO('G', 'U', 'I', 'O');
const otIffTag otIffTag::kMRPH('M', 'R', 'P', 'H');
const otIffTag otIffTag::kPREV('P', 'R', 'E', 'V');
const otIffTag otIffTag::kOUTP('O', 'U', 'T', 'P');
const otIffTag otIffTag::kCOLR('C', 'O', 'L', 'R');
const otIffTag otIffTag::kGRUP('G', 'R', 'U', 'P');
const otIffTag otIffTag::kFRAM('F', 'R', 'A', 'M');
const otIffTag otIffTag::kSHAP('S', 'H', 'A', 'P');
// Clears the fourth character: FORM, FOR4 and FOR8 all become 0x464F5200, which is kFORx.
const otIffTag otIffTag::kGMSK(0xffffff00u);
// The prefixes end in a zero byte, so they match a value only after it has been masked.
const otIffTag otIffTag::kFORx('F', 'O', 'R', '\0');
const otIffTag otIffTag::kCATx('C', 'A', 'T', '\0');
const otIffTag otIffTag::kLISx('L', 'I', 'S', '\0');
// PROP, PRO4 and PRO8 reduce to this value, but so does kPROJ, so the prefix alone does not tell
// them apart.
const otIffTag otIffTag::kPROx('P', 'R', 'O', '\0');
