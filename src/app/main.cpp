#include "app/application.h"
#include "app/guardedapp.h"

int main(int argc, char** argv) {
    qv::GuardedApplication app(argc, argv);
    return qv::runQuorvane(app);
}
