// The user import of 10,000 new staff (50 groups, 10 locations) from an .xlsx file into a fresh
// demo server on SQLite: the reading and preview, then the whole run; the server's password
// hashing is timed on its own to split the run into hashing and round trips. The import of 500
// gives a row's cost in a minute (round_trip_ms: the round trips of one row).

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "CpuControl.h"
#include "Dialogs.h"
#include "PasswordHash.h"
#include "frmQVImport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <zip.h>

namespace
{

QByteArray Cell(const QString& reference, const QString& text)
{
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
        .arg(reference, text.toHtmlEscaped())
        .toUtf8();
}

QByteArray SheetXml(int users)
{
    const QStringList headings = {"UserName", "Password",     "FirstName",
                                  "LastName", "EMailAddress", "PhoneNumber",
                                  "Title",    "Group",        "Location"};
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\"><sheetData>";
    const auto row = [&](int r, const QStringList& values) {
        xml += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int k = 0; k < values.size(); ++k)
            xml += Cell(QChar(u'A' + k) + QString::number(r), values[k]);
        xml += "</row>";
    };
    row(1, headings);
    for (int i = 0; i < users; ++i)
        row(i + 2,
            {QStringLiteral("import%1").arg(i), QStringLiteral("Pw-%1 x").arg(i),
             QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i % 997),
             QStringLiteral("import%1@bench.test").arg(i),
             QStringLiteral("555-%1").arg(i % 10000, 4, 10, QChar(u'0')), QStringLiteral("Clerk"),
             QStringLiteral("Team %1").arg(i % 50), QStringLiteral("Site %1").arg(i % 10)});
    return xml + "</sheetData></worksheet>";
}

bool WriteWorkbook(const QString& path, int users)
{
    const QList<QPair<const char*, QByteArray>> entries = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats."
         "org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
         "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType="
         "\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName="
         "\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-"
         "officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
         "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
         "schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target="
         "\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas."
         "openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats."
         "org/officeDocument/2006/relationships\"><sheets><sheet name=\"Staff\" sheetId=\"1\" "
         "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
         "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://"
         "schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target="
         "\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", SheetXml(users)},
    };
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, data] : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

void BM_ImportUsers(benchmark::State& state)
{
    const int users = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
    if (!WriteWorkbook(path, users)) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    ClientAgainstServer client;
    if (!client.Start() || !client.SignIn(QStringLiteral("admin"))) {
        state.SkipWithError("the server did not start");
        return;
    }
    dialogs::SetAnswerer([](const dialogs::BoxRequest& box) {
        return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
    });

    QElapsedTimer hashing;
    hashing.start();
    constexpr int kHashSamples = 40;
    for (int i = 0; i < kHashSamples; ++i)
        benchmark::DoNotOptimize(qvserver::HashPassword(QStringLiteral("Pw-%1 x").arg(i)));
    const double hashSeconds = hashing.nsecsElapsed() / 1e9 / kHashSamples * users;

    for (auto _ : state) {
        frmQVImport wizard;
        wizard.show();
        wizard.cmdNext_Click(0);
        wizard.txtImportFile->setText(path);
        QElapsedTimer timer;
        timer.start();
        wizard.cmdNext_Click(1);
        wizard.cmdNext_Click(2);
        const double readSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        wizard.cmdNext_Click(3);
        const double runSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(readSeconds + runSeconds);
        state.counters["read_preview_s"] = readSeconds;
        state.counters["run_s"] = runSeconds;
        state.counters["hashing_s"] = hashSeconds;
        state.counters["round_trips_s"] = runSeconds - hashSeconds;
        state.counters["round_trip_ms"] = (runSeconds - hashSeconds) * 1e3 / users;
        state.counters["users"] =
            client
                .Scalar(QStringLiteral("SELECT count(*) FROM users WHERE user_name LIKE "
                                       "'import%'"))
                .toDouble();
        state.counters["not_written"] = double(
            wizard.NotWrittenList().isEmpty() ? 0 : wizard.NotWrittenList().count(u'\n') + 1);
    }
    state.counters["control_us"] = ControlMicroseconds();
    dialogs::SetAnswerer({});
    client.SignOut();
}
BENCHMARK(BM_ImportUsers)
    ->ArgName("users")
    ->Arg(500)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
