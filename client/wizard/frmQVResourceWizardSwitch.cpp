// The page switch and the buttons that move between the pages.

#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVContactSelectionTree.h"
#include "QVFunctions.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVResourceTree.h"
#include "RegionalDateTime.h"
#include "ctTree.h"
#include "frmQVAdmin.h"
#include "frmQVResourceWizard.h"
#include "modQVRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

namespace
{

const QString kInvalidRange = QStringLiteral(
    "Sorry, the End Date and Time you selected\rmust occur after the Start Date and Time.");
const QString kNoFutureStatus = QStringLiteral(
    "You must either select a Future Status or uncheck\r\"Add Future Status\" before continuing.");

void Refuse(const QString& text, const QString& title)
{
    dialogs::MsgBox(text, dialogs::vbCritical | dialogs::vbOKOnly, title);
}

} // namespace

bool frmQVResourceWizard::VerifyOldTab(int OldTab)
{
    switch (OldTab) {
    case 0:
        if (cmdSkipWizard->isEnabled() && txtEventNameWizard->text().trimmed().isEmpty()) {
            Refuse(QStringLiteral("You must enter an Event Name before continuing."),
                   QStringLiteral("Blank Event Name"));
            SetFocusLater(QStringLiteral("0"));
            return false;
        }
        return true;
    case 1: {
        if (strStepMarker != QLatin1String("TIME"))
            return true;
        const QDateTime start = text::ParseRegionalDateTime(EventRecord().StartDateTime);
        const QDateTime end = text::ParseRegionalDateTime(EventRecord().EndDateTime);
        if (start.secsTo(end) / 60 <= 0) {
            Refuse(kInvalidRange, QStringLiteral("Invalid Date Range"));
            return false;
        }
        return true;
    }
    case 2:
        if (chkAddFutureStatusWizard->Value() == 1 && SelectedStatus(cboFutureStatusWizard) == 0) {
            Refuse(kNoFutureStatus, QStringLiteral("No Future Status Selected"));
            SetFocusLater(QStringLiteral("FutureStatusWizard"));
            return false;
        }
        return true;
    case 3: {
        const qint64 days = startDate->date().daysTo(endDate->date());
        const QTime from = startTime->time();
        const QTime to = endTime->time();
        const int hours = to.hour() - from.hour();
        const int minutes = (to.hour() * 60 + to.minute()) - (from.hour() * 60 + from.minute());
        if (days < 0 || (days == 0 && hours + minutes <= 0)) {
            Refuse(kInvalidRange, QStringLiteral("Invalid Date Range"));
            return false;
        }
        if (chkAddFutureStatus->Value() == 1 && SelectedStatus(cboFutureStatus) == 0) {
            Refuse(kNoFutureStatus, QStringLiteral("No Future Status Selected"));
            SetFocusLater(QStringLiteral("FutureStatus"));
            return false;
        }
        return true;
    }
    default:
        return true;
    }
}

void frmQVResourceWizard::ShowTimeStep()
{
    strStepMarker = QStringLiteral("TIME");
    fmeSelectResources->hide();
    fmeScheduleTime->show();
    cmdSelectTime->hide();
    cmdSelectResources->show();
}

void frmQVResourceWizard::ShowResourceStep()
{
    strStepMarker = QStringLiteral("RESOURCE");
    fmeScheduleTime->hide();
    fmeSelectResources->show();
    cmdSelectResources->hide();
    cmdSelectTime->show();
}

