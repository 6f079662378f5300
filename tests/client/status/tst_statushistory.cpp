/*
 * Opens the status history review, the history editor and the receptionist comment window, and
 * checks what they show, what they send and what they leave alone when a request fails. The review
 * and the editor are modal, so Review and WithEditor register a callback before the opening call;
 * it acts on the window while it is shown and then closes it. StatusFixture answers the statements
 * with canned rowsets and keeps the statements and boxes for the checks. init installs the usual
 * answers, and tests that need other rows, a refusal or a lost connection replace them. HandlerLog
 * surrounds a run whose error log is to be read.
 */
#include "ClippedTexts.h"
#include "ContactListRows.h"
#include "PdfPages.h"
#include "PrinterChoice.h"
#include "QVBoardRequests.h"
#include "QVContact.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "StatusFixture.h"
#include "WhenShown.h"
#include "frmQVStaticComment.h"
#include "frmQVStatusHistoryEdit.h"
#include "frmQVStatusHistoryReview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace
{

// The day under test; the row times, the expected texts and the SQL literals in this file are all
// written for 3 June 2030, so changing it means changing them too.
const QDate kDay(2030, 6, 3);

QDateTime On(int hour, int minute, QDate day = kDay)
{
    return QDateTime(day, QTime(hour, minute));
}

// One day of Ann's history, server time: In, Lunch (unknown return), a deleted Break, In again
// (modified), Out (unspecified return).
rowset::Recordset NoHistory()
{
    // Just the columns, without a row. Tests add rows of their own by position, so the order here
    // is the order of the values in each AddRow.
    return rowset::Recordset(
        {QStringLiteral("StatusTypeSys"), QStringLiteral("Paid"), QStringLiteral("Modified"),
         QStringLiteral("CurrentValue"), QStringLiteral("timeStamp"), QStringLiteral("Status"),
         QStringLiteral("StatusSys"), QStringLiteral("AccountSys"), QStringLiteral("LocationSys"),
         QStringLiteral("StatusHistorySys"), QStringLiteral("DateReturning"),
         QStringLiteral("Comment"), QStringLiteral("ChangedByName")});
}

// The totals follow from these rows: In from 8:00 to 12:00 and again from 13:00 to 17:00 is paid,
// 4 + 4 = 8 hours. The deleted Break has CurrentValue 0, the modified In has Modified 1 and
// CurrentValue 1. A return on 1 January 1900 is shown as "Unknown", one on 1 January 1901 as
// "Unspecified", and a null one as empty.
rowset::Recordset History()
{
    rowset::Recordset rows = NoHistory();
    rows.AddRow({1, 1, 0, 1, On(8, 0), "In", 1, 0, 0, 9001, QVariant(), "", "Ann Lee"});
    rows.AddRow({2, 0, 0, 1, On(12, 0), "Lunch", 3, 70, 11, 9002, On(0, 0, QDate(1900, 1, 1)),
                 "[Office B] Lunch out {Customer 7}", "Ann Lee"});
    rows.AddRow({2, 0, 1, 0, On(12, 30), "Break", 4, 0, 0, 9003, On(13, 0), "", "Bo Day"});
    rows.AddRow({1, 1, 1, 1, On(13, 0), "In", 1, 0, 0, 9004, QVariant(), "", "Bo Day"});
    rows.AddRow(
        {2, 0, 0, 1, On(17, 0), "Out", 2, 0, 0, 9005, On(0, 0, QDate(1901, 1, 1)), "", "Ann Lee"});
    return rows;
}

// Counts the reloads asked of the board, so a test can tell that a refused save asks for none and
// a stored one for exactly one.
class BoardRecorder : public QVBoardRequests
{
public:
    void ReloadGrid(bool) override { ++reloads; }
    int reloads = 0;
};

} // namespace

// The status history review with its paid-time totals, the history editor and the receptionist
// comment, against canned rowsets.
class tst_StatusHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void reviewShowsTheDayWithTotals();
    void timeStampsKeepTheirTime_data();
    void timeStampsKeepTheirTime();
    void longTextsWrapWhole();
    void printsEveryPageWhole();
    void failedRequestKeepsTheGrid_data();
    void failedRequestKeepsTheGrid();
    void failedContactListLeavesTheChooserEmpty();
    void chooser_data();
    void chooser();
    void enabling_data();
    void enabling();
    void deleteAndEdit();
    void addThroughTheEditor();
    void refusedEditKeepsTheEditorOpen();
    void editorChecksTheComment_data();
    void editorChecksTheComment();
    void shownChoosersTakeTheirPartsOut();
    void receptionistComment();

private:
    // Opens the review; while it is modal, `during` acts on it, then it is closed.
    void Review(qint32 contactSys, bool enable, qint16 guest,
                const std::function<void(frmQVStatusHistoryReview&)>& during);
    // What the error handler logged while `during` ran (its log is written to the current
    // folder, a folder of its own meanwhile).
    static QByteArray HandlerLog(const std::function<void()>& during);
    // Runs the action that opens the editor; while it is modal, `during` acts on it.
    static void WithEditor(const std::function<void()>& open,
                           const std::function<void(frmQVStatusHistoryEdit&)>& during);

    StatusFixture m_fixture;
};

