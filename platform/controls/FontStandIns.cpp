#include "FontStandIns.h"

#include <QFont>

namespace controls
{

void InstallFontStandIns()
{
    // Tried in this order, only where the named font itself is missing.
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Noto Sans Mono")});
}

} // namespace controls
