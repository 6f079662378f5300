/*
 * Runs a five-page wizard that picks contacts, lists their time cards, shows the chosen cards in
 * detail, takes the export options and writes the export. The constructor builds all pages and
 * then calls Form_Load, which fills the lists and decides between full use and single-user mode,
 * where just the two middle pages, cards and details, are open. Next, Back and View don't prepare
 * a page themselves: they ask the tab control to move, and its BeforeSwitch signal leads to
 * tabReviewTimeCards_Switch, which runs the entry method of the new page and can refuse the move.
 * Database calls build their text in the shared g_strSQL and run inside an ErrorFrame step, where
 * a null answer is raised as an error.
 */
#include "frmQVTimeCardsReview.h"

#include "Dialogs.h"
#include "EmployeeListPanel.h"
#include "ErrorFrame.h"
#include "ExportOptionsGroup.h"
#include "ExportResultsPage.h"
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
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "frmQVStatusHistoryReview.h"
#include "frmQVTimeCardPayrollTypes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Positions are given in twips, 1440 to the inch, and are turned into pixels here, so callers
// never mix the two units.
void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QLabel* Title(const QString& text, QWidget* page)
{
    auto* title = new QLabel(text, page);
    QFont font = title->font();
    font.setBold(true);
    // Scales the default font instead of fixing a size: 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    Place(title, 240, 120, 10000, 360);
    return title;
}

QString ContactText(const QVContact& contact)
{
    return contact.LastName + QStringLiteral(", ") + contact.FirstName;
}

const QString kNext = QStringLiteral("&Next >>");
const QString kFinish = QStringLiteral("&Finish");

} // namespace

