#include "PdfPages.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool pdfpages::ToolsInstalled()
{
    for (const char* tool : {"pdftotext", "pdftoppm", "pdftohtml", "pdfinfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

QStringList pdfpages::PageTexts(const QString& pdf)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

QList<QImage> pdfpages::PageImages(const QString& pdf, const QString& folder, int dpi)
{
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
         folder + QStringLiteral("/page")});
    QList<QImage> images;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        images.append(QImage(folder + QLatin1Char('/') + name));
    return images;
}

QString pdfpages::Title(const QString& pdf)
{
    for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    return QString();
}

bool pdfpages::AnyColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - c.green()) > 8 || qAbs(c.green() - c.blue()) > 8)
                return true;
        }
    return false;
}

QList<pdfpages::Word> pdfpages::Words(const QString& pdf)
{
    // A page's size, or a word with its box.
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
                       "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int page = -1;
    QSizeF size;
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        if (!match.captured(1).isEmpty()) {
            ++page;
            size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        QString text = match.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
        const QPointF bottomRight(match.captured(5).toDouble(), match.captured(6).toDouble());
        words.append({page, QRectF(topLeft, bottomRight), size, text});
    }
    return words;
}

int pdfpages::SmallestType(const QString& pdf)
{
    static const QRegularExpression fontSize(
        QStringLiteral("<fontspec id=\"\\d+\" size=\"(\\d+)\""));
    int smallest = 0;
    const QString xml =
        Run(QStringLiteral("pdftohtml"),
            {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-zoom"),
             QStringLiteral("1"), QStringLiteral("-i"), QStringLiteral("-q"), pdf});
    for (const QRegularExpressionMatch& match : fontSize.globalMatch(xml)) {
        const int size = match.captured(1).toInt();
        smallest = smallest == 0 ? size : std::min(smallest, size);
    }
    return smallest;
}

bool pdfpages::AnyInk(const QImage& image, const QRect& box)
{
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}
