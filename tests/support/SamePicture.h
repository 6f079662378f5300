#pragma once

#include <QIcon>
#include <QImage>

// Two pictures are the same when they draw alike at 16 pixels; a null one matches none.
inline bool SamePicture(const QIcon& a, const QIcon& b)
{
    return !a.isNull() && !b.isNull() && a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}