void tst_StatusHistory::init()
{
    // The clock stands three days after the day under test, so that day lies wholly in the past.
    m_fixture.Reset(QDateTime(kDay.addDays(3), QTime(9, 0), Qt::UTC));
    QVMain::ActiveOrganization().OrganizationSys = 57;
    // The answers are chosen by the start of the statement. The contact list begins with "EXECUTE"
    // and the others with "EXEC", so the prefixes must be kept as they are. The previous status
    // has no row, which means that nothing was running when the day began. Whatever is not listed,
    // such as an update, is answered as stored.
    m_fixture.AnswerBy([](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXEC qv_GetReportTimeAndAttendance")))
            return History();
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return TwoContactRows();
        if (statement.startsWith(QLatin1String("EXEC qv_GetPreviousStatus")))
            return rowset::Recordset({QStringLiteral("Paid")});
        return StatusFixture::Stored();
    });
}

void tst_StatusHistory::Review(qint32 contactSys, bool enable, qint16 guest,
                               const std::function<void(frmQVStatusHistoryReview&)>& during)
{
    // A callback that never ran would leave its checks undone and the test green, so the flag is
    // verified at the end.
    bool ran = false;
    // The callback has to be registered before the load, which does not return until the review is
    // closed. A failed check inside `during` returns from that function alone, so the close button
    // is still clicked and the modal loop ends. Captures by reference are valid because this
    // method is still running at that time.
    WhenShown<frmQVStatusHistoryReview>([&](frmQVStatusHistoryReview& review) {
        during(review);
        ran = true;
        review.cmdClose->click();
    });
    frmQVStatusHistoryReview::LoadStatusHistoryReview(QStringLiteral("unused"), contactSys, kDay,
                                                      enable, guest);
    QVERIFY(ran);
}

QByteArray tst_StatusHistory::HandlerLog(const std::function<void()>& during)
{
    // The log gets a folder of its own, so lines from earlier runs cannot satisfy a check and
    // nothing is left behind.
    QTemporaryDir folder;
    const QString home = QDir::currentPath();
    // The text returned here holds none of the expected log lines, so a caller that looks for one
    // fails and prints the reason.
    if (!QDir::setCurrent(folder.path()))
        return "no folder for the log";
    during();
    QFile log(QStringLiteral("merrow.log"));
    // When nothing was logged there is no file, and the result is empty.
    const QByteArray lines = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // The old folder is restored before the temporary one is deleted on return. `during` must come
    // back normally for this, so callers collect values inside it and check them afterwards.
    QDir::setCurrent(home);
    return lines;
}

void tst_StatusHistory::WithEditor(const std::function<void()>& open,
                                   const std::function<void(frmQVStatusHistoryEdit&)>& during)
{
    // `during` is copied into the callback. A successful save closes the editor, so the guard
    // tells whether it still exists; Cancel is clicked only if it is still open, since the modal
    // loop would otherwise never end. There is no flag for a callback that did not run, so callers
    // check a statement or a value that the callback produces.
    WhenShown<frmQVStatusHistoryEdit>([during](frmQVStatusHistoryEdit& editor) {
        QPointer<frmQVStatusHistoryEdit> guard = &editor;
        during(editor);
        if (guard && guard->isVisible())
            guard->cmdCancel->click();
    });
    open();
}

void tst_StatusHistory::reviewShowsTheDayWithTotals()
{
    // Contact 0 stands for nobody in particular, and the review falls back to the signed-in user,
    // 812.
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
        // A user without rights gets just their own name, and the contact list is not requested.
        QCOMPARE(review.cboEmployee->count(), 1);
        QCOMPARE(review.cboEmployee->currentText(), QStringLiteral("Lee, Ann"));
        // Two requests make up a load: the status that was running when the day began, needed for
        // paid time carried into it, and then the entries from 00:00 to 23:59.
        QCOMPARE(m_fixture.Statements(),
                 (QStringList{QStringLiteral("EXEC qv_GetPreviousStatus 812, '20300603 00:00', 1"),
                              QStringLiteral("EXEC qv_GetReportTimeAndAttendance @ContactSys = "
                                             "812, @StartDateTime = '20300603 00:00', "
                                             "@EndDateTime = '20300603 23:59', "
                                             "@OrganizationSys = 57, @Guest = 0")}));
        QTableWidget* grid = review.sprStatusHistory;
        // Five entries and the totals row.
        QCOMPARE(grid->rowCount(), 6);
        // A cell without an item reads as empty text, so a column can be compared as a whole,
        // totals row included.
        const auto column = [grid](int c) {
            QStringList texts;
            for (int row = 0; row < grid->rowCount(); ++row)
                texts.append(grid->item(row, c) ? grid->item(row, c)->text() : QString());
            return texts;
        };
        // Hours are shown on the entry that ends a paid stretch: Lunch at 12:00 ends the In of
        // 8:00 with 4.00, and Out at 17:00 ends the In of 13:00 with 4.00. The deleted Break
        // neither ends nor starts a stretch, and the In at 13:00 follows unpaid Lunch, so both
        // show 0.00.
        QCOMPARE(column(frmQVStatusHistoryReview::colTime),
                 (QStringList{"0.00", "4.00", "0.00", "0.00", "4.00", "8.00 hours"}));
        QCOMPARE(column(frmQVStatusHistoryReview::colPaid),
                 (QStringList{"Y", "N", "N", "Y", "N", ""}));
        QCOMPARE(column(frmQVStatusHistoryReview::colReturn),
                 (QStringList{"", "Unknown", "6/3/2030 1:00:00 PM", "", "Unspecified", ""}));
        // The star marks entries that were changed later, the deleted one as well as the modified
        // one.
        QCOMPARE(
            column(frmQVStatusHistoryReview::colTimeStamp),
            (QStringList{"6/3/2030 8:00:00 AM", "6/3/2030 12:00:00 PM", "6/3/2030 12:30:00 PM*",
                         "6/3/2030 1:00:00 PM*", "6/3/2030 5:00:00 PM", "Totals"}));
        // This column carries the key that Edit and Delete send, so it must match the entry shown
        // in the same row.
        QCOMPARE(column(frmQVStatusHistoryReview::colStatusHistorySys).mid(0, 2),
                 (QStringList{"9001", "9002"}));
        // Deleted entries are struck out on their own background; a modified entry that still
        // counts is yellow and not struck out.
        const QTableWidgetItem* deleted = grid->item(2, frmQVStatusHistoryReview::colComment);
        QVERIFY(deleted->font().strikeOut());
        QCOMPARE(deleted->background().color(), QColor(207, 205, 239));
        const QTableWidgetItem* modified = grid->item(3, frmQVStatusHistoryReview::colStatus);
        QVERIFY(!modified->font().strikeOut());
        QCOMPARE(modified->background().color(), QColor(255, 255, 0));
        QVERIFY(SaveScreen(review, QStringLiteral("frmQVStatusHistoryReview")));
    });
}

