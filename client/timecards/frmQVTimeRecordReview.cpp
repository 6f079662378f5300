#include "frmQVTimeRecordReview.h"

#include "Dialogs.h"
#include "EnterKey.h"
#include "ErrorFrame.h"
#include "PayrollHistory.h"
#include "PayrollHours.h"
#include "QVCancelRole.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "StatusTimes.h"
#include "TimeCardGrids.h"
#include "Twips.h"
#include "frmQVStatusHistoryReview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

enum Column { colDay = 1, colDate, colTime, colDayValue };

} // namespace

frmQVTimeRecordReview::frmQVTimeRecordReview()
{
    setObjectName(QStringLiteral("frmQVTimeRecordReview"));
    setWindowTitle(QStringLiteral("Review Time Records"));
    // A tool window keeps out of the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The design's outer size as the client size: its Close button then lies whole below the grid.
    setFixedSize(TwipsToPixels(5460), TwipsToPixels(8025));

    Label1 = new QLabel(QStringLiteral("Name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 450, 210, 1020, 240);
    cboEmployee = new QComboBox(this);
    cboEmployee->setEditable(true);
    cboEmployee->setInsertPolicy(QComboBox::NoInsert);
    Place(cboEmployee, 1575, 180, 3285, 315);
    Label2 = new QLabel(QStringLiteral("Date Range:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Place(Label2, 450, 630, 1110, 240);
    datStart = new QVDatePicker(this);
    Place(datStart, 1575, 570, 1515, 330);
    Label3 = new QLabel(QStringLiteral("to"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Place(Label3, 3060, 615, 315, 225);
    datEnd = new QVDatePicker(this);
    Place(datEnd, 3360, 570, 1515, 330);
    cmdOneWeek = new QPushButton(QStringLiteral("&One Week"), this);
    Place(cmdOneWeek, 1575, 1005, 1050, 315);
    cmdTwoWeeks = new QPushButton(QStringLiteral("&Two Weeks"), this);
    Place(cmdTwoWeeks, 2700, 1005, 1050, 315);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    Place(cmdRefresh, 3840, 1005, 1050, 315);
    sprTimeDetails = new SpreadGrid(this);
    sprTimeDetails->setObjectName(QStringLiteral("sprTimeDetails"));
    Place(sprTimeDetails, 615, 1575, 4140, 5715);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    Place(cmdClose, 2115, 7485, 1300, 450);
    new QVCancelRole(this, cmdClose);

    connect(cboEmployee, &QComboBox::activated, this, &frmQVTimeRecordReview::cboEmployee_Click);
    connect(datStart, &QDateEdit::dateChanged, this, &frmQVTimeRecordReview::datRange_Change);
    connect(datEnd, &QDateEdit::dateChanged, this, &frmQVTimeRecordReview::datRange_Change);
    connect(cmdOneWeek, &QPushButton::clicked, this, &frmQVTimeRecordReview::cmdOneWeek_Click);
    connect(cmdTwoWeeks, &QPushButton::clicked, this, &frmQVTimeRecordReview::cmdTwoWeeks_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmQVTimeRecordReview::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVTimeRecordReview::cmdClose_Click);
    connect(sprTimeDetails, &QTableWidget::cellClicked, this,
            [this](int row, int column) { sprTimeDetails_Click(column + 1, row + 1); });
    sprTimeDetails->installEventFilter(this);
    QVKeyPressFilter::Install(cboEmployee,
                              [this](qint16& KeyAscii) { cboEmployee_KeyPress(KeyAscii); });

    m_loading = true;
    const QDate today = statustimes::Now().date();
    datStart->setDate(today.addDays(-13));
    datEnd->setDate(today);
    LoadContacts();
    m_loading = false;
}

bool frmQVTimeRecordReview::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        m_leftTheProgram = !QApplication::activeWindow();
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // Coming from another window of the program, its focus is still there; coming back
        // from another application, no widget has it.
        const bool fromAnotherApplication = m_leftTheProgram && !QApplication::focusWidget();
        m_leftTheProgram = false;
        if (!fromAnotherApplication)
            GeneratePayrollData();
    }
    return handled;
}

bool frmQVTimeRecordReview::eventFilter(QObject* watched, QEvent* event)
{
    // A day's time is a link to its history: Space or Enter on it acts as the click.
    if (watched == sprTimeDetails && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = sprTimeDetails->currentIndex();
        if ((key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) ||
            forms::IsPlainEnter(*key)) {
            if (current.isValid() && current.column() + 1 == colTime) {
                sprTimeDetails_Click(colTime, current.row() + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString frmQVTimeRecordReview::FormatPaidTime(double amountPaid)
{
    return payrollhours::FormatPaidTime(amountPaid);
}

void frmQVTimeRecordReview::LoadContacts()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeRecordReview:LoadContacts"));
    cboEmployee->clear();
    const QVUser& user = QVMain::ActiveUser();
    const bool others = user.CheckSecurity(10000018);
    const bool administrator = user.CheckSecurity(10000000);
    const QVContact& own = QVMain::ActiveContact();
    if (!others && !administrator) {
        cboEmployee->addItem(own.LastName + QStringLiteral(", ") + own.FirstName, own.ContactSys);
        cboEmployee->setCurrentIndex(0);
        return;
    }
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXECUTE qv_GetContactList ") +
                       QString::number(QVMain::ActiveOrganization().OrganizationSys);
            qint32 lngEstimatedQueryTime = 20;
            rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
            if (!rs)
                throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        }))
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    // The box selects the first item added by itself: only the own contact is selected.
    int ownItem = -1;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 contactSys = da.DBOLong(rs->Fields(QStringLiteral("ContactSys")));
        cboEmployee->addItem(da.DBOStr(rs->Fields(QStringLiteral("LastName"))) +
                                 QStringLiteral(", ") +
                                 da.DBOStr(rs->Fields(QStringLiteral("FirstName"))),
                             contactSys);
        if (contactSys == own.ContactSys)
            ownItem = cboEmployee->count() - 1;
    }
    cboEmployee->setCurrentIndex(ownItem);
    if (ownItem < 0)
        cboEmployee->setEditText(QString());
}

void frmQVTimeRecordReview::SetupTimeRecordGrid()
{
    SpreadGrid& grid = *sprTimeDetails;
    grid.SetMaxRows(0);
    grid.SetMaxCols(4);
    grid.clearSpans();
    const char* const headers[] = {"Day", "Date", "Time"};
    for (int col = colDay; col <= colTime; ++col) {
        grid.SetText(0, col, QString::fromLatin1(headers[col - 1]));
        grid.SetHAlign(0, col, Qt::AlignHCenter);
        grid.SetColWidth(col, timecardgrids::CharsToTwips(10));
    }
    grid.SetColHidden(colDayValue, true);
}

void frmQVTimeRecordReview::GeneratePayrollData()
{
    if (cboEmployee->currentIndex() < 0 || m_loading)
        return;
    // A build waits on the server with events running: one asked for meanwhile runs afterwards.
    if (m_building) {
        m_buildAgain = true;
        return;
    }
    m_building = true;
    do {
        m_buildAgain = false;
        BuildTable();
    } while (m_buildAgain && cboEmployee->currentIndex() >= 0);
    m_building = false;
}

void frmQVTimeRecordReview::BuildTable()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeRecordReview:GeneratePayrollData"));
    SpreadGrid& grid = *sprTimeDetails;
    // The rebuilt table keeps the cell the user was on.
    const QModelIndex current = grid.currentIndex();
    grid.SetReDraw(false);
    SetupTimeRecordGrid();
    const qint32 contactSys = cboEmployee->currentData().toInt();
    const QDate first = datStart->date();
    const QDate last = datEnd->date();
    const QColor red(255, 0, 0);
    grid.SetMaxRows(1);
    grid.SetText(1, colDay, cboEmployee->currentText());
    for (int col = colDay; col <= colTime; ++col)
        grid.SetBackColor(1, col, red);

    payrollhours::Input input;
    input.firstDay = first;
    input.lastDay = last;
    input.now = statustimes::Now();
    input.showLunch = false;
    const QDateTime rangeStart = statustimes::At(first, QTime(0, 0));
    const QDateTime rangeEnd = statustimes::At(last, QTime(23, 59, 59));
    if (!frame.Step([&] {
            input.previousPaid = payrollhistory::PreviousPaid(contactSys, rangeStart);
            input.rows = payrollhistory::History(contactSys, rangeStart, rangeEnd,
                                                 QVMain::ActiveOrganization().OrganizationSys, 30);
        })) {
        grid.SetReDraw(true);
        return;
    }
    const payrollhours::Employee hours = payrollhours::Compute(input);
    const QLocale locale;
    for (const payrollhours::Day& day : hours.days) {
        const int row = grid.MaxRows() + 1;
        grid.SetMaxRows(row);
        grid.SetCell(
            row, colDay,
            {.text = locale.toString(day.date, QStringLiteral("ddd")), .hAlign = Qt::AlignHCenter});
        grid.SetCell(
            row, colDate,
            {.text = day.date.toString(QStringLiteral("MM/dd")), .hAlign = Qt::AlignHCenter});
        SpreadGrid::CellWrite time;
        time.text = FormatPaidTime(day.hours) + (day.marked ? QStringLiteral("*") : QString());
        if (day.marked)
            time.backColor = timecardgrids::TitleColour();
        grid.SetCell(row, colTime, time);
        grid.SetText(row, colDayValue, day.date.toString(Qt::ISODate));
    }
    const int totals = grid.MaxRows() + 1;
    grid.SetMaxRows(totals);
    grid.SetCell(totals, colDate, {.text = QStringLiteral("Totals:"), .hAlign = Qt::AlignRight});
    grid.SetCell(totals, colTime,
                 {.text = FormatPaidTime(hours.totalHours), .hAlign = Qt::AlignRight});
    grid.SetReDraw(true);
    QFont bold = grid.font();
    bold.setBold(true);
    grid.SetCellFont(totals, colDate, bold);
    grid.setSpan(0, colDay - 1, 1, 3);
    if (current.isValid() && current.row() < grid.rowCount())
        grid.setCurrentCell(current.row(), current.column());
}

void frmQVTimeRecordReview::cboEmployee_Click()
{
    GeneratePayrollData();
}

void frmQVTimeRecordReview::cboEmployee_KeyPress(qint16& KeyAscii)
{
    const int before = cboEmployee->currentIndex();
    KeyAscii = QVMain::Functions().AutoFind(cboEmployee, KeyAscii, true);
    if (cboEmployee->currentIndex() != before)
        cboEmployee_Click();
}

void frmQVTimeRecordReview::datRange_Change()
{
    GeneratePayrollData();
}

void frmQVTimeRecordReview::cmdOneWeek_Click()
{
    {
        const QSignalBlocker quiet(datEnd);
        datEnd->setDate(datStart->date().addDays(6));
    }
    GeneratePayrollData();
}

void frmQVTimeRecordReview::cmdTwoWeeks_Click()
{
    {
        const QSignalBlocker quiet(datEnd);
        datEnd->setDate(datStart->date().addDays(13));
    }
    GeneratePayrollData();
}

void frmQVTimeRecordReview::cmdRefresh_Click()
{
    if (cboEmployee->currentIndex() < 0) {
        dialogs::MsgBox(
            QStringLiteral("Sorry, you must select a name before reviewing time records."),
            dialogs::vbInformation);
        return;
    }
    GeneratePayrollData();
}

void frmQVTimeRecordReview::cmdClose_Click()
{
    close();
}

void frmQVTimeRecordReview::sprTimeDetails_Click(int Col, int Row)
{
    if (Col != colTime)
        return;
    const bool focused = sprTimeDetails->hasFocus();
    sprTimeDetails->setEnabled(false);
    const QDate day = QDate::fromString(sprTimeDetails->Text(Row, colDayValue), Qt::ISODate);
    if (day.isValid())
        frmQVStatusHistoryReview::LoadStatusHistoryReview(
            cboEmployee->currentText(), cboEmployee->currentData().toInt(), day, true, 0);
    sprTimeDetails->setEnabled(true);
    if (focused)
        sprTimeDetails->setFocus(); // its disabling moved the focus on
}
