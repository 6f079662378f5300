// The Create Time Cards window: its pages, opening, the employee list, the payroll type combos
// and the moves between pages.

#include "frmQVTimeCardsCreate.h"

#include "Dialogs.h"
#include "EmployeeListPanel.h"
#include "ErrorFrame.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
#include "PayrollHours.h"
#include "QVCancelRole.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "StatusTimes.h"
#include "Twips.h"
#include "frmQVTimeCardPayrollTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Positions in this window are written in twips, 1/1440 of an inch, and only turned into pixels
// here; 240 twips are a sixth of an inch. Left and top count from the widget's parent, so a
// control inside a group box is placed relative to that box and not to the page.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

// Every label gets the same height, so the caller passes only position and width. The label is
// returned for callers that go on to change it, as the options page does to centre the "to"
// between the two dates.
QLabel* Label(const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    Place(label, left, top, width, 240);
    return label;
}

// The box starts disabled because the check box that governs it starts clear; that check box's
// reaction enables it later. Whoever creates one must therefore also connect a check box, or it
// can never be typed in.
QLineEdit* NumberBox(const QString& text, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(4);
    box->setAlignment(Qt::AlignCenter);
    box->setEnabled(false);
    // The filter receives the key by reference, so the value written back replaces the key that
    // was pressed.
    QVKeyPressFilter::Install(box, [](qint16& KeyAscii) {
        KeyAscii = QVMain::Functions().CheckIsNumericKeyAscii(KeyAscii, false, true, false);
    });
    return box;
}

// The combo can be typed in, but NoInsert keeps typed text from becoming an entry. The entries are
// thus just the ones LoadPayrollTypes adds, each carrying its PayrollTypeSys as item data.
QComboBox* PayrollTypeCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QVKeyPressFilter::Install(combo, [combo](qint16& KeyAscii) {
        KeyAscii = QVMain::Functions().AutoFind(combo, KeyAscii, true);
    });
    return combo;
}

// Runs a statement and never answers null: a missing recordset becomes a QVError. Callers run it
// inside ErrorFrame::Step and need no null test after a step that succeeded, but after a failed
// one their own pointer is still empty, so they must ask Ended() before reading rows.
RecordsetPtr Load(const QString& statement, qint32 estimatedSeconds)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = estimatedSeconds;
    RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    if (!rs)
        throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
    return rs;
}

} // namespace

