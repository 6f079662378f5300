// The guest log view: its search panel, the guest list and the row menu's guest actions.

#include "Dialogs.h"
#include "OptionButtonClick.h"
#include "QVDataAccess.h"
#include "QVDatePicker.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Runs the guest list of the board: search inputs become one stored procedure call, and its rows
// fill ctGuestLog. BuildGuestLog is the centre of it: the search button, the dates, the option
// buttons, Enter and finished guest actions lead there. Each row carries a hidden "|" text beside
// its visible one, and GuestField reads the selected row's hidden fields for the row menu and its
// actions. ctGuestLog_RowMenu therefore selects the row before it builds the menu. Clearing an ID
// and marking a guest out share SendGuestAction, which repeats a refused request for as long as
// the user agrees.
const QString kCR = QStringLiteral("\r");

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// A guest log time as the list's day number; empty for no time (NULL, no date, or the
// server's placeholder of 1 January 1900).
QString GuestTime(const rowset::Field* field)
{
    // An empty result also means "still here": BuildGuestLog turns an empty sign out time into the
    // flag 0 in the row's hidden text.
    if (!field || field->Value().isNull())
        return QString();
    QDateTime value = field->Value().toDateTime();
    // A value that does not convert to a date directly may still be text in the regional format,
    // so it gets a second try before it counts as no time.
    if (!value.isValid()) {
        bool ok = false;
        value = text::ParseRegionalDateTime(field->Value().toString(), &ok);
        if (!ok)
            return QString();
    }
    if (value == QDateTime(QDate(1900, 1, 1), QTime(0, 0)))
        return QString();
    return ctList::DateTimeToDayNumber(value);
}

// Makes one end of the search range as a database date. The time of day is added as text after the
// regional date, so the same day with "00:00" and with "23:59" gives a range from its start to its
// last minute.
QString DayBound(const QDate& date, const QString& time)
{
    return QVMain::DataAccess().DBInDate(text::RegionalDateTimeText(QDateTime(date, QTime(0, 0))) +
                                         u' ' + time);
}

} // namespace

// Creates the panel's widgets in the order in which the form layout shows them. The signals are
// connected at the end, after the dates and the Show All choice have their first values, so
// setting those values does not start a search.
void frmQVView::BuildGuestPanel()
{
    auto* form = new QFormLayout(fmeSearchGuests);
    const auto label = [this](const QString& name, const QString& caption) {
        auto* named = new QLabel(caption, fmeSearchGuests);
        named->setObjectName(name);
        return named;
    };
    // The heading stands centred on its grey plate with curved corners.
    Shape1 = new QFrame(fmeSearchGuests);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    MakeRoundedPlate(Shape1, QColor(224, 224, 224));
    lblGuestLog = label(QStringLiteral("lblGuestLog"), QStringLiteral("GUEST LOG"));
    // The helper makes each label a child of the search panel; this one belongs on the plate,
    // whose own layout places it.
    lblGuestLog->setParent(Shape1);
    lblGuestLog->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblGuestLog->setFont(bold);
    auto* plate = new QVBoxLayout(Shape1);
    plate->setContentsMargins(0, TwipsToPixels(90), 0, TwipsToPixels(90));
    plate->addWidget(lblGuestLog);
    form->addRow(Shape1);
    lblGuestName =
        label(QStringLiteral("lblGuestName"), QStringLiteral("All or part of a guest's name:"));
    form->addRow(lblGuestName);
    txtGuestName = new QLineEdit(fmeSearchGuests);
    txtGuestName->setObjectName(QStringLiteral("txtGuestName"));
    form->addRow(txtGuestName);
    // Adds the caption and the date field as two rows, one under the other. Both dates start at
    // today, so the first search covers today alone. The event filter passes the field's events to
    // this form first.
    const auto picker = [this, form](QLabel* caption, const QString& name) {
        form->addRow(caption);
        auto* date = new QVDatePicker(fmeSearchGuests);
        date->setObjectName(name);
        date->setDate(QDate::currentDate());
        date->installEventFilter(this);
        form->addRow(date);
        return date;
    };
    lblGuestStartDate =
        label(QStringLiteral("lblGuestStartDate"), QStringLiteral("Guest sign in Start Date"));
    dtGuestStart = picker(lblGuestStartDate, QStringLiteral("dtGuestStart"));
    lblGuestEndDate =
        label(QStringLiteral("lblGuestEndDate"), QStringLiteral("Guest sign in End Date"));
    dtGuestEnd = picker(lblGuestEndDate, QStringLiteral("dtGuestEnd"));
    // The three buttons share one parent, so Qt keeps them exclusive: checking one unchecks the
    // others.
    optGuestShowAll = new QRadioButton(QStringLiteral("Show All"), fmeSearchGuests);
    optGuestShowIn = new QRadioButton(QStringLiteral("Show In"), fmeSearchGuests);
    optGuestShowOut = new QRadioButton(QStringLiteral("Show Out"), fmeSearchGuests);
    optGuestShowAll->setChecked(true);
    form->addRow(optGuestShowAll);
    form->addRow(optGuestShowIn);
    form->addRow(optGuestShowOut);
    cmdGuestSearch = new QPushButton(QStringLiteral("&Search"), fmeSearchGuests);
    cmdGuestClose = new QPushButton(QStringLiteral("&Close"), fmeSearchGuests);
    form->addRow(cmdGuestSearch, cmdGuestClose);

    txtGuestName->installEventFilter(this);
    connect(dtGuestStart, &QDateEdit::dateChanged, this, &frmQVView::dtGuestStart_Change);
    connect(dtGuestEnd, &QDateEdit::dateChanged, this, &frmQVView::dtGuestEnd_Change);
    connect(cmdGuestSearch, &QPushButton::clicked, this, &frmQVView::cmdGuestSearch_Click);
    connect(cmdGuestClose, &QPushButton::clicked, this, &frmQVView::cmdGuestClose_Click);
    controls::ConnectOptionClick(optGuestShowAll, this, &frmQVView::optGuestShowAll_Click);
    controls::ConnectOptionClick(optGuestShowIn, this, &frmQVView::optGuestShowIn_Click);
    controls::ConnectOptionClick(optGuestShowOut, this, &frmQVView::optGuestShowOut_Click);
}

