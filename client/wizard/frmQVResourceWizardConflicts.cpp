// The conflicting-events day view of the advanced page.

#include "ErrorFrame.h"
#include "QVCalendarRequests.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "RegionalFormats.h"
#include "Twips.h"
#include "WizardRules.h"
#include "ctDays.h"
#include "frmQVResourceWizard.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>
#include <QTimer>

namespace
{

// Stands as the block's body text, and as its title too while the event has no name.
const QString kNewEvent = QStringLiteral("*NEW EVENT*");
// Loaded events are keyed by their EventSys; this key is what NewEventBlock looks for to tell the
// block from them.
const QString kNewEventKey = QStringLiteral("-1");

// One short date in the locale's format serves the frame's title, the day bounds of the request
// and the lookup of the operation times.
QString DateText(QDate date)
{
    const QLocale locale;
    return locale.toString(date, text::ShortDateFormat(locale));
}

// The index of the new-event block, 0 when the view holds none.
int NewEventBlock(const ctDays& view)
{
    // The view numbers its items from 1, which leaves 0 free to mean none and lets callers test
    // the result as a condition.
    for (int item = 1; item <= view.ItemCount(); ++item)
        if (view.ItemKey(item) == kNewEventKey)
            return item;
    return 0;
}

} // namespace

// Rebuilds the view for the day in the advanced page's start date picker: the new-event block
// first, then one locked item for each event the request returns for the chosen resources. With no
// resources nothing is sent and the block stands alone, but the title and the work hours are still
// set.
void frmQVResourceWizard::BuildConflictingEvents()
{
    Trace(QStringLiteral(
        "frmQVResourceWizard:BuildConflictingEvents - Start loading conflicting events"));
    ErrorFrame frame(QStringLiteral("frmQVResourceWizard:BuildConflictingEvents"));
    ctAvailableTimes->ClearItems();
    DrawNewEventBlock();
    const QDate day = startDate->date();
    const QVDataAccess& gateway = QVMain::DataAccess();
    if (colEventResources.Count() > 0) {
        // The bounds cover the shown day from 00:00 AM to 11:59 PM, both built from the same date
        // text. The event's own key and the quoted list of its resource keys follow.
        const QString statement = QStringLiteral("EXEC qv_GetEvents ") +
                                  QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                                  QStringLiteral(", 0, ") +
                                  gateway.DBInDate(DateText(day) + QStringLiteral(" 00:00 AM")) +
                                  QStringLiteral(", ") +
                                  gateway.DBInDate(DateText(day) + QStringLiteral(" 11:59 PM")) +
                                  QStringLiteral(", ") + QString::number(EventRecord().EventSys) +
                                  QStringLiteral(", ") + wizard::QuotedKeyList(EventResources());
        Trace(QStringLiteral("frmQVResourceWizard:BuildConflictingEvents - g_strSQL = ") +
              statement);
        RecordsetPtr rsEvents;
        frame.Step([&] { rsEvents = Send(statement, 0, QVMain::Settings().LogDebugInfo); });
        Trace(QStringLiteral(
            "frmQVResourceWizard:BuildConflictingEvents - Finished executing SQL string"));
        const QVFunctions& functions = QVMain::Functions();
        // A null recordset counts as an empty one: the loop tests the pointer before it asks for
        // Eof.
        frame.Step([&] {
            for (; rsEvents && !rsEvents->Eof(); rsEvents->MoveNext()) {
                const wizard::Span span = wizard::ConflictMinutes(
                    functions.DateOffset(
                        gateway.DBOStr(rsEvents->Fields(QStringLiteral("StartDate")))),
                    functions.DateOffset(
                        gateway.DBOStr(rsEvents->Fields(QStringLiteral("DateReturning")))),
                    day);
                Trace(
                    QStringLiteral("frmQVResourceWizard:BuildConflictingEvents - intStartTime = ") +
                    QString::number(span.start) + QStringLiteral(" intEndTime = ") +
                    QString::number(span.end));
                QString body = gateway.DBOStr(rsEvents->Fields(QStringLiteral("EventDescription")));
                const QString resources =
                    gateway.DBOStr(rsEvents->Fields(QStringLiteral("ResourceNameString")));
                const QString contacts =
                    gateway.DBOStr(rsEvents->Fields(QStringLiteral("ContactNameString")));
                // Each part brings its own line break only when text stands before it. A
                // description "Review" with resources "Room 1" and no contacts gives "Review", a
                // break, then "Resources: Room 1"; without the description the body starts at
                // "Resources:" with no blank line above.
                if (!resources.isEmpty())
                    body += (body.isEmpty() ? QString() : QStringLiteral("\r\n")) +
                            QStringLiteral("Resources: ") + resources;
                if (!contacts.isEmpty())
                    body += (body.isEmpty() ? QString() : QStringLiteral("\r\n")) +
                            QStringLiteral("Contacts: ") + contacts;
                // The description and names are the item's text, the event's name its title.
                const int item = ctAvailableTimes->AddItem(
                    span.start, span.end, body,
                    QString::number(gateway.DBOLong(rsEvents->Fields(QStringLiteral("EventSys")))));
                ctAvailableTimes->SetItemText2(
                    item, gateway.DBOStr(rsEvents->Fields(QStringLiteral("EventName"))));
                ctAvailableTimes->SetItemLock(item, true);
                ctAvailableTimes->SetItemLock2(item, true);
                Trace(QStringLiteral(
                    "frmQVResourceWizard:BuildConflictingEvents - Move to the next record"));
            }
        });
    }
    // An ended frame leaves here, so the title and the work hours keep their earlier values.
    if (frame.Ended())
        return;
    fmeConflictingEvents->setTitle(QStringLiteral("Conflicting Events  -  ") + DateText(day));
    const QVFunctions& functions = QVMain::Functions();
    // The flag picks the end of the operation times: false asks for the opening, true for the
    // closing. ctDaysTimeFormat puts either into the form the view takes.
    ctAvailableTimes->SetWorkStart(
        functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(DateText(day), false)));
    ctAvailableTimes->SetWorkEnd(
        functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(DateText(day), true)));
    Trace(QStringLiteral(
        "frmQVResourceWizard:BuildConflictingEvents - Finished loading conflicting events"));
}