// The order matters. The size is fixed before the window is centred, since the centring uses
// rect(), and the pages are built before Form_Load, which fills their controls without testing any
// pointer.
frmQVTimeCardsCreate::frmQVTimeCardsCreate()
{
    setObjectName(QStringLiteral("frmQVTimeCardsCreate"));
    setWindowTitle(QStringLiteral("Create Time Cards"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(11280), TwipsToPixels(8325) - TwipsToPixels(400));
    BuildPages();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

// Builds the page strip, its four pages and the three buttons below it. Page indexes count from 0,
// so "3. Review Time Cards" is page 2 in every test in this window.
void frmQVTimeCardsCreate::BuildPages()
{
    tabCreateTimeCards = new QVIndexTab(this);
    tabCreateTimeCards->setObjectName(QStringLiteral("tabCreateTimeCards"));
    tabCreateTimeCards->SetWizard(true);
    tabCreateTimeCards->SetCaption(
        QStringLiteral("1.  Contact Selection|2.  Payroll Options|3.  Review Time Cards|"
                       "4.  Export File"));
    Place(tabCreateTimeCards, 120, 120, 11040, 7000);
    // The Build functions return pages without a parent; adding them to the layout hands them to
    // the strip's page, which then owns and deletes them.
    const auto fill = [this](int index, QWidget* content) {
        auto* layout = new QVBoxLayout(tabCreateTimeCards->Page(index));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    };
    fill(0, BuildContactPage());
    fill(1, BuildOptionsPage());
    fill(2, BuildTablePage());
    // This has to follow BuildOptionsPage, which creates fmeExportOptions; before that the results
    // page would be handed a null pointer.
    vseExportFile = new ExportResultsPage(fmeExportOptions);
    fill(3, vseExportFile);

    cmdBack = new QPushButton(QStringLiteral("<< &Back"), this);
    cmdBack->setEnabled(false);
    Place(cmdBack, 6720, 7260, 1350, 400);
    cmdNext = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdNext->setDefault(true);
    Place(cmdNext, 8160, 7260, 1350, 400);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    new QVCancelRole(this, cmdCancel);
    Place(cmdCancel, 9720, 7260, 1350, 400);

    connect(cmdNext, &QPushButton::clicked, this, &frmQVTimeCardsCreate::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmQVTimeCardsCreate::cmdBack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVTimeCardsCreate::cmdCancel_Click);
    // The handler gets Cancel by reference and must answer before the strip goes on, so this
    // connection has to stay a direct one within the same thread.
    connect(tabCreateTimeCards, &QVIndexTab::BeforeSwitch, this,
            &frmQVTimeCardsCreate::tabCreateTimeCards_Switch);
}

QWidget* frmQVTimeCardsCreate::BuildContactPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("vseContactSelection"));
    Place(Heading(QStringLiteral("Contact Selection"), page), 240, 120, 6000, 360);
    Label(QStringLiteral("Select the employees to create time cards for:"), page, 240, 600, 5000);
    lstContactNames = new QVCheckList(page);
    lstContactNames->setObjectName(QStringLiteral("lstContactNames"));
    Place(lstContactNames, 240, 900, 5400, 5400);
    employeeLists = new EmployeeListPanel(page, lstContactNames,
                                          EmployeeListPanel::ReportNames::CreateWizard());
    employeeLists->HandButtonsTo(this);
    return page;
}

