/*
 * Points the client's process-wide objects at a recording server and a scripted box answerer, so
 * windows run without a real gateway or user. The constructor does the one-time work, and Reset
 * then restores settings, rights, answers and recordings before a test. A statement reaches the
 * server's responder, which passes its text to the function given to AnswerBy and sends the
 * recordset back as an enciphered rowset.
 */
#include "TimeCardFixture.h"

#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "Registry.h"
#include "RowsetWriter.h"
#include "modQVErrorManagement.h"

#include <QLocale>
#include <QNetworkProxy>
#include <QtTest>

TimeCardFixture::TimeCardFixture()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registry::setHiveRoot(registry::Hive::CurrentUser, m_hives.filePath(QStringLiteral("user")));
    registry::setHiveRoot(registry::Hive::LocalMachine,
                          m_hives.filePath(QStringLiteral("machine")));
    if (!m_server.Start())
        qFatal("no loopback port for the recording gateway");
    // Reads answer and typed at the moment a box is shown, so a test may change them between two
    // clicks. The lambda holds this, so the fixture must outlive the boxes.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        boxes.append(box);
        if (box.kind == dialogs::BoxRequest::Input && box.response && typed)
            *box.response = *typed;
        return answer ? answer(box) : int(dialogs::vbOK);
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(12, 812, 4711);
    QVContact& contact = QVMain::ActiveContact();
    contact.ContactSys = 812;
    contact.FirstName = QStringLiteral("Ann");
    contact.LastName = QStringLiteral("Lee");
    contact.OrganizationSys = 7;
    QVMain::ActiveOrganization().OrganizationSys = 7;
}

void TimeCardFixture::Reset(const QList<qint32>& rights)
{
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(m_server.Address());
    settings.ClientTimeZoneOffset = 0;
    settings.ServerTimeZoneOffset = 0;
    settings.ShowLunchTimes = 0;
    settings.SuppressAllErrors = false;
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    QVMain::ActiveUser().SetRights(rights);
    m_server.ClearRequests();
    // Replaces the responder of the previous test; a test's own AnswerBy must therefore follow
    // Reset.
    AnswerBy([](const QString&) { return Stored(); });
    boxes.clear();
    answer = nullptr;
    typed.reset();
}

void TimeCardFixture::AnswerBy(std::function<rowset::Recordset(const QString&)> answerFor)
{
    m_server.SetResponder([answerFor](const LocalHttpServer::Request& request) {
        return EncipheredAnswer(rowset::WriteRowset(answerFor(RequestStatement(request))));
    });
}

rowset::Recordset TimeCardFixture::Stored()
{
    rowset::Recordset rows({QStringLiteral("Result")});
    rows.AddRow({1});
    return rows;
}

rowset::Recordset TimeCardFixture::Refused()
{
    // The column without a row is what a refused statement looks like here.
    return rowset::Recordset({QStringLiteral("Result")});
}

QStringList TimeCardFixture::StatementsOf(const QString& start) const
{
    QStringList found;
    for (const QString& statement : m_server.Statements())
        if (statement.startsWith(start))
            found.append(statement);
    return found;
}
