#include "QVCheckBox.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "frmQVAdmin.h"

#include <QComboBox>
#include <QLineEdit>

void frmQVAdmin::PhoneBox_KeyUp(QLineEdit* box)
{
    if (box->text().size() != 10)
        return;
    box->setText(QVMain::Functions().FormatPhoneNumber(box->text(), true));
    QWidget* next = nullptr;
    if (box == txtPhone)
        next = txtExtension;
    else if (box == txtFax)
        next = txtPager;
    else if (box == txtPager)
        next = txtCell;
    else if (box == txtCell)
        next = chkUserEnabled->isEnabled() ? static_cast<QWidget*>(chkUserEnabled) : txtMSNName;
    else if (box == txtHomePhone)
        next = txtHomeFax;
    else if (box == txtHomeFax)
        next = txtHomeEmail;
    if (next)
        next->setFocus();
}

void frmQVAdmin::PhoneBox_LostFocus(QLineEdit* box)
{
    box->setText(QVMain::Functions().FormatPhoneNumber(box->text(), true));
}

void frmQVAdmin::txtUserName_KeyPress(qint16& KeyAscii)
{
    if (KeyAscii != keyascii::Escape)
        return;
    cmdCancelUser_Click();
    // The key has done its work: it must not go on to the button that has the Esc role again.
    KeyAscii = 0;
}

void frmQVAdmin::cboMobileCarrier_KeyPress(qint16& KeyAscii)
{
    KeyAscii = QVMain::Functions().AutoFind(cboMobileCarrier, KeyAscii, true);
}
