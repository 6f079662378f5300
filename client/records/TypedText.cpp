#include "TypedText.h"

#include "Dialogs.h"
#include "Windows1252.h"

#include <QStringList>

bool TypedTextCanBeSent(const QString& strText)
{
    const QStringList misfits = text::Windows1252Misfits(strText);
    if (misfits.isEmpty())
        return true;
    dialogs::MsgBox(QStringLiteral("Sorry, the text holds characters that cannot be sent: \"") +
                        misfits.join(QStringLiteral("\", \"")) +
                        QStringLiteral("\".\r\rPlease remove them and try again."),
                    dialogs::vbExclamation + dialogs::vbOKOnly,
                    QStringLiteral("Characters Not Supported"));
    return false;
}
