#include "EmployeeListPanel.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCheckList.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVWaitCursor.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "Twips.h"
#include "modQVErrorManagement.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

void Instruction(QWidget* page, int top, const QString& heading, const QString& text)
{
    auto* head = new QLabel(heading, page);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    Place(head, 5985, top, 4530, 240);
    auto* body = new QLabel(text, page);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(body, 5985, top + 255, 4530, 480);
}

// The caption's width with the style's margins on both sides.
int CaptionWidth(const QPushButton* button, const QFont& font)
{
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return QFontMetrics(font).horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
           2 * margin;
}

// The buttons keep their width: when a caption is too wide for it, all four get the smaller
// font that fits them all.
void FitCaptions(std::initializer_list<QPushButton*> buttons)
{
    QFont font = (*buttons.begin())->font();
    const auto tooWide = [&font](const QPushButton* button) {
        return CaptionWidth(button, font) > button->width();
    };
    while (std::any_of(buttons.begin(), buttons.end(), tooWide) && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QPushButton* button : buttons)
        button->setFont(font);
}

QString OrganizationKey()
{
    return QString::number(QVMain::ActiveOrganization().OrganizationSys);
}

RecordsetPtr Load(QString& statement)
{
    qint32 lngEstimatedQueryTime = 0;
    return QVMain::DataAccess().LoadADOFromWeb(statement, lngEstimatedQueryTime);
}

void ShowSaveFailure()
{
    modQVErrorManagement::TellRefusal(QStringLiteral("An error occurred while saving.\r"
                                                     "A list with this name may already exist."),
                                      dialogs::vbCritical, QStringLiteral("Error Saving List"));
}

EmployeeListPanel::ReportNames Names(const QString& form, const QString& newList,
                                     const QString& rename, const QString& save)
{
    return {form + QStringLiteral(":LoadEmployeeLists"),
            form + QLatin1Char(':') + newList,
            form + QLatin1Char(':') + rename,
            form + QLatin1Char(':') + save,
            form + QStringLiteral(":cmdDeleteList_Click"),
            form + QStringLiteral(":cboContactList_Click")};
}

} // namespace

EmployeeListPanel::ReportNames EmployeeListPanel::ReportNames::CreateWizard()
{
    return Names(QStringLiteral("frmQVTimeCardsCreate"), QStringLiteral("cmdNewList"),
                 QStringLiteral("cmdRenameList"), QStringLiteral("cmdSaveList"));
}

EmployeeListPanel::ReportNames EmployeeListPanel::ReportNames::ReviewWizard()
{
    return Names(QStringLiteral("frmQVTimeCardsReview"), QStringLiteral("cmdNewList_Click"),
                 QStringLiteral("cmdRenameList_Click"), QStringLiteral("cmdSaveList_Click"));
}

EmployeeListPanel::EmployeeListPanel(QWidget* page, QVCheckList* lstContactNames, ReportNames names)
    : QObject(page), m_contacts(lstContactNames), m_names(std::move(names))
{
    cboContactList = new QComboBox(page);
    cboContactList->setObjectName(QStringLiteral("cboContactList"));
    cboContactList->setEditable(true);
    cboContactList->setInsertPolicy(QComboBox::NoInsert);
    Place(cboContactList, 5985, 840, 4560, 315);
    cmdNewList = new QPushButton(QStringLiteral("&New List"), page);
    Place(cmdNewList, 5985, 1245, 1095, 360);
    cmdRenameList = new QPushButton(QStringLiteral("&Rename List"), page);
    Place(cmdRenameList, 7130, 1245, 1095, 360);
    cmdDeleteList = new QPushButton(QStringLiteral("&Delete List"), page);
    Place(cmdDeleteList, 8275, 1245, 1095, 360);
    cmdSaveList = new QPushButton(QStringLiteral("&Save List"), page);
    Place(cmdSaveList, 9420, 1245, 1095, 360);
    FitCaptions({cmdNewList, cmdRenameList, cmdDeleteList, cmdSaveList});
    Instruction(page, 1800, QStringLiteral("To Create a New List:"),
                QStringLiteral("Click New, Type the name of your list, select your employees, "
                               "and click Save List"));
    Instruction(page, 2640, QStringLiteral("To Make Changes to a List:"),
                QStringLiteral("Select the list that you want to alter, select or unselect "
                               "employees, and click Save List."));
    Instruction(page, 3480, QStringLiteral("To Delete a List"),
                QStringLiteral("Select the list that you want to delete and click Delete List"));

    connect(cboContactList, &QComboBox::activated, this, &EmployeeListPanel::cboContactList_Click);
    QVKeyPressFilter::Install(cboContactList,
                              [this](qint16& KeyAscii) { cboContactList_KeyPress(KeyAscii); });
}

qint32 EmployeeListPanel::ChosenList() const
{
    const int index = cboContactList->currentIndex();
    return index < 0 ? 0 : cboContactList->itemData(index).toInt();
}

void EmployeeListPanel::LoadEmployeeLists()
{
    ErrorFrame frame(m_names.loadEmployeeLists);
    cboContactList->clear();
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL =
                QStringLiteral("EXECUTE qv_GetOrganizationEmployeeLists ") + OrganizationKey();
            rs = Load(g_strSQL);
            if (!rs)
                throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        }))
        return;
    const QVDataAccess& da = QVMain::DataAccess();
    for (; !rs->Eof(); rs->MoveNext())
        cboContactList->addItem(
            da.DBOStr(rs->Fields(QStringLiteral("ListName"))),
            da.DBOLong(rs->Fields(QStringLiteral("OrganizationEmployeeListSys"))));
    cboContactList->setCurrentIndex(-1);
}

