#include "Dialogs.h"
#include "NoPrinters.h"
#include "PrinterChoice.h"
#include "SpreadGrid.h"
#include "ViewPrint.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <functional>

namespace
{

const QString kNoPrinter =
    QStringLiteral("The page could not be printed because no printer is available.");
const QString kNotStarted =
    QStringLiteral("The page could not be printed because the printer could not be started.");

using Print = std::function<bool(QPrinter&)>;

bool PrintGrid(QPrinter& printer)
{
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(3);
    grid.SetText(1, 1, QStringLiteral("In"));
    return grid.Print(printer, QStringLiteral("/cBoard/n"), 750);
}

bool PrintAView(QPrinter& printer)
{
    return PrintView(printer, QStringLiteral("Day"), QStringLiteral("Printed on"), QSize(200, 100),
                     true,
                     [](QPainter& painter) { painter.drawText(10, 20, QStringLiteral("9")); });
}

bool PrintAText(QPrinter& printer)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("History"));
    return desktop::PrintDocument(document, printer);
}

} // namespace

Q_DECLARE_METATYPE(Print)

// Every way the program prints, on a printer that cannot start: the user is told why in one
// message box, nothing is written and the printer stays usable; on a printer that can, nothing
// is said.
class tst_PrintStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UsePrintSystemWithoutPrinters();
        QVERIFY(m_folder.isValid());
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_boxes.append(box);
            return int(dialogs::vbOK);
        });
    }
    void init() { m_boxes.clear(); }

    void tellsWhyNothingPrinted_data();
    void tellsWhyNothingPrinted();

private:
    QTemporaryDir m_folder;
    QList<dialogs::BoxRequest> m_boxes;
};

void tst_PrintStart::tellsWhyNothingPrinted_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("told");
    struct Way {
        const char* name;
        Print print;
        bool painted; // false: the text document starts its own painter and does not say
                      // whether it could
    };
    for (const Way& way : {Way{"grid", PrintGrid, true}, Way{"view", PrintAView, true},
                           Way{"text", PrintAText, false}}) {
        QTest::addRow("%s, no printer", way.name) << way.print << QString() << kNoPrinter;
        QTest::addRow("%s, printer", way.name)
            << way.print << QStringLiteral("out.pdf") << QString();
        if (way.painted)
            QTest::addRow("%s, file refused", way.name)
                << way.print << QStringLiteral("missing/out.pdf") << kNotStarted;
    }
}

void tst_PrintStart::tellsWhyNothingPrinted()
{
    QFETCH(Print, print);
    QFETCH(QString, file);
    QFETCH(QString, told);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = file.isEmpty() ? QString() : m_folder.filePath(file);
    printer.setOutputFileName(path);
    QCOMPARE(print(printer), told.isEmpty());
    if (told.isEmpty()) {
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(QFileInfo(path).size() > 500);
        return;
    }
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt, told);
    QCOMPARE(m_boxes[0].flags, dialogs::vbOKOnly + dialogs::vbExclamation);
    QVERIFY(path.isEmpty() || !QFile::exists(path));

    // The printer that could not start takes a file chosen afterwards and prints on it.
    const QString later = m_folder.filePath(QStringLiteral("later.pdf"));
    QFile::remove(later);
    printer.setOutputFileName(later);
    QVERIFY(print(printer));
    QVERIFY(QFileInfo(later).size() > 500);
    QCOMPARE(m_boxes.size(), 1);
}

QTEST_MAIN(tst_PrintStart)
#include "tst_printstart.moc"