void frmQVResourceWizard::FillTimePickers(QDateEdit* sd, QTimeEdit* st, QDateEdit* ed,
                                          QTimeEdit* et, QVCheckBox* allDay)
{
    // The record is read once: the pickers' own handlers rewrite it while they are filled.
    const QVEvent event = EventRecord();
    QDateTime start = text::ParseRegionalDateTime(event.StartDateTime);
    if (event.StartDateTime.isEmpty() || !start.isValid())
        start = QDateTime::currentDateTime();
    QDateTime end = text::ParseRegionalDateTime(event.EndDateTime);
    const bool blnNoEnd = event.EndDateTime.isEmpty() || !end.isValid();
    sd->setDate(start.date());
    st->setTime(start.time());
    if (blnNoEnd)
        end = start.addSecs(3600);
    ed->setDate(end.date());
    et->setTime(end.time());
    // The box only enables the end time here: cleared as a user's change, it would put the
    // stored end an hour after the start.
    const QScopedValueRollback<bool> keepEnd(blnSwitchingTabs, true);
    allDay->SetValue(event.AllDay);
}

void frmQVResourceWizard::FillFutureStatus(bool blnAdvanced)
{
    const QVEvent& event = EventRecord();
    const QVFunctions& functions = QVMain::Functions();
    const qint32 futureStatusSys = event.FutureStatusSys;
    const qint32 autoReturnStatusSys = event.AutoReturnStatusSys;
    if (futureStatusSys > 0)
        functions.cboFindAndSelectItemData(FutureStatusCombo(blnAdvanced), futureStatusSys);
    else
        FutureStatusCombo(blnAdvanced)->setCurrentIndex(-1);
    if (autoReturnStatusSys > 0)
        functions.cboFindAndSelectItemData(AutoReturnCombo(blnAdvanced), autoReturnStatusSys);
    else
        AutoReturnCombo(blnAdvanced)->setCurrentIndex(-1);
    (EventRecord().MeOnly ? MeOnlyOption(blnAdvanced) : AllUsersOption(blnAdvanced))
        ->setChecked(true);
    AutoAcceptBox(blnAdvanced)->SetValue(EventRecord().AutoAccept);
    AddFutureStatusBox(blnAdvanced)->SetValue(EventRecord().FutureStatus);
}

void frmQVResourceWizard::CancelSwitch(int OldTab, int& Cancel)
{
    blnSwitchingTabs = false;
    blnChangesMade = blnChangesMadeOnSwitch;
    Cancel = 1;
    vseTabFrame[OldTab]->show();
    Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - Cancel the tab switch"));
}

void frmQVResourceWizard::SetButtonsFor(int NewTab)
{
    cmdBack->setEnabled(NewTab != 0);
    cmdNext->setText(NewTab == 3 ? QStringLiteral("&Save") : QStringLiteral("&Next >>"));
    cmdSkipWizard->setText(NewTab == 3 ? QStringLiteral("Start &Wizard")
                                       : QStringLiteral("Skip &Wizard"));
}

