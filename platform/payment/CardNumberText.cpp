#include "CardNumberText.h"

#include <QList>
#include <QString>

namespace payment
{
namespace
{

constexpr qsizetype kShortest = 13;
constexpr qsizetype kLongest = 19;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsSeparator(QChar c)
{
    return c == u' ' || c == u'-';
}

// The issuer prefixes of the card networks: 2221-2720, 30x-39x of the travel cards, 4, 5, 6.
bool HasIssuerPrefix(const QString& digits)
{
    const auto prefix = [&](int length) { return digits.left(length).toInt(); };
    switch (digits.at(0).unicode()) {
    case u'2':
        return prefix(4) >= 2221 && prefix(4) <= 2720;
    case u'3':
        return (prefix(3) >= 300 && prefix(3) <= 305) || prefix(4) == 3095 ||
               (prefix(4) >= 3528 && prefix(4) <= 3589) || prefix(2) == 34 || prefix(2) >= 36;
    case u'4':
    case u'5':
    case u'6':
        return true;
    default:
        return false;
    }
}

bool PassesLuhn(const QString& digits)
{
    int sum = 0;
    bool doubled = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int digit = digits.at(i).unicode() - u'0';
        if (doubled && (digit *= 2) > 9)
            digit -= 9;
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool IsCardNumber(const QString& digits)
{
    return digits.size() >= kShortest && digits.size() <= kLongest && HasIssuerPrefix(digits) &&
           PassesLuhn(digits);
}

// A run of digit groups joined by blanks or dashes holds a card number when some groups in a
// row do: "ref 1234 4111 1111 1111 1111" holds one, a 25-digit number without breaks does not.
bool RunHoldsCardNumber(const QList<QString>& groups)
{
    for (qsizetype first = 0; first < groups.size(); ++first) {
        QString digits;
        for (qsizetype last = first; last < groups.size(); ++last) {
            digits += groups.at(last);
            if (digits.size() > kLongest)
                break;
            if (IsCardNumber(digits))
                return true;
        }
    }
    return false;
}

} // namespace

bool HoldsCardNumber(QStringView text)
{
    QList<QString> groups;
    QString group;
    const auto endGroup = [&] {
        if (!group.isEmpty())
            groups.append(group);
        group.clear();
    };
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar();
        if (IsDigit(c)) {
            group += c;
            continue;
        }
        endGroup();
        // Separators continue a run only between digits.
        qsizetype next = i;
        while (next < text.size() && IsSeparator(text.at(next)))
            ++next;
        if (next > i && next < text.size() && IsDigit(text.at(next)) && !groups.isEmpty()) {
            i = next - 1;
            continue;
        }
        if (RunHoldsCardNumber(groups))
            return true;
        groups.clear();
    }
    return false;
}

} // namespace payment
