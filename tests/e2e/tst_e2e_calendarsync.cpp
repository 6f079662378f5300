#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "MailCalendar.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumnCalendar.h"
#include "SpreadGrid.h"
#include "frmOutlookImport.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using Column = QVSpreadColumnCalendar;

namespace
{

struct Appointment {
    QString uid;
    QString summary;
    int day;  // days from today
    int hour; // local start
    QString transp = QStringLiteral("OPAQUE");
    QString start = QString(); // DTSTART as written; empty: from day and hour
};

QString Local(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

} // namespace

// The synchronisation window against the real server, over a calendar file the test writes:
// the appointments of the week become future statuses of the user, an appointment dropped from
// the file loses its future status at the next run, a file that cannot be read whole removes
// nothing, the automatic run stores what the busy states map to, and control characters are
// left out of what is stored.
class tst_E2ECalendarSync : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    QTemporaryDir m_folder;
    QString m_file;
    QStringList m_boxes;

    void Write(const QList<Appointment>& appointments)
    {
        QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
        const QDate today = QDate::currentDate();
        for (const Appointment& a : appointments) {
            const QDateTime start(today.addDays(a.day), QTime(a.hour, 0));
            text += QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nSUMMARY:%2\r\nDTSTART:%3\r\n"
                                   "DTEND:%4\r\nTRANSP:%5\r\nEND:VEVENT\r\n")
                        .arg(a.uid, a.summary, a.start.isEmpty() ? Local(start) : a.start,
                             Local(start.addSecs(3600)), a.transp);
        }
        text += QStringLiteral("END:VCALENDAR\r\n");
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The own synchronised future statuses by mail-client id, as "id=status name".
    QStringList Synchronised() const
    {
        QStringList rows;
        for (int i = 0;; ++i) {
            const QVariant row = m_client.Scalar(
                QStringLiteral(
                    "SELECT f.outlook_entry_id || '=' || s.status FROM future_statuses "
                    "f JOIN statuses s ON s.status_sys = f.status_sys WHERE "
                    "f.contact_sys = %1 AND f.company_calendar = 1 AND f.outlook_entry_id IS "
                    "NOT NULL ORDER BY "
                    "f.outlook_entry_id LIMIT 1 OFFSET %2")
                    .arg(QVMain::ActiveContact().ContactSys)
                    .arg(i));
            if (!row.isValid())
                return rows;
            rows << row.toString();
        }
    }

    // Runs within one minute carry the same stamp: the stored ones are made a run older.
    void AgeStamps() const
    {
        m_client.Scalar(QStringLiteral("UPDATE future_statuses SET sync_stamp = '2000-01-01 "
                                       "00:00' WHERE sync_stamp IS NOT NULL"));
    }