// The order matters: the pages come first, then the buttons, then the connections, and Form_Load
// last, because it switches pages and the switch handler uses both the buttons and the pages'
// widgets.
frmQVTimeCardsReview::frmQVTimeCardsReview()
{
    setObjectName(QStringLiteral("frmQVTimeCardsReview"));
    setWindowTitle(QStringLiteral("Review Time Cards"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(11280), TwipsToPixels(8280));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    tabReviewTimeCards = new QVIndexTab(this);
    tabReviewTimeCards->SetWizard(true);
    tabReviewTimeCards->SetCaption(
        QStringLiteral("1.  Contact Selection|2.  Review Time Cards|3.  Review Time Card Details|"
                       "4.  Payroll Export Options|5.  Export File"));
    Place(tabReviewTimeCards, 120, 120, 11040, 7380);
    BuildContactPage(tabReviewTimeCards->Page(0));
    BuildCardPage(tabReviewTimeCards->Page(1));
    BuildDetailPage(tabReviewTimeCards->Page(2));
    BuildOptionsPage(tabReviewTimeCards->Page(3));
    // Takes the options group, so BuildOptionsPage must have run before this.
    vseExportFile = new ExportResultsPage(fmeExportOptions);
    auto* results = new QVBoxLayout(tabReviewTimeCards->Page(4));
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(vseExportFile);

    cmdBack = new QPushButton(QStringLiteral("<< &Back"), this);
    Place(cmdBack, 7080, 7650, 1250, 420);
    cmdNext = new QPushButton(kNext, this);
    cmdNext->setDefault(true);
    Place(cmdNext, 8430, 7650, 1250, 420);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Place(cmdCancel, 9880, 7650, 1250, 420);
    new QVCancelRole(this, cmdCancel);
    cmdBack->setEnabled(false);

    // The old page number is dropped. The cancel flag is passed on by reference, which is how the
    // handler's refusal gets back to the tab control.
    connect(tabReviewTimeCards, &QVIndexTab::BeforeSwitch, this,
            [this](int, int newTab, bool& cancel) { tabReviewTimeCards_Switch(newTab, cancel); });
    connect(cmdNext, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdBack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdCancel_Click);

    Form_Load();
}

frmQVTimeCardsReview::~frmQVTimeCardsReview() = default;

// The panel works on the check list made here, so the list has to exist before it.
void frmQVTimeCardsReview::BuildContactPage(QWidget* page)
{
    Title(QStringLiteral("Contact Selection"), page);
    lstContactNames = new QVCheckList(page);
    Place(lstContactNames, 240, 840, 5500, 6000);
    employeeLists = new EmployeeListPanel(page, lstContactNames,
                                          EmployeeListPanel::ReportNames::ReviewWizard());
    employeeLists->HandButtonsTo(this);
}

// This method and the four click handlers after it only pass the call on; the work on the saved
// lists is done in the panel.
void frmQVTimeCardsReview::LoadEmployeeLists()
{
    employeeLists->LoadEmployeeLists();
}

void frmQVTimeCardsReview::cmdNewList_Click()
{
    employeeLists->cmdNewList_Click();
}

void frmQVTimeCardsReview::cmdRenameList_Click()
{
    employeeLists->cmdRenameList_Click();
}

void frmQVTimeCardsReview::cmdSaveList_Click()
{
    employeeLists->cmdSaveList_Click();
}

void frmQVTimeCardsReview::cmdDeleteList_Click()
{
    employeeLists->cmdDeleteList_Click();
}

void frmQVTimeCardsReview::BuildCardPage(QWidget* page)
{
    Title(QStringLiteral("Time Cards"), page);
    Place(new QLabel(QStringLiteral("To select all time cards, click the \"S\" column header."),
                     page),
          240, 540, 10000, 240);
    Place(new QLabel(QStringLiteral("Date Range:"), page), 240, 900, 1200, 240);
    datStart = new QVDatePicker(page);
    Place(datStart, 1470, 840, 1650, 330);
    auto* to = new QLabel(QStringLiteral("to"), page);
    to->setAlignment(Qt::AlignCenter);
    Place(to, 3120, 900, 315, 240);
    datEnd = new QVDatePicker(page);
    Place(datEnd, 3435, 840, 1650, 330);
    cmdOneWeek = new QPushButton(QStringLiteral("&One Week"), page);
    Place(cmdOneWeek, 5220, 848, 1050, 315);
    cmdTwoWeeks = new QPushButton(QStringLiteral("&Two Weeks"), page);
    Place(cmdTwoWeeks, 6345, 848, 1050, 315);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), page);
    Place(cmdRefresh, 7470, 848, 1050, 315);
    sprTimeCards = new SpreadGrid(page);
    sprTimeCards->setObjectName(QStringLiteral("sprTimeCards"));
    Place(sprTimeCards, 240, 1320, 10500, 5000);
    cmdTCPrint = new QPushButton(QStringLiteral("&Print"), page);
    Place(cmdTCPrint, 6960, 6450, 1200, 400);
    cmdTCView = new QPushButton(QStringLiteral("&View"), page);
    Place(cmdTCView, 8250, 6450, 1200, 400);
    cmdTCDelete = new QPushButton(QStringLiteral("&Delete"), page);
    Place(cmdTCDelete, 9540, 6450, 1200, 400);

    connect(cmdOneWeek, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdOneWeek_Click);
    connect(cmdTwoWeeks, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdTwoWeeks_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdRefresh_Click);
    connect(cmdTCPrint, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdTCPrint_Click);
    connect(cmdTCView, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdTCView_Click);
    connect(cmdTCDelete, &QPushButton::clicked, this, &frmQVTimeCardsReview::cmdTCDelete_Click);
    // The header of the select column works as a "select all" button; clicks on other headers are
    // ignored by the handler.
    connect(sprTimeCards, &SpreadGrid::ColumnHeaderClicked, this,
            &frmQVTimeCardsReview::sprTimeCards_HeaderClick);
}

void frmQVTimeCardsReview::BuildDetailPage(QWidget* page)
{
    Title(QStringLiteral("Time Card Details"), page);
    Place(new QLabel(QStringLiteral("Double click on a time cell to show a detailed time log on "
                                    "the selected day."),
                     page),
          240, 540, 8000, 240);
    cmdPrintTimeCard = new QPushButton(QStringLiteral("&Print"), page);
    Place(cmdPrintTimeCard, 9540, 480, 1200, 400);
    sprTimeCardDetails = new SpreadGrid(page);
    sprTimeCardDetails->setObjectName(QStringLiteral("sprTimeCardDetails"));
    Place(sprTimeCardDetails, 240, 960, 10500, 5500);
    lblLunchCalculation = new QLabel(
        QStringLiteral("* Lunch times are not calculated    as part of the the total column."),
        page);
    Place(lblLunchCalculation, 240, 6540, 10500, 240);

    connect(cmdPrintTimeCard, &QPushButton::clicked, this,
            &frmQVTimeCardsReview::cmdPrintTimeCard_Click);
    // Qt gives row and column counted from 0, while the handler takes column and row counted from
    // 1. A double click on Qt's row 1, column 3 arrives as Col 4, Row 2.
    connect(sprTimeCardDetails, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { sprTimeCardDetails_DblClick(column + 1, row + 1); });
    // Without this the grid's key presses would not reach eventFilter.
    sprTimeCardDetails->installEventFilter(this);
}

