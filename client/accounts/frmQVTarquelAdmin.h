#pragma once

#include "QVForm.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTimer;
class QVCancelRole;
class ctDropMenu;
class ctList;
namespace rowset
{
class Recordset;
}

// The organisation accounts console: finds customer accounts, opens them in the account
// editor, enables, disables and deletes them and writes to their contacts. It runs in
// hosting-staff mode (blnTarquel) for a master administrator of the vendor organisation, and in
// master-administrator mode for one of an intranet installation; anyone else is refused on
// load and the window unloads at once.
class frmQVTarquelAdmin : public QVForm<frmQVTarquelAdmin, QDialog>
{
    Q_OBJECT

public:
    frmQVTarquelAdmin();
    ~frmQVTarquelAdmin() override;

    // Opens the console modeless, centred on the window it is opened from (on the screen when
    // that is hidden or none), or brings it forward; false when the user may not use it.
    static bool ShowConsole(const QWidget* owner = nullptr);

    bool blnTarquel = false;
    void BuildAccountList();
    // Fills the list from a search answer (the rows removed first by the caller).
    void FillAccountList(rowset::Recordset& rs);

    // Load, mode and the window's own buttons.
    bool SetConsoleMode();
    void Form_Load();
    void Form_Activate();
    bool Refused() const { return m_refused; }
    void cmdClear_Click();
    void cmdClose_Click();
    void cmdCreateNewAccount_Click();
    void cmdSearch_Click();
    void txtOrganizationName_GotFocus();
    void txtContactName_GotFocus();
    void txtCommentSearch_GotFocus();

    // The search and the list.
    void BuildAccountRepCombo();
    void ctAccountList_Setup();
    void cboAccountRep_KeyPress(qint16& KeyAscii);

    // List events, pop-up menu and deferred openings.
    void ctAccountList_GotFocus();
    void ctAccountList_LostFocus();
    void ctAccountList_DblClick(int row);
    void ctAccountList_KeyDown(int key, Qt::KeyboardModifiers shift);
    void ctAccountList_MouseUp();
    void ctAccountList_RightClick(int row);
    void mnuCopyEntireRow_Click();
    void mnuCopyOrganizationName_Click();
    void mnuCopyContactName_Click();
    void mnuCopyEmailAddress_Click();
    void mnuCopyUsername_Click();
    void tmrAcceptPayment_Timer();
    void tmrRightClickInfo_Timer();
    void tmrRightClickNotes_Timer();
    void tmrRightClickUsers_Timer();

    // Enabling, disabling and deleting.
    void cmdAccountActions_Click();
    void ctMenuAccountActions_ItemClick(qint16 item);
    void cmdDelete_Click();
    void EnableDisableAccountsLoop(qint16 enableFlag, qint16 deleteFlag);
    void EnableDisableAccounts(int row, qint16 enableFlag, qint16 deleteFlag);

    // E-mail.
    void cmdEmail_Click();
    void ctMenuEmail_ItemClick(qint16 item);
    void ComposeEmail();

    // Selection rules.
    bool IsOneAccountChecked() const;
    void EnableAccountButtons();
    // The fields of a row (its data text), read as ParseString reads them.
    QStringList RowFields(int row) const;

    // Controls.
    QLabel* lblResults = nullptr;
    QLabel* lblResultsValue = nullptr;
    QLineEdit* txtOrganizationName = nullptr;
    QLineEdit* txtContactName = nullptr;
    QLineEdit* txtCommentSearch = nullptr;
    QComboBox* cboAccountRep = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClear = nullptr;
    ctList* ctAccountList = nullptr;
    QPushButton* cmdCreateNewAccount = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdAccountActions = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuAccountsPopup = nullptr;
    QAction* mnuAcceptPayment = nullptr;
    QAction* mnuLine1 = nullptr;
    QAction* mnuAccountInformation = nullptr;
    QAction* mnuAccountNotes = nullptr;
    QAction* mnuAccountUsers = nullptr;
    QAction* mnuLine2 = nullptr;
    QAction* mnuLine3 = nullptr;
    ctDropMenu* ctMenuAccountActions = nullptr;
    ctDropMenu* ctMenuEmail = nullptr;
    QTimer* tmrAcceptPayment = nullptr;
    QTimer* tmrRightClickInfo = nullptr;
    QTimer* tmrRightClickNotes = nullptr;
    QTimer* tmrRightClickUsers = nullptr;

    // How the pop-up menu opens: at the place given (the pointer, or the row for the menu
    // key), waiting until it closes. Tests replace it.
    static void SetMenuRunner(std::function<void(QMenu&, const QPoint&)> runner);
    // The box a drop menu opens under: tests replace it to choose an item.
    static void SetDropMenuRunner(std::function<void(ctDropMenu&)> runner);

protected:
    void showEvent(QShowEvent* event) override;
    void Form_Unload(int& Cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildPopupMenu();
    QTimer* OneShot(void (frmQVTarquelAdmin::*handler)());
    void CopyText(const QString& text);
    void OpenDropMenu(ctDropMenu& menu);

    QVCancelRole* m_cancelRole = nullptr;
    bool m_firstActivation = true;
    bool m_refused = false;
};
