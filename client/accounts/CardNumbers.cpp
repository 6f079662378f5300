#include "CardNumbers.h"

namespace accounts
{

QString MaskedCard(const QString& stored)
{
    const QString digits = LastFourDigits(stored);
    return digits.isEmpty() ? QString() : QString(12, QLatin1Char('*')) + digits;
}

QString LastFourDigits(const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    return digits.right(4);
}

} // namespace accounts