// Creates the date range, rounding, payroll type, rule and export controls, and connects them
// last. The reactions reach across to other boxes, for example from an overtime box to its
// doubletime twin, so no connection may be made before all of them exist.
QWidget* frmQVTimeCardsCreate::BuildOptionsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("vsePayrollOptions"));
    Place(Heading(QStringLiteral("Payroll Options"), page), 240, 120, 6000, 360);

    Label(QStringLiteral("Date Range:"), page, 240, 660, 1100);
    datStart = new QVDatePicker(page);
    Place(datStart, 1400, 600, 1600, 330);
    Label(QStringLiteral("to"), page, 3080, 660, 300)->setAlignment(Qt::AlignCenter);
    datEnd = new QVDatePicker(page);
    Place(datEnd, 3450, 600, 1600, 330);
    cmdOneWeek = new QPushButton(QStringLiteral("&One Week"), page);
    Place(cmdOneWeek, 5200, 600, 1100, 330);
    cmdTwoWeeks = new QPushButton(QStringLiteral("&Two Weeks"), page);
    Place(cmdTwoWeeks, 6400, 600, 1100, 330);

    chkRound = new QCheckBox(QStringLiteral("Round to the nearest"), page);
    Place(chkRound, 240, 1080, 2500, 300);
    txtRoundTime = NumberBox(QStringLiteral("15"), page);
    Place(txtRoundTime, 2800, 1060, 500, 300);
    Label(QStringLiteral("minutes"), page, 3380, 1100, 800);
    cmdManagePayrollTypes = new QPushButton(QStringLiteral("&Manage Payroll Types"), page);
    Place(cmdManagePayrollTypes, 5200, 1060, 2300, 330);

    auto* regular = new QGroupBox(QStringLiteral("Regular Pay"), page);
    Place(regular, 240, 1500, 3400, 700);
    Label(QStringLiteral("Payroll Type:"), regular, 120, 330, 1100);
    cboPTRegular = PayrollTypeCombo(regular);
    Place(cboPTRegular, 1250, 290, 2000, 315);

    // Overtime and doubletime share one layout. The pointers are taken by reference so that each
    // call fills that group's own members; a pointer taken by value would leave the member null.
    // The texts are the starting hours, 8 a day and 40 a week for overtime, 12 and 60 for
    // doubletime.
    const auto ruleFrame = [&](const QString& caption, int left, QComboBox*& combo,
                               QCheckBox*& daily, QLineEdit*& dailyHours, const QString& dailyText,
                               QCheckBox*& weekly, QLineEdit*& weeklyHours,
                               const QString& weeklyText, QCheckBox*& saturday,
                               QCheckBox*& sunday) {
        auto* frame = new QGroupBox(caption, page);
        Place(frame, left, 2300, 3400, 2050);
        Label(QStringLiteral("Payroll Type:"), frame, 120, 330, 1100);
        combo = PayrollTypeCombo(frame);
        Place(combo, 1250, 290, 2000, 315);
        daily = new QCheckBox(QStringLiteral("After"), frame);
        Place(daily, 120, 760, 800, 300);
        dailyHours = NumberBox(dailyText, frame);
        Place(dailyHours, 950, 740, 500, 300);
        Label(QStringLiteral("hours per day"), frame, 1520, 780, 1500);
        weekly = new QCheckBox(QStringLiteral("After"), frame);
        Place(weekly, 120, 1160, 800, 300);
        weeklyHours = NumberBox(weeklyText, frame);
        Place(weeklyHours, 950, 1140, 500, 300);
        Label(QStringLiteral("hours per week"), frame, 1520, 1180, 1500);
        saturday = new QCheckBox(QStringLiteral("Saturday"), frame);
        Place(saturday, 120, 1580, 1200, 300);
        sunday = new QCheckBox(QStringLiteral("Sunday"), frame);
        Place(sunday, 1500, 1580, 1200, 300);
    };
    ruleFrame(QStringLiteral("Overtime"), 240, cboPTOverTime, chkOTDaily, txtOTDailyHours,
              QStringLiteral("8"), chkOTWeekly, txtOTWeeklyHours, QStringLiteral("40"),
              chkOTSaturday, chkOTSunday);
    ruleFrame(QStringLiteral("Doubletime"), 3800, cboPTDoubleTime, chkDTDaily, txtDTDailyHours,
              QStringLiteral("12"), chkDTWeekly, txtDTWeeklyHours, QStringLiteral("60"),
              chkDTSaturday, chkDTSunday);

    // EnableDelimiterOptions reads fmeExportOptions, which is still null while the group is being
    // constructed. The callback may therefore run only once this assignment is done, and
    // ShowDesignState is called after it.
    fmeExportOptions =
        new ExportOptionsGroup([this](bool on) { EnableDelimiterOptions(on); }, page);
    fmeExportOptions->ShowDesignState();
    Place(fmeExportOptions, 240, 4450, 6960, 1850);

    connect(cmdOneWeek, &QPushButton::clicked, this, &frmQVTimeCardsCreate::cmdOneWeek_Click);
    connect(cmdTwoWeeks, &QPushButton::clicked, this, &frmQVTimeCardsCreate::cmdTwoWeeks_Click);
    connect(cmdManagePayrollTypes, &QPushButton::clicked, this,
            &frmQVTimeCardsCreate::cmdManagePayrollTypes_Click);
    // Each check box is paired with its reaction. The signal carries the new state, but the
    // handlers take no argument and read the box themselves.
    const std::pair<QCheckBox*, void (frmQVTimeCardsCreate::*)()> boxes[] = {
        {chkRound, &frmQVTimeCardsCreate::chkRound_Click},
        {chkOTDaily, &frmQVTimeCardsCreate::chkOTDaily_Click},
        {chkOTWeekly, &frmQVTimeCardsCreate::chkOTWeekly_Click},
        {chkOTSaturday, &frmQVTimeCardsCreate::chkOTSaturday_Click},
        {chkOTSunday, &frmQVTimeCardsCreate::chkOTSunday_Click},
        {chkDTDaily, &frmQVTimeCardsCreate::chkDTDaily_Click},
        {chkDTWeekly, &frmQVTimeCardsCreate::chkDTWeekly_Click},
        {chkDTSaturday, &frmQVTimeCardsCreate::chkDTSaturday_Click},
        {chkDTSunday, &frmQVTimeCardsCreate::chkDTSunday_Click},
    };
    // A box's click reaction runs on every change of its state, by the user or by the program.
    for (const auto& [box, handler] : boxes)
        connect(box, &QCheckBox::stateChanged, this, handler);
    return page;
}