bool frmQVTimeCardsReview::eventFilter(QObject* watched, QEvent* event)
{
    // Space on a day opens its history as the double click does; Enter stays the wizard's Next.
    if (watched == sprTimeCardDetails && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = sprTimeCardDetails->currentIndex();
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            current.isValid()) {
            // The key is consumed by returning true, so the grid doesn't also act on the Space
            // itself. As above, the position is moved from Qt's count to the grid's.
            sprTimeCardDetails_DblClick(current.column() + 1, current.row() + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmQVTimeCardsReview::BuildOptionsPage(QWidget* page)
{
    Title(QStringLiteral("Payroll Export Options"), page);
    fmeExportOptions =
        new ExportOptionsGroup([this](bool on) { EnableDelimiterOptions(on); }, page);
    // Comes after the assignment, since the callback reads fmeExportOptions and must not run
    // before it is set.
    fmeExportOptions->ShowDesignState();
    Place(fmeExportOptions, 240, 600, 10500, 2000);
    // Builds one framed payroll type box. The three frames differ only in caption and left edge:
    // each is 3300 wide and starts 3450 after the one before, which leaves gaps of 150.
    const auto chooser = [page](const QString& frameCaption, int left) {
        auto* frame = new QGroupBox(frameCaption, page);
        Place(frame, left, 4800, 3300, 1000);
        Place(new QLabel(QStringLiteral("Payroll Type:"), frame), 120, 300, 1200, 240);
        auto* combo = new QComboBox(frame);
        combo->setEditable(true);
        // The box is editable so that typing can search it, but typed text must not become a new
        // entry, as it would have no payroll type key.
        combo->setInsertPolicy(QComboBox::NoInsert);
        Place(combo, 120, 560, 3000, 315);
        QVKeyPressFilter::Install(combo, [combo](qint16& KeyAscii) {
            // AutoFind's result is written back through the reference, so it decides what becomes
            // of the typed key.
            KeyAscii = QVMain::Functions().AutoFind(combo, KeyAscii, true);
        });
        return combo;
    };
    cboPTRegular = chooser(QStringLiteral("Regular Pay"), 240);
    cboPTOverTime = chooser(QStringLiteral("Overtime"), 3690);
    cboPTDoubleTime = chooser(QStringLiteral("Doubletime"), 7140);
    cmdManagePayrollTypes = new QPushButton(QStringLiteral("Manage Payroll Types"), page);
    Place(cmdManagePayrollTypes, 8280, 5940, 2160, 400);
    connect(cmdManagePayrollTypes, &QPushButton::clicked, this,
            &frmQVTimeCardsReview::cmdManagePayrollTypes_Click);
}

// The user's mode has to be settled first, because the contact list, the open pages and the first
// page shown all depend on it.
void frmQVTimeCardsReview::Form_Load()
{
    const QVUser& user = QVMain::ActiveUser();
    // Either of the two rights is enough for the full wizard; a user with neither is held to their
    // own time cards.
    blnSingleUserMode = !(user.CheckSecurity(10000019) || user.CheckSecurity(10000000));
    LoadContacts();
    ApplySingleUserMode();
    // Makes the first click on the select column's header tick all cards.
    m_selectAllValue = 1;
    lblLunchCalculation->setVisible(QVMain::Settings().ShowLunchTimes == 1);
    // The saved lists and the payroll types belong to the first and the fourth page, which are
    // closed in single-user mode.
    if (!blnSingleUserMode) {
        LoadEmployeeLists();
        LoadPayrollTypes();
    }
    const QDate today = QDate::currentDate();
    datStart->setDate(today);
    // Both ends count, so adding 13 days gives a range of 14: the 1st to the 14th.
    datEnd->setDate(today.addDays(13));
    LoadReviewSettings();
    tabReviewTimeCards->SetCurrTab(0);
    // Going to the card list runs EnterCardList, which is satisfied because LoadContacts has
    // already ticked the user's own contact.
    if (blnSingleUserMode)
        tabReviewTimeCards->SetCurrTab(1);
    UpdateWizardButtons(tabReviewTimeCards->CurrTab());
    // The window's first keys are the first page's, not the page strip's (it leads the order).
    if (blnSingleUserMode)
        sprTimeCards->setFocus();
    else
        lstContactNames->setFocus();
}

// Full mode opens all pages. Single-user mode opens just indexes 1 and 2, the cards and their
// details, and also blocks deleting.
void frmQVTimeCardsReview::ApplySingleUserMode()
{
    for (int index = 0; index < tabReviewTimeCards->TabCount(); ++index)
        tabReviewTimeCards->SetTabEnabled(index, !blnSingleUserMode || index == 1 || index == 2);
    cmdTCDelete->setEnabled(!blnSingleUserMode);
    if (!blnSingleUserMode)
        tabReviewTimeCards->SetCurrTab(0);
}

// Page 4 is tested first, so the tab after the last one is never asked about. In single-user mode
// page 1 has Next but no Back, and page 2 has Back but no Next, because the pages beyond are
// disabled.
void frmQVTimeCardsReview::UpdateWizardButtons(int intPage)
{
    cmdNext->setText(intPage == 4 ? kFinish : kNext);
    cmdNext->setEnabled(intPage == 4 || tabReviewTimeCards->TabEnabled(intPage + 1));
    cmdBack->setEnabled(intPage != 0 && tabReviewTimeCards->TabEnabled(intPage - 1));
}

// Called before each page change with the page to be entered. The entry methods answer false to
// refuse, and that answer is handed back in Cancel. On success they set the wizard buttons
// themselves.
void frmQVTimeCardsReview::tabReviewTimeCards_Switch(int intNewTab, bool& Cancel)
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:tabReviewTimeCards_Switch"));
    // Next and Back wait while the move runs; a refused move gives them back as they were.
    const bool nextWas = cmdNext->isEnabled();
    const bool backWas = cmdBack->isEnabled();
    cmdNext->setEnabled(false);
    cmdBack->setEnabled(false);
    bool refused = false;
    frame.Step([&] {
        switch (intNewTab) {
        case 1:
            refused = !EnterCardList();
            break;
        case 2:
            refused = !EnterDetails();
            break;
        case 4:
            refused = !EnterExport();
            break;
        // The first and the fourth page need no preparation, so only the buttons change.
        default:
            UpdateWizardButtons(intNewTab);
            break;
        }
    });
    if (refused) {
        // When the details were refused for want of a selected card, Next is enabled in any case,
        // so the user can tick a card and try again.
        cmdNext->setEnabled(nextWas || intNewTab == 2);
        cmdBack->setEnabled(backWas);
    } else if (frame.Ended()) {
        // An error is not a refusal: the move goes ahead, and the buttons are set here because the
        // entry method broke off before doing so.
        UpdateWizardButtons(intNewTab);
    }
    Cancel = refused;
}

// Lets the user in only when at least one contact is ticked, and loads the time cards afresh on
// each entry, so a changed contact selection or date range takes effect.
bool frmQVTimeCardsReview::EnterCardList()
{
    bool ticked = false;
    for (int row = 0; row < lstContactNames->count() && !ticked; ++row)
        ticked = lstContactNames->Selected(row);
    if (!ticked) {
        dialogs::MsgBox(QStringLiteral("You must select at least one contact before continuing."),
                        dialogs::vbCritical, QStringLiteral("No Contact Selected"));
        return false;
    }
    // The grid is laid out before the cards are loaded into it.
    SetupTimeCardGrid();
    LoadTimeCards();
    UpdateWizardButtons(1);
    return true;
}

// Requires a selected time card, then lays out the grid, builds its rows and loads the details, in
// that order. The settings are saved only after the details have loaded.
bool frmQVTimeCardsReview::EnterDetails()
{
    if (!HasSelectedTimeCards()) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a timecard before continuing."),
                        dialogs::vbInformation, QStringLiteral("Select Timecard"));
        // Cleared on refusal as well as on success, so that a request doesn't carry over to a
        // later visit.
        m_printRequest = false;
        return false;
    }
    SetupTimeCardDetailGrid();
    BuildTimeCardDetailRows();
    LoadTimeCardDetails();
    m_printRequest = false;
    SaveReviewSettings();
    UpdateWizardButtons(2);
    return true;
}