void tst_StatusHistory::timeStampsKeepTheirTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("returning");
    // Midnight is the case at risk, because date formatting may drop a time of 00:00. The row one
    // second later and the noon row show that the format is the same with and without that special
    // time, and noon also tells 12 AM from 12 PM.
    QTest::newRow("en midnight") << "en_US" << QTime(0, 0) << "6/3/2030 12:00:00 AM"
                                 << "6/3/2030 12:00:00 AM";
    QTest::newRow("en a second on") << "en_US" << QTime(0, 0, 1) << "6/3/2030 12:00:01 AM"
                                    << "6/3/2030 12:00:01 AM";
    QTest::newRow("en noon") << "en_US" << QTime(12, 0) << "6/3/2030 12:00:00 PM"
                             << "6/3/2030 12:00:00 PM";
    QTest::newRow("de midnight") << "de_DE" << QTime(0, 0) << "03.06.2030 00:00:00"
                                 << "03.06.2030 00:00:00";
    QTest::newRow("de a second on") << "de_DE" << QTime(0, 0, 1) << "03.06.2030 00:00:01"
                                    << "03.06.2030 00:00:01";
    QTest::newRow("de noon") << "de_DE" << QTime(12, 0) << "03.06.2030 12:00:00"
                             << "03.06.2030 12:00:00";
}

// The time stamp and the return are short date and long time, the time at midnight too.
void tst_StatusHistory::timeStampsKeepTheirTime()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    QFETCH(QString, returning);
    // The review formats with the default locale, so this must be set before it opens. It applies
    // to the whole process, and the guard puts en_US back even after a failed check, since other
    // tests expect that format.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); });
    const QDateTime at(kDay, time);
    m_fixture.AnswerBy([at](const QString& statement) {
        if (statement.startsWith(QLatin1String("EXEC qv_GetReportTimeAndAttendance"))) {
            rowset::Recordset rows = NoHistory();
            // The same moment serves as time stamp and as return, so one entry checks both
            // columns.
            rows.AddRow({2, 0, 0, 1, at, "Out", 2, 0, 0, 9001, at, "", "Ann Lee"});
            return rows;
        }
        if (statement.startsWith(QLatin1String("EXECUTE qv_GetContactList")))
            return TwoContactRows();
        return rowset::Recordset({QStringLiteral("Paid")});
    });
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
        const QTableWidget* grid = review.sprStatusHistory;
        QCOMPARE(grid->item(0, frmQVStatusHistoryReview::colTimeStamp)->text(), stamp);
        QCOMPARE(grid->item(0, frmQVStatusHistoryReview::colReturn)->text(), returning);
    });
}

// Names and comments longer than their columns wrap, and each row is as high as its text: no
// word is cut and no line is lost.
void tst_StatusHistory::longTextsWrapWhole()
{
    m_fixture.AnswerBy([](const QString& statement) {
        if (!statement.startsWith(QLatin1String("EXEC qv_GetReportTimeAndAttendance")))
            return rowset::Recordset({QStringLiteral("Paid")});
        rowset::Recordset longer = NoHistory();
        // Each of these texts is longer than its column, and the comment needs several lines.
        longer.AddRow({2, 0, 0, 1, On(9, 0), "Unavailable", 2, 0, 0, 9101, On(11, 0),
                       "[Head Office] Quarterly planning with the whole sales team",
                       "Demo Administrator"});
        return longer;
    });
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
        SpreadGrid& grid = *review.sprStatusHistory;
        // One entry and the totals row. The grid's own methods count rows and columns from 1,
        // while the table methods columnWidth and rowHeight count from 0, hence the + 1 and - 1
        // below.
        QCOMPARE(grid.MaxRows(), 2);
        QCOMPARE(grid.Text(1, frmQVStatusHistoryReview::colChangedBy + 1),
                 QStringLiteral("Demo Administrator"));
        const QFontMetrics metrics = grid.fontMetrics();
        for (int column = 1; column <= frmQVStatusHistoryReview::colTime + 1; ++column) {
            // The 6 pixels are left out of the column width as room for the cell's margins, so the
            // check is stricter than the bare width.
            const int room = grid.columnWidth(column - 1) - 6;
            const QString text = grid.Text(1, column);
            // Wrapping breaks between words, so a single word wider than the column would be cut
            // even in a tall row. Each word is therefore measured alone first.
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(metrics.horizontalAdvance(word) <= room,
                         qPrintable(word + QStringLiteral(" in ") + QString::number(room)));
            // The text is laid out again in the same width with practically unlimited height,
            // which gives the height it needs; the row must be at least that high.
            const QRect wrapped =
                metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
            QVERIFY2(wrapped.height() <= grid.rowHeight(0),
                     qPrintable(text + QStringLiteral(": ") + QString::number(wrapped.height()) +
                                QStringLiteral(" in ") + QString::number(grid.rowHeight(0))));
        }
        // At least three lines prove that wrapping took place. Without this, a text that happened
        // to fit on one line would pass the checks above.
        QVERIFY(grid.rowHeight(0) >= 3 * metrics.height());
        QVERIFY(SaveScreen(review, QStringLiteral("frmQVStatusHistoryReview-wrapped")));
    });
}