// Builds the page with the paid-time table. The table stays empty here; it is set up and filled on
// each change to this page, in tabCreateTimeCards_Switch.
QWidget* frmQVTimeCardsCreate::BuildTablePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("vseReviewTimeCards"));
    Place(Heading(QStringLiteral("Time Details"), page), 240, 120, 6000, 360);
    auto* left = new QLabel(QStringLiteral("Single click on a cell and type in their time to "
                                           "manually override a single days time entry."),
                            page);
    left->setWordWrap(true);
    Place(left, 240, 540, 5200, 480);
    auto* right = new QLabel(QStringLiteral("Double click on a time cell to show a detailed time "
                                            "log for the employee on the selected day."),
                             page);
    right->setWordWrap(true);
    right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Place(right, 5600, 540, 5200, 480);
    sprTimeDetails = new SpreadGrid(page);
    sprTimeDetails->setObjectName(QStringLiteral("sprTimeDetails"));
    Place(sprTimeDetails, 240, 1080, 10560, 5500);
    // Typing over a day edits it; a double-click shows the day's history instead.
    sprTimeDetails->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                    QAbstractItemView::EditKeyPressed);
    // The table widget counts rows and columns from 0, the handler from 1, and the handler takes
    // the column first. A double-click on row 0, column 4 thus arrives as Col 5, Row 1.
    connect(sprTimeDetails, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { sprTimeDetails_DblClick(column + 1, row + 1); });
    return page;
}

void frmQVTimeCardsCreate::LoadEmployeeLists()
{
    employeeLists->LoadEmployeeLists();
}

void frmQVTimeCardsCreate::cmdNewList_Click()
{
    employeeLists->cmdNewList_Click();
}

void frmQVTimeCardsCreate::cmdRenameList_Click()
{
    employeeLists->cmdRenameList_Click();
}

void frmQVTimeCardsCreate::cmdSaveList_Click()
{
    employeeLists->cmdSaveList_Click();
}

void frmQVTimeCardsCreate::cmdDeleteList_Click()
{
    employeeLists->cmdDeleteList_Click();
}

double frmQVTimeCardsCreate::RoundTime(double dblValue, double dblMinuteAmount)
{
    return payrollhours::RoundTime(dblValue, dblMinuteAmount);
}

QString frmQVTimeCardsCreate::FormatPaidTime(double dblAmountPaid)
{
    return payrollhours::FormatPaidTime(dblAmountPaid);
}

// Fills the window for its first showing. The default period is set before the stored settings are
// read, because a changed end date is the sign that a stored one was found.
void frmQVTimeCardsCreate::Form_Load()
{
    LoadContacts();
    LoadEmployeeLists();
    const QDateTime now = statustimes::Now();
    datStart->SetValue(now);
    // Both ends count, so 13 days after the start makes a period of 14 days.
    m_defaultEnd = now.addDays(13);
    datEnd->SetValue(m_defaultEnd);
    LoadTCSettings();
    // A stored end date belongs to the last period processed, so the new period starts the day
    // after it. If the stored end is the 14th, the range becomes the 15th to the 28th. The stored
    // start date is overwritten here.
    if (datEnd->Value() != m_defaultEnd) {
        const QDateTime start = datEnd->Value().addDays(1);
        datStart->SetValue(start);
        datEnd->SetValue(start.addDays(13));
    }
    LoadPayrollTypes();
    tabCreateTimeCards->SetCurrTab(0);
    // The window's first keys are the employee list's, not the page strip's (it leads the
    // order).
    lstContactNames->setFocus();
}