bool EmployeeListPanel::SaveListName(qint32 listSys, const QString& name, const QString& report,
                                     qint32* newListSys)
{
    ErrorFrame frame(report);
    const QVDataAccess& da = QVMain::DataAccess();
    RecordsetPtr rs;
    if (!frame.Step([&] {
            const QString key =
                listSys == 0 ? QStringLiteral("0") : da.DBInNum(QString::number(listSys), false);
            g_strSQL = QStringLiteral("EXECUTE qv_InsertUpdateOrganizationEmployeeLists "
                                      "@OrganizationEmployeeListSys = ") +
                       key + QStringLiteral(", @OrganizationSys = ") + OrganizationKey() +
                       QStringLiteral(", @ListName = ") + da.DBIn(name, false, false) +
                       QStringLiteral(", @IgnoreErrors = 1");
            rs = Load(g_strSQL);
        }))
        return false;
    if (!rs || rs->Eof() || da.DBOLong(rs->Fields(QStringLiteral("DuplicateExists"))) != 0) {
        ShowSaveFailure();
        return false;
    }
    if (newListSys)
        *newListSys = da.DBOLong(rs->Fields(QStringLiteral("OrganizationEmployeeListSys")));
    return true;
}

void EmployeeListPanel::cmdNewList_Click()
{
    const QString name =
        dialogs::InputBox(QStringLiteral("Type in the name of the list"),
                          QStringLiteral("New List"), QStringLiteral("{Type Name of List}"))
            .trimmed();
    if (name.isEmpty())
        return;
    qint32 listSys = 0;
    if (!SaveListName(0, name, m_names.newList, &listSys))
        return;
    cboContactList->addItem(name, listSys);
    cboContactList->setCurrentIndex(cboContactList->count() - 1);
    cboContactList_Click();
    cboContactList->setFocus();
}

void EmployeeListPanel::cmdRenameList_Click()
{
    const int index = cboContactList->currentIndex();
    if (index < 0)
        return;
    const QString name =
        dialogs::InputBox(QStringLiteral("Type in the name of the list"),
                          QStringLiteral("Rename List"), cboContactList->itemText(index))
            .trimmed();
    if (name.isEmpty())
        return;
    if (!SaveListName(ChosenList(), name, m_names.renameList, nullptr))
        return;
    cboContactList->setItemText(index, name);
    cboContactList->setEditText(name);
    cboContactList->setFocus();
}

void EmployeeListPanel::cmdSaveList_Click()
{
    if (cboContactList->currentIndex() < 0)
        return;
    const QString key = QString::number(ChosenList());
    ErrorFrame frame(m_names.saveList);
    // Each statement must be stored: the first one refused ends the save with the failure box.
    bool saved = false;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_DeleteOrganizationEmployeeListDetails ") + key;
            saved = SendChangeStatement(g_strSQL);
            for (int row = 0; saved && row < m_contacts->count(); ++row) {
                if (!m_contacts->Selected(row))
                    continue;
                g_strSQL = QStringLiteral("EXEC qv_InsertOrganizationEmployeeListDetails ") + key +
                           QLatin1Char(',') + QString::number(m_contacts->ItemData(row));
                saved = SendChangeStatement(g_strSQL);
            }
        }))
        return;
    if (saved)
        dialogs::MsgBox(QStringLiteral("Employee list saved successfully!"),
                        dialogs::vbInformation);
    else
        modQVErrorManagement::TellRefusal(
            QStringLiteral("An error occurred while saving the list.\r"
                           "Please try again."),
            dialogs::vbCritical, QStringLiteral("Error Saving List"));
}

void EmployeeListPanel::cmdDeleteList_Click()
{
    const int index = cboContactList->currentIndex();
    if (index < 0)
        return;
    if (dialogs::MsgBox(QStringLiteral("Are you sure you want to delete this list: ") +
                            cboContactList->itemText(index) + QLatin1Char('?'),
                        dialogs::vbQuestion + dialogs::vbYesNo) != dialogs::vbYes)
        return;
    ErrorFrame frame(m_names.deleteList);
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_DeleteOrganizationEmployeeLists ") +
                       QString::number(ChosenList());
            qint32 lngEstimatedQueryTime = 0;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
        }))
        return;
    cboContactList->removeItem(index);
    cboContactList->setCurrentIndex(-1);
    cboContactList->setEditText(QString());
}

void EmployeeListPanel::cboContactList_Click()
{
    ErrorFrame frame(m_names.chooseList);
    QVWaitCursor wait;
    for (int row = 0; row < m_contacts->count(); ++row)
        m_contacts->SetSelected(row, false);
    if (cboContactList->currentIndex() < 0)
        return;
    RecordsetPtr rs;
    if (!frame.Step([&] {
            g_strSQL = QStringLiteral("EXEC qv_GetOrganizationEmployeeListDetails ") +
                       QString::number(ChosenList());
            rs = Load(g_strSQL);
            if (!rs)
                throw QVError(QVError::ObjectNotSet, QStringLiteral("No answer"));
        })) {
        QVWaitCursor::RestoreDefault();
        return;
    }
    const QVDataAccess& da = QVMain::DataAccess();
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 contactSys = da.DBOLong(rs->Fields(QStringLiteral("ContactSys")));
        for (int row = 0; row < m_contacts->count(); ++row)
            if (m_contacts->ItemData(row) == contactSys) {
                m_contacts->SetSelected(row, true);
                break;
            }
    }
}

void EmployeeListPanel::cboContactList_KeyPress(qint16& KeyAscii)
{
    const int before = cboContactList->currentIndex();
    KeyAscii = QVMain::Functions().AutoFind(cboContactList, KeyAscii, true);
    if (cboContactList->currentIndex() != before)
        cboContactList_Click();
}
