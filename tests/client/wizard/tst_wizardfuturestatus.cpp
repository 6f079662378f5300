/*
 * Drives the resource wizard through its own widgets and checks that the event record, the contact
 * list and the matching controls on two pages agree. Each test opens the wizard through the
 * fixture, reaches a page by Skip, Next or Back, changes a control and then reads the shared
 * EventRecord(). Controls ending in Wizard sit on tab 2, and their counterparts without the suffix
 * sit on tab 3. Rights have to be set before the wizard opens, and Add Future Status has to be
 * ticked before the status controls are used.
 */
#include "QVCheckBox.h"
#include "QVContactSelectionTree.h"
#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVUser.h"
#include "WizardFixture.h"
#include "ctList.h"
#include "ctTree.h"
#include "frmQVLeaveNote.h"
#include "frmQVResourceWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace wizardtest;

// The future status of the attendees on both pages, the named handlers reached by clicks and
// the status combos' type-ahead.
class tst_WizardFutureStatus : public QObject, public WizardFixture
{
    Q_OBJECT

private slots:
    // Qt Test finds these three slots by name: initTestCase runs once before the tests, init and
    // cleanup run around each one. They only forward to the fixture.
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void excludeMe();
    void futureStatusTravelsBetweenPages();
    void handlersReachedByClicks();
    void statusTypeAhead();
};

void tst_WizardFutureStatus::excludeMe()
{
    frmQVResourceWizard& w = Open();
    w.cmdSkipWizard->click();
    w.chkAddFutureStatus->SetValue(1);
    // Only For Me is chosen first so that the checks below can show Exclude Me overriding it.
    w.optFutureStatusMeOnly->setChecked(true);
    QVERIFY(w.EventRecord().MeOnly);
    w.chkExcludeMe->SetValue(1);
    QCOMPARE(w.EventRecord().ExcludeMe, quint8(1));
    QCOMPARE(w.EventContacts(), QList<qint32>());
    QCOMPARE(w.ctContactList->RowCount(), 0);
    // Excluding the user moves the choice to All Users and locks Only For Me on both pages, though
    // only one page's box was ticked.
    QVERIFY(w.optFutureStatusAllUsers->isChecked() && w.optFutureStatusAllUsersWizard->isChecked());
    QVERIFY(!w.optFutureStatusMeOnly->isEnabled() && !w.optFutureStatusMeOnlyWizard->isEnabled());
    QVERIFY(!w.EventRecord().MeOnly);
    ctTree& tree = *w.ucContactSelection->ContactTree();
    for (int node = 0; node < tree.NodeCount(); ++node) {
        // The node is recognised by the tail of its data text. The bar in the suffix keeps a
        // longer number out: "|112" does not end with "|12".
        if (tree.DataText(node).endsWith(QStringLiteral("|12"))) {
            QCOMPARE(tree.Check(node, QVContactSelectionTree::SelectColumn), 0);
            QVERIFY(!tree.CheckBoxEnabled(node));
        }
    }
    // Unticking reverses the exclusion: the user is again the one contact and Only For Me can be
    // chosen.
    w.chkExcludeMe->SetValue(0);
    QCOMPARE(w.EventContacts(), QList<qint32>{kMe});
    QCOMPARE(w.ctContactList->RowCount(), 1);
    QVERIFY(w.optFutureStatusMeOnly->isEnabled());
    // Entering the contacts page shows the box from the event without acting on it.
    w.chkExcludeMe->SetValue(1);
    w.chkAddFutureStatus->SetValue(0);
    w.cmdBack->click();
    QCOMPARE(w.rozTab->CurrTab(), 2);
    QCOMPARE(w.chkExcludeMeWizard->Value(), 1);
    QCOMPARE(w.EventContacts(), QList<qint32>());
}

