#pragma once

#include <libxml/tree.h>

#include <cstddef>

// The text of a long array or index list of the Collada writer, formatted
// in place into a buffer of the XML library's allocator and then handed to
// an element as its text without a copy. Such a text is written to the file
// as it is, unescaped, so it may only hold what XML never escapes: the
// numbers, blanks and line feeds that the writer's arrays are made of.
// When memory runs out the text stops growing and Attach makes nothing.
class VColladaRawText
{
public:
    VColladaRawText() = default;
    ~VColladaRawText();
    VColladaRawText(const VColladaRawText&) = delete;
    VColladaRawText& operator=(const VColladaRawText&) = delete;

    // Room for at least this many more bytes without a new allocation.
    void Reserve(size_t more);
    void Append(char c)
    {
        if (mUsed < mSize || Grow(1))
            mText[mUsed++] = static_cast<xmlChar>(c);
    }
    void Append(const char* text, size_t length);
    void AppendInteger(int value);
    // A number as the writer writes every number: fixed notation with six
    // decimals, 0 for one that is not finite (counted), no sign on a value
    // that rounds to zero.
    void AppendNumber(double value);
    bool Empty() const { return mUsed == 0; }
    // Drops the last byte (a separator written ahead of the next item).
    void DropLast()
    {
        if (mUsed > 0)
            --mUsed;
    }
    // Whether memory ran out while the text grew.
    bool Failed() const { return mFailed; }

    // Makes the text the last child of the element and empties this text;
    // nothing when it is empty or memory ran out. The text node is one that
    // the XML library writes without escaping.
    xmlNode* Attach(xmlNode* element);

    // The longest text AppendNumber makes (the largest double has 309
    // digits before the point).
    static constexpr size_t kNumberTextMax = 400;
    // Writes the number's text into the buffer of kNumberTextMax bytes and
    // returns its length. A number that is not finite is written as 0, one
    // beyond single precision as the largest float of its sign.
    static size_t FormatNumber(char* buffer, double value);
    // The numbers beyond single precision written since the last call, on
    // this thread, and the first of them; the count starts again.
    struct BeyondFloat
    {
        long mCount = 0;
        double mFirst = 0.0;
    };
    static BeyondFloat TakeBeyondFloat();
    // The number of values that were not finite (written as 0) since the
    // last call, on this thread; the count starts again.
    static long TakeNonFiniteCount();

private:
    bool Grow(size_t more);

    xmlChar* mText = nullptr;
    size_t mUsed = 0;
    size_t mSize = 0;
    bool mFailed = false;
};
