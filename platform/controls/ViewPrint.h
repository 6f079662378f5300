#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;
class QRect;
class QSize;

#include <functional>

// Prints a view on one page: the report title, the sub-title below it, then the view drawn by
// draw at screen resolution into a rectangle of its own size, scaled down to the rest of the page
// when fit is on or it would not fit. The title names the print job. False, with the user told,
// when printing could not start.
bool PrintView(QPagedPaintDevice& device, const QString& title, const QString& subTitle,
               const QSize& viewSize, bool fit, const std::function<void(QPainter&)>& draw);
