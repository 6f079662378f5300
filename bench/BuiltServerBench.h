#pragma once

#include <QApplication>
#include <QNetworkProxy>
#include <benchmark/benchmark.h>

// Runs a client benchmark's cases offscreen against the server binary of this build folder, as
// the end-to-end tests find it.
inline int RunAgainstBuiltServer(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QV_BINARY_DIR"))
        qputenv("QV_BINARY_DIR", (QCoreApplication::applicationDirPath() + "/..").toUtf8());
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
