#pragma once

#include <QWidget>

class QPushButton;

// The organisation's named colours as swatches with their names, five to a row, and a Cancel
// button. A click on a swatch raises SelectionColor with its platform colour value.
class QVColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit QVColorPicker(QWidget* parent = nullptr);

    // Asks the server for the organisation's colours and lays them out; the height follows.
    void LoadColorPicker(qint32 lngOrganizationSys);

signals:
    void SelectionColor(qint32 lngColor);
    void SelectionCancel();

private:
    void ClearSwatches();

    QPushButton* cmdCancel = nullptr;
    QList<QWidget*> m_swatches;
};
