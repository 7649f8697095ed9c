#pragma once

#include <string>

// One "newmtl" entry of a material library with the values its lines gave.
// A value counts as given only when its line read whole (a colour needs
// three numbers).
struct VObjMtlEntry
{
    std::string mName;
    // "Ka", "Kd", "Ks"
    double mAmbient[3] = {0.0, 0.0, 0.0};
    double mDiffuse[3] = {0.0, 0.0, 0.0};
    double mSpecular[3] = {0.0, 0.0, 0.0};
    bool mAmbientGiven = false;
    bool mDiffuseGiven = false;
    bool mSpecularGiven = false;
    // "Ns"
    double mShininess = 0.0;
    bool mShininessGiven = false;
    // "d" gives the opacity, "Tr" the transparency (1 - opacity); the later
    // line of the two wins.
    double mOpacity = 1.0;
    bool mOpacityGiven = false;
    // "illum": below 2 the entry becomes a lambert material, else a phong.
    int mIllumination = 2;
    // "map_Kd": the rest of the line, options included; the last one wins.
    std::string mDiffuseMap;
    bool mHasDiffuseMap = false;
};
