#include "PrinterChoice.h"

#include "DesktopRequests.h"

#include <QPrintDialog>
#include <QPrinter>

namespace desktop
{

QPrinter& CurrentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool SelectPrinter(QWidget* owner)
{
    QPrinter& printer = CurrentPrinter();
    DesktopRequest request;
    request.kind = DesktopRequest::Printer;
    request.owner = owner;
    if (const std::optional<QString> answer = SeamAnswer(request)) {
        if (answer->isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*answer);
        return true;
    }
    if (!HasScreen())
        return false;
    QPrintDialog choice(&printer, owner);
    return choice.exec() == QDialog::Accepted;
}

} // namespace desktop
