#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;

// The organisation's named colours as swatches with their names, five to a row, and a Cancel
// button under the last row. A click on a swatch raises SelectionColor with its platform
// colour value, as do Enter and Space on the swatch with the focus. Swatches made for a longer
// list are kept, hidden, for the next load.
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
    // Tab and Shift+Tab go round the palette's swatches and Cancel: the host's controls lie
    // under it.
    bool focusNextPrevChild(bool next) override;
    // The control that had the keys as the palette showed gets them back as it goes (a colour
    // picked, Cancel), where the toolkit handed them to the next control of the window.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowColor(int index, qint32 color, const QString& name);
    // The shown swatches in the order of the list, then Cancel.
    QList<QWidget*> KeyStops() const;
    // The keys of a swatch: the arrows move along the rows and columns, Enter and Space pick.
    bool SwatchKey(qsizetype index, const QKeyEvent& key);

    QPushButton* cmdCancel = nullptr;
    QPointer<QWidget> m_opener;
    // The swatches: a single border around the colour.
    QList<QLabel*> lblColor;
    QList<QLabel*> lblColorName;
    QList<qint32> m_colors;
};
