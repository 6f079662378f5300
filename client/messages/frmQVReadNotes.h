#pragma once

#include "QVCollection.h"
#include "QVContact.h"
#include "QVForm.h"
#include "QVNotes.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SpreadGrid;

// The notes left for a contact: one row per note in the server's order, bold while unread,
// event requests coloured by their answer (yellow unanswered, green accepted, red rejected).
// Showing a note in the panel marks it read, once. A click in column 1 deletes the note after
// a question, and the row goes only when the server confirms it; a click on the author in
// column 3 opens the note form for a reply. The up and down arrows show the note reached.
//
// Entry point: set SelectedContact on Form() and show it; showing it again only brings it to
// the front.
class frmQVReadNotes : public QVForm<frmQVReadNotes, QWidget>
{
    Q_OBJECT

public:
    frmQVReadNotes();

    // The contact whose notes are listed.
    std::shared_ptr<QVContact> SelectedContact = std::make_shared<QVContact>();

    // Reloads the list from the server.
    void LoadNotes();
    // Writes the note into grid row lngCurrentRow, growing the grid to that row.
    void AddNoteRow(const QVNotes& objNote, qint32& lngCurrentRow);
    void FormatGridSize();
    // Shows the note of the row in the panel, marks it read, and in column 1 deletes it, in
    // column 3 starts a reply.
    void gridNotes_Click(qint32 Col, qint32 Row);
    void cmdAccept_Click();
    void picAccept_Click();
    void picReject_Click();
    void cmdReject_Click();
    void cmdClose_Click();

    // The record of a grid row, nullptr for a row without one.
    std::shared_ptr<QVNotes> RowNote(int row) const;

    SpreadGrid* gridNotes = nullptr;
    QLabel* lblFromValue = nullptr;
    QLabel* lblDateSentValue = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdReject = nullptr;
    QToolButton* picAccept = nullptr;
    QToolButton* picReject = nullptr;
    QLabel* lblAcceptedMessage = nullptr;
    QPlainTextEdit* txtMessageText = nullptr;
    QPushButton* cmdClose = nullptr;

    static const QColor UnansweredColor;
    static const QColor AcceptedColor;
    static const QColor RejectedColor;
    static const QColor LeftByColor;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int& Cancel) override;

private:
    void Form_Load();
    void Form_LostFocus();
    void FormatNotesGrid();
    void AcceptRejectNote(qint16 intStatus);
    void SetRowBold(int row, bool bold);
    void ShowPanel(const QVNotes& note);
    void ClearPanel();
    void ShowAnswer(const QVNotes& note);
    bool DeleteNote(const QVNotes& note);
    void Reply(const QVNotes& note);
    void UpdatePointer(const QPoint& position);
    void UpdateNoteCount();

    QVCollection<QVNotes> colNotes;
    bool m_loaded = false;
    // The link pointer of column 3, once read; nothing when the file cannot be read.
    std::optional<std::optional<QCursor>> m_linkCursor;
};