// Three pages of history on the program's printer, at a readable size: each page under the
// title, with the column headers, the footer and a border, in black and white.
void tst_StatusHistory::printsEveryPageWhole()
{
    // The PDF is read with external tools, so without them the test is skipped, not failed.
    if (!pdfpages::ToolsInstalled())
        QSKIP("poppler-utils are not installed");
    m_fixture.AnswerBy([](const QString& statement) {
        if (!statement.startsWith(QLatin1String("EXEC qv_GetReportTimeAndAttendance")))
            return rowset::Recordset({QStringLiteral("Paid")});
        // Ninety entries ten minutes apart run from 6:00 to 20:50 (89 x 10 = 890 minutes), so all
        // fall on one day. The second is modified and the third deleted, which puts the rows that
        // are coloured on screen on the first page.
        rowset::Recordset rows = NoHistory();
        for (int i = 0; i < 90; ++i)
            rows.AddRow({2, i % 2, i == 1 ? 1 : 0, i == 2 ? 0 : 1, On(6, 0).addSecs(i * 600),
                         i % 2 ? "In" : "Out", 2, 0, 0, 9200 + i, QVariant(),
                         QStringLiteral("Entry %1").arg(i + 1), "Demo Administrator"});
        return rows;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("history.pdf"));
    // This is the printer the program itself prints with, so sending its output to a PDF catches
    // the job without a dialog or a device.
    QPrinter& printer = desktop::CurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The footer uses the machine's real date, not the fixture's clock, so the expected text has
    // to be built from the real date too.
    const QDate today = QDate::currentDate();
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) { review.cmdPrint->click(); });
    QCOMPARE(pdfpages::Title(pdf), QStringLiteral("Quorvane Status History Review"));
    QCOMPARE(printer.docName(), QString()); // the job's name was the job's alone
    // A job squeezed to fit the paper would shrink its type; the lower limit keeps the print
    // readable.
    QCOMPARE_GE(pdfpages::SmallestType(pdf), 7);

    const QStringList pages = pdfpages::PageTexts(pdf);
    QCOMPARE(pages.size(), 3);
    const QString footer =
        QStringLiteral("Printed ") + QLocale().toString(today, QLocale::LongFormat);
    for (const QString& page : pages) {
        QVERIFY2(page.contains(QStringLiteral("Quorvane Status History Review")), qPrintable(page));
        QVERIFY2(page.contains(footer), qPrintable(page));
        // The long time, without a zone name.
        QVERIFY2(page.contains(QRegularExpression(
                     QRegularExpression::escape(footer) +
                     QStringLiteral(R"( \d{1,2}:\d{2}:\d{2} [AP]M(?! ?[A-Za-z]))"))),
                 qPrintable(page));
        // The headers must be on each page, not on the first alone.
        for (const char* head :
             {"Time Stamp", "Status", "Paid", "Return", "Comment", "Changed By", "Time"})
            QVERIFY2(page.contains(QLatin1String(head)), head);
        // The key column serves the program and must not be printed.
        QVERIFY(!page.contains(QStringLiteral("StatusHistorySys")));
    }
    // The space after the 1 keeps "Entry 10" from matching. Together with the last entry and the
    // totals on page three, this shows that the print runs from the first row to the end.
    QVERIFY(pages[0].contains(QStringLiteral("Entry 1 ")));
    QVERIFY(pages[2].contains(QStringLiteral("Entry 90")));
    QVERIFY(pages[2].contains(QStringLiteral("Totals")));
    const QList<QImage> images = pdfpages::PageImages(pdf, folder.path(), 40);
    QCOMPARE(images.size(), 3);
    // The first page holds the modified and the deleted entry, so their screen colours would show
    // up here if they were printed.
    QVERIFY(!pdfpages::AnyColour(images.first()));
}

void tst_StatusHistory::failedRequestKeepsTheGrid_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("byTheUser"); // Refresh clicked by the user, not the program
    // Both requests of a load are tried, since a failure in either must leave the grid alone. Each
    // is run once as the program's own action and once as a click by the user.
    QTest::newRow("previous status") << "EXEC qv_GetPreviousStatus" << false;
    QTest::newRow("entries") << "EXEC qv_GetReportTimeAndAttendance" << false;
    QTest::newRow("previous status, the user told") << "EXEC qv_GetPreviousStatus" << true;
    QTest::newRow("entries, the user told") << "EXEC qv_GetReportTimeAndAttendance" << true;
}

