#include "frmQVTimeCardPayrollTypes.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "ListBoxClick.h"
#include "QVCancelRole.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QCheckBox* Flag(const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QString Digit(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

QString OrganizationKey()
{
    return QString::number(QVMain::ActiveContact().OrganizationSys);
}

RecordsetPtr Load(QString& statement)
{
    qint32 lngEstimatedQueryTime = 0;
    RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(statement, lngEstimatedQueryTime);
    if (!rs)
        throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
    return rs;
}

void Execute(QString& statement)
{
    qint32 lngEstimatedQueryTime = 0;
    QVMain::DataAccess().ExecuteSQLFromWeb(statement, lngEstimatedQueryTime);
}

const QString kNew = QStringLiteral("&New");
const QString kEdit = QStringLiteral("&Edit");
const QString kSave = QStringLiteral("&Save");
const QString kDelete = QStringLiteral("&Delete");
const QString kCancel = QStringLiteral("C&ancel");

} // namespace

frmQVTimeCardPayrollTypes::frmQVTimeCardPayrollTypes()
{
    setObjectName(QStringLiteral("frmQVTimeCardPayrollTypes"));
    SetFormTag(this, QStringLiteral("MODAL"));
    setWindowTitle(QStringLiteral("Payroll Types"));
    setFixedSize(TwipsToPixels(4575), TwipsToPixels(5925) - TwipsToPixels(400));

    lstPayrollTypes = new QListWidget(this);
    Place(lstPayrollTypes, 390, 255, 3705, 2700);
    lblPayrollType = new QLabel(QStringLiteral("Payroll Name:"), this);
    Place(lblPayrollType, 390, 3030, 3705, 240);
    txtPayrollType = new QLineEdit(this);
    Place(txtPayrollType, 390, 3270, 3705, 315);
    chkRegular = Flag(QStringLiteral("Regular"), this);
    Place(chkRegular, 390, 3690, 1100, 255);
    chkOvertime = Flag(QStringLiteral("Overtime"), this);
    Place(chkOvertime, 1490, 3690, 1200, 255);
    chkDoubletime = Flag(QStringLiteral("Doubletime"), this);
    Place(chkDoubletime, 2690, 3690, 1405, 255);
    chkSick = Flag(QStringLiteral("Sick"), this);
    Place(chkSick, 390, 4020, 1100, 255);
    chkVacation = Flag(QStringLiteral("Vacation"), this);
    Place(chkVacation, 1490, 4020, 1200, 255);
    chkHoliday = Flag(QStringLiteral("Holiday"), this);
    Place(chkHoliday, 2690, 4020, 1405, 255);
    cmdNew = new QPushButton(kNew, this);
    Place(cmdNew, 390, 4410, 1095, 375);
    cmdEdit = new QPushButton(kEdit, this);
    Place(cmdEdit, 1695, 4410, 1095, 375);
    cmdDelete = new QPushButton(kDelete, this);
    Place(cmdDelete, 3000, 4410, 1095, 375);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    Place(cmdClose, 1695, 4920, 1095, 375);
    new QVCancelRole(this); // no cancel button: Esc does nothing

    controls::ConnectListBoxClick(lstPayrollTypes, this,
                                  &frmQVTimeCardPayrollTypes::lstPayrollTypes_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmQVTimeCardPayrollTypes::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmQVTimeCardPayrollTypes::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmQVTimeCardPayrollTypes::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVTimeCardPayrollTypes::cmdClose_Click);

    PTEnableControls(false);
    Form_Load();
}

void frmQVTimeCardPayrollTypes::Form_Load()
{
    LoadPayrollTypes();
}

QList<QCheckBox*> frmQVTimeCardPayrollTypes::Flags() const
{
    return {chkRegular, chkOvertime, chkDoubletime, chkSick, chkVacation, chkHoliday};
}

qint32 frmQVTimeCardPayrollTypes::SelectedPayrollTypeSys() const
{
    const QListWidgetItem* item = lstPayrollTypes->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void frmQVTimeCardPayrollTypes::PTEnableControls(bool blnEnable)
{
    lstPayrollTypes->setEnabled(!blnEnable);
    lblPayrollType->setEnabled(blnEnable);
    txtPayrollType->setEnabled(blnEnable);
    for (QCheckBox* box : Flags())
        box->setEnabled(blnEnable);
    cmdEdit->setEnabled(blnEnable);
    cmdDelete->setEnabled(blnEnable);
}

void frmQVTimeCardPayrollTypes::LoadPayrollTypes()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardPayrollTypes:LoadPayrollTypes"));
    lstPayrollTypes->clear();
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_GetPayrollTypes ") + OrganizationKey();
            rs = Load(g_strSQL);
        }))
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    for (; !rs->Eof(); rs->MoveNext()) {
        auto* item = new QListWidgetItem(da.DBOStr(rs->Fields(QStringLiteral("PayrollType"))));
        item->setData(Qt::UserRole, da.DBOLong(rs->Fields(QStringLiteral("PayrollTypeSys"))));
        lstPayrollTypes->addItem(item);
    }
    lstPayrollTypes->setCurrentRow(-1);
}

