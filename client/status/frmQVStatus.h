#pragma once

#include "QVCollection.h"
#include "QVForm.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QVCheckBox;
class QVContact;
class QVMultiLineTextBox;
class QVStatusRow;
class ctDEdit;
struct StatusOptionTag;

// "Update Status": sets the current status of one contact or of several, with comment, return
// date and time, location, customer and counter, or stores a future status of one contact.
// The opener assigns the public variables, then shows the window (modeless, or modal from the
// calendar); constructing the window loads it. The variables live for the whole run; closing
// the window clears those that must not reach the next opening.
class frmQVStatus : public QVForm<frmQVStatus, QDialog>
{
    Q_OBJECT

public:
    // The longest comment the box holds, and the longest the server keeps with its location and
    // customer.
    static constexpr int MaxCommentLength = 200;
    static constexpr int MaxStoredCommentLength = 1000;

    frmQVStatus();
    ~frmQVStatus() override;

    // The board row whose status changes (shared with the board, not copied); an empty row is
    // created on first use.
    static std::shared_ptr<QVStatusRow>& SelectedStatusRow();
    static inline std::unique_ptr<QVCollection<QVContact>> colContactsSelected;
    static inline bool blnMultipleSend = false;
    static inline qint32 FutureStatusSys = 0;
    static inline bool blnOpenedByCalendar = false;
    // A new future status chosen in the calendar: its start and end as general date-time text
    // (text::RegionalDateTimeText); empty when none.
    static inline QString strStartDateTime;
    static inline QString strEndDateTime;

    // Applies the current status of option index to the row or the chosen contacts; false when
    // a check refused it or the server did not take it.
    bool ChangeStatus(int index);
    // Chooses the option of lngStatusSys and puts the cursor into the comment.
    void SelectStatus(qint32 lngStatusSys);
    // Shows the dialog modeless on row, with lngPreselectStatusSys chosen unless it is 0. An
    // open dialog on another row is closed first, so that it cannot apply to this one.
    static void ShowForRow(const std::shared_ptr<QVStatusRow>& row, qint32 lngPreselectStatusSys);

    QLabel* lblName = nullptr;
    QLabel* lblCurrentStatus = nullptr;
    QLabel* lblReturningDate = nullptr;
    QLabel* lblComment = nullptr;
    QFrame* fmeStatusOptions = nullptr;
    QList<QRadioButton*> optStatus;
    QVCheckBox* chkFutureStatus = nullptr;
    QLabel* lblOneClick = nullptr;
    QFrame* fmeOneClick = nullptr;
    QPushButton* cmdOneHour = nullptr;
    QPushButton* cmdTwoHour = nullptr;
    QPushButton* cmdFourHour = nullptr;
    QPushButton* cmdTomorrow = nullptr;
    QFrame* fmeFutureStatus = nullptr;
    QVCheckBox* chkCompanyCalendar = nullptr;
    QVCheckBox* chkSyncToMailClient = nullptr;
    QDateEdit* startDate = nullptr;
    ctDEdit* startTime = nullptr;
    QLabel* lblStarting = nullptr;
    QDateEdit* returnDate = nullptr;
    ctDEdit* returnTime = nullptr;
    QVCheckBox* chkUnknownDateTime = nullptr;
    QVCheckBox* chkCounter = nullptr;
    QVMultiLineTextBox* txtComment = nullptr;
    QLabel* lblReturnStatus = nullptr;
    QVCheckBox* chkAutoReturnStatus = nullptr;
    QComboBox* cboAutoReturnStatus = nullptr;
    QLabel* lblCustomerLocation = nullptr;
    QComboBox* cboAccounts = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cboLocation = nullptr;
    QPushButton* cmdOpenCalendar = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrSetFocus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int& Cancel) override;

private:
    void BuildControls();
    void Form_Load();
    void tmrSetFocus_Timer();
    void txtComment_Change();
    // The first option whose status is lngStatusSys, checked; nothing when none is.
    void SelectOption(qint32 lngStatusSys);
    // Index of the first checked option; -1 when none.
    int CheckedOption() const;
    StatusOptionTag CheckedTag() const;
    bool IsInStatus(const StatusOptionTag& tag) const;

    // Options and return-time controls.
    void LoadStatuses();
    void FitOptionWidths(bool blnTwoColumns);
    void LoadHeaderInfo();
    void optStatus_Click();
    void EnableStatusControls(bool blnApplyDefaultReturnTime);
    void cboAccounts_KeyPress(qint16& KeyAscii);
    void cboAutoReturnStatus_KeyPress(qint16& KeyAscii);
    void cboLocation_KeyPress(qint16& KeyAscii);
    void returnDate_Change();
    void returnTime_Change();
    void startTime_Change();
    void TimeEdit_Change(ctDEdit* edit);
    void returnTime_Spin(qint16 nButton);
    void startTime_Spin(qint16 nButton);
    void returnTime_KeyDown(int KeyCode);
    void startTime_KeyDown(int KeyCode);
    void TimeEdit_KeyDown(int KeyCode);
    void returnTime_LostFocus();
    void startTime_LostFocus();
    void TimeEdit_LostFocus(ctDEdit* edit);
    // Now plus count intervals of kind ("s", "n", "h", "d"), rounded up to the next half-hour
    // mark with blnRound; the returning time shows its seconds with blnSeconds.
    void SetReturnTime(const QString& kind, qint32 count, bool blnSeconds, bool blnRound);
    void SetReturnTimeToNextHalfHour();
    void ApplyDefaultReturnTime();
    // The returning date and time shown.
    QDateTime ReturnMoment() const;
    QDateTime StartMoment() const;

    // Applying a current status.
    void cmdOK_Click();
    void cmdOneHour_Click();
    void cmdTwoHour_Click();
    void cmdFourHour_Click();
    void cmdTomorrow_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdOpenCalendar_Click();
    void ResetOpening();
    // The location and customer keys of the combos, and the comment decorated with their names.
    qint32 ChosenLocationSys() const;
    qint32 ChosenAccountSys() const;
    QString DecoratedComment() const;

    // Future statuses.
    bool UpdateFutureStatus(int index);
    void chkFutureStatus_Click();
    void chkAutoReturnStatus_Click();
    void chkUnknownDateTime_Click();
    void chkCounter_Click();

    bool blnReturnTimeChanged = false;
    bool blnCounterChanged = false;
    bool blnCommentChanged = false;
    bool blnTimeSpun = false;
    bool blnSettingControls = false;
    QString strOutlookEntryID;
};
