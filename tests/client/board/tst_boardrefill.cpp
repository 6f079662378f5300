/*
 * Checks that reloading the board over old rows gives the same grid as filling an emptied one.
 * Hand-made people and resource answers are served by a local gateway, loaded through LoadGrid,
 * and the finished grid is written out as text lines that can be compared as a list. The largest
 * test plays one sequence of loads on a single board, then replays it on new boards whose rows are
 * removed before each load. The other tests look at when replaced row objects are released and at
 * the width of a column that a load brings into view. The tests share the gateway and the global
 * settings prepared once at the start, while each test gets its own board.
 */
#include "BoardRows.h"
#include "ClientEvents.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVSpreadColumns.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "frmQVView.h"

#include <QNetworkProxy>
#include <QTimer>
#include <QtTest>

using C = QVSpreadColumns;
using boardrows::Person;

namespace
{

// Every state of the grid a reader can see, one line per cell, row, column and key. The
// countdown texts follow the clock, so only whether one is shown goes in.
QStringList Dump(frmQVView& board)
{
    SpreadGrid& grid = *board.gridStatus;
    QStringList lines;
    lines << QStringLiteral("grid %1 x %2, title %3")
                 .arg(grid.MaxRows())
                 .arg(grid.MaxCols())
                 .arg(board.windowTitle());
    // Three outcomes are kept apart: "none" for no item at all, "-" for an item without a font of
    // its own, and the font's text otherwise. A refill that leaves a stale font on a cell
    // therefore shows up.
    auto font = [](const QVariant& value) {
        return value.isValid() ? value.value<QFont>().toString() : QStringLiteral("-");
    };
    // Starts at 0 to take in the row header column; the loop over the headings starts at 1, since
    // column c is item c - 1 in the table widget.
    for (int c = 0; c <= grid.MaxCols(); ++c)
        lines << QStringLiteral("col %1 width %2 hidden %3 wrap %4")
                     .arg(c)
                     .arg(grid.ColWidth(c))
                     .arg(grid.ColHidden(c))
                     .arg(grid.WordWrap(c));
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        const QTableWidgetItem* header = grid.horizontalHeaderItem(c - 1);
        lines << QStringLiteral("head %1 '%2' align %3 font %4")
                     .arg(c)
                     .arg(grid.Text(0, c))
                     .arg(int(grid.HAlign(0, c)))
                     .arg(header ? font(header->data(Qt::FontRole)) : QStringLiteral("none"));
    }
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        lines << QStringLiteral("row %1 data %2 height %3 hidden %4 header '%5'")
                     .arg(r)
                     .arg(grid.RowItemData(r))
                     .arg(grid.RowHeight(r))
                     .arg(grid.RowHidden(r))
                     .arg(grid.Text(r, 0));
        for (int c = 1; c <= grid.MaxCols(); ++c) {
            // The grid's own calls count cells from 1 with the headers at 0, while the underlying
            // table counts from 0. The item may be null, so it is tested before each use below,
            // and a missing item is told from an empty one.
            const QTableWidgetItem* cell = grid.item(r - 1, c - 1);
            QString text = grid.Text(r, c);
            // Only a text that is present is replaced, so a countdown shown in one grid and absent
            // in the other still counts as a difference.
            if (board.ActiveView == 1 && c == C::CounterText && !text.isEmpty())
                text = QStringLiteral("<countdown>");
            lines << QStringLiteral("cell %1,%2 %3 '%4' back %5 fore %6 align %7 kind %8 "
                                    "locked %9 value %10 flags %11 font %12 picture %13")
                         .arg(r)
                         .arg(c)
                         .arg(cell ? QStringLiteral("item") : QStringLiteral("none"))
                         .arg(text)
                         .arg(grid.BackColor(r, c).name())
                         .arg(grid.ForeColor(r, c).name())
                         .arg(int(grid.HAlign(r, c)))
                         .arg(int(grid.GetCellType(r, c)))
                         .arg(grid.Locked(r, c))
                         .arg(grid.Value(r, c))
                         .arg(cell ? int(cell->flags()) : -1)
                         .arg(cell ? font(cell->data(Qt::FontRole)) : QStringLiteral("none"))
                         .arg(cell && cell->data(Qt::DecorationRole).isValid());
        }
    }
    // Runs over the size of the key list, not over MaxRows, so keys left behind for rows that are
    // gone appear as extra lines.
    for (int r = 0; r < board.strCellKeys.size(); ++r)
        lines << QStringLiteral("keys %1: %2").arg(r).arg(board.strCellKeys[r].join(u'|'));
    return lines;
}