void tst_WizardFutureStatus::futureStatusTravelsBetweenPages()
{
    QVMain::ActiveUser().SetRights({10000016});
    frmQVResourceWizard& w = Open();
    QVERIFY(!w.chkAutoAcceptWizard->isHidden());
    w.cmdNext->click();
    w.cmdNext->click();
    w.cmdNext->click();
    QCOMPARE(w.rozTab->CurrTab(), 2);
    w.chkAddFutureStatusWizard->SetValue(1);
    QVERIFY(w.cboFutureStatusWizard->isEnabled() && w.chkAutoAcceptWizard->isEnabled());
    // The record keeps a status id, not the list position: index 1 is stored as 4, and index 0 of
    // the return list as 3.
    w.cboFutureStatusWizard->setCurrentIndex(1);
    w.cboAutoReturnStatusWizard->setCurrentIndex(0);
    w.chkAutoAcceptWizard->SetValue(1);
    QCOMPARE(w.EventRecord().FutureStatusSys, 4);
    QCOMPARE(w.EventRecord().AutoReturnStatusSys, 3);
    QCOMPARE(w.EventRecord().AutoAccept, quint8(1));
    w.cmdNext->click();
    QCOMPARE(w.rozTab->CurrTab(), 3);
    // Nothing on this page has been touched yet, so these values can only have come from the
    // choices made on the previous page.
    QCOMPARE(w.chkAddFutureStatus->Value(), 1);
    QCOMPARE(w.cboFutureStatus->currentData().toInt(), 4);
    QCOMPARE(w.cboAutoReturnStatus->currentData().toInt(), 3);
    QCOMPARE(w.chkAutoAccept->Value(), 1);
    // Only For Me takes Auto Accept away; unticking Add Future Status clears the choice.
    w.optFutureStatusMeOnly->setChecked(true);
    QCOMPARE(w.chkAutoAccept->Value(), 0);
    QVERIFY(!w.chkAutoAccept->isEnabled());
    QCOMPARE(w.EventRecord().AutoAccept, quint8(0));
    w.chkAddFutureStatus->SetValue(0);
    // Index -1 is Qt's "nothing selected"; in the record the same state is 0 in both status
    // fields.
    QCOMPARE(w.cboFutureStatus->currentIndex(), -1);
    QCOMPARE(w.EventRecord().FutureStatus, quint8(0));
    QCOMPARE(w.EventRecord().FutureStatusSys, 0);
    QCOMPARE(w.EventRecord().AutoReturnStatusSys, 0);
    QVERIFY(!w.cboFutureStatus->isEnabled());
}