// On the last page the button reads Finish and closes the window. On the others it only asks for
// the move; if the switch handler refuses, the current page stays.
void frmQVTimeCardsReview::cmdNext_Click()
{
    const int current = tabReviewTimeCards->CurrTab();
    if (current == 4) {
        close();
        return;
    }
    tabReviewTimeCards->SetCurrTab(current + 1);
}

void frmQVTimeCardsReview::cmdBack_Click()
{
    const int current = tabReviewTimeCards->CurrTab();
    if (current == 0)
        return;
    cmdBack->setEnabled(false);
    tabReviewTimeCards->SetCurrTab(current - 1);
    // Back stays usable only if some open page lies before the current one. The current page is
    // read again, since the move may have been refused. In single-user mode, going from page 2 to
    // page 1 finds only the closed page 0 and disables the button.
    bool enabledBefore = false;
    for (int index = 0; index < tabReviewTimeCards->CurrTab() && !enabledBefore; ++index)
        enabledBefore = tabReviewTimeCards->TabEnabled(index);
    cmdBack->setEnabled(enabledBefore);
}

void frmQVTimeCardsReview::cmdCancel_Click()
{
    close();
}

// Viewing is the same step as Next from the card list, with the same checks. The button is off
// meanwhile, so a second click can't start another move.
void frmQVTimeCardsReview::cmdTCView_Click()
{
    cmdTCView->setEnabled(false);
    cmdNext_Click();
    cmdTCView->setEnabled(true);
}