// The first line where two dumps part, for the failure message.
QString FirstDifference(const QStringList& got, const QStringList& expected)
{
    // Goes to the end of the longer list; value() yields an empty string past the end of the
    // shorter one, so a missing line is reported as a difference. Two equal lists give an empty
    // string.
    for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i)
        if (got.value(i) != expected.value(i))
            return QStringLiteral("line %1:\n  refill:   %2\n  expected: %3")
                .arg(i)
                .arg(got.value(i), expected.value(i));
    return {};
}

// A fixed moment in March 2031 at a quarter past the hour: At(4, 9) is 4 March, 09:15. Both sides
// of a comparison are thus built from the same times.
QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2031, 3, day), QTime(hour, 15));
}

// The people of the first answer, and of the second: one gone, two come, the order changed,
// a status with its colour, a comment, a chat mark and a friend changed.
rowset::Recordset FirstPeople()
{
    rowset::Recordset rows(boardrows::Columns());
    boardrows::Add(rows, {QStringLiteral("Ann"), QStringLiteral("Zeta"), 1, QStringLiteral("In"),
                          QStringLiteral("00FF00"), QStringLiteral("Back at 3"), 0, 1, At(4, 9),
                          At(3, 8), 1});
    boardrows::Add(rows, {QStringLiteral("Bob"), QStringLiteral("Adams"), 2, QStringLiteral("Out"),
                          QStringLiteral("FF0000"),
                          QStringLiteral("A long comment that wraps over more than one line of "
                                         "the comment column when the board is narrow"),
                          1, 0, At(5, 17), At(3, 8)});
    // A row of absent values: no first name, no comment, null times, and a colour of three digits.
    // It comes back unchanged in the second answer, but in fourth place instead of third.
    boardrows::Add(rows, {QString(), QStringLiteral("Smith"), 3, QStringLiteral("Lunch"),
                          QStringLiteral("FFF"), QString(), 1, 0, QDateTime(), QDateTime()});
    boardrows::Add(rows,
                   {QStringLiteral("Cleo"), QStringLiteral("Moss"), 4, QStringLiteral("Meeting"),
                    QStringLiteral("FF9900"), QString(), 0, 0, At(6, 10), At(3, 8), 1});
    boardrows::Add(rows, {QStringLiteral("Dan"), QStringLiteral("Ng"), 5, QStringLiteral("In"),
                          QStringLiteral("00FF00"), QString(), 0, 1});
    // Brings the answer to twelve rows, numbered 1 to 12, so that the six rows of the second
    // answer make the grid shrink and going back makes it grow.
    for (int i = 6; i <= 12; ++i)
        boardrows::Add(rows, {QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), i,
                              QStringLiteral("In"), QStringLiteral("00FF00"), QString()});
    return rows;
}

// Six rows: numbers 5, 1, 3 and 2 stay in a new order, 13 and 14 are new, and 4 and 6 to 12 are
// gone. Ann moves from first to second place and loses her comment, so anything left over from the
// row that stood there before would show.
rowset::Recordset SecondPeople()
{
    rowset::Recordset rows(boardrows::Columns());
    boardrows::Add(rows, {QStringLiteral("Dan"), QStringLiteral("Ng"), 5,
                          QStringLiteral("Vacation"), QStringLiteral("0000FF"),
                          QStringLiteral("Back Monday"), 1, 0, At(9, 9), At(3, 8), 1});
    boardrows::Add(rows, {QStringLiteral("Ann"), QStringLiteral("Zeta"), 1, QStringLiteral("Out"),
                          QStringLiteral("FF0000"), QString(), 0, 0, At(4, 9), At(3, 8)});
    boardrows::Add(rows, {QStringLiteral("Eve"), QStringLiteral("Quinn"), 13, QStringLiteral("In"),
                          QStringLiteral("00FF00"), QString(), 0, 1});
    boardrows::Add(rows, {QString(), QStringLiteral("Smith"), 3, QStringLiteral("Lunch"),
                          QStringLiteral("FFF"), QString(), 1, 0, QDateTime(), QDateTime()});
    boardrows::Add(rows, {QStringLiteral("Bob"), QStringLiteral("Adams"), 2, QStringLiteral("Out"),
                          QStringLiteral("FF0000"), QStringLiteral("Short"), 1, 1, At(5, 17),
                          At(3, 8), 1});
    boardrows::Add(rows, {QStringLiteral("Fay"), QStringLiteral("Roe"), 14,
                          QStringLiteral("Meeting"), QStringLiteral("FF9900"), QString()});
    return rows;
}

