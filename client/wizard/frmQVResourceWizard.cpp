// The wizard window: its controls, pages and the wiring of their handlers.

#include "frmQVResourceWizard.h"

#include "QVCalendarRequests.h"
#include "QVCancelRole.h"
#include "QVCheckBox.h"
#include "QVContactSelectionTree.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVResourceTree.h"
#include "QVSettings.h"
#include "QVTimePicker.h"
#include "SelectAllOnFocus.h"
#include "Twips.h"
#include "ctDays.h"
#include "ctDropMenu.h"
#include "ctList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kAutoAcceptTip =
    QStringLiteral("If checked, Quorvane will automatically accept the Future Status linked to "
                   "this event for all selected users.");

// Without keyboard tracking, dateChanged waits until typing is finished by Enter or loss of focus.
// With it, the start and end handling would run on half-typed dates and could move the other
// pickers.
QDateEdit* DatePicker(QWidget* parent)
{
    auto* picker = new QVDatePicker(parent);
    picker->setKeyboardTracking(false);
    return picker;
}

// Keyboard tracking is off here too, since timeChanged drives the end of the event and, on the
// advanced page, the resource availability.
QTimeEdit* TimePicker(QWidget* parent)
{
    auto* picker = new QVTimePicker(parent);
    picker->setKeyboardTracking(false);
    return picker;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Four pickers under their labels, start above end.
void PlacePickers(QGridLayout* grid, int row, QDateEdit* sd, QTimeEdit* st, QDateEdit* ed,
                  QTimeEdit* et, QWidget* parent)
{
    // Fills row and row + 1 across columns 0 to 3. The advanced page passes 2, so rows 2 and 3 are
    // taken and its All Day box goes into row 4.
    grid->addWidget(new QLabel(QStringLiteral("Start Date:"), parent), row, 0);
    grid->addWidget(sd, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start Time:"), parent), row, 2);
    grid->addWidget(st, row, 3);
    grid->addWidget(new QLabel(QStringLiteral("End Date:"), parent), row + 1, 0);
    grid->addWidget(ed, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Time:"), parent), row + 1, 2);
    grid->addWidget(et, row + 1, 3);
}

} // namespace

// Builds the window in an order that matters: pages and buttons first, then the handlers that need
// those controls, then the registrations, and Form_Load last. Values set while building, such as
// the checked radio buttons, reach no handler because nothing is connected yet, while changes made
// by Form_Load can.
frmQVResourceWizard::frmQVResourceWizard()
{
    setObjectName(QStringLiteral("frmQVResourceWizard"));
    setWindowTitle(QStringLiteral("Resource Scheduling Wizard"));
    // The flags are listed one by one so that the maximize button is left out, in keeping with the
    // fixed size below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Twips are 1/1440 inch; at 15 twips to the pixel this is 794 by 535 pixels.
    setFixedSize(TwipsToPixels(11910), TwipsToPixels(8025));

    rozTab = new QVIndexTab(this);
    rozTab->setObjectName(QStringLiteral("rozTab"));
    rozTab->SetWizard(true);
    // The captions are separated by "|" and stand in the order of pages 0 to 3, which the loop
    // below fills.
    rozTab->SetCaption(QStringLiteral(" Create Event | Select Time and Resources | Select "
                                      "Contacts | Advanced / Confirmation "));
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QWidget(rozTab->Page(i));
        frame->setObjectName(QStringLiteral("vseTabFrame%1").arg(i));
        auto* holder = new QVBoxLayout(rozTab->Page(i));
        holder->setContentsMargins(6, 6, 6, 6);
        holder->addWidget(frame);
        // Must be set before the pages are built, because BuildFutureStatusFrame takes its parent
        // from this array and not from an argument.
        vseTabFrame[i] = frame;
    }
    BuildPageWelcome(vseTabFrame[0]);
    BuildPageTimeAndResources(vseTabFrame[1]);
    BuildPageContacts(vseTabFrame[2]);
    BuildPageAdvanced(vseTabFrame[3]);

    cmdSkipWizard = new QPushButton(QStringLiteral("Skip &Wizard"), this);
    cmdBack = new QPushButton(QStringLiteral("<< &Back"), this);
    // No page comes before the first one, so Back starts out disabled.
    cmdBack->setEnabled(false);
    cmdNext = new QPushButton(QStringLiteral("&Next >>"), this);
    // Enter presses Next unless another button has taken over the default role.
    cmdNext->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    new QVCancelRole(this, cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSkipWizard);
    buttons->addStretch(1);
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    // The tab takes all the height that the button row leaves.
    layout->addWidget(rozTab, 1);
    layout->addLayout(buttons);

    // Each start gives a single timeout about 10 ms later, when control is back in the event loop,
    // so tmrSetFocus_Timer runs after the handler that started the timer has returned.
    tmrSetFocus = new QTimer(this);
    tmrSetFocus->setSingleShot(true);
    tmrSetFocus->setInterval(10);
    ctDropMenu_ = new ctDropMenu(this);

    ConnectHandlers();
    // Both registrations hold a plain pointer to this window, which the destructor has to
    // withdraw. They are in place before Form_Load runs, so requests raised while loading can
    // already reach the window.
    QVWizardRequests::Install(this);
    QVWizardResourceRequests::Install(this);
    Form_Load();
}

// Withdraws the two registrations made in the constructor; otherwise a later request would be sent
// to a destroyed window. The child controls need no code here, as Qt deletes them with their
// parent.
frmQVResourceWizard::~frmQVResourceWizard()
{
    QVWizardRequests::Install(nullptr);
    QVWizardResourceRequests::Install(nullptr);
}

// Builds the first page from top to bottom. The name and description have the same limits, 100 and
// 255 characters, as their counterparts on the advanced page, so a text that fits one box also
// fits the other. A limit changed here has to be changed there as well.
void frmQVResourceWizard::BuildPageWelcome(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Enter the Event Name below:"), page));
    txtEventNameWizard = new QLineEdit(page);
    txtEventNameWizard->setMaxLength(100);
    layout->addWidget(txtEventNameWizard);
    layout->addWidget(
        new QLabel(QStringLiteral("Enter the Event Description below (optional):"), page));
    txtEventDescriptionWizard = new QVMultiLineTextBox(page);
    txtEventDescriptionWizard->SetMaxLength(255);
    // A scroll bar that is always present keeps the text width constant, so lines do not rewrap
    // when the text outgrows the box.
    txtEventDescriptionWizard->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(txtEventDescriptionWizard, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Select which you would like to configure first:"), page));
    auto* grid = new QGridLayout;
    optScheduleDateTime = new QRadioButton(QStringLiteral("Schedule &Date / Time"), page);
    // The two radio buttons exclude each other because they share the page as parent. One is
    // checked from the start, so there is always a choice.
    optScheduleDateTime->setChecked(true);
    optSelectResource = new QRadioButton(QStringLiteral("Select &Resource(s)"), page);
    // Both descriptions are kept as members because ConnectHandlers puts an event filter on them.
    lblChooseDateTimeDescription = WrappedLabel(
        QStringLiteral("Choose \"Schedule Date/Time\" if the date and time for the event is the "
                       "most important thing to you.  The resource(s) used is flexible, but the "
                       "event must be during this specific time."),
        page);
    lblChooseResouceDescription = WrappedLabel(
        QStringLiteral("Choose \"Select Resource(s)\" if the resource(s) used for this event are "
                       "the most important thing to you.  The time is flexible, but you must "
                       "have a specific resource."),
        page);
    grid->addWidget(optScheduleDateTime, 0, 0, Qt::AlignTop);
    grid->addWidget(lblChooseDateTimeDescription, 0, 1);
    grid->addWidget(optSelectResource, 1, 0, Qt::AlignTop);
    grid->addWidget(lblChooseResouceDescription, 1, 1);
    // The description column gets the spare width, which decides where the wrapped texts break.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    chkSkipWizard = new QVCheckBox(
        QStringLiteral(
            "Skip to the Advanced tab the next time I open the Resource Scheduling Wizard"),
        page);
    layout->addWidget(chkSkipWizard);
}

// Builds both halves of the second page, the time group above the resource group. They have equal
// stretch, so they share the height while both are visible and one gets all of it when the other
// is hidden.
void frmQVResourceWizard::BuildPageTimeAndResources(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    fmeScheduleTime = new QGroupBox(page);
    auto* time = new QGridLayout(fmeScheduleTime);
    time->addWidget(
        new QLabel(QStringLiteral("Select the Start Date and Time for the Event below:"),
                   fmeScheduleTime),
        0, 0, 1, 4);
    // Qt's default Tab order follows the order of creation, so the pickers are made in the order
    // they should be visited: start date, start time, end date, end time.
    startDateWizard = DatePicker(fmeScheduleTime);
    startTimeWizard = TimePicker(fmeScheduleTime);
    endDateWizard = DatePicker(fmeScheduleTime);
    endTimeWizard = TimePicker(fmeScheduleTime);
    time->addWidget(new QLabel(QStringLiteral("Start Date:"), fmeScheduleTime), 1, 0);
    time->addWidget(startDateWizard, 1, 1);
    time->addWidget(new QLabel(QStringLiteral("Start Time:"), fmeScheduleTime), 1, 2);
    time->addWidget(startTimeWizard, 1, 3);
    time->addWidget(WrappedLabel(QStringLiteral("Select the End Date and Time for the Event or "
                                                "use the One-Click buttons below:"),
                                 fmeScheduleTime),
                    2, 0, 1, 4);
    time->addWidget(new QLabel(QStringLiteral("End Date:"), fmeScheduleTime), 3, 0);
    time->addWidget(endDateWizard, 3, 1);
    time->addWidget(new QLabel(QStringLiteral("End Time:"), fmeScheduleTime), 3, 2);
    time->addWidget(endTimeWizard, 3, 3);
    chkAllDayWizard = new QVCheckBox(QStringLiteral("All Day"), fmeScheduleTime);
    time->addWidget(chkAllDayWizard, 4, 1);
    cmdOneHour = new QPushButton(QStringLiteral("One Hour"), fmeScheduleTime);
    cmdTwoHours = new QPushButton(QStringLiteral("Two Hours"), fmeScheduleTime);
    cmdThreeHours = new QPushButton(QStringLiteral("Three Hours"), fmeScheduleTime);
    cmdFourHours = new QPushButton(QStringLiteral("Four Hours"), fmeScheduleTime);
    auto* hours = new QHBoxLayout;
    for (QPushButton* button : {cmdOneHour, cmdTwoHours, cmdThreeHours, cmdFourHours})
        hours->addWidget(button);
    time->addLayout(hours, 5, 0, 1, 4);
    // The empty row 6 soaks up spare height, which keeps the pickers and One-Click buttons
    // together at the top.
    time->setRowStretch(6, 1);
    layout->addWidget(fmeScheduleTime, 1);

    fmeSelectResources = new QGroupBox(page);
    auto* resources = new QVBoxLayout(fmeSelectResources);
    resources->addWidget(
        new QLabel(QStringLiteral("Select the Resource(s) you would like to reserve below:"),
                   fmeSelectResources));
    ucResourceTreeWizard = new QVResourceTree(fmeSelectResources);
    resources->addWidget(ucResourceTreeWizard, 1);
    auto* legend = new QHBoxLayout;
    // The legend takes its pictures from QVResourceTree, so a picture changed there changes here
    // too.
    auto* typeMark = new QLabel(fmeSelectResources);
    typeMark->setPixmap(QVResourceTree::TypePicture().pixmap(16, 16));
    auto* resourceMark = new QLabel(fmeSelectResources);
    resourceMark->setPixmap(QVResourceTree::ResourcePicture().pixmap(16, 16));
    legend->addWidget(typeMark);
    legend->addWidget(new QLabel(QStringLiteral("Resource Type"), fmeSelectResources));
    legend->addWidget(resourceMark);
    legend->addWidget(new QLabel(QStringLiteral("Resource"), fmeSelectResources));
    legend->addStretch(1);
    cmdManageResources = new QPushButton(QStringLiteral("&Manage Resources"), fmeSelectResources);
    // Starts hidden, though its click handler is connected like the others.
    cmdManageResources->hide();
    legend->addWidget(cmdManageResources);
    resources->addLayout(legend);
    layout->addWidget(fmeSelectResources, 1);

    auto* steps = new QHBoxLayout;
    steps->addStretch(1);
    // Both captions claim Alt+S. Qt treats a shortcut shared by two visible buttons as ambiguous
    // and presses neither directly, so the two start hidden and are best shown one at a time.
    cmdSelectTime = new QPushButton(QStringLiteral("&Select Time"), page);
    cmdSelectResources = new QPushButton(QStringLiteral("&Select Resources"), page);
    cmdSelectTime->hide();
    cmdSelectResources->hide();
    steps->addWidget(cmdSelectTime);
    steps->addWidget(cmdSelectResources);
    layout->addLayout(steps);
}

// Builds the same group of controls for two pages. blnAdvanced chooses the parent page (3 or 2),
// the captions, the grid cells and, at the end, the set of members that receives the pointers. It
// has to run once with each value before ConnectHandlers, which uses both sets. The caller places
// the returned frame in its layout; Qt's parent owns it.
QGroupBox* frmQVResourceWizard::BuildFutureStatusFrame(bool blnAdvanced)
{
    auto* frame = new QGroupBox(blnAdvanced ? QStringLiteral("Future Status") : QString(),
                                vseTabFrame[blnAdvanced ? 3 : 2]);
    auto* grid = new QGridLayout(frame);
    auto* add = new QVCheckBox(blnAdvanced ? QStringLiteral("Add Future Status")
                                           : QStringLiteral("Add Future Status for this Event"),
                               frame);
    auto* allUsers = new QRadioButton(QStringLiteral("For All Selected Users"), frame);
    auto* meOnly = new QRadioButton(QStringLiteral("Only For Me"), frame);
    // The radio buttons exclude each other only within their own frame, so the choice on one page
    // does not by itself clear the one on the other.
    allUsers->setChecked(true);
    auto* lblStatus = new QLabel(QStringLiteral("Future Status:"), frame);
    auto* cboStatus = new QComboBox(frame);
    auto* lblReturn = new QLabel(QStringLiteral("Auto Return Status:"), frame);
    auto* cboReturn = new QComboBox(frame);
    // Editable for the type-ahead, which keeps the text to the listed statuses.
    for (QComboBox* combo : {cboStatus, cboReturn}) {
        combo->setEditable(true);
        // Without this policy, Enter in an editable combo would add the typed text to the list as
        // a new entry.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    auto* message = new QPushButton(QStringLiteral("&Modify Future Status Message"), frame);
    auto* accept = new QVCheckBox(
        blnAdvanced ? QStringLiteral("Auto Accept")
                    : QStringLiteral("Automatically Accept Event for Selected Users"),
        frame);
    accept->setToolTip(kAutoAcceptTip);
    // Hidden here and disabled by the loop below, so showing the box is not enough to make it
    // usable.
    accept->hide();
    // Everything except the Add box starts disabled, which matches that box being unchecked. The
    // element type is spelled out because a list of different widget pointers gives the compiler
    // no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{allUsers, meOnly, lblStatus, cboStatus,
                                                      lblReturn, cboReturn, message, accept})
        w->setEnabled(false);
    grid->setVerticalSpacing(2);
    grid->addWidget(add, 0, 0, 1, blnAdvanced ? 1 : 2);
    // On the advanced page the box sits beside Add, in row 0 and column 1. On the contacts page,
    // where the captions are longer, it gets row 5 to itself across both columns.
    grid->addWidget(accept, blnAdvanced ? 0 : 5, blnAdvanced ? 1 : 0, 1, blnAdvanced ? 1 : 2);
    // The two choices on a row of their own: the captions alone set the first column's width,
    // and the status combos take the rest.
    auto* who = new QHBoxLayout;
    who->addWidget(allUsers);
    who->addWidget(meOnly);
    who->addStretch(1);
    grid->addLayout(who, 1, 0, 1, 2);
    grid->addWidget(lblStatus, 2, 0);
    grid->addWidget(cboStatus, 2, 1);
    grid->addWidget(lblReturn, 3, 0);
    grid->addWidget(cboReturn, 3, 1);
    grid->addWidget(message, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The two branches must stay in step: a control added to the frame needs a member in each, or
    // the handlers of one page would work with a null pointer.
    if (blnAdvanced) {
        chkAddFutureStatus = add;
        optFutureStatusAllUsers = allUsers;
        optFutureStatusMeOnly = meOnly;
        lblFutureStatus = lblStatus;
        cboFutureStatus = cboStatus;
        lblAutoReturnStatus = lblReturn;
        cboAutoReturnStatus = cboReturn;
        cmdFutureStatusMessage = message;
        chkAutoAccept = accept;
    } else {
        chkAddFutureStatusWizard = add;
        optFutureStatusAllUsersWizard = allUsers;
        optFutureStatusMeOnlyWizard = meOnly;
        lblFutureStatusWizard = lblStatus;
        cboFutureStatusWizard = cboStatus;
        lblAutoReturnStatusWizard = lblReturn;
        cboAutoReturnStatusWizard = cboReturn;
        cmdFutureStatusMessageWizard = message;
        chkAutoAcceptWizard = accept;
    }
    return frame;
}

// Splits the page 3 to 2 between the contact tree on the left and the future status group on the
// right. The frame built here is the variant whose pointers go to the members ending in Wizard.
void frmQVResourceWizard::BuildPageContacts(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Select Contacts for this Event:"), page));
    ucContactSelection = new QVContactSelectionTree(page);
    left->addWidget(ucContactSelection, 1);
    chkExcludeMeWizard = new QVCheckBox(QStringLiteral("Exclude Me from this Event"), page);
    left->addWidget(chkExcludeMeWizard);
    layout->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildFutureStatusFrame(false));
    // Keeps the group at its natural height at the top of the column.
    right->addStretch(1);
    layout->addLayout(right, 2);
}

