#pragma once

#include <cstdio>
#include <vector>

class VViconParameter;
class VViconTag;

// The block reader and writer of C3D files: 512-byte blocks, a header block,
// a parameter section and the frames. Reads go through a one-block buffer
// and convert numbers from the file's processor format (1 Intel, 2 DEC,
// 3 MIPS) to the host's (Intel); writes go straight to the stream in DEC
// form. The loader never opens or closes its stream.
//
// Reads return 1, or 0 once the file has ended (and on every read after,
// until Goto or ReadHeader reads a block again). Every seek is checked.
class VViconLoaderBase
{
public:
    struct Event
    {
        char mLabel[5];
        float mTime;
        int mShown;
    };

    VViconLoaderBase();
    virtual ~VViconLoaderBase();

    VViconLoaderBase(const VViconLoaderBase&) = delete;
    VViconLoaderBase& operator=(const VViconLoaderBase&) = delete;

    int GetChar(unsigned char& c);
    int GetChar(signed char& c);
    int GetChar(char& c);
    int GetShort(short& s);
    int GetShort(unsigned short& s);
    int GetFloat(float& f);
    int SkipChar();
    int SkipShort();
    int SkipFloat();
    int GetString(char* dst, int n);
    int SkipString(int n);
    int Goto(int block, int whence);
    long Tell();
    int Seek(long offset, int whence);
    // The file offset of the next byte the block reader gives.
    long ReadPosition() const;
    int GetFileProcessorType(FILE* stream);
    int ReadHeader(FILE* stream);

    int PutChar(char c) { return PutByte(static_cast<unsigned char>(c)); }
    int PutChar(signed char c) { return PutByte(static_cast<unsigned char>(c)); }
    int PutChar(unsigned char c) { return PutByte(c); }
    int PutShort(short s);
    int PutShort(unsigned short s) { return PutShort(static_cast<short>(s)); }
    int PutFloat(float f);
    int PutString(const char* s, int n);
    int PadChar(char c, int n);
    VViconTag* PutShortTag(short value);
    int WriteHeader(FILE* stream);

    static void ConvertShort(int from, int to, short* p);
    static void ConvertUShort(int from, int to, unsigned short* p);
    static void ConvertFloat(int from, int to, float* p);
    static void FillVariable(void* dst, const void* src, int n);
    // The four bytes a float is written as (DEC form).
    static void EncodeFloat(float value, unsigned char out[4]);
    // The bytes of a float in a file of the processor type, as a host float.
    static float DecodeFloat(const unsigned char in[4], int from);
    static long VmAlign(long value, long alignment) { return value + ((-value) & (alignment - 1)); }

    // Goes to the parameter section and past its 4-byte header; the records
    // follow. 0 when the section cannot be reached.
    int StartParameters();
    // The next parameter record, owned by the caller, or null at the end of
    // the section (a record whose next offset is 0 is the last).
    VViconParameter* GetParameter();
    int WriteParametersBase();

    // Whether a write to the stream failed.
    bool WriteFailed() const { return mWriteFailed; }

protected:
    int ReadBytes(unsigned char* out, int count);
    int PutByte(unsigned char value);
    void ClearBlock();

public:
    FILE* mStream = nullptr;
    unsigned char mBlockArea[516];
    unsigned char* mBlock;
    int mPosition = 0;
    int mCount = 0;
    int mBlockNumber = -1;
    int mEndOfFile = 0;
    int mParameterBlock = 0;
    int mPoints = 0;
    int mAnalogMeasurements = 0;
    int mFirstFrame = 0;
    int mLastFrame = 0;
    int mMaximumGap = 0;
    float mScale = 0.0f;
    int mDataStart = 0;
    int mAnalogSamples = 0;
    float mFrameRate = 0.0f;
    // The header's rate as the file gives it, also when it is none that a
    // take runs at and mFrameRate became 30.
    float mHeaderFrameRate = 0.0f;
    int mEventCount = 0;
    std::vector<Event> mEvents;
    int mPointGroupId = 1;
    bool mUsesPrefixes = false;
    double mUnitFactor = 0.1;
    int mAxisMap[3] = {1, 3, 2};
    int mFileProcessorType = 1;
    int mHostProcessorType = 1;
    VViconTag* mParameterBlockTag = nullptr;
    VViconTag* mDataStartTag = nullptr;
    // The value word of the DATA_START parameter, kept by WriteParametersBase.
    VViconTag* mDataStartParameterTag = nullptr;
    // The file offset where the parameter section ends, and whether its
    // last record was read.
    long mParameterEnd = 0;
    bool mParametersEnded = false;
    bool mWriteFailed = false;
    // The system's reason of the first failed write (a full disk), 0 when
    // it gave none.
    int mWriteErrno = 0;
};
