#pragma once

#include <QColor>

// Measures and colours of the Review wizard's grids.
namespace timecardgrids
{

// A width in the grid's character units, in twips.
constexpr int CharsToTwips(double chars)
{
    return int(chars * 100);
}

// A row height in the grid's units (points), in twips.
constexpr int PointsToTwips(int points)
{
    return points * 20;
}

// The title rows' yellow and the totals' light blue.
inline QColor TitleColour()
{
    return QColor(255, 255, 0);
}
inline QColor TotalColour()
{
    return QColor(199, 227, 248);
}

} // namespace timecardgrids
