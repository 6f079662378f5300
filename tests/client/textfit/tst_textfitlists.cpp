#include "ClientAgainstServer.h"
#include "CutCells.h"
#include "MailCalendar.h"
#include "QVAccountNotes.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVResourceTree.h"
#include "QVSettings.h"
#include "Screens.h"
#include "SpreadGrid.h"
#include "ctList.h"
#include "ctTree.h"
#include "frmOutlookImport.h"
#include "frmQVAdmin.h"
#include "frmQVCalendar.h"
#include "frmQVCustomerNoteManager.h"
#include "frmQVImport.h"
#include "frmQVNotificationManagement.h"
#include "frmQVResourceWizard.h"
#include "frmQVTarquelAdmin.h"
#include "frmQVTimeRecordReview.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace
{

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// A day number of the lists' date columns.
QString Day(int year, int month, int day, int hour = 0)
{
    return ctList::DateTimeToDayNumber(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// Cells for every column of a list row, the longest values first.
QStringList Cells(int count, const QStringList& values)
{
    QStringList cells;
    for (int i = 0; i < count; ++i)
        cells << values[i % values.size()];
    return cells;
}

const QStringList kLong = {QStringLiteral("Acme Regional Holdings International"),
                           QStringLiteral("maximiliana.vandenberghe@example-organisation.com"),
                           QStringLiteral("(555) 123-4567"),
                           QStringLiteral("1234 Harbour Boulevard, Suite 500"),
                           QStringLiteral("Vandenberghe-Montgomery")};

// A window of the program with one of its lists, and how the list is filled with long values.
struct ListWindow {
    QPointer<QWidget> window;
    QAbstractItemView* list = nullptr;
    std::function<void()> fill;
    std::function<void()> close;
};

template <class T> std::function<void()> Unloads()
{
    return [] { T::Unload(); };
}

ListWindow WatchList()
{
    auto& window = frmQVNotificationManagement::Form();
    QTreeWidget* names = window.ctlNotifications;
    return {&window, window.ctlWatchList,
            [&window, names] {
                names->clear();
                for (int i = 0; i < 3; ++i)
                    new QTreeWidgetItem(names, {kLong[4], QStringLiteral("Maximiliana Alexandra")});
                window.FillWatchOptions();
            },
            Unloads<frmQVNotificationManagement>()};
}

ListWindow WatchedNames()
{
    ListWindow list = WatchList();
    list.list = static_cast<frmQVNotificationManagement*>(list.window.data())->ctlNotifications;
    return list;
}

ListWindow StatusList()
{
    auto& window = frmQVAdmin::Form();
    window.ROZAdmin->SetCurrTab(2);
    ctList* list = window.ctStatusList;
    return {&window, list,
            [list] {
                list->ClearRows();
                for (const char* row :
                     {";Working from the home office;Unavailable;Unpaid;1 Hour 30 Minutes;Yes;"
                      "Yes / Yes;",
                      ";Lunch;Out;Paid;99 Hours 726 Minutes;No;No / No;",
                      ";In;In;Paid;;Yes;Yes / No;"})
                    list->SetRowColor(list->AddRow(QString::fromLatin1(row)), Qt::yellow);
            },
            Unloads<frmQVAdmin>()};
}

ListWindow ImportPreview()
{
    auto* window = new frmQVImport;
    window->TabImport->SetCurrTab(3);
    SpreadGrid* grid = window->sprConfirmImport;
    return {window, grid,
            [grid] {
                const QStringList headings = {
                    "Username",    "Password", "First Name", "Last Name", "EmailAddress",
                    "PhoneNumber", "Fax",      "Cell",       "Ext",       "Pager",
                    "Position",    "Address1", "Address2",   "City",      "State",
                    "Zip",         "Group",    "Location",   "UserID",    "UserPIN"};
                grid->SetReDraw(false);
                grid->SetMaxCols(20);
                grid->SetMaxRows(3);
                for (int col = 1; col <= 20; ++col) {
                    grid->SetText(1, col, headings[col - 1]);
                    for (int row = 2; row <= 3; ++row)
                        grid->SetText(row, col, kLong[(col + row) % kLong.size()]);
                }
                grid->SetReDraw(true);
                QFont bold = grid->font();
                bold.setBold(true);
                grid->SetCellFont(1, -1, bold);
            },
            [window] { delete window; }};
}

ListWindow Console()
{
    auto& window = frmQVTarquelAdmin::Form();
    ctList* list = window.ctAccountList;
    return {&window, list,
            [list] {
                list->ClearRows();
                for (int i = 0; i < 3; ++i) {
                    QStringList cells = Cells(list->ColumnCount(), kLong);
                    cells[2] = Day(2026, 5, 20);
                    list->AddRowCells(cells);
                }
            },
            Unloads<frmQVTarquelAdmin>()};
}

ListWindow NoteManager()
{
    auto& window = frmQVCustomerNoteManager::Form();
    ctList* list = window.ctlNotes->ctAccountNotes;
    return {&window, list,
            [list] {
                list->ClearRows();
                for (int i = 0; i < 3; ++i)
                    list->AddRowCells({kLong[0], Day(2026, 8, 22), QStringLiteral("Follow-up call"),
                                       kLong[4], kLong[4], Day(2026, 12, 22),
                                       QStringLiteral("3:00:00 PM"), QStringLiteral("Completed"),
                                       kLong[4]});
            },
            Unloads<frmQVCustomerNoteManager>()};
}

ListWindow CalendarList()
{
    auto& window = frmQVCalendar::Open(QVMain::ActiveContact(), 0);
    window.optListView->click();
    ctList* list = window.ctEventList;
    return {&window, list,
            [list] {
                list->ClearRows();
                for (int i = 0; i < 3; ++i) {
                    QStringList cells = Cells(list->ColumnCount(), kLong);
                    for (int column = 3; column <= list->ColumnCount(); ++column)
                        if (list->ColumnTitle(column).contains(QLatin1String("Date")))
                            cells[column - 1] = QStringLiteral("5/20/2026 9:00:00 AM");
                    list->AddRowCells(cells);
                }
            },
            [] { frmQVCalendar::Unload(); }};
}

ListWindow TimeRecords()
{
    auto& window = frmQVTimeRecordReview::Form();
    SpreadGrid* grid = window.sprTimeDetails;
    return {&window, grid,
            [grid] {
                grid->SetReDraw(false);
                grid->SetMaxRows(3);
                grid->SetText(1, 1, QStringLiteral("Wed"));
                grid->SetText(1, 2, QStringLiteral("12/16"));
                grid->SetText(1, 3, QStringLiteral("182.62*"));
                grid->SetText(2, 2, QStringLiteral("Totals:"));
                grid->SetText(2, 3, QStringLiteral("1182.62"));
                grid->SetReDraw(true);
                QFont bold = grid->font();
                bold.setBold(true);
                grid->SetCellFont(2, 2, bold);
            },
            Unloads<frmQVTimeRecordReview>()};
}

// The synchronisation window over a calendar file of two long appointments this week, its
// rows expanded.
ListWindow SyncGrid()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("calendar.ics"));
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
    for (int day = 1; day <= 2; ++day) {
        const QDateTime start(QDate::currentDate().addDays(day), QTime(13, 0));
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:long-%1\r\nSUMMARY:%2\r\nDTSTART:%3\r\n"
                               "DTEND:%4\r\nEND:VEVENT\r\n")
                    .arg(day)
                    .arg(kLong[0], start.toString(QStringLiteral("yyyyMMddThhmmss")),
                         start.addSecs(5400).toString(QStringLiteral("yyyyMMddThhmmss")));
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((text + QStringLiteral("END:VCALENDAR\r\n")).toUtf8());
    file.close();
    mailclient::SetCalendarFile(path);
    QVMain::Settings().blnOutlookSync = true;
    auto& window = frmOutlookImport::Form();
    return {&window, window.gridCalendar,
            [&window] {
                // Laid out once, then read again as Refresh reads it.
                if (window.gridCalendar->MaxCols() == 0)
                    window.LoadFormRequest();
                else
                    window.LoadCalendar();
                window.ExpandGrid(true);
            },
            Unloads<frmOutlookImport>()};
}

ClientAgainstServer* g_client = nullptr;

// The wizard's resources on its advanced page, the organisation's resources renamed long.
ListWindow WizardResources()
{
    g_client->Scalar(
        QStringLiteral("UPDATE resources SET name = 'Harbour Room and Terrace ' || resource_sys"));
    auto& window = frmQVResourceWizard::Form();
    window.txtEventNameWizard->setText(QStringLiteral("Board review"));
    window.rozTab->SetCurrTab(3);
    QTreeWidget* tree = window.ucResourceTree->ResourceTree()->View();
    return {&window, tree, [&window] { window.ucResourceTree->BuildResourceTree(false); },
            Unloads<frmQVResourceWizard>()};
}

const QList<std::pair<const char*, std::function<ListWindow()>>>& Lists()
{
    static const QList<std::pair<const char*, std::function<ListWindow()>>> lists = {
        {"watch options", WatchList},
        {"watched names", WatchedNames},
        {"status list", StatusList},
        {"import preview", ImportPreview},
        {"console", Console},
        {"note manager", NoteManager},
        {"calendar list", CalendarList},
        {"time records", TimeRecords},
        {"sync grid", SyncGrid},
        {"wizard resources", WizardResources}};
    return lists;
}

QHeaderView* Columns(QAbstractItemView* view)
{
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    return static_cast<QTreeView*>(view)->header();
}

} // namespace

