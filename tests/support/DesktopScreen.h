#pragma once

#include <QApplication>
#include <QtTest>

// The main() of a window test that runs offscreen on one screen of a desktop's size (1280 ×
// 1024 at 96 dpi, desktop-screen.json) rather than the offscreen platform's 800 × 600, so that
// its windows and their columns may take the room a user's desktop gives them.
#define QV_DESKTOP_SCREEN_MAIN(TestObject)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen")                                             \
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QV_DESKTOP_SCREEN_CONFIG);          \
        QApplication app(argc, argv);                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
