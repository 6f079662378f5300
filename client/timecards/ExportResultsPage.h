#pragma once

#include <QWidget>

class QLabel;
class ExportOptionsGroup;

// The wizards' last page, "File Creation Results": the outcome of the export, the file with a
// link to its folder, and the import instructions.
class ExportResultsPage : public QWidget
{
    Q_OBJECT

public:
    // options: the group whose location the link opens.
    ExportResultsPage(const ExportOptionsGroup* options, QWidget* parent = nullptr);

    void lblExportLocation_Click();

    QLabel* lblStatus = nullptr;
    QLabel* lblExportLocation = nullptr;
    QLabel* lblInstructions = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ExportOptionsGroup* m_options;
};
