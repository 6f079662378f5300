#include "ExportResultsPage.h"

#include "ExportOptionsGroup.h"
#include "TimeCardOptions.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

QLabel* ResultLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    label->setFont(font);
    return label;
}

} // namespace

ExportResultsPage::ExportResultsPage(const ExportOptionsGroup* options, QWidget* parent)
    : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("vseExportFile"));
    auto* heading = new QLabel(QStringLiteral("File Creation Results"), this);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(13.5);
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    lblStatus = ResultLabel(QStringLiteral("Results"), this);
    lblExportLocation = ResultLabel(QStringLiteral("File Exported to ..."), this);
    QPalette blue = lblExportLocation->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblExportLocation->setPalette(blue);
    lblExportLocation->setCursor(Qt::PointingHandCursor);
    lblExportLocation->installEventFilter(this);
    lblInstructions = ResultLabel(QStringLiteral("Payroll Import Instructions:"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lblStatus);
    layout->addWidget(lblExportLocation);
    layout->addWidget(lblInstructions, 1);
}

bool ExportResultsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblExportLocation && event->type() == QEvent::MouseButtonRelease) {
        lblExportLocation_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the export folder; a location that is no folder opens nothing.
void ExportResultsPage::lblExportLocation_Click()
{
    const QString location = m_options->Location().trimmed();
    if (!timecardoptions::IsExportFolder(location))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(location).absoluteFilePath()));
}
