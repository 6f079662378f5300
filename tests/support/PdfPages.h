#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A printed PDF read back with poppler-utils.
namespace pdfpages
{

// pdftotext and pdftoppm are installed.
bool ToolsInstalled();
// The text of each page, laid out as printed.
QStringList PageTexts(const QString& pdf);
// Each page rendered at the resolution, in page order; the files go into folder.
QList<QImage> PageImages(const QString& pdf, const QString& folder, int dpi);
// Whether any pixel has a colour other than a grey.
bool AnyColour(const QImage& image);
// The document title, the print job's name (pdfinfo).
QString Title(const QString& pdf);

} // namespace pdfpages
