/*
 * Reads and saves an organisation's marquee line, which lives in columns of its
 * organization_settings row. The two Procedure builders at the end pair a parameter list and a
 * storage mode with a handler. A save checks its values first, then makes sure that the settings
 * row exists, and updates it last together with a new change stamp. That stamp has to grow with
 * each save, because the clients compare it as text to notice a change.
 */
#include "marquee.h"

#include "AdminWrites.h"
#include "Arguments.h"
#include "OrganizationSettings.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <QTimeZone>

namespace qvserver::procedures
{
namespace
{

// The same names as the aliases in the SELECT below. They are the columns of a refused read, so a
// column added to one list belongs in the other too.
const QStringList kColumns = {
    QStringLiteral("MarqueeText"),          QStringLiteral("MarqueeFontSize"),
    QStringLiteral("MarqueeFontColorCode"), QStringLiteral("MarqueeScrolling"),
    QStringLiteral("MarqueeScrollRate"),    QStringLiteral("MarqueeFullScreenOnly")};

rowset::Recordset ExecGetMarqueeSettings(ProcedureContext& context, const Arguments& arguments)
{
    Sql marquee(context.Db(),
                QStringLiteral("SELECT marquee_text AS \"MarqueeText\", "
                               "marquee_font_size AS \"MarqueeFontSize\", "
                               "marquee_font_color_code AS \"MarqueeFontColorCode\", "
                               "marquee_scrolling AS \"MarqueeScrolling\", "
                               "marquee_scroll_rate AS \"MarqueeScrollRate\", "
                               "marquee_full_screen_only AS \"MarqueeFullScreenOnly\" "
                               "FROM organization_settings WHERE organization_sys = :org"));
    marquee.Bind(QStringLiteral("org"), arguments.Int(QStringLiteral("OrganizationSys"))).Exec();
    return RowsetOf(marquee);
}

// Within the window's ranges: sizes 8 to 90 points, rates 1 to 20.
qint32 InRange(const Arguments& arguments, const QString& parameter, qint32 low, qint32 high)
{
    const qint32 value = arguments.Int(parameter);
    if (value < low || value > high)
        throw Refusal(QStringLiteral("@%1 %2 is not from %3 to %4")
                          .arg(parameter)
                          .arg(value)
                          .arg(low)
                          .arg(high));
    return value;
}

// The stamp the clients compare as text: now, or a second past the last one when that is not
// earlier, so that two saves within one second still differ.
QString NextDateUpdated(ProcedureContext& context, qint32 organizationSys)
{
    const QString now = context.ServerNowText();
    const QString last = MarqueeDateUpdated(context.Db(), organizationSys);
    // Comparing texts gives time order because the format has a fixed width and runs from year
    // down to second. An empty text sorts before any stamp, so it yields now.
    if (last < now)
        return now;
    // Reached when the last stamp equals now or lies ahead of it. With the clock at 10:00:05, a
    // first save is stamped 10:00:05, a second in that same second 10:00:06 and a third 10:00:07.
    QDateTime stamp = QDateTime::fromString(last, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString yields a local time. Reading the same clock figures as UTC keeps the added second
    // clear of the machine's daylight saving changes.
    stamp.setTimeZone(QTimeZone::utc());
    return Sql::DateTimeText(stamp.addSecs(1));
}

rowset::Recordset ExecUpdateMarqueeSettings(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 org = context.OrganizationSys();
    // The colour, size and rate are checked before the first write, so a refused value leaves the
    // table untouched.
    const QString color = ColorCode(arguments, QStringLiteral("MarqueeFontColorCode"));
    const qint32 size = InRange(arguments, QStringLiteral("MarqueeFontSize"), 8, 90);
    const qint32 rate = InRange(arguments, QStringLiteral("MarqueeScrollRate"), 1, 20);
    // The UPDATE below changes nothing for an organisation without a settings row, so a bare one
    // is created first; an existing row is left as it is.
    Sql(context.Db(), QStringLiteral("INSERT INTO organization_settings (organization_sys) "
                                     "VALUES (:org) ON CONFLICT (organization_sys) DO NOTHING"))
        .Bind(QStringLiteral("org"), org)
        .Exec();
    // NextDateUpdated runs while the values are bound, before Exec, so it still reads the stamp of
    // the previous save.
    Sql(context.Db(),
        QStringLiteral("UPDATE organization_settings SET marquee_text = :text, "
                       "marquee_font_size = :size, marquee_font_color_code = :color, "
                       "marquee_scrolling = :scrolling, marquee_scroll_rate = :rate, "
                       "marquee_full_screen_only = :fullScreenOnly, marquee_date_updated = :stamp "
                       "WHERE organization_sys = :org"))
        .Bind(QStringLiteral("text"), arguments.Text(QStringLiteral("MarqueeText")).trimmed())
        .Bind(QStringLiteral("size"), size)
        .Bind(QStringLiteral("color"), color)
        .Bind(QStringLiteral("scrolling"),
              arguments.Flag(QStringLiteral("MarqueeScrolling")) ? 1 : 0)
        .Bind(QStringLiteral("rate"), rate)
        .Bind(QStringLiteral("fullScreenOnly"),
              arguments.Flag(QStringLiteral("MarqueeFullScreenOnly")) ? 1 : 0)
        .Bind(QStringLiteral("stamp"), NextDateUpdated(context, org))
        .Bind(QStringLiteral("org"), org)
        .Exec();
    return Succeeded();
}

} // namespace

Procedure UpdateMarqueeSettings()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Text(QStringLiteral("MarqueeText"), 250),
        Parameter::Int(QStringLiteral("MarqueeFontSize")),
        Parameter::Text(QStringLiteral("MarqueeFontColorCode"), 6),
        Parameter::Flag(QStringLiteral("MarqueeScrolling")),
        Parameter::Int(QStringLiteral("MarqueeScrollRate")),
        Parameter::Flag(QStringLiteral("MarqueeFullScreenOnly")),
    };
    // The row's creation, the reading of the old stamp and the update belong to one transaction,
    // so they take effect together.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecUpdateMarqueeSettings;
    DefineWriterRefusal(procedure);
    return procedure;
}

Procedure GetMarqueeSettings()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetMarqueeSettings;
    procedure.refusalColumns = kColumns;
    return procedure;
}

} // namespace qvserver::procedures
