/*
 * Reads an organisation's settings into an answer row under their client names, and the date of
 * its marquee separately. One list of names drives both the generated SELECT and the copying into
 * the row, with SwitchColumn deriving each table column from its name. Reading the settings can
 * also write, because a missing row is inserted and then read again.
 */
#include "OrganizationSettings.h"

#include "Procedure.h"
#include "RawStatements.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

const QStringList kOtherColumns = {
    QStringLiteral("SupportToEmail"),   QStringLiteral("MarqueeText"),
    QStringLiteral("MarqueeFontSize"),  QStringLiteral("MarqueeFontColorCode"),
    QStringLiteral("MarqueeScrolling"), QStringLiteral("MarqueeFullScreenOnly"),
    QStringLiteral("MarqueeScrollRate")};

const QStringList& Columns()
{
    // The switches come first, then the other columns. A name added to either list must have its
    // column in organization_settings, or the whole query fails.
    static const QStringList columns = OrganizationSettingSwitches() + kOtherColumns;
    return columns;
}

const QString& SettingsQuery()
{
    // Built once, on the first call. MarqueeText, for instance, is selected as marquee_text AS
    // "MarqueeText", so the record carries the names that Columns() lists.
    static const QString query = [] {
        QStringList selected;
        for (const QString& column : Columns())
            selected << SwitchColumn(column) + QStringLiteral(" AS \"") + column + u'"';
        return QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM organization_settings WHERE organization_sys = :org");
    }();
    return query;
}

} // namespace

QString SwitchColumn(const QString& name)
{
    QString column;
    for (const QChar c : name) {
        // Each capital but a leading one starts a new word: SupportToEmail gives support_to_email.
        // Capitals in a row are split too, so SMSText would give s_m_s_text.
        if (c.isUpper() && !column.isEmpty())
            column += u'_';
        column += c.toLower();
    }
    return column;
}

void AddOrganizationSettingsColumns(const QSqlDatabase& db, qint32 organizationSys, AnswerRow& row)
{
    // The first pass finds the row or inserts it, and the second reads what was inserted, so that
    // the defaults come from the table itself.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Sql settings(db, SettingsQuery());
        settings.Bind(QStringLiteral("org"), organizationSys).Exec();
        if (settings.Next()) {
            row.AddFrom(settings.Query().record(), Columns());
            return;
        }
        // Ends the empty read before the insert runs on the same connection.
        settings.Query().finish();
        // Another session may insert the row between the read and this statement; the conflict is
        // then ignored and the next pass reads that row.
        Sql(db, QStringLiteral("INSERT INTO organization_settings (organization_sys) VALUES (:org) "
                               "ON CONFLICT (organization_sys) DO NOTHING"))
            .Bind(QStringLiteral("org"), organizationSys)
            .Exec();
    }
    // Reached only when the second read finds no row either.
    throw Refusal(QStringLiteral("organisation %1 has no settings").arg(organizationSys));
}

QString MarqueeDateUpdated(const QSqlDatabase& db, qint32 organizationSys)
{
    // No row and a NULL date both end as an empty string. Unlike the function above, this one does
    // not create the row.
    return Sql(db, QStringLiteral("SELECT marquee_date_updated FROM organization_settings "
                                  "WHERE organization_sys = :org"))
        .Bind(QStringLiteral("org"), organizationSys)
        .Scalar()
        .toString();
}

} // namespace qvserver::procedures