void frmQVTimeCardPayrollTypes::lstPayrollTypes_Click()
{
    const QListWidgetItem* item = lstPayrollTypes->currentItem();
    if (!item || !item->isSelected())
        return;
    const qint32 key = item->data(Qt::UserRole).toInt();
    ErrorFrame frame(QStringLiteral("frmQVTimeCardPayrollTypes:lstPayrollTypes"));
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_GetPayrollTypes ") + OrganizationKey() +
                       QLatin1Char(',') + QString::number(key);
            rs = Load(g_strSQL);
        }))
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    if (!rs->Eof()) {
        txtPayrollType->setText(da.DBOStr(rs->Fields(QStringLiteral("PayrollType"))));
        const QStringList columns = {QStringLiteral("Regular"),    QStringLiteral("Overtime"),
                                     QStringLiteral("Doubletime"), QStringLiteral("Sick"),
                                     QStringLiteral("Vacation"),   QStringLiteral("Holiday")};
        const QList<QCheckBox*> boxes = Flags();
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setChecked(da.DBOLong(rs->Fields(columns[i])) == 1);
    }
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    lstPayrollTypes->setFocus();
}

void frmQVTimeCardPayrollTypes::cmdNew_Click()
{
    PTEnableControls(true);
    cmdEdit->setText(kSave);
    cmdEdit->setEnabled(true);
    cmdDelete->setText(kCancel);
    cmdNew->hide();
    txtPayrollType->clear();
    for (QCheckBox* box : Flags())
        box->setChecked(false);
    lstPayrollTypes->clearSelection();
    lstPayrollTypes->setCurrentRow(-1);
    txtPayrollType->setFocus();
}

void frmQVTimeCardPayrollTypes::cmdEdit_Click()
{
    if (cmdEdit->text() != kEdit) {
        InsertUpdatePayrollType();
        return;
    }
    cmdEdit->setText(kSave);
    cmdDelete->setText(kCancel);
    cmdNew->hide();
    PTEnableControls(true);
    QVMain::Functions().SelectAllText(txtPayrollType);
}

void frmQVTimeCardPayrollTypes::InsertUpdatePayrollType()
{
    ErrorFrame frame(QStringLiteral("frmQVTimeCardPayrollTypes:InsertUpdatePayrollType"));
    if (txtPayrollType->text().isEmpty()) {
        dialogs::MsgBox(QStringLiteral("You must enter a payroll name."), dialogs::vbCritical);
        txtPayrollType->setFocus();
        return;
    }
    const QVDataAccess& da = QVMain::DataAccess();
    const qint32 key = SelectedPayrollTypeSys();
    const QString name = da.DBIn(txtPayrollType->text(), false, false);
    if (key == 0) {
        RecordsetPtr rs;
        if (!frame.Step([&] {
                g_strSQL = QStringLiteral("EXEC qv_PayrollTypeCheckExists ") + name +
                           QLatin1Char(',') + OrganizationKey();
                rs = Load(g_strSQL);
            }))
            return;
        const QString exists =
            rs->Eof() ? QString() : da.DBOStr(rs->Fields(QStringLiteral("PayrollTypeExists")));
        if (exists.toDouble() == 1) {
            dialogs::MsgBox(QStringLiteral("Sorry, that payroll name already exists.\r"
                                           "Please enter a new payroll name."),
                            dialogs::vbCritical);
            QVMain::Functions().SelectAllText(txtPayrollType);
            return;
        }
    }
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_InsertUpdatePayrollTypes ") + QString::number(key) +
                       QLatin1Char(',') + OrganizationKey() + QStringLiteral(",1,") +
                       QString::number(QVMain::ActiveUser().UserSys()) + QLatin1Char(',') + name;
            for (const QCheckBox* box : Flags())
                g_strSQL += QLatin1Char(',') + Digit(box);
            Execute(g_strSQL);
        }))
        return;
    cmdNew->show();
    cmdEdit->setText(kEdit);
    cmdDelete->setText(kDelete);
    PTEnableControls(false);
    LoadPayrollTypes();
}

void frmQVTimeCardPayrollTypes::cmdDelete_Click()
{
    if (cmdDelete->text() == kCancel) {
        txtPayrollType->clear();
        cmdNew->show();
        cmdEdit->setText(kEdit);
        cmdDelete->setText(kDelete);
        PTEnableControls(false);
        LoadPayrollTypes();
        return;
    }
    ErrorFrame frame(QStringLiteral("frmQVTimeCardPayrollTypes:cmdDelete_Click"));
    const QListWidgetItem* item = lstPayrollTypes->currentItem();
    if (!item || !item->isSelected()) {
        dialogs::MsgBox(QStringLiteral("You must select a payroll name to delete."),
                        dialogs::vbCritical);
        return;
    }
    const QString question =
        QStringLiteral("Are you sure you want to permanately delete the payroll name '") +
        item->text() +
        QStringLiteral("'?\r\rThis action cannot be undone!\r\r"
                       "This payroll name will no longer be available.");
    if (dialogs::MsgBox(question, dialogs::vbCritical + dialogs::vbYesNo,
                        QStringLiteral("Confirm Deletion")) != dialogs::vbYes)
        return;
    const qint32 key = item->data(Qt::UserRole).toInt();
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_InsertUpdatePayrollTypes ") + QString::number(key) +
                       QLatin1Char(',') + OrganizationKey() + QStringLiteral(",0,") +
                       QString::number(QVMain::ActiveUser().UserSys());
            Execute(g_strSQL);
        }))
        return;
    PTEnableControls(false);
    LoadPayrollTypes();
}

void frmQVTimeCardPayrollTypes::cmdClose_Click()
{
    close();
}