void frmQVView::cmdGuestSearch_Click()
{
    BuildGuestLog();
}

// Each change of a date searches at once. Moving both ends of the range thus asks for two
// searches, the first with the new start and the old end.
void frmQVView::dtGuestStart_Change()
{
    BuildGuestLog();
}

void frmQVView::dtGuestEnd_Change()
{
    BuildGuestLog();
}

void frmQVView::dtGuestStart_KeyDown(int KeyCode)
{
    // 13 is the carriage return code, not the value of Qt::Key_Return, so the caller has to pass a
    // translated key code.
    if (KeyCode == 13)
        BuildGuestLog();
}

void frmQVView::dtGuestEnd_KeyDown(int KeyCode)
{
    if (KeyCode == 13)
        BuildGuestLog();
}

void frmQVView::txtGuestName_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        BuildGuestLog();
}

void frmQVView::optGuestShowAll_Click()
{
    // Unlike the other two options, Show All searches only while the list is on screen. Otherwise
    // the button just stays checked, and the next BuildGuestLog reads it.
    if (ctGuestLog->isVisible())
        BuildGuestLog();
}

void frmQVView::optGuestShowIn_Click()
{
    BuildGuestLog();
}

void frmQVView::optGuestShowOut_Click()
{
    BuildGuestLog();
}

// Empties the list and sets up its columns. Their order must match the visible text that
// BuildGuestLog joins: name, company, person visited, time in, time out, status. The two time
// columns are of the date kind because GuestTime delivers day numbers, not readable dates.
void frmQVView::FormatGuestLogColumns()
{
    ctGuestLog->ClearRows();
    ctGuestLog->ClearColumns();
    const struct {
        const char* title;
        int width;
        int kind;
    } columns[] = {{"Guest Name", 120, ctList::TextColumn},
                   {"Company Name", 120, ctList::TextColumn},
                   {"Visiting", 120, ctList::TextColumn},
                   {"Sign In Time", 100, ctList::DateTimeColumn},
                   {"Sign Out Time", 100, ctList::DateTimeColumn},
                   {"Current Status", 120, ctList::TextColumn}};
    for (const auto& column : columns) {
        const int number = ctGuestLog->AddColumn(QString::fromLatin1(column.title), column.width);
        ctGuestLog->SetColumnKind(number, column.kind);
        ctGuestLog->SetColumnResizable(number, true);
    }
}

