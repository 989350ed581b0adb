#pragma once
// The test programs hold the test classes of one folder each, compiled together (one compiler
// run reads the Qt headers once for many classes). Each class still runs in a process of its
// own: ctest starts the folder's program with the class's file name (tst_calendar) as the
// first argument, and the program runs that class alone, under that name, as a program of its
// own would (the application name comes from it, so each class keeps its own settings and
// standard paths).
//
// A test file ends with one of these instead of Qt Test's QTEST_*MAIN, with the same meaning:
//   TURNOLUX_TEST_MAIN(Class)           a QApplication
//   TURNOLUX_TEST_GUILESS_MAIN(Class)   a QCoreApplication
//   TURNOLUX_TEST_APPLESS_MAIN(Class)   no application object

#include <QtTest/QtTest>

namespace TestMain {
using Runner = int (*)(int argc, char **argv);
// Remembers the runner of the test file `file` (its __FILE__); the program's main finds it by
// the file's base name. Returns true, so that it can initialise a static.
bool Register(const char *file, Runner run);
} // namespace TestMain

// The body of Qt Test's own main for one class, as a function the program's main calls.
#define TURNOLUX_TEST_RUNNER(TestObject, ...)                                                      \
    static int RunTest_##TestObject(int argc, char **argv)                                         \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] static const bool registered_##TestObject =                                   \
        TestMain::Register(__FILE__, RunTest_##TestObject);

#define TURNOLUX_TEST_MAIN(TestObject) TURNOLUX_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
#define TURNOLUX_TEST_GUILESS_MAIN(TestObject)                                                     \
    TURNOLUX_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define TURNOLUX_TEST_APPLESS_MAIN(TestObject) TURNOLUX_TEST_RUNNER(TestObject)
