#include "VbText.h"

#include <QLocale>
#include <cmath>

namespace vb
{

QString Trim(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

double Val(const QString& text)
{
    QString s;
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base != 0) {
            QString digits;
            for (qsizetype i = 2; i < s.size(); ++i) {
                bool ok = false;
                QString(s[i]).toInt(&ok, base);
                if (!ok)
                    break;
                digits += s[i];
            }
            bool ok = false;
            const quint64 value = digits.toULongLong(&ok, base);
            if (!ok)
                return 0;
            if (base == 16 ? digits.size() <= 4 : value <= 0xFFFF)
                return static_cast<qint16>(static_cast<quint16>(value));
            return static_cast<qint32>(static_cast<quint32>(value));
        }
    }

    // Sign, digits, one point, exponent: the longest prefix of that shape.
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            number += s[i];
            digits = true;
        } else if (s[i] == u'.' && !point) {
            number += s[i];
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += s[j++];
        const qsizetype first = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            exponent += s[j++];
        if (j > first)
            number += exponent;
    }
    return QLocale::c().toDouble(number);
}

QString FixedDecimals(double value, int decimals)
{
    decimals = qBound(0, decimals, 15);
    if (!std::isfinite(value))
        return QString::number(value);
    const double scale = std::pow(10.0, decimals);
    // Reading the scaled value back from its 15 significant digits removes the binary error
    // (2.345 is stored as 2.34499...), so the half is rounded as the decimal text shows it.
    const double scaled = QString::number(std::fabs(value) * scale, 'g', 15).toDouble();
    const double rounded = std::round(scaled);
    const QString text = QString::number(rounded / scale, 'f', decimals);
    return value < 0 && rounded != 0 ? u'-' + text : text;
}

} // namespace vb