// Prepares the list before its first load. Columns and separator must be in place before
// BuildGuestLog adds rows, since those rows arrive as one text split at "|".
void frmQVView::ctGuestLog_FirstDraw()
{
    FormatGuestLogColumns();
    ctGuestLog->SetColumnSeparator(QStringLiteral("|"));
    // The font size is stored as text. " 10 " gives 10 points, while an empty, non-numeric, zero
    // or negative setting leaves both fonts at the size they had.
    bool numeric = false;
    const double size = QVMain::Settings().ViewFontSize.trimmed().toDouble(&numeric);
    QFont rows = ctGuestLog->font();
    QFont titles(QStringLiteral("MS Sans Serif"));
    titles.setBold(true);
    if (numeric && size > 0) {
        rows.setPointSizeF(size);
        titles.setPointSizeF(size);
    }
    ctGuestLog->SetRowFont(rows);
    ctGuestLog->SetTitleFont(titles);
    ctGuestLog->SetTitleBackColor(QColor(193, 193, 255));
    ctGuestLog->SetBackColor(Qt::white);
    ctGuestLog->SetAlternateBackColor(QColor(236, 233, 216));
    ctGuestLog->SetSelectionBackColor(QColor(175, 215, 244));
    ctGuestLog->SetGridLineColor(QColor(207, 216, 230));
    ctGuestLog->SetGridLines(true);
    ctGuestLog->Tag = QStringLiteral("DRAWN");
    BuildGuestLog();
}

// Reloads the list from the server with the panel's present inputs and selects the same guest
// again if still listed. The old rows are cleared before the request, so a failed load leaves the
// list empty.
void frmQVView::BuildGuestLog()
{
    // A reload asked for while one waits for the server is dropped: the list holds the rows of
    // one answer only.
    if (m_buildingGuestLog)
        return;
    // Set until the last line of the method. The return inside the lambda below leaves only the
    // lambda, so redraw is switched on again and this flag cleared even when no recordset comes
    // back.
    m_buildingGuestLog = true;
    const QVWaitCursor wait;
    lngRefreshTimerSeconds = 0;
    const int selected = ctGuestLog->SelectedRow();
    // The guest log number is kept, not the row index, because the same guest may stand in another
    // row after the reload. It must be read before ClearRows; 0 stands for no selection.
    const qint32 remembered = selected >= 0 ? ctGuestLog->RowNumber(selected) : 0;
    ctGuestLog->SetRedraw(false);
    ctGuestLog->ClearRows();
    // The tag is set in full-screen mode too, although the title is not: ShowTitleBar takes the
    // window title from the tag when the title bar comes back.
    SetFormTag(this, QStringLiteral("Quorvane Guest Log"));
    if (!QVMain::Settings().FullScreenMode)
        setWindowTitle(FormTag(this));

    RunWithErrorFrame(QStringLiteral("frmQVView:BuildGuestLog"), [&] {
        QVDataAccess& data = QVMain::DataAccess();
        // Wildcards typed by the user are taken out and the pattern gets its own "%" at both ends.
        // " Ann% " becomes "%Ann%", and an empty box gives "%%".
        QString pattern = txtGuestName->text();
        pattern.remove(u'%');
        pattern = pattern.trimmed();
        pattern.remove(u'*');
        // The codes are 1 for all, 2 for in and 3 for out; 0 is sent only if no button is checked.
        const QString filter = optGuestShowAll->isChecked()   ? QStringLiteral("1")
                               : optGuestShowIn->isChecked()  ? QStringLiteral("2")
                               : optGuestShowOut->isChecked() ? QStringLiteral("3")
                                                              : QStringLiteral("0");
        // The arguments are passed by position, so their order is fixed: name pattern,
        // organization, start, end, filter.
        QString statement =
            QStringLiteral("EXEC qv_SearchGuests ") + data.DBIn(u'%' + pattern + u'%') +
            QStringLiteral(", ") + QString::number(QVMain::ActiveOrganization().OrganizationSys) +
            QStringLiteral(", ") + DayBound(dtGuestStart->date(), QStringLiteral("00:00")) +
            QStringLiteral(", ") + DayBound(dtGuestEnd->date(), QStringLiteral("23:59")) +
            QStringLiteral(", ") + filter;
        qint32 estimated = 0;
        const RecordsetPtr rows = data.LoadADOFromWeb(statement, estimated);
        if (!rows)
            return;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QString timeOut = GuestTime(rows->Fields(QStringLiteral("DateTimeOut")));
            // The visible text, one field for each column of FormatGuestLogColumns and in the same
            // order.
            const QString display =
                data.DBOStr(rows->Fields(QStringLiteral("ContactName"))) + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("CompanyName"))) + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("ToSeeName"))) + u'|' +
                GuestTime(rows->Fields(QStringLiteral("DateTimeIn"))) + u'|' + timeOut + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("CurrentStatusName"))) + u'|';
            // The hidden text, read back by GuestField with positions counted from 1: UserSys,
            // ContactSys, UserID, ContactName, signed-out flag, sign in time as text. For
            // "12|34|A7|Ann Lee|0|..." field 3 is "A7" and field 5 is "0". A new field belongs at
            // the end, or the numbers used in the menu and the actions must change with it.
            const QString hidden =
                QString::number(data.DBOLong(rows->Fields(QStringLiteral("UserSys")))) + u'|' +
                QString::number(data.DBOLong(rows->Fields(QStringLiteral("ContactSys")))) + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("UserID"))) + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("ContactName"))) + u'|' +
                (timeOut.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")) + u'|' +
                data.DBOStr(rows->Fields(QStringLiteral("DateTimeIn"))) + u'|';
            const int row = ctGuestLog->AddRow(display);
            // This number identifies the guest log entry across reloads; the search for the
            // remembered row below relies on it.
            ctGuestLog->SetRowNumber(row,
                                     data.DBOLong(rows->Fields(QStringLiteral("GuestLogSys"))));
            ctGuestLog->SetRowHiddenText(row, hidden);
        }
        // If the remembered entry is no longer in the answer, for example because the filter now
        // leaves it out, the loop ends without selecting a row.
        if (remembered >= 1)
            for (int row = 0; row < ctGuestLog->RowCount(); ++row)
                if (ctGuestLog->RowNumber(row) == remembered) {
                    ctGuestLog->SetSelectedRow(row);
                    break;
                }
    });
    ctGuestLog->SetRedraw(true);
    m_buildingGuestLog = false;
}

