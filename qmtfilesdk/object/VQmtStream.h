#pragma once

// The byte stream that objects write their content to and read it back from.
// The base stream holds nothing: every operation does nothing and fails.
class VQmtStream
{
public:
    VQmtStream();
    virtual ~VQmtStream();

    virtual int State();
    virtual bool Open();
    virtual bool Close();
    virtual bool Flush();
    // The number of bytes written (read); 0 when nothing could be.
    virtual int Write(const void* data, int size);
    virtual int Read(void* buffer, int size) const;
};
