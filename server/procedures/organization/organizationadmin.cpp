/*
 * Reads the session organisation's settings and updates those switches, and the support address,
 * that a statement names. The update is built at run time: the known names are narrowed to the
 * ones given, checked against what a hosted installation allows, then turned into assignments
 * whose placeholders carry the same names. Settings that are not named keep their values.
 */
#include "organizationadmin.h"

#include "AdminWrites.h"
#include "Arguments.h"
#include "OrganizationSettings.h"
#include "ProcedureContext.h"
#include "RawStatements.h"
#include "Sql.h"

#include <QRegularExpression>

namespace qvserver::procedures
{
namespace
{

// Has to stay above kIntranetOnly, whose initialiser copies it: objects at namespace scope in one
// file are initialised in the order of their definitions.
const QString kSupportToEmail = QStringLiteral("SupportToEmail");

// What an organisation of a hosted installation may not set: it reaches other organisations.
const QStringList kIntranetOnly = {QStringLiteral("SearchAllOrganizations"),
                                   QStringLiteral("HideOrganizationFromReports"),
                                   QStringLiteral("HideOrganizationFromSearch"), kSupportToEmail};

rowset::Recordset ExecGetOrganizationSettings(ProcedureContext& context, const Arguments&)
{
    AnswerRow row;
    AddOrganizationSettingsColumns(context.Db(), context.OrganizationSys(), row);
    return row.Rowset();
}

QString SupportAddress(const Arguments& arguments)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
    const QString text = arguments.Text(kSupportToEmail).trimmed();
    if (!text.isEmpty() && !address.match(text).hasMatch())
        throw Refusal(QStringLiteral("SupportToEmail is not an e-mail address"));
    return text;
}

rowset::Recordset ExecUpdateOrganizationSettings(ProcedureContext& context,
                                                 const Arguments& arguments)
{
    QStringList given = OrganizationSettingSwitches();
    given << kSupportToEmail;
    // A null argument stands for a setting that was not named. A switch sent as 0 is not null, so
    // it stays in the list and is written.
    given.removeIf([&](const QString& name) { return arguments.IsNull(name); });
    // Naming one of these settings is enough for a refusal, whatever its value, and the whole
    // update is refused rather than just that setting.
    if (!context.settings().intranet) {
        for (const QString& name : given) {
            if (kIntranetOnly.contains(name))
                throw Refusal(QStringLiteral("%1 is not set in a hosted installation").arg(name));
        }
    }
    const QString address = given.contains(kSupportToEmail) ? SupportAddress(arguments) : QString();

    // The column names come from the fixed list of switches, never from the statement.
    QStringList assignments;
    // A column name cannot be bound, so it is joined into the text, while the value goes through a
    // placeholder named after the setting. The binding loop below relies on those same names.
    for (const QString& name : given)
        assignments << SwitchColumn(name) + QStringLiteral(" = :") + name;
    // Makes sure there is a row for the UPDATE to change.
    Sql(context.Db(), QStringLiteral("INSERT INTO organization_settings (organization_sys) "
                                     "VALUES (:org) ON CONFLICT (organization_sys) DO NOTHING"))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    Sql update(context.Db(), QStringLiteral("UPDATE organization_settings SET ") +
                                 assignments.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE organization_sys = :org"));
    // The address is bound in its trimmed and checked form, the switches as they arrived.
    for (const QString& name : given)
        update.Bind(name, name == kSupportToEmail ? QVariant(address) : arguments.Value(name));
    update.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    return Succeeded();
}

} // namespace

Procedure GetOrganizationSettings()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetOrganizationSettings;
    procedure.refusalColumns = OrganizationSettingSwitches() + QStringList{kSupportToEmail};
    return procedure;
}

Procedure UpdateOrganizationSettings()
{
    Procedure procedure;
    // Optional without a default, so that a switch left out arrives as null, which the handler
    // takes as not named.
    for (const QString& name : OrganizationSettingSwitches())
        procedure.parameters << Parameter::Flag(name).Optional();
    procedure.parameters << Parameter::Text(kSupportToEmail, 254).Optional();
    procedure.parameters
        << Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization);
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecUpdateOrganizationSettings;
    DefineWriterRefusal(procedure);
    return procedure;
}

} // namespace qvserver::procedures