void frmQVView::cmdGuestClose_Click()
{
    ToolbarButtons[2]->setChecked(false);
    // ResizeControls reads this flag to hide the panel and give its width to the list, so it has
    // to be cleared first.
    blnShowSearch = false;
    ResizeControls();
    emit ShellRequested(ShellRequest::ShowView, QVMain::Settings().ViewChoice);
}

// Returns one hidden field of the selected row, counted from 1, or an empty string when no row is
// selected. The result follows the selection, so a caller that reloads the list or waits in a
// dialog should read its fields beforehand.
QString frmQVView::GuestField(int field) const
{
    const int row = ctGuestLog->SelectedRow();
    if (row < 0)
        return QString();
    return QVMain::Functions()
        .ParseString(ctGuestLog->RowHiddenText(row), QStringLiteral("|"), qint16(field))
        .toString();
}

void frmQVView::ctGuestLog_RowMenu(int row)
{
    if (row < 0)
        return;
    // Selected before the menu is built, because both the menu and its commands read the guest
    // through GuestField. The row is selected even when the user lacks the rights for the menu.
    ctGuestLog->SetSelectedRow(row);
    const QVUser& user = QVMain::ActiveUser();
    // Either of the two rights is enough; the menu is refused only when both are missing.
    if (!user.CheckSecurity(10000000) && !user.CheckSecurity(10000016))
        return;
    BuildGuestLogMenu();
    ctGuestLogMenu->PopUp(ctGuestLog->RowMenuPosition());
}

// Builds the menu anew for each opening, since its entries depend on the selected guest.
// m_guestMenuCommands maps the entry number that AddEntry returns to its action, so leaving an
// entry out cannot shift the actions of those after it.
void frmQVView::BuildGuestLogMenu()
{
    ctGuestLogMenu->Clear();
    ctGuestLogMenu->SetShowPictures(true);
    m_guestMenuCommands.clear();
    const auto add = [this](const QString& text, int picture, std::function<void()> command) {
        const int entry = ctGuestLogMenu->AddEntry(text);
        ctGuestLogMenu->SetPicture(entry, picture);
        // Cancel comes with no function and gets no place in the map, so choosing it finds nothing
        // to run.
        if (command)
            m_guestMenuCommands.insert(entry, std::move(command));
    };
    add(QStringLiteral("Assign ID"), 16, [this] { GuestAssignID(); });
    add(QStringLiteral("Clear ID"), 18, [this] { GuestClearID(); });
    ctGuestLogMenu->AddEntry(QString(), true);
    add(QStringLiteral("View Status History"), 10, [this] { OpenGuestStatusHistory(); });
    // Field 5 is 1 once the guest has a sign out time; such a guest is not offered this entry.
    if (GuestField(5).toInt() != 1)
        add(QStringLiteral("Mark Guest Out"), 3, [this] { GuestMarkOut(); });
    ctGuestLogMenu->AddEntry(QString(), true);
    add(QStringLiteral("Cancel"), 0, nullptr);
    ctGuestLogMenu->Tag = QString::number(ctGuestLogMenu->Count());
}