// Replaces the block and leaves the loaded events alone, so NameChanged can call it on an edit
// without a new request. Taking the old block out first keeps the view at one block at most.
void frmQVResourceWizard::DrawNewEventBlock()
{
    if (const int old = NewEventBlock(*ctAvailableTimes))
        ctAvailableTimes->RemoveItem(old);
    const QVEvent& event = EventRecord();
    // The times come from the event record, not from the pickers, so the record must be up to date
    // before this is called.
    const wizard::Span span = wizard::NewEventMinutes(event.StartDateTime, event.EndDateTime);
    // A name of blanks counts as none. "Audit" is shown as the title over the *NEW EVENT* body; "
    // " shows *NEW EVENT* in both places.
    const QString title = event.EventName.trimmed().isEmpty() ? kNewEvent : event.EventName;
    const int item = ctAvailableTimes->AddItem(span.start, span.end, kNewEvent, kNewEventKey);
    ctAvailableTimes->SetItemText2(item, title);
    // Khaki and red set the block apart from the loaded events, which get no colours of their own.
    ctAvailableTimes->SetItemColors(item, QColor(240, 230, 140), QColor(255, 0, 0),
                                    QColor(255, 0, 0));
    ctAvailableTimes->SetItemLock(item, true);
    ctAvailableTimes->SetItemLock2(item, true);
}

// Scrolls to the new event, or to the start of the work hours when no block is drawn. Whichever of
// the two applies has to be set before the call.
void frmQVResourceWizard::SetTopTime()
{
    Trace(QStringLiteral("frmQVResourceWizard:SetTopTime"));
    const int block = NewEventBlock(*ctAvailableTimes);
    const int t = block ? ctAvailableTimes->ItemStart(block) : ctAvailableTimes->WorkStart();
    ctAvailableTimes->SetTopTime(wizard::TopTimeFor(t));
}

void frmQVResourceWizard::ctAvailableTimes_FirstDraw()
{
    Trace(QStringLiteral("frmQVResourceWizard:ctAvailableTimes_FirstDraw - Start"));
    ctAvailableTimes->SetItemFont(QStringLiteral("Verdana"), QStringLiteral("12"), true);
    for (int part = 1; part <= 5; ++part)
        ctAvailableTimes->SetPartFontName(part, QStringLiteral("Verdana"));
    // Colours go in as decimal text of red + green * 256 + blue * 65536: 207, 216, 230 becomes
    // "15128783", and 139, 158, 191 below becomes "12557963".
    ctAvailableTimes->SetPaleColor(QString::number(207 + 216 * 256 + 230 * 65536));
    ctAvailableTimes->SetDeepColor(QString::number(139 + 158 * 256 + 191 * 65536));
    ctAvailableTimes->SetReadOnly(true);
    // The record may have no start yet; the pickers' date and time then stand in, so that the
    // operation times are looked up for a real day.
    QString reference = EventRecord().StartDateTime;
    if (reference.isEmpty())
        reference =
            text::RegionalDateTimeText(text::LocalDateTime(startDate->date(), startTime->time()));
    const QVFunctions& functions = QVMain::Functions();
    ctAvailableTimes->SetWorkStart(
        functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(reference, false)));
    ctAvailableTimes->SetWorkEnd(
        functions.ctDaysTimeFormat(functions.GetOrganizationOperationTimes(reference, true)));
    // Comes after the work hours, because SetTopTime falls back on WorkStart when there is no
    // block.
    SetTopTime();
    Trace(QStringLiteral("frmQVResourceWizard:ctAvailableTimes_FirstDraw - Finish"));
}

// Shows the name over the body of the event under the pointer. A held button or empty space passes
// -1 and no text instead, so no event's tip is asked for during a drag.
void frmQVResourceWizard::ctAvailableTimes_MouseMove(int& Button, int Shift, float X, float Y)
{
    Q_UNUSED(Shift);
    // The pointer arrives in twips while ItemAt wants pixels; the fraction of a twip is dropped
    // first.
    const int item = ctAvailableTimes->ItemAt(TwipsToPixels(int(X)), TwipsToPixels(int(Y)));
    if (Button == 0 && item > 0)
        QVCalendarRequests::Current().HoverToolTip(item, ctAvailableTimes->ItemText2(item) +
                                                             QLatin1Char('\n') +
                                                             ctAvailableTimes->ItemText(item));
    else
        QVCalendarRequests::Current().HoverToolTip(-1, QString());
}