// Reloads the organisation's contacts and then the check list. The old contacts are dropped before
// the query, so after a failed load m_contacts is empty, and the check list is not rebuilt.
void frmQVTimeCardsCreate::LoadContacts()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:LoadContacts"));
    ClearContacts();
    RecordsetPtr rs;
    frame.Step([&] {
        rs = Load(QStringLiteral("EXECUTE qv_GetContactList ") +
                      QString::number(QVMain::ActiveOrganization().OrganizationSys),
                  20);
    });
    // After a failed step rs is still null, so the loop below must not be reached.
    if (frame.Ended())
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Each row needs an object of its own, since the list keeps shared pointers; one object
        // filled again and again would show the last contact in every entry.
        auto contact = std::make_shared<QVContact>();
        contact->FillObjectWithRecordSet(rs);
        m_contacts.append(contact);
    }
    BuildContactList();
}

void frmQVTimeCardsCreate::ClearContacts()
{
    m_contacts.clear();
}

// Rebuilds the check list from m_contacts without asking the server. Each row shows the last name
// first and carries the ContactSys, which identifies the employee even where two names are alike.
void frmQVTimeCardsCreate::BuildContactList()
{
    lstContactNames->clear();
    for (const auto& contact : m_contacts)
        lstContactNames->AddItem(contact->LastName + QStringLiteral(", ") + contact->FirstName,
                                 contact->ContactSys);
}

// Fills the three combos from one query. They are cleared before it, so a failed load leaves them
// without entries and not with outdated ones. Form_Load calls this, and so does the return from
// the payroll types window.
void frmQVTimeCardsCreate::LoadPayrollTypes()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:LoadPayrollTypes"));
    cboPTRegular->clear();
    cboPTOverTime->clear();
    cboPTDoubleTime->clear();
    RecordsetPtr rs;
    frame.Step([&] {
        rs = Load(QStringLiteral("EXEC qv_GetPayrollTypes ") +
                      QString::number(QVMain::ActiveContact().OrganizationSys),
                  0);
    });
    if (frame.Ended())
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = da.DBOStr(rs->Fields(QStringLiteral("PayrollType")));
        const qint32 key = da.DBOLong(rs->Fields(QStringLiteral("PayrollTypeSys")));
        // The three flags are tested independently, so a type marked both Regular and Overtime
        // appears in both combos, and one with no flag set appears in none.
        if (da.DBOLong(rs->Fields(QStringLiteral("Regular"))) == 1)
            cboPTRegular->addItem(name, key);
        if (da.DBOLong(rs->Fields(QStringLiteral("Overtime"))) == 1)
            cboPTOverTime->addItem(name, key);
        if (da.DBOLong(rs->Fields(QStringLiteral("Doubletime"))) == 1)
            cboPTDoubleTime->addItem(name, key);
    }
    // Every load selects the first entry again, whatever was chosen before; -1 means no selection
    // for a combo that got no entries.
    for (QComboBox* combo : {cboPTRegular, cboPTOverTime, cboPTDoubleTime})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Takes the page being entered, because it runs from the switch handler while the strip still has
// the old page. Index 3 is the export page, where Next closes the window, and page 0 has nothing
// before it.
void frmQVTimeCardsCreate::UpdateWizardButtons(qint16 intPageIndex)
{
    cmdNext->setText(intPageIndex == 3 ? QStringLiteral("&Finish") : QStringLiteral("&Next"));
    cmdBack->setEnabled(intPageIndex != 0);
}