void frmQVView::ctGuestLogMenu_ItemClick(int entry)
{
    if (ctGuestLog->SelectedRow() < 0)
        return;
    const QVWaitCursor wait;
    // value() gives a copy, or an empty function for an entry without an action. The copy stays
    // whole even if the menu and its map are rebuilt while the command runs.
    if (const auto command = m_guestMenuCommands.value(entry))
        command();
}

// Asks for a new UserID and repeats the prompt until the change succeeds, the user gives up, or
// the answer is blank or unchanged. It has its own loop instead of SendGuestAction because each
// new try needs a new answer.
void frmQVView::GuestAssignID()
{
    // Read once before the first prompt: a reload meanwhile clears the rows, and the action must
    // stay with the guest it was started for.
    const QString current = GuestField(3);
    const QString name = GuestField(4);
    const QString userSys = GuestField(1);
    QString proposal = current;
    RunWithErrorFrame(QStringLiteral("frmQVView:GuestAssignID"), [&] {
        for (;;) {
            lngRefreshTimerSeconds = 0;
            const QString answer =
                dialogs::InputBox(QStringLiteral("Please enter the UserID for ") + name,
                                  QStringLiteral("Change UserID"), proposal);
            if (answer.trimmed().isEmpty() || answer == current)
                return;
            // The next prompt starts with what was just typed, so a rejected ID can be corrected
            // rather than entered again.
            proposal = answer;
            const int retry = dialogs::vbYesNo + dialogs::vbCritical;
            const QString again = QStringLiteral("Try Again?");
            if (answer.size() > 30) {
                if (dialogs::MsgBox(QStringLiteral("Sorry, the UserID cannot be longer than 30 "
                                                   "characters.") +
                                        kCR + kCR + QStringLiteral("Would you like to try again?"),
                                    retry, again) == dialogs::vbYes)
                    continue;
                return;
            }
            QVDataAccess& data = QVMain::DataAccess();
            // Declared outside the block so that the answer outlives it, while the wait cursor
            // ends with the block, before a message box opens.
            RecordsetPtr rows;
            {
                const QVWaitCursor wait;
                // userSys goes in as it is because BuildGuestLog made it from a number, and the
                // menu handler runs no command without a selected row. The typed ID is free text
                // and passes through DBIn.
                QString statement = QStringLiteral("EXEC qv_UpdateUserID ") + userSys +
                                    QStringLiteral(", ") + data.DBIn(answer.trimmed());
                qint32 estimated = 0;
                rows = data.LoadADOFromWeb(statement, estimated);
            }
            const QString failed =
                QStringLiteral("An error occurred.  Would you like to try again?");
            if (!rows || rows->RecordCount() == 0) {
                if (modQVErrorManagement::TellRefusal(failed, retry, again) == dialogs::vbYes)
                    continue;
                return;
            }
            rows->MoveFirst();
            // Tested before UserUpdated so that an ID already in use gets its own explanation
            // instead of the general error message.
            if (data.DBOLong(rows->Fields(QStringLiteral("UserCount"))) != 0) {
                if (dialogs::MsgBox(
                        QStringLiteral("Sorry, the ID you entered already exists for another "
                                       "user.") +
                            kCR + QStringLiteral("You must enter a unique UserID.") + kCR + kCR +
                            QStringLiteral("Would you like to try again?"),
                        retry, again) == dialogs::vbYes)
                    continue;
                return;
            }
            if (data.DBOLong(rows->Fields(QStringLiteral("UserUpdated"))) != 1) {
                if (dialogs::MsgBox(failed, retry, again) == dialogs::vbYes)
                    continue;
                return;
            }
            BuildGuestLog();
            dialogs::MsgBox(QStringLiteral("The UserID for ") + Quoted(name) + kCR +
                                QStringLiteral("has been successfully updated to") + kCR +
                                Quoted(answer) + u'.',
                            dialogs::vbOKOnly, QStringLiteral("UserID Update Successful!"));
            return;
        }
    });
}

