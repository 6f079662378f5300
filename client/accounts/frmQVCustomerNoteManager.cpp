#include "frmQVCustomerNoteManager.h"

#include "Pictures.h"
#include "QVAccountNotes.h"
#include "QVCancelRole.h"
#include "QVKeyPreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmQVCustomerNoteManager::frmQVCustomerNoteManager()
{
    setObjectName(QStringLiteral("frmQVCustomerNoteManager"));
    setWindowTitle(QStringLiteral("Customer Note Manager"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(625, 567);
    // An icon of its own, not the program's.
    setWindowIcon(desktop::Picture(QStringLiteral("x-office-document")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ctlNotes = new QVAccountNotes(this);
    ctlNotes->setObjectName(QStringLiteral("ctlNotes"));
    layout->addWidget(ctlNotes);
    new QVCancelRole(this); // no cancel button: Esc does nothing
    QVKeyPreview::Install(this, [this](qint16& KeyAscii) { Form_KeyPress(KeyAscii); });
    Form_Load();
}

void frmQVCustomerNoteManager::ShowManager()
{
    frmQVCustomerNoteManager& manager = Form();
    const bool opening = !manager.isVisible();
    // The keys start in the first search box of the Tab order, not in the empty list.
    if (opening)
        manager.ctlNotes->txtCustomerSearch->setFocus(Qt::OtherFocusReason);
    manager.show();
    // Placed once shown, at the size its controls take in the desktop's font.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && opening) {
        QCoreApplication::sendPostedEvents(&manager, QEvent::LayoutRequest);
        manager.move(screen->availableGeometry().center() - manager.rect().center());
    }
    manager.raise();
    manager.activateWindow();
}

void frmQVCustomerNoteManager::Form_Load()
{
    ctlNotes->InitializeAccountNotesUserControl(QStringLiteral("frmQVCustomerNoteManager"));
}

void frmQVCustomerNoteManager::Form_KeyPress(qint16& KeyAscii)
{
    if (KeyAscii == keyascii::Enter && !ctlNotes->blnEditMode)
        ctlNotes->BuildAccountNotes(true);
}
