// Turnolux: the half-year shift calendar.
#include "CommandLine.h"

#include <csignal>

int main(int argc, char *argv[])
{
    // A write past the file-size limit then fails with EFBIG and is reported as "disk full",
    // where the signal's default would end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    return RunTurnolux(argc, argv);
}
