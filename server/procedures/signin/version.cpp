/*
 * Answers a client's version check with one row: the newest published version, the newest version
 * marked as required, and the settings for fetching the update. Both versions come from one query
 * over the versions table, run twice with a different lower bound on its required column. With no
 * matching row, the newest version falls back to the one built in, and the required version to
 * 0.0.0. VersionCheck wraps the handler that does this.
 */
#include "version.h"

#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// The zero defaults matter: a default Version is the 0.0.0 answered when no version is required.
struct Version {
    QString text;
    int major = 0, minor = 0, revision = 0;
};

// Sorting by the three numbers and not by the text puts 1.10.0 above 1.9.5. The bound 0 admits
// optional and required rows, the bound 1 required rows alone.
std::optional<Version> Newest(QSqlDatabase db, bool requiredOnly)
{
    Sql query(db, QStringLiteral("SELECT version_string AS \"VersionString\", "
                                 "version_major AS \"VersionMajor\", "
                                 "version_minor AS \"VersionMinor\", "
                                 "version_revision AS \"VersionRevision\" "
                                 "FROM versions WHERE required >= :required "
                                 "ORDER BY version_major DESC, version_minor DESC, "
                                 "version_revision DESC"));
    query.Bind(QStringLiteral("required"), requiredOnly ? 1 : 0).Exec();
    if (!query.Next())
        return std::nullopt;
    const QSqlRecord row = query.Query().record();
    return Version{row.value(QStringLiteral("VersionString")).toString().trimmed(),
                   row.value(QStringLiteral("VersionMajor")).toInt(),
                   row.value(QStringLiteral("VersionMinor")).toInt(),
                   row.value(QStringLiteral("VersionRevision")).toInt()};
}

rowset::Recordset ExecVersionCheck(ProcedureContext& context, const Arguments&)
{
    // Without a published version the client is told about the one built with this server.
    Version latest = Newest(context.Db(), false)
                         .value_or(Version{QStringLiteral(QV_VERSION_TEXT), QV_VERSION_MAJOR,
                                           QV_VERSION_MINOR, QV_VERSION_REVISION});
    // Newest trims the text, so a row holding only blanks counts as empty too; the numbers 2, 4
    // and 1 then give 2.4.1.
    if (latest.text.isEmpty())
        latest.text =
            QStringLiteral("%1.%2.%3").arg(latest.major).arg(latest.minor).arg(latest.revision);
    const Version required = Newest(context.Db(), true).value_or(Version{});
    const ProcedureSettings& settings = context.settings();
    // Names and values pair up by position, so a column added to one list needs its value at the
    // same place in the other.
    return OneRow({QStringLiteral("VersionString"), QStringLiteral("VersionMajor"),
                   QStringLiteral("VersionMinor"), QStringLiteral("VersionRevision"),
                   QStringLiteral("RequiredVersionMajor"), QStringLiteral("RequiredVersionMinor"),
                   QStringLiteral("RequiredVersionRevision"), QStringLiteral("FTPSite"),
                   QStringLiteral("FTPDirectory"), QStringLiteral("FTPUpdateFileName"),
                   QStringLiteral("FTPUserName"), QStringLiteral("FTPPassword"),
                   QStringLiteral("UpdateSHA256")},
                  {latest.text, latest.major, latest.minor, latest.revision, required.major,
                   required.minor, required.revision, settings.ftpSite, settings.ftpDirectory,
                   settings.ftpUpdateFileName, settings.ftpUserName, QStringLiteral(""),
                   settings.updateSha256});
}

} // namespace

Procedure VersionCheck()
{
    Procedure procedure;
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecVersionCheck;
    procedure.refusalColumns = {QStringLiteral("VersionString")};
    return procedure;
}

} // namespace qvserver::procedures