// Lays out the last page as three columns. The left one stacks event details, alternate days with
// filters, and future status in rows 0 to 2. The middle one is the conflict view over all three
// rows. The right one has resources over rows 0 and 1 and contacts in row 2. Changing a row here
// therefore affects all three columns.
void frmQVResourceWizard::BuildPageAdvanced(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    // The holder layout made in the constructor already leaves 6 pixels around the page.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* event = new QGridLayout;
    event->setSpacing(3);
    event->addWidget(new QLabel(QStringLiteral("Name:"), page), 0, 0);
    txtEventName = new QLineEdit(page);
    txtEventName->setMaxLength(100);
    event->addWidget(txtEventName, 0, 1, 1, 3);
    event->addWidget(new QLabel(QStringLiteral("Description:"), page), 1, 0, Qt::AlignTop);
    txtEventDescription = new QVMultiLineTextBox(page);
    txtEventDescription->SetMaxLength(255);
    txtEventDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed height, 40 pixels at 15 twips to the pixel, stops the description from growing at
    // the expense of the groups below.
    txtEventDescription->setFixedHeight(TwipsToPixels(600));
    event->addWidget(txtEventDescription, 1, 1, 1, 3);
    startDate = DatePicker(page);
    startTime = TimePicker(page);
    endDate = DatePicker(page);
    endTime = TimePicker(page);
    PlacePickers(event, 2, startDate, startTime, endDate, endTime, page);
    chkAllDay = new QVCheckBox(QStringLiteral("All Day"), page);
    // Row 4 is the first one free after the pickers, and column 3 puts the box under End Time.
    event->addWidget(chkAllDay, 4, 3);
    event->setColumnStretch(1, 1);
    event->setColumnStretch(3, 1);
    layout->addLayout(event, 0, 0);

    auto* middle = new QHBoxLayout;
    auto* alternate = new QGroupBox(QStringLiteral("Alternate Days"), page);
    auto* days = new QGridLayout(alternate);
    days->setVerticalSpacing(2);
    // Index i goes with entry i of wizard::AlternateDays, so button 0 stands for two days earlier,
    // 1 for one day earlier, 2 for one day later and 3 for two days later. The click handler gets
    // the same index.
    for (int i = 0; i < 4; ++i) {
        lblAlternateDateText[i] = new QLabel(alternate);
        lblAlternateDateText[i]->setAlignment(Qt::AlignCenter);
        ctAlternateDate[i] = new QPushButton(QStringLiteral("Available"), alternate);
        ctAlternateDate[i]->setObjectName(QStringLiteral("ctAlternateDate%1").arg(i));
        days->addWidget(lblAlternateDateText[i], i, 0);
        days->addWidget(ctAlternateDate[i], i, 1);
    }
    middle->addWidget(alternate, 1);
    auto* filters = new QGroupBox(QStringLiteral("Event Filters"), page);
    auto* filterBoxes = new QVBoxLayout(filters);
    for (const QString& text :
         {QStringLiteral("Business Hours Only"), QStringLiteral("Only Show Meeting Times")}) {
        auto* box = new QVCheckBox(text, filters);
        box->setToolTip(text);
        box->setEnabled(false);
        filterBoxes->addWidget(box);
    }
    filterBoxes->addStretch(1);
    middle->addWidget(filters, 1);
    layout->addLayout(middle, 1, 0);

    fmeFutureStaus = BuildFutureStatusFrame(true);
    layout->addWidget(fmeFutureStaus, 2, 0);

    fmeConflictingEvents = new QGroupBox(QStringLiteral("Conflicting Events"), page);
    auto* conflicts = new QVBoxLayout(fmeConflictingEvents);
    conflicts->setContentsMargins(2, 2, 2, 2);
    ctAvailableTimes = new ctDays(fmeConflictingEvents);
    ctAvailableTimes->setObjectName(QStringLiteral("ctAvailableTimes"));
    // Qt reports mouse moves without a pressed button only to widgets with tracking on. In a
    // scrolling view the viewport receives the mouse, so it needs the setting as well for
    // ctAvailableTimes_MouseMove to follow a hovering pointer.
    ctAvailableTimes->setMouseTracking(true);
    ctAvailableTimes->viewport()->setMouseTracking(true);
    conflicts->addWidget(ctAvailableTimes);
    layout->addWidget(fmeConflictingEvents, 0, 1, 3, 1);

    auto* resources = new QGroupBox(QStringLiteral("Select Event Resources"), page);
    auto* resourceBox = new QVBoxLayout(resources);
    resourceBox->setContentsMargins(2, 2, 2, 2);
    ucResourceTree = new QVResourceTree(resources);
    resourceBox->addWidget(ucResourceTree);
    layout->addWidget(resources, 0, 2, 2, 1);

    auto* contacts = new QGroupBox(QStringLiteral("Select Event Contacts"), page);
    auto* contactBox = new QVBoxLayout(contacts);
    contactBox->setContentsMargins(2, 2, 2, 2);
    ctContactList = new ctList(contacts);
    contactBox->addWidget(ctContactList, 1);
    cmdSelectContacts = new QPushButton(QStringLiteral("&Select Contacts"), contacts);
    chkExcludeMe = new QVCheckBox(QStringLiteral("&Exclude Me From Event"), contacts);
    contactBox->addWidget(cmdSelectContacts);
    contactBox->addWidget(chkExcludeMe);
    layout->addWidget(contacts, 2, 2);
    // The stretches are shares of 92, so the conflict view gets about 22 percent of the width as
    // far as minimum sizes allow.
    layout->setColumnStretch(0, 38);
    layout->setColumnStretch(1, 20);
    layout->setColumnStretch(2, 34);
    layout->setRowStretch(0, 0);
    // Only the last row grows, so the event details keep the height they need and spare height
    // goes to future status and contacts.
    layout->setRowStretch(2, 1);
}

