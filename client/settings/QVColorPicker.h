#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The organisation's named colours as swatches with their names, five to a row, and a Cancel
// button under the last row. A click on a swatch raises SelectionColor with its platform
// colour value. Swatches made for a longer list are kept, hidden, for the next load.
class QVColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit QVColorPicker(QWidget* parent = nullptr);

    // Asks the server for the organisation's colours and lays them out; the height follows.
    void LoadColorPicker(qint32 lngOrganizationSys);

signals:
    void SelectionCancel();
    void SelectionColor(qint32 lngColorSys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowColor(int index, qint32 color, const QString& name);

    QPushButton* cmdCancel = nullptr;
    // The swatches: a single border around the colour.
    QList<QLabel*> lblColor;
    QList<QLabel*> lblColorName;
    QList<qint32> m_colors;
};
