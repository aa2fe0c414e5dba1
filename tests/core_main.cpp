/*
 * Runs every Google Test test inside a QCoreApplication, with a ProgramHome listener appended
 * before the run and released and deleted after it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/programhome.h"

int main(int argc, char** argv) {
    auto* home = new qv::test::ProgramHome;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(home);
    const int result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release(home);
    return result;
}