// Two types, 4 and 5, each led by a heading row whose first value is 1. The earlier answer has
// five rows; the later one drops Room 2, leaving four, and swaps the last value of Room 1 and of
// Van, so rows both move up and change in place.
rowset::Recordset Resources(bool later)
{
    rowset::Recordset rows(boardrows::ResourceColumns());
    rows.AddRow({1, 0, 4, QStringLiteral("Rooms"), QString(), QString(), QString(), 0});
    rows.AddRow({0, 8, 4, QStringLiteral("Room 1"), QStringLiteral("Small"),
                 QStringLiteral("00FF00"), QStringLiteral("FF0000"), later ? 1 : 0});
    if (!later)
        rows.AddRow({0, 9, 4, QStringLiteral("Room 2"), QStringLiteral("Large"),
                     QStringLiteral("00FF"), QStringLiteral("FF0000"), 1});
    rows.AddRow({1, 0, 5, QStringLiteral("Cars"), QString(), QString(), QString(), 0});
    rows.AddRow({0, 11, 5, QStringLiteral("Van"), QStringLiteral("Seats nine"),
                 QStringLiteral("00FF00"), QStringLiteral("FF0000"), later ? 0 : 1});
    return rows;
}

// One step of a sequence: the view and screen set on the board, the group and the statement handed
// to LoadGrid, and the answer the gateway gives. An empty sent is passed on as it is; the customer
// loads supply a search statement.
struct Load {
    const char* name;
    int view;
    int screen;
    int group;
    rowset::Recordset answer;
    QString sent = {};
};

} // namespace

// A load over the rows of the last one leaves the grid as a load on a new board does.
class tst_BoardRefill : public QObject
{
    Q_OBJECT

private:
    RecordingGateway m_server;

    // The refresh timer is stopped so that no timed reload comes between a load and its dump. The
    // fixed size gives the boards being compared the same room for widths and wrapped heights.
    static frmQVView& ShownBoard()
    {
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        board.resize(900, 500);
        board.show();
        return board;
    }

    // The answer and the view must be in place before LoadGrid, which asks the gateway and fills
    // the grid before it returns; the dump is taken straight after.
    QStringList LoadAndDump(frmQVView& board, const Load& load)
    {
        m_server.AnswerWith(load.answer);
        board.ActiveView = load.view;
        board.ActiveScreen = load.screen;
        board.LoadGrid(45, load.group, 3, 0, load.sent);
        return Dump(board);
    }

private slots:
    void initTestCase()
    {
        ConnectClientEvents();
        // Requests go to the local server, so a proxy set on the machine must not take them.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(m_server.Start());
        // Pins the locale so that texts formatted with the default one do not vary with the
        // machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVMain::ActiveUser().SetSignedIn(45, 12, 991);
        QVMain::ActiveContact().OrganizationSys = 3;
        QVMain::ActiveOrganization().OrganizationSys = 3;
        QVSettings& settings = QVMain::Settings();
        settings.SetWebAddress(m_server.Address());
        settings.ShowCounterCol = true;
        settings.RefreshInterval = 1000000;
        settings.SetMaxColumns(4);
        QVDataAccess& gateway = QVMain::DataAccess();
        gateway.ConnectionEnabled = true;
        gateway.OnceConnected = true;
    }

    void cleanup() { frmQVView::Unload(); }