// The program's lists filled with long values, in their windows at their design sizes, at the
// desktop's font and one point larger: every cell's text shows whole, or shows whole as its
// tip, the window is no wider than the screen, and a column the user drags keeps its width
// through the next fill.
class tst_TextFitLists : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    QFont m_font;

private slots:
    void initTestCase()
    {
        m_font = QApplication::font();
        g_client = &m_client;
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVERIFY(m_client.SignIn(QStringLiteral("admin")));
    }
    void cleanupTestCase()
    {
        QApplication::setFont(m_font);
        m_client.SignOut();
    }
    void cleanup() { QApplication::setFont(m_font); }

    void listsShowTheirValues_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("step");
        for (int i = 0; i < Lists().size(); ++i)
            for (int step : {0, 1})
                QTest::addRow("%s %s", Lists()[i].first, step ? "larger" : "default") << i << step;
    }
    void listsShowTheirValues()
    {
        QFETCH(int, list);
        QFETCH(int, step);
        QFont font = m_font;
        font.setPointSize(m_font.pointSize() + step);
        QApplication::setFont(font);
        ListWindow opened = Lists()[list].second();
        QVERIFY(opened.window && opened.list);
        opened.window->show();
        Settle();
        const QRect screen = opened.window->screen()->availableGeometry();
        const bool onScreen = screen.contains(opened.window->frameGeometry());
        opened.fill();
        Settle();
        QVERIFY(opened.list->isVisible());
        SaveScreen(*opened.window, QStringLiteral("textfit list %1 %2")
                                       .arg(QString::fromLatin1(Lists()[list].first))
                                       .arg(QLatin1String(step ? "larger" : "default"))
                                       .replace(u' ', u'-'));
        const QStringList unreadable = UnreadableCells(*opened.list);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(" | "))));
        if (onScreen)
            QVERIFY(screen.contains(opened.window->frameGeometry()));

        // The widest shown column dragged wider by the user stays so through the next fill.
        QHeaderView* header = Columns(opened.list);
        int dragged = -1;
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section) &&
                (dragged < 0 || header->sectionSize(section) > header->sectionSize(dragged)) &&
                header->sectionViewportPosition(section) + header->sectionSize(section) <
                    header->viewport()->width() - 30)
                dragged = section;
        if (dragged >= 0 && !header->isHidden() && opened.list->isEnabled()) {
            const int width = header->sectionSize(dragged) + 25;
            DragColumnDivider(*header, dragged, 25);
            QCOMPARE(header->sectionSize(dragged), width);
            opened.fill();
            Settle();
            QCOMPARE(header->sectionSize(dragged), width);
        }
        opened.close();
        Settle();
    }
};

QTEST_MAIN(tst_TextFitLists)
#include "tst_textfitlists.moc"
