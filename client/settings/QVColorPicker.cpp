#include "QVColorPicker.h"

#include "QVColorValue.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "SharedStatement.h"
#include "Twips.h"
#include "modQVErrorManagement.h"

#include <QLabel>
#include <QPushButton>

namespace
{

constexpr int kColumns = 5;
constexpr int kOrigin = 135;
constexpr int kColumnStep = 960;
constexpr int kRowStep = 1080;
constexpr int kSwatchSize = 600;
constexpr int kNameTop = 630;
constexpr int kNameHeight = 300;
constexpr int kGap = 500;

} // namespace

QVColorPicker::QVColorPicker(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->setGeometry(TwipsToPixels(kOrigin), TwipsToPixels(kOrigin), TwipsToPixels(1200),
                           TwipsToPixels(375));
    resize(TwipsToPixels(5000), cmdCancel->geometry().bottom() + TwipsToPixels(kGap));
    connect(cmdCancel, &QPushButton::clicked, this, &QVColorPicker::SelectionCancel);
}

void QVColorPicker::ClearSwatches()
{
    qDeleteAll(m_swatches);
    m_swatches.clear();
}

void QVColorPicker::LoadColorPicker(qint32 lngOrganizationSys)
{
    ClearSwatches();
    int lastNameBottom = kOrigin;
    RunWithErrorFrame(QStringLiteral("QVColorPicker:LoadColorPicker"), [&] {
        ClearSwatches();
        lastNameBottom = kOrigin;
        g_strSQL = QStringLiteral("EXEC sp_GetColorList ") + QString::number(lngOrganizationSys);
        qint32 estimate = 0;
        const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
        if (!rs)
            throw QVError(QVError::ObjectNotSet,
                          QStringLiteral("Object variable or With block variable not set"));
        const QVDataAccess& dataAccess = QVMain::DataAccess();
        int index = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++index) {
            const qint32 color = QVMain::Functions().GetBackColorValue(
                dataAccess.DBOStr(rs->Fields(QStringLiteral("ColorCode"))));
            const QString name = dataAccess.DBOStr(rs->Fields(QStringLiteral("ColorName")));
            const int left = kOrigin + (index % kColumns) * kColumnStep;
            const int top = kOrigin + (index / kColumns) * kRowStep;

            auto* swatch = new QPushButton(this);
            swatch->setAutoDefault(false);
            swatch->setToolTip(name);
            swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                      .arg(ColorFromValue(color).name()));
            swatch->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(kSwatchSize),
                                TwipsToPixels(kSwatchSize));
            connect(swatch, &QPushButton::clicked, this,
                    [this, color] { emit SelectionColor(color); });
            auto* label = new QLabel(name, this);
            label->setTextFormat(Qt::PlainText);
            label->setGeometry(TwipsToPixels(left), TwipsToPixels(top + kNameTop),
                               TwipsToPixels(kColumnStep - 60), TwipsToPixels(kNameHeight));
            swatch->show();
            label->show();
            m_swatches << swatch << label;
            lastNameBottom = top + kNameTop + kNameHeight;
        }
    });
    cmdCancel->move(cmdCancel->x(), TwipsToPixels(lastNameBottom + kGap));
    resize(width(), cmdCancel->geometry().bottom() + 1 + TwipsToPixels(kGap));
}
