#include "QVCheckBox.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "frmQVAdmin.h"

#include <QComboBox>
#include <QLineEdit>

void frmQVAdmin::txtPhone_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtPhone);
}

void frmQVAdmin::txtFax_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtFax);
}

void frmQVAdmin::txtCell_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtCell);
}

void frmQVAdmin::txtPager_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtPager);
}

void frmQVAdmin::txtHomePhone_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtHomePhone);
}

void frmQVAdmin::txtHomeFax_KeyUp(int, int)
{
    PhoneBox_KeyUp(txtHomeFax);
}

void frmQVAdmin::txtPhone_LostFocus()
{
    PhoneBox_LostFocus(txtPhone);
}

void frmQVAdmin::txtFax_LostFocus()
{
    PhoneBox_LostFocus(txtFax);
}

void frmQVAdmin::txtCell_LostFocus()
{
    PhoneBox_LostFocus(txtCell);
}

void frmQVAdmin::txtPager_LostFocus()
{
    PhoneBox_LostFocus(txtPager);
}

void frmQVAdmin::txtHomePhone_LostFocus()
{
    PhoneBox_LostFocus(txtHomePhone);
}

void frmQVAdmin::txtHomeFax_LostFocus()
{
    PhoneBox_LostFocus(txtHomeFax);
}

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
