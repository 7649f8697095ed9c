#pragma once

// The indices of one face corner ("f 7/3/5"): position, texture coordinate
// and normal. While a corner token is parsed they are the numbers written in
// the file (1-based, negative counting back from the last item read, 0 for
// a part that is absent); once converted they are 0-based list indices, or
// -1 for a part the corner does not have.
struct VIndexGroup
{
    int mPosition = 0;
    int mTexture = 0;
    int mNormal = 0;

    bool operator==(const VIndexGroup& other) const
    {
        return mPosition == other.mPosition && mTexture == other.mTexture && mNormal == other.mNormal;
    }
    bool operator!=(const VIndexGroup& other) const { return !(*this == other); }
};