// A request of the history that brings no answer (the connection lost) leaves the grid as it
// was and goes to the error handler under the load's name; a user who was told of the lost
// connection by the gateway gets no second box.
void tst_StatusHistory::failedRequestKeepsTheGrid()
{
    QFETCH(QString, failing);
    QFETCH(bool, byTheUser);
    struct UserActions : QVGatewayEvents {
        quint64 UserAction() const override { return action; }
        quint64 action = 0;
    } events;
    static quint64 lastAction = 0;
    // The action stays 0 when the program refreshes by itself. For a user's click it gets a new
    // number, and the static counter keeps the numbers of different rows apart.
    if (byTheUser)
        events.action = ++lastAction;
    QVGatewayEvents::Install(&events);
    // The installed object is local, so it must be taken out before it goes out of scope, also
    // when a check fails.
    const auto uninstall = qScopeGuard([] { QVGatewayEvents::Install(nullptr); });
    QStringList before;
    QStringList after;
    QList<dialogs::BoxRequest> boxes;
    const QByteArray log = HandlerLog([&] {
        Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
            const SpreadGrid& grid = *review.sprStatusHistory;
            // The first and the seventh column of each row are enough to notice a grid that was
            // emptied, refilled or recalculated.
            const auto texts = [&grid] {
                QStringList all;
                for (int row = 1; row <= grid.MaxRows(); ++row)
                    all.append(grid.Text(row, 1) + u'|' + grid.Text(row, 7));
                return all;
            };
            before = texts();
            // The first load has been answered by now, so the grid is full before the failure
            // begins.
            m_fixture.NoAnswerTo(failing);
            // Another end date makes this a request for a different period, as when a user widens
            // the range.
            review.datEnd->setDate(kDay.addDays(1));
            // Clearing just before the click leaves the boxes of the refresh alone to be counted.
            m_fixture.boxes.clear();
            review.cmdRefresh->click();
            after = texts();
            // The boxes are copied here, while the review is still open, so that nothing raised by
            // closing it is included.
            boxes = m_fixture.boxes;
        });
    });
    QCOMPARE(before.size(), 6);
    QCOMPARE(after, before);
    QVERIFY(!m_fixture.StatementsOf(failing).isEmpty());
    // The log names the load as the place of the failure, and this line is expected whether or not
    // the user was told.
    QVERIFY2(log.contains("|~~|91|~~|frmQVStatusHistoryReview:LoadStatusHistory|~~|"),
             log.constData());
    // When the program refreshed by itself, nobody is waiting for an answer: the failure is logged
    // and no box appears.
    if (!byTheUser) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    // The one box comes from the gateway, as its title shows; a second from the error handler
    // would make two.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Anomaly Report ::QVDataAccess:LoadADOFromWeb"));
    QVERIFY(boxes.first().prompt.startsWith(QStringLiteral("Quorvane has lost its connection")));
}

// A contact list that brings no answer leaves the chooser empty and loads nothing; the handler
// hears of it under the list's name.
void tst_StatusHistory::failedContactListLeavesTheChooserEmpty()
{
    // With this right the review offers other people and so has to request the contact list;
    // without it the failing request would not be sent.
    QVMain::ActiveUser().SetRights({10000018});
    m_fixture.NoAnswerTo(QStringLiteral("EXECUTE qv_GetContactList"));
    // The start value -1 cannot be a count, so a callback that did not run is not mistaken for an
    // empty chooser.
    int entries = -1;
    const QByteArray log = HandlerLog([&] {
        Review(901, true, 0,
               [&](frmQVStatusHistoryReview& review) { entries = review.cboEmployee->count(); });
    });
    QCOMPARE(entries, 0);
    // With nobody selected there is no one whose history could be loaded, so the requests of a
    // load must not go out.
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_GetPreviousStatus")).isEmpty());
    QVERIFY2(log.contains("|~~|91|~~|frmQVStatusHistoryReview:LoadContacts|~~|"), log.constData());
}

void tst_StatusHistory::chooser_data()
{
    QTest::addColumn<QList<qint32>>("rights");
    QTest::addColumn<int>("guest");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QString>("listStatement"); // "" when the list is not asked for
    QTest::addColumn<QString>("selected");      // "" when none is
    QTest::addColumn<int>("historyRequests");

    // Two history requests are one complete load, the previous status and the entries; 0 means
    // that nothing was loaded.
    QTest::newRow("others' time records: the requested one")
        << QList<qint32>{10000018} << 0 << 901
        << "EXECUTE qv_GetContactList @OrganizationSys = 57, @Guest = 0"
        << "Day, Bo" << 2;
    QTest::newRow("administrator, nobody requested: the user")
        << QList<qint32>{10000000} << 0 << 0
        << "EXECUTE qv_GetContactList @OrganizationSys = 57, @Guest = 0"
        << "Lee, Ann" << 2;
    QTest::newRow("guests need no right")
        << QList<qint32>{} << 1 << 901
        << "EXECUTE qv_GetContactList @OrganizationSys = 57, @Guest = 1"
        << "Day, Bo" << 2;
    // Contact 901 is requested, but without a right the request is ignored and the user's own
    // history is shown.
    QTest::newRow("without rights only the user's own history") << QList<qint32>{} << 0 << 901 << ""
                                                                << "Lee, Ann" << 2;
    // The list arrives but does not hold 555. The chooser then stays without a selection and does
    // not fall back to the user, so no history is requested.
    QTest::newRow("a requested contact not in the list")
        << QList<qint32>{10000018} << 0 << 555
        << "EXECUTE qv_GetContactList @OrganizationSys = 57, @Guest = 0"
        << "" << 0;
}

void tst_StatusHistory::chooser()
{
    QFETCH(QList<qint32>, rights);
    QFETCH(int, guest);
    QFETCH(int, requested);
    QFETCH(QString, listStatement);
    QFETCH(QString, selected);
    QFETCH(int, historyRequests);
    QVMain::ActiveUser().SetRights(rights);
    Review(requested, true, qint16(guest), [&](frmQVStatusHistoryReview& review) {
        QCOMPARE(review.cboEmployee->currentText(), selected);
        const QStringList sent = m_fixture.Statements();
        QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXECUTE qv_GetContactList")),
                 listStatement.isEmpty() ? QStringList() : QStringList{listStatement});
        // The list request is taken off the total, so what is left are the requests for the
        // history.
        QCOMPARE(sent.size() - (listStatement.isEmpty() ? 0 : 1), historyRequests);
        // The guest flag must reach the history request too, not just the contact list.
        if (historyRequests > 0)
            QVERIFY(sent.last().endsWith(QStringLiteral("@Guest = ") + QString::number(guest)));
    });
}

