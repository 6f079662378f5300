#include "TypedText.h"

#include "Dialogs.h"
#include "Windows1252.h"

#include <QStringList>

bool TypedTextCanBeSent(const QString& strText, const QString& strWhere)
{
    const QStringList misfits = text::Windows1252Misfits(strText);
    if (misfits.isEmpty())
        return true;
    // Each named by its code point too, which also keeps right-to-left letters in their places.
    QStringList named;
    for (const QString& character : misfits) {
        const QString code =
            QStringLiteral("%1").arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        named.append(QStringLiteral("U+") + code.toUpper() + QStringLiteral(" \"") + character +
                     QLatin1Char('"'));
    }
    dialogs::MsgBox(
        QStringLiteral("Sorry, ") + (strWhere.isEmpty() ? QStringLiteral("the text") : strWhere) +
            QStringLiteral(" holds characters that cannot be sent: ") +
            named.join(QStringLiteral(", ")) +
            QStringLiteral(".\r\rPlease remove them and try again."),
        dialogs::vbExclamation + dialogs::vbOKOnly, QStringLiteral("Characters Not Supported"));
    return false;
}
