#pragma once
// The spacing state of text lines. The setters write the matching PDF operators at once;
// this record lets the writer measure text as the viewer will set it.
namespace foliomat {

struct TextState {
    float charSpacing = 0.0f;          ///< points after every character (Tc)
    float wordSpacing = 0.0f;          ///< points after every blank, code 32 (Tw)
    float horizontalScaling = 100.0f;  ///< percent (Tz)
    float lineSpacing = 1.0f;          ///< line pitch as a multiple of the font's line height
};

}  // namespace foliomat
