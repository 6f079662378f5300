#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVContactSelectionTree.h"
#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVSpreadColumnNotes.h"
#include "QVUser.h"
#include "ServerProcess.h"
#include "SpreadGrid.h"
#include "XMLHTTPRequest.h"
#include "ctTree.h"
#include "frmQVContactSelection.h"
#include "frmQVLeaveNote.h"
#include "frmQVReadNotes.h"
#include "modQVErrorManagement.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace
{

struct SignedIn {
    qint32 userSys = 0;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
};

} // namespace

// Two users of the demo organisation on the real server, one after the other through the
// client's gateway: the first picks the second and leaves a private note with an e-mail alert;
// the second sees the count, reads the note once, accepts a seeded event request and deletes
// the note.
class tst_MessagesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pickNoteReadAcceptDelete();

private:
    SignedIn SignIn(const QString& userName);
    int UnreadCount(const SignedIn& user);
    QVariant Scalar(const QString& sql);

    ServerProcess m_server;
};

void tst_MessagesEndToEnd::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return dialogs::vbYes; });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
}

// A session of the user's own: a fresh cookie jar, then the sign-in.
SignedIn tst_MessagesEndToEnd::SignIn(const QString& userName)
{
    http::NetworkAccess().setCookieJar(new QNetworkCookieJar);
    QVDataAccess& gateway = QVMain::DataAccess();
    QString statement =
        QStringLiteral("EXEC LoginCheck @UserName = %1, @Password = %2, @WindowsAuthentication = 0")
            .arg(gateway.DBIn(userName),
                 gateway.DBIn(QString::fromLatin1(ServerProcess::kDemoPassword)));
    qint32 estimate = 0;
    const RecordsetPtr login = gateway.LoadADOFromWeb(statement, estimate);
    SignedIn user;
    if (!login || login->Eof())
        return user;
    const auto number = [&](const char* name) {
        return login->Fields(QString::fromLatin1(name))->Value().toInt();
    };
    user = {number("UserSys"), number("ContactSys"), number("OrganizationSys")};
    QVMain::ActiveUser().SetSignedIn(user.userSys, user.contactSys, number("SessionSys"));
    QVContact& own = QVMain::ActiveContact();
    own.ContactSys = user.contactSys;
    own.UserSys = user.userSys;
    own.FirstName = login->Fields(QStringLiteral("FirstName"))->Text();
    own.LastName = login->Fields(QStringLiteral("LastName"))->Text();
    QVMain::ActiveOrganization().OrganizationSys = user.organizationSys;
    return user;
}

int tst_MessagesEndToEnd::UnreadCount(const SignedIn& user)
{
    QString statement = QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                            .arg(user.contactSys)
                            .arg(user.userSys)
                            .arg(user.organizationSys);
    qint32 estimate = 0;
    const RecordsetPtr rows = QVMain::DataAccess().LoadADOFromWeb(statement, estimate);
    return rows && !rows->Eof() ? rows->Fields(QStringLiteral("NoteCount"))->Value().toInt() : -1;
}

