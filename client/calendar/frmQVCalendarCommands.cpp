#include "PrinterChoice.h"
#include "ProgramHelp.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVResourceTree.h"
#include "RegionalDateTime.h"
#include "RegionalFormats.h"
#include "ctDays.h"
#include "ctList.h"
#include "ctMonth.h"
#include "ctTree.h"
#include "ctYear.h"
#include "frmQVAdmin.h"
#include "frmQVCalendar.h"
#include "frmQVCalendarManagement.h"

#include <QDateEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>

namespace
{

// The current date and time: short date, then long time.
QString PrintedOn()
{
    return QStringLiteral("Printed on ") +
           text::ShortDateLongTimeText(QDateTime::currentDateTime());
}

// The check-box column of the resource tree.
constexpr int kCheckColumn = 1;

} // namespace

void frmQVCalendar::cmdPrint_Click()
{
    PrintShownView(desktop::CurrentPrinter());
}

bool frmQVCalendar::PrintShownView(QPagedPaintDevice& device)
{
    const QString strKind = CurrentCalendarType == 1 ? QStringLiteral("Resource ") : QString();
    const QString strTitle = QStringLiteral("Quorvane ") + strKind;
    const QLocale locale;
    switch (lngCurrentView) {
    case 0:
        ctDays->ReportTitle =
            strTitle + QStringLiteral("Calendar Day View for ") + cmdDayTitle->text();
        ctDays->PrintOption = 5;
        ctDays->ReportSubTitle = PrintedOn();
        return ctDays->Print(device);
    case 1: {
        const QDate selected = ctYear->Selected();
        ctmMonthView->ReportTitle = strTitle + QStringLiteral("Calendar Month View for ") +
                                    locale.standaloneMonthName(selected.month()) +
                                    QStringLiteral(", ") + QString::number(selected.year());
        ctmMonthView->PrintOption = 5;
        ctmMonthView->ReportSubTitle = PrintedOn();
        ctmMonthView->PrintColors = true;
        return ctmMonthView->Print(device);
    }
    case 2: {
        const QString title = strTitle + QStringLiteral("Calendar Items From ") +
                              locale.toString(dateStart->date(), text::ShortDateFormat(locale)) +
                              QStringLiteral(" To ") +
                              locale.toString(dateEnd->date(), text::ShortDateFormat(locale));
        ctEventList->ReportTitle = title;
        ctEventList->ReportSubTitle = PrintedOn();
        return ctEventList->Print(device);
    }
    default:
        return false;
    }
}

void frmQVCalendar::cmdHelp_Click()
{
    ShowProgramHelp(QStringLiteral("18"));
}

void frmQVCalendar::cmdManage_Click()
{
    cmdManage->setEnabled(false);
    if (CurrentCalendarType == 1) {
        frmQVAdmin::Form().LoadResourceManagementTab();
        if (ucResourceTree) {
            QVMain::Functions().ClearCollection(*ucResourceTree->colResources);
            ucResourceTree->BuildResourceTree(false);
            ctTree* tree = ucResourceTree->ResourceTree();
            if (colSelectedResources) {
                for (const QVEventResource& resource : *colSelectedResources) {
                    const int node = tree->FindItemData(resource.ResourceSys);
                    if (node >= 0)
                        tree->SetCheck(node, kCheckColumn, 1);
                }
            }
        }
    } else {
        frmQVCalendarManagement management(this);
        connect(&management, &frmQVCalendarManagement::Unloaded, this, [this] {
            FillCalendarName(true);
            UpdateMonthSelector();
        });
        management.ShowModal();
    }
    cmdManage->setEnabled(true);
}