void frmQVTimeCardsReview::cmdRefresh_Click()
{
    cmdRefresh->setEnabled(false);
    LoadTimeCards();
    cmdRefresh->setEnabled(true);
}

void frmQVTimeCardsReview::cmdOneWeek_Click()
{
    // Both ends count, so a week is the start plus 6 days: the 3rd to the 9th.
    datEnd->setDate(datStart->date().addDays(6));
}

void frmQVTimeCardsReview::cmdTwoWeeks_Click()
{
    datEnd->setDate(datStart->date().addDays(13));
}

void frmQVTimeCardsReview::sprTimeCards_HeaderClick(int Col)
{
    if (Col == colSelect)
        ToggleAllTimeCards();
}

// Writes the remembered value to every row and flips it for the next click. The ticks already in
// the rows are not looked at: the first click after loading the window sets 1 everywhere, the next
// one 0, whatever was ticked by hand in between.
void frmQVTimeCardsReview::ToggleAllTimeCards()
{
    for (int row = 1; row <= sprTimeCards->MaxRows(); ++row)
        sprTimeCards->SetValue(row, colSelect, m_selectAllValue);
    m_selectAllValue = m_selectAllValue == 1 ? 0 : 1;
}

// In this grid each day has its own row, so the date is read from the clicked row and the column
// doesn't matter. Rows without a valid date are ignored.
void frmQVTimeCardsReview::sprTimeCardDetails_DblClick(int Col, int Row)
{
    Q_UNUSED(Col);
    if (Row <= 1)
        return;
    const QDate day = QDate::fromString(sprTimeCardDetails->Text(Row, colDetailDate), Qt::ISODate);
    if (!day.isValid())
        return;
    frmQVStatusHistoryReview::LoadStatusHistoryReview(
        sprTimeCardDetails->Text(Row, colDetailName),
        sprTimeCardDetails->Text(Row, colDetailContact).toInt(), day, false, 0);
}

void frmQVTimeCardsReview::ClearContacts()
{
    m_contacts = QVCollection<QVContact>();
}