void frmQVResourceWizard::rozTab_Switch(int OldTab, int NewTab, int& Cancel)
{
    if (OldTab < 0 || OldTab > 3 || NewTab < 0 || NewTab > 3)
        return;
    blnChangesMadeOnSwitch = blnChangesMade;
    Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - OldTab = ") +
          QString::number(OldTab) + QStringLiteral(" NewTab = ") + QString::number(NewTab));
    for (QWidget* frame : vseTabFrame)
        frame->hide();
    if (!blnLoadingForm) {
        Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - Start verifying the old tab"));
        if (!VerifyOldTab(OldTab)) {
            CancelSwitch(OldTab, Cancel);
            return;
        }
        Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - Finished verifying the old tab"));
    }
    Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - Start switching to the new tab"));
    const bool blnTimeFirst = optScheduleDateTime->isChecked();
    const bool blnResourcesFirst = optSelectResource->isChecked();

    switch (NewTab) {
    case 0:
        if (OldTab == 1 && blnButtonNavigation && !blnLoadingForm) {
            SetFocusLater(QStringLiteral("1"));
            if (blnTimeFirst && strStepMarker == QLatin1String("RESOURCE")) {
                ShowTimeStep();
                CancelSwitch(OldTab, Cancel);
                return;
            }
            if (blnResourcesFirst && strStepMarker == QLatin1String("TIME")) {
                ShowResourceStep();
                SetResourceAvailability(false);
                CancelSwitch(OldTab, Cancel);
                return;
            }
        }
        txtEventNameWizard->setText(EventRecord().EventName);
        txtEventDescriptionWizard->setPlainText(EventRecord().EventDescription);
        vseTabFrame[0]->show();
        if (!blnLoadingForm)
            SetFocusLater(QStringLiteral("0"));
        break;
    case 1: {
        const bool blnFromWelcome = OldTab == 0;
        if (blnFromWelcome)
            modQVRegistry::SetRegistryString(
                modQVRegistry::HKEY_CURRENT_USER, modQVRegistry::GetRegistryPath(),
                QStringLiteral("ResourceSelectResourceFirst"),
                blnResourcesFirst ? QStringLiteral("1") : QStringLiteral("0"));
        const bool blnEmpty = strStepMarker.isEmpty();
        if (blnFromWelcome || blnEmpty || strStepMarker == QLatin1String("SHOW TIME") ||
            strStepMarker == QLatin1String("SHOW RESOURCE")) {
            if (strStepMarker == QLatin1String("SHOW TIME") ||
                (blnTimeFirst && (blnFromWelcome || blnEmpty)))
                ShowTimeStep();
            else if (strStepMarker == QLatin1String("SHOW RESOURCE") ||
                     (blnResourcesFirst && (blnFromWelcome || blnEmpty)))
                ShowResourceStep();
        }
        FillTimePickers(startDateWizard, startTimeWizard, endDateWizard, endTimeWizard,
                        chkAllDayWizard);
        if (strStepMarker == QLatin1String("RESOURCE")) {
            SelectResources(ucResourceTreeWizard->ResourceTree());
            SetResourceAvailability(false);
        }
        vseTabFrame[1]->show();
        SetFocusLater(QStringLiteral("1"));
        break;
    }
    case 2:
        if (OldTab == 1 && blnButtonNavigation) {
            SetFocusLater(QStringLiteral("1"));
            if (blnTimeFirst && strStepMarker == QLatin1String("TIME")) {
                ShowResourceStep();
                SelectResources(ucResourceTreeWizard->ResourceTree());
                SetResourceAvailability(false);
                CancelSwitch(OldTab, Cancel);
                return;
            }
            if (blnResourcesFirst && strStepMarker == QLatin1String("RESOURCE")) {
                ShowTimeStep();
                CancelSwitch(OldTab, Cancel);
                return;
            }
        }
        blnSwitchingTabs = true;
        ucContactSelection->ManageCheckedContacts();
        chkExcludeMeWizard->SetValue(EventRecord().ExcludeMe);
        ExcludeMeFromEvent(EventRecord().ExcludeMe != 0);
        FillFutureStatus(false);
        vseTabFrame[2]->show();
        SetFocusLater(QStringLiteral("2"));
        break;
    case 3:
        blnSwitchingTabs = true;
        txtEventName->setText(EventRecord().EventName);
        txtEventDescription->setPlainText(EventRecord().EventDescription);
        FillTimePickers(startDate, startTime, endDate, endTime, chkAllDay);
        ConfigureAvailableTimes(false);
        SelectResources(ucResourceTree->ResourceTree());
        ManageContactList();
        chkExcludeMe->SetValue(EventRecord().ExcludeMe);
        FillFutureStatus(true);
        Trace(QStringLiteral("frmQVResourceWizard:rozTab_Switch - Finished switching tabs"));
        vseTabFrame[3]->show();
        if (!blnLoadingForm)
            SetFocusLater(QStringLiteral("3"));
        break;
    }
    SetButtonsFor(NewTab);
    blnSwitchingTabs = false;
    blnChangesMade = blnChangesMadeOnSwitch;
}

