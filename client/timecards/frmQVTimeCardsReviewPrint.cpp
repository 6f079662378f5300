// Printing of the Review Time Cards wizard: the details sheet of the checked cards as one job,
// each further card on a new page.

#include "Dialogs.h"
#include "PrinterChoice.h"
#include "QVWaitCursor.h"
#include "RegionalFormats.h"
#include "SpreadGrid.h"
#include "frmQVTimeCardsReview.h"

#include <QDateTime>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>

namespace
{

const QString kJobName = QStringLiteral("Quorvane Timesheet");
constexpr int kMarginTwips = 750;

} // namespace

void frmQVTimeCardsReview::cmdTCPrint_Click()
{
    cmdTCPrint->setEnabled(false);
    m_printRequest = true;
    cmdNext_Click();
    m_printRequest = false;
    cmdTCPrint->setEnabled(true);
}

void frmQVTimeCardsReview::cmdPrintTimeCard_Click()
{
    if (!HasSelectedTimeCards()) {
        dialogs::MsgBox(QStringLiteral("Sorry, you must select a timecard to print."),
                        dialogs::vbOKOnly, QStringLiteral("Print Timecard"));
        cmdBack_Click();
        return;
    }
    cmdPrintTimeCard->setEnabled(false);
    {
        QVWaitCursor wait;
        PrintTimeCards();
    }
    cmdPrintTimeCard->setEnabled(true);
}

void frmQVTimeCardsReview::PrintTimeCards()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    SpreadGrid::PrintOptions options;
    options.jobName = kJobName;
    options.header = kJobName;
    options.footer = QStringLiteral("Printed ") + locale.toString(now.date(), QLocale::LongFormat) +
                     QLatin1Char(' ') + locale.toString(now.time(), text::LongTimeFormat(locale));
    options.marginTwips = kMarginTwips;
    options.border = true;
    options.colHeaders = true;
    options.headerShading = true;
    options.gridLines = true;
    options.colour = false;
    sprTimeCardDetails->Print(desktop::CurrentPrinter(), options);
    m_printRequest = false;
}
