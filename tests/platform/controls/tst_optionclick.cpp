// The option button's Click: raised when the option becomes the chosen one, whoever chooses it.

#include "OptionButtonClick.h"

#include <QRadioButton>
#include <QTest>
#include <QWidget>

class tst_OptionClick : public QObject
{
    Q_OBJECT

public:
    void First_Click() { clicks << QStringLiteral("first"); }
    void Second_Click() { clicks << QStringLiteral("second"); }

    QStringList clicks;

private slots:
    void clickFollowsTheChoice_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("program chooses the other") << "set second" << QStringList{"second"};
        QTest::newRow("program sets the chosen one again") << "set first" << QStringList{};
        QTest::newRow("user clicks the other") << "click second" << QStringList{"second"};
        QTest::newRow("user clicks the chosen one") << "click first" << QStringList{};
        QTest::newRow("program clears the chosen one") << "clear first" << QStringList{};
    }
    void clickFollowsTheChoice()
    {
        QFETCH(QString, action);
        QWidget window;
        auto* first = new QRadioButton(QStringLiteral("First"), &window);
        auto* second = new QRadioButton(QStringLiteral("Second"), &window);
        second->move(0, 30);
        controls::ConnectOptionClick(first, this, &tst_OptionClick::First_Click);
        controls::ConnectOptionClick(second, this, &tst_OptionClick::Second_Click);
        // The design state, set as the program sets an option: its Click runs.
        clicks.clear();
        first->setChecked(true);
        QCOMPARE(clicks, QStringList{QStringLiteral("first")});

        clicks.clear();
        QRadioButton* target = action.endsWith(QLatin1String("first")) ? first : second;
        if (action.startsWith(QLatin1String("set")))
            target->setChecked(true);
        else if (action.startsWith(QLatin1String("click")))
            QTest::mouseClick(target, Qt::LeftButton);
        else {
            target->setAutoExclusive(false);
            target->setChecked(false);
        }
        QTEST(clicks, "expected");
    }
};

QTEST_MAIN(tst_OptionClick)
#include "tst_optionclick.moc"
