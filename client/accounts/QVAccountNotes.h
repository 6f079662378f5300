#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVDateBox;
class ctList;

// The customer notes and to-dos control: a search panel with the notes list, and an edit panel
// for one note. It lives in the account editor's Notes tab (one account's notes) and in the note
// manager (every account's notes); the host's window name tells them apart.
class QVAccountNotes : public QWidget
{
    Q_OBJECT

public:
    explicit QVAccountNotes(QWidget* parent = nullptr);

    // True while the edit panel is open; the hosts read it for the Enter key.
    bool blnEditMode = false;
    void InitializeAccountNotesUserControl(const QString& OpenedFromForm,
                                           qint32 TarquelCustomerSys = 0);
    void BuildAccountNotes(bool blnSearchOnly);

    QString OpenedFrom() const { return strOpenedFromForm; }
    qint32 NotesCustomerSys() const { return lngNotesCustomerSys; }

    void EnableToDoFields(bool blnEnable);
    void FillNoteTypeCombos();
    void FillUserCombos();
    void FillToDoStatusCombos();
    void FormatAccountNotesList();
    void cmdClear_Click();
    void cmdSearch_Click();
    void cmdNoteAdd_Click();
    void cmdNoteEdit_Click();
    void cmdNoteDelete_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdCloseNotes_Click();
    void ctAccountNotes_RowChange(int row);
    void ctAccountNotes_DblClick(int row);
    void cboCustomerNoteTypes_Click();

    // Search panel.
    QFrame* fmeViewInfo = nullptr;
    QLineEdit* txtCustomerSearch = nullptr;
    QVDateBox* dtNoteDateSearchStart = nullptr;
    QVDateBox* dtNoteDateSearchEnd = nullptr;
    QComboBox* cboCreatedBySearch = nullptr;
    QComboBox* cboModifiedBySearch = nullptr;
    QLineEdit* txtMessageSearch = nullptr;
    QComboBox* cboCustomerNoteTypeSearch = nullptr;
    QComboBox* cboAssignedToSearch = nullptr;
    QVDateBox* dtDueDateSearchStart = nullptr;
    QVDateBox* dtDueDateSearchEnd = nullptr;
    QComboBox* cboToDoStatusSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClear = nullptr;
    ctList* ctAccountNotes = nullptr;
    QPushButton* cmdNoteAdd = nullptr;
    QPushButton* cmdNoteEdit = nullptr;
    QPushButton* cmdNoteDelete = nullptr;
    QPushButton* cmdCloseNotes = nullptr;
    // Edit panel.
    QFrame* fmeEditInfo = nullptr;
    QVDateBox* dtNoteDate = nullptr;
    QComboBox* cboCreatedBy = nullptr;
    QComboBox* cboModifiedBy = nullptr;
    QComboBox* cboCustomerNoteTypes = nullptr;
    QLabel* lblAssignedTo = nullptr;
    QComboBox* cboAssignedTo = nullptr;
    QLabel* lblDateDue = nullptr;
    QVDateBox* dtDueDate = nullptr;
    QLabel* lblTimeDue = nullptr;
    QVDateBox* dtDueTime = nullptr;
    QLabel* lblToDoStatus = nullptr;
    QComboBox* cboToDoStatus = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QLabel* lblTarquelCustomerNoteSys = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildSearchPanel();
    void BuildEditPanel();
    QComboBox* Combo(QWidget* parent, const char* name);
    bool InEditor() const;
    void ShowEditPanel(bool show);
    void PlaceEditPanel();

    QString strOpenedFromForm;
    qint32 lngNotesCustomerSys = 0;
};