// Connects the controls to their handlers. It needs every page and button built, since it uses
// their pointers directly, and must run only once: a second run would make the connected handlers
// fire twice.
void frmQVResourceWizard::ConnectHandlers()
{
    // The tab asks before it switches, and the answer goes back through the reference: any nonzero
    // Cancel from rozTab_Switch refuses the switch. This works because the connection is direct,
    // so the handler has finished before the signal returns to the tab.
    connect(rozTab, &QVIndexTab::BeforeSwitch, this, [this](int oldTab, int newTab, bool& cancel) {
        int Cancel = 0;
        rozTab_Switch(oldTab, newTab, Cancel);
        cancel = Cancel != 0;
    });
    connect(cmdBack, &QPushButton::clicked, this, &frmQVResourceWizard::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmQVResourceWizard::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVResourceWizard::cmdCancel_Click);
    connect(cmdSkipWizard, &QPushButton::clicked, this, &frmQVResourceWizard::cmdSkipWizard_Click);
    // stateChanged also fires when code changes the box, whereas clicked needs the user or a click
    // made by code. The same holds for the other check boxes connected below.
    connect(chkSkipWizard, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkSkipWizard_Click);
    connect(cmdSelectTime, &QPushButton::clicked, this, &frmQVResourceWizard::cmdSelectTime_Click);
    connect(cmdSelectResources, &QPushButton::clicked, this,
            &frmQVResourceWizard::cmdSelectResources_Click);
    connect(cmdManageResources, &QPushButton::clicked, this,
            &frmQVResourceWizard::cmdManageResources_Click);
    connect(tmrSetFocus, &QTimer::timeout, this, &frmQVResourceWizard::tmrSetFocus_Timer);

    // One handler serves both name boxes and is told by its argument which of them changed.
    // textChanged fires for text set by code too, so copying a name from one box to the other
    // comes back through here.
    connect(txtEventName, &QLineEdit::textChanged, this, [this] { NameChanged(txtEventName); });
    connect(txtEventNameWizard, &QLineEdit::textChanged, this,
            [this] { NameChanged(txtEventNameWizard); });
    // This signal carries no text, so the handler is given the box to read from.
    connect(txtEventDescription, &QPlainTextEdit::textChanged, this,
            [this] { DescriptionChanged(txtEventDescription); });
    connect(txtEventDescriptionWizard, &QPlainTextEdit::textChanged, this,
            [this] { DescriptionChanged(txtEventDescriptionWizard); });
    focusrule::SelectAllOnFocus(txtEventName);
    focusrule::SelectAllOnFocus(txtEventNameWizard);
    focusrule::SelectAllOnFocus(txtEventDescription);
    focusrule::SelectAllOnFocus(txtEventDescriptionWizard);
    // A QLabel has no clicked signal, so the window watches the events of the two descriptions
    // through its own event filter.
    lblChooseDateTimeDescription->installEventFilter(this);
    lblChooseResouceDescription->installEventFilter(this);

    // Pickers: each change, by the user or by code, goes to the page's start or end handling.
    connect(startDate, &QDateEdit::dateChanged, this, [this] {
        // The first argument names the page: true for the advanced pickers, false for the wizard's
        // own further down. SetTopTime follows StartChange so that it works with the dates as that
        // call leaves them.
        StartChange(true, false);
        SetTopTime();
    });
    connect(startTime, &QTimeEdit::timeChanged, this, [this] {
        StartChange(true, false);
        // A changed time ends in SetResourceAvailability, a changed date in SetTopTime. The end
        // pickers below follow the same pairing.
        SetResourceAvailability(true);
    });
    connect(endDate, &QDateEdit::dateChanged, this, [this] {
        EndChange(true, false);
        SetTopTime();
    });
    connect(endTime, &QTimeEdit::timeChanged, this, [this] {
        EndChange(true, false);
        SetResourceAvailability(true);
    });
    // The pickers of the second page call only the start or end handling, with no scroll or
    // availability step of their own.
    connect(startDateWizard, &QDateEdit::dateChanged, this, [this] { StartChange(false, false); });
    connect(startTimeWizard, &QTimeEdit::timeChanged, this, [this] { StartChange(false, false); });
    connect(endDateWizard, &QDateEdit::dateChanged, this, [this] { EndChange(false, false); });
    connect(endTimeWizard, &QTimeEdit::timeChanged, this, [this] { EndChange(false, false); });
    connect(chkAllDayWizard, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkAllDayWizard_Click);
    connect(chkAllDay, &QCheckBox::stateChanged, this, &frmQVResourceWizard::chkAllDay_Click);
    connect(cmdOneHour, &QPushButton::clicked, this, &frmQVResourceWizard::cmdOneHour_Click);
    connect(cmdTwoHours, &QPushButton::clicked, this, &frmQVResourceWizard::cmdTwoHours_Click);
    connect(cmdThreeHours, &QPushButton::clicked, this, &frmQVResourceWizard::cmdThreeHours_Click);
    connect(cmdFourHours, &QPushButton::clicked, this, &frmQVResourceWizard::cmdFourHours_Click);
    // The index is captured by value, so each button keeps its own number from 0 to 3 after the
    // loop has ended.
    for (int i = 0; i < 4; ++i)
        connect(ctAlternateDate[i], &QPushButton::clicked, this,
                [this, i] { ctAlternateDate_Click(i); });

    connect(ctAvailableTimes, &ctDays::FirstDraw, this,
            &frmQVResourceWizard::ctAvailableTimes_FirstDraw);
    connect(ctAvailableTimes, &ctDays::MouseMove, this,
            &frmQVResourceWizard::ctAvailableTimes_MouseMove);
    // An edit is cancelled as soon as it begins, which makes the conflict view read-only for
    // in-place editing.
    connect(ctAvailableTimes, &ctDays::ItemEditBegins, ctAvailableTimes, &ctDays::CancelEdit);

    connect(ctContactList, &ctList::FirstDraw, this, &frmQVResourceWizard::ctContactList_FirstDraw);
    connect(ctContactList, &ctList::RowMenu, this, &frmQVResourceWizard::ctContactList_RowMenu);
    // The single drop menu made in the constructor reports the chosen item here, apart from the
    // RowMenu signal that concerns the row.
    connect(ctDropMenu_, &ctDropMenu::ItemClick, this, &frmQVResourceWizard::ctDropMenu_ItemClick);
    connect(cmdSelectContacts, &QPushButton::clicked, this,
            &frmQVResourceWizard::cmdSelectContacts_Click);
    connect(chkExcludeMe, &QCheckBox::stateChanged, this, &frmQVResourceWizard::chkExcludeMe_Click);
    connect(chkExcludeMeWizard, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkExcludeMeWizard_Click);

    // Click is a choice from the list, Change an edit of the box's text.
    connect(cboFutureStatus, &QComboBox::currentIndexChanged, this,
            &frmQVResourceWizard::cboFutureStatus_Click);
    // Choosing another entry normally changes the text too, so one choice can run both the Click
    // and the Change handler. currentIndexChanged also fires for changes made by code, and with
    // index -1 when a list that had a selection is cleared.
    connect(cboFutureStatus, &QComboBox::editTextChanged, this,
            &frmQVResourceWizard::cboFutureStatus_Change);
    connect(cboFutureStatusWizard, &QComboBox::currentIndexChanged, this,
            &frmQVResourceWizard::cboFutureStatusWizard_Click);
    connect(cboFutureStatusWizard, &QComboBox::editTextChanged, this,
            &frmQVResourceWizard::cboFutureStatusWizard_Change);
    connect(cboAutoReturnStatus, &QComboBox::currentIndexChanged, this,
            &frmQVResourceWizard::cboAutoReturnStatus_Click);
    connect(cboAutoReturnStatus, &QComboBox::editTextChanged, this,
            &frmQVResourceWizard::cboAutoReturnStatus_Change);
    connect(cboAutoReturnStatusWizard, &QComboBox::currentIndexChanged, this,
            &frmQVResourceWizard::cboAutoReturnStatusWizard_Click);
    connect(cboAutoReturnStatusWizard, &QComboBox::editTextChanged, this,
            &frmQVResourceWizard::cboAutoReturnStatusWizard_Change);
    // The four status combos share one type-ahead filter. The key arrives by reference, and
    // whatever AutoFind returns takes the place of the key that was typed.
    for (QComboBox* combo :
         {cboFutureStatus, cboFutureStatusWizard, cboAutoReturnStatus, cboAutoReturnStatusWizard})
        QVKeyPressFilter::Install(combo, [combo](qint16& KeyAscii) {
            KeyAscii = QVMain::Functions().AutoFind(combo, KeyAscii, true);
        });
    connect(chkAddFutureStatus, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkAddFutureStatus_Click);
    connect(chkAddFutureStatusWizard, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkAddFutureStatusWizard_Click);
    connect(chkAutoAccept, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkAutoAccept_Click);
    connect(chkAutoAcceptWizard, &QCheckBox::stateChanged, this,
            &frmQVResourceWizard::chkAutoAcceptWizard_Click);
    // A change of choice makes both radio buttons emit toggled, one with false and one with true.
    // The test on the flag lets just the newly checked one through: choosing Only For Me leads to
    // a single FutureStatusScope_Click(advanced, true). The page flag is captured by value for
    // each pass of the loop.
    for (const bool advanced : {true, false}) {
        connect(AllUsersOption(advanced), &QRadioButton::toggled, this, [this, advanced](bool on) {
            if (on)
                FutureStatusScope_Click(advanced, false);
        });
        connect(MeOnlyOption(advanced), &QRadioButton::toggled, this, [this, advanced](bool on) {
            if (on)
                FutureStatusScope_Click(advanced, true);
        });
    }
    connect(cmdFutureStatusMessage, &QPushButton::clicked, this,
            &frmQVResourceWizard::cmdFutureStatusMessage_Click);
    connect(cmdFutureStatusMessageWizard, &QPushButton::clicked, this,
            &frmQVResourceWizard::cmdFutureStatusMessageWizard_Click);
}

// Creates the event record on first use and returns the same one from then on. Callers never have
// to test for null, but the reference is good only while objEventInfo keeps that record.
QVEvent& frmQVResourceWizard::EventRecord()
{
    if (!objEventInfo)
        objEventInfo = std::make_unique<QVEvent>();
    return *objEventInfo;
}

// Passes a line to the calendar's debug log when the setting is on. The setting is read on each
// call, so switching it takes effect at once; callers build the text even when it is off.
void frmQVResourceWizard::Trace(const QString& strLine, bool blnNoTimeStamp) const
{
    if (QVMain::Settings().LogDebugInfo)
        QVCalendarRequests::Current().LogDebugInfo(strLine, blnNoTimeStamp);
}

// Minimizing and restoring arrive as window state changes, and Form_Resize is run for them here.
// QDialog gets the event first so that its own handling is complete by then.
void frmQVResourceWizard::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}
