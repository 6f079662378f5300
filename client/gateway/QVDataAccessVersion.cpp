// The version check: one request before sign-in for the latest and the oldest allowed program
// version and for the place the update is fetched from.

#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFTP.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "modQVErrorManagement.h"

#include <functional>
#include <vector>

namespace
{

const QString kProcedure = QStringLiteral("QVDataAccess:CheckLatestVersion");
// The address of the gateway page could not be read (MK_E_SYNTAX).
constexpr qint32 kInvalidAddress = qint32(0x800401E4);
constexpr int kMaxRepeats = 3;

// Why the steps stop early without an error: the answer has no row.
struct NoRows {
};

QVError ObjectNotSet()
{
    return QVError(QVError::ObjectNotSet,
                   QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

QString QVDataAccess::CheckLatestVersion()
{
    QVMain& root = QVMain::instance();
    QVFTP& ftp = QVMain::FTP();
    RecordsetPtr rsVersion;
    QString strVersionString;

    const auto field = [&rsVersion](const QString& strColumn) {
        if (!rsVersion)
            throw ObjectNotSet();
        const rowset::Field* value = rsVersion->Fields(strColumn);
        if (!value)
            throw QVError(3265, QStringLiteral("Item cannot be found in the collection "
                                               "corresponding to the requested name or ordinal."));
        return value;
    };
    const auto text = [&](const QString& strColumn) { return DBOStr(field(strColumn)); };
    const auto number = [&](const QString& strColumn) { return DBOLong(field(strColumn)); };

    // Each value is stored as soon as it is read, so a failure keeps what came before it.
    const std::vector<std::function<void()>> steps = {
        [&] { g_strSQL = QStringLiteral("EXECUTE qv_VersionCheck"); },
        [&] {
            qint32 lngEstimatedQueryTime = 10;
            rsVersion = LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        },
        [&] {
            if (!rsVersion)
                throw ObjectNotSet();
            if (rsVersion->Eof())
                throw NoRows{};
        },
        [&] { strVersionString = text(QStringLiteral("VersionString")); },
        [&] { root.LatestVersionMajor = number(QStringLiteral("VersionMajor")); },
        [&] { root.LatestVersionMinor = number(QStringLiteral("VersionMinor")); },
        [&] { root.LatestVersionRevision = number(QStringLiteral("VersionRevision")); },
        [&] { root.RequiredVersionMajor = number(QStringLiteral("RequiredVersionMajor")); },
        [&] { root.RequiredVersionMinor = number(QStringLiteral("RequiredVersionMinor")); },
        [&] { root.RequiredVersionRevision = number(QStringLiteral("RequiredVersionRevision")); },
        [&] { ftp.strFTPSite = text(QStringLiteral("FTPSite")); },
        [&] { ftp.strFTPDirectory = text(QStringLiteral("FTPDirectory")); },
        [&] { ftp.strFTPUpdateFileName = text(QStringLiteral("FTPUpdateFileName")); },
        [&] { ftp.strFTPUserName = text(QStringLiteral("FTPUserName")); },
        [&] { ftp.strFTPPassword = text(QStringLiteral("FTPPassword")); },
        // Without a published checksum no update is started, so its absence is no fault.
        [&] {
            const rowset::Field* sha256 = rsVersion->Fields(QStringLiteral("UpdateSHA256"));
            ftp.strUpdateSHA256 = sha256 ? DBOStr(sha256) : QString();
        },
    };

    int intRepeats = 0;
    std::size_t step = 0;
    while (step < steps.size()) {
        QVError error(0, QString());
        try {
            steps[step]();
            ++step;
            continue;
        } catch (const NoRows&) {
            return QString();
        } catch (const QVError& e) {
            error = e;
        } catch (const std::exception& e) {
            error = QVError(QVError::Internal, QString::fromUtf8(e.what()));
        }
        // No answer, or no server at the address: the gateway has told the user already.
        if (error.Number() == QVError::ObjectNotSet || error.Number() == QVError::EFail ||
            error.Number() == kInvalidAddress)
            return strVersionString;
        if (modQVErrorManagement::ManageError(kProcedure, error) != 1 || intRepeats >= kMaxRepeats)
            return strVersionString;
        ++intRepeats;
    }
    return strVersionString;
}
