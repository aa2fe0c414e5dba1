#include <gtest/gtest.h>

#include "app/guardedapp.h"
#include "support/programhome.h"

namespace {

// Every window handler guards its own body, so no error may reach the application's
// last-resort catch (an exception crossing Qt's event code skips Qt's own clean-up).
class NothingCrossesQt : public ::testing::EmptyTestEventListener {
  public:
    explicit NothingCrossesQt(const qv::GuardedApplication& app) : app_(app) {}
    void OnTestStart(const ::testing::TestInfo&) override { before_ = app_.droppedErrors(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (app_.droppedErrors() != before_) {
            std::fprintf(stderr, "%s.%s: an error crossed Qt's event code\n",
                         info.test_suite_name(), info.name());
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

  private:
    const qv::GuardedApplication& app_;
    int before_ = 0;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    auto* home = new qv::test::ProgramHome;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qv::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    auto* check = new NothingCrossesQt(app);
    ::testing::UnitTest::GetInstance()->listeners().Append(check);  // owned by gtest
    ::testing::UnitTest::GetInstance()->listeners().Append(home);
    const int result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release(home);
    return check->failed() ? 1 : result;
}
