#include "TestMain.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Test file base name → its runner. A function-local static: the registrations run while the
// program's statics are made, in no fixed order.
std::map<std::string, TestMain::Runner> &Runners()
{
    static std::map<std::string, TestMain::Runner> runners;
    return runners;
}

std::string BaseName(const char *path)
{
    std::string name = path;
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

int ListTests(const char *program)
{
    std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", program);
    for (const auto &entry : Runners())
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}

} // namespace

bool TestMain::Register(const char *file, Runner run)
{
    Runners()[BaseName(file)] = run;
    return true;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return ListTests(argv[0]);
    const auto found = Runners().find(argv[1]);
    if (found == Runners().end())
        return ListTests(argv[0]);
    // The test runs as if it were a program named after it, in this program's folder: argv[0]
    // names it, and the test's own options follow.
    std::string program = argv[0];
    const auto slash = program.find_last_of('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + argv[1];
    std::vector<char *> arguments;
    arguments.push_back(program.data());
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    return found->second(argc - 1, arguments.data());
}
