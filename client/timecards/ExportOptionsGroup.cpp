#include "ExportOptionsGroup.h"

#include "QVFunctions.h"
#include "QVKeyAscii.h"
#include "QVMain.h"
#include "TimeCardOptions.h"
#include "Twips.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

// Sets an option as a click of the user would, with its reaction when it becomes chosen.
void Choose(QRadioButton* option, bool chosen)
{
    if (chosen && !option->isChecked())
        option->click();
    else if (!chosen && option->isChecked()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void LoadOption(QRadioButton* option, const char* name)
{
    const QString stored = timecardoptions::Stored(name);
    if (stored.isEmpty())
        return;
    if (const std::optional<bool> value = timecardoptions::OptionValue(stored))
        Choose(option, *value);
}

// Opens the folder named in the location box on a click of the label, when it is a folder.
class FolderLink : public QObject
{
public:
    FolderLink(QObject* parent, const QLineEdit* location) : QObject(parent), m_location(location)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QString folder = m_location->text().trimmed();
            if (timecardoptions::IsExportFolder(folder))
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QLineEdit* m_location;
};

} // namespace

ExportOptionsGroup::ExportOptionsGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Export Options"), parent)
{
    setObjectName(QStringLiteral("fmeExportOptions"));
    Place(new QLabel(QStringLiteral("Payroll System:"), this), 150, 300, 1400, 240);
    auto* systems = new QButtonGroup(this);
    optPayrollSystemQuickbooks = new QRadioButton(QStringLiteral("Quickbooks"), this);
    Place(optPayrollSystemQuickbooks, 1600, 280, 1400, 270);
    optPayrollSystemOther = new QRadioButton(QStringLiteral("Other"), this);
    Place(optPayrollSystemOther, 3100, 280, 1000, 270);
    systems->addButton(optPayrollSystemQuickbooks);
    systems->addButton(optPayrollSystemOther);

    Place(new QLabel(QStringLiteral("Delimiter:"), this), 150, 700, 1400, 240);
    auto* fmeDelimiter = new QWidget(this);
    fmeDelimiter->setObjectName(QStringLiteral("fmeDelimiter"));
    Place(fmeDelimiter, 1600, 660, 6000, 330);
    optDelimiterComma = new QRadioButton(QStringLiteral("Comma"), fmeDelimiter);
    Place(optDelimiterComma, 0, 20, 1100, 270);
    optDelimiterTab = new QRadioButton(QStringLiteral("Tab"), fmeDelimiter);
    Place(optDelimiterTab, 1200, 20, 900, 270);
    optDelimiterOther = new QRadioButton(QStringLiteral("Other"), fmeDelimiter);
    Place(optDelimiterOther, 2200, 20, 1000, 270);
    txtDelimiter = new QLineEdit(fmeDelimiter);
    txtDelimiter->setMaxLength(10);
    txtDelimiter->setToolTip(
        QStringLiteral("The delimiter used to separate the data in the exported file"));
    Place(txtDelimiter, 3250, 0, 900, 315);

    Place(new QLabel(QStringLiteral("Export Location:"), this), 150, 1110, 1400, 240);
    txtExportLocation = new QLineEdit(this);
    txtExportLocation->setToolTip(
        QStringLiteral("The folder location where the payroll data will be exported to"));
    Place(txtExportLocation, 1600, 1080, 5200, 315);
    cmdDefaultExportLocation = new QPushButton(QStringLiteral("&Default"), this);
    cmdDefaultExportLocation->setToolTip(QStringLiteral("Sets the Export Location to the default"));
    Place(cmdDefaultExportLocation, 6900, 1060, 1000, 360);
    cmdBrowseExportLocation = new QPushButton(QStringLiteral("B&rowse"), this);
    Place(cmdBrowseExportLocation, 8000, 1060, 1000, 360);

    Place(new QLabel(QStringLiteral("File Extension:"), this), 150, 1530, 1400, 240);
    txtExportExtension = new QLineEdit(this);
    txtExportExtension->setMaxLength(10);
    txtExportExtension->setToolTip(
        QStringLiteral("The File Extension used to save the payroll data (excluding the period)"));
    Place(txtExportExtension, 1600, 1500, 1200, 315);

    connect(optPayrollSystemQuickbooks, &QRadioButton::clicked, this,
            &ExportOptionsGroup::optPayrollSystemQuickbooks_Click);
    connect(optPayrollSystemOther, &QRadioButton::clicked, this,
            &ExportOptionsGroup::optPayrollSystemOther_Click);
    connect(optDelimiterComma, &QRadioButton::clicked, this,
            &ExportOptionsGroup::optDelimiterComma_Click);
    connect(optDelimiterTab, &QRadioButton::clicked, this,
            &ExportOptionsGroup::optDelimiterTab_Click);
    connect(optDelimiterOther, &QRadioButton::clicked, this,
            &ExportOptionsGroup::optDelimiterOther_Click);
    connect(cmdBrowseExportLocation, &QPushButton::clicked, this,
            &ExportOptionsGroup::cmdBrowseExportLocation_Click);
    connect(cmdDefaultExportLocation, &QPushButton::clicked, this,
            &ExportOptionsGroup::cmdDefaultExportLocation_Click);
    QVKeyPressFilter::Install(txtExportExtension, [](qint16& KeyAscii) {
        KeyAscii = QVMain::Functions().CheckIsAlphaNumericKeyAscii(KeyAscii, false, false, false);
    });
    txtExportLocation->installEventFilter(this);

    // The design state: Quickbooks and Comma chosen.
    optPayrollSystemQuickbooks->setChecked(true);
    optDelimiterComma->setChecked(true);
}

bool ExportOptionsGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtExportLocation && event->type() == QEvent::MouseButtonDblClick) {
        QVMain::Functions().SelectAllText(txtExportLocation);
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void ExportOptionsGroup::EnableDelimiterOptions(bool blnEnable)
{
    optDelimiterComma->setEnabled(blnEnable);
    optDelimiterTab->setEnabled(blnEnable);
    optDelimiterOther->setEnabled(blnEnable);
}

void ExportOptionsGroup::optPayrollSystemQuickbooks_Click()
{
    EnableDelimiterOptions(false);
    txtDelimiter->clear();
    Choose(optDelimiterComma, false);
    Choose(optDelimiterOther, false);
    optDelimiterTab->setChecked(true);
    optDelimiterTab_Click();
    txtExportExtension->setText(QStringLiteral("iif"));
    txtExportExtension->setEnabled(false);
}

void ExportOptionsGroup::optPayrollSystemOther_Click()
{
    EnableDelimiterOptions(true);
    txtExportExtension->setEnabled(true);
    optDelimiterComma->setChecked(true);
    optDelimiterComma_Click();
}

void ExportOptionsGroup::optDelimiterComma_Click()
{
    txtDelimiter->setEnabled(false);
    txtDelimiter->clear();
    txtExportExtension->setText(QStringLiteral("csv"));
}

void ExportOptionsGroup::optDelimiterTab_Click()
{
    txtDelimiter->setEnabled(false);
    txtDelimiter->clear();
    txtExportExtension->setText(QStringLiteral("txt"));
}

void ExportOptionsGroup::optDelimiterOther_Click()
{
    txtDelimiter->setEnabled(true);
    txtExportExtension->setText(QStringLiteral("txt"));
    if (isVisible())
        QVMain::Functions().SelectAllText(txtDelimiter);
}

void ExportOptionsGroup::cmdBrowseExportLocation_Click()
{
    const QString folder = QVMain::Functions().BrowseForFolder(
        window(), QStringLiteral("Quorvane Timecard Save Location"));
    if (!folder.isEmpty())
        txtExportLocation->setText(folder);
}

void ExportOptionsGroup::cmdDefaultExportLocation_Click()
{
    txtExportLocation->setText(timecardoptions::DefaultExportLocation());
}

void ExportOptionsGroup::LoadStored()
{
    namespace o = timecardoptions;
    LoadOption(optPayrollSystemOther, o::OtherPayrollSystem);
    LoadOption(optPayrollSystemQuickbooks, o::Quickbooks);
    if (!optPayrollSystemQuickbooks->isChecked() && !optPayrollSystemOther->isChecked())
        optPayrollSystemQuickbooks->click();
    LoadOption(optDelimiterComma, o::DelimiterComma);
    LoadOption(optDelimiterTab, o::DelimiterTab);
    LoadOption(optDelimiterOther, o::DelimiterOther);
    const QString delimiter = o::Stored(o::DelimiterValue);
    if (optDelimiterOther->isChecked() && !delimiter.isEmpty())
        txtDelimiter->setText(delimiter);
    const QString location = o::Stored(o::ExportLocation);
    if (!location.isEmpty())
        txtExportLocation->setText(location);
    if (txtExportLocation->text().trimmed().isEmpty())
        txtExportLocation->setText(o::DefaultExportLocation());
    const QString extension = o::Stored(o::ExportExtension);
    if (!extension.isEmpty())
        txtExportExtension->setText(extension);
}

void ExportOptionsGroup::Store() const
{
    namespace o = timecardoptions;
    o::Store(o::Quickbooks, o::OptionText(optPayrollSystemQuickbooks->isChecked()));
    o::Store(o::OtherPayrollSystem, o::OptionText(optPayrollSystemOther->isChecked()));
    o::Store(o::DelimiterComma, o::OptionText(optDelimiterComma->isChecked()));
    o::Store(o::DelimiterTab, o::OptionText(optDelimiterTab->isChecked()));
    o::Store(o::DelimiterOther, o::OptionText(optDelimiterOther->isChecked()));
    o::Store(o::DelimiterValue, txtDelimiter->text());
    o::Store(o::ExportLocation, txtExportLocation->text());
    o::Store(o::ExportExtension, txtExportExtension->text().trimmed());
}

void ExportResultLabels::Build(QWidget* page, const QLineEdit* txtExportLocation)
{
    auto* title = new QLabel(QStringLiteral("File Creation Results"), page);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    Place(title, 240, 120, 10000, 360);
    const QFont arial(QStringLiteral("Arial"), 12);
    const auto label = [&](const QString& caption, int top, int height) {
        auto* l = new QLabel(caption, page);
        l->setFont(arial);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
        Place(l, 240, top, 10500, height);
        return l;
    };
    lblStatus = label(QStringLiteral("Results"), 840, 1000);
    lblExportLocation = label(QStringLiteral("File Exported to ..."), 2040, 1000);
    lblInstructions = label(QStringLiteral("Payroll Import Instructions:"), 3240, 2400);
    lblExportLocation->setObjectName(QStringLiteral("lblExportLocation"));
    QPalette blue = lblExportLocation->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblExportLocation->setPalette(blue);
    lblExportLocation->setCursor(Qt::PointingHandCursor);
    lblExportLocation->installEventFilter(new FolderLink(lblExportLocation, txtExportLocation));
}