void frmQVTimeCardsCreate::cmdNext_Click()
{
    // Index 3 is the last page, so a click there finishes the wizard.
    if (tabCreateTimeCards->CurrTab() > 2) {
        close();
        return;
    }
    // The button is off during the change because checks and server calls can let events run, and
    // a second click would start another change. The switch handler puts back the state it found,
    // here disabled, so enabling it again is this method's task, also when the change was refused.
    cmdNext->setEnabled(false);
    tabCreateTimeCards->SetCurrTab(tabCreateTimeCards->CurrTab() + 1);
    cmdNext->setEnabled(true);
}

// Goes back one page through the same handler as Next, so entering page 1 or 2 backwards runs that
// page's checks again.
void frmQVTimeCardsCreate::cmdBack_Click()
{
    if (tabCreateTimeCards->CurrTab() <= 0)
        return;
    cmdBack->setEnabled(false);
    tabCreateTimeCards->SetCurrTab(tabCreateTimeCards->CurrTab() - 1);
    // The page is read again because the change may have been refused. From page 1 an accepted
    // change gives 0 and leaves Back disabled; a refused one leaves 1 and enables it.
    cmdBack->setEnabled(tabCreateTimeCards->CurrTab() > 0);
}

void frmQVTimeCardsCreate::cmdCancel_Click()
{
    close();
}

// Two separate waits count: a page change, and a build of the table, which can also run when no
// page is changing.
bool frmQVTimeCardsCreate::Working() const
{
    return m_building || tabCreateTimeCards->Switching();
}

// Runs before a page is entered and decides whether it may be. Only the new page is looked at, not
// the direction. Setting Cancel keeps the old page, and every such return must call restore first,
// or both buttons stay disabled.
void frmQVTimeCardsCreate::tabCreateTimeCards_Switch(int, int intNewTab, bool& Cancel)
{
    // Next and Back wait with the change, however it was started.
    const bool backWasEnabled = cmdBack->isEnabled();
    const bool nextWasEnabled = cmdNext->isEnabled();
    cmdBack->setEnabled(false);
    cmdNext->setEnabled(false);
    const auto restore = [&] {
        cmdBack->setEnabled(backWasEnabled);
        cmdNext->setEnabled(nextWasEnabled);
    };
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsCreate:tabCreateTimeCards_Switch"));
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false.
    // Both ways out of the export case make that call; a new return between them must do so too.
    const auto hourglass = [this](bool on) {
        if (on) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            sprTimeDetails->setCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
            sprTimeDetails->unsetCursor();
        }
    };
    switch (intNewTab) {
    case 1: {
        bool ticked = false;
        // One ticked employee is enough, so the search stops at the first.
        for (int i = 0; i < lstContactNames->count() && !ticked; ++i)
            ticked = lstContactNames->Selected(i);
        if (!ticked) {
            dialogs::MsgBox(QStringLiteral("You must select at least one contact before "
                                           "continuing."),
                            dialogs::vbCritical | dialogs::vbOKOnly,
                            QStringLiteral("No Contact Selected"));
            Cancel = true;
            restore();
            return;
        }
        break;
    }
    case 2:
        // CheckOptions has already shown its message when it answers false, so nothing more is
        // said here.
        if (!CheckOptions()) {
            Cancel = true;
            restore();
            return;
        }
        // The grid is laid out before the figures are written into it, so the order of these two
        // steps must stay.
        frame.Step([&] { SetupTimeDetailGrid(); });
        frame.Step([&] { GeneratePayrollData(); });
        break;
    case 3: {
        // The question comes before the hourglass so that the user answers it with a normal
        // cursor. Any answer but Yes keeps the table page, and nothing is stored.
        if (dialogs::MsgBox(QStringLiteral("Are you sure you wish to process the payroll items "
                                           "and create timecard data?"),
                            dialogs::vbQuestion | dialogs::vbYesNo,
                            QStringLiteral("Create Timecards?")) != dialogs::vbYes) {
            Cancel = true;
            restore();
            return;
        }
        hourglass(true);
        // The export file is written only after every card and detail was stored. On false the
        // wizard stays on the table page, with neither the settings saved nor a file written.
        const bool stored = CreateTimeCardData();
        if (!stored) {
            hourglass(false);
            Cancel = true;
            restore();
            return;
        }
        // The end date saved here is the one Form_Load starts the next period from, so it is saved
        // only once this period's cards are stored.
        SaveTCSettings();
        if (fmeExportOptions->optPayrollSystemOther->isChecked())
            WriteCSVFile();
        else
            WriteQuickbooksFile();
        hourglass(false);
        break;
    }
    default:
        break;
    }
    // This must come before UpdateWizardButtons. On the way from page 0 to page 1 Back was
    // disabled, so restoring it last would switch off the Back button that the new page needs.
    restore();
    if (!frame.Ended())
        UpdateWizardButtons(qint16(intNewTab));
}

