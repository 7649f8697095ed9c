#pragma once

// One entry of a keyword table of a text file: the keyword and how often it
// was met. A table ends with an entry whose text is "" (not null).
struct VToken
{
    const char* mText;
    int mCount;
};
