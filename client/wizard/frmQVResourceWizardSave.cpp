// Checking and saving the event, and the availability of its resources.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "ResourceConflict.h"
#include "WizardRules.h"
#include "ctTree.h"
#include "frmQVResourceWizard.h"
#include "modQVErrorManagement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const QString kUnavailable = QStringLiteral("  --  [UNAVAILABLE FOR SELECTED TIME]");

QString Digit(int value)
{
    return QString::number(value);
}

} // namespace

RecordsetPtr frmQVResourceWizard::Send(const QString& strStatement, qint32 lngEstimatedQueryTime,
                                       bool blnDebug)
{
    QString g_strSQL = strStatement;
    ++intRequestsWaiting;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done{intRequestsWaiting};
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, blnDebug);
}

QString frmQVResourceWizard::SaveStatement() const
{
    const QVDataAccess& gateway = QVMain::DataAccess();
    const QVEvent event = objEventInfo ? *objEventInfo : QVEvent();
    QStringList resources;
    for (const auto& resource : colEventResources)
        resources << QString::number(resource->ResourceSys);
    QStringList contacts;
    for (const auto& contact : colEventContacts)
        contacts << QString::number(contact->ContactSys);
    const auto list = [](const QStringList& keys) {
        return keys.isEmpty() ? QStringLiteral("NULL")
                              : QLatin1Char('\'') + keys.join(QLatin1Char(';')) + QLatin1Char('\'');
    };
    const QStringList arguments{
        event.EventSys < 1 ? QStringLiteral("1") : QStringLiteral("2"),
        QString::number(event.EventSys),
        QString::number(QVMain::ActiveOrganization().OrganizationSys),
        gateway.DBIn(event.EventName.trimmed()),
        gateway.DBIn(event.EventDescription),
        gateway.DBInDate(event.StartDateTime),
        gateway.DBInDate(event.EndDateTime),
        QString::number(QVMain::ActiveUser().UserSys()),
        QString::number(QVMain::ActiveContact().ContactSys),
        Digit(event.AllDay),
        Digit(event.ExcludeMe),
        Digit(event.FutureStatus),
        event.MeOnly ? QStringLiteral("1") : QStringLiteral("0"),
        QString::number(event.FutureStatusSys),
        QString::number(event.AutoReturnStatusSys),
        gateway.DBIn(event.FutureStatusMessage),
        Digit(event.PrivateNote),
        Digit(event.EmailNote),
        Digit(event.AutoAccept),
        list(resources),
        list(contacts),
    };
    return QStringLiteral("EXEC qv_InsertUpdateEvents ") + arguments.join(QStringLiteral(", "));
}

QString frmQVResourceWizard::DefaultFutureStatusMessage()
{
    return QStringLiteral("Event: ") + EventRecord().EventName +
           QStringLiteral("\r\nCreated By: ") + QVMain::ActiveContact().FullName();
}

bool frmQVResourceWizard::SaveEvent()
{
    // One save at a time: a second request while the first waits would store the event twice.
    if (blnSaving)
        return false;
    cmdNext->setEnabled(false);
    Trace(QStringLiteral("frmQVResourceWizard:SaveEvent - Start"));
    QVEvent& event = EventRecord();
    const auto refuse = [this](const QString& text, const QString& title, QWidget* focus) {
        dialogs::MsgBox(text, dialogs::vbCritical | dialogs::vbOKOnly, title);
        if (focus)
            focus->setFocus();
        cmdNext->setEnabled(true);
        return false;
    };
    if (event.EventName.trimmed().isEmpty())
        return refuse(QStringLiteral("Sorry, you must enter an Event Name."),
                      QStringLiteral("No Event Name Entered"), txtEventName);
    const QDateTime start = text::ParseRegionalDateTime(event.StartDateTime);
    const QDateTime end = text::ParseRegionalDateTime(event.EndDateTime);
    if (!start.isValid() || !end.isValid() || start.secsTo(end) / 60 <= 0)
        return refuse(QStringLiteral("Sorry, the End Date and Time you selected\rmust occur "
                                     "after the Start Date and Time."),
                      QStringLiteral("Invalid Date Range"), startDate);
    if (event.FutureStatus == 1 && event.FutureStatusSys <= 0)
        return refuse(QStringLiteral("Sorry, you must either select a Future Status\ror uncheck "
                                     "\"Add Future Status\"."),
                      QStringLiteral("No Future Status Selected"), cboFutureStatus);

    const bool blnNoResources = colEventResources.Count() == 0;
    const bool blnNoContacts = colEventContacts.Count() == 0;
    if (blnNoResources || blnNoContacts) {
        const QString what = blnNoResources && blnNoContacts
                                 ? QStringLiteral("Resources or Contacts")
                             : blnNoResources ? QStringLiteral("Resources")
                                              : QStringLiteral("Contacts");
        const QString title = QStringLiteral("No ") + what + QStringLiteral(" Selected");
        const int answer =
            dialogs::MsgBox(QStringLiteral("You did not select any ") + what +
                                QStringLiteral(" for this event.\rWould you like to continue?"),
                            dialogs::vbYesNo | dialogs::vbQuestion, title);
        if (answer != dialogs::vbYes) {
            cmdNext->setEnabled(true);
            return false;
        }
    }
    if (event.FutureStatus == 1 && event.FutureStatusMessage.isEmpty())
        event.FutureStatusMessage = DefaultFutureStatusMessage();

    blnSaving = true;
    ErrorFrame frame(QStringLiteral("frmQVResourceWizard:SaveEvent"));
    bool blnConflict = false;
    if (!blnNoResources) {
        frame.Step([&] {
            const RecordsetPtr rsConflicts = CheckResourceAvailability(QString(), QString());
            // No answer to the check ends the save: the event is not sent.
            if (!rsConflicts)
                throw QVError(QVError::ObjectNotSet,
                              QStringLiteral("The resource check brought no answer"));
            if (rsConflicts->Eof())
                return;
            blnConflict = true;
            ShowResourceConflict(ConflictingResources(rsConflicts));
        });
    }
    if (frame.Ended() || blnConflict) {
        blnSaving = false;
        cmdNext->setEnabled(true);
        if (blnConflict)
            FocusAfterConflict();
        return false;
    }
    RecordsetPtr rsAnswer;
    frame.Step([&] { rsAnswer = Send(SaveStatement(), 30); });
    blnSaving = false;
    if (frame.Ended()) {
        cmdNext->setEnabled(true);
        return false;
    }
    qint32 lngEventSys = 0;
    if (rsAnswer && !rsAnswer->Eof())
        lngEventSys = QVMain::DataAccess().DBOLong(rsAnswer->Fields(QStringLiteral("EventSys")));
    if (lngEventSys >= 1) {
        EventRecord().EventSys = lngEventSys;
        blnChangesMade = false;
        Trace(QStringLiteral("frmQVResourceWizard:SaveEvent - Finished Saving"));
        if (!blnClosing)
            close();
        return true;
    }
    // The server names the resources another booking took in the meantime.
    const QStringList taken = ConflictingResources(rsAnswer);
    if (!taken.isEmpty()) {
        ShowResourceConflict(taken);
    } else {
        Trace(QStringLiteral("frmQVResourceWizard:SaveEvent - Error Saving Event"));
        modQVErrorManagement::TellRefusal(
            QStringLiteral("There was an error saving this event.\rPlease try again."),
            dialogs::vbCritical, QStringLiteral("Error Saving Event"));
    }
    cmdNext->setEnabled(true);
    if (!taken.isEmpty())
        FocusAfterConflict();
    return false;
}

