#include "RtfWriter.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace
{

QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += char(unit);
        } else if (unit == u'\t') {
            out += "\\tab ";
        } else if (unit == QChar::LineSeparator) {
            out += "\\line ";
        } else if (unit < 0x80) {
            out += char(unit);
        } else {
            out += "\\u" + QByteArray::number(qint16(unit)) + '?';
        }
    }
    return out;
}

// The colour table's entries in order of first use; index 0 is the reader's default.
class ColorTable
{
public:
    int Index(const QTextCharFormat& format)
    {
        if (!format.hasProperty(QTextFormat::ForegroundBrush))
            return 0;
        const QRgb rgb = format.foreground().color().rgb();
        qsizetype at = m_colors.indexOf(rgb);
        if (at < 0) {
            m_colors.append(rgb);
            at = m_colors.size() - 1;
        }
        return int(at) + 1;
    }
    QByteArray Text() const
    {
        QByteArray out = "{\\colortbl ;";
        for (const QRgb rgb : m_colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        return out + '}';
    }

private:
    QList<QRgb> m_colors;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& document)
{
    QStringList fonts;
    ColorTable colors;
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = format.font().resolve(document.defaultFont());
            const QString family = font.family();
            if (!fonts.contains(family))
                fonts.append(family);
            const int points = qRound(font.pointSizeF() * 2);
            body += "\\f" + QByteArray::number(fonts.indexOf(family)) + "\\fs" +
                    QByteArray::number(points > 0 ? points : 20) + "\\cf" +
                    QByteArray::number(colors.Index(format)) + ' ' + Escaped(fragment.text());
        }
        if (block.next().isValid())
            body += "\\par\n";
    }
    if (fonts.isEmpty())
        fonts.append(document.defaultFont().family());

    QByteArray fontTable = "{\\fonttbl";
    for (qsizetype n = 0; n < fonts.size(); ++n)
        fontTable += "{\\f" + QByteArray::number(n) + "\\fnil " + Escaped(fonts.at(n)) + ";}";
    fontTable += '}';
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + fontTable + '\n' + colors.Text() +
           "\n\\pard " + body + "\\par\n}\n";
}