// Answers whether the table can be built from the options. The checks run in a fixed order and
// stop at the first failure, so the user sees one message at a time.
bool frmQVTimeCardsCreate::CheckOptions()
{
    // Answers false itself, so a failed check can show its message and leave in one statement.
    const auto fail = [](const QString& title, const QString& text) {
        dialogs::MsgBox(text, dialogs::vbCritical | dialogs::vbOKOnly, title);
        return false;
    };
    if (cboPTRegular->currentText().isEmpty())
        return fail(QStringLiteral("No Payroll Type Selected"),
                    QStringLiteral("You must select a Regular Payroll Type."));
    // The group reports its own failures, so there is no message to add here.
    if (!fmeExportOptions->CheckOptions())
        return false;
    // Overtime and doubletime rows need their payroll types when a rule can make such hours.
    const bool overtimeRule = chkOTDaily->isChecked() || chkOTWeekly->isChecked() ||
                              chkOTSaturday->isChecked() || chkOTSunday->isChecked();
    const bool doubletimeRule = chkDTDaily->isChecked() || chkDTWeekly->isChecked() ||
                                chkDTSaturday->isChecked() || chkDTSunday->isChecked();
    // A doubletime rule needs the overtime type as well. With only chkDTDaily ticked, all three
    // payroll types must be filled in; with only chkOTDaily ticked, the doubletime type may stay
    // empty.
    if ((overtimeRule || doubletimeRule) && cboPTOverTime->currentText().isEmpty())
        return fail(QStringLiteral("No Payroll Type Selected"),
                    QStringLiteral("You must select an Overtime Payroll Type."));
    if (doubletimeRule && cboPTDoubleTime->currentText().isEmpty())
        return fail(QStringLiteral("No Payroll Type Selected"),
                    QStringLiteral("You must select a Doubletime Payroll Type."));
    return true;
}

void frmQVTimeCardsCreate::cmdOneWeek_Click()
{
    // Six days after the start, because both ends count: a start on the 1st gives an end on the
    // 7th. The start date is left alone.
    datEnd->SetValue(datStart->Value().addDays(6));
}

void frmQVTimeCardsCreate::cmdTwoWeeks_Click()
{
    datEnd->SetValue(datStart->Value().addDays(13));
}

// exec() returns only when the payroll types window is closed. The combos are then reloaded
// however it was closed, so that changes made there appear here.
void frmQVTimeCardsCreate::cmdManagePayrollTypes_Click()
{
    frmQVTimeCardPayrollTypes::Form().exec();
    LoadPayrollTypes();
}

// Called by the export options group through the callback given in BuildOptionsPage. It needs
// fmeExportOptions to be set, as it dereferences it without a test.
void frmQVTimeCardsCreate::EnableDelimiterOptions(bool blnEnabled)
{
    const ExportOptionsGroup& g = *fmeExportOptions;
    for (QRadioButton* option : {g.optDelimiterComma, g.optDelimiterTab, g.optDelimiterOther})
        option->setEnabled(blnEnabled);
}