// Single-user mode asks no query: the active contact is the only entry and is ticked at once,
// which the card list needs in order to open. Otherwise the organization's contacts are read into
// m_contacts and shown from there.
void frmQVTimeCardsReview::LoadContacts()
{
    ClearContacts();
    if (blnSingleUserMode) {
        const QVContact& own = QVMain::ActiveContact();
        lstContactNames->clear();
        const int index = lstContactNames->AddItem(ContactText(own), own.ContactSys);
        lstContactNames->SetSelected(index, true);
        lstContactNames->SetListIndex(index);
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:LoadContacts"));
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXECUTE qv_GetContactList ") +
                   QString::number(QVMain::ActiveOrganization().OrganizationSys);
        qint32 lngEstimatedQueryTime = 20;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        // Raised here because the loop below would otherwise read through a null pointer.
        if (!rs)
            throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        for (; !rs->Eof(); rs->MoveNext()) {
            auto contact = std::make_shared<QVContact>();
            contact->FillObjectWithRecordSet(rs);
            m_contacts.Add(contact, contact->Key());
        }
    });
    // Runs even after a failed step, so the list always matches what m_contacts holds, be it
    // nothing or part of the contacts.
    BuildContactList();
}

void frmQVTimeCardsReview::BuildContactList()
{
    lstContactNames->clear();
    // The collection counts from 1, unlike the check list it fills.
    for (int index = 1; index <= m_contacts.Count(); ++index) {
        const QVContact& contact = *m_contacts.Item(index);
        lstContactNames->AddItem(ContactText(contact), contact.ContactSys);
    }
}

// Empties the three boxes before asking, so a failed request leaves them empty rather than showing
// old types. The key goes in as item data beside the name.
void frmQVTimeCardsReview::LoadPayrollTypes()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:LoadPayrollTypes"));
    for (QComboBox* combo : {cboPTRegular, cboPTOverTime, cboPTDoubleTime})
        combo->clear();
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_GetPayrollTypes ") +
                       QString::number(QVMain::ActiveContact().OrganizationSys);
            qint32 lngEstimatedQueryTime = 0;
            rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
            if (!rs)
                throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        }))
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = da.DBOStr(rs->Fields(QStringLiteral("PayrollType")));
        const qint32 key = da.DBOLong(rs->Fields(QStringLiteral("PayrollTypeSys")));
        // The three flags are tested separately, so a type marked both Regular and Overtime
        // appears in both boxes, and one without a flag in none.
        if (da.DBOLong(rs->Fields(QStringLiteral("Regular"))) == 1)
            cboPTRegular->addItem(name, key);
        if (da.DBOLong(rs->Fields(QStringLiteral("Overtime"))) == 1)
            cboPTOverTime->addItem(name, key);
        if (da.DBOLong(rs->Fields(QStringLiteral("Doubletime"))) == 1)
            cboPTDoubleTime->addItem(name, key);
    }
}

// Loads the records of the contacts in strSelectedContactSys, keyed by contact number as text. The
// old collection is dropped first, so an empty list or a failed request can't leave contacts of an
// earlier selection behind.
void frmQVTimeCardsReview::PopulateContactCollection()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardsReview:PopulateContactCollection"));
    colSelectedContacts = QVCollection<QVContact>();
    if (strSelectedContactSys.isEmpty())
        return;
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXEC qv_GetContactInfoFromList ") +
                   QVMain::DataAccess().DBIn(strSelectedContactSys, false, false);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rs =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (!rs)
            throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        for (; !rs->Eof(); rs->MoveNext()) {
            auto contact = std::make_shared<QVContact>();
            contact->FillObjectWithRecordSet(rs);
            const QString key = QString::number(contact->ContactSys);
            // If a contact comes back twice, the first record is kept.
            if (!colSelectedContacts.Contains(key))
                colSelectedContacts.Add(contact, key);
        }
    });
}

void frmQVTimeCardsReview::cmdManagePayrollTypes_Click()
{
    // exec returns only when the dialog is closed, so the reload after it picks up the types as
    // they were left there.
    frmQVTimeCardPayrollTypes::Form().exec();
    LoadPayrollTypes();
}

// Serves as the callback given to the options group; the three delimiter choices are switched on
// and off together.
void frmQVTimeCardsReview::EnableDelimiterOptions(bool blnEnabled)
{
    const ExportOptionsGroup& g = *fmeExportOptions;
    for (QRadioButton* option : {g.optDelimiterComma, g.optDelimiterTab, g.optDelimiterOther})
        option->setEnabled(blnEnabled);
}