    // The window prepared for this week, as the calendar window prepares it by hand.
    frmOutlookImport& Prepared()
    {
        frmOutlookImport& window = frmOutlookImport::Form();
        window.LoadFormRequest();
        blnCancelSync = false;
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        m_file = m_folder.filePath(QStringLiteral("calendar.ics"));
        mailclient::SetCalendarFile(m_file);
        QVMain::Settings().blnOutlookSync = true;
        // Boxes kept and answered as a user would: Yes to a question, OK otherwise.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_boxes << box.title + QStringLiteral(": ") + box.prompt;
            return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
        });
    }

    void cleanupTestCase()
    {
        frmOutlookImport::Unload();
        m_client.SignOut();
    }

    void synchroniseThenDropAnAppointment()
    {
        Write({{"dentist", "Dentist", 2, 9}, {"review", "Review", 3, 14}, {"trip", "Trip", 4, 8}});
        frmOutlookImport& window = Prepared();
        QVERIFY(!window.blnCancelSelected);
        QCOMPARE(window.gridCalendar->MaxRows(), 3);
        window.cmdSelectAll_Click();
        window.gridCalendar->SetText(2, Column::ShowStatusAs, QStringLiteral("Meeting"));
        m_boxes.clear();
        window.cmdSyncronize_Click();
        QCOMPARE(m_boxes, QStringList{"Quorvane: Outlook Synchronization Complete"});
        QCOMPARE(Synchronised(), (QStringList{"dentist=Out", "review=Meeting", "trip=Out"}));
        for (int row = 1; row <= 3; ++row)
            QVERIFY(window.gridCalendar->Value(row, Column::FutureStatusSys) > 0);

        // The next use finds them on the board, ticked; the appointment gone from the file loses
        // its future status.
        Write({{"dentist", "Dentist", 2, 9}, {"review", "Review", 3, 14}});
        AgeStamps();
        Prepared();
        QCOMPARE(window.gridCalendar->MaxRows(), 2);
        QCOMPARE(window.gridCalendar->Value(1, Column::Sync), 1);
        QCOMPARE(window.gridCalendar->Text(2, Column::ShowStatusAs), QStringLiteral("Meeting"));
        window.cmdSyncronize_Click();
        QCOMPARE(Synchronised(), (QStringList{"dentist=Out", "review=Meeting"}));

        // A click on a stored tick removes that future status.
        m_boxes.clear();
        window.gridCalendar_Click(Column::Sync, 1);
        QCOMPARE(m_boxes, QStringList{"Delete Future Event: Are you sure you wish to "
                                      "remove this event from your Quorvane schedule."});
        QCOMPARE(Synchronised(), QStringList{"review=Meeting"});
    }

    void fileNotReadWholeRemovesNothing()
    {
        Write({{"dentist", "Dentist", 2, 9}, {"review", "Review", 3, 14}});
        AgeStamps();
        frmOutlookImport& window = Prepared();
        window.cmdSelectAll_Click();
        window.cmdSyncronize_Click();
        const QStringList stored{"dentist=Out", "review=Meeting"};
        QCOMPARE(Synchronised(), stored);

        // One appointment whose start cannot be read: the rest is written, nothing removed.
        Write({{"dentist", "Dentist", 2, 9}, {"review", "Review", 3, 14, "OPAQUE", "soon"}});
        AgeStamps();
        Prepared();
        QVERIFY(!modOutlookCalendar::blnListingComplete());
        QCOMPARE(window.gridCalendar->MaxRows(), 1);
        window.cmdSyncronize_Click();
        QCOMPARE(Synchronised(), stored);

        // A file that is no calendar at all: the window is not used.
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a calendar");
        file.close();
        m_boxes.clear();
        Prepared();
        QVERIFY(window.blnCancelSelected);
        QCOMPARE(window.gridCalendar->MaxRows(), 0);
        QCOMPARE(m_boxes, QStringList{"No Outlook Client Found: Sorry, you must have "
                                      "Outlook installed to synchronize your calendars."});
        QCOMPARE(Synchronised(), stored);
    }

    // The sign-in offers the window, not modal; meanwhile the shell's timer runs nothing.
    void signInOffersTheWindow()
    {
        Write({{"standup", "Stand-up", 2, 9}});
        frmOutlookImport::Unload();
        QVSettings& settings = QVMain::Settings();
        settings.PromptForSyncStartup = true;
        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("anna.becker"));
        login.txtPassword->setText(QString::fromLatin1(ServerProcess::kDemoPassword));
        login.cmdOK_Click();
        settings.PromptForSyncStartup = false;
        frmOutlookImport* window = frmOutlookImport::IfLoaded();
        QVERIFY(window && window->isVisible() && !window->isModal());
        QCOMPARE(window->gridCalendar->MaxRows(), 1);
        QVERIFY(!blnCancelSync);

        settings.AutoSyncCalendar = true;
        settings.AutoSyncCalendarFrequency = 0;
        settings.AutoSyncBusy = true;
        settings.AutoSyncBusyStatusSys = m_client.StatusSys(QStringLiteral("Meeting"));
        const QStringList before = Synchronised();
        frmQVMain::Form().tmrAutoCalendarSync_Timer();
        settings.AutoSyncCalendar = false;
        QCOMPARE(Synchronised(), before);
        QVERIFY(window->isVisible());
        QCOMPARE(window->gridCalendar->Value(1, Column::Sync), 0);
        window->cmdCancel_Click();
        QVERIFY(blnCancelSync);
    }

    // The shell's timer run: nothing shown, the busy states' statuses stored.
    void automaticRunMapsBusyStates()
    {
        Write({{"dentist", "Dentist", 2, 9}, {"gym", "Gym", 3, 7, "TRANSPARENT"}});
        QVSettings& settings = QVMain::Settings();
        settings.AutoSyncCalendar = true;
        settings.AutoSyncShowPopup = false;
        settings.AutoSyncBusy = true;
        settings.AutoSyncBusyStatusSys = m_client.StatusSys(QStringLiteral("Meeting"));
        settings.AutoSyncFree = false;
        AgeStamps();
        m_boxes.clear();
        frmQVMain::Form().AutoSyncCalendar();
        settings.AutoSyncCalendar = false;
        QVERIFY(m_boxes.isEmpty());
        // The stored appointment keeps its status; the free one is not ticked.
        QCOMPARE(Synchronised(), QStringList{"dentist=Out"});
        frmOutlookImport* window = frmOutlookImport::IfLoaded();
        QVERIFY(window && !window->isVisible());
        QCOMPARE(FormTag(window), QString());

        // A new busy appointment takes the mapped status; the one gone from the file goes.
        Write({{"board", "Board meeting", 2, 10}, {"gym", "Gym", 3, 7, "TRANSPARENT"}});
        AgeStamps();
        settings.AutoSyncCalendar = true;
        frmQVMain::Form().AutoSyncCalendar();
        settings.AutoSyncCalendar = false;
        QCOMPARE(Synchronised(), QStringList{"board=Meeting"});
    }

    // An appointment whose id and summary hold control characters, which the server refuses in
    // a statement, is synchronised without them.
    void controlCharactersAreLeftOut()
    {
        Write({{"odd\x0bid", "\x1b[1mTeam\x0bsync", 2, 11}});
        AgeStamps();
        frmOutlookImport& window = Prepared();
        QCOMPARE(window.gridCalendar->MaxRows(), 1);
        window.cmdSelectAll_Click();
        m_boxes.clear();
        window.cmdSyncronize_Click();
        QCOMPARE(m_boxes, QStringList{"Quorvane: Outlook Synchronization Complete"});
        QCOMPARE(Synchronised(), QStringList{"oddid=Out"});
        QCOMPARE(m_client.Scalar(QStringLiteral("SELECT comment FROM future_statuses WHERE "
                                                "outlook_entry_id = 'oddid'")),
                 QVariant(QStringLiteral("[1mTeamsync")));
    }
};

QTEST_MAIN(tst_E2ECalendarSync)
#include "tst_e2e_calendarsync.moc"
