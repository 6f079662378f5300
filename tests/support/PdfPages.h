#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A printed PDF read back with poppler-utils.
namespace pdfpages
{

// The poppler-utils used here are installed.
bool ToolsInstalled();
// The text of each page, laid out as printed.
QStringList PageTexts(const QString& pdf);
// Each page rendered at the resolution, in page order; the files go into folder.
QList<QImage> PageImages(const QString& pdf, const QString& folder, int dpi);
// Whether any pixel has a colour other than a grey.
bool AnyColour(const QImage& image);
// The document title, the print job's name (pdfinfo).
QString Title(const QString& pdf);

// A printed word: its page (from 0), its box on the page and the page's size, in points from the
// page's top left corner.
struct Word {
    int page = 0;
    QRectF box;
    QSizeF pageSize;
    QString text;
};
// Every word of every page, in reading order (pdftotext -bbox).
QList<Word> Words(const QString& pdf);
// The size of the document's smallest type, in whole points (pdftohtml); 0 without text.
int SmallestType(const QString& pdf);
// Whether the image has a pixel darker than light grey within the box (in pixels).
bool AnyInk(const QImage& image, const QRect& box);

} // namespace pdfpages
