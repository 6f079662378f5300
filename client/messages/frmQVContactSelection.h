#pragma once

#include "QVCollection.h"
#include "QVContact.h"
#include "QVForm.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class QVContactSelectionTree;

// The contact picker: the user ticks colleagues in the contact tree and OK hands them to the
// window that does the work, by ContactFunction: 0 a new chat window, 1 the note form, 2 the
// status dialog (through QVMessagesRequests), 3 nothing (the wizard took each tick as it was
// made). Each of those windows gets its own copy of the picked contacts.
//
// Entry points: set ContactFunction (0, 1 or 2) on Form() and call LoadForm(); the wizard's
// "&Select Contacts" calls LoadResourceContactSelection().
class frmQVContactSelection : public QVForm<frmQVContactSelection, QDialog>
{
    Q_OBJECT

public:
    frmQVContactSelection();

    // True after Cancel; false after LoadForm and after a successful OK.
    bool Cancel = false;
    // The record OK is working on; for a chat with one person, that person.
    std::shared_ptr<QVContact> ContactSelected;
    // The contacts OK picked, one record per contact, in tree order.
    QVCollection<QVContact> colContactsSelected;
    // What the selection is for: 0 instant message, 1 note, 2 statuses, 3 an event's contacts.
    qint32 ContactFunction = 0;

    // Shows the window without a modal loop and builds its tree.
    void LoadForm();
    // The contacts of the wizard's event, on the wizard's own list: modal, returns once closed.
    void LoadResourceContactSelection();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblContactSelectionTitle = nullptr;
    QVContactSelectionTree* ucContactSelection = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrSelectItem = nullptr;

protected:
    void Form_Unload(int& Cancel) override;

private:
    void tmrSelectItem_Timer();
    void SetTitle(const QString& strTitle);
    void OpenChat();
};