void tst_StatusHistory::enabling_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("disableModifications");
    QTest::addColumn<QList<qint32>>("rights");
    QTest::addColumn<bool>("choosers");
    QTest::addColumn<bool>("changes");

    // The two results are separate: "choosers" covers the person, the dates and the refresh,
    // "changes" covers Add, Edit and Delete. A read-only view turns off both, the setting turns
    // off changes alone, and the editing right lifts the setting.
    QTest::newRow("enabled") << true << 0 << QList<qint32>{} << true << true;
    QTest::newRow("read-only view") << false << 0 << QList<qint32>{} << false << false;
    QTest::newRow("modifications off") << true << 1 << QList<qint32>{} << true << false;
    QTest::newRow("modifications off, editing right")
        << true << 1 << QList<qint32>{10000019} << true << true;
}

void tst_StatusHistory::enabling()
{
    QFETCH(bool, enable);
    QFETCH(int, disableModifications);
    QFETCH(QList<qint32>, rights);
    QFETCH(bool, choosers);
    QFETCH(bool, changes);
    QVMain::Settings().DisableStatusHistoryModifications = disableModifications;
    QVMain::ActiveUser().SetRights(rights);
    Review(0, enable, 0, [&](frmQVStatusHistoryReview& review) {
        for (QWidget* w :
             {static_cast<QWidget*>(review.cboEmployee), static_cast<QWidget*>(review.cmdRefresh),
              static_cast<QWidget*>(review.datStart), static_cast<QWidget*>(review.cmdOneWeek)})
            QCOMPARE(w->isEnabled(), choosers);
        for (QPushButton* b : {review.cmdAdd, review.cmdEdit, review.cmdDelete})
            QCOMPARE(b->isEnabled(), changes);
        // Print and Close work in each case, since neither changes a record.
        QVERIFY(review.cmdPrint->isEnabled());
        QVERIFY(review.cmdClose->isEnabled());
        // Two weeks count the first day, so the end is 3 June plus 13 days, 16 June. A disabled
        // button ignores click(), so in the read-only view the end stays on 3 June.
        review.cmdTwoWeeks->click();
        QCOMPARE(review.datEnd->date(), choosers ? kDay.addDays(13) : kDay);
    });
}

void tst_StatusHistory::deleteAndEdit()
{
    QVSettings& settings = QVMain::Settings();
    settings.ShowLocationInStatusComment = true;
    settings.ShowCustomerLocationInStatusComment = true;
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
        QTableWidget* grid = review.sprStatusHistory;
        m_fixture.boxes.clear();
        // The totals row is an ordinary grid row without a history key, so Delete and Edit must
        // treat it as no selection.
        grid->setCurrentCell(5, 0); // the totals row
        review.cmdDelete->click();
        review.cmdEdit->click();
        grid->setCurrentCell(2, 0); // already deleted
        review.cmdDelete->click();
        QCOMPARE(m_fixture.boxes.size(), 3);
        QCOMPARE(m_fixture.boxes[0].prompt, QStringLiteral("You currently have nothing selected."));
        QCOMPARE(m_fixture.boxes[1].prompt,
                 QStringLiteral("You currently have nothing selected.\rClick Add to enter a new "
                                "time record."));
        QCOMPARE(m_fixture.boxes[1].title, QStringLiteral("No Current Selection"));
        QCOMPARE(m_fixture.boxes[2].title, QStringLiteral("Event Already Deleted"));
        // None of the three refused actions may have sent an update before its box appeared.
        QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")).isEmpty());

        grid->setCurrentCell(1, 0);
        // The opening of the review has already recorded statements, so the ones sent by Delete
        // are cut out from this position.
        const int before = m_fixture.Statements().size();
        review.cmdDelete->click();
        const QStringList sent = m_fixture.Statements().mid(before);
        // A deletion is action 3 with the key of the entry and the user, 77; the fields between
        // them are NULL because the entry's content does not change.
        QCOMPARE(sent.first(), QStringLiteral("EXEC qv_UpdateStatusHistory 3,9002,NULL,NULL,NULL,"
                                              "NULL,77"));
        QCOMPARE(sent.size(), 3); // and the history again

        // The reload has filled the grid again, so the row is selected anew. The canned answer is
        // the same as before, which is why entry 9002 is still there to be edited.
        grid->setCurrentCell(1, 0);
        WithEditor([&] { review.cmdEdit->click(); },
                   [&](frmQVStatusHistoryEdit& editor) {
                       QCOMPARE(editor.lblInstructions->text(),
                                QStringLiteral("Please update the status history for\r\nLee, "
                                               "Ann"));
                       QCOMPARE(editor.cboStatusOptions->currentText(), QStringLiteral("Lunch"));
                       QCOMPARE(editor.datActionDate->date(), kDay);
                       QCOMPARE(editor.datActionTime->time(), QTime(12, 0));
                       // The stored comment is "[Office B] Lunch out {Customer 7}". The location
                       // and the customer are taken out of the text and chosen in their boxes, so
                       // the user edits the plain comment.
                       QCOMPARE(editor.txtComment->toPlainText(), QStringLiteral("Lunch out"));
                       QCOMPARE(editor.cboCustomer->currentText(), QStringLiteral("Customer 7"));
                       QCOMPARE(editor.cboLocation->currentText(), QStringLiteral("Office B"));
                       QVERIFY(SaveScreen(editor, QStringLiteral("frmQVStatusHistoryEdit")));
                       // No text in the editor may be cut off; the failure message lists the ones
                       // that are.
                       const QStringList clipped = ClippedTexts(editor);
                       QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
                       editor.cmdAddUpdate->click();
                   });
        // The update puts the location and the customer back around the comment, so saving without
        // a change sends the stored text again. The 2 in the prefix leaves out the deletion sent
        // earlier, which begins with 3.
        QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory 2")),
                 QStringList{QStringLiteral("EXEC qv_UpdateStatusHistory 2, 9002, 812, 3, "
                                            "'20300603 12:00', '[Office B] Lunch out "
                                            "{Customer 7}', 77, 70, 11")});
    });
}