namespace
{

// A click on a check box's indicator, where a click toggles it.
void ClickBox(QVCheckBox* box)
{
    // The point is 6 pixels from the left edge at half the box's height, so it follows the box's
    // actual size.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

void tst_WizardFutureStatus::handlersReachedByClicks()
{
    QVMain::ActiveUser().SetRights({10000016});
    frmQVResourceWizard& w = Open();
    w.show();
    w.cmdNext->click();
    QCOMPARE(w.strStepMarker, QStringLiteral("TIME"));
    const QList<QPushButton*> hours{w.cmdOneHour, w.cmdTwoHours, w.cmdThreeHours, w.cmdFourHours};
    for (int n = 4; n >= 1; --n) {
        QTest::mouseClick(hours[n - 1], Qt::LeftButton);
        // The expected end is 10 AM plus n hours on a 12-hour clock. For n = 4, 13 % 12 + 1 gives
        // 2 PM; for n = 2, 11 % 12 + 1 gives 12 PM; for n = 1 it is 11 AM.
        QCOMPARE(w.EventRecord().EndDateTime, QStringLiteral("6/2/2026 %1:00:00 %2")
                                                  .arg((10 + n - 1) % 12 + 1)
                                                  .arg(10 + n >= 12 ? "PM" : "AM"));
    }
    w.cmdNext->click();
    w.cmdNext->click();
    QCOMPARE(w.rozTab->CurrTab(), 2);
    // The wizard page must come first, because the end of that pass presses Next to reach the
    // advanced page. Clicks toggle, so each pass relies on Add Future Status and Auto Accept
    // starting unticked.
    for (const bool advanced : {false, true}) {
        QVCheckBox* add = advanced ? w.chkAddFutureStatus : w.chkAddFutureStatusWizard;
        QComboBox* status = advanced ? w.cboFutureStatus : w.cboFutureStatusWizard;
        QComboBox* autoReturn = advanced ? w.cboAutoReturnStatus : w.cboAutoReturnStatusWizard;
        QVCheckBox* accept = advanced ? w.chkAutoAccept : w.chkAutoAcceptWizard;
        QPushButton* message = advanced ? w.cmdFutureStatusMessage : w.cmdFutureStatusMessageWizard;
        ClickBox(add);
        QCOMPARE(w.EventRecord().FutureStatus, quint8(1));
        QVERIFY(status->isEnabled() && message->isEnabled());
        status->setCurrentIndex(1);
        QCOMPARE(w.EventRecord().FutureStatusSys, 4);
        autoReturn->setCurrentIndex(0);
        QCOMPARE(w.EventRecord().AutoReturnStatusSys, 3);
        ClickBox(accept);
        QCOMPARE(w.EventRecord().AutoAccept, quint8(1));
        // The note window opens on the default message; closing it returns to the wizard.
        w.EventRecord().FutureStatusMessage.clear();
        // The closing is queued before the click, because the modal window holds the click until
        // it is closed; the zero timer fires inside that window's event loop.
        QTimer::singleShot(0, [] {
            if (QWidget* note = QApplication::activeModalWidget())
                note->close();
        });
        QTest::mouseClick(message, Qt::LeftButton);
        // The cleared message is now the default text, although the window was closed without
        // pressing OK.
        QCOMPARE(w.EventRecord().FutureStatusMessage,
                 QStringLiteral("Event: Review\r\nCreated By: Ann Lee"));
        if (advanced) {
            // A note being written to a colleague stays as it is: the message is edited in a
            // window of its own.
            frmQVLeaveNote& open = frmQVLeaveNote::Form();
            open.show();
            open.txtNoteText->setPlainText(QStringLiteral("Half-written note"));
            QTimer::singleShot(0, [] {
                // The cast makes sure the modal window is a note form before its text box and OK
                // button are used.
                if (auto* note = qobject_cast<frmQVLeaveNote*>(QApplication::activeModalWidget())) {
                    note->txtNoteText->setPlainText(QStringLiteral("Room B"));
                    note->cmdOK->click();
                }
            });
            QTest::mouseClick(message, Qt::LeftButton);
            QCOMPARE(w.EventRecord().FutureStatusMessage, QStringLiteral("Room B"));
            // OK closed the modal window only; the colleague's note is still open with its own
            // text.
            QVERIFY(open.isVisible());
            QCOMPARE(open.txtNoteText->toPlainText(), QStringLiteral("Half-written note"));
            frmQVLeaveNote::Unload();
        }
        // Unticking also resets Auto Accept to 0, which leaves the record clean for the next pass.
        ClickBox(add);
        QCOMPARE(w.EventRecord().FutureStatus, quint8(0));
        QCOMPARE(w.EventRecord().FutureStatusSys, 0);
        QCOMPARE(w.EventRecord().AutoAccept, quint8(0));
        if (!advanced) {
            w.cmdNext->click();
            QCOMPARE(w.rozTab->CurrTab(), 3);
        }
    }
}

void tst_WizardFutureStatus::statusTypeAhead()
{
    frmQVResourceWizard& w = Open();
    w.cmdSkipWizard->click();
    w.chkAddFutureStatus->SetValue(1);
    for (QComboBox* combo : {w.cboFutureStatus, w.cboAutoReturnStatus}) {
        // Reads the record afresh on each call and picks the field belonging to the combo under
        // test.
        const auto stored = [&] {
            return combo == w.cboFutureStatus ? w.EventRecord().FutureStatusSys
                                              : w.EventRecord().AutoReturnStatusSys;
        };
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_M);
        QCOMPARE(combo->currentText(), QStringLiteral("Meeting"));
        // The selected tail is the completion, so the typed part is what precedes it: "M" here,
        // and "Me" once "eting" is selected.
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("eeting"));
        QCOMPARE(stored(), 3);
        // A letter no status goes on with is swallowed.
        QTest::keyClick(combo, Qt::Key_X);
        QCOMPARE(combo->currentText(), QStringLiteral("Meeting"));
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("eeting"));
        QTest::keyClick(combo, Qt::Key_E);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("eting"));
        // Backspace shortens the search; at its first letter it clears the box: no status.
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("eeting"));
        QTest::keyClick(combo, Qt::Key_Backspace);
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(stored(), 0);
        // A lower-case letter finds "In", so matching ignores case, and the search starts afresh
        // after the box was cleared.
        QTest::keyClicks(combo, QStringLiteral("i"));
        QCOMPARE(combo->currentText(), QStringLiteral("In"));
        QCOMPARE(stored(), 4);
    }
}

// Supplies a main() that creates the QApplication the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_WizardFutureStatus)
#include "tst_wizardfuturestatus.moc"
