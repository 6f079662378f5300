#include "ImportRowResult.h"

#include <QStringList>

ImportSummary ImportSummary::Of(const QVector<ImportRowResult>& results)
{
    ImportSummary summary;
    for (const ImportRowResult& result : results) {
        QString state;
        switch (result.state) {
        case ImportRowResult::State::Written:
            ++summary.written;
            continue;
        case ImportRowResult::State::WrittenPartly:
            ++summary.writtenPartly;
            state = QStringLiteral("written without ");
            break;
        case ImportRowResult::State::Refused:
            ++summary.refused;
            state = QStringLiteral("not written: ");
            break;
        case ImportRowResult::State::Lost:
            ++summary.refused;
            state = QStringLiteral("not written: ");
            break;
        case ImportRowResult::State::NotReached:
            ++summary.notReached;
            state = QStringLiteral("not reached");
            break;
        }
        QString line = QStringLiteral("Row %1").arg(result.sheetRow);
        if (!result.userName.isEmpty())
            line += QStringLiteral(" (%1)").arg(result.userName);
        summary.notWritten << line + QStringLiteral(": ") + state + result.reason;
    }
    return summary;
}

QString ImportSummary::CountsText() const
{
    QString counts = QStringLiteral("Written: %1    Written without a group or location: %2    "
                                    "Not written: %3    Not reached: %4")
                         .arg(written)
                         .arg(writtenPartly)
                         .arg(refused)
                         .arg(notReached);
    if (passedOver > 0)
        counts += QStringLiteral("    Rows without a user name, passed over: %1").arg(passedOver);
    return counts;
}
