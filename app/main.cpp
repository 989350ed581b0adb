// Turnolux: the half-year shift calendar.
#include "CommandLine.h"

int main(int argc, char *argv[])
{
    return RunTurnolux(argc, argv);
}
