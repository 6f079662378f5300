#pragma once

#include "QVCollection.h"
#include "QVEvent.h"
#include "QVForm.h"
#include "QVResourceTreeRequests.h"
#include "QVWizardRequests.h"
#include "Recordset.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;
class QVCheckBox;
class QVContactSelectionTree;
class QVIndexTab;
class QVMultiLineTextBox;
class QVResourceTree;
class ctDays;
class ctDropMenu;
class ctList;
class ctTree;

// The resource scheduling wizard: one event, built step by step on pages 0 to 2 (welcome, time
// or resources in the order chosen, contacts and future status) or on the advanced page 3, then
// saved with its resources and contacts. Every handler writes into the event record at once;
// the page switch copies the record into the page it shows.
class frmQVResourceWizard : public QVForm<frmQVResourceWizard, QDialog>,
                            public QVWizardRequests,
                            public QVWizardResourceRequests
{
    Q_OBJECT

public:
    frmQVResourceWizard();
    ~frmQVResourceWizard() override;

    // The event being edited; created on first use, dropped by ClearCollectionsAndObjects.
    QVEvent& EventRecord();
    std::unique_ptr<QVEvent> objEventInfo;
    QVCollection<QVEventContact> colEventContacts;

    // Entry.
    void LoadForm(const QString& strEventName, const QString& strStartDateTime,
                  const QString& strEndDateTime);
    void LoadEvent(qint32 lngEventSys, const QString& strEventName);
    void ClearCollectionsAndObjects();
    void ManageEventContactsCollection(int nIndex, bool blnRemove) override;
    void ManageEventResourcesCollection(qint32 ResourceTreeType, qint32 nIndex,
                                        bool blnRemove) override;
    void SelectResources(ctTree* tree);

    // Window and navigation.
    void Form_Load();
    void Form_Resize();
    // The close prompt, on every way out; UnloadMode is not looked at.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void rozTab_Switch(int OldTab, int NewTab, int& Cancel);
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdSkipWizard_Click();
    void chkSkipWizard_Click();
    void cmdSelectTime_Click();
    void cmdSelectResources_Click();
    void cmdManageResources_Click();
    void tmrSetFocus_Timer();
    // Asks for the focus on a target of tmrSetFocus ("0" to "3", "FutureStatus",
    // "FutureStatusWizard"); the last request before the tick wins.
    void SetFocusLater(const QString& strTarget);

    // Save and availability.
    bool SaveEvent();
    // The statement SaveEvent sends for the event as it stands.
    QString SaveStatement() const;
    RecordsetPtr CheckResourceAvailability(const QString& strStartDateTime,
                                           const QString& strEndDateTime);
    void SetResourceAvailability(bool blnAdvanced);

    // Times.
    void StartChange(bool blnAdvancedPage, bool blnSkipAvailableTimes);
    void EndChange(bool blnAdvancedPage, bool blnSkipAvailableTimes);
    void HourChange(int intHours);
    void cmdOneHour_Click();
    void cmdTwoHours_Click();
    void cmdThreeHours_Click();
    void cmdFourHours_Click();
    void ConfigureAvailableTimes(bool blnSkipResourceAvailCheck) override;
    void chkAllDayWizard_Click();
    void chkAllDay_Click();
    void ctAlternateDate_Click(int Index);
    bool AlternateDateAvailable(int Index) const { return blnAlternateAvailable[Index]; }

    // Conflicting events.
    void BuildConflictingEvents();
    void DrawNewEventBlock();
    void SetTopTime();
    void ctAvailableTimes_FirstDraw();
    void ctAvailableTimes_MouseMove(int& Button, int Shift, float X, float Y);

    // Contacts and future status.
    void BuildContactSelectionTab();
    void ExcludeMeFromEvent(bool blnRemove);
    void ManageContactList();
    void ctContactList_FirstDraw();
    void ctContactList_RowMenu(int nRow);
    void ctDropMenu_ItemClick(qint16 nEntry);
    void cmdSelectContacts_Click();
    void chkExcludeMe_Click();
    void chkExcludeMeWizard_Click();
    void SetFutureStatus(bool blnAdvanced);
    void SetAutoReturnStatus(bool blnAdvanced);
    void AddFutureStatus_Click(bool blnAdvanced);
    void FutureStatusScope_Click(bool blnAdvanced, bool blnMeOnly);
    void ModifyFutureStatusMessage();
    void cboFutureStatus_Change();
    void cboFutureStatus_Click();
    void cboFutureStatusWizard_Change();
    void cboFutureStatusWizard_Click();
    void cboAutoReturnStatus_Change();
    void cboAutoReturnStatus_Click();
    void cboAutoReturnStatusWizard_Change();
    void cboAutoReturnStatusWizard_Click();
    void chkAddFutureStatus_Click();
    void chkAddFutureStatusWizard_Click();
    void chkAutoAccept_Click();
    void chkAutoAcceptWizard_Click();
    void cmdFutureStatusMessage_Click();
    void cmdFutureStatusMessageWizard_Click();

    // What the messages windows reach of the wizard.
    QVEvent* EventInfo() override { return &EventRecord(); }
    QWidget* Window() override { return this; }
    bool ExcludeMe() override;
    bool ExcludeMeWizard() override;
    QList<qint32> EventContacts() override;
    std::shared_ptr<QVCollection<QVContact>> ContactList() override;

    // The keys of the event's resources, in the order they were added.
    QList<qint32> EventResources() const;

    bool ChangesMade() const { return blnChangesMade; }
    bool SaveInFlight() const { return blnSaving; }

    // Controls.
    QVIndexTab* rozTab = nullptr;
    std::array<QWidget*, 4> vseTabFrame{};
    QString strStepMarker; // the Tag of vseTabFrame(1): page 1's step
    QPushButton* cmdSkipWizard = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrSetFocus = nullptr;
    QString strFocusTag;

    // Page 0.
    QLineEdit* txtEventNameWizard = nullptr;
    QVMultiLineTextBox* txtEventDescriptionWizard = nullptr;
    QRadioButton* optScheduleDateTime = nullptr;
    QRadioButton* optSelectResource = nullptr;
    QLabel* lblChooseDateTimeDescription = nullptr;
    QLabel* lblChooseResouceDescription = nullptr;
    QVCheckBox* chkSkipWizard = nullptr;

    // Page 1.
    QGroupBox* fmeScheduleTime = nullptr;
    QGroupBox* fmeSelectResources = nullptr;
    QDateEdit* startDateWizard = nullptr;
    QTimeEdit* startTimeWizard = nullptr;
    QDateEdit* endDateWizard = nullptr;
    QTimeEdit* endTimeWizard = nullptr;
    QVCheckBox* chkAllDayWizard = nullptr;
    QPushButton* cmdOneHour = nullptr;
    QPushButton* cmdTwoHours = nullptr;
    QPushButton* cmdThreeHours = nullptr;
    QPushButton* cmdFourHours = nullptr;
    QVResourceTree* ucResourceTreeWizard = nullptr;
    QPushButton* cmdManageResources = nullptr;
    QPushButton* cmdSelectTime = nullptr;
    QPushButton* cmdSelectResources = nullptr;

    // Page 2.
    QVContactSelectionTree* ucContactSelection = nullptr;
    QVCheckBox* chkExcludeMeWizard = nullptr;
    QVCheckBox* chkAddFutureStatusWizard = nullptr;
    QRadioButton* optFutureStatusAllUsersWizard = nullptr;
    QRadioButton* optFutureStatusMeOnlyWizard = nullptr;
    QLabel* lblFutureStatusWizard = nullptr;
    QComboBox* cboFutureStatusWizard = nullptr;
    QLabel* lblAutoReturnStatusWizard = nullptr;
    QComboBox* cboAutoReturnStatusWizard = nullptr;
    QPushButton* cmdFutureStatusMessageWizard = nullptr;
    QVCheckBox* chkAutoAcceptWizard = nullptr;

    // Page 3.
    QLineEdit* txtEventName = nullptr;
    QVMultiLineTextBox* txtEventDescription = nullptr;
    QDateEdit* startDate = nullptr;
    QTimeEdit* startTime = nullptr;
    QDateEdit* endDate = nullptr;
    QTimeEdit* endTime = nullptr;
    QVCheckBox* chkAllDay = nullptr;
    std::array<QPushButton*, 4> ctAlternateDate{};
    std::array<QLabel*, 4> lblAlternateDateText{};
    QGroupBox* fmeConflictingEvents = nullptr;
    ctDays* ctAvailableTimes = nullptr;
    QVResourceTree* ucResourceTree = nullptr;
    ctList* ctContactList = nullptr;
    QPushButton* cmdSelectContacts = nullptr;
    QVCheckBox* chkExcludeMe = nullptr;
    ctDropMenu* ctDropMenu_ = nullptr;
    QGroupBox* fmeFutureStaus = nullptr;
    QVCheckBox* chkAddFutureStatus = nullptr;
    QRadioButton* optFutureStatusAllUsers = nullptr;
    QRadioButton* optFutureStatusMeOnly = nullptr;
    QLabel* lblFutureStatus = nullptr;
    QComboBox* cboFutureStatus = nullptr;
    QLabel* lblAutoReturnStatus = nullptr;
    QComboBox* cboAutoReturnStatus = nullptr;
    QPushButton* cmdFutureStatusMessage = nullptr;
    QVCheckBox* chkAutoAccept = nullptr;

protected:
    bool Working() const override { return intRequestsWaiting > 0; }
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a conflict box, the focus on the advanced page's resource tree.
    void FocusAfterConflict();
    void BuildPageWelcome(QWidget* page);
    void BuildPageTimeAndResources(QWidget* page);
    void BuildPageContacts(QWidget* page);
    void BuildPageAdvanced(QWidget* page);
    QGroupBox* BuildFutureStatusFrame(bool blnAdvanced);
    void ConnectHandlers();

    // Page switch parts.
    bool VerifyOldTab(int OldTab);
    void ShowTimeStep();
    void ShowResourceStep();
    void FillTimePickers(QDateEdit* sd, QTimeEdit* st, QDateEdit* ed, QTimeEdit* et,
                         QVCheckBox* allDay);
    void FillFutureStatus(bool blnAdvanced);
    void CancelSwitch(int OldTab, int& Cancel);
    void SetButtonsFor(int NewTab);

    // Twin controls of a page.
    QVCheckBox* AddFutureStatusBox(bool blnAdvanced) const;
    QComboBox* FutureStatusCombo(bool blnAdvanced) const;
    QComboBox* AutoReturnCombo(bool blnAdvanced) const;
    QVCheckBox* AutoAcceptBox(bool blnAdvanced) const;
    // The status of a status combo's selected item, or 0 when none is: an editable combo has
    // one selected only while it shows that item's text (backspace may have cleared it).
    static qint32 SelectedStatus(const QComboBox* combo);
    QRadioButton* AllUsersOption(bool blnAdvanced) const;
    QRadioButton* MeOnlyOption(bool blnAdvanced) const;

    QString DefaultFutureStatusMessage();
    void Trace(const QString& strLine, bool blnNoTimeStamp = false) const;
    void NameChanged(QLineEdit* box);
    void DescriptionChanged(QVMultiLineTextBox* box);
    // One request through the gateway with the default wait, counted while it waits.
    RecordsetPtr Send(const QString& strStatement, qint32 lngEstimatedQueryTime = 0,
                      bool blnDebug = false);

    QVCollection<QVEventResource> colEventResources;
    std::shared_ptr<QVEventContact> objEventContact;
    std::shared_ptr<QVEventResource> objEventResource;

    bool blnExistingEvent = false;
    bool blnLoadingForm = false;
    bool blnButtonNavigation = false;
    bool blnSwitchingTabs = false;
    bool blnChangesMade = false;
    bool blnChangesMadeOnSwitch = false;
    bool blnContactListDrawn = false;
    // A save is waiting for its answer; a second one is refused until it ends.
    bool blnSaving = false;
    // Requests of this window waiting for their answers; deletion waits for them.
    int intRequestsWaiting = 0;
    // The close prompt's Yes is saving: the save leaves the closing to it.
    bool blnClosing = false;
    std::array<bool, 4> blnAlternateAvailable{true, true, true, true};
};
