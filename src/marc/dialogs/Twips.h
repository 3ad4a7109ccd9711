#pragma once
// The dialogs' designed sizes are in twips, 15 to a pixel at 96 dpi.

inline int twipsToPx(int twips)
{
    return (twips + 7) / 15;
}
