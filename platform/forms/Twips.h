#pragma once

// Screen geometry given in twips: 1440 per inch, 15 per pixel at 96 dots per inch.
constexpr int TwipsToPixels(int twips)
{
    return twips / 15;
}

constexpr int PixelsToTwips(int pixels)
{
    return pixels * 15;
}