void tst_StatusHistory::addThroughTheEditor()
{
    // This setting shows the location chooser alone, so the customer chooser is expected to be
    // hidden below.
    QVMain::Settings().ShowLocationWithStatus = true;
    Review(0, true, 0, [&](frmQVStatusHistoryReview& review) {
        WithEditor([&] { review.cmdAdd->click(); },
                   [&](frmQVStatusHistoryEdit& editor) {
                       QCOMPARE(editor.cmdAddUpdate->text(), QStringLiteral("&Add"));
                       // A new entry starts without a status, so that the user has to choose one;
                       // the next click on Add checks that this is enforced.
                       QCOMPARE(editor.cboStatusOptions->currentIndex(), -1);
                       QCOMPARE(editor.cboLocation->currentText(), QStringLiteral("Office A"));
                       QVERIFY(editor.cboCustomer->isHidden());
                       m_fixture.boxes.clear();
                       // The refused click leaves the editor open, and the same window is then
                       // filled in and saved.
                       editor.cmdAddUpdate->click();
                       QCOMPARE(m_fixture.boxes.size(), 1);
                       QCOMPARE(m_fixture.boxes.first().prompt,
                                QStringLiteral("Sorry, you must select a status to continue."));
                       editor.cboStatusOptions->setCurrentIndex(3);
                       editor.datActionTime->setTime(QTime(7, 45));
                       editor.txtComment->setPlainText(QStringLiteral(" it's early "));
                       editor.cmdAddUpdate->click();
                   });
        // A new entry is action 1 with key 0. The comment is trimmed and its quote doubled. The
        // preselected Office A goes as key 10, but not into the comment, because the setting for
        // that is off.
        QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")),
                 QStringList{QStringLiteral("EXEC qv_UpdateStatusHistory 1, 0, 812, 4, "
                                            "'20300603 07:45', 'it''s early', 77, 0, 10")});
    });
}

void tst_StatusHistory::editorChecksTheComment_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("title");
    // The letter used here is Hebrew, outside the characters that can be sent.
    QTest::newRow("characters the wire cannot carry")
        << QStringLiteral("\u05e9 ok") << QStringLiteral("Characters Not Supported");
    // The text alone is five characters under the limit and would fit. "[Office B] " adds 11,
    // which makes it 6 too long, so the length has to be checked after the location is added.
    QTest::newRow("longer than kept with its location")
        << QString(frmQVStatusHistoryEdit::MaxCommentLength - 5, u'c')
        << QStringLiteral("Comment Too Long");
}

// A comment that cannot be stored as it is stays in the box, undecorated, and nothing is sent.
void tst_StatusHistory::editorChecksTheComment()
{
    QFETCH(QString, comment);
    QFETCH(QString, title);
    // The location is added to the comment under this setting, and the second row depends on that.
    QVMain::Settings().ShowLocationInStatusComment = true;
    QString kept;
    WithEditor(
        [] {
            // The editor can be opened directly, without the review. The last two arguments are
            // the customer, 0 for none, and the location, 11 for Office B.
            frmQVStatusHistoryEdit::EditStatusHistory(QStringLiteral("Lee, Ann"), 812, 9002,
                                                      QDateTime(kDay, QTime(12, 0)), 3,
                                                      QStringLiteral("x"), 0, 11);
        },
        [&](frmQVStatusHistoryEdit& editor) {
            editor.txtComment->setPlainText(comment);
            editor.cmdAddUpdate->click();
            // The text is read while the editor is still open; WithEditor then cancels it, which
            // sends nothing.
            kept = editor.txtComment->toPlainText();
        });
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes.first().title, title);
    QCOMPARE(kept, comment);
    QVERIFY(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")).isEmpty());
}

// With a chooser shown, its part comes out of the comment for editing, whether or not the
// comment carries it; Save writes the parts back only where the comment carries them.
void tst_StatusHistory::shownChoosersTakeTheirPartsOut()
{
    QVSettings& settings = QVMain::Settings();
    // These settings show the choosers; the ones that write the parts into the comment stay off.
    // The keys 70 and 11 are still sent, but the saved comment is the plain "Lunch out".
    settings.ShowCustomerLocationWithStatus = true;
    settings.ShowLocationWithStatus = true;
    WithEditor(
        [] {
            frmQVStatusHistoryEdit::EditStatusHistory(
                QStringLiteral("Lee, Ann"), 812, 9002, QDateTime(kDay, QTime(12, 0)), 3,
                QStringLiteral("[Office B] Lunch out {Customer 7}"), 70, 11);
        },
        [&](frmQVStatusHistoryEdit& editor) {
            QCOMPARE(editor.txtComment->toPlainText(), QStringLiteral("Lunch out"));
            editor.cmdAddUpdate->click();
        });
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")),
             QStringList{QStringLiteral("EXEC qv_UpdateStatusHistory 2, 9002, 812, 3, "
                                        "'20300603 12:00', 'Lunch out', 77, 70, 11")});
}

