/*
 * Turns a SaveCall into the text of the wizard's save and reads the answers back. SaveStatement()
 * hands its values over by position, so their order is the contract with the procedure. The texts
 * in SaveCall come already quoted and go in as they stand, while numbers and key lists are
 * formatted here. FirstKey() and Texts() look at an Outcome the server gave; Scalar() goes to the
 * fixture's database directly.
 */
#include "WizardCalls.h"

#include "Sql.h"

using namespace qvserver;

namespace
{

// Keys 4 and 7 become '4;7' in one pair of quotes. An empty list becomes the bare word NULL, not
// an empty quoted text.
QString KeyList(const QList<int>& keys)
{
    if (keys.isEmpty())
        return QStringLiteral("NULL");
    QStringList parts;
    for (int key : keys)
        parts << QString::number(key);
    return u'\'' + parts.join(u';') + u'\'';
}

} // namespace

QString SaveStatement(const Fixture& f, const SignedIn& who, const SaveCall& call)
{
    // A value added, dropped or moved here shifts the meaning of those after it.
    const QStringList values = {QString::number(call.action),
                                QString::number(call.eventSys),
                                QString::number(f.org),
                                call.name,
                                call.description,
                                call.start,
                                call.end,
                                QString::number(who.user.userSys),
                                QString::number(who.user.contactSys),
                                QString::number(call.allDay),
                                QString::number(call.excludeMe),
                                QString::number(call.futureStatus),
                                QString::number(call.meOnly),
                                QString::number(call.futureStatusSys),
                                QString::number(call.autoReturnStatusSys),
                                call.message,
                                QString::number(call.privateNote),
                                QString::number(call.emailNote),
                                QString::number(call.autoAccept),
                                KeyList(call.resources),
                                KeyList(call.contacts)};
    return QStringLiteral("EXEC qv_InsertUpdateEvents ") + values.join(QStringLiteral(", "));
}

int FirstKey(const Outcome& outcome, const QString& column)
{
    // -1 stays distinct from 0, which toInt() gives for a null value.
    if (outcome.rowset.RecordCount() == 0)
        return -1;
    return Fixture::Value(outcome.rowset, column).toInt();
}

QStringList Texts(const Outcome& outcome, const QString& column)
{
    QStringList texts;
    const int index = outcome.rowset.ColumnIndex(column);
    // A column the rowset lacks gives an empty list, just as a rowset without rows does.
    if (index < 0)
        return texts;
    for (int row = 0; row < outcome.rowset.RecordCount(); ++row)
        texts << outcome.rowset.FieldAt(row, index)->Value().toString();
    return texts;
}

int Scalar(Fixture& f, const QString& sql)
{
    return Sql(f.db.Db(), sql).Scalar().toInt();
}