    // One board runs through the loads in turn, each over the rows of the last. After each,
    // its grid is compared with a new board's that was given the same loads, each on a grid
    // emptied first (settings made for whole columns stay, as they do over a load).
    void refillMatchesAFillOfAnEmptiedGrid()
    {
        const QString search = QStringLiteral("EXEC qv_SearchContacts 'c'");
        const std::vector<Load> loads = {
            {"standard", 1, 0, 0, FirstPeople()},
            {"standard, rows added, gone, moved and changed", 1, 0, 0, SecondPeople()},
            {"standard, back again", 1, 0, 0, FirstPeople()},
            {"standard, the same answer", 1, 0, 0, FirstPeople()},
            {"customers", 3, 0, 0, SecondPeople(), search},
            {"customers, more rows", 3, 0, 0, FirstPeople(), search},
            {"mini", 2, 0, 0, FirstPeople()},
            {"mini, fewer people", 2, 0, 0, SecondPeople()},
            {"resources, all types", 5, 3, 0, Resources(false)},
            {"resources, changed", 5, 3, 0, Resources(true)},
            {"resources, one type", 5, 3, 4, Resources(true)},
            {"standard after resources", 1, 0, 0, SecondPeople()},
            {"standard, empty answer", 1, 0, 0, rowset::Recordset(boardrows::Columns())},
            {"mini after an empty board", 2, 0, 0, SecondPeople()},
            {"standard after mini", 1, 0, 0, FirstPeople()},
        };
        QList<QStringList> refilled;
        // No unload happens between these calls, so the same board carries its rows and column
        // settings from one load to the next.
        for (const Load& load : loads)
            refilled.append(LoadAndDump(ShownBoard(), load));
        for (size_t i = 0; i < loads.size(); ++i) {
            frmQVView::Unload();
            frmQVView& emptied = ShownBoard();
            QStringList expected;
            // Replays loads 0 to i and keeps only the last dump. For i = 2 that is the first
            // answer, the second, and the first again, each on zero rows. The earlier loads are
            // needed because column settings survive a load; with 15 loads this makes 120 fills.
            for (size_t j = 0; j <= i; ++j) {
                emptied.gridStatus->SetMaxRows(0);
                expected = LoadAndDump(emptied, loads[j]);
            }
            QVERIFY2(refilled[i] == expected,
                     qPrintable(QString::fromLatin1(loads[i].name) + QStringLiteral(", ") +
                                FirstDifference(refilled[i], expected)));
        }
    }

    // The rows a load replaces go once the board is idle, not while it fills.
    void replacedRowsGoOnceIdle()
    {
        frmQVView& board = ShownBoard();
        LoadAndDump(board, {"standard", 1, 0, 0, FirstPeople()});
        const auto* first =
            std::get_if<std::shared_ptr<QVStatusRow>>(board.colStatusRows.Item(1).get());
        QVERIFY(first);
        // Watches the row object without keeping it alive. The raw pointer above leads into the
        // board's collection and must not be used once the next load has replaced it.
        const std::weak_ptr<QVStatusRow> replaced = *first;
        LoadAndDump(board, {"standard, changed", 1, 0, 0, SecondPeople()});
        QCOMPARE(board.colStatusRows.Count(), 6);
        QCOMPARE(board.gridStatus->MaxRows(), 6);
        // Keeps processing events until the old row is released or the time limit passes; a plain
        // check would not give the board its idle moment.
        QTRY_VERIFY(replaced.expired());
    }

    // A column hidden in one view and shown by the next load is measured by that load.
    void columnShownByALoadIsMeasured()
    {
        frmQVView& board = ShownBoard();
        const QString search = QStringLiteral("EXEC qv_SearchContacts 'c'");
        SpreadGrid& grid = *board.gridStatus;
        LoadAndDump(board, {"standard", 1, 0, 0, FirstPeople()});
        // Makes sure the column really starts hidden, since otherwise the load below would not be
        // the one that brings it into view.
        QVERIFY(grid.ColHidden(C::CustomerName));
        LoadAndDump(board, {"customers", 3, 0, 0, SecondPeople(), search});
        QVERIFY(!grid.ColHidden(C::CustomerName));
        QVERIFY(grid.MaxTextColWidth(C::CustomerName) > 0);
        // The width is the widest text plus 25 twips, taken to pixels and back because a column is
        // a whole number of pixels wide. At 15 twips to the pixel, for instance, 1025 twips is no
        // whole number of pixels, so comparing with the unrounded sum would fail.
        QCOMPARE(grid.ColWidth(C::CustomerName),
                 PixelsToTwips(TwipsToPixels(grid.MaxTextColWidth(C::CustomerName) + 25)));
    }
};

QTEST_MAIN(tst_BoardRefill)
#include "tst_boardrefill.moc"