// The conflict box asks for other resources or another time: the next key is the resource
// tree's (Save, disabled while the save ran, had given the focus away to Cancel).
void frmQVResourceWizard::FocusAfterConflict()
{
    ucResourceTree->ResourceTree()->setFocus(Qt::OtherFocusReason);
}

RecordsetPtr frmQVResourceWizard::CheckResourceAvailability(const QString& strStartDateTime,
                                                            const QString& strEndDateTime)
{
    Trace(QStringLiteral("frmQVResourceWizard:CheckResourceAvailability - Start"));
    const QVDataAccess& gateway = QVMain::DataAccess();
    const QVEvent& event = EventRecord();
    const QString start = strStartDateTime.isEmpty() ? event.StartDateTime : strStartDateTime;
    const QString end = strEndDateTime.isEmpty() ? event.EndDateTime : strEndDateTime;
    const QString statement = QStringLiteral("EXEC qv_CheckResourceAvailability ") +
                              QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                              QStringLiteral(", ") + QString::number(event.EventSys) +
                              QStringLiteral(", ") + gateway.DBInDate(start) +
                              QStringLiteral(", ") + gateway.DBInDate(end) + QStringLiteral(", ") +
                              wizard::QuotedKeyList(EventResources());
    RecordsetPtr answer;
    ErrorFrame frame(QStringLiteral("frmQVResourceWizard:CheckResourceAvailability"));
    frame.Step([&] { answer = Send(statement); });
    Trace(QStringLiteral("frmQVResourceWizard:CheckResourceAvailability - Finish"));
    return answer;
}

void frmQVResourceWizard::SetResourceAvailability(bool blnAdvanced)
{
    Trace(QStringLiteral("frmQVResourceWizard:SetResourceAvailability - Start"));
    ctTree* tree = (blnAdvanced ? ucResourceTree : ucResourceTreeWizard)->ResourceTree();
    const QVFunctions& functions = QVMain::Functions();
    for (int node = 0; node < tree->NodeCount(); ++node) {
        tree->SetForeColor(node, QColor(0, 0, 0));
        tree->SetCellText(
            node, 1,
            functions.ParseString(tree->DataText(node), QStringLiteral("|"), 4).toString());
    }
    const QVDataAccess& gateway = QVMain::DataAccess();
    const QVEvent& event = EventRecord();
    const QString statement = QStringLiteral("EXEC qv_CheckResourceAvailability ") +
                              QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                              QStringLiteral(", ") + QString::number(event.EventSys) +
                              QStringLiteral(", ") + gateway.DBInDate(event.StartDateTime) +
                              QStringLiteral(", ") + gateway.DBInDate(event.EndDateTime);
    ErrorFrame frame(QStringLiteral("frmQVResourceWizard:SetResourceAvailability"));
    frame.Step([&] {
        const RecordsetPtr rsAvailability = Send(statement);
        for (; rsAvailability && !rsAvailability->Eof(); rsAvailability->MoveNext()) {
            const int node = tree->FindItemData(
                gateway.DBOLong(rsAvailability->Fields(QStringLiteral("ResourceSys"))));
            if (node < 0)
                continue;
            tree->SetForeColor(node, QColor(255, 0, 0));
            tree->SetCellText(node, 1, tree->CellText(node, 1) + kUnavailable);
        }
    });
    Trace(QStringLiteral("frmQVResourceWizard:SetResourceAvailability - Finish"));
}