// Uses the same procedure as GuestAssignID, but with named parameters: @ResetID = 1 takes the
// place of a new ID.
void frmQVView::GuestClearID()
{
    const QString name = GuestField(4);
    const QString userSys = GuestField(1);
    RunWithErrorFrame(QStringLiteral("frmQVView:GuestClearID"), [&] {
        QString statement = QStringLiteral("EXEC qv_UpdateUserID @UserSys = ") + userSys +
                            QStringLiteral(", @ResetID = 1");
        // MoveFirst needs a row to stand on; SendGuestAction calls this check only after it has
        // found at least one.
        const auto done = [](QVDataAccess& data, const RecordsetPtr& rows) {
            rows->MoveFirst();
            return data.DBOLong(rows->Fields(QStringLiteral("UserUpdated"))) == 1;
        };
        if (!SendGuestAction(statement, done))
            return;
        BuildGuestLog();
        dialogs::MsgBox(QStringLiteral("The UserID for ") + Quoted(name) + kCR +
                            QStringLiteral("has been successfully cleared."),
                        dialogs::vbOKOnly, QStringLiteral("UserID Reset Successful!"));
    });
}

// Sends the statement and lets the caller's check decide whether the answer means success. It
// returns true only after that check passes, and false only when the user declines another try, so
// callers need no error message of their own.
bool frmQVView::SendGuestAction(
    const QString& statement,
    const std::function<bool(QVDataAccess&, const RecordsetPtr&)>& confirmed)
{
    QVDataAccess& data = QVMain::DataAccess();
    // Done only when the server answers with its row; a refusal can be sent again at once.
    for (;;) {
        RecordsetPtr rows;
        {
            const QVWaitCursor wait;
            lngRefreshTimerSeconds = 0;
            // Each try sends a fresh copy, so whatever the call does to its argument does not
            // carry over to the next one.
            QString sent = statement;
            qint32 estimated = 0;
            rows = data.LoadADOFromWeb(sent, estimated);
        }
        // The order matters: the check runs only with a recordset that has at least one row.
        if (rows && rows->RecordCount() > 0 && confirmed(data, rows))
            return true;
        if (modQVErrorManagement::TellRefusal(
                QStringLiteral("An error occurred.  Would you like to try again?"),
                dialogs::vbYesNo + dialogs::vbCritical,
                QStringLiteral("Try Again?")) != dialogs::vbYes)
            return false;
    }
}

// Opens the status history at the day the guest signed in. That day is parsed from the text in
// hidden field 6; if it cannot be read, today is used.
void frmQVView::OpenGuestStatusHistory()
{
    bool ok = false;
    const QDateTime signedIn = text::ParseRegionalDateTime(GuestField(6), &ok);
    ShowStatusHistoryReview(GuestField(4), GuestField(2).toInt(),
                            ok ? signedIn.date() : QDate::currentDate());
}

void frmQVView::GuestMarkOut()
{
    // Taken before the request, since the reload after it clears the row they come from and the
    // success message still needs the name.
    const QString name = GuestField(4);
    const QString userSys = GuestField(1);
    const QString contactSys = GuestField(2);
    RunWithErrorFrame(QStringLiteral("frmQVView:GuestMarkOut"), [&] {
        QVDataAccess& data = QVMain::DataAccess();
        const QString statement =
            QStringLiteral("EXEC qv_GuestLogin  @Action = 'OUT', @OrganizationSys = ") +
            data.DBInNum(QString::number(QVMain::ActiveOrganization().OrganizationSys)) +
            QStringLiteral(", @UserSys = ") + data.DBInNum(userSys) +
            QStringLiteral(", @ContactSys = ") + data.DBInNum(contactSys);
        // Here success is a Result of 1 in the first row, where the UserID procedure reports
        // UserUpdated.
        const auto done = [](QVDataAccess& data, const RecordsetPtr& rows) {
            rows->MoveFirst();
            return data.DBOLong(rows->Fields(QStringLiteral("Result"))) == 1;
        };
        if (!SendGuestAction(statement, done))
            return;
        // The reload fetches the guest's new state from the server instead of changing the row in
        // place, so the list again follows the panel's filter.
        BuildGuestLog();
        dialogs::MsgBox(QStringLiteral("The Status for ") + Quoted(name) + kCR +
                            QStringLiteral("has been successfully changed to ") +
                            Quoted(QStringLiteral("Out")) + u'.',
                        dialogs::vbOKOnly, QStringLiteral("Guest Marked Out Successfully"));
    });
}
