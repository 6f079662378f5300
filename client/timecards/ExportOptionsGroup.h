#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Export Options" frame of a wizard's options page: payroll system, delimiter, export
// location and file extension, with their click reactions and the values both wizards share in
// the settings key.
class ExportOptionsGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit ExportOptionsGroup(QWidget* parent);

    // The shared values into the controls, each with its click reaction.
    void LoadStored();
    // The shared values from the controls, in their order.
    void Store() const;

    void EnableDelimiterOptions(bool blnEnable);
    void optPayrollSystemQuickbooks_Click();
    void optPayrollSystemOther_Click();
    void optDelimiterComma_Click();
    void optDelimiterTab_Click();
    void optDelimiterOther_Click();
    void cmdBrowseExportLocation_Click();
    void cmdDefaultExportLocation_Click();

    QRadioButton* optPayrollSystemQuickbooks = nullptr;
    QRadioButton* optPayrollSystemOther = nullptr;
    QRadioButton* optDelimiterComma = nullptr;
    QRadioButton* optDelimiterTab = nullptr;
    QRadioButton* optDelimiterOther = nullptr;
    QLineEdit* txtDelimiter = nullptr;
    QLineEdit* txtExportLocation = nullptr;
    QPushButton* cmdDefaultExportLocation = nullptr;
    QPushButton* cmdBrowseExportLocation = nullptr;
    QLineEdit* txtExportExtension = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The labels of a wizard's results page, filled by its export.
struct ExportResultLabels {
    QLabel* lblStatus = nullptr;
    QLabel* lblExportLocation = nullptr;
    QLabel* lblInstructions = nullptr;

    // Builds the page's title and labels; a click on the location opens the export folder.
    void Build(QWidget* page, const QLineEdit* txtExportLocation);
};