void frmQVResourceWizard::cmdBack_Click()
{
    blnButtonNavigation = true;
    rozTab->SetCurrTab(rozTab->CurrTab() - 1);
    blnButtonNavigation = false;
}

void frmQVResourceWizard::cmdNext_Click()
{
    if (cmdNext->text() == QLatin1String("&Save")) {
        SaveEvent();
        return;
    }
    blnButtonNavigation = true;
    rozTab->SetCurrTab(rozTab->CurrTab() + 1);
    blnButtonNavigation = false;
}

void frmQVResourceWizard::cmdCancel_Click()
{
    close();
}

void frmQVResourceWizard::cmdSkipWizard_Click()
{
    cmdSkipWizard->setEnabled(false);
    rozTab->SetCurrTab(cmdSkipWizard->text() == QLatin1String("Start &Wizard") ? 0 : 3);
    cmdSkipWizard->setEnabled(true);
}

void frmQVResourceWizard::chkSkipWizard_Click()
{
    if (blnLoadingForm)
        return;
    modQVRegistry::SetRegistryString(
        modQVRegistry::HKEY_CURRENT_USER, modQVRegistry::GetRegistryPath(),
        QStringLiteral("ResourceSkipWizard"),
        chkSkipWizard->Value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmQVResourceWizard::cmdSelectTime_Click()
{
    strStepMarker = QStringLiteral("SHOW TIME");
    int Cancel = 0;
    rozTab_Switch(1, 1, Cancel);
}

void frmQVResourceWizard::cmdSelectResources_Click()
{
    strStepMarker = QStringLiteral("SHOW RESOURCE");
    int Cancel = 0;
    rozTab_Switch(1, 1, Cancel);
}

void frmQVResourceWizard::cmdManageResources_Click()
{
    cmdManageResources->setEnabled(false);
    frmQVAdmin::Form().LoadResourceManagementTab();
    cmdManageResources->setEnabled(true);
    QVFunctions& functions = QVMain::Functions();
    functions.ClearCollection(*ucResourceTreeWizard->colResources);
    functions.ClearCollection(*ucResourceTree->colResources);
    ucResourceTreeWizard->BuildResourceTree(true);
    ucResourceTree->colResources = ucResourceTreeWizard->colResources;
    ucResourceTree->BuildResourceTree(false);
    SelectResources(ucResourceTreeWizard->ResourceTree());
}

void frmQVResourceWizard::SetFocusLater(const QString& strTarget)
{
    strFocusTag = strTarget;
    tmrSetFocus->start();
}

void frmQVResourceWizard::tmrSetFocus_Timer()
{
    tmrSetFocus->stop();
    Trace(QStringLiteral("frmQVResourceWizard:tmrSetFocus_Timer - Start"));
    const QString tag = strFocusTag;
    if (tag == QLatin1String("0")) {
        QVMain::Functions().SelectAllText(txtEventNameWizard, false);
    } else if (tag == QLatin1String("1")) {
        if (strStepMarker == QLatin1String("RESOURCE")) {
            ucResourceTreeWizard->setFocus();
            ucResourceTreeWizard->ResourceTree()->SetRedraw(true);
            ucResourceTreeWizard->ResourceTree()->View()->setFocus();
        } else {
            startDateWizard->setFocus();
        }
    } else if (tag == QLatin1String("2")) {
        ucContactSelection->ContactTree()->SetRedraw(true);
        ucContactSelection->ContactTree()->View()->setFocus();
    } else if (tag == QLatin1String("3")) {
        txtEventName->setFocus();
        txtEventName->selectAll();
    } else if (tag == QLatin1String("FutureStatus")) {
        cboFutureStatus->setFocus();
    } else if (tag == QLatin1String("FutureStatusWizard")) {
        cboFutureStatusWizard->setFocus();
    }
    Trace(QStringLiteral("frmQVResourceWizard:tmrSetFocus_Timer - End"));
    strFocusTag.clear();
    tmrSetFocus->setInterval(100);
}