QVariant tst_MessagesEndToEnd::Scalar(const QString& sql)
{
    QVariant value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
        db.setDatabaseName(m_server.DatabasePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
    return value;
}

namespace
{

// The picker's node of a contact; -1 when the tree does not hold it.
int NodeOf(const ctTree& tree, qint32 contactSys)
{
    for (int node = 0; node < tree.NodeCount(); ++node) {
        if (tree.ItemData(node) == -1 &&
            tree.DataText(node).section(u'|', 2, 2) == QString::number(contactSys))
            return node;
    }
    return -1;
}

} // namespace

void tst_MessagesEndToEnd::pickNoteReadAcceptDelete()
{
    const SignedIn admin = SignIn(QStringLiteral("admin"));
    QVERIFY(admin.contactSys > 0);
    const SignedIn anna = SignIn(QStringLiteral("anna.becker"));
    QVERIFY(anna.contactSys > 0);

    // Staff find the administrator in the picker.
    {
        frmQVContactSelection& staffPicker = frmQVContactSelection::Form();
        staffPicker.ContactFunction = 1;
        staffPicker.LoadForm();
        QVERIFY(NodeOf(*staffPicker.ucContactSelection->ContactTree(), admin.contactSys) >= 0);
        frmQVContactSelection::Unload();
    }

    // The admin picks Anna for a note.
    SignIn(QStringLiteral("admin"));
    frmQVContactSelection& picker = frmQVContactSelection::Form();
    picker.ContactFunction = 1;
    picker.LoadForm();
    ctTree& tree = *picker.ucContactSelection->ContactTree();
    const int annasNode = NodeOf(tree, anna.contactSys);
    QVERIFY(annasNode >= 0);
    emit tree.NodeClicked(annasNode, QVContactSelectionTree::SelectColumn);
    picker.cmdOK_Click();
    QVERIFY(frmQVLeaveNote::IsLoaded());
    frmQVLeaveNote& note = frmQVLeaveNote::Form();
    QCOMPARE(note.Unserved().size(), 1);
    note.txtNoteText->setPlainText(QStringLiteral("Budget figures are in"));
    note.chkMarkPrivate->SetValue(1);
    note.chkEmailAlert->SetValue(1);
    QPointer<frmQVLeaveNote> noteGuard(&note);
    QTest::mouseClick(note.cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!noteGuard);
    QCOMPARE(Scalar(QStringLiteral("SELECT note_text || '/' || private_note FROM contact_notes "
                                   "WHERE contact_sys = %1")
                        .arg(anna.contactSys))
                 .toString(),
             QStringLiteral("(Private) Budget figures are in/1"));
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE body LIKE "
                                   "'%Budget figures are in%'"))
                 .toInt(),
             1);

    // An event request waits for Anna too.
    QVERIFY(Scalar(QStringLiteral("INSERT INTO contact_notes (organization_sys, contact_sys, "
                                  "entered_by_contact_sys, note_text, date_entered, "
                                  "event_request, event_status) VALUES (%1, %2, %3, "
                                  "'Planning day', '2020-01-01 09:00:00', 1, 0) RETURNING note_sys")
                       .arg(anna.organizationSys)
                       .arg(anna.contactSys)
                       .arg(admin.contactSys))
                .isValid());

    // Anna: two unread, the newest first; opening reads it, once.
    const SignedIn again = SignIn(QStringLiteral("anna.becker"));
    QCOMPARE(again.contactSys, anna.contactSys);
    QCOMPARE(UnreadCount(anna), 2);
    frmQVReadNotes& notes = frmQVReadNotes::Form();
    notes.SelectedContact->ContactSys = anna.contactSys;
    notes.SelectedContact->UserSys = anna.userSys;
    notes.show();
    SpreadGrid& grid = *notes.gridNotes;
    QCOMPARE(grid.MaxRows(), 2);
    QCOMPARE(grid.Text(1, QVSpreadColumnNotes::MessageText),
             QStringLiteral("(Private) Budget figures are in"));
    QCOMPARE(grid.BackColor(2, 1), frmQVReadNotes::UnansweredColor);
    QCOMPARE(UnreadCount(anna), 1);
    const QString readAt = Scalar(QStringLiteral("SELECT date_read FROM contact_notes WHERE "
                                                 "event_request = 0 AND contact_sys = %1")
                                      .arg(anna.contactSys))
                               .toString();
    QVERIFY(!readAt.isEmpty());

    // The event request accepted.
    grid.setCurrentCell(1, 1);
    notes.gridNotes_Click(QVSpreadColumnNotes::DateAdded, 2);
    QTest::mouseClick(notes.cmdAccept, Qt::LeftButton);
    QCOMPARE(Scalar(QStringLiteral("SELECT event_status FROM contact_notes WHERE "
                                   "event_request = 1 AND contact_sys = %1")
                        .arg(anna.contactSys))
                 .toInt(),
             1);
    QCOMPARE(grid.BackColor(2, 1), frmQVReadNotes::AcceptedColor);
    QCOMPARE(UnreadCount(anna), 0);

    // The note deleted: gone on the server and from the grid.
    grid.setCurrentCell(0, 0);
    notes.gridNotes_Click(QVSpreadColumnNotes::Delete, 1);
    QCOMPARE(grid.MaxRows(), 1);
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE contact_sys = %1")
                        .arg(anna.contactSys))
                 .toInt(),
             1);
    QCOMPARE(Scalar(QStringLiteral("SELECT date_read FROM contact_notes WHERE contact_sys = %1")
                        .arg(anna.contactSys))
                 .toString()
                 .isEmpty(),
             false);
    frmQVReadNotes::Unload();
}

QTEST_MAIN(tst_MessagesEndToEnd)
#include "tst_messages_e2e.moc"