// A refused save keeps the editor open with the comment as typed; the next Update sends the
// location and customer once.
void tst_StatusHistory::refusedEditKeepsTheEditorOpen()
{
    QVSettings& settings = QVMain::Settings();
    settings.ShowLocationInStatusComment = true;
    settings.ShowCustomerLocationInStatusComment = true;
    // Every statement is refused until the callback changes the answer between its two clicks.
    m_fixture.AnswerBy([](const QString&) { return StatusFixture::Refused(); });
    bool stillOpen = false;
    QString kept;
    WithEditor(
        [] {
            frmQVStatusHistoryEdit::EditStatusHistory(
                QStringLiteral("Lee, Ann"), 812, 9002, QDateTime(kDay, QTime(12, 0)), 8,
                QStringLiteral("[Office B] Visit {Customer 7}"), 70, 11);
        },
        [&](frmQVStatusHistoryEdit& editor) {
            editor.cmdAddUpdate->click();
            // IsLoaded is asked first, because the editor may be touched only if the refused save
            // did not close it.
            stillOpen = frmQVStatusHistoryEdit::IsLoaded() && editor.isVisible();
            kept = editor.txtComment->toPlainText();
            // The new answer must be in place before the second click, which then succeeds and
            // closes the editor.
            m_fixture.AnswerBy([](const QString&) { return StatusFixture::Stored(); });
            editor.cmdAddUpdate->click();
        });
    QVERIFY(stillOpen);
    // The text sent carried the location and the customer, but the box must still hold the plain
    // comment. Were the sent text left in it, the next save would add both parts a second time.
    QCOMPARE(kept, QStringLiteral("Visit"));
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes.first().title, QStringLiteral("Status History Not Saved"));
    const QString sent = QStringLiteral("EXEC qv_UpdateStatusHistory 2, 9002, 812, 8, "
                                        "'20300603 12:00', '[Office B] Visit {Customer 7}', 77, "
                                        "70, 11");
    // Two identical statements show that the retry repeats the first save exactly, with each part
    // in the comment once.
    QCOMPARE(m_fixture.StatementsOf(QStringLiteral("EXEC qv_UpdateStatusHistory")),
             (QStringList{sent, sent}));
}

void tst_StatusHistory::receptionistComment()
{
    BoardRecorder board;
    // The recorder has to be installed before the first save, so that a reload requested after the
    // refusal would be counted.
    QVBoardRequests::Install(&board);
    auto row = std::make_shared<QVStatusRow>();
    // 55 and 901 are the numbers expected in the statement below.
    row->User().SetSignedIn(55, 901, 0);
    row->Contact().ContactSys = 901;
    row->Contact().FirstName = QStringLiteral("Bo");
    row->Contact().LastName = QStringLiteral("Day");
    row->StaticComment = QStringLiteral("Back Tuesdays");
    frmQVStaticComment::SelectedStatusRow() = row;

    // Refused: the window stays open and says so; nothing changes in the row.
    m_fixture.AnswerBy([](const QString&) { return StatusFixture::Refused(); });
    QPointer<frmQVStaticComment> window = &frmQVStaticComment::Form();
    window->show();
    QCOMPARE(window->lblFullName->text(), QStringLiteral("Bo Day"));
    // The old comment is selected when the window opens, so typing replaces it at once.
    QCOMPARE(window->txtStaticComment->selectedText(), QStringLiteral("Back Tuesdays"));
    QVERIFY(SaveScreen(*window, QStringLiteral("frmQVStaticComment")));
    // Save and Cancel show whole inside the frame, and the frame inside the window.
    const QRect inside = window->fmeStaticComment->contentsRect();
    QVERIFY(inside.contains(window->cmdSave->geometry()));
    QVERIFY(inside.contains(window->cmdCancel->geometry()));
    QVERIFY(window->rect().contains(window->fmeStaticComment->geometry()));
    QCOMPARE(window->lblName->text(), QStringLiteral("Name:"));
    QCOMPARE(window->lblStaticComment->text(), QStringLiteral("Comment:"));
    QCOMPARE(window->Label4->text(), QStringLiteral("Receptionist Static Comment"));
    window->txtStaticComment->setText(QStringLiteral(" it's late "));
    window->cmdSave->click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(m_fixture.boxes.first().title, QStringLiteral("Comment Not Saved"));
    QVERIFY(window && window->isVisible());
    // The row changes only after the server has stored the comment, so the board does not show a
    // text that was never saved.
    QCOMPARE(row->StaticComment, QStringLiteral("Back Tuesdays"));
    QCOMPARE(board.reloads, 0);

    m_fixture.AnswerBy([](const QString&) { return StatusFixture::Stored(); });
    // Nothing is typed again before this click, so it also shows that the refusal kept the new
    // text in the box.
    window->cmdSave->click();
    // The statement carries the trimmed comment with its quote doubled, while the row takes the
    // text exactly as typed, spaces included.
    QCOMPARE(m_fixture.Statements().last(),
             QStringLiteral("EXEC qv_InsertUpdateStaticComment '55','901','it''s late'"));
    QCOMPARE(row->StaticComment, QStringLiteral(" it's late "));
    QCOMPARE(board.reloads, 1);
    // The window closes after the stored save and is destroyed from the event loop, so the check
    // waits for the pointer to clear.
    QTRY_VERIFY(!window);
    // The recorder is a local object, so it is taken out before the function returns and it is
    // destroyed.
    QVBoardRequests::Install(nullptr);
}

QTEST_MAIN(tst_StatusHistory)
#include "tst_statushistory.moc"
